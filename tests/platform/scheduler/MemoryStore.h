#pragma once
// A scheduler store over a list in memory, counting its reads; writes can be made to fail. With
// `background` on, the view reads it on its loading thread, and `hold` keeps such readings waiting
// until released (or until the view no longer wants them).
#include "platform/scheduler/Store.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>

namespace testing_scheduler {

class MemoryStore : public scheduler::Store {
public:
    QList<scheduler::Event> rows;
    QList<scheduler::Resource> resourceRows;
    int reads = 0;
    int resourceReads = 0;
    bool failWrites = false;
    qint64 nextId = 1;
    // The loading thread: readings there, where they ran, and whether one was told to stop.
    bool background = false;
    std::atomic<bool> hold{false};
    std::atomic<int> heldReads{0}; // readings that began to wait
    std::atomic<int> backgroundReads{0};
    // Held readings told to stop. Readings the view drops as it opens (each of its first calls
    // supersedes the last) are not counted: whether the loading thread took them yet is chance.
    std::atomic<int> stoppedReads{0};
    std::atomic<bool> readOnWindowThread{false};
    QString readError; // a reading on the loading thread fails with it

    MemoryStore() = default;
    // A fresh store for the next test (no view may still read the old one).
    MemoryStore& operator=(MemoryStore&& o) {
        rows = std::move(o.rows);
        resourceRows = std::move(o.resourceRows);
        reads = o.reads;
        resourceReads = o.resourceReads;
        failWrites = o.failWrites;
        nextId = o.nextId;
        background = o.background;
        hold = o.hold.load();
        heldReads = o.heldReads.load();
        backgroundReads = o.backgroundReads.load();
        stoppedReads = o.stoppedReads.load();
        readOnWindowThread = o.readOnWindowThread.load();
        readError = o.readError;
        return *this;
    }

    QList<scheduler::Event> events(scheduler::ClockTime from, scheduler::ClockTime to) override {
        std::lock_guard l(m_lock);
        ++reads;
        return inRange(from, to);
    }
    std::unique_ptr<scheduler::RangeReader> rangeReader() override {
        if (!background) return nullptr;
        return std::make_unique<Reader>(this);
    }
    QList<scheduler::Resource> resources() override {
        ++resourceReads;
        return resourceRows;
    }
    qint64 insert(const scheduler::Event& e) override {
        std::lock_guard l(m_lock);
        if (failWrites) return 0;
        scheduler::Event c = e;
        c.id = nextId++;
        rows << c;
        return c.id;
    }
    bool update(const scheduler::Event& e) override {
        std::lock_guard l(m_lock);
        if (failWrites) return false;
        for (scheduler::Event& r : rows)
            if (r.id == e.id) {
                r = e;
                return true;
            }
        return false;
    }
    bool remove(qint64 id) override {
        std::lock_guard l(m_lock);
        if (failWrites) return false;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].id == id) {
                rows.removeAt(i);
                return true;
            }
        return false;
    }
    QString lastError() const override { return failWrites ? QStringLiteral("disk I/O error") : QString(); }

    const scheduler::Event* byId(qint64 id) const {
        for (const scheduler::Event& r : rows)
            if (r.id == id) return &r;
        return nullptr;
    }
    qint64 add(const QDateTime& start, const QDateTime& finish, int resource, const QString& caption,
               const QString& rule = QString(), bool allDay = false) {
        scheduler::Event e;
        e.start = start;
        e.finish = finish;
        e.resourceId = resource;
        e.caption = caption;
        e.recurrence = rule;
        e.allDay = allDay;
        e.state = 2;
        e.type = rule.isEmpty() ? scheduler::EventType::Single : scheduler::EventType::Pattern;
        return insert(e);
    }

private:
    QList<scheduler::Event> inRange(scheduler::ClockTime from, scheduler::ClockTime to) const {
        QList<scheduler::Event> out;
        for (const scheduler::Event& e : rows) {
            if (!e.recurrence.isEmpty()) {
                if (e.start < to) out << e;
            } else if (e.start < to && (e.finish > from || (e.finish == e.start && e.start >= from))) {
                out << e;
            }
        }
        return out;
    }

    class Reader : public scheduler::RangeReader {
    public:
        explicit Reader(MemoryStore* s) : m_store(s) {}
        QList<scheduler::Event> events(scheduler::ClockTime from, scheduler::ClockTime to, bool,
                                       const std::function<bool()>& stop, QString* error) override {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                m_store->readOnWindowThread = true;
            const bool held = m_store->hold;
            if (held) ++m_store->heldReads;
            while (m_store->hold && !stop())
                QThread::msleep(2);
            if (stop()) {
                if (held) ++m_store->stoppedReads;
                return {};
            }
            ++m_store->backgroundReads;
            if (!m_store->readError.isEmpty()) {
                *error = m_store->readError;
                return {};
            }
            std::lock_guard l(m_store->m_lock);
            return m_store->inRange(from, to);
        }

    private:
        MemoryStore* m_store;
    };

    std::mutex m_lock;
};

} // namespace testing_scheduler
