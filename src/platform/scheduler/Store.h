#pragma once
// What the scheduler widget reads and writes. The widget knows no table: the calendar library
// implements this over its event and resource tables, tests over a list in memory.
#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/scheduler/Recurrence.h"

#include <functional>
#include <memory>

namespace scheduler {

// Kind of an event row.
enum class EventType : int {
    Single = 0,  // one event
    Pattern = 1, // the first occurrence of a series; recurrence holds its rule
};

// One stored event. Times are clock times as the user typed them (no zone arithmetic here); the
// widget lays them out as they stand.
struct Event {
    qint64 id = 0; // 0 until the store gave it one
    EventType type = EventType::Single;
    ClockTime start;
    ClockTime finish; // exclusive; an all-day event ends at midnight after its last day
    bool allDay = false;
    QString caption;
    QString location;
    QString message;
    int labelColor = 0; // colour value in the program's encoding (0x00BBGGRR), 0 none
    int state = 0;      // show time as: 0 free, 1 tentative, 2 busy, 3 away
    int resourceId = 0;
    QString recurrence;     // an iCalendar RRULE ("FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10"), empty without
    ClockTime reminderDate; // none without reminder
    int reminderMinutesBeforeStart = 0;

    bool operator==(const Event&) const = default;
};

} // namespace scheduler

// Lists of events grow by moving their bytes: a month holds thousands.
Q_DECLARE_TYPEINFO(scheduler::Event, Q_RELOCATABLE_TYPE);

namespace scheduler {

struct Resource {
    int id = 0;
    QString name;
    int color = 0; // same encoding as Event::labelColor

    bool operator==(const Resource&) const = default;
};

// Reads ranges on the view's loading thread: made on the window thread, afterwards called only on
// the loading thread, one call at a time.
class RangeReader {
public:
    virtual ~RangeReader() = default;
    // As Store::events. `lean`: only what the year view needs (start, finish, all day, series).
    // `stop` answers true once nobody waits for the reading any more: the reader may end early, with
    // anything. A failure leaves its text in `error`.
    virtual QList<Event> events(ClockTime from, ClockTime to, bool lean, const std::function<bool()>& stop,
                                QString* error) = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // Every event that may show in the clock readings [from, to) as they stand (a day starts at its
    // midnight, also where the clocks skip it): single events overlapping the range and every
    // pattern whose first occurrence starts before `to` (the widget expands the rule itself and
    // keeps what falls into the range). Read again after each change.
    virtual QList<Event> events(ClockTime from, ClockTime to) = 0;
    // In the order of their columns.
    virtual QList<Resource> resources() = 0;

    // Each returns false (insert: 0) on failure; lastError() then holds the engine's text.
    virtual qint64 insert(const Event& e) = 0; // the new id
    virtual bool update(const Event& e) = 0;   // by e.id; a series changes as a whole
    virtual bool remove(qint64 id) = 0;
    virtual QString lastError() const = 0;

    // A reader for the view's loading thread, so that the window keeps answering while a range is
    // read. Null (the default): the view reads through events() on the window thread.
    virtual std::unique_ptr<RangeReader> rangeReader() { return nullptr; }
};

} // namespace scheduler
