// The start never holds the window's thread for its slow parts: the key of the installation settings
// is derived in another thread, and the steps ask for paints instead of painting the window each.
#include "MainWindowFixture.h"

#include "platform/ui/MessageDlg.h"

#include <QEvent>
#include <QtTest>

#include <atomic>
#include <dlfcn.h>
#include <thread>

namespace {

std::thread::id g_window;
std::atomic<int> g_derivations{0}, g_derivationsInWindowThread{0};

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

// The key derivation of libsodium, seen on its way: which thread runs it.
extern "C" int crypto_pwhash(unsigned char* const out, unsigned long long outlen, const char* const passwd,
                             unsigned long long passwdlen, const unsigned char* const salt,
                             unsigned long long opslimit, size_t memlimit, int alg) {
    using Fn = int (*)(unsigned char*, unsigned long long, const char*, unsigned long long,
                       const unsigned char*, unsigned long long, size_t, int);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "crypto_pwhash"));
    ++g_derivations;
    if (std::this_thread::get_id() == g_window) ++g_derivationsInWindowThread;
    return real(out, outlen, passwd, passwdlen, salt, opslimit, memlimit, alg);
}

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
