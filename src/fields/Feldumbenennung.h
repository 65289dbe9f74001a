#pragma once
// Renaming the 24 own columns of an address file and putting their default names back: the checks
// of the new names, the plan of column renames, and the change itself, which writes the file's
// fielddef1 row and the main table's column names in one transaction (both or neither).
//
//   if (const auto b = feldumbenennung::pruefeNamen(neu, feldumbenennung::andereSpalten(datei))) ...
//   feldumbenennung::umbenennen(datei, neu); // throws db::Error, nothing changed then
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace feldumbenennung {

constexpr int kAnzahl = 24;
// Own column k stands at position kErstePosition + k - 1 of the main table (counted from 0).
constexpr int kErstePosition = 53;
// Width of Feldname1 .. Feldname24: a longer name would be cut in the row.
constexpr int kBreite = 60;

// Why the new names were refused: the message, whether it is an error box (else information), and the
// slot (1 .. 24) whose new-name edit gets the focus (0: the focus stays).
struct Befund {
    QString text;
    bool fehler = true;
    int slot = 0;
};

// The 24 new names (slot order) tested as the dialog's OK does: first every slot for an empty name or
// a leading digit, then every slot for a name that another slot or another column of the table
// (`andere`, e.g. Name, Lfdnr) already has, or that names the row key (rowid, oid, _rowid_), letter case
// aside. Nothing when all pass.
std::optional<Befund> pruefeNamen(const QStringList& neu, const QStringList& andere);

// All column names of the file's main table, in table order. Throws db::Error.
QStringList spalten(const QString& datei);
// The columns outside the own columns, in table order.
QStringList andereSpalten(const QStringList& alleSpalten);
// The current names of the own columns (24, empty where the table is shorter).
QStringList eigeneSpalten(const QStringList& alleSpalten);

// The column renames (from, to), in order, that give own column k the name neu[k - 1]: a column whose
// name stays is left alone; the others go through temporary names first, so that swaps, chains and
// rings never meet a name still in use.
QList<std::pair<QString, QString>> umbenennungen(const QStringList& alleSpalten, const QStringList& neu);

// Gives own column k the name neu[k - 1] and writes the names into entries 1 .. 24 of the file's
// fielddef1 row, in one transaction over the address and the shared database. Data and positions of
// the columns stay. Throws db::Error (a missing row included); nothing has changed then.
void umbenennen(const QString& datei, const QStringList& neu);
// The default names Eigene1 .. Eigene24: the columns as above, and when the file has a fielddef1 row,
// Feldname1 .. Feldname24 set to them and Feldname25 .. Feldname69 emptied. fielddef2 stays.
void zuruecksetzen(const QString& datei);
QStringList standardNamen();

// Moves the entries of the own columns in a grid layout file from their former to their new names
// (`vorher` and `nachher` in slot order), so that a renamed column keeps its place and width. A
// missing file is left missing.
void layoutNachziehen(const QString& pfad, const QStringList& vorher, const QStringList& nachher);

} // namespace feldumbenennung
