/*
 * Converts between dates, clock readings and real moments, and turns recurrence rules into the
 * starts of a series. Readings are plain seconds, so most arithmetic needs no time zone; where one
 * meets real time, momentSecs and clockOfMoment ask the zone, with a per-thread cache of days in
 * front. RecurrenceRule::parse and toString translate the text form. expand and occurrences both
 * hand their work to walk, which goes period by period, takes days from candidates and resolves
 * each one against the zone before reporting it.
 */
#include "platform/scheduler/Recurrence.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace scheduler {

// An invalid time counts as midnight, and milliseconds are dropped. The date must be valid:
// callers such as the ClockTime constructors check it first.
Clock toClock(const QDate& d, const QTime& t) {
    const QTime tt = t.isValid() ? t : QTime(0, 0);
    return d.toJulianDay() * kDay + tt.msecsSinceStartOfDay() / 1000;
}

Clock toClock(const QDateTime& dt) {
    return toClock(dt.date(), dt.time());
}

// Division in C++ rounds toward zero, so negative readings are shifted to round down: -1 gives (-1
// - 86400 + 1) / 86400 = -1, the day before day 0, where plain division would give 0.
QDate clockDate(Clock c) {
    return QDate::fromJulianDay(c >= 0 ? c / kDay : (c - kDay + 1) / kDay);
}

// The second modulo brings a negative remainder back into 0..86399: for -1 it yields 86399, which
// is 23:59:59 and matches the day clockDate gives.
QTime clockTime(Clock c) {
    const qint64 s = ((c % kDay) + kDay) % kDay;
    return QTime(0, 0).addSecs(int(s));
}

namespace {

// Clock seconds of 1970-01-01 00:00: a reading less this is its seconds since the epoch as if it were UTC.
constexpr Clock kEpoch = 2440588 * kDay;

int offsetAt(qint64 utcSecs) {
    return QDateTime::fromSecsSinceEpoch(utcSecs, Qt::LocalTime).offsetFromUtc();
}

// Per day whether the zone's offset may change within its readings, and the offset when not: most
// days ask nothing more. Kept per thread for the zone it was asked under (tests change TZ).
struct ZoneDay {
    // No real day has this number, so an unused slot cannot pass for a cached one.
    qint64 jd = std::numeric_limits<qint64>::min();
    bool change = false;
    int offset = 0;
};

// A direct-mapped cache: a day's number picks its slot, and a day 512 later overwrites it. A
// returned reference therefore holds only until the next call of of() on the same thread.
class ZoneDays {
public:
    const ZoneDay& of(qint64 jd) {
        const char* tz = std::getenv("TZ");
        const bool set = tz != nullptr;
        // A changed, newly set or removed TZ empties all slots, because offsets cached under the
        // old zone would give wrong moments without any sign of it.
        if (set != m_tzSet || (set && m_tz != tz)) {
            m_tzSet = set;
            m_tz = set ? tz : "";
            for (ZoneDay& d : m_days)
                d = ZoneDay();
        }
        // Masking works because kSlots is a power of two; it gives an index in 0..511 for negative
        // day numbers as well.
        ZoneDay& d = m_days[jd & (kSlots - 1)];
        if (d.jd != jd) {
            // Readings of a day lie within 14 hours of its UTC span: offsets at either side cover them.
            const qint64 start = (jd * kDay - kEpoch);
            const int before = offsetAt(start - 14 * 3600);
            const int after = offsetAt(start + kDay + 14 * 3600);
            // The window is wider than the day, so neighbours of a change are flagged too. That
            // costs them the longer path in momentSecs but does not alter their result.
            d = {jd, before != after, before};
        }
        return d;
    }

private:
    static constexpr int kSlots = 512;
    ZoneDay m_days[kSlots];
    std::string m_tz;
    bool m_tzSet = false;
};

ZoneDays& zoneDays() {
    thread_local ZoneDays days;
    return days;
}

// Seconds since the epoch of the moment a reading means. On a day without a change one subtraction
// does it; otherwise each of the two possible offsets is tried and kept only if the zone really
// has it at the resulting moment.
qint64 momentSecs(Clock c) {
    const qint64 naive = c - kEpoch;
    const ZoneDay& day = zoneDays().of(c >= 0 ? c / kDay : (c - kDay + 1) / kDay);
    if (!day.change) return naive - day.offset;
    // The offsets half a day either side cover every change of the zone's rules.
    const int before = offsetAt(naive - 12 * 3600);
    const int after = offsetAt(naive + 12 * 3600);
    std::optional<qint64> hit;
    for (int o : {before, after}) {
        // With offsets of +1 h before and +2 h after a spring change at 01:00 UTC, 02:30 gives
        // 01:30 UTC and 00:30 UTC. The zone has the other offset at each, so neither fits, and the
        // fallback of 01:30 UTC reads as 03:30. In autumn both fit, and the smaller moment wins.
        const qint64 m = naive - o;
        if (offsetAt(m) != o) continue;
        // Two passes of the same reading: the earlier (summer) one.
        if (!hit || m < *hit) hit = m;
    }
    // Skipped: the offset before the gap, so the moment lies as far after the gap's start.
    return hit ? *hit : naive - before;
}

Clock clockOfMoment(qint64 utcSecs) {
    return utcSecs + offsetAt(utcSecs) + kEpoch;
}

// Goes to the moment and back, which moves a skipped reading past the gap and returns any other
// unchanged. The early return spares ordinary days the trip.
Clock resolvedClock(Clock c) {
    if (!zoneDays().of(clockDate(c).toJulianDay()).change) return c;
    return clockOfMoment(momentSecs(c));
}

} // namespace

// The reading is resolved first, so that QDateTime is not built from a local time that does not
// exist and left to choose its own way out of the gap.
QDateTime fromClock(Clock c) {
    const Clock r = resolvedClock(c);
    return QDateTime(clockDate(r), clockTime(r));
}

// Without a valid date m_clock keeps kNone, so the result is the empty ClockTime rather than some
// reading near day 0.
ClockTime::ClockTime(const QDateTime& dt) {
    const QDate d = dt.date();
    if (d.isValid()) m_clock = toClock(d, dt.time());
}

ClockTime::ClockTime(const QDate& d, const QTime& t) {
    if (d.isValid()) m_clock = toClock(d, t);
}

// The moment may carry any time spec, since only its seconds since the epoch are used; fractions
// of a second are lost.
ClockTime ClockTime::atMoment(const QDateTime& moment) {
    if (!moment.isValid()) return {};
    return of(clockOfMoment(moment.toSecsSinceEpoch()));
}

QDateTime ClockTime::moment() const {
    if (!isValid()) return {};
    return QDateTime::fromSecsSinceEpoch(momentSecs(m_clock), Qt::UTC);
}

ClockTime ClockTime::resolved() const {
    return isValid() ? of(resolvedClock(m_clock)) : ClockTime();
}

// The sum is made on the moment, not on the reading: one real hour after 01:30 is 03:30 on a night
// when the clocks jump from 02:00 to 03:00. addSecs would give 02:30 there.
ClockTime ClockTime::addRealSecs(qint64 s) const {
    return isValid() ? of(clockOfMoment(momentSecs(m_clock) + s)) : ClockTime();
}

QDateTime ClockTime::toDateTime() const {
    return isValid() ? fromClock(m_clock) : QDateTime();
}

QString ClockTime::text() const {
    if (!isValid()) return {};
    const QDate d = date();
    const QTime t = time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

namespace {

int code(QChar c) {
    return c.unicode();
}
// The cast keeps bytes above 127 from turning negative where char is signed.
int code(char c) {
    return static_cast<unsigned char>(c);
}

// Reads fixed positions of the stored form and does not check the separators between them. Under
// 10 characters there is no result, from 10 to 15 the time is midnight, from 16 the minutes count
// and from 19 the seconds; anything later is ignored.
template <class Text> ClockTime parseText(const Text& s) {
    // Digit by digit: a range holds tens of thousands of stored times.
    const auto digits = [&](qsizetype from, qsizetype n, bool* ok) {
        int v = 0;
        for (qsizetype i = from; i < from + n; ++i) {
            const int c = code(s[i]);
            if (c < '0' || c > '9') {
                *ok = false;
                return 0;
            }
            v = v * 10 + c - '0';
        }
        return v;
    };
    if (s.size() < 10) return {};
    bool ok = true;
    const QDate d(digits(0, 4, &ok), digits(5, 2, &ok), digits(8, 2, &ok));
    if (!ok || !d.isValid()) return {};
    QTime t(0, 0);
    if (s.size() >= 16) {
        bool tok = true;
        const int sec = s.size() >= 19 ? digits(17, 2, &tok) : 0;
        t = QTime(digits(11, 2, &tok), digits(14, 2, &tok), sec);
        // A broken time does not cost the date: the result falls back to midnight of that day.
        if (!tok || !t.isValid()) t = QTime(0, 0);
    }
    return ClockTime(d, t).resolved();
}

} // namespace

ClockTime ClockTime::fromText(QStringView text) {
    return parseText(text);
}

ClockTime ClockTime::fromText(QByteArrayView utf8) {
    return parseText(utf8);
}

// The text is a copy allocated by qstrdup and belongs to the caller, which must release it with
// delete[], as Qt Test does for its toString results.
char* toString(const ClockTime& t) {
    const QByteArray s =
        t.isValid() ? (t.date().toString(Qt::ISODate) + QLatin1Char('T') + t.time().toString()).toUtf8()
                    : QByteArray("none");
    return qstrdup(s.constData());
}

namespace {
TodaySource gToday = nullptr;
}

void setTodaySource(TodaySource source) {
    gToday = source;
}

QDate today() {
    return gToday ? gToday() : QDate::currentDate();
}

// A lead of 2880 minutes is two clock days, so a 09:00 start is reminded at 09:00 even across a
// clock change. A lead of 0, a negative one or one that is no multiple of 1440 is counted in real
// time.
ClockTime reminderFor(ClockTime start, int minutes) {
    if (!start.isValid()) return {};
    if (minutes > 0 && minutes % 1440 == 0)
        return start.resolved().addSecs(-qint64(minutes / 1440) * kDay).resolved();
    return start.addRealSecs(-qint64(minutes) * 60);
}

namespace {

const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// The comparison is case-sensitive, so the caller passes upper case. 0 means no weekday.
int dayNumber(const QString& s) {
    for (int i = 0; i < 7; ++i)
        if (s == QLatin1String(kDays[i])) return i + 1;
    return 0;
}

// Only the date part counts; a time or zone mark behind it is cut off. Unreadable text gives a
// null date, which means no end.
QDate parseUntil(const QString& v) {
    return QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd"));
}

// The day of a month by day number (negative from the end) or by the n-th weekday; null when the
// month has no such day.
QDate dayInMonth(int year, int month, const RecurrenceRule& r, const QDate& first) {
    const QDate start(year, month, 1);
    if (!start.isValid()) return {};
    const int days = start.daysInMonth();
    if (r.ordinal != 0) {
        const int wd = r.weekdays.isEmpty() ? first.dayOfWeek() : r.weekdays.first();
        if (r.ordinal > 0) {
            const int offset = (wd - start.dayOfWeek() + 7) % 7;
            // For the second Tuesday of a month that starts on a Friday, offset is (2 - 5 + 7) % 7
            // = 4 and the day 1 + 4 + 7 = 12.
            const int day = 1 + offset + 7 * (r.ordinal - 1);
            return day <= days ? QDate(year, month, day) : QDate();
        }
        const QDate last(year, month, days);
        const int offset = (last.dayOfWeek() - wd + 7) % 7;
        // For the last Friday of a 30-day month that ends on a Wednesday, offset is (3 - 5 + 7) %
        // 7 = 5 and the day 30 - 5 = 25; an ordinal of -2 gives 18.
        const int day = days - offset + 7 * (r.ordinal + 1);
        return day >= 1 ? QDate(year, month, day) : QDate();
    }
    int md = r.monthDay == 0 ? first.day() : r.monthDay;
    // -1 becomes the last day of the month. -31 in a 30-day month becomes 0 and is rejected below.
    if (md < 0) md = days + md + 1;
    if (md < 1 || md > days) return {};
    return QDate(year, month, md);
}

// The candidate days of period k, in order.
QList<QDate> candidates(const RecurrenceRule& r, const QDate& first, qint64 k) {
    const qint64 step = k * r.interval;
    switch (r.freq) {
    case RecurrenceRule::Daily:
        return {first.addDays(step)};
    case RecurrenceRule::Weekly: {
        // Weeks count from the Monday of the first occurrence's week, so with an interval of 2 all
        // weekdays of a series stay in the same weeks. Period 0 can yield days before the first
        // occurrence, which walk drops.
        const QDate monday = first.addDays(1 - first.dayOfWeek()).addDays(7 * step);
        QList<int> days = r.weekdays.isEmpty() ? QList<int>{first.dayOfWeek()} : r.weekdays;
        // walk stops at the first day past its end and so relies on ascending days; a rule built
        // without parse may hold them in another order.
        std::sort(days.begin(), days.end());
        QList<QDate> out;
        for (int wd : days)
            out << monday.addDays(wd - 1);
        return out;
    }
    case RecurrenceRule::Monthly: {
        // Months are counted from January of the first year: from November with a step of 3, m is
        // 10 + 3 = 13, which is February of the next year.
        const qint64 m = first.month() - 1 + step;
        const QDate d = dayInMonth(first.year() + int(m / 12), int(m % 12) + 1, r, first);
        return d.isValid() ? QList<QDate>{d} : QList<QDate>{};
    }
    case RecurrenceRule::Yearly: {
        const QDate d = dayInMonth(first.year() + int(step), r.month ? r.month : first.month(), r, first);
        return d.isValid() ? QList<QDate>{d} : QList<QDate>{};
    }
    case RecurrenceRule::None:
        break;
    }
    return {};
}

// The first day of period k (to know when a period lies past the range).
QDate periodStart(const RecurrenceRule& r, const QDate& first, qint64 k) {
    const qint64 step = k * r.interval;
    switch (r.freq) {
    case RecurrenceRule::Weekly:
        return first.addDays(1 - first.dayOfWeek()).addDays(7 * step);
    case RecurrenceRule::Monthly: {
        const qint64 m = first.month() - 1 + step;
        return QDate(first.year() + int(m / 12), int(m % 12) + 1, 1);
    }
    case RecurrenceRule::Yearly:
        return QDate(first.year() + int(step), 1, 1);
    default:
        return first.addDays(step);
    }
}

// A period that certainly ends before `target`, counted from the first one.
qint64 periodsBefore(const RecurrenceRule& r, const QDate& first, const QDate& target) {
    qint64 n = 0;
    switch (r.freq) {
    case RecurrenceRule::Daily:
        n = first.daysTo(target);
        break;
    case RecurrenceRule::Weekly:
        n = first.addDays(1 - first.dayOfWeek()).daysTo(target) / 7;
        break;
    case RecurrenceRule::Monthly:
        n = qint64(target.year() - first.year()) * 12 + target.month() - first.month();
        break;
    case RecurrenceRule::Yearly:
        n = target.year() - first.year();
        break;
    case RecurrenceRule::None:
        break;
    }
    return std::max<qint64>(0, n / std::max(1, r.interval) - 1);
}

// Walks the series from period k0; stops when `more` answers false.
void walk(const RecurrenceRule& r, Clock first, qint64 k0, Clock stopAt,
          const std::function<bool(Clock)>& more) {
    const QDate firstDate = clockDate(first);
    const QTime time = clockTime(first);
    int taken = 1; // the first occurrence counts
    if (k0 == 0 && !more(first)) return;
    if (r.count > 0 && taken >= r.count) return;
    // A rule that never yields a day (yearly on 30 February) ends at the range's end or here.
    for (qint64 k = k0, empty = 0; empty < 4000; ++k) {
        const QDate ps = periodStart(r, firstDate, k);
        if (!ps.isValid() || toClock(ps) >= stopAt) return;
        const QList<QDate> days = candidates(r, firstDate, k);
        empty = days.isEmpty() ? empty + 1 : 0;
        for (const QDate& d : days) {
            const Clock c = resolvedClock(toClock(d, time));
            // Drops the first occurrence, reported above, and earlier days of its own period.
            if (c <= first) continue;
            // Compares the rule's day, not the resolved reading, so the whole of the last day is
            // included. Days ascend, so the first one past the end finishes the walk.
            if (r.until.isValid() && d > r.until) return;
            if (c >= stopAt) return;
            ++taken;
            if (!more(c)) return;
            if (r.count > 0 && taken >= r.count) return;
        }
    }
}

} // namespace

// Never fails: parts without "=" and unknown keys are passed over, and without a known FREQ the
// rule stays invalid, which expand treats as a single event. Numbers that cannot be read become 0,
// or 1 for the interval.
RecurrenceRule RecurrenceRule::parse(const QString& text) {
    RecurrenceRule r;
    QString s = text.trimmed();
    if (s.startsWith(QLatin1String("RRULE:"), Qt::CaseInsensitive)) s = s.mid(6);
    for (const QString& part : s.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = part.left(eq).trimmed().toUpper();
        const QString value = part.mid(eq + 1).trimmed().toUpper();
        if (key == QLatin1String("FREQ")) {
            if (value == QLatin1String("DAILY"))
                r.freq = Daily;
            else if (value == QLatin1String("WEEKLY"))
                r.freq = Weekly;
            else if (value == QLatin1String("MONTHLY"))
                r.freq = Monthly;
            else if (value == QLatin1String("YEARLY"))
                r.freq = Yearly;
        } else if (key == QLatin1String("INTERVAL")) {
            r.interval = std::max(1, value.toInt());
        } else if (key == QLatin1String("COUNT")) {
            r.count = std::max(0, value.toInt());
        } else if (key == QLatin1String("UNTIL")) {
            r.until = parseUntil(value);
        } else if (key == QLatin1String("BYMONTHDAY")) {
            r.monthDay = value.section(QLatin1Char(','), 0, 0).toInt();
        } else if (key == QLatin1String("BYMONTH")) {
            r.month = std::clamp(value.section(QLatin1Char(','), 0, 0).toInt(), 0, 12);
        } else if (key == QLatin1String("BYDAY")) {
            for (const QString& d : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const int wd = dayNumber(d.right(2));
                if (wd == 0) continue;
                // "-1FR" splits into ordinal -1 and weekday 5. There is one ordinal for the whole
                // rule, so the last one given stands.
                if (d.size() > 2) r.ordinal = d.left(d.size() - 2).toInt();
                if (!r.weekdays.contains(wd)) r.weekdays << wd;
            }
        }
    }
    // Done after the loop because the keys may come in any order. An ordinal has no meaning for
    // daily and weekly rules, and for the others it takes precedence over a day of the month.
    if (r.freq == Daily || r.freq == Weekly) r.ordinal = 0;
    if (r.ordinal != 0) r.monthDay = 0;
    // Sorted days make rules equal whose BYDAY lists differ only in order, as operator== compares
    // the lists element by element.
    if (r.freq == Weekly) std::sort(r.weekdays.begin(), r.weekdays.end());
    return r;
}

// Writes only what differs from the defaults and matters for the frequency, so fields left over
// from another one do not get into the text.
QString RecurrenceRule::toString() const {
    // Indexed by Freq, so the order must follow the enum.
    static const char* const kFreq[] = {"", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    if (freq == None) return {};
    QStringList parts{QStringLiteral("FREQ=") + QLatin1String(kFreq[freq])};
    if (interval > 1) parts << QStringLiteral("INTERVAL=%1").arg(interval);
    if (freq == Weekly && !weekdays.isEmpty()) {
        QStringList days;
        for (int wd : weekdays)
            days << QLatin1String(kDays[wd - 1]);
        parts << QStringLiteral("BYDAY=") + days.join(QLatin1Char(','));
    }
    if ((freq == Monthly || freq == Yearly) && ordinal != 0 && !weekdays.isEmpty())
        parts << QStringLiteral("BYDAY=%1%2").arg(ordinal).arg(QLatin1String(kDays[weekdays.first() - 1]));
    if (freq == Yearly && month != 0) parts << QStringLiteral("BYMONTH=%1").arg(month);
    if ((freq == Monthly || freq == Yearly) && ordinal == 0 && monthDay != 0)
        parts << QStringLiteral("BYMONTHDAY=%1").arg(monthDay);
    if (count > 0)
        parts << QStringLiteral("COUNT=%1").arg(count);
    else if (until.isValid())
        parts << QStringLiteral("UNTIL=") + until.toString(QStringLiteral("yyyyMMdd")) + "T235959";
    return parts.join(QLatin1Char(';'));
}

void expand(const RecurrenceRule& rule, Clock first, Clock duration, Clock from, Clock to,
            const std::function<void(Clock)>& take) {
    // An event without length still occupies one second; otherwise one that starts exactly at
    // `from` would fail the strict overlap test.
    const Clock span = std::max<Clock>(duration, 1);
    if (!rule.isValid()) {
        if (first < to && first + span > from) take(first);
        return;
    }
    // A COUNT has to be counted from the first occurrence. Otherwise the walk begins near from -
    // span, because an occurrence that starts before `from` can still reach into the range.
    const qint64 k0 = rule.count > 0 ? 0 : periodsBefore(rule, clockDate(first), clockDate(from - span));
    walk(rule, first, k0, to, [&](Clock c) {
        if (c + span > from) take(c);
        return true;
    });
}

QList<Clock> occurrences(const RecurrenceRule& rule, Clock first, int limit) {
    QList<Clock> out;
    if (!rule.isValid()) return {first};
    // The end lies beyond any real date, so an endless rule is stopped by the limit: the callback
    // answers false once the list has reached it.
    walk(rule, first, 0, std::numeric_limits<Clock>::max() / 2, [&](Clock c) {
        out << c;
        return out.size() < limit;
    });
    return out;
}

} // namespace scheduler
