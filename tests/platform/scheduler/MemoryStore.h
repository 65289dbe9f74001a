#pragma once
// A scheduler store over a list in memory, counting its reads; writes can be made to fail.
#include "platform/scheduler/Store.h"

namespace testing_scheduler {

class MemoryStore : public scheduler::Store {
public:
    QList<scheduler::Event> rows;
    QList<scheduler::Resource> resourceRows;
    int reads = 0;
    bool failWrites = false;
    qint64 nextId = 1;

    QList<scheduler::Event> events(const QDateTime& from, const QDateTime& to) override {
        ++reads;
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
    QList<scheduler::Resource> resources() override { return resourceRows; }
    qint64 insert(const scheduler::Event& e) override {
        if (failWrites) return 0;
        scheduler::Event c = e;
        c.id = nextId++;
        rows << c;
        return c.id;
    }
    bool update(const scheduler::Event& e) override {
        if (failWrites) return false;
        for (scheduler::Event& r : rows)
            if (r.id == e.id) {
                r = e;
                return true;
            }
        return false;
    }
    bool remove(qint64 id) override {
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
};

} // namespace testing_scheduler
