// Series as iCalendar rules: clock times kept across daylight saving, days that do not exist
// skipped, count and end date, and the expansion that starts near the shown range. The rules of a
// clock reading in zones whose clocks move by an hour, at midnight and by half an hour.
#include "Zeitzone.h"
#include "ZweiZonen.h"
#include "platform/scheduler/Recurrence.h"

#include <QtTest>

using namespace scheduler;

namespace {
// Hour and minute default to midnight, so at(2030, 3, 1) is the first moment of that day. The
// result is streamed into qint64 columns below, and Qt Test checks the type of a streamed value,
// so Clock has to stay the same type as qint64.
Clock at(int y, int m, int d, int h = 0, int min = 0) {
    return toClock(QDate(y, m, d), QTime(h, min));
}
// Comparing text instead of Clock values makes a failed comparison show dates and times rather
// than second counts. The format stops at minutes, so two readings that differ only in their
// seconds would compare as equal.
QStringList texts(const QList<Clock>& cs) {
    QStringList out;
    for (Clock c : cs)
        out << clockDate(c).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                   clockTime(c).toString(QStringLiteral("HH:mm"));
    return out;
}
} // namespace

// Qt Test runs a slot once per row of the _data slot with the same name. The conversions toClock()
// and fromClock() take no zone argument, so a test that depends on a zone creates its Zeitzone
// before the first conversion.
class TestRecurrence : public QObject {
    Q_OBJECT
private slots:
    void occurrences_data();
    void occurrences();
    void dstKeepsClockTime();
    void skippedHourMeansOneLater();
    void readingsInZones_data();
    void readingsInZones();
    void reminderLeads_data();
    void reminderLeads();
    void expandStartsNearRange_data();
    void expandStartsNearRange();
    void ruleText_data();
    void ruleText();
};

// The limit is small where the rule would go on forever or finds no further day. It is 99 where
// COUNT or UNTIL must end the series, so that a rule whose end is ignored gives too many entries
// and fails.
void TestRecurrence::occurrences_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("weekly over both changes") << "FREQ=WEEKLY;BYDAY=MO" << at(2025, 3, 24, 9) << 2
                                              << QStringList{"2025-03-24 09:00", "2025-03-31 09:00"};
    // The weekdays in the rule stand out of order on purpose: the result must follow the calendar,
    // Saturday 25 October, Monday 27 October, Saturday 1 November, and not the order of the list.
    QTest::newRow("weekly into winter")
        << "FREQ=WEEKLY;BYDAY=SA,MO" << at(2025, 10, 25, 9) << 3
        << QStringList{"2025-10-25 09:00", "2025-10-27 09:00", "2025-11-01 09:00"};
    // Days that do not exist must not use up the count. February, April and June have no 31st, so
    // the five occurrences reach 31 August and not 31 May.
    QTest::newRow("the 31st skips short months")
        << "FREQ=MONTHLY;COUNT=5" << at(2025, 1, 31, 10) << 99
        << QStringList{"2025-01-31 10:00", "2025-03-31 10:00", "2025-05-31 10:00", "2025-07-31 10:00",
                       "2025-08-31 10:00"};
    // The same holds for years: 2025 to 2027 have no 29 February and do not count, so three
    // occurrences span eight years.
    QTest::newRow("29 February only in leap years")
        << "FREQ=YEARLY;COUNT=3" << at(2024, 2, 29, 8) << 99
        << QStringList{"2024-02-29 08:00", "2028-02-29 08:00", "2032-02-29 08:00"};
    QTest::newRow("count") << "FREQ=DAILY;COUNT=3" << at(2025, 4, 1, 7, 30) << 99
                           << QStringList{"2025-04-01 07:30", "2025-04-02 07:30", "2025-04-03 07:30"};
    // The end is compared with the time of day included: 12:00 on Thursday 17 April lies before
    // 23:59:59 and still belongs, while Tuesday 22 April is out.
    QTest::newRow("until, inclusive")
        << "FREQ=WEEKLY;BYDAY=TU,TH;UNTIL=20250417T235959" << at(2025, 4, 1, 12) << 99
        << QStringList{"2025-04-01 12:00", "2025-04-03 12:00", "2025-04-08 12:00",
                       "2025-04-10 12:00", "2025-04-15 12:00", "2025-04-17 12:00"};
    // An end without a time covers its whole day. Taken as midnight it would cut off 23:00 on 3
    // April, and the list would be one entry short.
    QTest::newRow("until as a date") << "FREQ=DAILY;UNTIL=20250403" << at(2025, 4, 1, 23) << 99
                                     << QStringList{"2025-04-01 23:00", "2025-04-02 23:00",
                                                    "2025-04-03 23:00"};
    // The interval counts weeks, not occurrences: Monday 7 and Friday 11 April share the first
    // week, the week of 14 April is left out, and both days return in the week of 21 April.
    QTest::newRow("every second week")
        << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR" << at(2025, 4, 7, 8) << 4
        << QStringList{"2025-04-07 08:00", "2025-04-11 08:00", "2025-04-21 08:00", "2025-04-25 08:00"};
    // Here the weekday decides, not the day number of the start. A plain monthly rule from 31
    // January would skip February, but February has a last Friday, the 28th.
    QTest::newRow("last Friday of the month")
        << "FREQ=MONTHLY;BYDAY=-1FR;COUNT=3" << at(2025, 1, 31, 16) << 99
        << QStringList{"2025-01-31 16:00", "2025-02-28 16:00", "2025-03-28 16:00"};
    QTest::newRow("second Monday") << "FREQ=MONTHLY;BYDAY=2MO;COUNT=2" << at(2025, 4, 14, 9) << 99
                                   << QStringList{"2025-04-14 09:00", "2025-05-12 09:00"};
    QTest::newRow("count counts the first")
        << "FREQ=WEEKLY;COUNT=1" << at(2025, 4, 1, 9) << 99 << QStringList{"2025-04-01 09:00"};
    // There is no 30 February, so the limit of 5 can never be filled and the search has to give up
    // by itself. The start is returned although 5 January does not match the rule.
    QTest::newRow("no day ever ends")
        << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30" << at(2025, 1, 5, 9) << 5 << QStringList{"2025-01-05 09:00"};
}

void TestRecurrence::occurrences() {
    QFETCH(QString, rule);
    QFETCH(qint64, first);
    QFETCH(int, limit);
    QFETCH(QStringList, expected);
    // The namespace is needed here: inside the class the plain name finds the test slot, which
    // hides the free function.
    QCOMPARE(texts(scheduler::occurrences(RecurrenceRule::parse(rule), first, limit)), expected);
}

// A weekly 09:00 stays 09:00 as a local moment on both sides of both changes in Berlin.
void TestRecurrence::dstKeepsClockTime() {
    Zeitzone z("Europe/Berlin");
    // The 33 Sundays run from 23 March to 2 November. Index 1 is the day of the spring change, 30
    // March, and index 31 the day of the autumn change, 26 October.
    const QList<Clock> cs =
        scheduler::occurrences(RecurrenceRule::parse("FREQ=WEEKLY;BYDAY=SU"), at(2025, 3, 23, 9), 33);
    QCOMPARE(cs.size(), 33);
    for (Clock c : cs) {
        const QDateTime dt = fromClock(c);
        QVERIFY(dt.isValid());
        QCOMPARE(dt.time(), QTime(9, 0));
    }
    // The week over the spring change is an hour short in real time, the autumn one an hour long.
    QCOMPARE(fromClock(cs[0]).secsTo(fromClock(cs[1])), 7 * 86400 - 3600);
    // Fixes which index is the day of the autumn change, since the two comparisons after it depend
    // on that position.
    QCOMPARE(clockDate(cs[31]), QDate(2025, 10, 26));
    // At 09:00 on 26 October the clocks have already gone back, so the week that follows is a
    // plain one. The extra hour belongs to the week before, from index 30 to 31, which lasts 169
    // hours.
    QCOMPARE(fromClock(cs[31]).secsTo(fromClock(cs[32])), 7 * 86400);
    QCOMPARE(fromClock(cs[30]).secsTo(fromClock(cs[31])), 7 * 86400 + 3600);
}

// The series starts at 02:30 on 23 March, which exists. Its second occurrence falls on 30 March,
// when Berlin goes from 02:00 straight to 03:00, and has to come out one hour later.
void TestRecurrence::skippedHourMeansOneLater() {
    Zeitzone z("Europe/Berlin");
    const QList<Clock> cs =
        scheduler::occurrences(RecurrenceRule::parse("FREQ=WEEKLY"), at(2025, 3, 23, 2, 30), 2);
    // Laid out at the time it means, so every view shows one time.
    QCOMPARE(clockTime(cs[1]), QTime(3, 30));
    const QDateTime meant = fromClock(cs[1]);
    QVERIFY(meant.isValid());
    QCOMPARE(meant.date(), QDate(2025, 3, 30));
    QCOMPARE(meant.time(), QTime(3, 30));
    // The repeated hour in October takes its first (summer) pass.
    const QDateTime twice = fromClock(at(2025, 10, 26, 2, 30));
    // This compares the reading alone, which is the same in both passes. That the first pass is
    // meant is checked as a UTC moment in readingsInZones().
    QCOMPARE(twice.time(), QTime(2, 30));
    // 03:30 summer time is 01:30 UTC. Two hours earlier is 23:30 UTC, which is 00:30 winter time.
    // Subtracting on the clock face would give 01:30, only one real hour before.
    QCOMPARE(reminderFor(fromClock(at(2025, 3, 30, 3, 30)), 120), fromClock(at(2025, 3, 30, 0, 30)));
    // Both readings lie after the change, so one calendar day and 24 real hours lead to the same
    // result here.
    QCOMPARE(reminderFor(fromClock(at(2025, 3, 31, 9, 0)), 1440), fromClock(at(2025, 3, 30, 9, 0)));
}

// A long series without count is expanded from near the range: the same occurrences as walking
// from its first one.
void TestRecurrence::readingsInZones_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("meant"); // the reading as kept and shown
    QTest::addColumn<QDateTime>("moment");
    // The expected moments are written in UTC so that they do not depend on the zone rules under
    // test.
    const auto utc = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
    };
    // A skipped reading is taken with the offset in force before the gap: 02:30 at +1 is 01:30
    // UTC, and the clocks show that moment as 03:30.
    QTest::newRow("Berlin skipped") << QByteArray("Europe/Berlin") << "2026-03-29T02:30:00"
                                    << "2026-03-29T03:30:00" << utc(2026, 3, 29, 1, 30);
    // 02:30 comes twice this night, at 00:30 UTC in summer time and at 01:30 UTC in winter time.
    // The earlier one is expected.
    QTest::newRow("Berlin repeated, summer pass") << QByteArray("Europe/Berlin") << "2026-10-25T02:30:00"
                                                  << "2026-10-25T02:30:00" << utc(2026, 10, 25, 0, 30);
    QTest::newRow("Berlin plain") << QByteArray("Europe/Berlin") << "2026-06-01T12:00:00"
                                  << "2026-06-01T12:00:00" << utc(2026, 6, 1, 10, 0);
    // The gap starts at midnight, so this day begins at 01:00. 00:00 at -3 is 03:00 UTC, shown as
    // 01:00 at -2. Code that takes 00:00 as the start of every day would fail here.
    QTest::newRow("Sao Paulo midnight skipped") << QByteArray("America/Sao_Paulo") << "2018-11-04T00:00:00"
                                                << "2018-11-04T01:00:00" << utc(2018, 11, 4, 3, 0);
    QTest::newRow("Sao Paulo 00:30 skipped") << QByteArray("America/Sao_Paulo") << "2018-11-04T00:30:00"
                                             << "2018-11-04T01:30:00" << utc(2018, 11, 4, 3, 30);
    // Here the repeated hour belongs to the evening before, because the clocks go back from
    // midnight to 23:00. The first 23:30, at -2, is 01:30 UTC on the 17th.
    QTest::newRow("Sao Paulo repeated before midnight")
        << QByteArray("America/Sao_Paulo") << "2019-02-16T23:30:00"
        << "2019-02-16T23:30:00" << utc(2019, 2, 17, 1, 30);
    // The clocks move by 30 minutes, so a fixed step of one hour would be wrong: 02:15 at +10:30
    // is 15:45 UTC, which is 02:45 at +11.
    QTest::newRow("Lord Howe half hour skipped") << QByteArray("Australia/Lord_Howe") << "2025-10-05T02:15:00"
                                                 << "2025-10-05T02:45:00" << utc(2025, 10, 4, 15, 45);
    // The half hour from 01:30 to 02:00 comes twice. Its first pass at +11 puts 01:45 at 14:45
    // UTC, the second at +10:30 would be 15:15 UTC.
    QTest::newRow("Lord Howe half hour repeated")
        << QByteArray("Australia/Lord_Howe") << "2025-04-06T01:45:00"
        << "2025-04-06T01:45:00" << utc(2025, 4, 5, 14, 45);
}

// One reading everywhere: the stored text, the layout of a series and the moment agree.
void TestRecurrence::readingsInZones() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, reading);
    QFETCH(QString, meant);
    QFETCH(QDateTime, moment);
    Zeitzone z(zone);
    const Clock c = toClock(QDateTime::fromString(reading, Qt::ISODate).date(),
                            QDateTime::fromString(reading, Qt::ISODate).time());
    const QDateTime local = fromClock(c);
    // From here the same reading comes in as a QDateTime, a Clock, two kinds of text and a UTC
    // moment, and every way in must lead to the same text.
    QCOMPARE(ClockTime(local).text(), meant);
    // ClockTime::of() keeps a skipped reading as it is, which is why isSkipped() can still report
    // it further down. resolved() moves it past the gap.
    QCOMPARE(ClockTime::of(c).resolved().text(), meant);
    QCOMPARE(ClockTime::fromText(QStringView(reading)).text(), meant);
    QCOMPARE(ClockTime::fromText(reading.toUtf8()).text(), meant);
    QCOMPARE(ClockTime::of(c).moment(), moment);
    QCOMPARE(ClockTime::atMoment(moment).text(), meant);
    // In the rows above, the two texts differ exactly where the reading was skipped, so their
    // difference serves as the expected answer.
    QCOMPARE(ClockTime::of(c).isSkipped(), reading != meant);
    // A daily series from the day before lands on the same reading.
    const QList<Clock> daily = scheduler::occurrences(RecurrenceRule::parse("FREQ=DAILY"), c - kDay, 2);
    // The series starts a day earlier, so the reading under test is a computed occurrence and not
    // the given start. value(1) gives a default Clock if the series is too short, which fails the
    // comparison instead of reading past the end.
    QCOMPARE(ClockTime::of(daily.value(1)).text(), meant);
}

void TestRecurrence::reminderLeads_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("due");
    const QByteArray berlin("Europe/Berlin");
    // The start in the repeated hour is its summer pass: every lead is real time before it.
    QTest::newRow("repeated 60") << berlin << "2026-10-25T02:30:00" << 60 << "2026-10-25T01:30:00";
    // The first 02:30 is 00:30 UTC. 90 minutes earlier is 23:00 UTC, which is 01:00 summer time,
    // so the second pass of the hour plays no part.
    QTest::newRow("repeated 90") << berlin << "2026-10-25T02:30:00" << 90 << "2026-10-25T01:00:00";
    QTest::newRow("repeated 120") << berlin << "2026-10-25T02:30:00" << 120 << "2026-10-25T00:30:00";
    QTest::newRow("after the skipped hour")
        << berlin << "2026-03-29T03:30:00" << 120 << "2026-03-29T00:30:00";
    // The start is moved to 03:30 first and the lead taken from there. Subtracting first would
    // give 02:15, which does not exist either.
    QTest::newRow("skipped start means 03:30")
        << berlin << "2026-03-29T02:30:00" << 15 << "2026-03-29T03:15:00";
    // A lead of a whole day goes back on the calendar and keeps the clock time: 02:30 on the 29th
    // does not exist and becomes 03:30. Only 23 real hours lie between the two.
    QTest::newRow("a day onto the skipped hour")
        << berlin << "2026-03-30T02:30:00" << 1440 << "2026-03-29T03:30:00";
    // 03:00 at +11 is 16:00 UTC. An hour earlier is 15:00 UTC, still before the change, so it
    // reads 01:30 at +10:30.
    QTest::newRow("Lord Howe 60") << QByteArray("Australia/Lord_Howe") << "2025-10-05T03:00:00" << 60
                                  << "2025-10-05T01:30:00";
    QTest::newRow("Sao Paulo a day onto midnight")
        << QByteArray("America/Sao_Paulo") << "2018-11-05T00:30:00" << 1440 << "2018-11-04T01:30:00";
}

// Leads that are multiples of 1440 minutes are left out of the check in real seconds, because a
// calendar day can be shorter or longer than 24 hours.
void TestRecurrence::reminderLeads() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, start);
    QFETCH(int, minutes);
    QFETCH(QString, due);
    Zeitzone z(zone);
    const ClockTime s = ClockTime::fromText(QStringView(start));
    const ClockTime r = reminderFor(s, minutes);
    QCOMPARE(r.text(), due);
    // What fires is the lead typed, read back from the stored text.
    if (minutes % 1440 != 0)
        QCOMPARE(ClockTime::fromText(QStringView(due)).moment().secsTo(s.moment()), qint64(minutes) * 60);
}

void TestRecurrence::expandStartsNearRange_data() {
    QTest::addColumn<QString>("rule");
    QTest::newRow("daily") << "FREQ=DAILY;INTERVAL=3";
    QTest::newRow("weekly") << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH,SU";
    QTest::newRow("monthly 31st") << "FREQ=MONTHLY;BYMONTHDAY=31";
    // Eleven steps of 11 months are 121 months, which lead from February 2020 to March 2030. The
    // range therefore holds the last Sunday of that month, and an expansion that starts in the
    // wrong month misses it.
    QTest::newRow("monthly interval") << "FREQ=MONTHLY;INTERVAL=11;BYDAY=-1SU";
    QTest::newRow("yearly leap day") << "FREQ=YEARLY";
    // The end lies inside the range, so the expansion has to stop at 10 March 2030 and not at the
    // end of the range.
    QTest::newRow("until") << "FREQ=DAILY;UNTIL=20300310";
}

void TestRecurrence::expandStartsNearRange() {
    QFETCH(QString, rule);
    const RecurrenceRule r = RecurrenceRule::parse(rule);
    // The start is a leap day and ten years before the range, so the intervals have to stay in
    // step over a long distance when the walk does not begin at the start.
    const Clock first = at(2020, 2, 29, 22);
    const Clock duration = 5 * 3600; // reaches into the next day
    const Clock from = at(2030, 3, 1), to = at(2030, 4, 15);
    // The slow way is the measure: walk from the first occurrence and keep what overlaps the
    // range. An occurrence at 22:00 on 28 February ends at 03:00 on 1 March and belongs, although
    // it starts before the range.
    QList<Clock> walked;
    for (Clock c : scheduler::occurrences(r, first, 100000))
        if (c < to && c + duration > from) walked << c;
    QList<Clock> expanded;
    scheduler::expand(r, first, duration, from, to, [&](Clock c) { expanded << c; });
    QCOMPARE(texts(expanded), texts(walked));
    // Two empty lists would compare as equal and prove nothing. Only the yearly rule may find
    // nothing, since it falls on 29 February and 2030 is not a leap year.
    QVERIFY(!walked.isEmpty() || rule == QLatin1String("FREQ=YEARLY"));
}

void TestRecurrence::ruleText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    // The written form has one fixed order: weekdays given as WE,MO come back as MO,WE.
    QTest::newRow("weekly") << "FREQ=WEEKLY;BYDAY=WE,MO;COUNT=10"
                            << "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10";
    // The prefix is dropped and lower case is accepted, but what is written has neither.
    QTest::newRow("prefix and case") << "RRULE:freq=daily;interval=2"
                                     << "FREQ=DAILY;INTERVAL=2";
    QTest::newRow("until") << "FREQ=MONTHLY;BYMONTHDAY=15;UNTIL=20251231T235959"
                           << "FREQ=MONTHLY;BYMONTHDAY=15;UNTIL=20251231T235959";
    QTest::newRow("nth weekday") << "FREQ=MONTHLY;BYDAY=-1FR"
                                 << "FREQ=MONTHLY;BYDAY=-1FR";
    QTest::newRow("yearly") << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29"
                            << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29";
    QTest::newRow("no rule") << ""
                             << "";
    // A frequency the parser does not know gives an invalid rule, whose text is empty, and not a
    // rule with a guessed frequency.
    QTest::newRow("unknown frequency") << "FREQ=HOURLY"
                                       << "";
}

void TestRecurrence::ruleText() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    const RecurrenceRule r = RecurrenceRule::parse(text);
    QCOMPARE(r.toString(), written);
    // A valid rule must survive being written and read again. An invalid one must come back equal
    // to a default rule, so nothing of the rejected text is left in it.
    QCOMPARE(RecurrenceRule::parse(r.toString()), r.isValid() ? r : RecurrenceRule());
}

ZWEI_ZONEN_GUILESS_MAIN(TestRecurrence)
#include "test_recurrence.moc"
