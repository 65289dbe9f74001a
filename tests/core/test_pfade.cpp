/*
 * Tests the path settings from the defaults of a first start, through their storage in the
 * settings row, to the dialog that edits them. SetupPfade derives the folders from the global
 * ArbeitsVerzeichnis and writes them to the row in DM1->tblEinst1. MDSetPfad1Click asks the Host
 * for the right and for other workplaces, then runs the dialog TEinstellung1. Tests that touch the
 * database build a CoreFixture first, because einst and alleEinst read through the shared DM1.
 * Messages and dialogs are answered by MessageScript and DialogScript, which must exist before the
 * call that brings them up.
 */
#include "CoreFixture.h"
#include "Screenshots.h"
#include "core/Einstellung1.h"
#include "core/Pfade.h"
#include "core/schema/Catalogue.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The main window as the path command sees it.
struct Host : PfadeHost {
    // Borrowed from the fixture, which keeps ownership. It must be set before the Host goes to
    // MDSetPfad1Click, since andereArbeitsplaetze goes straight through it.
    Datenbanken* dbs = nullptr;
    bool recht = true;
    // Keeps the rights asked for in order, so a test can prove both which number was asked and
    // that it was asked once.
    QList<int> gefragt;
    int enableMenues = 0;
    bool HasZugriffsrecht(int r) override {
        gefragt << r;
        return recht;
    }
    int andereArbeitsplaetze() override { return dbs->andereArbeitsplaetze(); }
    QWidget* pfadFenster() override { return nullptr; }
    void EnableMenues() override { ++enableMenues; }
};

// Reads the row the table stands on, so the table must be open and positioned; alleEinst calls
// first() before using it.
QString einst(const char* f) {
    return DM1->tblEinst1.fieldByName(f).asString();
}

// Together with kEdits this is one mapping: entry i of both belongs together, so index 5 pairs
// Backupfile with AdvEdit1 and index 6 pairs DoPfad with Edit6. Reordering one list alone breaks
// dialogShowsAndStoresThePaths.
const char* const kFelder[] = {"NPDaten", "NPForm",     "LPDaten", "Backup",
                               "QDPfad",  "Backupfile", "DoPfad",  "ADoPfad"};
const char* const kEdits[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "AdvEdit1", "Edit6", "Edit7"};

// Snapshot of the settings row: the eight entries of kFelder at 0 to 7, then WDir, Flag and FStart
// at 8 to 10. Comparing two snapshots shows that a refused or cancelled step left all eleven
// alone.
QStringList alleEinst() {
    DM1->tblEinst1.first();
    QStringList l;
    for (const char* f : kFelder)
        l << einst(f);
    for (const char* f : {"WDir", "Flag", "FStart"})
        l << einst(f);
    return l;
}

void klick(QDialog* d, const char* name) {
    d->findChild<QPushButton*>(name)->click();
}

} // namespace

class TestPfade : public QObject {
    Q_OBJECT
private slots:
    void firstStartWritesDefaultsBeforeTheLocalDatabaseOpens() {
        CoreFixture f;
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        // Just the control database is opened at this point. The others need the folders that
        // SetupPfade has yet to write, so they follow at the end of the test.
        f.dbs->OpenSteuerDatenbank();
        db::Table& e = DM1->tblEinst1;
        e.setDatabaseName("STEUERDAT");
        e.setPassword(installation::tablePassword());
        e.open();
        e.first();
        e.edit();
        // Given a value beforehand to show that SetupPfade leaves this field as it was, while it
        // fills the paths around it.
        e.fieldByName("QDPfad").setAsString("/opt/quiddo");
        e.post();
        QVERIFY(e.fieldByName("FStart").asBoolean());

        // Root of all derived defaults, so it must be set before SetupPfade runs: "arbeit" gives
        // "arbeit/Daten", "arbeit/Daten/Formular" and "arbeit/Backup/".
        ArbeitsVerzeichnis = f.path("arbeit");
        // The start sequence's first-start step.
        e.first();
        if (e.fieldByName("FStart").asBoolean()) SetupPfade();
        QCOMPARE(einst("NPDaten"), f.path("arbeit/Daten"));
        QCOMPARE(einst("NPForm"), f.path("arbeit/Daten/Formular"));
        QCOMPARE(einst("LPDaten"), f.path("arbeit/Daten"));
        // The backup folder is stored with a trailing separator, unlike the data and form folders.
        QCOMPARE(einst("Backup"), f.path("arbeit/Backup") + "/");
        QCOMPARE(einst("Backupfile"), QString("BkUpNelv.ZIP"));
        QCOMPARE(einst("DoPfad"), QString());
        QCOMPARE(einst("ADoPfad"), QString());
        QCOMPARE(einst("WDir"), f.path("arbeit"));
        QVERIFY(e.fieldByName("Flag").asBoolean());
        // The flag is cleared by the call itself, so the condition above is false on the next
        // start and the stored paths are not overwritten with defaults.
        QVERIFY(!e.fieldByName("FStart").asBoolean());
        QCOMPARE(einst("QDPfad"), QString("/opt/quiddo"));
        QVERIFY(QDir(f.path("arbeit/Daten/Formular")).exists());
        QVERIFY(QDir(f.path("arbeit/Backup")).exists());

        // The databases come up in the new folders in the same run.
        f.dbs->OpenLokaleDatenbank();
        f.dbs->OpenAdressDatenbank();
        f.dbs->OpenNebenDatenbank();
        f.dbs->OpenAdressDateienDatenbank();
        QCOMPARE(f.dbs->TdbDatabase2.location(), f.path("arbeit/Daten/BVNDaten2.tdbd"));
        QVERIFY(QFile::exists(f.path("arbeit/Daten/BVNDaten5.tdbd")));
        // A first start goes through without asking or telling the user anything.
        QVERIFY(msgs.shown().isEmpty());
        QVERIFY(dialogs.opened().isEmpty());
    }

    // Paths are stored whole: a long working folder works, one too long to store is refused and
    // nothing of it is written.
    void longPathsAreStoredWholeOrRefused() {
        CoreFixture f;
        f.openSettings();
        db::Table& e = DM1->tblEinst1;
        QCOMPARE(e.fieldByName("NPDaten").size(), 4096);
        QString lang = f.path("arbeit");
        // Each round adds 36 characters, so the path passes 255 as a whole while no single folder
        // name comes near the usual file system limit of 255.
        while (lang.size() < 300)
            lang += "/Ordner-mit-einem-recht-langen-Namen";
        ArbeitsVerzeichnis = lang;
        SetupPfade();
        QCOMPARE(einst("NPForm"), lang + "/Daten/Formular");
        QCOMPARE(einst("WDir"), lang);
        f.dbs->OpenLokaleDatenbank();
        QCOMPARE(f.dbs->TdbDatabase2.location(), lang + "/Daten/BVNDaten2.tdbd");

        const QStringList vorher = alleEinst();
        // The working folder itself still fits with 4091 characters; "/Daten" adds 6 and makes
        // 4097, one more than the field holds. The limit therefore applies to the derived path,
        // not to the input.
        ArbeitsVerzeichnis = "/" + QString(4090, 'x');
        e.first();
        try {
            // Must throw. If it returns, QFAIL ends the test with a failure.
            SetupPfade();
            QFAIL("kein Fehler");
        } catch (const db::Error& err) {
            QVERIFY(err.message().startsWith("Der Pfad\n\n/" + QString(4090, 'x') +
                                             "/Daten\n\nist zu lang: 4.097"));
            QVERIFY(err.message().contains("höchstens 4.096 Zeichen"));
        }
        QCOMPARE(alleEinst(), vorher);

        // The dialog refuses too long a value with its message and stores nothing.
        f.dbs->OpenAdressDatenbank();
        Host host;
        host.dbs = f.dbs.get();
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        // Edit1 gets a value that would fit and AdvEdit1 one that is too long. The unchanged
        // snapshot below then proves that saving is all or nothing: "/neu" is not stored either.
        dialogs.on("TEinstellung1", [](QDialog* d) {
            d->findChild<QLineEdit*>("Edit1")->setText("/neu");
            d->findChild<QLineEdit*>("AdvEdit1")->setText(QString(300, 'b'));
            klick(d, "BtnSp1");
        });
        MDSetPfad1Click(host);
        // The refusal is the second of two messages, so it is looked up at index 1.
        QCOMPARE(msgs.texts().size(), 2);
        QVERIFY(
            msgs.texts().at(1).contains("ist zu lang: 300 Zeichen, gespeichert werden können höchstens 255"));
        QCOMPARE(msgs.shown().at(1).type, ui::MsgType::Error);
        QCOMPARE(alleEinst(), vorher);
        // The menus are enabled again even though saving was refused.
        QCOMPARE(host.enableMenues, 1);
    }

    // A settings database of an earlier version held paths of 255 characters: it is widened in place,
    // its encrypted row kept.
    void olderSettingsDatabaseIsWidened() {
        CoreFixture f;
        {
            // The inner block ends the life of this connection and its table before openSettings
            // opens the same file.
            db::Database alt("ALT");
            alt.setLocation(installation::installationDir() + "/BVNDaten1.tdbd");
            alt.open();
            // Starts from the current table description and cuts text fields above 255 back to
            // 255, so 4096 becomes 255 and shorter fields keep their size. New fields in the
            // schema are thus picked up here without further work.
            schema::TableSpec t = schema::database1().first();
            for (db::FieldDef& d : t.fields)
                if (d.type == db::FieldType::String && d.size > 255) d.size = 255;
            schema::create(alt, t);
            alt.setSchemaVersion(1);
            db::Table e;
            e.setDatabase(&alt);
            e.setTableName("blveinst");
            // The same password that the settings table is opened with elsewhere; with another one
            // the row written here could not be read after the widening.
            e.setPassword(installation::tablePassword());
            e.open();
            e.edit();
            e.fieldByName("NPDaten").setAsString("/alt/daten");
            e.fieldByName("FStart").setAsBoolean(false);
            e.post();
        }
        f.openSettings();
        db::Table& e = DM1->tblEinst1;
        QCOMPARE(e.fieldByName("LPDaten").size(), 4096);
        QCOMPARE(e.fieldByName("Backupfile").asString(), QString("BkUpNelv.ZIP"));
        // Widening must neither lose the row nor add a second one.
        QCOMPARE(e.recordCount(), 1);
        const QString lang = "/" + QString(1000, 'p');
        e.edit();
        e.fieldByName("DoPfad").setAsString(lang);
        e.post();
        // Rereads the row, so the comparison sees what was stored and not what is left in the edit
        // buffer. 1000 characters would not have fitted the old size of 255.
        e.refresh();
        QCOMPARE(einst("DoPfad"), lang);
    }

    // The rows follow the order of the gates: first the right, then the question about other
    // workplaces, then the dialog. The column antwort counts only where warnung is true; in the
    // other rows it is a filler.
    void pathCommandWarnsOnlyWhenOthersAreWorking_data() {
        QTest::addColumn<bool>("recht");
        QTest::addColumn<int>("andere");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("warnung");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("refused") << false << 0 << int(ui::mrOk) << false << false;
        QTest::newRow("alone") << true << 0 << int(ui::mrOk) << false << true;
        QTest::newRow("another, OK") << true << 1 << int(ui::mrOk) << true << true;
        QTest::newRow("two others, No") << true << 2 << int(ui::mrNo) << true << false;
    }
    void pathCommandWarnsOnlyWhenOthersAreWorking() {
        QFETCH(bool, recht);
        QFETCH(int, andere);
        QFETCH(int, antwort);
        QFETCH(bool, warnung);
        QFETCH(bool, dialog);
        CoreFixture f;
        f.openAll();
        // One login row stands for one other workplace: with andere = 2 the rows PC0 and PC1 are
        // added, with 0 none, and the command then asks nothing.
        for (int i = 0; i < andere; ++i)
            f.dbs->TdbDatabase3.exec("INSERT INTO netLogIn (Arbeitsplatz) VALUES (:a)",
                                     {{":a", QString("PC%1").arg(i)}});
        Host host;
        host.dbs = f.dbs.get();
        host.recht = recht;
        ui::testing::MessageScript msgs;
        // Queued only where the question is expected, so no unused answer stays in the script.
        if (warnung) msgs.answer(antwort);
        ui::testing::DialogScript dialogs;
        dialogs.on("TEinstellung1", [](QDialog* d) { klick(d, "BtnAbr1"); });

        MDSetPfad1Click(host);

        // Right 49 is asked once in each case, also when it is refused.
        QCOMPARE(host.gefragt, QList<int>{49});
        const QString text =
            "Pfade sollten nur dann geändert werden, wenn nur Sie das Programm zur Zeit nutzen."
            "\n\nSind sich sicher, klicken Sie auf OK";
        QCOMPARE(msgs.texts(), warnung ? QStringList{text} : QStringList{});
        if (warnung) {
            QCOMPARE(msgs.shown()[0].type, ui::MsgType::Confirmation);
            QCOMPARE(msgs.shown()[0].buttons, ui::mbOk | ui::mbNo);
        }
        QCOMPARE(dialogs.opened(), dialog ? QStringList{"TEinstellung1"} : QStringList{});
        // EnableMenues belongs to the dialog: it runs once after the dialog was open and not at
        // all when the command stopped at the right or at the question.
        QCOMPARE(host.enableMenues, dialog ? 1 : 0);
    }

    void dialogShowsAndStoresThePaths() {
        CoreFixture f;
        f.openAll();
        Host host;
        host.dbs = f.dbs.get();
        db::Table& e = DM1->tblEinst1;
        e.first();
        e.edit();
        e.fieldByName("QDPfad").setAsString("/q");
        e.fieldByName("DoPfad").setAsString("/dok");
        e.post();
        const QStringList vorher = alleEinst();

        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialogs;
        QStringList gezeigt;
        QString titel;
        // In the order of kEdits. All eight values differ, so two swapped fields would show up in
        // the comparison below.
        const QStringList neu{"/n/daten",  "/n/form",  "/n/lokal", "/n/backup/",
                              "/n/quiddo", "sich.zip", "/n/dok",   "/n/alt/"};
        // The dialog lives only inside MDSetPfad1Click, so caption and shown texts are copied out
        // here and compared after the call has returned.
        dialogs.on("TEinstellung1", [&](QDialog* d) {
            titel = d->windowTitle();
            for (int i = 0; i < 8; ++i) {
                auto* ed = d->findChild<QLineEdit*>(kEdits[i]);
                gezeigt << ed->text();
                ed->setText(neu[i]);
            }
            QCOMPARE(static_cast<ui::Form*>(d)->Tag, 0);
            QCOMPARE(d->focusWidget(), d->findChild<QLineEdit*>("Edit1"));
            klick(d, "BtnSp1");
        });
        MDSetPfad1Click(host);
        QCOMPARE(titel, QString("Pfadangaben für netzwerkfähige Programmversion"));
        QCOMPARE(gezeigt, vorher.mid(0, 8));
        QCOMPARE(msgs.texts(),
                 QStringList{"...Änderungen werden nach einem erneuten Programmstart aktiv..."});
        // Saving writes more than the eight edits: WDir becomes the current directory of the
        // process, Flag is set and FStart is cleared.
        QCOMPARE(alleEinst(), neu + QStringList({QDir::currentPath(), "True", "False"}));

        // Cancelled by the button or by Esc: nothing is written.
        const QStringList gespeichert = alleEinst();
        // Drops the restart notice of the saved run, so that the empty list at the end speaks for
        // the two cancelled runs alone.
        msgs.clear();
        dialogs.on("TEinstellung1", [](QDialog* d) {
            d->findChild<QLineEdit*>("Edit1")->setText("/anders");
            klick(d, "BtnAbr1");
        });
        // A handler serves one opening. The first run takes the button, the second takes Esc, and
        // pendingHandlers() of 0 confirms that both were used.
        dialogs.on("TEinstellung1", [](QDialog* d) {
            d->findChild<QLineEdit*>("Edit3")->setText("/anders");
            QTest::keyClick(d->findChild<QLineEdit*>("Edit3"), Qt::Key_Escape);
        });
        MDSetPfad1Click(host);
        MDSetPfad1Click(host);
        QCOMPARE(dialogs.pendingHandlers(), 0);
        QCOMPARE(alleEinst(), gespeichert);
        QVERIFY(msgs.texts().isEmpty());
    }

    // An empty gewaehlt stands for a cancelled folder choice. Cancelling keeps the old text "alt"
    // for Button1, Button4 and Button7, but Button5 empties its edit.
    void browseButtonsFillTheirEdit_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("gewaehlt");
        QTest::addColumn<QString>("erwartet");
        QTest::addColumn<QString>("titel");
        QTest::newRow("data chosen") << "Button1"
                                     << "Edit1"
                                     << "/x"
                                     << "/x"
                                     << "Pfad für gemeinsame Daten bestimmen";
        QTest::newRow("data cancelled") << "Button1"
                                        << "Edit1"
                                        << ""
                                        << "alt"
                                        << "Pfad für gemeinsame Daten bestimmen";
        QTest::newRow("backup cancelled") << "Button4"
                                          << "Edit4"
                                          << ""
                                          << "alt"
                                          << "Pfad für Backupziel bestimmen";
        QTest::newRow("billing chosen") << "Button5"
                                        << "Edit5"
                                        << "/q"
                                        << "/q"
                                        << "Pfad zu den Daten für Kalvors Quiddo bestimmen";
        QTest::newRow("billing cancelled empties") << "Button5"
                                                   << "Edit5"
                                                   << ""
                                                   << ""
                                                   << "Pfad zu den Daten für Kalvors Quiddo bestimmen";
        // This button completes the chosen folder with a separator: "/dok" becomes "/dok/".
        QTest::newRow("alternative gets separator") << "Button7"
                                                    << "Edit7"
                                                    << "/dok"
                                                    << "/dok/"
                                                    << "Alternativpfad für Dokumente festlegen";
        QTest::newRow("alternative cancelled") << "Button7"
                                               << "Edit7"
                                               << ""
                                               << "alt"
                                               << "Alternativpfad für Dokumente festlegen";
    }
    void browseButtonsFillTheirEdit() {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        QFETCH(QString, gewaehlt);
        QFETCH(QString, erwartet);
        QFETCH(QString, titel);
        QString gefragt;
        auto vorher = TEinstellung1::ordnerWahl();
        // Replaces the folder choice for the whole process with a function that holds references
        // to local variables of this test.
        TEinstellung1::ordnerWahl() = [&](const QString& caption) {
            gefragt = caption;
            return gewaehlt;
        };
        TEinstellung1 dlg;
        auto* ed = dlg.findChild<QLineEdit*>(edit);
        ed->setText("alt");
        dlg.findChild<QPushButton*>(button)->click();
        // Restored before the checks, because a failing QCOMPARE leaves the function at once and
        // the replacement would outlive the variables it refers to.
        TEinstellung1::ordnerWahl() = vorher;
        QCOMPARE(gefragt, titel);
        QCOMPARE(ed->text(), erwartet);
    }

    void enterMovesToTheNextEdit() {
        TEinstellung1 dlg;
        dlg.show();
        // QApplication::focusWidget() reports a widget only while a window of the application is
        // active, so the dialog must be on screen and activated before the key is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        dlg.Edit1->setFocus();
        QTest::keyClick(dlg.Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.Edit2);
        // Enter must move the focus without triggering a default button: the dialog stays open and
        // Tag keeps its initial 0.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.Tag, 0);
        // A full Linux path fits.
        dlg.Edit1->setText(QString(5000, 'x'));
        // The edit cuts 5000 characters to 4096, the size of the path fields in the table.
        // AdvEdit1 has no such cut at 255, which is why the 300 characters above reach the check
        // on saving.
        QCOMPARE(dlg.Edit1->text().size(), 4096);
    }

    // Uses fixed sample paths and no database, so the picture does not depend on the folders of
    // the machine.
    void screenshot() {
        TEinstellung1 dlg;
        dlg.setWindowTitle("Pfadangaben für netzwerkfähige Programmversion");
        dlg.Edit1->setText("/home/anna/Belvana/Daten");
        dlg.Edit2->setText("/home/anna/Belvana/Daten/Formular");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        SCREENSHOT_CHECK(&dlg, "belvana-einstellung1");
    }
};

QTEST_MAIN(TestPfade)
#include "test_pfade.moc"
