#include "internal/OffThread.h"
#include "internal/Sqlite.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace db::offthread {

bool inWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

namespace {

// Set once the disposer below is gone (the program's end): later discards free right away.
std::atomic<bool> g_disposerGone{false};

// One thread that frees what it is given, in the order given; ended and joined at the program's end.
class Disposer {
public:
    ~Disposer() {
        g_disposerGone = true;
        {
            std::lock_guard l(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    int pending() {
        std::lock_guard l(m_lock);
        return int(m_queue.size()) + (m_freeing ? 1 : 0);
    }

    void take(std::shared_ptr<void> owned) {
        {
            std::lock_guard l(m_lock);
            m_queue.push_back(std::move(owned));
            if (!m_thread.joinable()) m_thread = std::thread([this] { loop(); });
        }
        m_wake.notify_one();
    }

private:
    void loop() {
        std::unique_lock l(m_lock);
        for (;;) {
            m_wake.wait(l, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty()) return;
            std::shared_ptr<void> next = std::move(m_queue.front());
            m_queue.pop_front();
            m_freeing = true;
            l.unlock();
            next.reset();
            l.lock();
            m_freeing = false;
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<void>> m_queue;
    std::thread m_thread;
    bool m_stop = false;
    bool m_freeing = false;
};

Disposer& disposer() {
    static Disposer d;
    return d;
}

// Threads that stay for the next piece of work. A thread of its own for each call cost a clone and,
// at its end, an madvise of its stack that interrupts every CPU the process runs on: 2,000 times for
// one printed list of a million rows, read in batches. A call while all are busy (a nested one, from
// the events processed while the window waits) gets a new thread.
class Helfer {
public:
    // `fertig` runs after the thread counts as free again: the caller's next call, made as soon as it
    // learns the work is done, finds that thread instead of starting another.
    void start(std::function<void()> work, std::function<void()> fertig) {
        {
            std::lock_guard l(m_lock);
            m_queue.push_back({std::move(work), std::move(fertig)});
            // Every queued piece has a free thread or one being started.
            if (m_queue.size() > m_frei) {
                ++m_frei;
                std::thread([this] { loop(); }).detach();
            }
        }
        m_wake.notify_one();
    }

private:
    struct Stueck {
        std::function<void()> work, fertig;
    };

    void loop() {
        std::unique_lock l(m_lock);
        for (;;) {
            m_wake.wait(l, [this] { return !m_queue.empty(); });
            Stueck s = std::move(m_queue.front());
            m_queue.pop_front();
            --m_frei;
            l.unlock();
            // No exception may end the thread (and the program with it): run() hands the work's to its
            // caller, anything else that escapes a job is logged.
            guarded("Arbeit neben dem Fenster", [&] {
                s.work();
                s.work = nullptr; // what it holds is freed before the thread waits
            });
            s.work = nullptr;
            sql::quietThread(false);
            l.lock();
            ++m_frei;
            l.unlock();
            s.fertig();
            s.fertig = nullptr;
            l.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Stueck> m_queue;
    size_t m_frei = 0; // threads waiting or about to wait
};

// Never destroyed: its threads wait on it until the process ends.
Helfer& helfer() {
    static Helfer* h = new Helfer;
    return *h;
}

} // namespace

void startKept(std::function<void()> work) {
    helfer().start(std::move(work), [] {});
}

namespace {

// One run() as its work and its waiting thread share it.
struct Lauf {
    std::mutex lock;
    std::condition_variable changed;
    bool finished = false;
    bool tickAsked = false;
    std::exception_ptr error;
    // While the waiting thread serves the window's events: the loop to post to, and the tick to run.
    QEventLoop* loop = nullptr;
    const std::function<void()>* onTick = nullptr;
    // Run inline (off the window's thread): tickNow() runs the tick right there.
    const std::function<void()>* inlineTick = nullptr;
    // On the waiting thread: what the work posted before its end has been handled.
    bool drained = false;
    // A question of the work (askWaiting) and its answer.
    const std::function<void()>* question = nullptr;
    bool asking = false;   // the waiting thread runs it
    bool answered = false; // it has run
    bool refused = false;  // the wait failed: no question is run any more
    bool quits = false;    // the application quits: every question is answered "Abbruch" unasked
    std::exception_ptr questionError;
};

// On the waiting thread, at its tick: runs the work's question, if one waits, and the tick after it (what
// the question changed, a cancel clicked in it, reaches the work before it goes on). True when it ran one.
bool answerQuestion(Lauf& l, const std::function<void()>& tick) {
    const std::function<void()>* q = nullptr;
    {
        std::lock_guard g(l.lock);
        if (!l.question || l.asking || l.answered) return false;
        q = l.question;
        l.asking = true;
    }
    std::exception_ptr e;
    try {
        (*q)();
    } catch (...) {
        e = std::current_exception();
    }
    const auto answer = [&] {
        std::lock_guard g(l.lock);
        l.asking = false;
        l.answered = true;
        l.questionError = e;
        l.changed.notify_all();
    };
    try {
        if (tick) tick();
    } catch (...) {
        answer();
        throw;
    }
    answer();
    return true;
}

thread_local Lauf* t_lauf = nullptr;

// Waits in run() on this thread, and gates in force.
thread_local int t_waiting = 0;
thread_local int t_gates = 0;
// The cancel controls standing, and the innermost wait that serves no input (it serves it once a
// control stands).
thread_local std::vector<const std::function<bool(const QObject*)>*> t_controls;
thread_local QEventLoop* t_withoutInput = nullptr;
thread_local QEventLoop* t_toServeInput = nullptr; // ended to serve input from now on

bool heldBack(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// The run the current thread does the work of, for the time of the work.
struct LaufScope {
    Lauf* before;
    explicit LaufScope(Lauf* l) : before(std::exchange(t_lauf, l)) {}
    ~LaufScope() { t_lauf = before; }
    LaufScope(const LaufScope&) = delete;
    LaufScope& operator=(const LaufScope&) = delete;
};

// Waits for the work's end without serving anything (what the work is waited for after a failed wait).
void untilFinished(Lauf& l) {
    std::unique_lock g(l.lock);
    l.changed.wait(g, [&] { return l.finished; });
}

} // namespace

CancelControl::CancelControl(std::function<bool(const QObject*)> takes) : m_takes(std::move(takes)) {
    if (!inWindowThread()) return;
    t_controls.push_back(&m_takes);
    // A wait that serves no input now has a control to serve it to.
    if (t_withoutInput && t_toServeInput != t_withoutInput) {
        t_toServeInput = t_withoutInput;
        t_withoutInput->quit();
    }
}

CancelControl::~CancelControl() {
    std::erase(t_controls, &m_takes);
}

struct InputGate::Impl : QObject {
    std::vector<QPointer<QObject>> shown; // windows and widgets shown while the gate stands
    struct Held {
        QPointer<QObject> to;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> held;

    bool passes(const QObject* o) const {
        for (const auto* takes : t_controls)
            if ((*takes)(o)) return true;
        return std::any_of(shown.begin(), shown.end(), [o](const QPointer<QObject>& p) { return p == o; });
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::Show) {
            if (o->isWindowType() || o->isWidgetType()) shown.emplace_back(o);
            return false;
        }
        if (t == QEvent::MouseMove || t == QEvent::NonClientAreaMouseMove || t == QEvent::TabletMove)
            return !passes(o); // a pointer passing over a window is not kept
        if (!heldBack(t) || passes(o)) return false;
        held.push_back({QPointer<QObject>(o), std::unique_ptr<QEvent>(e->clone())});
        return true;
    }
};

InputGate::InputGate() {
    if (!inWindowThread()) return;
    d = new Impl;
    QCoreApplication::instance()->installEventFilter(d);
    ++t_gates;
}

InputGate::~InputGate() {
    if (!d) return;
    --t_gates;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(d);
    // Handed on in the order it came; an outer gate holds it again until its own end.
    for (Impl::Held& h : d->held)
        if (h.to) QCoreApplication::postEvent(h.to, h.event.release());
    delete d;
}

Quiet::Quiet() {
    ++t_waiting;
}

Quiet::~Quiet() {
    --t_waiting;
}

bool waiting() {
    return t_waiting > 0;
}

void serveWindow(bool waitForMore) {
    if (t_waiting > 0 || !inWindowThread()) return;
    // Without a gate no input at all: the window only paints.
    QEventLoop::ProcessEventsFlags flags =
        t_gates > 0 ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    if (waitForMore) flags |= QEventLoop::WaitForMoreEvents;
    QCoreApplication::processEvents(flags);
}

void serveHolding(std::optional<InputGate>& gate) {
    if (t_waiting > 0 || !inWindowThread()) return;
    if (!gate) gate.emplace();
    serveWindow();
}

bool askWaiting(const std::function<void()>& question) {
    Lauf* l = t_lauf;
    if (!l || l->inlineTick) {
        question();
        return true;
    }
    {
        std::unique_lock g(l->lock);
        if (l->quits) return false;
        if (l->refused) throw std::runtime_error("the wait beside the window has ended");
        l->question = &question;
        l->answered = false;
        l->questionError = nullptr;
        l->tickAsked = true;
        l->changed.notify_all();
        if (l->loop && l->onTick)
            QMetaObject::invokeMethod(
                l->loop, [f = l->onTick] { (*f)(); }, Qt::QueuedConnection);
        l->changed.wait(g, [&] { return l->answered || l->refused || l->quits; });
        l->question = nullptr;
        if (!l->answered) {
            if (l->quits) return false;
            throw std::runtime_error("the wait beside the window has ended");
        }
        l->answered = false;
    }
    if (l->questionError) std::rethrow_exception(std::exchange(l->questionError, nullptr));
    return true;
}

bool windowWaits() {
    return t_lauf && !t_lauf->inlineTick;
}

void tickNow() {
    Lauf* l = t_lauf;
    if (!l) return;
    if (l->inlineTick) {
        if (*l->inlineTick) (*l->inlineTick)();
        return;
    }
    std::lock_guard g(l->lock);
    l->tickAsked = true;
    l->changed.notify_all();
    if (l->loop && l->onTick)
        QMetaObject::invokeMethod(
            l->loop, [f = l->onTick] { (*f)(); }, Qt::QueuedConnection);
}

void run(const std::function<void()>& work, const Wait& wait) {
    if (!inWindowThread()) {
        Lauf hier;
        hier.inlineTick = &wait.tick;
        const LaufScope scope(&hier);
        work();
        return;
    }
    auto lauf = std::make_shared<Lauf>();
    // The thread owns copies of what it needs: nothing of the caller's outlives the wait below.
    helfer().start(
        [lauf, work] {
            const LaufScope scope(lauf.get());
            try {
                work();
            } catch (...) {
                lauf->error = std::current_exception();
            }
        },
        [lauf] {
            std::lock_guard g(lauf->lock);
            lauf->finished = true;
            lauf->changed.notify_all();
            // Queued behind everything the work posted, so that the window has handled that first.
            if (lauf->loop)
                QMetaObject::invokeMethod(
                    lauf->loop,
                    [lauf] {
                        lauf->drained = true;
                        if (lauf->loop) lauf->loop->quit();
                    },
                    Qt::QueuedConnection);
        });
    std::exception_ptr failed; // of the wait itself
    bool quits = false;        // the application quits: the loops of this thread end at once
    const Quiet waitingHere;
    // The one rule for input while the window waits: held back but for the progress's own cancel and
    // what the wait shows meanwhile (a question of the work), unless the caller's window takes it all.
    std::optional<InputGate> gate;
    if (!wait.userInput) gate.emplace();
    try {
        // Work of a moment (a commit, a hash) ends before anything else happens here: nothing the
        // window does meanwhile runs in the middle of it.
        const auto quick = std::chrono::steady_clock::now() + kTick;
        bool served = false;
        // A question is asked in the loop below: a quit during it ends that loop, which is how the wait
        // learns of it.
        for (;;) {
            std::unique_lock g(lauf->lock);
            lauf->changed.wait_until(g, quick, [&] { return lauf->finished || lauf->tickAsked; });
            if (lauf->finished) break;
            if (!lauf->tickAsked || lauf->question) {
                served = true;
                break;
            }
            lauf->tickAsked = false;
            g.unlock();
            if (wait.tick) wait.tick();
        }
        if (served) {
            QEventLoop loop;
            // After a question the loop is entered anew before anything else runs here: a loop entered
            // while the application quits returns at once, so no further question is asked then.
            bool reenter = false;
            const std::function<void()> onTick = [&] {
                // A quit ends the loop at once, yet what was queued beside it still runs in the same pass
                // (a tick too): a question asked then would show after the quit.
                if (reenter || !loop.isRunning()) return;
                {
                    std::lock_guard g(lauf->lock);
                    lauf->tickAsked = false;
                }
                try {
                    if (wait.tick) wait.tick();
                    if (loop.isRunning() && answerQuestion(*lauf, wait.tick)) {
                        reenter = true;
                        loop.quit();
                    }
                } catch (...) {
                    // No exception may cross the event loop: it is thrown on once the loop has ended.
                    if (!failed) failed = std::current_exception();
                    loop.quit();
                }
            };
            QTimer tick;
            tick.setInterval(kTick);
            QObject::connect(&tick, &QTimer::timeout, &loop, onTick);
            {
                std::lock_guard g(lauf->lock);
                served = !lauf->finished;
                if (served) {
                    lauf->loop = &loop;
                    lauf->onTick = &onTick;
                    if (lauf->tickAsked) QMetaObject::invokeMethod(&loop, onTick, Qt::QueuedConnection);
                }
            }
            if (served) {
                tick.start();
                // Input is served to the window that takes it all, or through the gate once a cancel
                // control stands (a progress box shown meanwhile ends the loop that serves none).
                for (;;) {
                    const bool input = wait.userInput || !t_controls.empty();
                    QEventLoop* const outer = t_withoutInput;
                    if (!input) t_withoutInput = &loop;
                    try {
                        loop.exec(input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
                    } catch (...) {
                        if (!failed) failed = std::current_exception();
                    }
                    t_withoutInput = outer;
                    // Again only when a cancel control ended it. Ended for no reason of its own, the
                    // application quits: it ends every loop at once, and one started now returns at once.
                    bool again = t_toServeInput == &loop;
                    if (again) t_toServeInput = nullptr;
                    if (std::exchange(reenter, false)) again = true;
                    if (again) {
                        // What the ended loop left undone (a tick the work asked for meanwhile) runs now.
                        std::lock_guard g(lauf->lock);
                        if (lauf->tickAsked) QMetaObject::invokeMethod(&loop, onTick, Qt::QueuedConnection);
                    }
                    if (!lauf->drained && !failed && !again) quits = true;
                    if (lauf->drained || failed || !again) break;
                }
                std::lock_guard g(lauf->lock);
                lauf->loop = nullptr;
                lauf->onTick = nullptr;
            }
        }
    } catch (...) {
        if (!failed) failed = std::current_exception();
    }
    if (failed) {
        {
            std::lock_guard g(lauf->lock);
            lauf->refused = true;
            lauf->changed.notify_all();
        }
        // The work may use what the caller holds: it ends before the caller goes on.
        if (wait.halt) guarded("Anhalten der Arbeit", wait.halt);
        untilFinished(*lauf);
        std::rethrow_exception(failed);
    }
    if (quits) {
        // Nothing serves the window any more: no tick hears a cancel, no question is answered. The work
        // is cancelled and its questions refused, so that it ends as its cancel says (what is done kept
        // or rolled back), and then waited for. Cancelled first: a refused question finds it so.
        if (wait.halt) guarded("Anhalten der Arbeit", wait.halt);
        std::lock_guard g(lauf->lock);
        lauf->quits = true;
        lauf->changed.notify_all();
    }
    untilFinished(*lauf);
    if (lauf->error) std::rethrow_exception(lauf->error);
}

void discard(std::shared_ptr<void> owned) {
    if (owned && !g_disposerGone) disposer().take(std::move(owned));
}

namespace {

using Clock = std::chrono::steady_clock;

// A file found whole in memory is taken to stay so for a moment: a list read a page at a time, or a
// loop of lookups, asks at every step. Not longer: the system may page out what was read a moment ago.
constexpr auto kAtHandFor = std::chrono::milliseconds(100);

struct FilePages {
    Clock::time_point atHandAt{};
    bool atHand = false;
    bool reading = false; // readAhead() has a thread reading it
};
std::mutex g_pagesLock;
std::map<QString, FilePages>& filePages() {
    static auto* m = new std::map<QString, FilePages>; // used by kept threads up to the process's end
    return *m;
}

void noteAtHand(const QString& file) {
    std::lock_guard l(g_pagesLock);
    FilePages& p = filePages()[file];
    p.atHand = true;
    p.atHandAt = Clock::now();
}

// The file open for reading when it is one to read whole: size at most kReadWholeBytes.
struct SmallFile {
    int fd = -1;
    qint64 size = 0;
    explicit SmallFile(const QString& file) {
        fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        struct stat sb {};
        if (fd >= 0 && (fstat(fd, &sb) != 0 || sb.st_size > kReadWholeBytes)) close();
        size = fd >= 0 ? qint64(sb.st_size) : 0;
    }
    ~SmallFile() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

#ifndef SYS_cachestat
#define SYS_cachestat 451
#endif

// Whether every page of the open file from `offset` on, `length` bytes, is in memory; true when the
// system cannot tell.
bool allCached(int fd, qint64 offset, qint64 length) {
    const qint64 page = sysconf(_SC_PAGESIZE);
    const qint64 from = offset / page * page;
    length += offset - from;
    const quint64 pages = quint64((length + page - 1) / page);
    if (pages == 0) return true;
    struct {
        quint64 off, len;
    } range{quint64(from), quint64(length)};
    struct {
        quint64 cache, dirty, writeback, evicted, recentlyEvicted;
    } st{};
    if (syscall(SYS_cachestat, fd, &range, &st, 0) == 0) return st.cache >= pages;
    // A kernel without cachestat: mincore over a mapping that is never touched.
    void* m = mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd, from);
    if (m == MAP_FAILED) return true;
    std::vector<unsigned char> v(pages);
    const bool all = mincore(m, size_t(length), v.data()) != 0 ||
                     std::all_of(v.begin(), v.end(), [](unsigned char c) { return c & 1; });
    munmap(m, size_t(length));
    return all;
}

void readInto(const SmallFile& f) {
    // Every read asked for before the first is waited for: the disk serves them together.
    constexpr qint64 kChunk = qint64(128) << 10;
    for (qint64 at = 0; at < f.size; at += kChunk)
        posix_fadvise(f.fd, at, kChunk, POSIX_FADV_WILLNEED);
    std::vector<char> buf(size_t(1) << 20);
    for (off_t at = 0;;) {
        const ssize_t n = pread(f.fd, buf.data(), buf.size(), at);
        if (n <= 0) break;
        at += n;
    }
}

} // namespace

bool pagesAtHand(const QString& file) {
    {
        std::lock_guard l(g_pagesLock);
        const auto it = filePages().find(file);
        if (it != filePages().end() && it->second.atHand && Clock::now() - it->second.atHandAt < kAtHandFor)
            return true;
    }
    const SmallFile f(file);
    const bool all = f.fd < 0 || allCached(f.fd, 0, f.size);
    std::lock_guard l(g_pagesLock);
    FilePages& p = filePages()[file];
    p.atHand = all;
    if (all) p.atHandAt = Clock::now();
    return all;
}

void readAhead(const QString& file) {
    {
        std::lock_guard l(g_pagesLock);
        FilePages& p = filePages()[file];
        if (p.reading) return;
        p.reading = true;
    }
    helfer().start(
        [file] {
            readInto(SmallFile(file));
            noteAtHand(file);
        },
        [file] {
            std::lock_guard l(g_pagesLock);
            filePages()[file].reading = false;
        });
}

bool pagesAtHand(sqlite3* h, bool wait) {
    if (!h || !inWindowThread()) return true;
    const char* name = sqlite3_db_filename(h, "main");
    if (!name || !*name) return true;
    const QString file = QString::fromUtf8(name);
    if (pagesAtHand(file)) return true;
    // Inside a transaction nothing else may run meanwhile: the file is only read ahead.
    if (!wait || !sqlite3_get_autocommit(h)) {
        readAhead(file);
        return false;
    }
    readWhole(file);
    return true;
}

bool inMemory(const QString& file, qint64 offset, qint64 length) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool all = allCached(fd, offset, length);
    ::close(fd);
    return all;
}

void dropPages(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    std::lock_guard l(g_pagesLock);
    filePages()[file].atHand = false;
}

void readWhole(const QString& file) {
    run([&file] { readInto(SmallFile(file)); });
    noteAtHand(file);
}

int discardsPending() {
    return g_disposerGone ? 0 : disposer().pending();
}

} // namespace db::offthread
