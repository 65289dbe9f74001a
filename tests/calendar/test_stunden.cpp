// The values of a day row of working hours, the row as it is stored, the totals and number texts of the
// hours lists, and the names an hours table may have.
#include "KalenderFixture.h"
#include "Zeitzone.h"
#include "ZweiZonen.h"

#include "calendar/Stunden.h"

#include <QtTest>

namespace {

// Index 0 is Sunday, in line with the weekday column, where Sonntag is 1 and Samstag 7.
// Donnerstagsschicht has 18 characters, so every Thursday row also shows the cut to 12.
const QStringList kNamen{"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstagsschicht",
                         "Freitag", "Samstag"};

// Takes the weekday counted from 1 and is handed to stunden::berechne() as its source of names. A
// number outside 1 to 7 gives an empty text, because value() checks the index.
QString name(int tag) {
    return kNamen.value(tag - 1);
}

// Reads the text as local time, so its distance to another moment depends on the zone in force. A
// text that does not fit the format gives an invalid QDateTime.
QDateTime uhr(const QString& text) {
    return QDateTime::fromString(text, "yyyy-MM-dd HH:mm");
}

// Seconds are left out, so the expected columns compare times to the minute.
QString zeit(scheduler::ClockTime t) {
    return t.toDateTime().toString("yyyy-MM-dd HH:mm");
}

} // namespace

class TestStunden : public QObject {
    Q_OBJECT

private slots:
    // (start, end, pause, kind) -> every computed column.
    void werte_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("ende");
        QTest::addColumn<QString>("pause");
        QTest::addColumn<int>("art");
        // minutes|without|with|date|week|year|month|weekday|name|start|end|pause|F U K Fe
        QTest::addColumn<QString>("erwartet");
        // 08:00 to 16:00 is 480 minutes or 8 hours; the pause of 30 minutes takes off 0.5 and
        // leaves 7.5. Kind -1 is a plain working day and sets none of the four flags.
        QTest::newRow("day with pause")
            << "2025-03-03 08:00"
            << "2025-03-03 16:00"
            << "30" << -1
            << "480|8|7.5|2025-03-03|10|2025|3|2|Montag|2025-03-03 08:00|2025-03-03 16:00|30|0000";
        QTest::newRow("no pause")
            << "2025-03-03 08:00"
            << "2025-03-03 16:00"
            << "0" << -1 << "480|8|8|2025-03-03|10|2025|3|2|Montag|2025-03-03 08:00|2025-03-03 16:00|0|0000";
        // The two times are exchanged, so the span stays positive at 480 minutes and the start
        // column holds the earlier time. An empty pause counts as 0.
        QTest::newRow("end before start")
            << "2025-03-03 16:00"
            << "2025-03-03 08:00"
            << "" << -1 << "480|8|8|2025-03-03|10|2025|3|2|Montag|2025-03-03 08:00|2025-03-03 16:00|0|0000";
        // The whole shift belongs to the day it starts on: date, week and weekday come from 10
        // March although it ends on the 11th.
        QTest::newRow("night")
            << "2025-03-10 22:00"
            << "2025-03-11 06:00"
            << "0" << -1 << "480|8|8|2025-03-10|11|2025|3|2|Montag|2025-03-10 22:00|2025-03-11 06:00|0|0000";
        // Over a clock change the real time counts: 7 hours in spring, 9 in autumn.
        QTest::newRow("spring night")
            << "2025-03-29 22:00"
            << "2025-03-30 06:00"
            << "60" << -1
            << "420|7|6|2025-03-29|13|2025|3|7|Samstag|2025-03-29 22:00|2025-03-30 06:00|60|0000";
        // 22:00 to 06:00 is 8 hours on the clock face, but the hour from 2 to 3 is passed twice,
        // which gives 540 minutes. The row names matter here: werte() hands the words spring and
        // autumn to the zone helper.
        QTest::newRow("autumn night")
            << "2025-10-25 22:00"
            << "2025-10-26 06:00"
            << "0" << -1
            << "540|9|9|2025-10-25|43|2025|10|7|Samstag|2025-10-25 22:00|2025-10-26 06:00|0|0000";
        // Equal times are a valid row of 0 minutes. The pause is still taken off, 0 - 15/60 =
        // -0.25, so the result is not held at zero.
        QTest::newRow("equal")
            << "2025-03-05 09:00"
            << "2025-03-05 09:00"
            << "15" << -1
            << "0|0|-0.25|2025-03-05|10|2025|3|4|Mittwoch|2025-03-05 09:00|2025-03-05 09:00|15|0000";
        // 60 minutes less 90 is -30, stored as -0.5 hours.
        QTest::newRow("pause longer than span")
            << "2025-03-05 08:00"
            << "2025-03-05 09:00"
            << "90" << -1
            << "60|1|-0.5|2025-03-05|10|2025|3|4|Mittwoch|2025-03-05 08:00|2025-03-05 09:00|90|0000";
        // A pause that cannot be read as a number counts as 0 and the row is still computed.
        QTest::newRow("pause no number")
            << "2025-03-05 08:00"
            << "2025-03-05 12:00"
            << "zehn" << -1
            << "240|4|4|2025-03-05|10|2025|3|4|Mittwoch|2025-03-05 08:00|2025-03-05 12:00|0|0000";
        // The long name is cut to the 12 characters of WTag.
        QTest::newRow("long weekday name")
            << "2025-03-06 08:00"
            << "2025-03-06 10:00"
            << "0" << -1
            << "120|2|2|2025-03-06|10|2025|3|5|Donnerstagss|2025-03-06 08:00|2025-03-06 10:00|0|0000";
        // Kind 0 sets the first flag and nothing else: times, hours and pause are treated as on a
        // working day, 4 - 0.5 = 3.5.
        QTest::newRow("holiday keeps times")
            << "2025-05-01 08:00"
            << "2025-05-01 12:00"
            << "30" << 0
            << "240|4|3.5|2025-05-01|18|2025|5|5|Donnerstagss|2025-05-01 08:00|2025-05-01 12:00|30|1000";
        // Kind 1 keeps the 480 minutes of the span, but both hour columns and the pause become 0
        // and the times fall back to midnight.
        QTest::newRow("leave")
            << "2025-05-02 08:00"
            << "2025-05-02 16:00"
            << "30" << 1 << "480|0|0|2025-05-02|18|2025|5|6|Freitag|2025-05-02 00:00|2025-05-02 00:00|0|0100";
        // Each time falls to the midnight of its own day, so the end stays on 6 May while the date
        // column follows the start.
        QTest::newRow("sick over two days")
            << "2025-05-05 22:00"
            << "2025-05-06 06:00"
            << "0" << 2 << "480|0|0|2025-05-05|19|2025|5|2|Montag|2025-05-05 00:00|2025-05-06 00:00|0|0010";
        QTest::newRow("absent")
            << "2025-05-07 08:00"
            << "2025-05-07 16:00"
            << "0" << 3 << "480|0|0|2025-05-07|19|2025|5|4|Mittwoch|2025-05-07 00:00|2025-05-07 00:00|0|0001";
        // ISO weeks at new year: the week of the previous year, the calendar year of the day.
        QTest::newRow("1 Jan 2021")
            << "2021-01-01 08:00"
            << "2021-01-01 09:00"
            << "0" << -1 << "60|1|1|2021-01-01|53|2021|1|6|Freitag|2021-01-01 08:00|2021-01-01 09:00|0|0000";
        // This Sunday still belongs to the last ISO week of 2022, so week 52 stands beside year
        // 2023 and month 1.
        QTest::newRow("1 Jan 2023")
            << "2023-01-01 08:00"
            << "2023-01-01 09:00"
            << "0" << -1 << "60|1|1|2023-01-01|52|2023|1|1|Sonntag|2023-01-01 08:00|2023-01-01 09:00|0|0000";
        // This Monday opens week 1 of 2026 but keeps year 2025. Week and year together therefore
        // do not name one week: week 1 with 2025 also occurs in January.
        QTest::newRow("29 Dec 2025 in week 1")
            << "2025-12-29 08:00"
            << "2025-12-29 09:00"
            << "0" << -1 << "60|1|1|2025-12-29|1|2025|12|2|Montag|2025-12-29 08:00|2025-12-29 09:00|0|0000";
    }
    void werte() {
        // Stands before uhr() reads the texts and lives to the end of the function, since the real
        // length of a night depends on the zone.
        const zweizonen::ZoneFuerZeilen berlin("Europe/Berlin", {"spring", "autumn"});
        QFETCH(QString, start);
        QFETCH(QString, ende);
        QFETCH(QString, pause);
        QFETCH(int, art);
        QFETCH(QString, erwartet);
        stunden::Eingabe e;
        e.start = uhr(start);
        e.ende = uhr(ende);
        e.pause = pause;
        e.art = art;
        const stunden::Tageswerte w = stunden::berechne(e, name);
        // Joins the columns in the order given in werte_data(), so one comparison covers the whole
        // row and a failure shows all of it. QString::number() writes 8.0 as 8, which is why whole
        // hours appear without decimals.
        const QString ist =
            QStringList{QString::number(w.minuten),
                        QString::number(w.stdoPau),
                        QString::number(w.stdmPau),
                        w.aDatum.toString(Qt::ISODate),
                        QString::number(w.kw),
                        QString::number(w.jahr),
                        QString::number(w.monat),
                        QString::number(w.wochentag),
                        w.wTag,
                        zeit(w.anfangszeit),
                        zeit(w.endzeit),
                        QString::number(w.pause),
                        QString("%1%2%3%4").arg(w.feiertag).arg(w.urlaub).arg(w.krank).arg(w.fehltag)}
                .join('|');
        QCOMPARE(ist, erwartet);
    }

    // A new row carries the person StammStd names then; a changed row takes it again.
    void gespeicherteZeile() {
        KalenderFixture f;
        QVERIFY(f.dbs->OpenStundenDatenbank());
        db::Database& d = f.dbs->TdbDatabase25;
        stunden::Eingabe e;
        e.start = uhr("2025-03-03 08:05");
        e.ende = uhr("2025-03-03 16:00");
        e.pause = "30";
        e.notiz = "Inventur";
        // Row number 0 asks for a new row; the number returned is its Lfdnr, as the query below
        // confirms.
        const qint64 n =
            stunden::speichere(d, "Stunden0", stunden::leseStamm(d), stunden::berechne(e, name), 0);
        QCOMPARE(
            zeilen(
                d,
                "SELECT Lfdnr, Nummer, Name, Vorname, ADatum, KW, Jahr, Monat, Wochentag, WTag, Anfangszeit, "
                "Endzeit, Pause, Notiz, Art FROM Stunden0"),
            QStringList{QString("%1|0|Standard||2025-03-03|10|2025|3|2|Montag|2025-03-03 08:05:00|2025-03-03 "
                                "16:00:00|30|Inventur|")
                            .arg(n)});
        // The stored row is not touched by this; the new name arrives through the fresh
        // leseStamm() in the next call of speichere().
        d.exec("UPDATE StammStd SET StdNummer = 7, StdName = 'Muster', StdVorname = 'Erika'");
        e.art = stunden::Urlaub;
        // With an existing number the row is overwritten and the same number comes back.
        QCOMPARE(stunden::speichere(d, "Stunden0", stunden::leseStamm(d), stunden::berechne(e, name), n), n);
        // The list has one entry, so the change did not add a second row. As leave, the row now
        // has 0 hours and a start at midnight.
        QCOMPARE(zeilen(d, "SELECT Nummer, Name, Vorname, Urlaub, StdoPau, Anfangszeit FROM Stunden0"),
                 QStringList{"7|Muster|Erika|1|0|2025-03-03 00:00:00"});
        // Only an hours table is written.
        QVERIFY_THROWS_EXCEPTION(db::Error, stunden::speichere(d, "Personen", stunden::leseStamm(d),
                                                               stunden::berechne(e, name), 0));
    }

    void tabellennamen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("standard") << "Stunden0" << true;
        QTest::newRow("person") << "Stunden12" << true;
        QTest::newRow("persons table") << "Personen" << false;
        QTest::newRow("no number") << "Stunden" << false;
        // A valid beginning is not enough: whatever follows the number makes the name invalid.
        QTest::newRow("quote") << "Stunden1\" OR 1" << false;
        QTest::newRow("lower case") << "stunden1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void tabellennamen() {
        QFETCH(QString, name);
        QFETCH(bool, gueltig);
        QCOMPARE(stunden::gueltigerTabellenname(name), gueltig);
    }

    // The totals and the period of all rows or of a range; the numbers as the lists print them.
    void summenUndTexte() {
        KalenderFixture f;
        QVERIFY(f.dbs->OpenStundenDatenbank());
        db::Database& d = f.dbs->TdbDatabase25;
        const stunden::Stamm s = stunden::leseStamm(d);
        // The 300 rows are written in one transaction, which is committed before the totals are
        // read.
        db::Database::Transaction tx(d);
        for (int i = 0; i < 300; ++i) {
            stunden::Eingabe e;
            e.start = uhr("2025-01-01 08:00").addDays(i);
            // 8 hours 15 minutes are 8.25 hours; with the pause of 30 minutes a working day counts
            // 7.75.
            e.ende = e.start.addSecs(8 * 3600 + 15 * 60);
            e.pause = "30";
            // The test for 10 comes first. Of 0 to 299, 30 numbers divide by 10; 43 divide by 7,
            // of which 0, 70, 140, 210 and 280 are already sick days, leaving 38 leave days and
            // 232 working days.
            e.art = i % 10 == 0 ? stunden::Krank : i % 7 == 0 ? stunden::Urlaub : stunden::Arbeitstag;
            stunden::speichere(d, "Stunden0", s, stunden::berechne(e, name), 0);
        }
        tx.commit();
        stunden::Summen alle = stunden::summen(d, "Stunden0", {});
        QCOMPARE(alle.zeilen, qint64(300));
        QCOMPARE(alle.krank, qint64(30));
        QCOMPARE(alle.urlaub, qint64(38));
        // Leave and sick rows are stored with pause 0, so only the 232 working days contribute.
        QCOMPARE(alle.pause, qint64(232 * 30));
        // 232 x 8.25 = 1914; taking off 232 x 0.5 = 116 gives the 1798 of the next check.
        QCOMPARE(stunden::zweiStellen(alle.stdoPau), QString("1914.00"));
        QCOMPARE(stunden::zweiStellen(alle.stdmPau), QString("1798.00"));
        QCOMPARE(alle.frueheste, QDate(2025, 1, 1));
        QCOMPARE(alle.spaeteste, QDate(2025, 10, 27));
        // Both ends belong to the range: 1 and 31 March are counted, which makes 31 rows.
        stunden::Bereich b{true, QDate(2025, 3, 1), QDate(2025, 3, 31)};
        const stunden::Summen maerz = stunden::summen(d, "Stunden0", b);
        QCOMPARE(maerz.zeilen, qint64(31));
        QCOMPARE(maerz.frueheste, QDate(2025, 3, 1));
        QCOMPARE(maerz.spaeteste, QDate(2025, 3, 31));

        QCOMPARE(stunden::zweiStellen(7.5), QString("7.50"));
        QCOMPARE(stunden::zweiStellen(-0.25), QString("-0.25"));
        QCOMPARE(stunden::stundeMinute(uhr("2025-03-03 08:05")), QString("08:05"));
        // An invalid time gives an empty text, not 00:00.
        QCOMPARE(stunden::stundeMinute(QDateTime()), QString());
    }
};

ZWEI_ZONEN_MAIN(TestStunden)
#include "test_stunden.moc"
