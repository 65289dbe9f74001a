// Clock times around the two changes of 2025 in Europe/Berlin, and in a zone whose clocks jump at
// midnight; each case sets the zone it checks.
#include "Zeitzone.h"
#include "ZweiZonen.h"
#include "calendar/Zeitregeln.h"

#include <QTest>

using namespace zeitregeln;
using scheduler::ClockTime;

namespace {

// Builds a clock time in the zone in force when it is called, so a Zeitzone has to be alive first.
// The fields may name a time the clocks skip; the ClockTime helpers below are what give that a
// meaning.
QDateTime uhr(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}
// Names a moment without any zone. It is also the way to reach the second pass of a repeated
// October hour, since a clock time from uhr() stands for the first.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}
// Clock times compare by their fields: a skipped one is invalid for QDateTime's own ==.
QString text(ClockTime u) {
    // Date and time are formatted separately because QDateTime::toString() returns an empty string
    // for an invalid value, which would hide the fields of a skipped time.
    return u.date().toString(Qt::ISODate) + QLatin1Char(' ') + u.time().toString(QStringLiteral("HH:mm:ss"));
}
// As stored: a skipped time is the one it means.
ClockTime gueltig(const QDateTime& u) {
    return ClockTime(u).resolved();
}
QDateTime momentVon(const QDateTime& u) {
    return ClockTime(u).moment();
}
qint64 sekundenZwischen(const QDateTime& a, const QDateTime& b) {
    // Real seconds between two clock times, taken over their moments, so the result differs from
    // the difference on the clock face when a change lies between them.
    return momentVon(a).secsTo(momentVon(b));
}
ClockTime plusTage(const QDateTime& u, int tage) {
    // Steps in clock days and resolves only the result: 29 March 02:30 plus one day lands on the
    // skipped 02:30 and becomes 03:30, while plus two days is 02:30 again.
    return ClockTime(u).addSecs(tage * scheduler::kDay).resolved();
}

} // namespace

// Expected values are fixed UTC moments or clock texts, so the rules are not checked against
// themselves. QtTest runs a _data function separately from its test, and the rows already hold
// local times; that is why both set the zone.
class TestZeitregeln : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test and each data row. jetztVergleiche() leaves its set clock
    // behind, and a failing QCOMPARE returns early, so the real clock is put back here.
    void init() { echteUhr(); }

    void zone() {
        // Without the zone every Berlin case here would test nothing.
        Zeitzone berlin("Europe/Berlin");
        // One date on each side of the change: a fixed offset of one hour would pass the winter
        // check alone.
        QCOMPARE(uhr(2025, 1, 15, 12, 0).offsetFromUtc(), 3600);
        QCOMPARE(uhr(2025, 7, 15, 12, 0).offsetFromUtc(), 7200);
    }

    void momente_data() {
        Zeitzone berlin("Europe/Berlin");
        QTest::addColumn<QDateTime>("uhrzeit");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("gespeichert");
        QTest::newRow("March 01:59") << uhr(2025, 3, 30, 1, 59) << utc(2025, 3, 30, 0, 59)
                                     << "2025-03-30 01:59:00";
        // A skipped time is read with the offset before the change: 02:00 at +1 h is 01:00 UTC,
        // which the clocks show as 03:00.
        QTest::newRow("March 02:00 skipped")
            << uhr(2025, 3, 30, 2, 0) << utc(2025, 3, 30, 1, 0) << "2025-03-30 03:00:00";
        QTest::newRow("March 02:30 skipped")
            << uhr(2025, 3, 30, 2, 30) << utc(2025, 3, 30, 1, 30) << "2025-03-30 03:30:00";
        QTest::newRow("March 03:30") << uhr(2025, 3, 30, 3, 30) << utc(2025, 3, 30, 1, 30)
                                     << "2025-03-30 03:30:00";
        QTest::newRow("October 01:59:59")
            << uhr(2025, 10, 26, 1, 59, 59) << utc(2025, 10, 25, 23, 59, 59) << "2025-10-26 01:59:59";
        // 02:30 comes twice this night, at 00:30 UTC (+2 h) and at 01:30 UTC (+1 h). A clock time
        // carries no mark for the pass, and the rule is the first.
        QTest::newRow("October 02:30 first pass")
            << uhr(2025, 10, 26, 2, 30) << utc(2025, 10, 26, 0, 30) << "2025-10-26 02:30:00";
        QTest::newRow("October 02:59:59 first pass")
            << uhr(2025, 10, 26, 2, 59, 59) << utc(2025, 10, 26, 0, 59, 59) << "2025-10-26 02:59:59";
        // One second after 02:59:59 on the clock, but an hour and a second later in real time,
        // because the second pass lies between.
        QTest::newRow("October 03:00")
            << uhr(2025, 10, 26, 3, 0) << utc(2025, 10, 26, 2, 0) << "2025-10-26 03:00:00";
    }
    void momente() {
        Zeitzone berlin("Europe/Berlin");
        QFETCH(QDateTime, uhrzeit);
        QFETCH(QDateTime, moment);
        QFETCH(QString, gespeichert);
        QCOMPARE(momentVon(uhrzeit), moment);
        QCOMPARE(text(gueltig(uhrzeit)), gespeichert);
        // Resolving may change the fields but must not move the moment, or a stored appointment
        // would shift.
        QCOMPARE(gueltig(uhrzeit).moment(), moment);
    }

    void vorlaeufe_data() {
        Zeitzone berlin("Europe/Berlin");
        QTest::addColumn<QDateTime>("beginn");
        QTest::addColumn<int>("betrag");
        QTest::addColumn<int>("einheit");
        QTest::addColumn<QString>("faellig");
        // Minutes and hours are real time across the change, days keep the clock time.
        QTest::newRow("March 30 min")
            << uhr(2025, 3, 30, 3, 15) << 30 << int(Minuten) << "2025-03-30 01:45:00";
        // 03:30 is 01:30 UTC; two real hours earlier is 23:30 UTC, shown as 00:30 in winter time
        // and not as 01:30.
        QTest::newRow("March 2 h") << uhr(2025, 3, 30, 3, 30) << 2 << int(Stunden) << "2025-03-30 00:30:00";
        QTest::newRow("March 2 h from skipped 02:30")
            << uhr(2025, 3, 30, 2, 30) << 2 << int(Stunden) << "2025-03-30 00:30:00";
        QTest::newRow("March 1 day") << uhr(2025, 3, 30, 3, 30) << 1 << int(Tage) << "2025-03-29 03:30:00";
        // The day step gives 30 March 02:30, which is skipped and therefore resolves to 03:30.
        QTest::newRow("March 1 day onto skipped")
            << uhr(2025, 3, 31, 2, 30) << 1 << int(Tage) << "2025-03-30 03:30:00";
        QTest::newRow("October 30 min from first pass")
            << uhr(2025, 10, 26, 2, 30) << 30 << int(Minuten) << "2025-10-26 02:00:00";
        // 03:15 is 02:15 UTC, so the result is 01:45 UTC, in the second pass. The text 02:45 alone
        // does not show which pass is meant.
        QTest::newRow("October 30 min into second pass")
            << uhr(2025, 10, 26, 3, 15) << 30 << int(Minuten) << "2025-10-26 02:45:00";
        QTest::newRow("October 2 h") << uhr(2025, 10, 26, 3, 30) << 2 << int(Stunden)
                                     << "2025-10-26 02:30:00";
        // 04:00 is 03:00 UTC; two hours back is 01:00 UTC, the start of the second pass.
        QTest::newRow("October 2 h before 04:00")
            << uhr(2025, 10, 26, 4, 0) << 2 << int(Stunden) << "2025-10-26 02:00:00";
        QTest::newRow("October 1 day") << uhr(2025, 10, 27, 8, 0) << 1 << int(Tage) << "2025-10-26 08:00:00";
        QTest::newRow("lead 0") << uhr(2025, 10, 26, 2, 30) << 0 << int(Minuten) << "2025-10-26 02:30:00";
    }
    void vorlaeufe() {
        Zeitzone berlin("Europe/Berlin");
        QFETCH(QDateTime, beginn);
        QFETCH(int, betrag);
        QFETCH(int, einheit);
        QFETCH(QString, faellig);
        QCOMPARE(text(vorlauf(beginn, betrag, einheit)), faellig);
    }

    void tagesserie_data() {
        Zeitzone berlin("Europe/Berlin");
        QTest::addColumn<QDateTime>("erster");
        QTest::addColumn<QStringList>("tage");
        QTest::addColumn<QList<qint64>>("stunden"); // real hours from one day to the next
        // The Sunday appointment moves to 03:30, which is 24 real hours after Saturday's; Monday
        // is back at 02:30, so only 23 hours follow.
        QTest::newRow("March 02:30") << uhr(2025, 3, 29, 2, 30)
                                     << QStringList{"2025-03-29 02:30:00", "2025-03-30 03:30:00",
                                                    "2025-03-31 02:30:00"}
                                     << QList<qint64>{24, 23};
        QTest::newRow("March 09:00") << uhr(2025, 3, 29, 9, 0)
                                     << QStringList{"2025-03-29 09:00:00", "2025-03-30 09:00:00",
                                                    "2025-03-31 09:00:00"}
                                     << QList<qint64>{23, 24};
        // Sunday's 02:30 is the first pass, so the additional hour falls into the second gap; at
        // 09:00 below it falls into the first.
        QTest::newRow("October 02:30")
            << uhr(2025, 10, 25, 2, 30)
            << QStringList{"2025-10-25 02:30:00", "2025-10-26 02:30:00", "2025-10-27 02:30:00"}
            << QList<qint64>{24, 25};
        QTest::newRow("October 09:00")
            << uhr(2025, 10, 25, 9, 0)
            << QStringList{"2025-10-25 09:00:00", "2025-10-26 09:00:00", "2025-10-27 09:00:00"}
            << QList<qint64>{25, 24};
    }
    void tagesserie() {
        Zeitzone berlin("Europe/Berlin");
        QFETCH(QDateTime, erster);
        QFETCH(QStringList, tage);
        QFETCH(QList<qint64>, stunden);
        QStringList ist;
        QList<ClockTime> reihe;
        // Every day steps from the first one, so a skipped Sunday does not shift Monday.
        for (int i = 0; i < 3; ++i) {
            reihe << plusTage(erster, i);
            ist << text(reihe.last());
        }
        QCOMPARE(ist, tage);
        QList<qint64> abstand;
        // Three days have two gaps, so the loop starts at the second day.
        for (int i = 1; i < 3; ++i)
            abstand << reihe[i - 1].moment().secsTo(reihe[i].moment()) / 3600;
        QCOMPARE(abstand, stunden);
    }

    void spannen() {
        Zeitzone berlin("Europe/Berlin");
        // Three hours on the clock are two real ones in March and four in October.
        QCOMPARE(sekundenZwischen(uhr(2025, 3, 30, 1, 0), uhr(2025, 3, 30, 4, 0)), 2 * 3600);
        QCOMPARE(sekundenZwischen(uhr(2025, 10, 26, 1, 0), uhr(2025, 10, 26, 4, 0)), 4 * 3600);
        QCOMPARE(text(ClockTime(uhr(2025, 3, 30, 1, 45)).addRealSecs(30 * 60)),
                 QStringLiteral("2025-03-30 03:15:00"));
        // 02:45 in the first pass is 00:45 UTC; half an hour on is 01:15 UTC, so the clock reads
        // 02:15, earlier than the start.
        QCOMPARE(text(ClockTime(uhr(2025, 10, 26, 2, 45)).addRealSecs(30 * 60)),
                 QStringLiteral("2025-10-26 02:15:00"));
        // Invalid input has to stay invalid through all three paths instead of turning into some
        // date.
        QVERIFY(!momentVon(QDateTime()).isValid());
        QVERIFY(!plusTage(QDateTime(), 1).isValid());
        QVERIFY(!vorlauf(ClockTime(), 1, Tage).isValid());
    }

    // In Sao Paulo the clocks jumped from 00:00 to 01:00 on 4 November 2018 and went back from 00:00 to
    // 23:00 on 17 February 2019: midnight itself does not exist, and the day before ends twice.
    void mitternachtsSprung() {
        Zeitzone zone("America/Sao_Paulo");
        QCOMPARE(text(gueltig(uhr(2018, 11, 4, 0, 0))), QStringLiteral("2018-11-04 01:00:00"));
        QCOMPARE(text(gueltig(uhr(2018, 11, 4, 0, 30))), QStringLiteral("2018-11-04 01:30:00"));
        // 00:30 is read at the old offset of -3 h, giving 03:30 UTC, which is 01:30 at the new -2
        // h.
        QCOMPARE(momentVon(uhr(2018, 11, 4, 0, 30)), utc(2018, 11, 4, 3, 30));
        QCOMPARE(momentVon(uhr(2019, 2, 16, 23, 30)), utc(2019, 2, 17, 1, 30)); // first pass
        QCOMPARE(text(plusTage(uhr(2018, 11, 3, 0, 30), 1)), QStringLiteral("2018-11-04 01:30:00"));
        QCOMPARE(text(vorlauf(uhr(2018, 11, 5, 0, 30), 1, Tage)), QStringLiteral("2018-11-04 01:30:00"));
        // Here the real hour back crosses the jump and the date: 03:30 UTC less 60 minutes is
        // 02:30 UTC, 23:30 on the day before.
        QCOMPARE(text(vorlauf(uhr(2018, 11, 4, 1, 30), 60, Minuten)), QStringLiteral("2018-11-03 23:30:00"));
        QCOMPARE(sekundenZwischen(uhr(2018, 11, 3, 23, 0), uhr(2018, 11, 4, 1, 0)), 3600);
        QCOMPARE(sekundenZwischen(uhr(2019, 2, 16, 22, 0), uhr(2019, 2, 17, 1, 0)), 4 * 3600);
    }

    void jetztVergleiche_data() {
        Zeitzone berlin("Europe/Berlin");
        QTest::addColumn<QDateTime>("jetzt");
        QTest::addColumn<QDateTime>("termin");
        QTest::addColumn<bool>("nichtVorbei");
        // An appointment at exactly the present moment still counts as not over, hence the >= in
        // the test.
        QTest::newRow("equal") << uhr(2025, 5, 2, 10, 0) << uhr(2025, 5, 2, 10, 0) << true;
        QTest::newRow("a second earlier") << uhr(2025, 5, 2, 10, 0) << uhr(2025, 5, 2, 9, 59, 59) << false;
        QTest::newRow("a second later") << uhr(2025, 5, 2, 10, 0) << uhr(2025, 5, 2, 10, 0, 1) << true;
        // Now in the second pass of 02:30: a stored 02:45 means the first pass, already over.
        QTest::newRow("October second pass") << utc(2025, 10, 26, 1, 30) << uhr(2025, 10, 26, 2, 45) << false;
        // Now is 01:30 UTC and 03:00 means 02:00 UTC, so half an hour remains.
        QTest::newRow("October 03:00 after second pass")
            << utc(2025, 10, 26, 1, 30) << uhr(2025, 10, 26, 3, 0) << true;
        // 03:10 summer time is later than a skipped 02:30 (= 03:30) minus nothing: still to come.
        QTest::newRow("March skipped still to come")
            << uhr(2025, 3, 30, 3, 10) << uhr(2025, 3, 30, 2, 30) << true;
        QTest::newRow("March skipped over") << uhr(2025, 3, 30, 3, 40) << uhr(2025, 3, 30, 2, 30) << false;
    }
    void jetztVergleiche() {
        Zeitzone berlin("Europe/Berlin");
        QFETCH(QDateTime, jetzt);
        QFETCH(QDateTime, termin);
        QFETCH(bool, nichtVorbei);
        // The clock must be set before the comparison reads it. Rows give it as local time or UTC;
        // only the moment matters.
        setzeUhr(jetzt);
        // The qualified name is needed because QFETCH declares a local variable jetzt that hides
        // the function.
        QCOMPARE(momentVon(termin) >= zeitregeln::jetzt(), nichtVorbei);
    }

    void uhrGesetzt() {
        Zeitzone berlin("Europe/Berlin");
        setzeUhr(utc(2025, 10, 26, 1, 30)); // second pass of 02:30
        QCOMPARE(jetzt(), utc(2025, 10, 26, 1, 30));
        // The clock text drops the pass: jetzt() still knows 01:30 UTC, while 02:30 read back as a
        // clock time would mean 00:30 UTC. Comparisons with the present therefore go through
        // moments.
        QCOMPARE(text(jetztUhrzeit()), QStringLiteral("2025-10-26 02:30:00"));
        QCOMPARE(heute(), QDate(2025, 10, 26));
        QVERIFY(momentVon(uhr(2025, 10, 26, 2, 30)) < momentVon(uhr(2025, 10, 26, 3, 0)));
        QCOMPARE(momentVon(uhr(2025, 3, 30, 2, 30)), momentVon(uhr(2025, 3, 30, 3, 30)));
        echteUhr();
        // The wide tolerance only has to show that the set October time is no longer in force,
        // without depending on how fast the test runs.
        QVERIFY(qAbs(jetzt().secsTo(QDateTime::currentDateTimeUtc())) < 3600);
    }
};

ZWEI_ZONEN_GUILESS_MAIN(TestZeitregeln)
#include "test_zeitregeln.moc"
