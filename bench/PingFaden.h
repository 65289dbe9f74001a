#pragma once
// An independent watch on the window's thread: a thread of its own posts a stamp to the event loop
// every 5 ms (one at a time) and records how late it ran. The largest lateness since reset() is the
// longest time the window could not react, whatever it was doing (statements, painting, layout),
// unlike the stall log, which only sees gaps between its own ticks.
// Also the process's memory: VmRSS and VmHWM, and resetting the peak for the next action.
// BV_STAPEL=<ms>: while a stamp waits longer than that, the window's thread writes its call stack to
// the error output every <ms> (addresses for addr2line), to see WHAT holds it.
#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <csignal>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

namespace bench {

class PingFaden {
public:
    // Made in the window's thread, after the application object.
    PingFaden() : m_ziel(std::make_unique<QObject>()) {
        m_stapelMs = qEnvironmentVariableIntValue("BV_STAPEL");
        if (m_stapelMs > 0) {
            m_fenster = pthread_self();
            void* probe[4];
            backtrace(probe, 4); // loads the unwinder before any signal needs it
            struct sigaction sa {};
            sa.sa_handler = [](int) {
                void* rahmen[64];
                const int n = backtrace(rahmen, 64);
                // "--- window thread held: <ms since the stamp>", written without allocating
                char kopf[64] = "--- window thread held: ";
                int i = 24;
                char ziffern[20];
                int n0 = 0;
                for (qint64 v = alterMs().load(); n0 == 0 || v > 0; v /= 10)
                    ziffern[n0++] = char('0' + v % 10);
                while (n0 > 0)
                    kopf[i++] = ziffern[--n0];
                kopf[i++] = '\n';
                [[maybe_unused]] const auto r = write(2, kopf, size_t(i));
                backtrace_symbols_fd(rahmen, n, 2);
            };
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            sigaction(SIGPROF, &sa, nullptr);
        }
        m_faden = std::thread([this] { laufe(); });
    }
    ~PingFaden() {
        m_halt = true;
        m_faden.join();
        m_ziel.reset(); // drops a stamp still queued
    }
    PingFaden(const PingFaden&) = delete;
    PingFaden& operator=(const PingFaden&) = delete;

    // A stamp still waiting counts from here on.
    void reset() {
        m_ab = jetzt();
        m_groesste = 0;
    }
    // The largest lateness of a stamp since reset(), in milliseconds; a stamp still waiting counts
    // with its age so far.
    double groessteMs() const {
        const qint64 offen = m_offenSeit.load();
        qint64 g = m_groesste.load();
        if (offen > 0) g = std::max<qint64>(g, jetzt() - std::max<qint64>(offen, m_ab.load()));
        return g / 1e6;
    }

private:
    static std::atomic<qint64>& alterMs() {
        static std::atomic<qint64> a{0};
        return a;
    }
    static qint64 jetzt() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void laufe() {
        while (!m_halt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (const qint64 offen = m_offenSeit.load(); offen != 0) { // the last stamp has not run yet
                if (m_stapelMs > 0 && jetzt() - offen > qint64(m_stapelMs) * 1000000 &&
                    jetzt() - m_letzterStapel > qint64(m_stapelMs) * 1000000) {
                    m_letzterStapel = jetzt();
                    alterMs() = (jetzt() - offen) / 1000000;
                    pthread_kill(m_fenster, SIGPROF);
                }
                continue;
            }
            const qint64 stempel = jetzt();
            m_offenSeit = stempel;
            QMetaObject::invokeMethod(
                m_ziel.get(),
                [this, stempel] {
                    const qint64 spaet = jetzt() - std::max<qint64>(stempel, m_ab.load());
                    qint64 g = m_groesste.load();
                    while (spaet > g && !m_groesste.compare_exchange_weak(g, spaet)) {
                    }
                    m_offenSeit = 0;
                },
                Qt::QueuedConnection);
        }
    }

    std::unique_ptr<QObject> m_ziel;
    std::atomic<bool> m_halt{false};
    std::atomic<qint64> m_groesste{0};
    std::atomic<qint64> m_offenSeit{0};
    std::atomic<qint64> m_ab{0}; // the last reset
    int m_stapelMs = 0;
    pthread_t m_fenster{};
    qint64 m_letzterStapel = 0;
    std::thread m_faden;
};

// A field of /proc/self/status in MB ("VmRSS:", "VmHWM:").
inline double speicherMb(const char* feld) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith(feld))
            return z.mid(int(qstrlen(feld))).trimmed().split(' ').value(0).toLongLong() / 1024.0;
    return 0;
}

// Sets the peak (VmHWM) to the memory held now, so the next action's peak shows even when it stays
// below an earlier one.
inline void spitzeZuruecksetzen() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace bench
