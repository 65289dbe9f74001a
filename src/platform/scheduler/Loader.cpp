/*
 * Turns stored events into what a view shows, and runs such readings one at a time on a separate
 * thread. A job handed to run() waits in m_waiting until loop() takes it, and the function it
 * returns is posted back to the window thread. Job numbers tie this together: raising m_newest
 * makes older work stale, which both the stop question and the posted call test. Without a reader
 * the job runs inside run() itself and no thread starts.
 */
#include "platform/scheduler/Loader.h"

#include <QHash>

namespace scheduler {

namespace {

// A store read in the call, for stores without a reader of their own.
class StoreReader : public RangeReader {
public:
    explicit StoreReader(Store* s) : m_store(s) {}
    QList<Event> events(ClockTime from, ClockTime to, bool, const std::function<bool()>&,
                        QString* error) override {
        QList<Event> out = m_store->events(from, to);
        if (error) *error = m_store->lastError();
        return out;
    }

private:
    Store* m_store;
};

// Rules by their text: a range holds many series of few rules.
class Rules {
public:
    // The reference points into the hash, and a later insert may move its entries, so use it up
    // before the next call.
    const RecurrenceRule& of(const QString& text) {
        auto it = m_rules.constFind(text);
        if (it == m_rules.cend()) it = m_rules.insert(text, RecurrenceRule::parse(text));
        return *it;
    }

private:
    QHash<QString, RecurrenceRule> m_rules;
};

const RecurrenceRule kNone;

} // namespace

bool readRange(RangeReader& reader, RangeContent& c, const std::function<bool()>& stop) {
    const bool year = c.kind == ViewKind::Year;
    const Clock from = toClock(c.first), to = toClock(c.first.addDays(c.days));
    c.events = reader.events(ClockTime::of(from), ClockTime::of(to), year, stop, &c.error);
    c.occurrences.clear();
    if (year)
        c.busyDays = QBitArray(c.days);
    else
        c.occurrences.reserve(c.events.size());
    Rules rules;
    for (int i = 0; i < c.events.size(); ++i) {
        // Asked at events 0, 1024, 2048 and so on; false leaves c only partly filled.
        if ((i & 1023) == 0 && stop()) return false;
        const Event& e = c.events[i];
        const Clock start = e.start.clock();
        // A finish before the start counts as no length. An event without length is then tested as
        // one unit long, so it still shows when it starts exactly at from.
        const Clock duration = std::max<Clock>(0, e.finish.clock() - start);
        if (!year && e.recurrence.isEmpty()) {
            // Most events are single: no series to walk.
            if (start < to && start + std::max<Clock>(duration, 1) > from)
                c.occurrences << Occurrence{i, start, start + duration, e.allDay, e.resourceId};
            continue;
        }
        const RecurrenceRule& rule = e.recurrence.isEmpty() ? kNone : rules.of(e.recurrence);
        expand(rule, start, duration, from, to, [&](Clock o) {
            if (year) {
                // The year shows only which days are busy.
                const Clock a = std::max(o, from), b = std::min(o + std::max<Clock>(duration, 1), to);
                // Steps back to midnight of the first day touched, then goes day by day. With from
                // at day 0, an event from day 2 22:00 to day 3 02:00 sets bits 2 and 3; one ending
                // at midnight leaves the new day free, as d < b fails.
                for (Clock d = a - (a - from) % kDay; d < b; d += kDay)
                    c.busyDays.setBit(int((d - from) / kDay));
                return;
            }
            c.occurrences << Occurrence{i, o, o + duration, e.allDay, e.resourceId};
        });
    }
    if (year) c.events.clear(); // the year keeps only the days
    return !stop();
}

bool findOccurrence(RangeReader& reader, Clock from, bool forward, const std::function<bool()>& stop,
                    Clock* found, QString* error) {
    Rules rules;
    for (const int span : {31, 366, 3660}) {
        const Clock a = forward ? from : from - span * kDay;
        const Clock b = forward ? from + span * kDay : from;
        bool any = false;
        Clock best = 0;
        for (const Event& e : reader.events(ClockTime::of(a), ClockTime::of(b), true, stop, error)) {
            const Clock s = e.start.clock();
            expand(e.recurrence.isEmpty() ? kNone : rules.of(e.recurrence), s,
                   std::max<Clock>(0, e.finish.clock() - s), a, b, [&](Clock c) {
                       // Going forward, an occurrence already running at from does not count;
                       // going back, one starting exactly at from does not.
                       if (forward ? c < from : c >= from) return;
                       if (!any || (forward ? c < best : c > best)) best = c;
                       any = true;
                   });
        }
        if (stop() || (error && !error->isEmpty())) return false;
        if (any) {
            *found = best;
            return true;
        }
    }
    return false;
}

Loader::Loader(QObject* context, Store* store)
    : m_context(context), m_store(store), m_reader(store->rangeReader()) {}

Loader::~Loader() {
    {
        std::lock_guard l(m_lock);
        m_quit = true;
        m_waiting.clear();
    }
    // Job numbers start at 1, so 0 matches none and stop() turns true for whichever job runs.
    m_newest = 0; // the running job stops at its next question
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

quint64 Loader::run(Job job) {
    const quint64 n = ++m_newest;
    if (!m_reader) {
        StoreReader reader(m_store);
        const Finish f = job(reader, [] { return false; });
        // Set before f runs, so that busy() is already false inside it.
        m_finished = n;
        if (f) f();
        return n;
    }
    {
        std::lock_guard l(m_lock);
        m_waiting.clear();
        m_waiting.emplace_back(n, std::move(job));
        if (!m_thread.joinable()) m_thread = std::thread([this] { loop(); });
    }
    m_wake.notify_one();
    return n;
}

void Loader::cancel() {
    if (!m_reader) return;
    std::lock_guard l(m_lock);
    m_waiting.clear();
    // No job bears this number: with job 4 running, m_newest becomes 5 and the next run() takes 6.
    // Until that one finishes, busy() stays true.
    ++m_newest;
}

void Loader::loop() {
    for (;;) {
        std::pair<quint64, Job> job;
        {
            std::unique_lock l(m_lock);
            m_wake.wait(l, [this] { return m_quit || !m_waiting.empty(); });
            if (m_quit) break;
            job = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        const quint64 n = job.first;
        const auto stop = [this, n] { return m_newest.load() != n; };
        Finish f;
        try {
            f = job.second(*m_reader, stop);
        } catch (...) {
            // A job reports its own failures; this one just ends.
        }
        if (stop()) continue;
        // Posted even when f is empty, since m_finished must advance for busy() to end. The number
        // is compared again on arrival because run() or cancel() may have come in between.
        QMetaObject::invokeMethod(
            m_context,
            [this, n, f] {
                if (n != m_newest.load()) return;
                m_finished = n;
                if (f) f();
            },
            Qt::QueuedConnection);
    }
    // The reader's connection belongs to this thread.
    m_reader.reset();
}

} // namespace scheduler
