#include "MainWindowFixture.h"
#include "Screenshots.h"

#include "core/AdressDatei.h"
#include "mainwindow/EndMeldung1.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/BatchLoop.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <thread>

namespace {

// The interface named `name` with an action below `iface` in the accessibility tree, as a screen
// reader walks it (closed menus included).
QAccessibleInterface* findeAktion(QAccessibleInterface* iface, const QString& name) {
    if (!iface) return nullptr;
    if (iface->text(QAccessible::Name) == name && iface->actionInterface()) return iface;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* t = findeAktion(iface->child(i), name)) return t;
    return nullptr;
}

} // namespace

class TestBeenden : public QObject {
    Q_OBJECT

    static void liesStamm2(const QString& lp, int& kbox, bool& wsState) {
        db::Database d("PRUEF");
        d.setLocation(QDir(lp).filePath("BVNDaten2.tdbd"));
        d.open();
        kbox = d.scalar("SELECT KBox FROM a1stamm2").toInt();
        wsState = d.scalar("SELECT WsState FROM a1stamm2").toBool();
        d.close();
    }

private slots:
    void beendenSpeichertSeiteUndFensterzustand_data() {
        QTest::addColumn<int>("seite");
        QTest::addColumn<bool>("maximiert");
        QTest::newRow("Seite 0, normal") << 0 << false;
        QTest::newRow("Kartenansicht 2, maximiert") << 2 << true;
    }
    void beendenSpeichertSeiteUndFensterzustand() {
        QFETCH(int, seite);
        QFETCH(bool, maximiert);
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->show();
        f.w->FormActivate();
        MainWindowFixture::setStamm2("KBox", 3); // something else than what is stored next
        // A logged-in editor is logged out by the shutdown.
        DM1->tblPro1.first();
        DM1->tblPro1.edit();
        DM1->tblPro1.fieldByName("PwVor").setAsBoolean(true);
        DM1->tblPro1.fieldByName("PName").setAsString("Anna");
        DM1->tblPro1.post();
        if (maximiert)
            f.w->showMaximized();
        else
            f.w->showNormal();
        f.w->cxPageControl1->setCurrentIndex(seite);
        const int job = DruckJob;
        f.w->clearSchritte();
        f.w->FormClose();
        QCOMPARE(f.w->schritte(), QStringList({"FormClose", "SaveListenLayout", "SaveDetailLayouts",
                                               "ResetAnmeldung", "KBox", "WsState", "FreeDatenmodul1"}));
        QCOMPARE(DM1, nullptr);
        QCOMPARE(report::job(job), nullptr);
        QVERIFY(!f.w->datenbanken().TdbDatabase3.isOpen());
        int kbox = -1;
        bool ws = maximiert;
        liesStamm2(f.path("work/Daten"), kbox, ws);
        QCOMPARE(kbox, seite);
        QCOMPARE(ws, !maximiert);
        db::Database d("PRUEF2");
        d.setLocation(f.path("work/Daten/BVNDaten2.tdbd"));
        d.open();
        QCOMPARE(d.scalar("SELECT PwVor FROM a1pro").toInt(), 0);
        QCOMPARE(d.scalar("SELECT PName FROM a1pro").toString(), QString());
        d.close();
        db::Database d3("PRUEF3");
        d3.setLocation(f.path("work/Daten/BVNDaten3.tdbd"));
        d3.open();
        QCOMPARE(d3.scalar("SELECT COUNT(*) FROM netLogIn").toInt(), 0);
    }

    // The end writes the log-in row, the page and the window state of the local database in one
    // transaction: one wait for the disk, not one per row. A layout that did not change is not
    // written again.
    void beendenSchreibtEinmal() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->show();
        f.w->FormActivate();
        DM1->tblPro1.first();
        DM1->tblPro1.edit();
        DM1->tblPro1.fieldByName("PwVor").setAsBoolean(true);
        DM1->tblPro1.post();
        CreateAdressDatei("Kunden");
        f.w->OpenAdressDatei("Kunden");
        f.w->SaveListenLayout();
        const QString layout = ListenLayoutDatei();
        QVERIFY(QFileInfo::exists(layout));
        const QDateTime alt(QDate(2020, 1, 1), QTime(12, 0));
        {
            QFile datei(layout);
            QVERIFY(datei.open(QIODevice::ReadWrite));
            QVERIFY(datei.setFileTime(alt, QFileDevice::FileModificationTime));
        }
        msgs.clear();
        QStringList anweisungen, nebenher;
        {
            Datenbanken& dbs = f.w->datenbanken();
            const db::StatementLog protokoll({&dbs.TdbDatabase1, &dbs.TdbDatabase2, &dbs.TdbDatabase3,
                                              &dbs.TdbDatabase4, &dbs.TdbDatabase5});
            f.w->FormClose();
            for (const db::StatementLog::Run& r : protokoll.runs())
                (r.thread == std::this_thread::get_id() ? anweisungen : nebenher) << r.text.simplified();
        }
        // The log-out row is removed beside the window, which keeps painting while the disk is slow.
        QVERIFY2(nebenher.contains(R"(DELETE FROM "netLogIn" WHERE Lfdnr = :n)"),
                 qPrintable(nebenher.join("\n")));
        {
            db::Database d3("PRUEF3");
            d3.setLocation(f.path("work/Daten/BVNDaten3.tdbd"));
            d3.open();
            QCOMPARE(d3.scalar("SELECT COUNT(*) FROM netLogIn").toInt(), 0);
        }
        // On the window's thread: one wait for the disk, nothing committed on its own.
        int warten = 0;
        bool inTransaktion = false;
        for (const QString& a : std::as_const(anweisungen)) {
            if (a.startsWith("BEGIN")) inTransaktion = true;
            if (a == "COMMIT") {
                inTransaktion = false;
                ++warten;
            }
            const bool schreibt = a.startsWith("UPDATE") || a.startsWith("INSERT") || a.startsWith("DELETE");
            if (schreibt && !inTransaktion) ++warten;
        }
        QVERIFY2(warten == 1, qPrintable(anweisungen.join("\n")));
        grid::finishLayoutWrites(); // the layouts are written beside the window
        QCOMPARE(QFileInfo(layout).lastModified(), alt);
        QVERIFY(msgs.texts().isEmpty());
    }

    void endeFragtUndBeendetNurBeiJa() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->show();
        f.w->FormActivate();
        f.w->cxPageControl1->setCurrentIndex(2);
        {
            ui::testing::DialogScript dialoge;
            dialoge.on("EndMeldung1", [](QDialog* d) {
                auto* nein = d->findChild<QPushButton*>("cxButton2");
                QVERIFY(nein);
                QCOMPARE(nein->text(), QString("Programm &nicht beenden"));
                QCOMPARE(d->windowTitle(), QString("Programm beenden"));
                SCREENSHOT_CHECK(d, "belvana-ende");
                nein->click();
            });
            f.w->Ende1Click();
            QCOMPARE(dialoge.opened(), QStringList{"EndMeldung1"});
        }
        QVERIFY(f.w->isVisible());
        QVERIFY(DM1 != nullptr);
        QCOMPARE(f.w->cxPageControl1->currentIndex(), 0);
        {
            ui::testing::DialogScript dialoge;
            dialoge.on("EndMeldung1", [](QDialog* d) {
                auto* ja = d->findChild<QPushButton*>("cxButton1");
                QCOMPARE(ja->text(), QString("&Programm beenden"));
                QVERIFY(ja->hasFocus() || ja->isDefault()); // Enter quits
                ja->click();
            });
            f.w->Ende1Click();
        }
        QVERIFY(!f.w->isVisible());
        QCOMPARE(DM1, nullptr);
    }

    // The settings dialog open with its message after a save, and the program ended beneath them: by
    // "Datei > Ende" or the "Ende" button pressed through the accessibility tree (as a screen reader does,
    // past the modal windows), by closing the window, or by the quit key. The windows close first and
    // the shutdown follows once their event loops have returned: nothing finds the data module gone,
    // the editor is logged out and the window state stored as on every quit.
    void beendenUnterModalenFenstern_data() {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<bool>("frage"); // the quit question comes
        QTest::newRow("Datei > Ende über die Barrierefreiheit") << "menue" << true;
        QTest::newRow("Knopf Ende über die Barrierefreiheit") << "knopf" << true;
        QTest::newRow("Fenster schließen") << "schliessen" << true;
        QTest::newRow("sofort beenden") << "sofort" << false;
    }
    void beendenUnterModalenFenstern() {
        QFETCH(QString, weg);
        QFETCH(bool, frage);
        MainWindowFixture f;
        {
            ui::testing::MessageScript msgs;
            f.w->show();
            f.w->FormActivate();
            // An editor logged in and out again: while none is, every right is granted.
            DM1->tblPro1.first();
            DM1->tblPro1.edit();
            DM1->tblPro1.fieldByName("PwVor").setAsBoolean(true);
            DM1->tblPro1.fieldByName("PName").setAsString("Anna");
            DM1->tblPro1.post();
            f.w->MDBeAb1Click();
        }
        QVERIFY(DM1 != nullptr);
        // Real windows with their own event loops from here on: a timer plays the user.
        enum { Stammdaten, Meldung, Ende, Fertig } stand = Stammdaten;
        QStringList gefragt, offenDanach;
        QPointer<QWidget> beantwortet;
        bool ausgeloest = false, beantwortetJa = false; // route taken; quit answered (or none asked)
        // Each step that opens a window runs from a timer of its own, so that this one keeps ticking in
        // the window's event loop.
        const auto spaeter = [](std::function<void()> schritt) { QTimer::singleShot(0, qApp, schritt); };
        QTimer spieler;
        spieler.setInterval(10);
        connect(&spieler, &QTimer::timeout, this, [&] {
            QWidget* oben = QApplication::activeModalWidget();
            if (stand == Stammdaten && oben && oben->objectName() == "TStammDat1") {
                stand = Meldung;
                QPointer<QPushButton> speichern = oben->findChild<QPushButton*>("BitBtn1");
                spaeter([speichern] { speichern->click(); }); // saves, then shows its message
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(oben);
            if (stand == Meldung && box && box->text() == "Ihre Stammdaten wurden gespeichert.") {
                stand = Ende;
                ausgeloest = true;
                spaeter([&] {
                    if (weg == "menue") {
                        QAccessibleInterface* a =
                            findeAktion(QAccessible::queryAccessibleInterface(f.w->menuBar()), "Ende");
                        QVERIFY(a);
                        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                    } else if (weg == "knopf") {
                        QToolButton* knopf = nullptr;
                        for (QToolButton* b : f.w->findChildren<QToolButton*>())
                            if (b->defaultAction() && b->defaultAction()->objectName() == "SpBtnEnde1")
                                knopf = b;
                        QVERIFY(knopf);
                        QAccessible::queryAccessibleInterface(knopf)->actionInterface()->doAction(
                            QAccessibleActionInterface::pressAction());
                    } else if (weg == "schliessen") {
                        f.w->close();
                    } else {
                        f.w->befehle().fuehreAus(QStringLiteral("SofortEnde1"));
                        beantwortetJa = true;
                    }
                });
                return;
            }
            if (oben && oben->objectName() == "EndMeldung1") {
                if (!gefragt.isEmpty() && beantwortet == oben) return;
                beantwortet = oben;
                gefragt << oben->windowTitle();
                oben->findChild<QPushButton*>("cxButton1")->click(); // "&Programm beenden"
                beantwortetJa = true;
                return;
            }
            // Whatever the shutdown left open is closed as a user would.
            if (beantwortetJa && oben) {
                offenDanach << (oben->objectName().isEmpty() ? oben->metaObject()->className()
                                                             : oben->objectName());
                if (auto* d = qobject_cast<QDialog*>(oben)) d->reject();
            }
        });
        spieler.start();
        // Stops a run that never ends (the test then fails below).
        QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(1); });
        spaeter([&] { f.w->befehle().fuehreAus(QStringLiteral("Stammdaten1")); });
        const int ende = QCoreApplication::exec();
        spieler.stop();
        QCOMPARE(ende, 0);
        QVERIFY(ausgeloest);
        QCOMPARE(gefragt, frage ? QStringList{"Programm beenden"} : QStringList{});
        QCOMPARE(offenDanach, QStringList());
        QCOMPARE(DM1, nullptr);
        QVERIFY(!f.w->isVisible());
        db::Database d("PRUEF_MODAL");
        d.setLocation(f.path("work/Daten/BVNDaten2.tdbd"));
        d.open();
        QCOMPARE(d.scalar("SELECT PwVor FROM a1pro").toInt(), 0);
        QCOMPARE(d.scalar("SELECT KBox FROM a1stamm2").toInt(), 0);
        d.close();
    }

    void fensterKnopfFragtAuch() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->show();
        f.w->FormActivate();
        ui::testing::DialogScript dialoge;
        dialoge.on("EndMeldung1", [](QDialog* d) { d->findChild<QPushButton*>("cxButton2")->click(); });
        QVERIFY(!f.w->close());
        QTRY_COMPARE(dialoge.opened(), QStringList{"EndMeldung1"});
        QVERIFY(f.w->isVisible());
    }
};

QTEST_MAIN(TestBeenden)
#include "test_beenden.moc"
