// The day overview with every kind and the birthdays of all files: three address files (supplement rows
// for half the addresses, contact persons for half), 20,000 events and 10,000 tasks, against plain
// sqlite3 reading the same rows and inserting them into the work table in one transaction. Also the
// build's peak memory, which must not grow with the files. Each figure is printed with its target:
//   ratio  build / sqlite3                                                        <= 3
//   stall  the longest the window thread could not answer a thread posting to it
//          every 5 ms (bench/PingFaden.h) while the overview is built             <= 100 ms
//   rss    the process after the builds                                           <= 250 MB
//   bench_calendar_tag [addresses a file]   (default 100,000)
#include "PingFaden.h"
#include "Ziele.h"
#include "calendar/Tagesuebersicht.h"
#include "calendar/Zeitregeln.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/StripStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Generates address files, events and tasks with SQL, then times tagesuebersicht::baue against the
// hand-written statements in roh over the same data. main opens the databases and sets the
// program's clock first, because the fill functions look the databases up by alias and the
// selection depends on the day. Three rounds then run baue and roh in turn, and roh empties
// TgUeSicht and fills it again each time. The day below is repeated as text in roh ('2025-03-31'
// and month '03'), so the two must change together.
const QDate kHeute(2025, 3, 31);

// Gives the head of a recursive query whose table z holds 1 to n; the caller's SELECT follows
// directly after the trailing blank. The first row does not depend on n, so 0 still yields one row
// with i = 1.
QString zahlen(int n) {
    return QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1) ")
        .arg(n);
}

void fuelleDatei(const QString& datei, int n) {
    CreateAdressDatei(datei);
    db::Database& adr = *db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database& neben = *db::Database::byAlias(QStringLiteral("NEBENDAT"));
    // Addresses and their side tables lie in two databases, so each needs its own transaction; the
    // two commits below are not atomic together.
    db::Database::Transaction ta(adr), tn(neben);
    // Everything derives from i, so each run gets the same data. Birthdays step by 37 days: i = 2
    // gives 1940-03-15, a March birthday, while i = 1 falls on 1940-02-07. The contact day runs
    // from 1 March over 90 days, so i = 30 is due on 31 March. The blank after each modulo sign
    // keeps arg() from taking it for a placeholder.
    adr.exec(QStringLiteral(
                 "INSERT INTO %1 (Adr1Lfdnr, KdNr, Firma1, Name, Vorname, Abteilung, GebDat, ADKontakt, "
                 "WVLGrund, Erledigt, Bearbeiter) %2SELECT i, 'K' || i, 'Firma ' || i, "
                 "CASE WHEN i % 10 = 0 THEN '' ELSE 'Name ' || (i % 997) END, 'Eva', 'Einkauf', "
                 "date('1940-01-01', '+' || (i * 37 % 25000) || ' days'), "
                 "date('2025-03-01', '+' || (i % 90) || ' days'), 'Rückruf ' || i, i % 4 = 0, "
                 "'Eva' FROM z")
                 .arg(db::quoteName(datei), zahlen(n)));
    // The numbers 2 * i reach only even addresses: n = 5 gives rows for 2 and 4. Contact persons
    // below use the same numbers, so the same half has both.
    neben.exec(
        QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, WVlGrund, Notiz2) %2SELECT 2 * i, 'Angebot nachfassen', "
                       "'Kunde seit 2020' FROM z")
            .arg(db::quoteName(datei + QStringLiteral("zu")), zahlen(n / 2)));
    neben.exec(
        QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Name, Vorname, Abteilung, Notiz, GebDat) %2SELECT 2 * i, "
                       "'Kontakt ' || i, 'Karl', 'Vertrieb', 'Notiz', "
                       "date('1950-01-01', '+' || (i * 53 % 20000) || ' days') FROM z")
            .arg(db::quoteName(datei + QStringLiteral("as")), zahlen(n / 2)));
    tn.commit();
    ta.commit();
}

void fuelleKalender(int termine, int aufgaben) {
    db::Database& d = *db::Database::byAlias(QStringLiteral("ADRDAT"));
    db::Database::Transaction t(d);
    // Starts step by 7 hours and wrap after 8760, the hours of 2025. As 7 and 8760 share no
    // factor, the events spread evenly over every hour of the year; each lasts 30 minutes.
    d.exec(QStringLiteral(
               "INSERT INTO TerminDev1 (Start, Finish, Caption, Location, Message, ResourceID) %1SELECT "
               "strftime('%Y-%m-%dT%H:00:00', '2025-01-01', '+' || (i * 7 % 8760) || ' hours'), "
               "strftime('%Y-%m-%dT%H:30:00', '2025-01-01', '+' || (i * 7 % 8760) || ' hours'), "
               "'Termin ' || i, 'Büro', 'Text ' || i, 1 + i % 3 FROM z")
               .arg(zahlen(termine)));
    // Every fifth task is 'fertig', so of 10,000 tasks the plain statement in roh copies 8,000.
    d.exec(QStringLiteral(
               "INSERT INTO Aufgabe1 (Startzeit, Endzeit, Aufgabe, TextM, Prio, Status) %1SELECT "
               "strftime('%Y-%m-%dT08:00:00', '2025-03-01', '+' || (i % 60) || ' days'), "
               "strftime('%Y-%m-%dT17:00:00', '2025-03-01', '+' || (i % 60 + 3) || ' days'), "
               "'Aufgabe ' || i, 'Text', 'mittel', CASE WHEN i % 5 = 0 THEN 'fertig' ELSE 'offen' END "
               "FROM z")
               .arg(zahlen(aufgaben)));
    t.commit();
}

// The same rows by plain statements on a connection of its own, in one transaction.
double roh(const QStringList& dateien) {
    auto pfad = [](const char* alias) { return db::Database::byAlias(QLatin1String(alias))->location(); };
    sqlite3* h = nullptr;
    sqlite3_open_v2(pfad("A1DAT").toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    db::sql::registerExtensions(h);
    // The work table stays in the main database and is named without a prefix; the sources are
    // reached as t, a and n. Attaching happens before the timer starts.
    QStringList s{QStringLiteral("ATTACH '%1' AS t").arg(pfad("ADRDAT")),
                  QStringLiteral("ATTACH '%1' AS a").arg(pfad("ADRESSE")),
                  QStringLiteral("ATTACH '%1' AS n").arg(pfad("NEBENDAT"))};
    // A failing statement ends the program, so a broken comparison cannot pass as a fast one.
    auto lauf = [h](const QStringList& sqls) {
        for (const QString& sql : sqls) {
            char* fehler = nullptr;
            if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &fehler) != SQLITE_OK)
                qFatal("sqlite3: %s\n%s", fehler, qPrintable(sql));
        }
    };
    lauf(s);
    // The DELETE is part of the measured work. Resubmissions come from the first file alone, as in
    // main's l.datei. Their join takes one supplement row per address and drops addresses without
    // one; with the open ones due from today on, that leaves i % 4 = 2 and i % 90 >= 30, a sixth
    // of the file.
    QStringList w{
        QStringLiteral("BEGIN"), QStringLiteral("DELETE FROM TgUeSicht"),
        QStringLiteral(
            "INSERT INTO TgUeSicht (Text1, Text2, Notiz, TDatum1, TDatum2, Zeit, Art) SELECT e.Caption, "
            "e.Location, e.Message, e.Start, e.Finish, e.Start, 'Terminverwaltung, ' || r.ResourceName "
            "FROM t.TerminDev1 e LEFT JOIN t.ResourcesDev1 r ON r.ResourceID = e.ResourceID ORDER BY e.ID"),
        QStringLiteral(
            "INSERT INTO TgUeSicht (Text1, Text2, Notiz, Datum1, Datum2, Zeit, Art) SELECT Prio, Aufgabe, "
            "TextM, Startzeit, Endzeit, Startzeit, 'Aufgabenverwaltung' FROM t.Aufgabe1 WHERE Status <> "
            "'fertig' ORDER BY Lfdnr"),
        QStringLiteral(
            "INSERT INTO TgUeSicht (Text1, Text2, Notiz, TDatum1, Datum1, Art) SELECT x.WVLGrund, 'KdNr.: ' "
            "|| x.KdNr, z.WVLGrund, x.ADKontakt || 'T00:00:00', x.ADKontakt || 'T00:00:00', "
            "'Wiedervorlage' FROM a.%1 x JOIN n.%2 z ON z.rowid = (SELECT rowid FROM n.%2 WHERE "
            "Adr1Lfdnr = x.Adr1Lfdnr LIMIT 1) WHERE x.Erledigt = 0 AND x.ADKontakt >= '2025-03-31' "
            "ORDER BY x.rowid")
            .arg(db::quoteName(dateien.first()), db::quoteName(dateien.first() + QStringLiteral("zu")))};
    for (const QString& d : dateien) {
        w << QStringLiteral(
                 "INSERT INTO TgUeSicht (Text1, Text2, Notiz, Datum1, Datum2, Art, Dateiname) SELECT "
                 "Name || ', ' || Vorname, Abteilung, Notiz, GebDat || 'T00:00:00', GebDat || "
                 "'T00:00:00', 'Geburtstag-Ansprechpartner', '%1' FROM n.%2 WHERE GebDat > '1910-02-01' "
                 "AND substr(GebDat, 6, 2) = '03' ORDER BY rowid")
                 .arg(d, db::quoteName(d + QStringLiteral("as")));
        // Here the supplement is a subquery in the column list, so an address without one stays in
        // the result with a NULL note, unlike the resubmissions above.
        w << QStringLiteral(
                 "INSERT INTO TgUeSicht (Text1, Text2, Notiz, Datum1, Datum2, Art, Dateiname) SELECT "
                 "x.Name || ', ' || x.Vorname, x.Abteilung, (SELECT Notiz2 FROM n.%3 z WHERE "
                 "z.Adr1Lfdnr = x.Adr1Lfdnr LIMIT 1), x.GebDat || 'T00:00:00', x.GebDat || 'T00:00:00', "
                 "'Geburtstag-Adresse', '%1' FROM a.%2 x WHERE x.GebDat > '1910-02-01' AND "
                 "substr(x.GebDat, 6, 2) = '03' ORDER BY x.rowid")
                 .arg(d, db::quoteName(d), db::quoteName(d + QStringLiteral("zu")));
    }
    w << QStringLiteral("COMMIT");
    // Only BEGIN to COMMIT is timed; opening, attaching and building the SQL text stay outside.
    QElapsedTimer t;
    t.start();
    lauf(w);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(h);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which chooses its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    QApplication app(argc, argv);
    ui::installStripStyle(); // the program's style, as its application object sets it
    ui::testing::MessageScript meldungen;
    CoreFixture f;
    f.openAll();
    zeitregeln::setzeUhr(QDateTime(kHeute, QTime(10, 0)));

    QElapsedTimer t;
    t.start();
    const QStringList dateien{QStringLiteral("Kunden"), QStringLiteral("Lieferanten"),
                              QStringLiteral("Partner")};
    for (const QString& d : dateien)
        fuelleDatei(d, n);
    fuelleKalender(20000, 10000);
    printf("files: 3 x %d addresses, 20000 events, 10000 tasks (generated in %.1f s)\n", n,
           t.elapsed() / 1000.0);

    tagesuebersicht::Lauf l;
    l.tag = kHeute;
    l.heute = kHeute;
    l.datei = dateien.first();
    l.arten = {true, true, true, true, true, true};
    // Every event and open task, the resubmissions from today on, the birthdays of the month.
    l.regeln = {0, 0, 0, 1};

    // The times start far above any real value so that the first round replaces them; the maxima
    // start at 0.
    double unser = 1e18, basis = 1e18, spitze = 0, stall = 0;
    int zeilen = 0;
    bench::PingFaden ping;
    // Times keep the best of three rounds, stall and memory the worst. The two best times may come
    // from different rounds.
    for (int runde = 0; runde < 3; ++runde) {
        // Without the reset, VmHWM would still hold the peak from generating the files or from an
        // earlier round.
        bench::spitzeZuruecksetzen();
        const double vorher = bench::speicherMb("VmRSS:");
        ping.reset();
        t.restart();
        zeilen = tagesuebersicht::baue(l);
        unser = std::min(unser, t.nsecsElapsed() / 1e6);
        // Stall and peak are read before roh runs, because roh also blocks this thread and uses
        // memory of its own.
        stall = std::max(stall, ping.groessteMs());
        spitze = std::max(spitze, bench::speicherMb("VmHWM:") - vorher);
        basis = std::min(basis, roh(dateien));
    }
    // The last round ended with roh, so this counts the plain statements' rows, while zeilen is
    // what baue answered. Both are printed for comparison and do not affect the exit code.
    const qint64 roh = db::Database::byAlias(QStringLiteral("A1DAT"))->rowCount(QStringLiteral("TgUeSicht"));
    printf("day overview: %d rows (sqlite3: %lld), %.0f ms, sqlite3 %.0f ms\n", zeilen, roh, unser, basis);
    printf("peak memory of the build: %.1f MB above the files' cursors\n", spitze);
    if (!meldungen.texts().isEmpty()) printf("messages: %s\n", qPrintable(meldungen.texts().join(" / ")));
    bench::Ziele ziele;
    ziele.ratio(QStringLiteral("day overview"), unser / basis, bench::Ziele::kRatioAlle);
    ziele.stall(QStringLiteral("day overview"), stall);
    // The resident size at this moment, not the peak, and therefore after the last plain run as
    // well.
    ziele.rss(QStringLiteral("after the builds"), bench::speicherMb("VmRSS:"));
    return ziele.ende();
}
