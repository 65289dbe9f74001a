// The commands that open the windows of other subsystems: each shows its window by class name with
// the tables it works on open, and closes them afterwards; the missing pieces say so and the
// program runs on.
#include "core/Befehlsregister.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "records/Oeffnen.h"

#include "core/AdressDatei.h"
#include "core/schema/Catalogue.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden-Nord");

struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    Fixture() {
        w->FormActivate();
        CreateAdressDatei(kDatei);
        w->datenbanken().TdbDatabase5.exec(
            R"(INSERT INTO "Kunden-Nord" (Name, Adr1Lfdnr) VALUES ('Abel', 1))");
        w->OpenAdressDatei(kDatei);
        w->Button1Click();
        // Tables of subsystems not built here, as they will come.
        db::Database& d2 = w->datenbanken().TdbDatabase2;
        db::Database& d3 = w->datenbanken().TdbDatabase3;
        for (const char* t : {"eMailLokal", "a1termorder"})
            if (!d2.tableExists(t))
                d2.exec(QStringLiteral("CREATE TABLE \"%1\" (Lfdnr INTEGER PRIMARY KEY)").arg(t));
        d2.exec("INSERT INTO a1termorder DEFAULT VALUES");
        for (const char* t : {"a1vbn", "a1kovg1", "TerminDev1", "ResourcesDev1", "Aufgabe1"})
            if (!d3.tableExists(t))
                d3.exec(QStringLiteral("CREATE TABLE \"%1\" (Lfdnr INTEGER PRIMARY KEY)").arg(t));
        db::Database& d7 = w->datenbanken().TdbDatabase25;
        w->datenbanken().OpenStundenDatenbank();
        // The hours settings come with the catalogue; they name a person's table here.
        d7.exec("UPDATE StammStd SET StdDatei = 'Stunden7'");
        schema::create(d7, schema::stundenTabelle("Stunden7"));
        w->datenbanken().CloseStundenDatenbank();
        msgs.clear();
    }
};

} // namespace

class TestOeffnen : public QObject {
    Q_OBJECT
private slots:
    // The records library's openers, as main() registers them.
    void initTestCase() { registriereOeffner(Befehlsregister::instanz()); }

    void fensterMitTabellen_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QStringList>("tabellen"); // component=table
        QTest::newRow("Vorgabe Neuanlage")
            << "NeuanlageAdresse1"
            << "TVorgabeNeu1" << QStringList{"tblvbn1=a1vbn", "tblLand1=a1lan"};
        QTest::newRow("Vorgabe Kopieren") << "Kopieren1"
                                          << "TKpVorgabe1" << QStringList{"tblKoVg1=a1kovg1"};
        QTest::newRow("Terminverwaltung")
            << "erminverwaltung1"
            << "TDevTerminverwaltung1"
            << QStringList{"tblStTermin1=stammtermin", "tblcxTerm1=TerminDev1", "tblBearb1=a1bea"};
        QTest::newRow("Terminknopf") << "SpBtnTermin1"
                                     << "TDevTerminverwaltung1" << QStringList{"tblcxTerm1=TerminDev1"};
        // The resource list opens its own tables.
        QTest::newRow("Ressourcen") << "MDivTermRes1"
                                    << "TResSourceListe1" << QStringList{};
        QTest::newRow("Aufgaben") << "Aufgabenverwaltung1"
                                  << "TAufgabenliste1" << QStringList{"tblDatei3=Aufgabe1"};
        QTest::newRow("Stunden") << "DivMenStunden1"
                                 << "TStundenerfassung1"
                                 << QStringList{"tblStdStamm1=StammStd", "tblStTermin1=stammtermin",
                                                "tblTable4=Stunden7"};
    }
    void fensterMitTabellen() {
        QFETCH(QString, befehl);
        QFETCH(QString, klasse);
        QFETCH(QStringList, tabellen);
        Fixture f;
        QAction* a = f.w->action(befehl);
        QVERIFY(!a->isEnabled()); // its window is not there yet
        Attrappen fenster;
        int gezeigt = 0;
        fenster.add(klasse, [&](const Fensterregister::Aufruf& aufruf) {
            ++gezeigt;
            [&] {
                QCOMPARE(aufruf.owner, f.w.get());
                for (const QString& t : tabellen) {
                    const QStringList teile = t.split('=');
                    auto* c = static_cast<db::Table*>(DM1->component(teile[0]));
                    QVERIFY2(c && c->active(), qPrintable(t));
                    QCOMPARE(c->tableName(), teile[1]);
                }
            }();
            return 1;
        });
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(gezeigt, 1);
        QCOMPARE(f.msgs.texts(), QStringList());
        for (const QString& t : tabellen)
            QVERIFY2(!DM1->component(t.section('=', 0, 0))->active(), qPrintable(t));
        QVERIFY(DM1->tblQAdresse1.active());
        QVERIFY(DM1->tblZgr3.active());
    }

    // The scheduler: without a user order the message and no window; without its event table the
    // message names it, and the program runs on.
    void terminverwaltungOhneTabellen() {
        Fixture f;
        Attrappen fenster;
        int gezeigt = 0;
        fenster.add("TDevTerminverwaltung1", [&](const Fensterregister::Aufruf&) { return ++gezeigt; });
        f.w->datenbanken().TdbDatabase2.exec("DELETE FROM a1termorder");
        f.w->befehle().fuehreAus("erminverwaltung1");
        QCOMPARE(f.msgs.texts().size(), 1);
        QVERIFY(
            f.msgs.texts().first().startsWith("...die Benutzerreihenfolge wurde noch nicht festgelegt..."));
        f.msgs.clear();
        f.w->datenbanken().TdbDatabase2.exec("INSERT INTO a1termorder DEFAULT VALUES");
        f.w->datenbanken().TdbDatabase3.exec("DROP TABLE TerminDev1");
        f.w->show();
        f.w->befehle().fuehreAus("erminverwaltung1");
        QCOMPARE(f.msgs.texts(), (QStringList{"Datei TerminDev1 nicht gefunden",
                                              "...kann Datei TerminDev1 nicht öffnen..."}));
        QCOMPARE(gezeigt, 0);
        QVERIFY(f.w->isVisible());
        QVERIFY(DM1);
        QVERIFY(!DM1->tblStTermin1.active());
        // With no file open the command ends silently.
        f.msgs.clear();
        f.w->CloseAdressDatei();
        f.w->befehle().fuehreAus("erminverwaltung1");
        QVERIFY(f.msgs.texts().isEmpty());
    }

    void vorgabeNurMitDatei() {
        Fixture f;
        Attrappen fenster;
        int gezeigt = 0;
        fenster.add("TVorgabeNeu1", [&](const Fensterregister::Aufruf&) { return ++gezeigt; });
        f.w->CloseAdressDatei();
        f.w->befehle().fuehreAus("NeuanlageAdresse1");
        QCOMPARE(f.msgs.texts(), QStringList{"Vorbelegung ist nur bei geöffneter Adressdatei möglich!\n"});
        QCOMPARE(gezeigt, 0);
    }

    // A logged-in editor without a rights row cannot open the rights editor; nobody is told why, as
    // with every other command.
    void rechteEditorOhneRechteZeile() {
        Fixture f;
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        pro.fieldByName("PwVor").setAsBoolean(true);
        pro.fieldByName("PName").setAsString("Otto");
        pro.post();
        Attrappen fenster;
        int gezeigt = 0;
        fenster.add("TZugriffverwaltung1", [&](const Fensterregister::Aufruf&) { return ++gezeigt; });
        f.w->befehle().fuehreAus("MDZugriffsrechte1");
        QCOMPARE(gezeigt, 0);
        QVERIFY(f.msgs.texts().isEmpty());
    }
};

QTEST_MAIN(TestOeffnen)
#include "test_oeffnen.moc"
