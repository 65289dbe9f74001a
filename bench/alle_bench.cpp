// "All listed addresses" commands on a large file: copy into another address file (with dependent
// rows) and delete (with dependent rows), each through the main window's command with its progress
// dialog, against the same work done by plain sqlite3 statements in one transaction on a twin file. The
// delete runs twice: first on the list narrowed by the find bar to a tenth of the file, then on the rest;
// its baseline deletes the same keys from the twin. Each figure with its target: ratio (<= 3), stall (the
// longest the window could not react, PingFaden.h) and rss (peak memory of the action).
//   bench_alle [addresses] [order]   (default 100,000; the figures at 1,000,000)
// The order is that of the list the commands run on: "key" (the file unsorted) or "vorname" (sorted by
// Vorname, a column without an index, as a saved sort brings it back at every start); without it both
// run, each in a process of its own, and each prints the order it ran in.
// BV_NUR_KOPIE=1 stops after the copy. Each command's commits (write transactions on any connection)
// are counted and printed with it.
#include "BenchFenster.h"
#include "BenchRoh.h"
#include "PingFaden.h"
#include "Ziele.h"
#include "addresses/Adressbefehle.h"
#include "basis/Installation.h"
#include "core/AdressDatei.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>

namespace {

// Address i has one secondary address, two documents, three contacts, one contact person, one
// supplement row and two sales rows.
void fuelle(TSeite01& w, const QString& datei, int n) {
    db::Database& adr = w.datenbanken().TdbDatabase5;
    db::Database& neben = w.datenbanken().TdbDatabase4;
    CreateAdressDatei(datei);
    const QString z =
        QStringLiteral("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < %1), "
                       "k(j) AS (VALUES (1), (2), (3)) ")
            .arg(n);
    auto q = [&](const QString& s) { return db::quoteName(datei + s); };
    db::Database::Transaction ta(adr), tn(neben);
    adr.exec(QStringLiteral(
                 "INSERT INTO %1 (Adr1Lfdnr, Firma1, Name, Vorname, Plz, Ort, Strasse, KdNr, Fon1, EMail1, "
                 "Erfasst, Geaendert, Eigene1, Marke) %2SELECT i, 'Firma ' || i, 'Name ' || (i % 997), "
                 "'Vorname ' || ((i * 7919) % 99991), '5' || (i % 9999), CASE WHEN i % 10 = 3 THEN 'Köln' "
                 "ELSE 'Bonn' END, "
                 "'Lindenstraße ' || (i % 200), 'K-' || i, "
                 "'040 ' || i, 'info' || i || '@example.org', '2020-01-01', '2024-06-01', 'eigen', "
                 "i % 7 = 0 FROM z")
                 .arg(db::quoteName(datei), z));
    neben.exec(
        QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Name, Firma1, Ort) %2SELECT i, 'Filiale ' || i, 'Firma', "
                       "'Bonn' FROM z")
            .arg(q("Nn"), z));
    neben.exec(
        QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, Art, Text, Datei, Anlage) %2SELECT i, i, 'Brief', "
                       "'Angebot ' || j, 'angebot' || i || '.pdf', '2024-02-03' FROM z, k WHERE j <= 2")
            .arg(q("do"), z));
    neben.exec(
        QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, Art, Text, Bearbeiter, Datum) %2SELECT i, i, "
                       "'Telefonat', 'Rückruf erbeten ' || j, 'Eva', '2024-03-04' FROM z, k")
            .arg(q("ko"), z));
    neben.exec(QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, Vorname, Name, Fon1) %2SELECT i, i, 'Max', "
                              "'Muster', '0221 ' || i FROM z")
                   .arg(q("as"), z));
    neben.exec(
        QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, Notiz) %2SELECT i, i, 'Kunde seit 2020' FROM z")
            .arg(q("zu"), z));
    neben.exec(QStringLiteral("INSERT INTO %1 (ALfdnr, Adr1Lfdnr, Datum, Text, Betrag) %2SELECT i, i, "
                              "'2024-05-06', 'Beratung', 120.5 * j FROM z, k WHERE j <= 2")
                   .arg(q("uz"), z));
    neben.exec(QStringLiteral("UPDATE %1 SET Nummer = %2").arg(q("nr")).arg(n));
    tn.commit();
    ta.commit();
}

QString spalten(const char* liste) {
    return QString::fromLatin1(liste);
}

std::atomic<long> g_commits{0};

int zaehleCommit(void*) {
    ++g_commits;
    return 0;
}

int mitCommitZaehler(sqlite3* h, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(h, zaehleCommit, nullptr);
    return SQLITE_OK;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    if (argc < 3) return bench::jedeReihenfolge(argv[0], n);
    const bool vorname = QLatin1String(argv[2]) == QLatin1String("vorname");
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&mitCommitZaehler));
    QTemporaryDir tmp;
    QApplication app(argc, argv);
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(tmp.path(), false);
    bench::PingFaden ping;
    ping.ruhe(); // the fill and the baselines hold the window's thread: only the commands are watched
    bench::Ziele ziele;

    QElapsedTimer t;
    t.start();
    // The commands work on "Kunden" into "Archiv"; sqlite3 on the twin "Zwilling" into "Archiv2".
    fuelle(*w, QStringLiteral("Kunden"), n);
    fuelle(*w, QStringLiteral("Zwilling"), n);
    CreateAdressDatei(QStringLiteral("Archiv"));
    CreateAdressDatei(QStringLiteral("Archiv2"));
    printf("addresses: %d (generated in %.1f s)\n", n, t.elapsed() / 1000.0);
    w->OpenAdressDatei(QStringLiteral("Kunden"));
    w->EnableMenues();
    bench::warteAufListe(*w);
    if (DM1->tblQAdresse1.recordCount() != n) qFatal("the list did not open");
    if (vorname) {
        w->DBGrid1->setSort(QStringLiteral("Vorname"), Qt::AscendingOrder);
        bench::warteAufListe(*w);
    }
    const QString folge = vorname ? QStringLiteral("sorted by Vorname") : QStringLiteral("key order");
    printf("order: %s\n", qPrintable(folge));

    registriereAdressbefehle(Befehlsregister::instanz());
    Fensterregister::instanz().addOeffner(QStringLiteral("THolCopyAdrDatei1"),
                                          [](const Fensterregister::Aufruf&) {
                                              AuswahlText = QStringLiteral("Archiv");
                                              return 1;
                                          });
    bench::Roh roh(w->datenbanken().TdbDatabase5.location(), w->datenbanken().TdbDatabase4.location());
    struct Messung {
        double ms = 0, cpu = 0, stall = 0, spitze = 0;
        long commits = 0;
    };
    // The command through the window, until its list is whole again.
    auto befehl = [&](const char* name) {
        QApplication::processEvents();
        bench::spitzeZuruecksetzen();
        fprintf(stderr, "=== %s\n", name); // places the watch's stacks in the log
        ping.reset();
        const double cpu = bench::cpuMs();
        const long commits = g_commits.load();
        QElapsedTimer m;
        m.start();
        w->befehle().fuehreAus(QLatin1String(name));
        QApplication::processEvents();
        Messung r;
        r.commits = g_commits.load() - commits;
        r.ms = m.nsecsElapsed() / 1e6;
        r.cpu = bench::cpuMs() - cpu;
        // The list reads its keys again in the background: the window must stay answering meanwhile.
        bench::warteAufListe(*w);
        r.stall = ping.groessteMs();
        ping.ruhe();
        fprintf(stderr, "=== end %s\n", name);
        r.spitze = bench::speicherMb("VmHWM:");
        return r;
    };
    auto zeige = [&](const QString& titel, const Messung& m, double rohMs) {
        const QString name = titel + QStringLiteral(", ") + folge;
        printf("%-64s command %8.1f ms (cpu %8.1f)   sqlite3 %8.1f ms (cpu %8.1f)   stall %6.1f ms   VmHWM "
               "%6.1f "
               "MB\n",
               qPrintable(name), m.ms, m.cpu, rohMs, roh.letzteCpuMs, m.stall, m.spitze);
        printf("cpu ratio %s: %.2f\n", qPrintable(name), m.cpu / qMax(0.01, roh.letzteCpuMs));
        printf("commits %s: %ld\n", qPrintable(name), m.commits);
        ziele.ratio(name, m.ms / rohMs, bench::Ziele::kRatioAlle);
        ziele.stall(name, m.stall);
        ziele.rss(name, m.spitze);
        fflush(stdout);
    };

    // Copy with dependent rows (no sales rows), the same fields as the command.
    const Messung kopieren = befehl("allesichtbarenAdressen1");
    const QString haupt = spalten("Erfasst, Geaendert, Firma1, Firma2, Branche, Abteilung, Anrede, Vorname, "
                                  "Name, BAnrede, Land, BLand, Plz, "
                                  "Ort, Strasse, Postfach, PlzP, SuchwertA, SuchwertB, Gruppe, Fon1, Fon2, "
                                  "Fax1, Fax2, Mobil1, Mobil2, EMail1, "
                                  "EMail2, Internet1, Internet2, GebDat, LBesuch, Bank, Blz, KtNr, IBAN, "
                                  "BIC, UstID1, UstID2, Kreditkarte, "
                                  "KartenNr, GueltigBis, Zahlungsbed, Umsatz, LUmsatz, KdNr, PGeaendert, "
                                  "PErfasst, SEMail, SFax, SBrief, Marke, "
                                  "Sperre, KLand, WVLDa, WVLZeit, Titel, Erledigt, Eigene1, Eigene2, "
                                  "Eigene3, Eigene4, Eigene5, Eigene6, "
                                  "Eigene7, Eigene8, Eigene9, Eigene10, Eigene11, Eigene12, Eigene13, "
                                  "Eigene14, Eigene15, Eigene16, Eigene17, "
                                  "Eigene18, Eigene19, Eigene20, Eigene21, Eigene22, Eigene23, Eigene24");
    const QString nn = spalten("Umsatz, Firma1, Firma2, Branche, Abteilung, Anrede, Vorname, Name, BAnrede, "
                               "Land, BLand, Plz, Ort, Strasse, "
                               "Postfach, PlzP, SuchwertA, SuchwertB, Gruppe, KdNr, Fon1, Fon2, Fax1, Fax2, "
                               "Mobil1, Mobil2, EMail1, EMail2, "
                               "Internet1, Internet2, GebDat, Bank, Blz, KtNr, IBAN, BIC, UstID1, UstID2, "
                               "Kreditkarte, KartenNr, GueltigBis, "
                               "Zahlungsbed, LUmsatz");
    const QString as =
        spalten("Vorname, Name, Anrede, Land, Plz, Ort, Strasse, Postfach, BAnrede, Fon1, Fon2, Fax1, "
                "Fax2, Mobil1, Mobil2, EMail1, EMail2, Internet1, Internet2, GebDat, Notiz");
    auto neben = [](const QString& ziel, const QString& felder, const QString& quelle, const QString& extra) {
        QString f = felder;
        return QStringLiteral(
                   "INSERT INTO neben.%1 (%2, ALfdnr, Adr1Lfdnr) SELECT %3, m.neu, m.neu FROM neben.%4 q "
                   "JOIN zuordnung m ON m.alt = q.Adr1Lfdnr %5")
            .arg(ziel, felder, "q." + f.replace(", ", ", q."), quelle, extra);
    };
    const double kopierenRoh = roh.lauf({
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("CREATE TEMP TABLE zuordnung (alt INTEGER PRIMARY KEY, neu INTEGER)"),
        QStringLiteral("INSERT INTO zuordnung SELECT Adr1Lfdnr, (SELECT Nummer FROM neben.Archiv2nr) + "
                       "row_number() OVER (ORDER BY Lfdnr) FROM Zwilling"),
        QStringLiteral(
            "INSERT INTO Archiv2 (%1, Adr1Lfdnr) SELECT %1, m.neu FROM Zwilling q JOIN zuordnung m ON "
            "m.alt = q.Adr1Lfdnr")
            .arg(haupt),
        QStringLiteral(
            "INSERT INTO neben.Archiv2Nn (%1, Adr1Lfdnr) SELECT %2, m.neu FROM neben.ZwillingNn q JOIN "
            "zuordnung m ON m.alt = q.Adr1Lfdnr")
            .arg(nn, "q." + QString(nn).replace(", ", ", q.")),
        neben("Archiv2do", "Art, Bemerkung, Text, Text2, Datei, Bearbeiter, Anlage", "Zwillingdo", QString()),
        neben("Archiv2ko", "Art, Text, Bemerkung, Bearbeiter, Datum", "Zwillingko", QString()),
        neben("Archiv2as", as, "Zwillingas", QString()),
        neben("Archiv2zu", "WVLGrund, Notiz, Notiz2, AdrBild", "Zwillingzu",
              "WHERE q.Lfdnr = (SELECT min(Lfdnr) FROM neben.Zwillingzu e WHERE e.Adr1Lfdnr = q.Adr1Lfdnr)"),
        QStringLiteral("UPDATE neben.Archiv2nr SET Nummer = (SELECT max(neu) FROM zuordnung)"),
        QStringLiteral("DROP TABLE zuordnung"),
        QStringLiteral("COMMIT"),
    });
    const qint64 kopiert = w->datenbanken().TdbDatabase5.scalar("SELECT count(*) FROM Archiv").toLongLong();
    const qint64 kopiertRoh =
        w->datenbanken().TdbDatabase5.scalar("SELECT count(*) FROM Archiv2").toLongLong();
    if (kopiert != n || kopiertRoh != n) qFatal("copy: %lld / %lld of %d", kopiert, kopiertRoh, n);
    zeige(QStringLiteral("copy all listed with dependent rows"), kopieren, kopierenRoh);
    if (qEnvironmentVariableIntValue("BV_NUR_KOPIE")) {
        const int code = ziele.ende();
        w->FormClose();
        return code;
    }

    // Delete with dependent rows: the keys the list shows go from the twin in one transaction; the keys
    // are put into a table of their own before the clock starts.
    auto loeschenRoh = [&](const std::vector<qint64>& keys) {
        QStringList werte;
        for (qint64 k : keys)
            werte << QString::number(k);
        roh.lauf({QStringLiteral("CREATE TEMP TABLE schluessel (k INTEGER PRIMARY KEY)"),
                  QStringLiteral("INSERT INTO schluessel SELECT value FROM json_each('[%1]')")
                      .arg(werte.join(QLatin1Char(',')))});
        QStringList sql{QStringLiteral("BEGIN IMMEDIATE")};
        for (const char* s : {"Nn", "do", "ko", "as", "zu", "uz"})
            sql << QStringLiteral("DELETE FROM neben.Zwilling%1 WHERE Adr1Lfdnr IN (SELECT Adr1Lfdnr FROM "
                                  "Zwilling WHERE Lfdnr IN (SELECT k FROM schluessel))")
                       .arg(QLatin1String(s));
        sql << QStringLiteral("DELETE FROM Zwilling WHERE Lfdnr IN (SELECT k FROM schluessel)")
            << QStringLiteral("COMMIT");
        const double ms = roh.lauf(sql);
        const double cpu = roh.letzteCpuMs;
        roh.lauf({QStringLiteral("DROP TABLE schluessel")});
        roh.letzteCpuMs = cpu;
        return ms;
    };
    auto rest = [&](const char* datei) {
        return w->datenbanken()
            .TdbDatabase5.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(datei))
            .toLongLong();
    };

    // The find bar narrows the list to the addresses in Köln, a tenth of the file.
    w->DBGrid1->find(QStringLiteral("Köln"));
    bench::warteAufListe(*w);
    const std::vector<qint64> zehntel = w->DBGrid1->listedKeys();
    if (qint64(zehntel.size()) != n / 10) qFatal("the find bar listed %zu of %d", zehntel.size(), n);
    meldungen.answer(ui::mrOk);
    const Messung loeschenZehntel = befehl("allesichtbarenHauptadressenlschen1");
    const double loeschenZehntelRoh = loeschenRoh(zehntel);
    if (rest("Kunden") != n - n / 10 || rest("Zwilling") != n - n / 10)
        qFatal("delete a tenth left %lld / %lld: %s", rest("Kunden"), rest("Zwilling"),
               qPrintable(meldungen.texts().join(" | ")));
    zeige(QStringLiteral("delete listed tenth (find bar)"), loeschenZehntel, loeschenZehntelRoh);

    // The rest, the find bar emptied.
    w->DBGrid1->find(QString());
    bench::warteAufListe(*w);
    const std::vector<qint64> uebrige = w->DBGrid1->listedKeys();
    if (qint64(uebrige.size()) != n - n / 10) qFatal("the list showed %zu after the find", uebrige.size());
    meldungen.answer(ui::mrOk);
    const Messung loeschen = befehl("allesichtbarenHauptadressenlschen1");
    const double loeschenAlleRoh = loeschenRoh(uebrige);
    const qint64 uebrig = rest("Kunden") + rest("Zwilling") +
                          w->datenbanken().TdbDatabase4.scalar("SELECT count(*) FROM Kundenko").toLongLong();
    if (uebrig != 0) qFatal("delete left %lld rows: %s", uebrig, qPrintable(meldungen.texts().join(" | ")));
    zeige(QStringLiteral("delete all listed with dependent rows"), loeschen, loeschenAlleRoh);

    const int code = ziele.ende();
    w->FormClose();
    return code;
}
