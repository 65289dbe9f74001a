#pragma once
// A database of an archive made afresh: only its rows cross into a new file that holds the program's
// own definitions, so that nothing another tool put into the file (a check, a default, an index over
// an expression, the planner's statistics, a version of its own) decides a value or a save's cost.
#include <QString>

#include <stdexcept>

namespace db {
class Progress;
}

namespace sicherung {

// A row of the archive that the program's own definitions refuse (a key twice, a key that is no
// number, an empty required field). `tabelle` and `zeile` (its row number) name it; `details` is the
// engine's text.
class ZeileAbgelehnt : public std::runtime_error {
public:
    ZeileAbgelehnt(const QString& tabelle, qint64 zeile, const QString& details)
        : std::runtime_error(details.toStdString()), tabelle(tabelle), zeile(zeile), details(details) {}
    QString tabelle;
    qint64 zeile;
    QString details;
};

// Makes `ziel` (which must not exist) database `datenbank` (2 to 7) of the program at its catalogue's
// version: the catalogue's tables, and every table of `quelle` the program makes in that database,
// with the program's columns, indexes and first rows, and no statistics. The rows of `quelle`'s tables
// take the place of the first rows, with their row numbers and the counters of the numbers handed
// out; a column `quelle` lacks reads empty, in a settings row the catalogue's first value. `quelle` is
// only read and must have passed the archive's check (its tables are the program's). Throws
// ZeileAbgelehnt, db::Error; a cancel comes as db::Error of kind Interrupted. `ziel` is left behind
// on a failure: it lies in the restore's staging folder.
void NeuAufbauen(const QString& quelle, const QString& ziel, int datenbank, db::Progress* progress = nullptr);

} // namespace sicherung
