#include "MainWindowFixture.h"
#include "Screenshots.h"

#include "mainwindow/EndMeldung1.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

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
        QVERIFY(DM1 == nullptr);
        QVERIFY(report::job(job) == nullptr);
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
                screenshots::save(d, "belvana-ende");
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
        QVERIFY(DM1 == nullptr);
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
