#pragma once
// An independent watch on the window's thread: a thread of its own posts a stamp to the event loop
// every 5 ms (one at a time) and records how late it ran. The largest lateness since reset() is the
// longest time the window could not react, whatever it was doing (statements, painting, layout),
// unlike the stall log, which only sees gaps between its own ticks.
// Also the process's memory: VmRSS and VmHWM, and resetting the peak for the next action; what it read
// from the disk, and which pages of a file are in memory.
// BV_STAPEL=<ms>: while a stamp waits longer than that, the window's thread writes its call stack to
// the error output every <ms> (addresses for addr2line), to see WHAT holds it, and before it the thread's
// stack in the kernel (what a system call waits for; empty while it runs the program's own code).
#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QStringList>

#include <cstdio>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <csignal>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bench {

// CPU time of one clock (CLOCK_THREAD_CPUTIME_ID: the calling thread's; CLOCK_PROCESS_CPUTIME_ID: every
// thread's), in milliseconds.
inline double cpuMs(clockid_t uhr) {
    timespec t{};
    clock_gettime(uhr, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class PingFaden {
public:
    // Made in the window's thread, after the application object.
    PingFaden() : m_ziel(std::make_unique<QObject>()) {
        m_stapelMs = qEnvironmentVariableIntValue("BV_STAPEL");
        if (m_stapelMs > 0) {
            m_fenster = pthread_self();
            m_fensterTid = gettid();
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

    // A stamp still waiting counts from here on; the watch runs again after ruhe().
    void reset() {
        m_ab = jetzt();
        m_groesste = 0;
        m_ruhe = false;
    }
    // Until the next reset() no stamps and no stacks: the benchmark's own work between two measured
    // actions (its sqlite3 baselines hold the window's thread for minutes) is not the program's.
    void ruhe() { m_ruhe = true; }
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
            if (m_ruhe) continue;
            if (const qint64 offen = m_offenSeit.load(); offen != 0) { // the last stamp has not run yet
                if (m_stapelMs > 0 && jetzt() - offen > qint64(m_stapelMs) * 1000000 &&
                    jetzt() - m_letzterStapel > qint64(m_stapelMs) * 1000000) {
                    m_letzterStapel = jetzt();
                    alterMs() = (jetzt() - offen) / 1000000;
                    kernStapel();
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

    void kernStapel() const {
        char pfad[64];
        snprintf(pfad, sizeof pfad, "/proc/self/task/%d/stack", int(m_fensterTid));
        QFile f(QString::fromLatin1(pfad));
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray k = f.readAll();
        fprintf(stderr, "--- kernel:\n%s", k.constData());
    }

    std::unique_ptr<QObject> m_ziel;
    std::atomic<bool> m_halt{false};
    std::atomic<bool> m_ruhe{false};
    std::atomic<qint64> m_groesste{0};
    std::atomic<qint64> m_offenSeit{0};
    std::atomic<qint64> m_ab{0}; // the last reset
    int m_stapelMs = 0;
    pthread_t m_fenster{};
    pid_t m_fensterTid = 0;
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

// What the process read from the disk so far (not from the page cache), MB: /proc/self/io's
// read_bytes, all threads counted, ended ones too.
inline double plattenMb() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("read_bytes:")) return z.mid(11).trimmed().toLongLong() / 1048576.0;
    return 0;
}

// Which pages of a file are in memory, one byte a page (mincore over a mapping that is never touched);
// empty when the file cannot be read.
inline std::vector<unsigned char> seitenImSpeicher(const QString& pfad) {
    std::vector<unsigned char> v;
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return v;
    struct stat sb {};
    if (fstat(fd, &sb) == 0 && sb.st_size > 0) {
        void* m = mmap(nullptr, size_t(sb.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (m != MAP_FAILED) {
            const long seite = sysconf(_SC_PAGESIZE);
            v.resize(size_t((sb.st_size + seite - 1) / seite));
            if (mincore(m, size_t(sb.st_size), v.data()) != 0) v.clear();
            munmap(m, size_t(sb.st_size));
        }
    }
    ::close(fd);
    return v;
}

// Puts out of memory again the pages of the file that were out when `vorher` was taken (pages written
// since stay until they are written out), so that a baseline finds the file as the program found it:
// pages the system paged out meanwhile are read from the disk by both. The MB put out.
inline double seitenWiederAus(const QString& pfad, const std::vector<unsigned char>& vorher) {
    const std::vector<unsigned char> jetzt = seitenImSpeicher(pfad);
    const size_t n = std::min(vorher.size(), jetzt.size());
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const long seite = sysconf(_SC_PAGESIZE);
    size_t aus = 0;
    for (size_t i = 0; i < n;) {
        if ((vorher[i] & 1) || !(jetzt[i] & 1)) {
            ++i;
            continue;
        }
        size_t j = i;
        for (; j < n && !(vorher[j] & 1); ++j)
            aus += jetzt[j] & 1;
        posix_fadvise(fd, off_t(i) * seite, off_t(j - i) * seite, POSIX_FADV_DONTNEED);
        i = j;
    }
    ::close(fd);
    return double(aus) * double(seite) / 1048576.0;
}

// Sets the peak (VmHWM) to the memory held now, so the next action's peak shows even when it stays
// below an earlier one.
inline void spitzeZuruecksetzen() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace bench
