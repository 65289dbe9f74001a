#pragma once
// What the view reads, read on a thread of the view's own: a step of the view never waits for the
// store, and the newest step wins (a job still waiting is dropped, the running one asked to stop).
// A store without a reader for that thread is read in the call, on the window thread.
#include "platform/scheduler/Geometry.h"
#include "platform/scheduler/Store.h"

#include <QBitArray>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace scheduler {

// What a range shows: the events read and their occurrences in the range; the year view keeps only
// which of its days are busy.
struct RangeContent {
    ViewKind kind = ViewKind::Day;
    QDate first;
    int days = 0;
    QList<Event> events;
    QList<Occurrence> occurrences;
    QBitArray busyDays;
    QString error;
};

// Reads `kind` from `first` for `days` and expands its series. False when `stop` ended it early.
bool readRange(RangeReader& reader, RangeContent& c, const std::function<bool()>& stop);

// The first occurrence starting at or after `from` (forward) or the last one before it, searched in
// ever wider spans; false when there is none within ten years (or `stop` ended the search).
bool findOccurrence(RangeReader& reader, Clock from, bool forward, const std::function<bool()>& stop,
                    Clock* found, QString* error);

class Loader {
public:
    // Runs on the window thread after the job, unless a newer job came meanwhile.
    using Finish = std::function<void()>;
    using Job = std::function<Finish(RangeReader& reader, const std::function<bool()>& stop)>;

    // `context`: the window-thread object the results go to. Reads through the store's own reader
    // on the loading thread, or through `store` in the call when it has none.
    Loader(QObject* context, Store* store);
    ~Loader(); // asks the running job to stop and waits for the thread
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    bool inBackground() const { return m_reader != nullptr; }
    // Runs `job` (in the background: after the running one ends); answers its number.
    quint64 run(Job job);
    // True while the newest job has not finished.
    bool busy() const { return m_finished != m_newest; }
    // Drops the waiting job and stops the running one (before a write, whose lock must not wait for
    // a reading); the caller runs the next job.
    void cancel();

private:
    void loop();

    QObject* m_context;
    Store* m_store;
    std::unique_ptr<RangeReader> m_reader; // used and destroyed on the loading thread
    std::atomic<quint64> m_newest{0};
    quint64 m_finished = 0; // window thread
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::pair<quint64, Job>> m_waiting; // at most one
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace scheduler
