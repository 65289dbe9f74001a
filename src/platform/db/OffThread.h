#pragma once
// Work beside the window: the one way the window's thread waits for work on another thread, and the
// one way work nobody waits for reports a failure. docs/threads.md names every thread and what may run
// there.
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <exception>
#include <functional>
#include <new>

namespace db::offthread {

// How often a waiting thread runs the wait's tick (shows progress, asks for a cancel).
constexpr std::chrono::milliseconds kTick{25};

// True on the application's (the window's) thread.
bool inWindowThread();

// What the waiting thread does while the work runs.
struct Wait {
    // Runs on the waiting thread every kTick, and at once when the work asks for it (tickNow()): shows
    // progress, asks for a cancel, answers what the work waits for.
    std::function<void()> tick;
    // Runs when the wait itself fails (the tick, or an event served meanwhile, threw): the work should
    // end soon, as it is waited for before that failure is thrown on.
    std::function<void()> halt;
    // The user may click and type meanwhile (a window whose own button cancels the work); otherwise
    // the user's input waits until the work is done.
    bool userInput = false;
};

// Runs `work` and returns when it is done. Called in the window's thread, the work runs on a kept
// thread. Work that ends within one tick returns before anything else happened here; longer work is
// waited for in an event loop that serves paints, timers and what other threads post at once (user
// input only with `wait.userInput`), runs `wait.tick` every kTick and ends after what the work posted
// before its end. Called in any other thread (there is no window to paint) or without an application,
// the work runs right there, and tickNow() runs the tick right there.
// An exception of the work is thrown here once the work has ended; so is one of the wait itself.
void run(const std::function<void()>& work, const Wait& wait = {});

// From the work: has the waiting thread run its tick now rather than at the next kTick (a question
// the work waits for the answer to). Nothing outside a run().
void tickNow();

// The log's words for a failure: the exception's text; running out of memory in German.
inline QString failureText(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("zu wenig Arbeitsspeicher");
    } catch (const std::exception& x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
    }
    return QStringLiteral("unbekannter Fehler");
}

// The one way work nobody waits for reports a failure: a line in the log naming `what` (in the words
// a developer looks for: "Seitenmaler", "Layout speichern"). Where the user started the work, its
// owner also shows a German message on the window's thread.
inline void logFailure(const char* what, std::exception_ptr e) noexcept {
    try {
        qWarning("Belvana: %s abgebrochen: %s", what, qPrintable(failureText(e)));
    } catch (...) {
    }
}

// Runs `job` on a thread nobody waits for so that no exception leaves it (which would end the
// program): one it throws, running out of memory included, goes to logFailure(). Answers false then.
template <typename F> bool guarded(const char* what, F&& job) noexcept {
    try {
        job();
        return true;
    } catch (...) {
        logFailure(what, std::current_exception());
    }
    return false;
}

} // namespace db::offthread
