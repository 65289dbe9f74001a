// The list query rewrite: rows replace the list; no rows and failures bring the previous list back.
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Listenabfrage.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden-Nord");

struct ListenFixture : CoreFixture {
    // 300 addresses: Name "Name<i>", Ort "Bonn" for every third, else "Köln".
    ListenFixture() {
        openAll();
        CreateAdressDatei(kDatei);
        db::Database& d = *db::Database::byAlias("ADRESSE");
        db::Database::Transaction tx(d);
        for (int i = 1; i <= 300; ++i)
            d.exec("INSERT INTO " + db::quoteName(kDatei) + " (Name, Ort, Adr1Lfdnr) VALUES (?, ?, ?)", {},
                   {QString("Name%1").arg(i, 3, 10, QChar('0')), i % 3 == 0 ? "Bonn" : "Köln", i});
        tx.commit();
        // The list as a view left it: the addresses in Bonn.
        db::Query& q = DM1->tblQAdresse1;
        q.setDatabaseName("ADRESSE");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM " + db::quoteName(kDatei) + " WHERE Ort = :ort ORDER BY Name DESC");
        q.bindValue(":ort", "Bonn");
        q.open();
        q.last();
        DateiOffen = true;
        AnzahlAdressen = q.recordCount();
    }
    ~ListenFixture() {
        DateiOffen = false;
        AnzahlAdressen = 0;
    }
    static liste::Anweisung nachName(const QString& muster) {
        return {"SELECT * FROM " + db::quoteName(kDatei) + " WHERE Name LIKE :m", {{":m", muster}}};
    }
};

QString ersterName() {
    return DM1->tblQAdresse1.fieldByName("Name").asString();
}

} // namespace

class TestListenabfrage : public QObject {
    Q_OBJECT

private slots:
    // What the list shows after each outcome, with the message and the result.
    void ersetzen_data() {
        QTest::addColumn<QString>("muster");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<bool>("ergebnisOhneZeilen");
        QTest::addColumn<bool>("ergebnis");
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<QString>("erster");
        QTest::addColumn<QString>("meldung");
        // clang-format off
        QTest::newRow("rows replace the list")      << "Name01%" << "Name" << true  << true  << 10  << "Name010" << "";
        QTest::newRow("no rows keep previous")      << "Xyz%"    << "Name" << true  << true  << 100 << "Name300" << "nichts da";
        QTest::newRow("no rows, member says false") << "Xyz%"    << "Name" << false << false << 100 << "Name300" << "nichts da";
        QTest::newRow("failure keeps previous")     << "Name%"   << "Gibtsnicht" << true << false << 100 << "Name300" << "kaputt\n\n";
        // clang-format on
    }
    void ersetzen() {
        QFETCH(QString, muster);
        QFETCH(QString, spalte);
        QFETCH(bool, ergebnisOhneZeilen);
        QFETCH(bool, ergebnis);
        QFETCH(int, anzahl);
        QFETCH(QString, erster);
        QFETCH(QString, meldung);
        ListenFixture f;
        const liste::Anweisung vorher = liste::aktuelleListe();
        liste::Anweisung neu = ListenFixture::nachName(muster);
        neu.sql.replace("WHERE Name", "WHERE " + db::quoteName(spalte));
        liste::Ersetzung art;
        art.keineZeilen = "nichts da";
        art.fehler = "kaputt";
        art.ergebnisOhneZeilen = ergebnisOhneZeilen;
        ui::testing::MessageScript s;
        QCOMPARE(liste::ersetzeListe(neu, art), ergebnis);
        QVERIFY(DateiOffen);
        QCOMPARE(AnzahlAdressen, anzahl);
        QCOMPARE(DM1->tblQAdresse1.recordCount(), anzahl);
        // The first row is current, whichever list shows.
        QCOMPARE(ersterName(), erster);
        if (meldung.isEmpty()) {
            QVERIFY(s.texts().isEmpty());
            QCOMPARE(liste::aktuelleListe(), neu);
        } else {
            QCOMPARE(s.texts().size(), 1);
            // A failure is not "nothing found": the engine's message is in the details, never in the text.
            if (meldung.endsWith("\n\n")) {
                QCOMPARE(s.texts().first(), meldung.chopped(2));
                QVERIFY(s.shown().first().details.contains("Gibtsnicht"));
            } else {
                QCOMPARE(s.texts().first(), meldung);
            }
            QCOMPARE(liste::aktuelleListe(), vorher);
        }
    }

    // Without engine text, the member's message stands alone.
    void fehlerOhneMotorText() {
        ListenFixture f;
        liste::Ersetzung art;
        art.fehler = "...Suchwert nicht gefunden!...\n";
        art.mitMotorText = false;
        ui::testing::MessageScript s;
        QVERIFY(!liste::ersetzeListe({"SELECT * FROM " + db::quoteName(kDatei) + " WHERE \"Fehlt\" = 1", {}},
                                     art));
        QCOMPARE(s.texts(), QStringList{art.fehler});
        QCOMPARE(AnzahlAdressen, 100);
    }

    // With no no-rows message the empty result stays as the list.
    void leeresErgebnisBleibt() {
        ListenFixture f;
        ui::testing::MessageScript s;
        QVERIFY(liste::ersetzeListe(ListenFixture::nachName("Xyz%"), {}));
        QVERIFY(s.texts().isEmpty());
        QVERIFY(DateiOffen);
        QCOMPARE(AnzahlAdressen, 0);
    }

    // When the previous list cannot be opened again either, the list stays closed and says why.
    void vorherigeListeKaputt() {
        ListenFixture f;
        DM1->tblQAdresse1.close();
        DM1->tblQAdresse1.setSql("SELECT * FROM \"Gibtsnicht\"");
        liste::Ersetzung art;
        art.keineZeilen = "nichts da";
        art.fehler = "kaputt";
        ui::testing::MessageScript s;
        QVERIFY(!liste::ersetzeListe(ListenFixture::nachName("Xyz%"), art));
        QVERIFY(!DateiOffen);
        QVERIFY(!DM1->tblQAdresse1.active());
        QCOMPARE(s.texts().size(), 3); // nothing found, the failure, the previous list's failure
    }

    // A window that put its own way in place runs every statement, new and previous, through it.
    void anzeigeDesFensters() {
        ListenFixture f;
        QStringList gezeigt;
        int geschlossen = 0;
        int eigner = 0;
        liste::setzeListenanzeige(&eigner,
                                  {[] {
                                       return liste::Anweisung{"SELECT * FROM " + db::quoteName(kDatei), {}};
                                   },
                                   [&](const liste::Anweisung& a) {
                                       gezeigt << a.sql;
                                       db::Query& q = DM1->tblQAdresse1;
                                       q.close();
                                       q.clearBindings();
                                       q.setSql(a.sql);
                                       for (auto it = a.parameter.begin(); it != a.parameter.end(); ++it)
                                           q.bindValue(it.key(), it.value());
                                       q.open();
                                       q.first();
                                   },
                                   [&] { ++geschlossen; }});
        liste::Ersetzung art;
        art.keineZeilen = "nichts da";
        ui::testing::MessageScript s;
        QVERIFY(liste::ersetzeListe(ListenFixture::nachName("Xyz%"), art));
        QCOMPARE(gezeigt.size(), 2);
        QCOMPARE(gezeigt.last(), "SELECT * FROM " + db::quoteName(kDatei));
        QCOMPARE(AnzahlAdressen, 300);
        liste::entferneListenanzeige(&eigner);
        QCOMPARE(liste::aktuelleListe().sql, gezeigt.last());
    }
};

QTEST_MAIN(TestListenabfrage)
#include "test_listenabfrage.moc"
