// Birthday list into a1aw1: which addresses a month lists.
#include "CoreFixture.h"

#include "core/AdressDatei.h"
#include "core/Geburtstage.h"
#include "platform/db/Progress.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden-Nord"); // a hyphen: the table name is an identifier

// Gives a test a filled address table and an open birthday list. Members are destroyed in reverse
// order, so liste goes before the fixture f whose databases it uses.
struct Umgebung {
    CoreFixture f;
    db::Table liste; // the main window's birthday list
    Umgebung() {
        liste.setTableName("a1aw1");
        f.openAll();
        CreateAdressDatei(kDatei);
        db::Table adr;
        adr.setDatabaseName("ADRESSE");
        adr.setTableName(kDatei);
        adr.open();
        // Rows lie on both sides of the limit, 1 February 1902: Dez1901 and Jan1902 before it,
        // Dez1902 and Jan1903 after it. Nov30, Dez01, Dez31 and Jan01 test the edges of a month.
        const std::pair<const char*, const char*> geburtstage[] = {
            {"Dez1902", "1902-12-05"}, {"Dez1901", "1901-12-24"}, {"OhneDatum", nullptr},
            {"Jan1902", "1902-01-15"}, {"Jan1903", "1903-01-15"}, {"Schalttag", "1904-02-29"},
            {"Nov30", "1980-11-30"},   {"Dez01", "1980-12-01"},   {"Dez31", "1980-12-31"},
            {"Jan01", "1981-01-01"},   {"Jul1899", "1899-07-01"}};
        // Raised before it is stored, so the first row gets link number 101. Schalttag, the sixth
        // row, has key 6 and link number 106; the gap of 100 shows up a list that mixes the two.
        int nr = 100;
        for (const auto& [name, geb] : geburtstage) {
            adr.append();
            adr.fieldByName("Name").setAsString(name);
            adr.fieldByName("Firma1").setAsString(QString("Firma ") + name);
            adr.fieldByName("Ort").setAsString("Köln");
            adr.fieldByName("EMail2").setAsString("b@example.org");
            adr.fieldByName("Adr1Lfdnr").setAsInteger(++nr);
            // For a nullptr the field is not touched, so OhneDatum is stored without a birth date.
            if (geb) adr.fieldByName("GebDat").setAsDate(QDate::fromString(geb, Qt::ISODate));
            adr.post();
        }
        adr.close();
        liste.setDatabaseName("A1DAT");
        liste.open();
    }
    // Reads through the same Table object that was handed to Build, without a refresh, so the rows
    // Build wrote must already be visible there.
    QStringList namen() {
        QStringList out;
        db::Table& t = liste;
        for (t.first(); !t.eof(); t.next())
            out << t.fieldByName("Name").asString();
        return out;
    }
};

// 3,000 more addresses: day d of month m (1..12) in the year 1900 + the row's number % 100.
void dreitausend() {
    db::Database* d = db::Database::byAlias("ADRESSE");
    db::Database::Transaction tx(*d);
    // The day stops at 28, so each date exists in its month. Row 2 is born on 1902-03-03, row 14
    // on 1914-03-15.
    for (int i = 0; i < 3000; ++i)
        d->exec("INSERT INTO \"Kunden-Nord\" (Name, GebDat) VALUES (?, ?)", {},
                {QString("G%1").arg(i), QDate(1900 + i % 100, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate)});
    tx.commit();
}

} // namespace

class TestGeburtstage : public QObject {
    Q_OBJECT
private slots:
    void monate_data() {
        QTest::addColumn<int>("monat");
        QTest::addColumn<QStringList>("erwartet");
        // Table order; no birth date and births before 1 February 1902 are never listed.
        QTest::newRow("Dezember") << 12 << QStringList{"Dez1902", "Dez01", "Dez31"};
        // Jan1902 misses the limit by about two weeks, so the first January that can be listed is
        // that of 1903.
        QTest::newRow("Januar") << 1 << QStringList{"Jan1903", "Jan01"};
        QTest::newRow("Februar, Schalttag") << 2 << QStringList{"Schalttag"};
        QTest::newRow("November") << 11 << QStringList{"Nov30"};
    }
    void monate() {
        QFETCH(int, monat);
        QFETCH(QStringList, erwartet);
        Umgebung u;
        ui::testing::MessageScript msgs;
        // Find leaves its query open with the hits; Build then fills the list and returns the
        // number of rows written.
        QVERIFY(geburtstage::Find(DM1->tblQTable2, kDatei, monat));
        QVERIFY(DM1->tblQTable2.active());
        QCOMPARE(geburtstage::Build(kDatei, monat, u.liste), erwartet.size());
        QCOMPARE(u.namen(), erwartet);
        QVERIFY(msgs.texts().isEmpty());
    }

    void zeileTraegtDieAdresse() {
        Umgebung u;
        // Build runs here without a Find before it, so it does not depend on the query Find opens.
        // Schalttag is the one February row, which is why first() is enough to reach it.
        geburtstage::Build(kDatei, 2, u.liste);
        db::Table& t = u.liste;
        t.first();
        // Datum keeps the year of birth and gets midnight as its time; 29 February is not moved
        // into another year.
        QCOMPARE(t.fieldByName("Datum").asDateTime(), QDateTime(QDate(1904, 2, 29), QTime(0, 0)));
        QCOMPARE(t.fieldByName("Geburtsdatum").asDate(), QDate(1904, 2, 29));
        QCOMPARE(t.fieldByName("Firma1").asString(), QString("Firma Schalttag"));
        QCOMPARE(t.fieldByName("Ort").asString(), QString("Köln"));
        QCOMPARE(t.fieldByName("EMail2").asString(), QString("b@example.org"));
        QCOMPARE(t.fieldByName("ALfdnr").asInteger(), 6);      // the address's own key
        QCOMPARE(t.fieldByName("Adr1Lfdnr").asInteger(), 106); // its link number
    }

    void nurVorDerGrenzePasstDiePruefungUndGibtLeereListe() {
        Umgebung u;
        ui::testing::MessageScript msgs;
        // Jul1899 is the only July birthday. Find does not apply the 1902 limit and reports a hit,
        // while Build does apply it and returns 0 without a message.
        QVERIFY(geburtstage::Find(DM1->tblQTable2, kDatei, 7));
        QCOMPARE(geburtstage::Build(kDatei, 7, u.liste), 0);
        QVERIFY(msgs.texts().isEmpty());
    }

    // March over 3,011 addresses: the rows with i % 12 == 2 born from 1902 on (i % 100 >= 2), in table
    // order; a cancel writes nothing.
    void grosseTabelleUndAbbruch() {
        Umgebung u;
        dreitausend();
        // None of the eleven rows of Umgebung is born in March, so only G rows are expected: G2,
        // G14 and so on up to G2990, 250 in all.
        QStringList erwartet;
        for (int i = 0; i < 3000; ++i)
            if (i % 12 == 2 && i % 100 >= 2) erwartet << QString("G%1").arg(i);
        db::ProgressRecorder nie;
        QCOMPARE(geburtstage::Build(kDatei, 3, u.liste, &nie), erwartet.size());
        QCOMPARE(u.namen(), erwartet);
        QVERIFY(std::is_sorted(nie.steps.cbegin(), nie.steps.cend()));
        // Progress counts the addresses read, not the rows listed: 11 from Umgebung plus 3,000.
        QCOMPARE(nie.steps.last(), 3011);

        // The rows are deleted by SQL, past the open table object, so it needs the refresh.
        // Starting from an empty list, the count of 0 below shows that the cancelled run wrote
        // nothing.
        db::Database::byAlias("A1DAT")->exec("DELETE FROM a1aw1");
        u.liste.refresh();
        // This recorder cancels at the first step. Build then returns -1, which keeps a cancel
        // apart from an empty month, where it returns 0.
        db::ProgressRecorder abbrechen(1);
        QCOMPARE(geburtstage::Build(kDatei, 3, u.liste, &abbrechen), -1);
        QCOMPARE(abbrechen.steps.size(), 1);
        QCOMPARE(u.liste.recordCount(), 0);
    }

    void keinGeburtstagOderKeineTabelle() {
        Umgebung u;
        ui::testing::MessageScript msgs;
        // A month without birthdays and a table that does not exist look the same to the caller:
        // false and the same message.
        QVERIFY(!geburtstage::Find(DM1->tblQTable2, kDatei, 3));
        QVERIFY(!geburtstage::Find(DM1->tblQTable2, "Gibtsnicht", 12));
        QCOMPARE(msgs.texts(), (QStringList{"...nichts gefunden...\n", "...nichts gefunden...\n"}));
        QCOMPARE(u.liste.recordCount(), 0);
    }
};

QTEST_MAIN(TestGeburtstage)
#include "test_geburtstage.moc"
