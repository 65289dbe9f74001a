// "All listed addresses" commands on a large file: copy into another address file (with dependent
// rows) and delete (with dependent rows), each through the main window's command with its progress
// dialog, against the same work done by plain sqlite3 statements in one transaction on a twin file.
//   bench_alle [addresses]   (default 100,000)
#include "BenchFenster.h"
#include "BenchRoh.h"
#include "addresses/Adressbefehle.h"
#include "core/AdressDatei.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "basis/Installation.h"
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
                 "'Eva', '5' || (i % 9999), 'Köln', 'Lindenstraße ' || (i % 200), 'K-' || i, "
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    QTemporaryDir tmp;
    QApplication app(argc, argv);
    ui::testing::MessageScript meldungen;
    auto w = bench::startFenster(tmp.path(), false);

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
    if (DM1->tblQAdresse1.recordCount() != n) qFatal("the list did not open");

    registriereAdressbefehle(Befehlsregister::instanz());
    Fensterregister::instanz().addOeffner(QStringLiteral("THolCopyAdrDatei1"),
                                          [](const Fensterregister::Aufruf&) {
                                              AuswahlText = QStringLiteral("Archiv");
                                              return 1;
                                          });
    bench::Roh roh(w->datenbanken().TdbDatabase5.location(), w->datenbanken().TdbDatabase4.location());
    auto befehl = [&](const char* name) {
        QApplication::processEvents();
        QElapsedTimer m;
        m.start();
        w->befehle().fuehreAus(QLatin1String(name));
        QApplication::processEvents();
        return m.nsecsElapsed() / 1e6;
    };

    // Copy with dependent rows (no sales rows), the same fields as the command.
    const double kopieren = befehl("allesichtbarenAdressen1");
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
    printf("copy all listed with dependent rows:   command %8.1f ms   sqlite3 %8.1f ms\n", kopieren,
           kopierenRoh);

    // Delete with dependent rows.
    meldungen.answer(ui::mrOk);
    const double loeschen = befehl("allesichtbarenHauptadressenlschen1");
    QStringList loeschSql{QStringLiteral("BEGIN IMMEDIATE")};
    for (const char* s : {"Nn", "do", "ko", "as", "zu", "uz"})
        loeschSql << QStringLiteral(
                         "DELETE FROM neben.Zwilling%1 WHERE Adr1Lfdnr IN (SELECT Adr1Lfdnr FROM Zwilling)")
                         .arg(QLatin1String(s));
    // With a condition, as the listed keys give one: a bare DELETE lets SQLite drop the table's pages whole.
    loeschSql << QStringLiteral("DELETE FROM Zwilling WHERE Lfdnr IN (SELECT Lfdnr FROM Zwilling)")
              << QStringLiteral("COMMIT");
    const double loeschenRoh = roh.lauf(loeschSql);
    const qint64 rest = w->datenbanken().TdbDatabase5.scalar("SELECT count(*) FROM Kunden").toLongLong() +
                        w->datenbanken().TdbDatabase4.scalar("SELECT count(*) FROM Kundenko").toLongLong();
    if (rest != 0) qFatal("delete left %lld rows: %s", rest, qPrintable(meldungen.texts().join(" | ")));
    printf("delete all listed with dependent rows: command %8.1f ms   sqlite3 %8.1f ms\n", loeschen,
           loeschenRoh);

    printf("ratio delete: %.2f\n", loeschen / loeschenRoh);
    printf("ratio copy: %.2f\n", kopieren / kopierenRoh);
    fflush(stdout);
    w->FormClose();
    return 0;
}
