#pragma once
// Pieces the appointment and task dialogs build their forms and lists from.
#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QTimeEdit;
class QToolButton;
class QWidget;
namespace db {
class Table;
}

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
// A clock time to the second that takes a time typed over it.
QTimeEdit* zeitFeld(QWidget* parent, const char* name);

// New items for an editable box whose text stays as it is.
void setzeEintraege(QComboBox* c, const QStringList& eintraege);
// The position of the box's text in its list; -1 for a typed text that is not there.
int position(const QComboBox* c);
// A stored position selects its item; one outside the list shows no selection.
void waehlePosition(QComboBox* c, int pos);
// A named box, editable or not, with its items.
QComboBox* kombo(QWidget* parent, const char* name, bool editierbar, const QStringList& eintraege = {});
// The "..." button beside a box.
QToolButton* punkte(QWidget* parent, const char* name, const char* hint);
// The settings row of the appointment and task dialogs; false when it is missing.
bool stammtermin(db::Table& t);

} // namespace termindialog
