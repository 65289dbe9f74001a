#include "internal/OffThread.h"
#include "internal/Sqlite.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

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
            s.work();
            s.work = nullptr; // what it holds is freed before the thread waits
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

void run(const std::function<void()>& work) {
    if (!inWindowThread()) {
        work();
        return;
    }
    struct State {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr error;
    };
    auto state = std::make_shared<State>();
    // The thread owns copies of what it needs: nothing of the caller's outlives the wait below.
    helfer().start(
        [state, work] {
            try {
                work();
            } catch (...) {
                state->error = std::current_exception();
            }
        },
        [state] {
            {
                std::lock_guard l(state->lock);
                state->finished = true;
            }
            state->done.notify_all();
        });
    for (;;) {
        {
            std::unique_lock l(state->lock);
            if (state->done.wait_for(l, std::chrono::milliseconds(10), [&] { return state->finished; }))
                break;
        }
        try {
            // The window paints meanwhile; the user's input waits.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        } catch (...) {
            // The work may use what the caller holds: it ends before the caller goes on.
            std::unique_lock l(state->lock);
            state->done.wait(l, [&] { return state->finished; });
            throw;
        }
    }
    if (state->error) std::rethrow_exception(state->error);
}

void discard(std::shared_ptr<void> owned) {
    if (owned && !g_disposerGone) disposer().take(std::move(owned));
}

int discardsPending() {
    return g_disposerGone ? 0 : disposer().pending();
}

} // namespace db::offthread
