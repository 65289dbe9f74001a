// Deleting addresses with their dependent rows: one address, all listed addresses in batches, a
// cancelled run, an error inside a batch, and a missing dependent table.
#include "addresses/AdressenLoeschen.h"
#include "core/AdressBestand.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "platform/db/FileCode.h"
#include "platform/db/RowStream.h"

#include <QtTest>
#include <algorithm>
#include <set>

class TestAdressenLoeschen : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    std::unique_ptr<AdressBestand> b;
    db::Database& adr() { return f->dbs->TdbDatabase5; }
    db::Database& neben() { return f->dbs->TdbDatabase4; }

private slots:
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        CreateAdressDatei("Kunden");
        b = std::make_unique<AdressBestand>(AdressBestand{adr(), neben()});
    }
    void cleanup() {
        b.reset();
        f.reset();
    }

    void eineAdresseMitAllenNebenzeilen() {
        b->fuelle("Kunden", 30);
        // An address that was never numbered, and rows with link number 0 that belong to none.
        adr().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES ('ohne', 0)");
        for (const QString& s : AdressBestand::nebentabellen())
            neben().exec(QString("INSERT INTO %1 (Adr1Lfdnr) VALUES (0)").arg(db::quoteName("Kunden" + s)));
        const auto vorher = b->zaehle("Kunden");

        // Name 5: link 5, 3 rows in each kind but the supplement.
        QVERIFY(adressen::loescheAdresse("Kunden", b->schluessel("Name 5")));
        auto nachher = b->zaehle("Kunden");
        QCOMPARE(nachher[""], vorher[""] - 1);
        for (const QString& s : {"Nn", "do", "ko", "as", "uz"})
            QCOMPARE(nachher[s], vorher[s] - 3);
        QCOMPARE(nachher["zu"], vorher["zu"] - 1);
        QCOMPARE(b->zeilen("Kundenuz", "Adr1Lfdnr = 5"), 0);

        // Without a link number only the main row goes.
        QVERIFY(adressen::loescheAdresse("Kunden", b->schluessel("ohne")));
        const auto ohne = b->zaehle("Kunden");
        QCOMPARE(ohne[""], nachher[""] - 1);
        for (const QString& s : AdressBestand::nebentabellen())
            QCOMPARE(ohne[s], nachher[s]);
        // A row that is gone already.
        QVERIFY(!adressen::loescheAdresse("Kunden", 99999));
        QCOMPARE(b->zaehle("Kunden"), ohne);
    }

    void alleGelistetenInStapeln() {
        b->fuelle("Kunden", 2500);
        const auto vorher = b->zaehle("Kunden");
        // The odd addresses are listed: 1250 of them, over two batches.
        qint64 gelistetNeben = 0;
        for (const QString& s : AdressBestand::nebentabellen())
            gelistetNeben += b->zeilen("Kunden" + s, "Adr1Lfdnr % 2 = 1");
        db::ProgressRecorder fortschritt;
        // A key gone meanwhile is skipped.
        std::vector<qint64> keys = b->gelistet("WHERE Marke = 1 ORDER BY Name");
        keys.insert(keys.begin() + 700, 99999);
        const auto e = adressen::loescheAlle("Kunden", keys, &fortschritt);
        QCOMPARE(e.done, 1250);
        QCOMPARE(e.skipped, 1);
        QVERIFY(!e.cancelled);
        QCOMPARE(fortschritt.total, 1251);
        const auto nachher = b->zaehle("Kunden");
        QCOMPARE(nachher[""], 1250);
        qint64 nebenWeg = 0;
        for (const QString& s : AdressBestand::nebentabellen()) {
            nebenWeg += vorher[s] - nachher[s];
            QCOMPARE(b->zeilen("Kunden" + s, "Adr1Lfdnr % 2 = 1"), 0);
        }
        QCOMPARE(nebenWeg, gelistetNeben);
        QCOMPARE(b->verwaist("Kunden"), 0);
        // Saved filters, statements and the counter are not touched.
        QCOMPARE(b->zeilen("Kundennr"), 1);
    }

    void abbruchBehaeltFertigeStapel() {
        b->fuelle("Kunden", 2500);
        db::ProgressRecorder fortschritt(1450);
        const auto e = adressen::loescheAlle("Kunden", b->gelistet(), &fortschritt);
        QVERIFY(e.cancelled);
        QVERIFY(e.done >= 1450 && e.done < 2000);
        // Every address that went took its dependent rows along; the others kept theirs.
        QCOMPARE(b->zeilen("Kunden"), 2500 - e.done);
        QCOMPARE(b->verwaist("Kunden"), 0);
        QCOMPARE(b->zeilen("Kundenzu"), 2500 - e.done + (2500 / 7) - (e.done / 7));
    }

    // A list sorted by a column: the walk goes in key order. A cancel in the second batch leaves the
    // listed addresses with the smallest keys gone, and every other address with its dependent rows.
    void sortierteListeInSchluesselfolge() {
        b->fuelle("Kunden", 2500);
        const std::vector<qint64> liste = b->gelistet("WHERE Marke = 1 ORDER BY Name DESC");
        QCOMPARE(liste.size(), size_t(1250));
        QVERIFY(!std::is_sorted(liste.begin(), liste.end()));
        db::ProgressRecorder fortschritt(1100);
        const auto e = adressen::loescheAlle("Kunden", liste, &fortschritt);
        QVERIFY(e.cancelled);
        QVERIFY(e.done > 1000 && e.done < 1250);
        std::vector<qint64> folge = liste;
        std::sort(folge.begin(), folge.end());
        const std::set<qint64> weg(folge.begin(), folge.begin() + e.done);
        std::vector<qint64> erwartet;
        for (const qint64 k : b->gelistet())
            if (!weg.count(k)) erwartet.push_back(k);
        std::vector<qint64> alle = b->gelistet();
        QCOMPARE(alle.size() + weg.size(), size_t(2500));
        QCOMPARE(alle, erwartet);
        QCOMPARE(b->verwaist("Kunden"), 0);
        // The unlisted addresses kept theirs.
        QCOMPARE(b->zeilen("Kunden", "Marke = 0"), 1250);
    }

    void fehlerImStapelLaesstDieAdressenGanz() {
        b->fuelle("Kunden", 2500);
        // The contacts of address 1700 cannot be deleted: its batch (rows 1001 to 2000) stays whole.
        neben().exec(R"(CREATE TRIGGER sperre BEFORE DELETE ON "Kundenko" WHEN old.Adr1Lfdnr = 1700
                        BEGIN SELECT RAISE(ABORT, 'gesperrt'); END)");
        QVERIFY_THROWS_EXCEPTION(db::Error, adressen::loescheAlle("Kunden", b->gelistet(), nullptr));
        QCOMPARE(b->zeilen("Kunden"), 1500);
        QCOMPARE(b->zeilen("Kunden", "Adr1Lfdnr BETWEEN 1001 AND 2000"), 1000);
        QCOMPARE(b->verwaist("Kunden"), 0);
        for (const QString& s : AdressBestand::nebentabellen())
            QVERIFY(b->zeilen("Kunden" + s, "Adr1Lfdnr = 1001") > 0);
    }

    void fehlendeNebentabelleLoeschtNichts_data() {
        QTest::addColumn<QString>("suffix");
        for (const QString& s : AdressBestand::nebentabellen())
            QTest::newRow(qPrintable(s)) << s;
    }
    void fehlendeNebentabelleLoeschtNichts() {
        QFETCH(QString, suffix);
        b->fuelle("Kunden", 20);
        const auto vorher = b->zaehle("Kunden");
        neben().deleteTable("Kunden" + suffix);
        QCOMPARE(adressen::fehlendeNebentabelle("Kunden"), "Kunden" + suffix);
        try {
            adressen::loescheAlle("Kunden", b->gelistet(), nullptr);
            QFAIL("kein Fehler");
        } catch (const db::Error& e) {
            QVERIFY(e.message().contains("Kunden" + suffix));
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, adressen::loescheAdresse("Kunden", b->schluessel("Name 3")));
        QCOMPARE(b->zeilen("Kunden"), vorher[""]);
        for (const QString& s : AdressBestand::nebentabellen())
            if (s != suffix) QCOMPARE(b->zeilen("Kunden" + s), vorher[s]);
    }
};

QTEST_MAIN(TestAdressenLoeschen)
#include "test_adressen_loeschen.moc"
