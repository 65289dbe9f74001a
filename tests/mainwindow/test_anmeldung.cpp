// Log-in and log-out from the main window and the log-in record they leave: the menu log-in and the
// log-out rebuild the list under the log-in in force, the tool button leaves it; a log-out keeps the
// tabs; the program's end leaves the record closed.
#include "MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "platform/ui/MessageDlg.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

namespace {

struct Anmeldung {
    bool pwVor;
    QString pName;
    int lLfdnr;
    bool status;
};

Anmeldung lies() {
    db::Table& pro = DM1->tblPro1;
    pro.refresh();
    pro.first();
    return {pro.fieldByName("PwVor").asBoolean(), pro.fieldByName("PName").asString(),
            pro.fieldByName("LLfdnr").asInteger(), pro.fieldByName("Status").asBoolean()};
}

} // namespace

class TestAnmeldung : public QObject {
    Q_OBJECT
private slots:
    void anmeldenUndAbmelden_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<bool>("listeNeu");
        QTest::newRow("Menü") << "MDBeAn1" << true;
        QTest::newRow("Knopf") << "SpBtnBeArbAn1" << false;
    }
    void anmeldenUndAbmelden() {
        QFETCH(QString, befehl);
        QFETCH(bool, listeNeu);
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden-Nord");
        f.w->datenbanken().TdbDatabase5.exec(
            R"(INSERT INTO "Kunden-Nord" (Name, Marke) VALUES ('Abel', 1), ('Berg', 0), ('Cramer', 0))");
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO a1bea (BName) VALUES ('Anna')");
        // Anna may see neither documents nor contacts.
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO zugr1 (Bearbeiter, bNotiz) VALUES ('Anna', 1)");
        f.w->OpenAdressDatei("Kunden-Nord");
        f.w->FilterKennzeichen("Kunden-Nord", "Marke", true);
        QCOMPARE(DM1->tblQAdresse1.recordCount(), 1);
        msgs.clear();
        Attrappen fenster;
        fenster.add("TGetBearbeiter1", [](const Fensterregister::Aufruf&) {
            db::Table& pro = DM1->tblPro1;
            pro.first();
            pro.edit();
            pro.fieldByName("PwVor").setAsBoolean(true);
            pro.fieldByName("PName").setAsString("Anna");
            pro.fieldByName("LLfdnr").setAsInteger(7);
            pro.fieldByName("Status").setAsBoolean(true);
            pro.post();
            DialogErfolg = true;
            return 1;
        });
        const auto sichtbar = [&](int tab) { return f.w->cxPageControl2->isTabVisible(tab); };
        f.w->befehle().fuehreAus(befehl);
        QCOMPARE(DM1->tblQAdresse1.recordCount(), listeNeu ? 3 : 1);
        QVERIFY(sichtbar(0));
        QVERIFY(!sichtbar(1));
        QVERIFY(!sichtbar(2));
        QVERIFY(f.w->action("MDBeAb1")->isEnabled());
        QVERIFY(!f.w->action("MDBeAn1")->isEnabled());
        QCOMPARE(f.w->cxDBTextEdit74->text(), QString("Anna"));

        // Log-out: the record is logged out, the list shows the whole file under no log-in, the tabs
        // stay as they were, the field is empty.
        f.w->FilterKennzeichen("Kunden-Nord", "Marke", true);
        f.w->befehle().fuehreAus("SpBtnBeArbAb1");
        const Anmeldung ab = lies();
        QVERIFY(!ab.pwVor);
        QCOMPARE(ab.pName, QString());
        QCOMPARE(ab.lLfdnr, 0);
        QVERIFY(ab.status);
        QCOMPARE(DM1->tblQAdresse1.recordCount(), 3);
        QVERIFY(!sichtbar(1));
        QCOMPARE(f.w->cxDBTextEdit74->text(), QString());
        QVERIFY(f.w->action("MDBeAn1")->isEnabled());
        QVERIFY(msgs.texts().isEmpty());

        // The end of the program leaves the record closed.
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        pro.fieldByName("PwVor").setAsBoolean(true);
        pro.post();
        f.w->FormClose();
        db::Database d("PRUEF2");
        d.setLocation(f.path("work/Daten/BVNDaten2.tdbd"));
        d.open();
        QCOMPARE(d.scalar("SELECT PwVor FROM a1pro").toInt(), 0);
        QCOMPARE(d.scalar("SELECT Status FROM a1pro").toInt(), 0);
        QCOMPARE(d.scalar("SELECT LLfdnr FROM a1pro").toInt(), 0);
        d.close();
    }

    // An editor who sees only own addresses: the log-in from the menu narrows the list to them, "Alle
    // zeigen" shows every address all the same, and the log-out shows the whole file again.
    void eigeneAdressenUndAlleZeigen() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden-Nord");
        // A new editor's addresses: none yet but two; the others were entered before anyone logged in.
        f.w->datenbanken().TdbDatabase5.exec(
            R"(WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 300)
               INSERT INTO "Kunden-Nord" (Name) SELECT 'Name ' || i FROM z)");
        f.w->datenbanken().TdbDatabase5.exec(
            R"(INSERT INTO "Kunden-Nord" (Name, Bearbeiter) VALUES ('Abel', 'Anna'), ('Berg', 'Anna'))");
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO a1bea (BName) VALUES ('Anna')");
        f.w->OpenAdressDatei("Kunden-Nord");
        msgs.clear();
        Attrappen fenster;
        fenster.add("TGetBearbeiter1", [](const Fensterregister::Aufruf&) {
            db::Table& pro = DM1->tblPro1;
            pro.first();
            pro.edit();
            pro.fieldByName("PwVor").setAsBoolean(true);
            pro.fieldByName("PName").setAsString("Anna");
            pro.fieldByName("WD").setAsBoolean(true);
            pro.post();
            DialogErfolg = true;
            return 1;
        });
        db::Query& q = DM1->tblQAdresse1;
        f.w->befehle().fuehreAus("MDBeAn1");
        QCOMPARE(q.recordCount(), 2);
        f.w->befehle().fuehreAus("Button1");
        QCOMPARE(q.recordCount(), 302);
        QCOMPARE(AnzahlAdressen, 302);
        // The file's own list is restricted again; the log-out lifts it.
        f.w->ReloadListe("Kunden-Nord");
        QCOMPARE(q.recordCount(), 2);
        f.w->befehle().fuehreAus("MDBeAb1");
        QCOMPARE(q.recordCount(), 302);
        QCOMPARE(AnzahlAdressen, 302);
        QCOMPARE(msgs.texts(), QStringList{});
    }

    // A cancelled log-in from the menu ends the program after its message.
    void abgebrochenBeendet() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->show();
        f.w->FormActivate();
        msgs.clear();
        Attrappen fenster;
        fenster.add("TGetBearbeiter1", [](const Fensterregister::Aufruf&) { return 0; });
        f.w->befehle().fuehreAus("MDBeAn1");
        QCOMPARE(msgs.texts(), QStringList{"...es wurde kein Bearbeiter angemeldet..."});
        QVERIFY(!f.w->isVisible());
        QVERIFY(!DM1);
    }
};

QTEST_MAIN(TestAnmeldung)
#include "test_anmeldung.moc"
