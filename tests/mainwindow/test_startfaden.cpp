// The start never holds the window's thread for its slow parts: the key of the installation settings
// is derived in another thread, and the steps ask for paints instead of painting the window each.
#include "Ableitungen.h"
#include "MainWindowFixture.h"

#include "platform/ui/MessageDlg.h"

#include <QEvent>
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
};

QTEST_MAIN(TestStartfaden)
#include "test_startfaden.moc"
