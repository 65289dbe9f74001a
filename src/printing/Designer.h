#pragma once
// The designer job of the print centre: edit (mode 0), new (mode 1) or delete (mode 2) one form.
#include <QString>

class QWidget;

namespace formulare {

// Edit or delete a registered form (print centre): with the extension modules, a start failure as
// error box. The path is always inside the forms folder.
void DesignerAufrufen(int modus, int projekttyp, int art, const QString& dateiname, QWidget* fenster);
// A new form (new-form dialog): no extension modules, a start failure as information box.
void DesignerNeuesFormular(int modus, int projekttyp, int art, const QString& dateiname, QWidget* fenster);

} // namespace formulare
