#pragma once
// Pieces both appointment dialogs build their forms and lists from.
#include <QStringList>

class QHBoxLayout;
class QTimeEdit;
class QWidget;

namespace termindialog {

// The column of every row of a table, in table order. Throws db::Error.
QStringList spaltenTexte(const QString& alias, const QString& tabelle, const QString& spalte);
// The same, but a read failure shows the engine's message under `fehler` and gives an empty list
// (`ok` false).
QStringList leseTexte(const QString& alias, const QString& tabelle, const QString& spalte,
                      const QString& fehler, bool* ok = nullptr);
// German order, letter case aside, as the sorted boxes show their items.
void sortiere(QStringList& liste);
// A box with its "..." button beside it.
QHBoxLayout* mitKnopf(QWidget* box, QWidget* knopf);
// A clock time to the second.
QTimeEdit* zeitFeld(QWidget* parent, const char* name);

} // namespace termindialog
