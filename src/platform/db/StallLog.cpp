/*
 * Measures how long the event loop goes without a tick and names the slowest SQL statement of that
 * gap. start() sets a 10 ms timer whose tick() reads and restarts one shared clock, while SQLite
 * calls traced() for connections passed to watch(). Both meet in a single State, where each tick
 * closes one window and empties it for the next. watch() attaches only while the log runs, so
 * start() has to come first.
 */
#include "StallLog.h"
#include "internal/OffThread.h"
#include "internal/Sqlite.h"
#include "internal/StallWatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace db::stall {

namespace {

struct State {
    QMutex lock;
    bool on = false;
    int thresholdMs = 100;
    QString path;
    QElapsedTimer sinceTick;
    // Slowest statement of the window's thread since the last tick.
    QString slowest;
    qint64 slowestNs = 0;
    Stall longest;
    QTimer* timer = nullptr;
};

State& state() {
    static State s;
    return s;
}

// For a profile event SQLite passes the statement in p and a pointer to its run time in
// nanoseconds in x. Other threads are left out, since their statements don't hold up the window.
int traced(unsigned type, void*, void* p, void* x) {
    if (type != SQLITE_TRACE_PROFILE || !offthread::inWindowThread()) return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const qint64 ns = *static_cast<sqlite3_int64*>(x);
    State& s = state();
    QMutexLocker l(&s.lock);
    if (ns > s.slowestNs) {
        s.slowestNs = ns;
        const char* text = sqlite3_sql(stmt);
        // simplified() folds line breaks, so a statement written over several lines stays on one
        // log line.
        s.slowest = text ? QString::fromUtf8(text).simplified() : QString();
    }
    return 0;
}

void write(const QString& line) {
    State& s = state();
    if (s.path.isEmpty()) return;
    if (s.path == QLatin1String("-")) {
        fprintf(stderr, "%s\n", line.toUtf8().constData());
        return;
    }
    QFile f(s.path);
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write(line.toUtf8() + '\n');
}

void tick() {
    State& s = state();
    QString line;
    {
        QMutexLocker l(&s.lock);
        const qint64 ms = s.sinceTick.restart();
        if (ms > s.thresholdMs) {
            if (ms > s.longest.ms) s.longest = {ms, s.slowest, s.slowestNs / 1000000};
            // With a threshold of 100, a gap of 250 ms and a slowest statement of 180900000 ns
            // give 250 and 180. The statement goes in last, so a %1 inside it isn't taken for a
            // placeholder.
            line = QStringLiteral("%1 Stillstand %2 ms; langsamste Anweisung %3 ms: %4")
                       .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
                       .arg(ms)
                       .arg(s.slowestNs / 1000000)
                       .arg(s.slowest.isEmpty() ? QStringLiteral("keine") : s.slowest);
        }
        s.slowest.clear();
        s.slowestNs = 0;
    }
    // Written after the lock is released, so traced() doesn't wait on file output.
    if (!line.isEmpty()) write(line);
}

} // namespace

bool startFromEnvironment() {
    const QString path = qEnvironmentVariable("BELVANA_STALL_LOG");
    if (path.isEmpty()) return false;
    start(path);
    return true;
}

void start(const QString& path, int thresholdMs) {
    State& s = state();
    // Removes an earlier timer, so a second start() doesn't leave two ticking.
    stop();
    s.path = path;
    s.thresholdMs = thresholdMs;
    s.on = true;
    s.longest = {};
    s.sinceTick.start();
    // Without an application object there is no timer, and gaps are measured only through check().
    if (QCoreApplication* app = QCoreApplication::instance()) {
        s.timer = new QTimer(app);
        s.timer->setTimerType(Qt::PreciseTimer);
        s.timer->setInterval(10);
        QObject::connect(s.timer, &QTimer::timeout, tick);
        s.timer->start();
    }
}

void stop() {
    State& s = state();
    delete s.timer;
    s.timer = nullptr;
    s.on = false;
}

bool running() {
    return state().on;
}

Stall longest() {
    State& s = state();
    QMutexLocker l(&s.lock);
    return s.longest;
}

void reset() {
    State& s = state();
    QMutexLocker l(&s.lock);
    s.longest = {};
    s.slowest.clear();
    s.slowestNs = 0;
    // Time before the reset must not count towards the next gap.
    s.sinceTick.restart();
}

void check() {
    if (running()) tick();
}

void watch(sqlite3* h) {
    if (h && running()) sqlite3_trace_v2(h, SQLITE_TRACE_PROFILE, traced, nullptr);
}

} // namespace db::stall
