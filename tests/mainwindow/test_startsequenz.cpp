#include "MainWindowFixture.h"

#include "core/AdressDatei.h"
#include "core/report/Catalogue.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

class TestStartsequenz : public QObject {
    Q_OBJECT
private slots:
    void ersterStartOeffnetAllesInDerReihenfolge() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        QCOMPARE(f.w->schritte().mid(0, 13),
                 QStringList({"StartProgramm", "CreateDatenmodul1", "OpenSteuerDatenbank",
                              "SetArbeitsVerzeichnis", "OpenEinstellungen", "HandleErstStart", "SetupPfade",
                              "OpenLokaleDatenbank", "OpenAdressDatenbank", "OpenNebenDatenbank",
                              "OpenAdressDateienDatenbank", "OpenAnmeldung", "OpenLLJob"}));
        QCOMPARE(f.w->schritte().last(), QString("Bereit"));
        QVERIFY(!f.w->gestoppt());
        QVERIFY(ProgrammStart);
        QCOMPARE(TabellenLevel, 4);
        QCOMPARE(ProduktTitel, QString("Kalvors Belvana"));
        QCOMPARE(ArbeitsVerzeichnis, f.path("work"));
        // The default paths were written before the local database was opened: it lies in the new folder.
        QVERIFY(QFile::exists(f.path("work/Daten/BVNDaten2.tdbd")));
        QVERIFY(QFile::exists(f.path("work/Daten/BVNDaten5.tdbd")));
        QVERIFY(QFile::exists(f.path("config/belvana/BVNDaten1.tdbd")));
        DM1->tblEinst1.first();
        QVERIFY(!DM1->tblEinst1.fieldByName("FStart").asBoolean());
        QCOMPARE(DM1->tblEinst1.fieldByName("LPDaten").asString(), f.path("work/Daten"));
        // The designer's sample picture is in the data folder.
        QString bildPfad;
        for (const auto& e : catalogue::addressVariables({}, 2))
            if (e.name == QLatin1String("BildPfad")) bildPfad = e.sample;
        QCOMPARE(QFileInfo(bildPfad).absolutePath(), f.path("work/Daten"));
        QVERIFY(DruckJob > 0);
        // No address file yet: the one message of a first start, and the file commands are off.
        QCOMPARE(msgs.texts(), QStringList{"Sie haben noch keine Adressdatei geöffnet.\n"});
        QVERIFY(!f.w->action("MDSchliess1")->isEnabled());
        QVERIFY(!f.w->action("MExtras1")->isEnabled());
        QVERIFY(f.w->action("Neu1")->isEnabled());
        QVERIFY(f.w->action("Ende1")->isEnabled());
        QVERIFY(f.w->action("MDBeAn1")->isVisible());
        QVERIFY(!f.w->action("nachHausetelefonieren1")->isVisible());
        QCOMPARE(f.w->windowTitle(), QString("Kalvors Belvana"));
    }

    void neustartOhneTagesuebersichtMitNeuemDatenmodulUndDruckjob() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        MainWindowFixture::setStamm2("StartTg", true);
        const int ersterJob = DruckJob;
        const int offeneJobs = report::openJobCount();
        QPointer<TDM1> altesDM1(DM1);
        f.w->clearSchritte();
        bool dialogLiefOhneDaten = false;
        f.w->NeustartNachWartung([&] {
            dialogLiefOhneDaten = !f.w->datenbanken().TdbDatabase2.isOpen() &&
                                  !f.w->datenbanken().TdbDatabase3.isOpen() && !DM1->tblStamm2.active();
        });
        QVERIFY(dialogLiefOhneDaten);
        QVERIFY(!ProgrammStart);
        QVERIFY(DM1 != nullptr && altesDM1.isNull()); // the previous instance was released
        QVERIFY(f.w->schritte().contains("HandleErstStart"));
        QVERIFY(!f.w->schritte().contains("SetupPfade")); // FStart stays cleared
        QVERIFY(!f.w->schritte().contains("ShowTagesUebersichtBeimStart"));
        QCOMPARE(f.w->schritte().last(), QString("Bereit"));
        // The previous report job was released, the new one is held.
        QVERIFY(DruckJob > 0 && DruckJob != ersterJob);
        QCOMPARE(report::job(ersterJob), nullptr);
        QCOMPARE(report::openJobCount(), offeneJobs);
        // This workstation is registered once again.
        QCOMPARE(f.w->datenbanken().TdbDatabase3.scalar("SELECT COUNT(*) FROM netLogIn").toInt(), 1);

        // A first start with the same setting shows the day overview.
        f.neuesFenster();
        f.w->FormActivate();
        QVERIFY(f.w->schritte().contains("ShowTagesUebersichtBeimStart"));
    }

    void letzteDateiWirdWiederGeoeffnet() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden");
        f.w->OpenAdressDatei("Kunden");
        QVERIFY(DateiOffen);
        QCOMPARE(f.w->windowTitle(), QString("Kalvors Belvana - Kunden"));
        f.neuesFenster();
        msgs.clear();
        f.w->FormActivate();
        QVERIFY(msgs.texts().isEmpty());
        QVERIFY(DateiOffen);
        QCOMPARE(AnzahlAdressen, 0);
        QCOMPARE(f.w->windowTitle(), QString("Kalvors Belvana - Kunden"));
        QVERIFY(f.w->action("MDSchliess1")->isEnabled());
        QVERIFY(f.w->action("MExtras1")->isEnabled());
        QVERIFY(!f.w->action("MAnsicht1")->isEnabled()); // empty list
        // Own columns show their current names.
        QCOMPARE(f.w->eigeneLabels.first()->text(), QString("Eigene1"));
    }

    // A dependent table lost from the open file: the start creates it again, empty, and says so.
    void fehlendeNebentabelleWirdBeimStartErgaenzt() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden");
        f.w->OpenAdressDatei("Kunden");
        f.w->datenbanken().TdbDatabase5.exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES ('Adler', 1)");
        f.w->datenbanken().TdbDatabase4.exec("INSERT INTO Kundenko (Adr1Lfdnr) VALUES (1)");
        f.neuesFenster();
        {
            db::Database d4;
            d4.setLocation(f.path("work/Daten/BVNDaten4.tdbd"));
            d4.open(true);
            d4.deleteTable("Kundenzu");
            d4.deleteTable("Kundendo");
        }
        msgs.clear();
        f.w->FormActivate();
        QCOMPARE(msgs.texts(),
                 QStringList{"Fehlende Nebendateien wurden leer neu angelegt:\n\nKundendo\nKundenzu"});
        QVERIFY(DateiOffen);
        QCOMPARE(AnzahlAdressen, 1);
        auto& d4 = f.w->datenbanken().TdbDatabase4;
        QVERIFY(d4.tableExists("Kundenzu") && d4.tableExists("Kundendo"));
        QCOMPARE(d4.rowCount("Kundenko"), 1);
        // The next start has nothing to repair and says nothing.
        f.neuesFenster();
        msgs.clear();
        f.w->FormActivate();
        QVERIFY(msgs.texts().isEmpty());
    }

    void verschwundeneDateiWirdGemeldetUndVergessen() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        MainWindowFixture::setStamm2("ADatei", "Weg");
        f.neuesFenster();
        msgs.clear();
        f.w->FormActivate();
        QCOMPARE(msgs.texts(), QStringList{"Datei: ADRESSE\\Weg ist nicht vorhanden."});
        QVERIFY(!DateiOffen);
        DM1->tblStamm2.first();
        QCOMPARE(DM1->tblStamm2.fieldByName("ADatei").asString(), QString());
    }

    void nurEigeneAdressenBeiAnmeldung() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden");
        auto& d5 = f.w->datenbanken().TdbDatabase5;
        d5.exec(
            "INSERT INTO Kunden (Firma1, Bearbeiter) VALUES ('A', 'Anna'), ('B', 'Bernd'), ('C', 'O''Neil')");
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        pro.fieldByName("PwVor").setAsBoolean(true);
        pro.fieldByName("WD").setAsBoolean(true);
        pro.fieldByName("PName").setAsString("O'Neil");
        pro.post();
        f.w->OpenAdressDatei("Kunden");
        QCOMPARE(AnzahlAdressen, 1); // the quote in the name is a value, not SQL
        pro.edit();
        pro.fieldByName("WD").setAsBoolean(false);
        pro.post();
        f.w->OpenAdressDatei("Kunden");
        QCOMPARE(AnzahlAdressen, 3);
        QCOMPARE(msgs.texts().size(), 1); // only the first-start notice
    }

    void falscheDatenkennungBeendetMitCode1() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        f.w->datenbanken().TdbDatabase3.exec("UPDATE a1stamm1 SET PZiffer = 'ANDERS'");
        f.neuesFenster();
        msgs.clear();
        f.w->FormActivate();
        QCOMPARE(f.w->programmEnde(), 1);
        QVERIFY(f.w->gestoppt());
        QCOMPARE(DM1, nullptr);
        QCOMPARE(msgs.texts(), QStringList{"...Daten sind nicht kompatibel..."});
        QVERIFY(!f.w->schritte().contains("OpenLLJob"));
    }

    // belvana.ini with another table password than the settings were sealed with: one German
    // message that names the file, and the start stops.
    void falschesTabellenpasswortHaeltDenStartAn() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        f.neuesFenster();
        QSettings(installation::iniPath(), QSettings::IniFormat)
            .setValue("Installation/Tabellenpasswort", "selbst gewählt");
        msgs.clear();
        f.w->FormActivate();
        QVERIFY(f.w->gestoppt());
        QCOMPARE(msgs.texts(), QStringList{installation::falschesTabellenpasswortText()});
        QVERIFY(msgs.texts().first().contains(f.path("config/belvana/belvana.ini")));
    }

    void fehlendeDatenbankHaeltDenStartAn() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        // The shared folder becomes a file: database 3 cannot be created there.
        DM1->tblEinst1.first();
        DM1->tblEinst1.edit();
        DM1->tblEinst1.fieldByName("NPDaten").setAsString(f.path("work/keinOrdner/x"));
        DM1->tblEinst1.post();
        QFile blocker(f.path("work/keinOrdner"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.neuesFenster();
        msgs.clear();
        f.w->FormActivate();
        QVERIFY(f.w->gestoppt());
        QCOMPARE(msgs.texts().first(), QString("Kann Datenbank BVNDaten3.tdbd nicht öffnen\n"));
        QVERIFY(!f.w->schritte().contains("OpenArbeitsTabellen"));
        // Closing the window after the early stop must not touch the freed data module.
        f.w->FormClose();
        QCOMPARE(DM1, nullptr);
    }

    void beschaedigteDatenbankEinDeutscherKasten() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        const QString datei = f.w->datenbanken().TdbDatabase4.location();
        f.neuesFenster();
        // The file of database 4 becomes something else than a database.
        QFile kaputt(datei);
        QVERIFY(kaputt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        kaputt.write(QByteArray(4096, 'x'));
        kaputt.close();
        msgs.clear();
        f.w->FormActivate();
        QVERIFY(f.w->gestoppt());
        // One box: the failed database, the file and what to do; the engine's words only in the details.
        QCOMPARE(msgs.texts(), QStringList{"Kann Datenbank BVNDaten4.tdbd nicht öffnen\nDie Datei " +
                                           QDir::toNativeSeparators(datei) +
                                           " ist beschädigt oder keine Datenbank dieses Programms.\n"
                                           "Stellen Sie die Datei aus einer Datensicherung wieder her."});
        QCOMPARE(msgs.shown().first().details, QString("file is not a database"));
    }

    // A window started directly is shown later (opening a file restores the window state). The start
    // a first show queues must not follow from whatever event loop runs next (a cursor waiting for its
    // keys runs one): a second start frees the data module under the code still working on it.
    void direkterStartWirdBeimZeigenNichtWiederholt() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        f.w->RestoreFensterZustand();
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.w->schritte().count("StartProgramm"), 1);
        QCoreApplication::processEvents();
        QCOMPARE(f.w->schritte().count("StartProgramm"), 1);
        // Shown first and started directly before the queued start came: one start as well.
        f.neuesFenster();
        f.w->show();
        f.w->FormActivate();
        QCoreApplication::processEvents();
        QCOMPARE(f.w->schritte().count("StartProgramm"), 1);
        // Shown alone, the window starts itself once.
        f.neuesFenster();
        f.w->show();
        QTRY_VERIFY(f.w->schritte().contains("Bereit"));
        QCoreApplication::processEvents();
        QCOMPARE(f.w->schritte().count("StartProgramm"), 1);
    }

    void anmeldungBeimStartOhneAnmeldungSchliesstDasFenster() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        MainWindowFixture::setStamm2("PwStart", true);
        MainWindowFixture::setStamm2("StartTg", true);
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO a1bea (BName) VALUES ('Anna')");
        f.neuesFenster();
        msgs.clear();
        f.w->show();
        f.w->FormActivate();
        QVERIFY(msgs.texts().contains("...es wurde kein Bearbeiter angemeldet..."));
        QVERIFY(f.w->gestoppt());
        QVERIFY(!f.w->isVisible());
        QVERIFY(f.w->schritte().contains("FreeDatenmodul1"));
        // Nothing after the log-in ran.
        QVERIFY(!f.w->schritte().contains("ApplyTabRechte"));
        QVERIFY(!f.w->schritte().contains("ShowTagesUebersichtBeimStart"));
        QCOMPARE(DM1, nullptr);
    }

    // The log-in window comes from the register: logged in, the start goes on; cancelled with
    // editors present, the program ends; a log-out with PwStart set asks again at once.
    void anmeldungBeimStartUeberDasRegister() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        MainWindowFixture::setStamm2("PwStart", true);
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO a1bea (BName) VALUES ('Anna')");
        int gezeigt = 0;
        bool abbrechen = false;
        Attrappen fenster;
        fenster.add("TGetBearbeiter1", [&](const Fensterregister::Aufruf&) {
            ++gezeigt;
            if (abbrechen) return 0;
            db::Table& pro = DM1->tblPro1;
            pro.first();
            pro.edit();
            pro.fieldByName("PwVor").setAsBoolean(true);
            pro.fieldByName("PName").setAsString("Anna");
            pro.post();
            DialogErfolg = true;
            return 1;
        });
        f.neuesFenster();
        msgs.clear();
        f.w->show();
        f.w->FormActivate();
        QCOMPARE(gezeigt, 1);
        QVERIFY(!f.w->gestoppt());
        QVERIFY(f.w->schritte().contains("ApplyTabRechte"));
        QVERIFY(DM1->tblPro1.fieldByName("PwVor").asBoolean());

        abbrechen = true;
        f.w->befehle().fuehreAus(QStringLiteral("MDBeAb1"));
        QCOMPARE(gezeigt, 2);
        QVERIFY(msgs.texts().contains("...es wurde kein Bearbeiter angemeldet..."));
        QVERIFY(f.w->gestoppt());
        QVERIFY(!f.w->isVisible());
    }

    void unlesbaresLogoHaeltDenStartNichtAuf() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        QFile kaputt(f.path("work/logo.png"));
        QVERIFY(kaputt.open(QIODevice::WriteOnly));
        kaputt.write("kein Bild");
        kaputt.close();
        MainWindowFixture::setStamm2("ELogo", true);
        MainWindowFixture::setStamm2("ELPfad", f.path("work/logo.png"));
        f.neuesFenster();
        f.w->FormActivate();
        QCOMPARE(f.w->schritte().last(), QString("Bereit"));
        QVERIFY(f.w->LogoImage1->isHidden());
    }

    // A list colour of 0 (black) and a grid buffer of 0 are settings like any other.
    void listenfarbeUndPufferNullWerdenAngewandt() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        MainWindowFixture::setStamm2("AdColor", 0);
        MainWindowFixture::setStamm2("GMBC", 300);
        f.neuesFenster();
        f.w->FormActivate();
        const QPalette p = f.w->DBGrid1DBTableView1->palette();
        QCOMPARE(p.color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(p.color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(f.w->DBGrid1->gridModeBufferCount(), 300);
        MainWindowFixture::setStamm2("GMBC", 0);
        f.w->ApplyListenOptionen();
        QVERIFY(f.w->DBGrid1->gridModeBufferCount() < 300);
    }
};

QTEST_MAIN(TestStartsequenz)
#include "test_startsequenz.moc"
