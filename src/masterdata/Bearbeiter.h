#pragma once
// Editors, their passwords, the log-in record and the rights rows: the work behind the editor
// list, the log-in and the rights editor, without widgets. Every function works on cursors the
// caller has opened (a1bea, a1pro, zugr1) and lets errors of the data layer through.
#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Table;
}

namespace bearbeiter {

// Shortest password the dialogs accept; the edits take at most kPasswortMax characters.
inline constexpr int kPasswortMin = 4;
inline constexpr int kPasswortMax = 20;

// Editor names of every a1bea row in table order.
QStringList namen(db::Table& bearb);
// The same in German order, letter case ignored ("anna", "Ärmel", "Bernd"), whatever the locale.
QStringList namenSortiert(db::Table& bearb);
// Moves to the row whose BName equals the name, ignoring case; false when there is none.
bool suche(db::Table& bearb, const QString& name);

// Stores the password of the current row as a hash.
void passwortSetzen(db::Table& bearb, const QString& passwort);
// True when the typed password is the one of the current row (letter case counts).
bool passwortStimmt(db::Table& bearb, const QString& passwort);

// Appends the rights row of `name` with every right field, the own-addresses switch included,
// set to `wert`.
void rechteAnlegen(db::Table& rechte, const QString& name, bool wert);
// Deletes the rights row of `name` when there is one.
void rechteLoeschen(db::Table& rechte, const QString& name);
// The right fields of the row of `name` (field → value); false when there is no row.
bool rechteLesen(db::Table& rechte, const QString& name, QHash<QString, bool>& werte);
// Writes the given fields into the row of `name`, appended when missing; fields not given keep
// their value (in a new row: none, read as false).
void rechteSchreiben(db::Table& rechte, const QString& name, const QHash<QString, bool>& werte);

// The log-in record a1pro (first row; written into a new row when the table is empty).
struct Anmeldung {
    bool angemeldet = false; // PwVor
    QString name;            // PName
    bool nurEigene = false;  // WD
};
Anmeldung lese(db::Table& pro);
// Records the log-in of `name`: PwVor, PName, LLfdnr, Status; WD from the editor's rights row, false
// when the editor has none.
void anmelden(db::Table& pro, db::Table& rechte, const QString& name);
// After the rights editor saved the rights of `name`: when that editor is logged in here, WD
// follows the saved own-addresses switch.
void nurEigeneUebernehmen(db::Table& pro, const QString& name, bool nurEigene);

} // namespace bearbeiter
