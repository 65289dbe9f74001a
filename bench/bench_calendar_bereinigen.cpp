// "Termindatei bereinigen" on a large appointment file: the main window's command with its progress box,
// against plain sqlite3 doing the same clean-up on twin tables of the same columns and indexes, in one
// transaction each: the rows without a resource deleted, then the others numbered by key, once one key
// at a time (a prepared UPDATE per key) and once in one statement; the faster of the two is the
// baseline. The rows are compared. Each figure is printed with its target:
//   ratio  clean-up / sqlite3                                                     <= 3
//   stall  the longest the window thread could not answer a thread posting to it
//          every 5 ms (bench/PingFaden.h)                                         <= 100 ms
//   bench_calendar_bereinigen [appointments]   (default 100,000)
#include "BenchFenster.h"
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "calendar/Registrierung.h"
#include "core/Fensterregister.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// `n` appointments as the appointment dialog writes them (KeyField its own Lfdnr), every fifth without a
// resource (NULL or empty): keys up to n + n / 10, every eleventh deleted again.
void fuelle(db::Database& d, const QString& tabelle, int n) {
    db::Database::Transaction tx(d);
    d.exec(
        QStringLiteral(
            "INSERT INTO %1 (Lfdnr, KeyField, Serie, Starttime, Endtime, Subject, Notes, Color, User, Art, "
            "TPrio, TSta, TAwoz, Alarm, KdNr, KdDat, ResNr, ResName) WITH RECURSIVE z(i) AS (SELECT 1 UNION "
            "ALL SELECT i + 1 FROM z WHERE i < %2) SELECT i, CAST(i AS TEXT), 0, "
            "strftime('%Y-%m-%dT%H:00:00', '2025-01-01', '+' || (i % 8760) || ' hours'), "
            "strftime('%Y-%m-%dT%H:30:00', '2025-01-01', '+' || (i % 8760) || ' hours'), 'Termin ' || i, "
            "'Angebot besprechen, Unterlagen mitbringen', 255, 'Eva', 'Besuch', 1, 0, 0, 0, 'K' || i, "
            "'Kunden', 1 + i % 20, CASE i % 10 WHEN 0 THEN NULL WHEN 5 THEN '' ELSE 'Raum ' || (i % 20) "
            "END FROM z")
            .arg(tabelle)
            .arg(n + n / 10));
    d.exec(QStringLiteral("DELETE FROM %1 WHERE Lfdnr % 11 = 0").arg(tabelle));
    tx.commit();
}

// A twin of a table: its columns, key and indexes under another name.
void zwilling(db::Database& d, const QString& tabelle, const QString& name) {
    db::RowStream r(d, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = :t AND sql "
                                      "IS NOT NULL ORDER BY type DESC"));
    r.bind(QStringLiteral(":t"), tabelle);
    QStringList anweisungen;
    while (r.next()) {
        QString sql = r.asString(2);
        const QString alt = r.asString(1);
        if (r.asString(0) == QLatin1String("table")) {
            sql.replace(sql.indexOf(alt), alt.size(), name);
        } else {
            sql.replace(sql.indexOf(alt), alt.size(), alt + QStringLiteral("_") + name);
            sql.replace(QStringLiteral("ON \"%1\"").arg(tabelle), QStringLiteral("ON \"%1\"").arg(name));
            sql.replace(QStringLiteral("ON %1 ").arg(tabelle), QStringLiteral("ON %1 ").arg(name));
        }
        anweisungen << sql;
    }
    for (const QString& a : anweisungen)
        d.exec(a);
}

void pruefe(sqlite3* h, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) qFatal("sqlite3: %s", sqlite3_errmsg(h));
}

// Plain sqlite3: the delete, then each remaining key read in order and its number written by key.
// Milliseconds; the processor time in `cpu`.
double jeSchluessel(bench::Roh& roh, const QString& tabelle, double* cpu) {
    sqlite3* h = roh.h;
    const double cpu0 = bench::cpuMs();
    QElapsedTimer t;
    t.start();
    roh.lauf({QStringLiteral("BEGIN IMMEDIATE"),
              QStringLiteral("DELETE FROM %1 WHERE ResName IS NULL OR ResName = ''").arg(tabelle)});
    sqlite3_stmt* lies = nullptr;
    sqlite3_stmt* schreib = nullptr;
    pruefe(h,
           sqlite3_prepare_v2(h, QStringLiteral("SELECT Lfdnr FROM %1 ORDER BY Lfdnr").arg(tabelle).toUtf8(),
                              -1, &lies, nullptr));
    pruefe(h, sqlite3_prepare_v2(
                  h, QStringLiteral("UPDATE %1 SET KeyField = ? WHERE Lfdnr = ?").arg(tabelle).toUtf8(), -1,
                  &schreib, nullptr));
    std::vector<qint64> schluessel;
    while (sqlite3_step(lies) == SQLITE_ROW)
        schluessel.push_back(sqlite3_column_int64(lies, 0));
    sqlite3_finalize(lies);
    char zahl[24];
    for (size_t i = 0; i < schluessel.size(); ++i) {
        const int laenge = snprintf(zahl, sizeof zahl, "%zu", i + 1);
        sqlite3_bind_text(schreib, 1, zahl, laenge, SQLITE_TRANSIENT);
        sqlite3_bind_int64(schreib, 2, schluessel[i]);
        pruefe(h, sqlite3_step(schreib));
        sqlite3_reset(schreib);
    }
    sqlite3_finalize(schreib);
    roh.lauf({QStringLiteral("COMMIT")});
    *cpu = bench::cpuMs() - cpu0;
    return t.nsecsElapsed() / 1e6;
}

// Plain sqlite3: the delete, then every number in one statement.
double einStatement(bench::Roh& roh, const QString& tabelle) {
    return roh.lauf({
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("DELETE FROM %1 WHERE ResName IS NULL OR ResName = ''").arg(tabelle),
        QStringLiteral(
            "UPDATE %1 SET KeyField = n.Nr FROM (SELECT Lfdnr AS k, CAST(row_number() OVER (ORDER BY "
            "Lfdnr) AS TEXT) AS Nr FROM %1) AS n WHERE %1.Lfdnr = n.k")
            .arg(tabelle),
        QStringLiteral("COMMIT"),
    });
}

// Rows in only one of the two tables (key, number and resource compared).
qint64 abweichend(db::Database& d, const QString& a, const QString& b) {
    const QString z = QStringLiteral("SELECT count(*) FROM (SELECT Lfdnr, KeyField, ResName FROM %1 EXCEPT "
                                     "SELECT Lfdnr, KeyField, ResName "
                                     "FROM %2)");
    return d.scalar(z.arg(a, b)).toLongLong() + d.scalar(z.arg(b, a)).toLongLong();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    QTemporaryDir tmp;
    QApplication app(argc, argv);
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(tmp.path(), false);
    registriereCalendar(Fensterregister::instanz());

    db::Database& d = w->datenbanken().TdbDatabase3;
    QElapsedTimer t;
    t.start();
    d.exec(QStringLiteral("DELETE FROM a1term"));
    zwilling(d, QStringLiteral("a1term"), QStringLiteral("termZwilling1"));
    zwilling(d, QStringLiteral("a1term"), QStringLiteral("termZwilling2"));
    for (const char* tabelle : {"a1term", "termZwilling1", "termZwilling2"})
        fuelle(d, QLatin1String(tabelle), n);
    const qint64 vorher = d.scalar("SELECT count(*) FROM a1term").toLongLong();
    const qint64 bleiben = d.scalar("SELECT count(*) FROM a1term WHERE ResName > ''").toLongLong();
    printf("appointments: %lld, %lld with a resource, keys up to %d (generated in %.1f s)\n", vorher, bleiben,
           n + n / 10, t.elapsed() / 1000.0);

    bench::Roh roh(d.location(), w->datenbanken().TdbDatabase4.location());
    double rohCpuSchluessel = 0;
    const double rohSchluessel = jeSchluessel(roh, QStringLiteral("termZwilling1"), &rohCpuSchluessel);
    const double rohEins = einStatement(roh, QStringLiteral("termZwilling2"));
    const double rohCpuEins = roh.letzteCpuMs;

    // The command as the menu runs it; its notice answered.
    meldungen.clear();
    bench::PingFaden ping;
    QApplication::processEvents();
    ping.reset();
    const double cpu0 = bench::cpuMs();
    t.restart();
    w->befehle().fuehreAus(QStringLiteral("ermindateibereinigen1"));
    const double befehl = t.nsecsElapsed() / 1e6;
    const double befehlCpu = bench::cpuMs() - cpu0;
    const double stall = ping.groessteMs();
    if (meldungen.texts() != QStringList{QStringLiteral("...Termindatei bereinigt...")})
        qFatal("the command said: %s", qPrintable(meldungen.texts().join(QStringLiteral(" | "))));

    const qint64 nachher = d.scalar("SELECT count(*) FROM a1term").toLongLong();
    const qint64 falsch = abweichend(d, QStringLiteral("a1term"), QStringLiteral("termZwilling1")) +
                          abweichend(d, QStringLiteral("a1term"), QStringLiteral("termZwilling2"));
    const qint64 letzte = d.scalar("SELECT KeyField FROM a1term ORDER BY Lfdnr DESC LIMIT 1").toLongLong();
    printf("clean-up: %lld of %lld appointments left, the last numbered %lld%s\n", nachher, vorher, letzte,
           falsch ? "" : " (the same rows as sqlite3's)");
    const double basis = std::min(rohSchluessel, rohEins);
    printf("clean-up: window %8.1f ms (processor %.1f ms)   sqlite3 by key %8.1f ms (processor %.1f ms)   "
           "sqlite3 in one statement %8.1f ms (processor %.1f ms)\n",
           befehl, befehlCpu, rohSchluessel, rohCpuSchluessel, rohEins, rohCpuEins);
    bench::Ziele ziele;
    if (falsch || nachher != bleiben || letzte != bleiben) {
        printf("ROWS DIFFER: %lld rows are in only one of them\n", falsch);
        ziele.verfehle(QStringLiteral("rows"));
    }
    ziele.ratio(QStringLiteral("clean-up"), befehl / basis, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("clean-up"), stall);
    const int code = ziele.ende();
    w->FormClose();
    return code;
}
