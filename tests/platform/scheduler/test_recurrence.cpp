// Series as iCalendar rules: clock times kept across daylight saving, days that do not exist
// skipped, count and end date, and the expansion that starts near the shown range.
#include "platform/scheduler/Recurrence.h"

#include <QtTest>

using namespace scheduler;

namespace {
Clock at(int y, int m, int d, int h = 0, int min = 0) {
    return toClock(QDate(y, m, d), QTime(h, min));
}
QStringList texts(const QList<Clock>& cs) {
    QStringList out;
    for (Clock c : cs)
        out << clockDate(c).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                   clockTime(c).toString(QStringLiteral("HH:mm"));
    return out;
}
} // namespace

class TestRecurrence : public QObject {
    Q_OBJECT
private slots:
    void occurrences_data();
    void occurrences();
    void dstKeepsClockTime();
    void skippedHourMeansOneLater();
    void expandStartsNearRange_data();
    void expandStartsNearRange();
    void ruleText_data();
    void ruleText();
};

void TestRecurrence::occurrences_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("weekly over both changes") << "FREQ=WEEKLY;BYDAY=MO" << at(2025, 3, 24, 9) << 2
                                              << QStringList{"2025-03-24 09:00", "2025-03-31 09:00"};
    QTest::newRow("weekly into winter")
        << "FREQ=WEEKLY;BYDAY=SA,MO" << at(2025, 10, 25, 9) << 3
        << QStringList{"2025-10-25 09:00", "2025-10-27 09:00", "2025-11-01 09:00"};
    QTest::newRow("the 31st skips short months")
        << "FREQ=MONTHLY;COUNT=5" << at(2025, 1, 31, 10) << 99
        << QStringList{"2025-01-31 10:00", "2025-03-31 10:00", "2025-05-31 10:00", "2025-07-31 10:00",
                       "2025-08-31 10:00"};
    QTest::newRow("29 February only in leap years")
        << "FREQ=YEARLY;COUNT=3" << at(2024, 2, 29, 8) << 99
        << QStringList{"2024-02-29 08:00", "2028-02-29 08:00", "2032-02-29 08:00"};
    QTest::newRow("count") << "FREQ=DAILY;COUNT=3" << at(2025, 4, 1, 7, 30) << 99
                           << QStringList{"2025-04-01 07:30", "2025-04-02 07:30", "2025-04-03 07:30"};
    QTest::newRow("until, inclusive")
        << "FREQ=WEEKLY;BYDAY=TU,TH;UNTIL=20250417T235959" << at(2025, 4, 1, 12) << 99
        << QStringList{"2025-04-01 12:00", "2025-04-03 12:00", "2025-04-08 12:00",
                       "2025-04-10 12:00", "2025-04-15 12:00", "2025-04-17 12:00"};
    QTest::newRow("until as a date") << "FREQ=DAILY;UNTIL=20250403" << at(2025, 4, 1, 23) << 99
                                     << QStringList{"2025-04-01 23:00", "2025-04-02 23:00",
                                                    "2025-04-03 23:00"};
    QTest::newRow("every second week")
        << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR" << at(2025, 4, 7, 8) << 4
        << QStringList{"2025-04-07 08:00", "2025-04-11 08:00", "2025-04-21 08:00", "2025-04-25 08:00"};
    QTest::newRow("last Friday of the month")
        << "FREQ=MONTHLY;BYDAY=-1FR;COUNT=3" << at(2025, 1, 31, 16) << 99
        << QStringList{"2025-01-31 16:00", "2025-02-28 16:00", "2025-03-28 16:00"};
    QTest::newRow("second Monday") << "FREQ=MONTHLY;BYDAY=2MO;COUNT=2" << at(2025, 4, 14, 9) << 99
                                   << QStringList{"2025-04-14 09:00", "2025-05-12 09:00"};
    QTest::newRow("count counts the first")
        << "FREQ=WEEKLY;COUNT=1" << at(2025, 4, 1, 9) << 99 << QStringList{"2025-04-01 09:00"};
    QTest::newRow("no day ever ends")
        << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30" << at(2025, 1, 5, 9) << 5 << QStringList{"2025-01-05 09:00"};
}

void TestRecurrence::occurrences() {
    QFETCH(QString, rule);
    QFETCH(qint64, first);
    QFETCH(int, limit);
    QFETCH(QStringList, expected);
    QCOMPARE(texts(scheduler::occurrences(RecurrenceRule::parse(rule), first, limit)), expected);
}

// A weekly 09:00 stays 09:00 as a local moment on both sides of both changes in Berlin.
void TestRecurrence::dstKeepsClockTime() {
    QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("Europe/Berlin"));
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
    QCOMPARE(clockDate(cs[31]), QDate(2025, 10, 26));
    QCOMPARE(fromClock(cs[31]).secsTo(fromClock(cs[32])), 7 * 86400);
    QCOMPARE(fromClock(cs[30]).secsTo(fromClock(cs[31])), 7 * 86400 + 3600);
}

void TestRecurrence::skippedHourMeansOneLater() {
    const QList<Clock> cs =
        scheduler::occurrences(RecurrenceRule::parse("FREQ=WEEKLY"), at(2025, 3, 23, 2, 30), 2);
    QCOMPARE(clockTime(cs[1]), QTime(2, 30)); // laid out at the clock time it was given
    const QDateTime meant = fromClock(cs[1]);
    QVERIFY(meant.isValid());
    QCOMPARE(meant.date(), QDate(2025, 3, 30));
    QCOMPARE(meant.time(), QTime(3, 30));
    // The repeated hour in October takes its first (summer) pass.
    const QDateTime twice = fromClock(at(2025, 10, 26, 2, 30));
    QCOMPARE(twice.time(), QTime(2, 30));
    QCOMPARE(reminderFor(fromClock(at(2025, 3, 30, 3, 30)), 120), fromClock(at(2025, 3, 30, 0, 30)));
    QCOMPARE(reminderFor(fromClock(at(2025, 3, 31, 9, 0)), 1440), fromClock(at(2025, 3, 30, 9, 0)));
}

// A long series without count is expanded from near the range: the same occurrences as walking
// from its first one.
void TestRecurrence::expandStartsNearRange_data() {
    QTest::addColumn<QString>("rule");
    QTest::newRow("daily") << "FREQ=DAILY;INTERVAL=3";
    QTest::newRow("weekly") << "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH,SU";
    QTest::newRow("monthly 31st") << "FREQ=MONTHLY;BYMONTHDAY=31";
    QTest::newRow("monthly interval") << "FREQ=MONTHLY;INTERVAL=11;BYDAY=-1SU";
    QTest::newRow("yearly leap day") << "FREQ=YEARLY";
    QTest::newRow("until") << "FREQ=DAILY;UNTIL=20300310";
}

void TestRecurrence::expandStartsNearRange() {
    QFETCH(QString, rule);
    const RecurrenceRule r = RecurrenceRule::parse(rule);
    const Clock first = at(2020, 2, 29, 22);
    const Clock duration = 5 * 3600; // reaches into the next day
    const Clock from = at(2030, 3, 1), to = at(2030, 4, 15);
    QList<Clock> walked;
    for (Clock c : scheduler::occurrences(r, first, 100000))
        if (c < to && c + duration > from) walked << c;
    QList<Clock> expanded;
    scheduler::expand(r, first, duration, from, to, [&](Clock c) { expanded << c; });
    QCOMPARE(texts(expanded), texts(walked));
    QVERIFY(!walked.isEmpty() || rule == QLatin1String("FREQ=YEARLY"));
}

void TestRecurrence::ruleText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("weekly") << "FREQ=WEEKLY;BYDAY=WE,MO;COUNT=10"
                            << "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10";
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
    QTest::newRow("unknown frequency") << "FREQ=HOURLY"
                                       << "";
}

void TestRecurrence::ruleText() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    const RecurrenceRule r = RecurrenceRule::parse(text);
    QCOMPARE(r.toString(), written);
    QCOMPARE(RecurrenceRule::parse(r.toString()), r.isValid() ? r : RecurrenceRule());
}

QTEST_GUILESS_MAIN(TestRecurrence)
#include "test_recurrence.moc"
