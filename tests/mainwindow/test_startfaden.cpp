// The start never holds the window's thread for its slow parts: the key of the installation settings
// is derived in another thread, and the steps ask for paints instead of painting the window each.
#include "Ableitungen.h"
#include "MainWindowFixture.h"

#include "core/AdressDatei.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Paints of the main window while the start sequence runs.
struct Maler : QObject {
    TSeite01* w = nullptr;
    int paints = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == w && e->type() == QEvent::Paint && !w->schritte().isEmpty() &&
            !w->schritte().contains(QStringLiteral("Bereit")))
            ++paints;
        return false;
    }
};

// Between the long steps of the start the event loop turns: a call posted while the address file is
// being opened runs before the start is done. Paints of the window meanwhile are counted.
struct Zuschauer : QObject {
    TSeite01* w = nullptr;
    bool gepostet = false;
    QStringList schritteBeimAufruf; // the steps done when the posted call ran
    int paintsBeimWiederherstellen = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != w) return false;
        const QStringList& s = w->schritte();
        const bool beimWiederherstellen =
            s.contains(QStringLiteral("OpenAdressDatei")) && !s.contains(QStringLiteral("Bereit"));
        if (beimWiederherstellen && e->type() == QEvent::Paint) ++paintsBeimWiederherstellen;
        if (beimWiederherstellen && !gepostet) {
            gepostet = true;
            QMetaObject::invokeMethod(
                this, [this] { schritteBeimAufruf = w->schritte(); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

class TestStartfaden : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { g_window = std::this_thread::get_id(); }

    void startStehtNichtStill() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        Maler maler;
        maler.w = f.w.get();
        f.w->installEventFilter(&maler);
        g_derivations = 0;
        g_derivationsInWindowThread = 0;
        // Shown, the window starts with the next turn of the event loop, as in the program.
        f.w->show();
        QTRY_VERIFY_WITH_TIMEOUT(f.w->schritte().contains(QStringLiteral("Bereit")), 60000);
        QVERIFY(!f.w->gestoppt());
        QVERIFY(DM1->tblEinst1.active());
        QVERIFY(g_derivations > 0);
        QCOMPARE(int(g_derivationsInWindowThread), 0);
        // Painted only when the event loop turns (while the key is derived), never step by step.
        QVERIFY2(maler.paints <= 2, qPrintable(QString::number(maler.paints)));
    }

    // Building the window lets the event loop turn between its large parts: a call posted before runs
    // while the window is still being built, and the window is whole when its constructor returns.
    void fensterbauLaesstDieEreignisschleifeLaufen() {
        MainWindowFixture f;
        f.w->FormClose();
        f.w.reset();
        int seitenBeimAufruf = -1;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* t = qobject_cast<TSeite01*>(w); t && t->cxPageControl1)
                        seitenBeimAufruf = t->cxPageControl1->count();
            },
            Qt::QueuedConnection);
        f.w = std::make_unique<TSeite01>();
        Seite01 = f.w.get();
        QVERIFY2(seitenBeimAufruf >= 1 && seitenBeimAufruf < 4,
                 qPrintable(QString::number(seitenBeimAufruf)));
        QCOMPARE(f.w->cxPageControl1->count(), 4);
        QVERIFY(f.w->kartenEdit(69));
        QVERIFY(f.w->action(QStringLiteral("MBAdrDel1")));
    }

    // Opening the file used last and restoring its list lets the event loop turn between the steps,
    // paints nothing half-restored, and leaves the window and its list painting afterwards.
    void letzteDateiLaesstDieEreignisschleifeLaufen() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden");
        db::Database& adressen = f.w->datenbanken().TdbDatabase5;
        adressen.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                      "INSERT INTO Kunden (Name, Adr1Lfdnr) SELECT 'Name ' || i, i FROM n");
        f.w->OpenAdressDatei("Kunden");
        // A sorted list: its sort comes back with its layout, through a new statement.
        f.w->DBGrid1->setSort(QStringLiteral("Name"), Qt::DescendingOrder);
        QTRY_VERIFY_WITH_TIMEOUT(f.w->DBGrid1->dataSet()->keysComplete(), 60000);
        f.neuesFenster();
        msgs.clear();
        Zuschauer z;
        z.w = f.w.get();
        f.w->installEventFilter(&z);
        f.w->show();
        QTRY_VERIFY_WITH_TIMEOUT(f.w->schritte().contains(QStringLiteral("Bereit")), 60000);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(QStringLiteral(" | "))));
        QVERIFY(DateiOffen);
        QVERIFY(z.gepostet);
        QTRY_VERIFY(!z.schritteBeimAufruf.isEmpty());
        QVERIFY2(!z.schritteBeimAufruf.contains(QStringLiteral("Bereit")),
                 qPrintable(z.schritteBeimAufruf.join(QLatin1Char(' '))));
        QCOMPARE(z.paintsBeimWiederherstellen, 0);
        // The hold is gone from the window and from the list, whose statement was replaced meanwhile.
        QVERIFY(f.w->updatesEnabled());
        QVERIFY(f.w->DBGrid1->updatesEnabled());
        QVERIFY(f.w->DBGrid1DBTableView1->viewport()->updatesEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.w->DBGrid1->dataSet()->recordCount(), 300, 60000);
        QCOMPARE(f.w->DBGrid1->sortKeys().value(0).field, QStringLiteral("Name"));
        QCOMPARE(f.w->DBGrid1->sortKeys().value(0).order, Qt::DescendingOrder);
    }
};

QTEST_MAIN(TestStartfaden)
#include "test_startfaden.moc"
