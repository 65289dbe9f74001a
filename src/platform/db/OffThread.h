#pragma once
// Work beside the window: the one way the window's thread waits for work on another thread, and the
// one way work nobody waits for reports a failure. docs/threads.md names every thread and what may run
// there.
#include <QString>
#include <QtGlobal>

class QObject;

#include <chrono>
#include <exception>
#include <functional>
#include <new>
#include <optional>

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
    // Runs when the wait itself fails (the tick, or an event served meanwhile, threw) or the application
    // quits: the work should end soon (as a cancel ends it), as it is waited for before the wait returns.
    std::function<void()> halt;
    // The user may click and type meanwhile (a window whose own button cancels the work); otherwise
    // the user's input waits until the work is done.
    bool userInput = false;
};

// Runs `work` and returns when it is done. Called in the window's thread, the work runs on a kept
// thread. Work that ends within one tick returns before anything else happened here; longer work is
// waited for in an event loop that serves paints, timers and what other threads post at once (user
// input only with `wait.userInput`), runs `wait.tick` every kTick and ends after what the work posted
// before its end. When the application quits meanwhile (QCoreApplication::exit ends the loop), the
// wait runs `wait.halt`, refuses every further question of the work (askWaiting) and waits for its end.
// Called in any other thread (there is no window to paint) or without an application, the work runs
// right there, and tickNow() runs the tick right there.
// An exception of the work is thrown here once the work has ended; so is one of the wait itself.
void run(const std::function<void()>& work, const Wait& wait = {});

// True while the calling thread waits in run() (its ticks and the events it serves included): the wait
// paints, a progress only sets its values.
bool waiting();

// A progress's own cancel control, while it lives (made on the window's thread): the user's input to
// it reaches it during a wait (run) and during serveWindow(). `takes` answers true for the receivers
// that make up the control: the button, the window holding it (where a click or key arrives first),
// the box.
class CancelControl {
public:
    explicit CancelControl(std::function<bool(const QObject* receiver)> takes);
    ~CancelControl();
    CancelControl(const CancelControl&) = delete;
    CancelControl& operator=(const CancelControl&) = delete;

private:
    std::function<bool(const QObject*)> m_takes;
};

// Holds the user's input back on the window's thread while it lives: keys, clicks and the wheel reach
// only the cancel controls (CancelControl) and windows shown meanwhile (a question, a progress box);
// the rest is handed on, in its order, when the gate ends (posted to its receivers), so that nothing
// typed is lost and nothing starts in the middle of the work. Gates nest. run() holds one while it
// serves the window's events; a progress whose work runs on the window's thread holds one for its
// serveWindow() calls. Elsewhere (no application, another thread) it does nothing.
class InputGate {
public:
    InputGate();
    ~InputGate();
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

private:
    struct Impl;
    Impl* d = nullptr;
};

// While it lives, serveWindow() serves nothing on this thread and waiting() is true: a progress told a
// wait's last figures after the wait only sets its values.
class Quiet {
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

// For work on the window's thread itself, now and then between its steps: paints and serves the
// window's events once (timers, what other threads posted), user input as the gates in force let it
// through. `waitForMore`: waits for at least one event first. Inside a run() it does nothing (the wait
// serves); off the window's thread neither.
void serveWindow(bool waitForMore = false);

// The same for a progress of such work: from its first call on, `gate` holds the user's input back
// until the progress ends (only its cancel control takes input meanwhile). Nothing inside a run().
void serveHolding(std::optional<InputGate>& gate);

// From the work: runs `question` on the waiting thread (the window's: a question to the user, a look at
// its cursors) in the wait's loop, then the wait's tick, and returns true when both have run; what `question`
// throws is thrown here. Work that runs right there (off the window's thread) asks right there. Once the wait
// itself has failed it throws at once: the work is to end. Once the application quits the question is
// not asked and the answer is false: the work takes it as "Abbruch" (the wait has cancelled it, too).
bool askWaiting(const std::function<void()>& question);

// From the work: true when the window's thread waits for it in run(), so that askWaiting() asks there.
bool windowWaits();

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
