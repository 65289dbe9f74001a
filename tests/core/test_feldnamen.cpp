// Own field names of an address file: the fielddef1/fielddef2 rows and what columns and cards make of them.
#include "CoreFixture.h"
#include "core/AdressDatei.h"
#include "core/Feldnamen.h"
#include "core/Globfunk1.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

namespace {

QStringList standardNamen() {
    QStringList n;
    for (int k = 1; k <= 24; ++k)
        n << QStringLiteral("Eigene%1").arg(k);
    return n;
}

} // namespace

class TestFeldnamen : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    db::Database& adrdat() { return f->dbs->TdbDatabase3; }
    db::Database& adresse() { return f->dbs->TdbDatabase5; }
    int zeilen(const QString& tabelle, const QString& datei) {
        return adrdat()
            .scalar("SELECT COUNT(*) FROM \"" + tabelle + "\" WHERE bvfold(Dateiname) = bvfold(:d)",
                    {{":d", datei}})
            .toInt();
    }
    QString name(const QString& datei, int k) {
        return adrdat()
            .scalar(QStringLiteral("SELECT Feldname%1 FROM fielddef1 WHERE Dateiname = :d").arg(k),
                    {{":d", datei}})
            .toString();
    }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        CreateAdressDatei("Kunden-2024");
    }
    void cleanup() {
        feldnamen::Schliessen();
        f.reset();
    }

    void spaltenAusNamen_data() {
        QTest::addColumn<int>("leer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("listenFeld");
        QTest::addColumn<QString>("kartenFeld");
        QTest::newRow("alle Namen") << 0 << "Eigene24"
                                    << "Eigene24"
                                    << "Eigene24";
        QTest::newRow("Name 3 leer") << 3 << ""
                                     << ""
                                     << "";
        QTest::newRow("Name 24 leer") << 24 << ""
                                      << ""
                                      << "Eigene24";
    }
    void spaltenAusNamen() {
        QFETCH(int, leer);
        QFETCH(QString, caption);
        QFETCH(QString, listenFeld);
        QFETCH(QString, kartenFeld);
        QStringList namen = standardNamen();
        namen[2] = "Umsatzklasse";
        const int k = leer ? leer : 24;
        if (leer) namen[leer - 1].clear();
        const auto s = feldnamen::EigeneSpalten(namen);
        QCOMPARE(s.size(), 24);
        QCOMPARE(s[k - 1].caption, caption);
        QCOMPARE(s[k - 1].listenFeld, listenFeld);
        QCOMPARE(s[k - 1].kartenFeld, kartenFeld);
        if (leer != 3) QCOMPARE(s[2].listenFeld, QString("Umsatzklasse"));
    }

    // A file opened for the first time gets one row in each table, named after its main table's fields.
    void ersteOeffnungLegtZeilenAn() {
        QVERIFY(feldnamen::Oeffnen("Kunden-2024"));
        QVERIFY(DM2);
        QCOMPARE(DM2->tblFieldDef1.fieldByName("Dateiname").asString(), QString("Kunden-2024"));
        QCOMPARE(DM2->tblFieldDef2.fieldByName("Dateiname").asString(), QString("Kunden-2024"));
        feldnamen::Schliessen();
        QVERIFY(!DM2);
        QCOMPARE(zeilen("fielddef1", "Kunden-2024"), 1);
        QCOMPARE(zeilen("fielddef2", "Kunden-2024"), 1);
        for (int k = 1; k <= 24; ++k)
            QCOMPARE(name("Kunden-2024", k), QStringLiteral("Eigene%1").arg(k));
        QCOMPARE(
            adrdat().scalar("SELECT COUNT(*) FROM fielddef2 WHERE LC1 IS NOT NULL AND LC1 <> ''").toInt(), 0);
        QVERIFY(!DM1->Table1.active());
        QVERIFY(DM1->Table1.tableName().isEmpty());

        // A second open finds the row and creates none; the lookup ignores case.
        QVERIFY(feldnamen::Oeffnen("KUNDEN-2024"));
        QCOMPARE(DM2->tblFieldDef1.fieldByName("Dateiname").asString(), QString("Kunden-2024"));
        feldnamen::Schliessen();
        QCOMPARE(zeilen("fielddef1", "Kunden-2024"), 1);
    }

    // The row of a file whose own columns were renamed and whose row was lost takes the present names.
    void verloreneZeileNimmtUmbenannteFelder() {
        adresse().renameField("Kunden-2024", "Eigene3", "Umsatzklasse");
        QVERIFY(feldnamen::Oeffnen("Kunden-2024"));
        feldnamen::Schliessen();
        QCOMPARE(name("Kunden-2024", 3), QString("Umsatzklasse"));
        QCOMPARE(name("Kunden-2024", 4), QString("Eigene4"));

        QStringList namen;
        QVERIFY(feldnamen::Lesen("Kunden-2024", namen));
        QCOMPARE(namen.size(), 24);
        QCOMPARE(namen[2], QString("Umsatzklasse"));
        QVERIFY(!DM2);
    }

    // A file whose main table is missing: the open fails, its old rows stay, and no module is left.
    void fehlendeHaupttabelle() {
        QVERIFY(feldnamen::Oeffnen("Kunden-2024"));
        feldnamen::Schliessen();
        adrdat().exec("INSERT INTO fielddef2 (Dateiname, LC1) VALUES ('Weg', 'Umsatz')");
        QVERIFY(!feldnamen::Oeffnen("Weg"));
        QVERIFY(!DM2);
        QCOMPARE(adrdat().scalar("SELECT LC1 FROM fielddef2 WHERE Dateiname = 'Weg'").toString(),
                 QString("Umsatz"));
        QCOMPARE(zeilen("fielddef1", "Weg"), 0);

        QStringList namen;
        QVERIFY(!feldnamen::Lesen("Weg", namen));
        QVERIFY(namen.isEmpty());
        // The next open starts from scratch.
        QVERIFY(feldnamen::Oeffnen("Kunden-2024"));
        QCOMPARE(DM2->tblFieldDef1.fieldByName("Dateiname").asString(), QString("Kunden-2024"));
    }

    // An existing fielddef1 row without its fielddef2 row: the names are not used.
    void ohneZweiteZeileKeineNamen() {
        QVERIFY(feldnamen::Oeffnen("Kunden-2024"));
        feldnamen::Schliessen();
        adrdat().exec("DELETE FROM fielddef2");
        QStringList namen;
        QVERIFY(!feldnamen::Lesen("Kunden-2024", namen));
        QVERIFY(!DialogErfolg);
        QVERIFY(!DM2);
    }

    // Names read once are given again only while nobody wrote to ADRDAT: another workstation's change,
    // this connection's own, one inside a transaction and its rollback are all read anew.
    void namenFolgenJedemSchreiber() {
        QStringList namen;
        QVERIFY(feldnamen::Lesen("Kunden-2024", namen));
        QCOMPARE(namen, standardNamen());
        QVERIFY(feldnamen::Lesen("Kunden-2024", namen));
        QCOMPARE(namen, standardNamen());
        QVERIFY(DialogErfolg);

        db::Database andere("ADRDAT_ANDERE");
        andere.setLocation(adrdat().location());
        andere.open(true);
        const auto setze = [](db::Database& d, int k, const QString& wert) {
            d.exec(
                QStringLiteral("UPDATE fielddef1 SET Feldname%1 = :w WHERE Dateiname = 'Kunden-2024'").arg(k),
                {{":w", wert}});
        };
        setze(andere, 1, "Branche2");
        QVERIFY(feldnamen::Lesen("Kunden-2024", namen));
        QCOMPARE(namen[0], QString("Branche2"));
        setze(adrdat(), 2, "Kanal");
        QVERIFY(feldnamen::Lesen("Kunden-2024", namen));
        QCOMPARE(namen[1], QString("Kanal"));
        adrdat().begin();
        setze(adrdat(), 3, "Vorläufig");
        QVERIFY(feldnamen::Lesen("Kunden-2024", namen));
        QCOMPARE(namen[2], QString("Vorläufig"));
        adrdat().rollback();
        QVERIFY(feldnamen::Lesen("Kunden-2024", namen));
        QCOMPARE(namen[2], QString("Eigene3"));
        // Another file is read for itself.
        CreateAdressDatei("Lieferanten");
        QVERIFY(feldnamen::Lesen("Lieferanten", namen));
        QCOMPARE(namen, standardNamen());
        andere.exec("DELETE FROM fielddef2 WHERE Dateiname = 'Kunden-2024'");
        QVERIFY(!feldnamen::Lesen("Kunden-2024", namen));
        QVERIFY(namen.isEmpty());
        QVERIFY(!DialogErfolg);
    }

    // A missing fielddef2 table: the open fails silently.
    void fehlendeTabelle() {
        ui::testing::MessageScript msgs;
        adrdat().deleteTable("fielddef2");
        QVERIFY(!feldnamen::Oeffnen("Kunden-2024"));
        QVERIFY(!DM2);
        QVERIFY(msgs.texts().isEmpty());
    }
};

QTEST_MAIN(TestFeldnamen)
#include "test_feldnamen.moc"
