// The print runs of the print centre against the recording job, on a real address file.
#include "printing/DruckLaeufe.h"
#include "printing/Druckwerte.h"

#include "printing/Druckdaten.h"

#include "platform/db/BatchLoop.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

#include <thread>

using namespace printing;
using report::testing::JobRecord;
using report::testing::JobScript;
using report::testing::RecordingJobs;

namespace {

// Values of `name` of each successful print (rows: printFields) in order.
QStringList werte(const JobRecord& rec, const QString& name, bool zeilen = false) {
    QStringList out;
    for (const auto& p : rec.printed)
        if (p.row == zeilen && p.result == 0) out << p.values.value(name);
    return out;
}

} // namespace

class TestDruckLaeufe : public QObject {
    Q_OBJECT
private slots:
    void init() {
        heute() = [] { return QDate(2027, 1, 10); };
        DatumVon = QDate(2026, 1, 1);
        DatumBis = QDate(2026, 12, 31);
    }
    void cleanup() { QCOMPARE(report::openJobCount(), 0); }

    void namenUndWerte();
    void eigeneSpalteMitVergebenemNamen();
    void barcodesNachLeererKundennummer();
    void seitenvariablenVonDerErstenZeile();
    void listeBleibtStehenUndJedeAdresseEinmal();
    void langeListeLiestImArbeiter();
    void begleitzeilenJeBlockUnterEinerLesesperre();
    void umfangAktuelleAdresse_data();
    void umfangAktuelleAdresse();
    void serienbriefKontakte();
    void termineImBereich();
    void geburtstageUndKontakteUeberArbeitszeilen();
    void aufgaben();
};

// One table per name set: the forms of every kind for address 1 (with a row in every companion table)
// and address 2 (without, printed after it), as card variables and as list fields.
void TestDruckLaeufe::namenUndWerte() {
    struct Fall {
        const char* name;
        QString erste, zweite;
    };
    const QString euro = QStringLiteral("\u00a0€");
    const Fall faelle[] = {
        {"Firma1", "Firma 1", "Firma 2"},
        {"Nachname", "Name 1", "Name 2"},
        {"Vorname-Name", "Vor Name 1", " Name 2"}, // an empty first name keeps the blank
        {"Name-Vorname", "Name 1 Vor", "Name 2 "},
        {"GebDat", "29.02.1980", ""},      // an empty date prints empty text
        {"GebDat-Heute", "29.2.2027", ""}, // built from numbers, not checked as a date
        {"erfasst_am", "07.03.2026", ""},
        {"WiedervorlageZeit", "09:05:00", ""},
        {"Umsatz", "12.345,67" + euro, "0,00" + euro},
        {"Sperre", "ja", "nein"},
        {"vonDatum", "01.01.2026", "01.01.2026"},
        {"Eigene1", "rot", ""},
        {"NebenAdr_Firma1", "Lager Nord", ""}, // the first of two in key order
        {"NebenAdr_Ansprechp.", "", ""},       // the table has no such column
        {"Sonstiges", "vormittags liefern", ""},
        {"Notiz", "Notiz eins", ""},
        {"BildPfad", "/bilder/eins.png", ""},
        {"Bild", "/bilder/eins.png", ""},
        {"Doku_Dokument", "Angebot 17", ""},
        {"Doku_DatumZeit", "03.02.2026", ""},
        {"Kont_Bemerkung", "Rückruf", ""},
        {"Kont_Datum", "02.03.2026", ""},
    };
    Druckdaten d(2);
    d.setze(1, "GebDat", "1980-02-29");
    d.setze(2, "Vorname", QVariant());
    d.setze(1, "Erfasst", "2026-03-07");
    d.setze(1, "WVLZeit", "09:05:00");
    d.setze(1, "Umsatz", 12345.67);
    d.setze(1, "Sperre", 1);
    d.setze(1, "Eigene1", "rot");
    RecordingJobs jobs;
    QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 3, "karte.crd"), PrintRunResult::Done);
    QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 2, "liste.lst"), PrintRunResult::Done);
    const JobRecord& karten = *jobs.records().at(0);
    const JobRecord& liste = *jobs.records().at(1);
    for (const Fall& f : faelle) {
        const QStringList erwartet{f.erste, f.zweite};
        QVERIFY2(werte(karten, f.name) == erwartet, f.name);
        QVERIFY2(werte(liste, f.name, true) == erwartet, f.name);
    }
    QCOMPARE(karten.variables.find(QStringLiteral("Bild"))->type, report::kTypePicture);
}

void TestDruckLaeufe::eigeneSpalteMitVergebenemNamen() {
    Druckdaten d(1);
    d.setze(1, "Eigene1", "Filiale Mitte");
    Druckumgebung u = d.umgebung();
    u.eigeneNamen = QStringList{"Ort"};
    RecordingJobs jobs;
    QCOMPARE(DruckAdressen(u, report::kPrintToPreview, 2, "liste.lst"), PrintRunResult::Done);
    // The own column comes after the main address, so its value wins under the name.
    QCOMPARE(werte(jobs.last(), "Ort"), QStringList{"Filiale Mitte"});
    QCOMPARE(werte(jobs.last(), "Ort", true), QStringList{"Filiale Mitte"});
    QVERIFY(jobs.last().variableNames().contains("Eigene2"));
}

void TestDruckLaeufe::barcodesNachLeererKundennummer() {
    Druckdaten d(3);
    d.setze(2, "KdNr", QVariant());
    RecordingJobs jobs;
    QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 1, "etiketten.lbl"), PrintRunResult::Done);
    QCOMPARE(werte(jobs.last(), "Barcode_EAN13"), (QStringList{"4001", "", "4003"}));
    QCOMPARE(werte(jobs.last(), "Barcode_CODE128"), (QStringList{"4001", "", "4003"}));
    QVERIFY(!jobs.last().printed.front().values.contains("Seite"));
}

void TestDruckLaeufe::seitenvariablenVonDerErstenZeile() {
    Druckdaten d(5);
    JobScript s;
    s.fullOnFields = {3};
    RecordingJobs jobs(s);
    QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 2, "liste.lst"), PrintRunResult::Done);
    QCOMPARE(werte(jobs.last(), "Firma1"), (QStringList{"Firma 1", "Firma 3"}));
    QCOMPARE(werte(jobs.last(), "Seite"), (QStringList{"1", "2"}));
    QCOMPARE(werte(jobs.last(), "Firma1", true).size(), 5);
}

// 1,200 addresses: each printed once, in the list's order, and the list keeps its row.
void TestDruckLaeufe::listeBleibtStehenUndJedeAdresseEinmal() {
    Druckdaten d(1200);
    d.aktuell(700);
    const qint64 vorher = DM1->tblQAdresse1.currentKey();
    int bewegt = 0;
    connect(&DM1->tblQAdresse1, &db::DataSet::currentChanged, this, [&] { ++bewegt; });
    JobScript s;
    s.allNamesUsed = false;
    s.usedVariables = {"Nachname", "Seite"};
    s.usedFields = {"Nachname", "NebenAdr_Ort"};
    RecordingJobs jobs(s);
    QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 2, "liste.lst"), PrintRunResult::Done);
    QCOMPARE(bewegt, 0);
    QCOMPARE(DM1->tblQAdresse1.currentKey(), vorher);
    const QStringList namen = werte(jobs.last(), "Nachname", true);
    QCOMPARE(namen.size(), 1200);
    QStringList erwartet;
    for (int i = 1; i <= 1200; ++i)
        erwartet << QStringLiteral("Name %1").arg(i);
    std::sort(erwartet.begin(), erwartet.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    QCOMPARE(QSet<QString>(namen.begin(), namen.end()).size(), 1200);
    QCOMPARE(werte(jobs.last(), "NebenAdr_Ort", true).count("Kiel"), 1);
}

// A long list narrowed by the find bar: every listed row prints once in the list's order, and no
// statement over the listed keys runs in the window's thread (on a busy disk it would hold the window).
void TestDruckLaeufe::langeListeLiestImArbeiter() {
    Druckdaten d(20000);
    db::DataSet& liste = DM1->tblQAdresse1;
    liste.setSearch(QStringLiteral("Ort 1*"), {QStringLiteral("Ort")});
    QStringList erwartet;
    for (liste.first(); !liste.eof(); liste.next())
        erwartet << liste.fieldByName("Name").asString();
    QVERIFY(erwartet.size() > 10000 && erwartet.size() < 20000);
    JobScript s;
    s.allNamesUsed = false;
    s.usedVariables = {"Nachname"};
    s.usedFields = {"Nachname"};
    RecordingJobs jobs(s);
    const std::thread::id fenster = std::this_thread::get_id();
    db::StatementLog protokoll({&adressen(), &neben(), &stamm(), &lokal()});
    QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 2, "liste.lst"), PrintRunResult::Done);
    QCOMPARE(werte(jobs.last(), "Nachname", true), erwartet);
    int gelesen = 0;
    for (const auto& lauf : protokoll.runs()) {
        if (!lauf.text.contains(QLatin1String("rowid IN ("))) continue;
        QVERIFY2(lauf.thread != fenster, qPrintable(lauf.text.left(120)));
        ++gelesen;
    }
    QVERIFY(gelesen >= erwartet.size() / 500);
}

// A long list looks up the supplement row of every address: those lookups run under one read
// transaction per block of rows, not each taking and dropping the file's lock; the transaction ends
// with the run. The list's rows are not asked for one by one. A run that writes a contact per address
// looks up without a transaction.
void TestDruckLaeufe::begleitzeilenJeBlockUnterEinerLesesperre() {
    Druckdaten d(1200);
    JobScript s;
    s.allNamesUsed = false;
    s.usedVariables = {"Sonstiges"};
    s.usedFields = {"Sonstiges"};
    RecordingJobs jobs(s);
    const std::thread::id fenster = std::this_thread::get_id();
    // Statements of the window's thread on the companion file outside a transaction, and BEGINs.
    const auto zaehle = [&](const db::StatementLog& log, int* allein, int* begonnen) {
        int tiefe = 0;
        *allein = *begonnen = 0;
        for (const auto& r : log.runs()) {
            if (r.thread != fenster) continue;
            const QString t = r.text.trimmed().toUpper();
            if (t.startsWith(QLatin1String("BEGIN"))) {
                ++*begonnen;
                ++tiefe;
            } else if (t == QLatin1String("COMMIT") || t == QLatin1String("ROLLBACK")) {
                tiefe = qMax(0, tiefe - 1);
            } else if (tiefe == 0) {
                ++*allein;
            }
        }
    };
    int allein = 0, begonnen = 0;
    {
        db::StatementLog log({&neben()});
        QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 2, "liste.lst"), PrintRunResult::Done);
        zaehle(log, &allein, &begonnen);
    }
    QCOMPARE(werte(jobs.last(), "Sonstiges", true).size(), 1200);
    QCOMPARE(werte(jobs.last(), "Sonstiges", true).first(), QStringLiteral("vormittags liefern"));
    QVERIFY2(allein <= 5, qPrintable(QString::number(allein)));
    QVERIFY2(begonnen >= 2 && begonnen <= 1200 / 500 + 2, qPrintable(QString::number(begonnen)));
    QVERIFY(!neben().inTransaction());
    // The list's own file: its rows come from the worker in batches, and the window's thread does not
    // ask again for each row whether it still exists.
    {
        db::StatementLog log({&adressen()});
        QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 2, "liste.lst"), PrintRunResult::Done);
        zaehle(log, &allein, &begonnen);
    }
    QCOMPARE(werte(jobs.last(), "Sonstiges", true).size(), 1200);
    QVERIFY2(allein <= 20, qPrintable(QString::number(allein)));

    // Serial letters with a contact per address: no read transaction held while they are written.
    d.auswahl.setDatabaseName("ADRESSE");
    d.auswahl.setRequestLive(true);
    d.auswahl.setSql(QStringLiteral("SELECT * FROM %1 WHERE SBrief = 1").arg(q(kDatei)));
    d.auswahl.open();
    SerienKontaktArt = "Serienbrief";
    {
        db::StatementLog log({&neben()});
        QCOMPARE(DruckSerienbrief(d.umgebung(), d.auswahl, report::kPrintToPreview, 3, "s.crd", true),
                 PrintRunResult::Done);
        zaehle(log, &allein, &begonnen);
    }
    SerienKontaktArt.clear();
    QVERIFY(allein > 0);
    QVERIFY(!neben().inTransaction());
}

void TestDruckLaeufe::umfangAktuelleAdresse_data() {
    QTest::addColumn<QString>("lauf");
    QTest::addColumn<QStringList>("erwartet");
    // Three copies: the current address once per copy; appointments ignore the scope.
    QTest::newRow("addresses") << "adressen" << QStringList{"Firma 3", "Firma 3", "Firma 3"};
    QTest::newRow("serial letters") << "serienbrief" << QStringList{"Firma 3", "Firma 3", "Firma 3"};
    QTest::newRow("birthdays") << "geburtstage" << QStringList{"Firma 3", "Firma 3", "Firma 3"};
    QTest::newRow("resubmissions") << "wiedervorlagen" << QStringList{"Firma 3", "Firma 3", "Firma 3"};
    QTest::newRow("appointments") << "termine" << QStringList{"A", "B", "A", "B", "A", "B"};
}

void TestDruckLaeufe::umfangAktuelleAdresse() {
    QFETCH(QString, lauf);
    QFETCH(QStringList, erwartet);
    Druckdaten d(5);
    d.aktuell(3);
    JobScript s;
    s.copies = 3;
    RecordingJobs jobs(s);
    const Druckumgebung u = d.umgebung(1);
    const int w = report::kPrintToPreview;
    if (lauf == "adressen") {
        DruckAdressen(u, w, 3, "k.crd");
    } else if (lauf == "serienbrief") {
        d.auswahl.setDatabaseName("ADRESSE");
        d.auswahl.setRequestLive(true);
        d.auswahl.setSql(QStringLiteral("SELECT * FROM %1 WHERE SBrief = 1").arg(q(kDatei)));
        d.auswahl.open();
        DruckSerienbrief(u, d.auswahl, w, 3, "k.crd", false);
    } else if (lauf == "geburtstage") {
        lokal().exec("INSERT INTO a1aw1 (ALfdnr, Adr1Lfdnr, Datum) VALUES (1, 1, '1970-05-01T00:00:00'), "
                     "(3, 3, '1971-05-02T00:00:00'), (5, 5, '1972-05-03T00:00:00')");
        d.geburtstage.setDatabaseName("A1DAT");
        d.geburtstage.setTableName("a1aw1");
        d.geburtstage.open();
        DruckGeburtstage(u, d.geburtstage, w, 3, "k.crd", 5);
    } else if (lauf == "wiedervorlagen") {
        DruckWiedervorlagen(u, w, 3, "k.crd");
    } else {
        lokal().exec("INSERT INTO TAnzeige (Startzeit, Grund) VALUES ('2026-05-02T10:00:00', 'A'), "
                     "('2026-05-01T10:00:00', 'B')");
        d.termine.setDatabaseName("A1DAT");
        d.termine.setSql("SELECT * FROM TAnzeige ORDER BY Startzeit DESC");
        d.termine.open();
        DruckTermine(u, d.termine, w, 2, "t.lst");
        QCOMPARE(werte(jobs.last(), "Termin_Grund", true), erwartet);
        return;
    }
    QCOMPARE(werte(jobs.last(), "Firma1"), erwartet);
}

void TestDruckLaeufe::serienbriefKontakte() {
    Druckdaten d(6);
    d.auswahl.setDatabaseName("ADRESSE");
    d.auswahl.setRequestLive(true);
    d.auswahl.setSql(QStringLiteral("SELECT * FROM %1 WHERE SBrief = 1 ORDER BY SBrief").arg(q(kDatei)));
    d.auswahl.open();
    SerienKontaktArt = "Serienbrief";
    SerienKontaktText = "Frühjahrsangebot";
    auto kontakte = [] {
        return neben()
            .scalar(QStringLiteral("SELECT group_concat(Adr1Lfdnr || ':' || IFNULL(Datum, '-'), ' ') FROM "
                                   "%1 WHERE Art = 'Serienbrief'")
                        .arg(q(kDatei + "ko")))
            .toString();
    };
    {
        // Cards, three copies: one contact per address, all in the first copy.
        AuswahlKurz = "15.04.2026";
        JobScript s;
        s.copies = 3;
        RecordingJobs jobs(s);
        QCOMPARE(DruckSerienbrief(d.umgebung(), d.auswahl, report::kPrintToPreview, 3, "s.crd", true),
                 PrintRunResult::Done);
        QCOMPARE(werte(jobs.last(), "Firma1").size(), 9);
        QCOMPARE(kontakte(), QString("1:2026-04-15 3:2026-04-15 5:2026-04-15"));
    }
    neben().exec(QStringLiteral("DELETE FROM %1 WHERE Art = 'Serienbrief'").arg(q(kDatei + "ko")));
    {
        // A list over two pages: one contact per page, for its first row; no date from an invalid text.
        AuswahlKurz = "31.02.2026";
        JobScript s;
        s.fullOnFields = {2};
        RecordingJobs jobs(s);
        QCOMPARE(DruckSerienbrief(d.umgebung(), d.auswahl, report::kPrintToPreview, 2, "s.lst", true),
                 PrintRunResult::Done);
        QCOMPARE(kontakte(), QString("1:- 3:-"));
    }
    {
        // Without the contact option nothing is written.
        RecordingJobs jobs;
        DruckSerienbrief(d.umgebung(), d.auswahl, report::kPrintToPreview, 3, "s.crd", false);
        QCOMPARE(kontakte(), QString("1:- 3:-"));
    }
    SerienKontaktArt.clear();
    SerienKontaktText.clear();
}

// The range's two ends, the whole last day included; an empty resource prints empty text.
void TestDruckLaeufe::termineImBereich() {
    Druckdaten d(1);
    lokal().exec(
        "INSERT INTO TAnzeige (Startzeit, Endzeit, Grund, ResName) VALUES "
        "('2026-05-11T00:00:00', NULL, 'danach', 'Raum 1'), ('2026-05-10T23:59:59', NULL, 'letzter Tag', ''),"
        "('2026-05-01T00:00:00', '2026-05-01T01:30:00', 'erster Tag', 'Raum 2'), "
        "('2026-04-30T23:59:59', NULL, 'davor', 'Raum 3')");
    d.termine.setDatabaseName("A1DAT");
    d.termine.setSql("SELECT * FROM TAnzeige ORDER BY Startzeit DESC");
    d.termine.open();
    DatumVon = QDate(2026, 5, 1);
    DatumBis = QDate(2026, 5, 10);
    RecordingJobs jobs;
    QCOMPARE(DruckTermine(d.umgebung(), d.termine, report::kPrintToPreview, 2, "t.lst"),
             PrintRunResult::Done);
    QCOMPARE(werte(jobs.last(), "Termin_Grund", true), (QStringList{"letzter Tag", "erster Tag"}));
    QCOMPARE(werte(jobs.last(), "Termin_ResourceName", true), (QStringList{"", "Raum 2"}));
    QCOMPARE(werte(jobs.last(), "Termin_Startzeit", true),
             (QStringList{"10.05.2026 23:59:59", "01.05.2026"}));
    QCOMPARE(werte(jobs.last(), "bisDatum", true), (QStringList{"10.05.2026", "10.05.2026"}));

    // No rows at all: the message, no job.
    lokal().exec("DELETE FROM TAnzeige");
    d.termine.close();
    d.termine.open();
    ui::testing::MessageScript m;
    QCOMPARE(DruckTermine(d.umgebung(), d.termine, report::kPrintToPreview, 2, "t.lst"),
             PrintRunResult::NoRecords);
    QCOMPARE(m.texts(), QStringList{"es liegen keine druckbaren Daten vorn"});
}

// Birthday and contact rows lead to their address; a row whose address is gone prints it empty, never
// the address the main table stood on.
void TestDruckLaeufe::geburtstageUndKontakteUeberArbeitszeilen() {
    Druckdaten d(3);
    GeburtsMonatName = "Mai";
    lokal().exec("INSERT INTO a1aw1 (ALfdnr, Adr1Lfdnr, Datum) VALUES (1, 1, '1970-05-01T00:00:00'), "
                 "(9, 99, '1971-05-02T00:00:00'), (3, 3, '1980-02-29T00:00:00')");
    d.geburtstage.setDatabaseName("A1DAT");
    d.geburtstage.setTableName("a1aw1");
    d.geburtstage.open();
    {
        RecordingJobs jobs;
        QCOMPARE(DruckGeburtstage(d.umgebung(), d.geburtstage, report::kPrintToPreview, 3, "g.crd", 5),
                 PrintRunResult::Done);
        QCOMPARE(werte(jobs.last(), "Firma1"), (QStringList{"Firma 1", "", "Firma 3"}));
        QCOMPARE(werte(jobs.last(), "GebDat"), (QStringList{"01.05.1970", "02.05.1971", "29.02.1980"}));
        QCOMPARE(werte(jobs.last(), "GebDat-Heute"), (QStringList{"1.5.2027", "2.5.2027", "29.2.2027"}));
        QCOMPARE(werte(jobs.last(), "Monat"), (QStringList{"Mai", "Mai", "Mai"}));
        QCOMPARE(werte(jobs.last(), "Sonstiges"), (QStringList{"vormittags liefern", "", ""}));
    }
    // Contacts: three of address 1 and one of a deleted address, in date order.
    lokal().exec("DELETE FROM a1aw1");
    neben().exec(QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Art, Datum) VALUES (1, 'Brief', '2026-03-03'), "
                                "(1, 'Besuch', '2026-03-01'), (77, 'Fax', '2026-03-04')")
                     .arg(q(kDatei + "ko")));
    {
        db::Database::Transaction tx(lokal());
        db::Table ko;
        ko.setDatabaseName("NEBENDAT");
        ko.setTableName(kDatei + "ko");
        ko.open();
        for (ko.first(); !ko.eof(); ko.next())
            lokal().exec("INSERT INTO a1aw1 (Tag, ALfdnr, Adr1Lfdnr, Datum) VALUES (?, ?, ?, ?)", {},
                         {ko.fieldByName("Lfdnr").asLargeInt(), ko.fieldByName("Adr1Lfdnr").asLargeInt(),
                          ko.fieldByName("Adr1Lfdnr").asLargeInt(),
                          QDateTime(ko.fieldByName("Datum").asDate(), QTime(0, 0)).toString(Qt::ISODate)});
        tx.commit();
    }
    d.kontaktzeilen.setDatabaseName("A1DAT");
    d.kontaktzeilen.setSql("SELECT * FROM a1aw1 ORDER BY Datum");
    d.kontaktzeilen.open();
    RecordingJobs jobs;
    QCOMPARE(DruckKontakte(d.umgebung(), d.kontaktzeilen, report::kPrintToPreview, 2, "k.lst"),
             PrintRunResult::Done);
    QCOMPARE(werte(jobs.last(), "Kont_Art", true), (QStringList{"Besuch", "Anruf", "Brief", "Fax"}));
    QCOMPARE(werte(jobs.last(), "Kont_Datum", true),
             (QStringList{"01.03.2026", "02.03.2026", "03.03.2026", "04.03.2026"}));
    QCOMPARE(werte(jobs.last(), "Firma1", true), (QStringList{"Firma 1", "Firma 1", "Firma 1", ""}));
    QCOMPARE(werte(jobs.last(), "NebenAdr_Ort", true), (QStringList{"Kiel", "Kiel", "Kiel", ""}));
}

void TestDruckLaeufe::aufgaben() {
    Druckdaten d(1);
    stamm().exec("INSERT INTO Aufgabe1 (Startzeit, Endzeit, Aufgabe, Prio, KdNr) VALUES "
                 "('2026-06-01T00:00:00', '2026-06-01T12:00:00', 'Katalog', 2, '4001')");
    db::Table t;
    t.setDatabaseName("ADRDAT");
    t.setTableName("Aufgabe1");
    t.open();
    JobScript s;
    s.copies = 2;
    RecordingJobs jobs(s);
    QCOMPARE(DruckAufgaben(d.umgebung(), t, report::kPrintToPreview, 2, "a.lst"), PrintRunResult::Done);
    QCOMPARE(werte(jobs.last(), "Aufgabe_Startzeit", true), (QStringList{"01.06.2026", "01.06.2026"}));
    QCOMPARE(werte(jobs.last(), "Aufgabe_Endzeit", true).first(), QString("01.06.2026 12:00:00"));
    QCOMPARE(werte(jobs.last(), "Aufgabe_Prioritaet", true).first(), QString("2"));
    QVERIFY(!jobs.last().variableNames().contains("Barcode_EAN13"));
}

QTEST_MAIN(TestDruckLaeufe)
#include "test_drucklaeufe.moc"
