/*
 * Deletes the "~" tables of four databases, checks the remaining tables and rebuilds their
 * indexes. ReorganiseAll turns each number into a path, ReorganiseDatabase opens that file and
 * walks its tables, and ReorganiseTable handles one of them, all three reporting through the same
 * Anzeige. A database that cannot be opened or a table that cannot be read is reported and passed
 * over; a failed deletion or index rebuild throws db::Error through all three and ends the run.
 */
#include "exchange/Reorganisation.h"

#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFileInfo>

namespace reorganisation {

// For n = 2 this gives BVNDaten2.tdbd in lpDaten, for n = 5 BVNDaten5.tdbd in npDaten.
QString datenbankPfad(int n, const QString& lpDaten, const QString& npDaten) {
    return QDir(n == 2 ? lpDaten : npDaten).filePath(QStringLiteral("BVNDaten%1.tdbd").arg(n));
}

namespace {
QString inArbeit(const QString& name) {
    return QStringLiteral("Datei <%1> wird z.Zt. reorganisiert...").arg(name);
}
} // namespace

bool ReorganiseTable(db::Database& d, const QString& name, const Anzeige& a) {
    a.status(inArbeit(name));
    // Counts as success, although the table is not even checked.
    if (kUnberuehrt.contains(name)) return true;
    db::IndexDefs indexe;
    try {
        db::checkTable(d, name);
        indexe = d.indexDefs(name);
    } catch (const db::Error& e) {
        // Our own texts are German already; the engine's are not for the status line.
        a.status(e.code() == 0
                     ? e.message()
                     : QStringLiteral("Die Tabelle %1 ist beschädigt oder nicht lesbar.").arg(name));
        return false;
    }
    a.status(QStringLiteral("OK"));
    // The bar is shared with ReorganiseDatabase: for the third of 12 tables, with two indexes, it
    // shows 0, 1 and 2 of 2, then the caller sets it to 3 of 12.
    a.tabellen(0, int(indexe.size()));
    int i = 0;
    for (const db::IndexDef& index : indexe) {
        a.status(inArbeit(index.name));
        db::rebuildIndex(d, name, index.name);
        a.tabellen(++i, int(indexe.size()));
    }
    return true;
}

bool ReorganiseDatabase(const QString& pfad, const Anzeige& a) {
    // A connection of its own: the program's aliases stay as they are.
    db::Session sitzung(QStringLiteral("Reorganisation"));
    db::Database d(sitzung, QStringLiteral("HOLEREFILE"));
    QStringList tabellen;
    try {
        d.setLocation(pfad);
        d.open(true);
        tabellen = d.tableNames();
    } catch (const db::Error& e) {
        a.fehler(QStringLiteral("...kann Datenbank %1 nicht öffnen...\n\n%2")
                     .arg(QFileInfo(pfad).fileName(), QDir::toNativeSeparators(pfad)),
                 e.message());
        return false;
    }
    QStringList bleiben;
    // Sorted out before the walk, so that the bar's maximum counts only the tables that stay.
    for (const QString& t : tabellen) {
        if (t.startsWith(QLatin1Char('~')))
            d.deleteTable(t);
        else
            bleiben << t;
    }
    a.tabellen(0, int(bleiben.size()));
    int i = 0;
    for (const QString& t : bleiben) {
        // The result is not used: one unreadable table must not keep the others from their turn.
        ReorganiseTable(d, t, a);
        a.tabellen(++i, int(bleiben.size()));
    }
    d.close();
    return true;
}

void ReorganiseAll(const QString& lpDaten, const QString& npDaten, const Anzeige& a) {
    a.tabellen(0, 0);
    int fertig = 0;
    for (int n : kReihenfolge) {
        ReorganiseDatabase(datenbankPfad(n, lpDaten, npDaten), a);
        // Counts a database that could not be opened as well, so the bar reaches 4 unless an
        // exception ends the run.
        a.datenbanken(++fertig);
    }
    a.status(QString());
}

} // namespace reorganisation
