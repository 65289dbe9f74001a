#pragma once
// The reorganisation of Belvana's databases, without a window: "~" tables deleted, every table
// checked and each of its indexes rebuilt by name. Each database is opened as a connection of its
// own (never created); the caller has closed the program's connections before.
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Database;
}

namespace reorganisation {

// Where the program keeps database n: 2 in the local data folder, 3 to 7 in the shared one.
QString datenbankPfad(int n, const QString& lpDaten, const QString& npDaten);

// What the run tells its window; each is called on the thread the run works in.
struct Anzeige {
    std::function<void(const QString&)> status;     // the table or index in work, "OK", an error
    std::function<void(int pos, int max)> tabellen; // tables of the database, indexes of the table
    std::function<void(int fertig)> datenbanken;    // databases done, 0 to 4
    std::function<void(const QString& text, const QString& details)> fehler; // a box; the run goes on
};

// Tables never touched, compared as they stand (letter case counts).
inline const QStringList kUnberuehrt = {QStringLiteral("a1einst.dat"), QStringLiteral("a1pw1.dat"),
                                        QStringLiteral("a1dc.dat")};

// The databases in the order of work.
inline const int kReihenfolge[] = {5, 4, 3, 2};

// One table: checked, then each index rebuilt. False when the table could not be opened or checked
// (the error text went to the status line); a failed index rebuild throws db::Error.
bool ReorganiseTable(db::Database& d, const QString& name, const Anzeige& a);

// One database file: its "~" tables deleted, then every table. False when it cannot be opened (its
// box went to `fehler`); a failed deletion or index rebuild throws db::Error.
bool ReorganiseDatabase(const QString& pfad, const Anzeige& a);

// The four databases in order, the databases bar after each.
void ReorganiseAll(const QString& lpDaten, const QString& npDaten, const Anzeige& a);

} // namespace reorganisation
