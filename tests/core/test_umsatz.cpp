// Turnover statistic into AW2: the four kinds over one set of sales entries.
#include "CoreFixture.h"

#include "core/AdressDatei.h"
#include "core/Umsatz.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

namespace {

// With "uz" appended this is the table of the sales entries, "Kunden-Norduz". In SQL both names
// have to stand in double quotes.
const QString kDatei = QStringLiteral("Kunden-Nord"); // a hyphen: the table names are identifiers

// One sales entry before it is posted. A nullptr for the date or the time leaves that field unset
// in the new row.
struct Umsatz {
    qint64 adr;
    const char* datum; // ISO, nullptr for none
    const char* zeit;
    const char* text;
    double betrag;
    const char* bearbeiter;
};

// Range 01.03.2024 .. 31.03.2024 (2024 is a leap year: 29.02. is the day before the range).
const Umsatz kUmsaetze[] = {
    {1, "2024-03-01", "10:00:00", "Beratung", 10.00, "Hans"},
    {1, "2024-03-01", "11:00:00", "Wartung", 20.00, "Eva"},
    {1, "2024-03-15", "09:00:00", "Beratung", 30.00, "Otto"},
    {2, "2024-03-31", "17:30:00", "Beratung", 5.25, "Eva"},   // last day of the range
    {2, "2024-02-29", "08:00:00", "Beratung", 100.00, "Eva"}, // one day before
    {2, "2024-04-01", "08:00:00", "Beratung", 100.00, "Eva"}, // one day after
    {1, "2024-03-10", "08:00:00", "Beratung", 0.00, "Eva"},   // no amount
    {99, "2024-03-10", "08:00:00", "Beratung", 7.00, "Eva"},  // no such address
    {2, nullptr, nullptr, "Beratung", 9.00, "Eva"},           // no date
    {1, "2024-03-02", "12:00:00", "O'Brien", 1.10, "Eva"},    // a quote in the text groups like any text
    {1, "2024-03-03", "12:30:00", "O'Brien", 2.20, "Anna"},
    {1, "2024-03-05", "13:00:00", "beratung", 4.00, "Eva"}, // texts group exactly as spelt
};

// The complete surroundings of a run: address file, sales entries and the open target table AW2.
// The fixture is the first member, so it is built before the cursor quelle and destroyed after it.
struct Umgebung {
    CoreFixture f;
    db::Table quelle; // the main window's source cursor, for the run
    // The order matters: CreateAdressDatei comes before both cursors, as nothing else here creates
    // the address table or the "uz" table that they open.
    Umgebung() {
        f.openAll();
        CreateAdressDatei(kDatei);
        db::Table adr;
        adr.setDatabaseName("ADRESSE");
        adr.setTableName(kDatei);
        adr.open();
        // Firma2 and Vorname are derived, so that each text field has its own value: "Alpha" gives
        // "Alpha GmbH", "Ahrens" gives "VornameAhrens". A mix-up of two fields on the way to AW2
        // is then visible.
        auto neu = [&](qint64 nr, const char* firma1, const char* name, const char* kd) {
            adr.append();
            adr.fieldByName("Adr1Lfdnr").setAsInteger(nr);
            adr.fieldByName("Firma1").setAsString(firma1);
            adr.fieldByName("Firma2").setAsString(QString(firma1) + " GmbH");
            adr.fieldByName("Name").setAsString(name);
            adr.fieldByName("Vorname").setAsString("Vorname" + QString(name));
            adr.fieldByName("KdNr").setAsString(kd);
            adr.post();
        };
        neu(1, "Alpha", "Ahrens", "K1");
        neu(2, "Beta", "Brandt", "K2");
        adr.close();
        db::Table uz;
        uz.setDatabaseName("NEBENDAT");
        uz.setTableName(kDatei + "uz");
        uz.open();
        // Posted in array order. The expected rows in arten_data depend on it, since a group
        // stands where its first entry stands and takes its texts from its last.
        for (const Umsatz& u : kUmsaetze) {
            uz.append();
            uz.fieldByName("Adr1Lfdnr").setAsInteger(u.adr);
            if (u.datum) uz.fieldByName("Datum").setAsDate(QDate::fromString(u.datum, Qt::ISODate));
            if (u.zeit) uz.fieldByName("Zeit").setValue(QTime::fromString(u.zeit, Qt::ISODate));
            uz.fieldByName("Text").setAsString(QString::fromUtf8(u.text));
            uz.fieldByName("Betrag").setAsFloat(u.betrag);
            uz.fieldByName("Bearbeiter").setAsString(u.bearbeiter);
            uz.post();
        }
        uz.close();
        // Build gets these two cursors from DM1 as address source and target, already open. quelle
        // is not opened here.
        DM1->tblAdresse1.setDatabaseName("ADRESSE");
        DM1->tblAdresse1.setTableName(kDatei);
        DM1->tblAdresse1.open();
        DM1->tblTable2.setDatabaseName("A1DAT");
        DM1->tblTable2.setTableName("AW2");
        DM1->tblTable2.open();
    }
    // The default range is March 2024 with both end days included. Most callers start summe at -1,
    // which no total here can be, to see that Build sets it.
    bool build(int art, double& summe, QDate von = {2024, 3, 1}, QDate bis = {2024, 3, 31},
               const QString& tabelle = kDatei + "uz") {
        return umsatz::Build(art, tabelle, von, bis, quelle, DM1->tblAdresse1, DM1->tblTable2, summe);
    }
    // AW2 as "address|date|text|editor|amount" lines, in table order.
    QStringList zeilen() {
        QStringList out;
        // Reads through the shared cursor and leaves it at the end of the table, so a check of the
        // current row has to come before the call.
        db::Table& t = DM1->tblTable2;
        for (t.first(); !t.eof(); t.next())
            out << QStringList{t.fieldByName("Adr1Lfdnr").asString(),
                               t.fieldByName("Datum").asDate().toString("dd.MM."),
                               t.fieldByName("Text7").asString(), t.fieldByName("Bearbeiter").asString(),
                               QString::number(t.fieldByName("Betrag").asFloat(), 'f', 2)}
                       .join('|');
        return out;
    }
};

// 1,000 addresses, three counted entries each, written kind by kind so that the groups' first entries
// lie in address order: "A" on 01.03. (amount = the address number), "B" on 01.03. (1.00) and "A"
// on 02.03. (2.00); every tenth address also has an entry in April that no kind counts.
struct Grosse : Umgebung {
    static constexpr int kAdressen = 1000;
    // Replaces the few rows of the base class. Each database gets one transaction, so thousands of
    // rows need one commit; the block ends the first before the second begins.
    Grosse() {
        db::Database* adressen = db::Database::byAlias("ADRESSE");
        db::Database* neben = db::Database::byAlias("NEBENDAT");
        {
            db::Database::Transaction tx(*adressen);
            adressen->exec("DELETE FROM \"Kunden-Nord\"");
            for (int i = 1; i <= kAdressen; ++i)
                adressen->exec(
                    "INSERT INTO \"Kunden-Nord\" (Adr1Lfdnr, Firma1, Name, KdNr) VALUES (?, ?, ?, ?)", {},
                    {i, QString("F%1").arg(i), QString("N%1").arg(i), QString("K%1").arg(i)});
            tx.commit();
        }
        db::Database::Transaction tx(*neben);
        neben->exec("DELETE FROM \"Kunden-Norduz\"");
        auto eintrag = [&](int adr, const char* datum, const char* text, double betrag) {
            neben->exec("INSERT INTO \"Kunden-Norduz\" (Adr1Lfdnr, Datum, Zeit, Text, Betrag, Bearbeiter) "
                        "VALUES (?, ?, '12:00:00', ?, ?, 'Eva')",
                        {}, {adr, datum, text, betrag});
        };
        // Entry order is all first "A", then "B" with the April entries between them, then all
        // second "A". That makes 3,100 entries, of which 3,000 count.
        for (int i = 1; i <= kAdressen; ++i)
            eintrag(i, "2024-03-01", "A", i);
        for (int i = 1; i <= kAdressen; ++i) {
            eintrag(i, "2024-03-01", "B", 1.0);
            if (i % 10 == 0) eintrag(i, "2024-04-01", "A", 50.0);
        }
        for (int i = 1; i <= kAdressen; ++i)
            eintrag(i, "2024-03-02", "A", 2.0);
        tx.commit();
        // The base constructor opened this cursor before the rows were exchanged by SQL, so it has
        // to read them again.
        DM1->tblAdresse1.refresh();
    }
    // "address|date|text|amount|name" of every AW2 row.
    QStringList alle() {
        // Text5 is the name from the address. N7 beside number 7 shows that the row was matched
        // with the right address, not just counted.
        QStringList out;
        db::Table& t = DM1->tblTable2;
        for (t.first(); !t.eof(); t.next())
            out << QStringList{t.fieldByName("Adr1Lfdnr").asString(),
                               t.fieldByName("Datum").asDate().toString("dd.MM."),
                               t.fieldByName("Text7").asString(),
                               QString::number(t.fieldByName("Betrag").asFloat(), 'f', 2),
                               t.fieldByName("Text5").asString()}
                       .join('|');
        return out;
    }
};

// Builds an expected row in the format of Grosse::alle: adr 7, "01.03.", "B" and 8.0 give
// "7|01.03.|B|8.00|N7".
QString zeile(int adr, const char* datum, const char* text, double betrag) {
    return QStringList{QString::number(adr), datum, text, QString::number(betrag, 'f', 2),
                       QString("N%1").arg(adr)}
        .join('|');
}

// Takes out the no-break space, the narrow no-break space and the plain one, so the comparison
// does not depend on which of them the amount is formatted with.
QString ohneLeer(QString s) {
    return s.remove(QChar(0xa0)).remove(QChar(0x202f)).remove(' ');
}

} // namespace

// There is no init: each test builds its own Umgebung or Grosse on the stack, and its destruction
// at the end of the function clears everything for the next data row.
class TestUmsatz : public QObject {
    Q_OBJECT
private slots:
    // Seven of the twelve entries count: 10.00 + 20.00 + 30.00 + 5.25 + 1.10 + 2.20 + 4.00 =
    // 72.55. Each kind must reach this same total, as grouping only spreads it over fewer rows.
    void arten_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("erwartet");
        QTest::addColumn<QString>("summe");
        // One row per entry, in the order of entry and not of date: 31.03. stands before 02.03.
        QTest::newRow("einzeln") << int(umsatz::Einzeln)
                                 << QStringList{"1|01.03.|Beratung|Hans|10.00", "1|01.03.|Wartung|Eva|20.00",
                                                "1|15.03.|Beratung|Otto|30.00", "2|31.03.|Beratung|Eva|5.25",
                                                "1|02.03.|O'Brien|Eva|1.10",    "1|03.03.|O'Brien|Anna|2.20",
                                                "1|05.03.|beratung|Eva|4.00"}
                                 << "72.55";
        // One row per address, carrying the last entry's date, text and editor.
        QTest::newRow("gesamt") << int(umsatz::Gesamt)
                                << QStringList{"1|05.03.|beratung|Eva|67.30", "2|31.03.|Beratung|Eva|5.25"}
                                << "72.55";
        // Groups by address and day. 01.03. joins 10.00 and 20.00 to 30.00 and shows "Wartung" and
        // Eva from the later of the two entries.
        QTest::newRow("Datum") << int(umsatz::NachDatum)
                               << QStringList{"1|01.03.|Wartung|Eva|30.00", "1|15.03.|Beratung|Otto|30.00",
                                              "2|31.03.|Beratung|Eva|5.25", "1|02.03.|O'Brien|Eva|1.10",
                                              "1|03.03.|O'Brien|Anna|2.20", "1|05.03.|beratung|Eva|4.00"}
                               << "72.55";
        // Groups by address and text. "Beratung" of address 1 joins 10.00 and 30.00 to 40.00,
        // O'Brien 1.10 and 2.20 to 3.30; "beratung" in lower case and the "Beratung" of address 2
        // stay rows of their own.
        QTest::newRow("Text") << int(umsatz::NachText)
                              << QStringList{"1|15.03.|Beratung|Otto|40.00", "1|01.03.|Wartung|Eva|20.00",
                                             "2|31.03.|Beratung|Eva|5.25", "1|03.03.|O'Brien|Anna|3.30",
                                             "1|05.03.|beratung|Eva|4.00"}
                              << "72.55";
    }
    void arten() {
        QFETCH(int, art);
        QFETCH(QStringList, erwartet);
        QFETCH(QString, summe);
        Umgebung u;
        double s = -1;
        QVERIFY(u.build(art, s));
        // Has to be checked before zeilen(), which moves the cursor.
        QCOMPARE(DM1->tblTable2.recNo(), 1); // stands on the first row
        QCOMPARE(u.zeilen(), erwartet);
        // Compared as text with two decimals, because the sum of such amounts is not exact in
        // binary.
        QCOMPARE(QString::number(s, 'f', 2), summe);
        QVERIFY(!u.quelle.active());
        // The address's texts travel with every row.
        db::Table& t = DM1->tblTable2;
        // Back from the end, where zeilen() left the cursor. The first row belongs to address 1 in
        // all four kinds.
        t.first();
        QCOMPARE((QStringList{t.fieldByName("Text3").asString(), t.fieldByName("Text4").asString(),
                              t.fieldByName("Text5").asString(), t.fieldByName("Text6").asString(),
                              t.fieldByName("Text8").asString()}),
                 (QStringList{"Alpha", "Alpha GmbH", "Ahrens", "VornameAhrens", "K1"}));
    }

    // Two addresses share a link number: the rows take the first one's texts and are not doubled.
    // Values keep the stored forms of a posted row: no time is NULL, no text is empty text.
    void ersteAdresseUndGespeicherteFormen() {
        // The added entry of 1.5 raises the total from 72.55 to 74.05. If the second address with
        // number 2 doubled the rows, the total would be higher.
        Umgebung u;
        db::Database* adressen = db::Database::byAlias("ADRESSE");
        adressen->exec(
            "INSERT INTO \"Kunden-Nord\" (Adr1Lfdnr, Firma1, Name) VALUES (2, 'Zweite', 'Zweite')");
        db::Database::byAlias("NEBENDAT")
            ->exec("INSERT INTO \"Kunden-Norduz\" (Adr1Lfdnr, Datum, Betrag) VALUES (2, '2024-03-20', 1.5)");
        DM1->tblAdresse1.refresh();
        for (int art : {int(umsatz::Einzeln), int(umsatz::Gesamt)}) {
            double s = -1;
            QVERIFY(u.build(art, s));
            QCOMPARE(QString::number(s, 'f', 2), QString("74.05"));
            db::Database* a1dat = db::Database::byAlias("A1DAT");
            // Collects the different company texts of all rows for address 2. A row with the
            // second address would bring "Zweite" into the list.
            QCOMPARE(
                a1dat->scalar("SELECT group_concat(DISTINCT Text3) FROM AW2 WHERE Adr1Lfdnr = 2").toString(),
                QString("Beta"));
            // quote() makes NULL and empty text distinguishable: NULL for the time, '' each for
            // text and editor, then the quoted date. The highest rowid is the row that carries the
            // added entry, in both kinds.
            QCOMPARE(
                a1dat
                    ->scalar(
                        "SELECT quote(Zeit) || quote(Text7) || quote(Bearbeiter) || quote(Datum) FROM AW2 "
                        "WHERE Adr1Lfdnr = 2 ORDER BY rowid DESC LIMIT 1")
                    .toString(),
                QString("NULL'''''2024-03-20'"));
        }
        // AW2 still holds the second round of the loop, Gesamt: 5.25 + 1.50 = 6.75. The date is
        // 20.03. although the other entry is from 31.03., so "last" means last entered, not latest
        // date.
        QCOMPARE(u.zeilen().last(), QString("2|20.03.|||6.75"));
    }

    // With no entry in the range the result is false, but the total is still set to 0 and AW2 is
    // empty. No message is expected for this case here.
    void nichtsGezaehltGibtFalse() {
        Umgebung u;
        double s = -1;
        QVERIFY(!u.build(umsatz::Gesamt, s, {2023, 1, 1}, {2023, 12, 31}));
        QCOMPARE(s, 0.0);
        QCOMPARE(DM1->tblTable2.recordCount(), 0);
    }

    // A missing sales table ends in a message with its name and in false, not in an exception, and
    // AW2 stays empty.
    void fehlendeUmsatztabelleWirdGemeldet() {
        Umgebung u;
        ui::testing::MessageScript msgs;
        double s = -1;
        QVERIFY(!u.build(umsatz::Einzeln, s, {2024, 3, 1}, {2024, 3, 31}, "Wegwarteuz"));
        QCOMPARE(msgs.texts(), QStringList{"Datei Wegwarteuz nicht gefunden"});
        QCOMPARE(DM1->tblTable2.recordCount(), 0);
    }

    void summeInDoppelterGenauigkeit() {
        // 1000 amounts of 0.10: in single precision the total drifts off 100.00.
        Umgebung u;
        db::Database::byAlias("NEBENDAT")->exec("DELETE FROM \"Kunden-Norduz\"");
        db::Table uz;
        uz.setDatabaseName("NEBENDAT");
        uz.setTableName(kDatei + "uz");
        uz.open();
        // Opened on the cursor's own database, so the 1,000 posts go into one commit. Without the
        // commit below, the rows would be gone before Build reads them.
        db::Database::Transaction tx(*uz.database());
        for (int i = 0; i < 1000; ++i) {
            uz.append();
            uz.fieldByName("Adr1Lfdnr").setAsInteger(1);
            uz.fieldByName("Datum").setAsDate({2024, 3, 10});
            uz.fieldByName("Betrag").setAsFloat(0.10);
            uz.post();
        }
        tx.commit();
        uz.close();
        double s = 0;
        QVERIFY(u.build(umsatz::Gesamt, s));
        QCOMPARE(ohneLeer(umsatz::BetragText(s)), QString::fromUtf8("100,00€"));
        // Adding 0.10 a thousand times is not exact in double precision either, but the error
        // stays far below this bound.
        QVERIFY(qAbs(s - 100.0) < 1e-9);
        // Text and editor were never set, hence the two empty places between the bars.
        QCOMPARE(u.zeilen(), QStringList{"1|10.03.|||100.00"});
    }

    // The four kinds over 1,000 addresses, each row against its value computed by hand.
    void tausendAdressen_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("erwartet");
        const int n = Grosse::kAdressen;
        QStringList einzeln, gesamt, datum, text;
        // For address 7: Gesamt is 7 + 1 + 2 = 10.00, the day 01.03. is 7 + 1 = 8.00 with the
        // later text "B", and the text "A" is 7 + 2 = 9.00 with the later date 02.03.
        for (int i = 1; i <= n; ++i) {
            einzeln << zeile(i, "01.03.", "A", i);
            gesamt << zeile(i, "02.03.", "A", i + 3.0);
            datum << zeile(i, "01.03.", "B", i + 1.0);
            text << zeile(i, "02.03.", "A", i + 2.0);
        }
        // The rows follow the first entry of their group, so these come after all rows of the
        // first loop. By day, "B" has no row of its own, as it is part of 01.03.
        for (int i = 1; i <= n; ++i) {
            einzeln << zeile(i, "01.03.", "B", 1.0);
            text << zeile(i, "01.03.", "B", 1.0);
        }
        // By text, the second "A" is already in the first loop's rows; only the single entries and
        // the days get a further row here.
        for (int i = 1; i <= n; ++i) {
            einzeln << zeile(i, "02.03.", "A", 2.0);
            datum << zeile(i, "02.03.", "A", 2.0);
        }
        QTest::newRow("einzeln") << int(umsatz::Einzeln) << einzeln;
        QTest::newRow("gesamt") << int(umsatz::Gesamt) << gesamt;
        QTest::newRow("Datum") << int(umsatz::NachDatum) << datum;
        QTest::newRow("Text") << int(umsatz::NachText) << text;
    }
    void tausendAdressen() {
        QFETCH(int, art);
        QFETCH(QStringList, erwartet);
        Grosse u;
        double s = -1;
        // Created without an entry number, this recorder never cancels and just keeps the reports.
        db::ProgressRecorder nie;
        QVERIFY(umsatz::Build(art, kDatei + "uz", {2024, 3, 1}, {2024, 3, 31}, u.quelle, DM1->tblAdresse1,
                              DM1->tblTable2, s, &nie));
        const QStringList ist = u.alle();
        QCOMPARE(ist.size(), erwartet.size());
        QCOMPARE(ist, erwartet);
        // The numbers 1 to 1000 add up to 1000 * 1001 / 2 = 500500, and each address adds 1.00 and
        // 2.00, which gives 503500.
        QCOMPARE(s, 500500.0 + 3 * Grosse::kAdressen);
        // Progress rises to the end.
        const qint64 hoechste = db::Database::byAlias("NEBENDAT")
                                    ->scalar("SELECT max(Lfdnr) FROM \"Kunden-Norduz\"")
                                    .toLongLong();
        QVERIFY(nie.steps.size() > 1);
        // Equal neighbours are allowed; only a step backwards fails.
        QVERIFY(std::is_sorted(nie.steps.cbegin(), nie.steps.cend()));
        // Progress is measured in entry numbers (Lfdnr), not in counted rows, so the end is the
        // highest number in the table, entries outside the range included.
        QCOMPARE(nie.steps.last(), hoechste);
        QCOMPARE(nie.total, hoechste);
    }

    // A cancel writes nothing: AW2 stays empty and the total is 0. `bei`: the entry number at which
    // the user cancels (the first report, mid-way, near the end).
    void abbruch_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("bei");
        QTest::newRow("einzeln, sofort") << int(umsatz::Einzeln) << 1;
        QTest::newRow("einzeln, Mitte") << int(umsatz::Einzeln) << 1500;
        QTest::newRow("Text, spät") << int(umsatz::NachText) << 1800;
    }
    // Runs the same Build twice, first cancelled and then to the end. The second run shows that
    // the cancel left nothing behind that would disturb the next.
    void abbruch() {
        QFETCH(int, art);
        QFETCH(int, bei);
        Grosse u;
        double s = -1;
        db::ProgressRecorder abbrechen(bei);
        QVERIFY(!umsatz::Build(art, kDatei + "uz", {2024, 3, 1}, {2024, 3, 31}, u.quelle, DM1->tblAdresse1,
                               DM1->tblTable2, s, &abbrechen));
        // It stopped at the first report that reached the cancel.
        QVERIFY(abbrechen.steps.last() >= bei);
        // The report before the last one must still lie below the cancel number. With a single
        // report there is none before it, so the size is checked first to keep the index valid.
        QVERIFY(abbrechen.steps.size() == 1 || abbrechen.steps[abbrechen.steps.size() - 2] < bei);
        QCOMPARE(s, 0.0);
        QCOMPARE(DM1->tblTable2.recordCount(), 0);
        // Counted by SQL as well, so the result does not rest on what the open cursor happens to
        // show.
        QCOMPARE(db::Database::byAlias("A1DAT")->scalar("SELECT count(*) FROM AW2").toInt(), 0);
        // The next run starts clean.
        QVERIFY(umsatz::Build(art, kDatei + "uz", {2024, 3, 1}, {2024, 3, 31}, u.quelle, DM1->tblAdresse1,
                              DM1->tblTable2, s));
        QCOMPARE(s, 500500.0 + 3 * Grosse::kAdressen);
    }

    void texte() {
        QCOMPARE(umsatz::Titel(umsatz::NachDatum, {2024, 3, 1}, {2024, 3, 31}),
                 QString("Umsatzdaten Datum von 01.03.2024 bis 31.03.2024"));
        // The first 28 characters end inside the date, after "02.0". The test covers the word for
        // this kind and the start of the first date, nothing further.
        QCOMPARE(umsatz::Titel(umsatz::Einzeln, {2024, 1, 2}, {2024, 2, 3}).left(28),
                 QString("Umsatzdaten einzeln von 02.0"));
        // 7 is none of the four kinds; the title is then empty.
        QCOMPARE(umsatz::Titel(7, {2024, 1, 2}, {2024, 2, 3}), QString());
        QCOMPARE(ohneLeer(umsatz::BetragText(1234.5)), QString::fromUtf8("1.234,50€"));
        // 0.1 + 0.2 is slightly more than 0.3 in double precision; the amount text must round that
        // away.
        QCOMPARE(ohneLeer(umsatz::BetragText(0.1 + 0.2)), QString::fromUtf8("0,30€"));
    }
};

QTEST_MAIN(TestUmsatz)
#include "test_umsatz.moc"
