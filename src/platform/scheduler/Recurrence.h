#pragma once
// Clock times and series. Views lay out in clock time: a moment is the clock reading in seconds
// (days since the epoch of the Julian calendar times 86400 plus the time of day), so a day is always
// 86400 and a weekly 09:00 stays 09:00 across both changes of daylight saving time.
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <compare>
#include <functional>
#include <limits>

namespace scheduler {

using Clock = qint64; // clock seconds

Clock toClock(const QDate& d, const QTime& t = QTime(0, 0));
Clock toClock(const QDateTime& dt); // its date and clock time as they stand
QDate clockDate(Clock c);
QTime clockTime(Clock c);
// The local date-time of a clock reading; a reading the clocks skip means the one after the gap, as
// ClockTime::resolved says.
QDateTime fromClock(Clock c);
inline constexpr Clock kDay = 86400;

// A clock reading, or none: what an event keeps of its times and the one type of a stored time in the
// calendar. Made, compared and taken apart without asking the time zone, which a QDateTime in local
// time does on every construction; a range holds tens of thousands of them. The zone is asked only
// where a reading meets real time, by one rule:
// - a reading the clocks skip (spring) means the same span after the gap (02:30 -> 03:30);
// - a reading they repeat (autumn) means its first pass, in summer time.
class ClockTime {
public:
    constexpr ClockTime() = default;
    // Its date and clock time as they stand, also a time skipped in spring; none without a date.
    ClockTime(const QDateTime& dt);
    ClockTime(const QDate& d, const QTime& t);
    static constexpr ClockTime of(Clock c) {
        ClockTime t;
        t.m_clock = c;
        return t;
    }
    // The reading of a moment in the system zone; none for an invalid one.
    static ClockTime atMoment(const QDateTime& moment);
    // The stored form "yyyy-MM-ddTHH:mm:ss" (a date alone is midnight); a skipped reading reads as the
    // one it means. None for an empty or unreadable text.
    static ClockTime fromText(QStringView text);
    static ClockTime fromText(QByteArrayView utf8);

    constexpr bool isValid() const { return m_clock != kNone; }
    constexpr Clock clock() const { return m_clock; }
    QDate date() const { return isValid() ? clockDate(m_clock) : QDate(); }
    QTime time() const { return isValid() ? clockTime(m_clock) : QTime(); }
    // The moment (Qt::UTC) the reading means; invalid for none.
    QDateTime moment() const;
    // The reading as it is kept: a skipped one becomes the one it means, every other stays.
    ClockTime resolved() const;
    bool isSkipped() const { return isValid() && resolved() != *this; }
    // In local time, resolved; invalid for none.
    QDateTime toDateTime() const;
    // "yyyy-MM-ddTHH:mm:ss" of the reading as it stands; empty for none.
    QString text() const;
    // On the clock: across a change of daylight saving time too.
    ClockTime addSecs(qint64 s) const { return isValid() ? of(m_clock + s) : ClockTime(); }
    // In real time: the reading of the moment `s` seconds after this one's.
    ClockTime addRealSecs(qint64 s) const;
    friend constexpr bool operator==(ClockTime, ClockTime) = default;
    friend constexpr auto operator<=>(ClockTime, ClockTime) = default;

private:
    static constexpr Clock kNone = std::numeric_limits<Clock>::min();
    Clock m_clock = kNone;
};
// For test messages.
char* toString(const ClockTime& t);
// Today as the program's one clock says (tests set it); the system date until one is handed in.
using TodaySource = QDate (*)();
void setTodaySource(TodaySource source);
QDate today();
// When a reminder is due: whole days before the start keep its clock time, other leads are real
// minutes before the moment the start means. The editor, the dialogs and the firing share it.
ClockTime reminderFor(ClockTime start, int minutesBefore);

// One iCalendar RRULE as the editor offers it: daily, weekly on weekdays, monthly on a day or on
// the n-th weekday, yearly; no end, COUNT or UNTIL; INTERVAL.
struct RecurrenceRule {
    enum Freq { None, Daily, Weekly, Monthly, Yearly };
    Freq freq = None;
    int interval = 1;
    QList<int> weekdays; // 1 Monday .. 7 Sunday; weekly: the days, monthly/yearly: one day with ordinal
    int ordinal = 0;     // monthly/yearly on the n-th weekday (1..5, -1 last); 0 by day of month
    int monthDay = 0;    // 0: the first occurrence's day; negative counts from the month's end
    int month = 0;       // yearly: 0 the first occurrence's month
    int count = 0;       // 0: no count
    QDate until;         // null: no end date; the last day an occurrence may start on

    bool isValid() const { return freq != None; }
    static RecurrenceRule parse(const QString& rrule);
    QString toString() const;
    bool operator==(const RecurrenceRule&) const = default;
};

// Calls `take(start)` for every occurrence of the series whose span [start, start + duration)
// overlaps [from, to), in order. The first occurrence is `first` itself and counts; later ones
// keep its clock time; one the clocks skip is the time it means (ClockTime::resolved). Days that do not exist
// (the 31st of a short month, 29 February) are skipped, as RFC 5545 says. Without a count the expansion
// starts near `from`, so a long series costs only what it shows.
void expand(const RecurrenceRule& rule, Clock first, Clock duration, Clock from, Clock to,
            const std::function<void(Clock)>& take);

// The occurrence starts of a series from its first one, at most `limit` (tests and the list).
QList<Clock> occurrences(const RecurrenceRule& rule, Clock first, int limit);

} // namespace scheduler
