// Saving an own appointment without widgets, on real files (under both test zones): the checks,
// the rows of a span around both clock changes of 2025, the reminder rows, the slot check, the customer
// and the last visit, and two workstations saving the same start at once.
#include "KalenderFixture.h"
#include "Zeitzone.h"
#include "ZweiZonen.h"
#include "calendar/TerminSpeichern.h"
#include "calendar/Zeitregeln.h"

#include "platform/db/Query.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <latch>

using namespace terminspeichern;

namespace {

// Local time, so the moment meant depends on the zone in force when this is called. Rows about a
// clock change must therefore be built while that zone is set.
QDateTime uhr(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// The pointer is dereferenced unchecked, so the alias must be known by then. The tests call this
// and adressen() only while a KalenderFixture is in scope.
db::Database& adrdat() {
    return *db::Database::byAlias("ADRDAT");
}
db::Database& adressen() {
    return *db::Database::byAlias("ADRESSE");
}

// Fields get mostly distinct values so that swapped columns show up in the row comparisons. The
// defaults mean reminder choice 0 and a lead of 30 minutes; kdNr and kdDat are left for the test
// to set.
Termin termin(int erinnerung = 0, int betrag = 30, int einheit = 0) {
    Termin t;
    t.grund = "Besuch";
    t.notizen = "Unterlagen mitbringen";
    t.farbe = 0x00FF00;
    t.benutzer = "Eva";
    t.art = "Kundentermin";
    t.prioritaet = 3;
    t.status = 1;
    t.woZeigen = 1;
    t.erinnerung = erinnerungFuer(erinnerung);
    t.vorlaufBetrag = betrag;
    t.vorlaufEinheit = einheit;
    t.herkunft = "W";
    t.ressourceGefunden = true;
    t.resNr = 1;
    t.resName = "Allgemein";
    return t;
}

// Goes through pruefe() so that speichere() gets a span prepared by the real check, with its times
// ordered and skipped times resolved. The parameters run date, time, date, time, while pruefe()
// takes both dates first. A refused span ends the process, because a helper that returns a value
// cannot leave the test through QCOMPARE.
Zeitraum zeitraum(const QDate& von, const QTime& ab, const QDate& bis, const QTime& an) {
    Zeitraum z;
    const Pruefung p = pruefe("Besuch", {von, bis, ab, an}, &z);
    if (p != Pruefung::Ok) qFatal("Zeitraum abgelehnt");
    return z;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests that touch the databases build their own KalenderFixture and rely
// on no other test's rows.
class TestTerminSpeichern : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row. The last-visit date expected in startEinmal(),
    // 2025-05-12, comes from this clock.
    void init() { zeitregeln::setzeUhr(uhr(2025, 5, 12, 8, 0)); }
    // Runs after a failed test too, so neither this fixed time nor the one kundeFinden() sets
    // reaches the next test.
    void cleanup() { zeitregeln::echteUhr(); }

    // The last three columns count only for rows expecting Ok; pruefung() returns before reading
    // the span of a refused one, so those rows carry empty strings and 0.
    void pruefung_data() {
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QTime>("ab");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<QTime>("an");
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("start"); // after the checks
        QTest::addColumn<QString>("endeErsterTag");
        QTest::addColumn<int>("tage");
        const QDate d10(2025, 5, 10), d12(2025, 5, 12);
        QTest::newRow("reason empty")
            << "" << d10 << QTime(10, 0) << d10 << QTime(11, 0) << int(Pruefung::GrundLeer) << ""
            << "" << 0;
        // The reason is not trimmed before the check: only a string without characters is refused.
        QTest::newRow("one blank is a reason")
            << " " << d10 << QTime(10, 0) << d10 << QTime(11, 0) << int(Pruefung::Ok) << "10.05.2025 10:00:00"
            << "10.05.2025 11:00:00" << 1;
        // The earlier date is paired with the earlier time. Entering the 12th at 10:00 to the 10th
        // at 12:00 gives 10:00 to 12:00 on each of the 10th, 11th and 12th, hence 3 days.
        QTest::newRow("dates reversed")
            << "x" << d12 << QTime(10, 0) << d10 << QTime(12, 0) << int(Pruefung::Ok) << "10.05.2025 10:00:00"
            << "10.05.2025 12:00:00" << 3;
        QTest::newRow("times reversed")
            << "x" << d10 << QTime(14, 0) << d10 << QTime(10, 0) << int(Pruefung::Ok) << "10.05.2025 10:00:00"
            << "10.05.2025 14:00:00" << 1;
        QTest::newRow("both reversed")
            << "x" << d12 << QTime(14, 0) << d10 << QTime(10, 0) << int(Pruefung::Ok) << "10.05.2025 10:00:00"
            << "10.05.2025 14:00:00" << 3;
        QTest::newRow("equal") << "x" << d10 << QTime(10, 0) << d10 << QTime(10, 0) << int(Pruefung::Gleich)
                               << ""
                               << "" << 0;
        // 400 ms and 900 ms lie in the same second, and the comparison goes no finer than seconds,
        // so this counts as equal.
        QTest::newRow("equal but milliseconds") << "x" << d10 << QTime(10, 0, 0, 400) << d10
                                                << QTime(10, 0, 0, 900) << int(Pruefung::Gleich) << ""
                                                << "" << 0;
        // Equality is judged on date and time together. The same clock time a day later is
        // accepted and gives two days, each ending at the moment it starts.
        QTest::newRow("same time, next day") << "x" << d10 << QTime(10, 0) << d10.addDays(1) << QTime(10, 0)
                                             << int(Pruefung::Ok) << "10.05.2025 10:00:00"
                                             << "10.05.2025 10:00:00" << 2;
        QTest::newRow("start date empty") << "x" << QDate() << QTime(10, 0) << d10 << QTime(11, 0)
                                          << int(Pruefung::AnfangsdatumUngueltig) << ""
                                          << "" << 0;
        QTest::newRow("end date empty")
            << "x" << d10 << QTime(10, 0) << QDate() << QTime(11, 0) << int(Pruefung::EnddatumUngueltig) << ""
            << "" << 0;
        // Three fields are wrong here, yet only one result can be returned; the empty reason wins
        // over both dates.
        QTest::newRow("reason before dates")
            << "" << QDate() << QTime(10, 0) << QDate() << QTime(11, 0) << int(Pruefung::GrundLeer) << ""
            << "" << 0;
        // 02:30 on the day the clock skips an hour means 03:30: the same moment as 03:30.
        QTest::newRow("March 02:30 to 03:30")
            << "x" << QDate(2025, 3, 30) << QTime(2, 30) << QDate(2025, 3, 30) << QTime(3, 30)
            << int(Pruefung::Gleich) << ""
            << "" << 0;
        // 02:30 occurs twice on 26 October in Berlin, but the two ends lie on different dates, so
        // the span is accepted with 2 days and the clock time is kept.
        QTest::newRow("October 02:30 to 02:30 next day")
            << "x" << QDate(2025, 10, 26) << QTime(2, 30) << QDate(2025, 10, 27) << QTime(2, 30)
            << int(Pruefung::Ok) << "26.10.2025 02:30:00"
            << "26.10.2025 02:30:00" << 2;
    }
    void pruefung() {
        // The words match the beginnings of the row names for the clock changes, whose expected
        // values hold for Berlin. A new row of that kind needs one of these words in its name.
        const zweizonen::ZoneFuerZeilen berlin("Europe/Berlin", {"March", "October"});
        QFETCH(QString, grund);
        QFETCH(QDate, von);
        QFETCH(QTime, ab);
        QFETCH(QDate, bis);
        QFETCH(QTime, an);
        QFETCH(int, ergebnis);
        QFETCH(QString, start);
        QFETCH(QString, endeErsterTag);
        QFETCH(int, tage);
        Zeitraum z;
        // The enum is compared as int because the data column is declared as int, which needs no
        // metatype for Pruefung.
        QCOMPARE(int(pruefe(grund, {von, bis, ab, an}, &z)), ergebnis);
        if (ergebnis != int(Pruefung::Ok)) return;
        QCOMPARE(z.start.toDateTime().toString("dd.MM.yyyy HH:mm:ss"), start);
        QCOMPARE(z.endeErsterTag.toDateTime().toString("dd.MM.yyyy HH:mm:ss"), endeErsterTag);
        QCOMPARE(z.tage, tage);
    }

    void werte() {
        QCOMPARE(
            meldung(Pruefung::Gleich),
            QString("Terminanfang und Terminende sind gleich\nund wird aus diesem Grund nicht gespeichert!"));
        // Only the exact spelling "Alle" stands for nobody in particular and becomes empty; "alle"
        // is kept like any user name.
        QCOMPARE(benutzerWert("Alle"), QString());
        QCOMPARE(benutzerWert("alle"), QString("alle"));
        QCOMPARE(benutzerWert("Eva"), QString("Eva"));
        // Of the values tried, only 1 puts the user's name into the reminder; 0 and 2 leave it
        // empty.
        QCOMPARE(anzeigeFuer(0, "Eva"), QString());
        QCOMPARE(anzeigeFuer(1, "Eva"), QString("Eva"));
        QCOMPARE(anzeigeFuer(2, "Eva"), QString());
        // Units are 0 for minutes, 1 for hours and 2 for days: 45 days are 45 * 1440 = 64800
        // minutes. An unknown unit such as 3 gives 0 rather than an error.
        QCOMPARE(vorlaufMinuten(45, 2), qint64(64800));
        QCOMPARE(vorlaufMinuten(60, 2), qint64(86400));
        QCOMPARE(vorlaufMinuten(2, 1), qint64(120));
        QCOMPARE(vorlaufMinuten(30, 0), qint64(30));
        QCOMPARE(vorlaufMinuten(30, 3), qint64(0));
        // Choice 2 is the one without an alarm although it still sets alZei and aArt. -1, as for a
        // list with nothing selected, switches everything off.
        const struct {
            int auswahl;
            bool alarm, alZei;
            int aArt;
        } flags[] = {{0, true, true, 1}, {1, true, false, 2}, {2, false, true, 3}, {-1, false, false, 0}};
        for (const auto& f : flags) {
            const Erinnerung e = erinnerungFuer(f.auswahl);
            QCOMPARE(e.alarm, f.alarm);
            QCOMPARE(e.alZei, f.alZei);
            QCOMPARE(e.aArt, f.aArt);
        }
        QCOMPARE(belegtMeldung(uhr(2025, 5, 12, 10, 0)),
                 QString("Der Termin 12.05.2025 10:00:00 ist schon belegt"));
    }

    // Rows and reminders of a span, around both clock changes: days keep the clock time, a skipped start
    // is stored as the time it means, leads of minutes and hours are real time, of days clock time.
    void serie_data() {
        // The last two lists hold one entry per day in the order the rows are written; an empty
        // faellig means that no reminder row may exist.
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("ende");
        QTest::addColumn<int>("erinnerung");
        QTest::addColumn<int>("betrag");
        QTest::addColumn<int>("einheit");
        QTest::addColumn<QStringList>("termine"); // Starttime|Endtime
        QTest::addColumn<QStringList>("faellig");
        QTest::newRow("Monday to Wednesday, 30 min")
            << uhr(2025, 5, 12, 10, 0) << uhr(2025, 5, 14, 12, 0) << 0 << 30 << 0
            << QStringList{"2025-05-12 10:00:00|2025-05-12 12:00:00",
                           "2025-05-13 10:00:00|2025-05-13 12:00:00",
                           "2025-05-14 10:00:00|2025-05-14 12:00:00"}
            << QStringList{"2025-05-12 09:30:00", "2025-05-13 09:30:00", "2025-05-14 09:30:00"};
        QTest::newRow("Monday to Wednesday, no reminder")
            << uhr(2025, 5, 12, 10, 0) << uhr(2025, 5, 14, 12, 0) << 2 << 30 << 0
            << QStringList{"2025-05-12 10:00:00|2025-05-12 12:00:00",
                           "2025-05-13 10:00:00|2025-05-13 12:00:00",
                           "2025-05-14 10:00:00|2025-05-14 12:00:00"}
            << QStringList{};
        {
            // Around Berlin's changes, read as Berlin's clock times.
            Zeitzone berlin("Europe/Berlin");
            // 30 March has no 02:30, so that day starts at 03:30 summer time, which is 01:30 UTC.
            // Two real hours earlier is 23:30 UTC, or 00:30 winter time; plain clock arithmetic
            // would give 01:30. The end at 04:00 does not move with the start.
            QTest::newRow("March, Saturday to Monday 02:30, 2 h")
                << uhr(2025, 3, 29, 2, 30) << uhr(2025, 3, 31, 4, 0) << 1 << 2 << 1
                << QStringList{"2025-03-29 02:30:00|2025-03-29 04:00:00",
                               "2025-03-30 03:30:00|2025-03-30 04:00:00",
                               "2025-03-31 02:30:00|2025-03-31 04:00:00"}
                << QStringList{"2025-03-29 00:30:00", "2025-03-30 00:30:00", "2025-03-31 00:30:00"};
            QTest::newRow("March, Saturday to Monday 02:30, 30 min")
                << uhr(2025, 3, 29, 2, 30) << uhr(2025, 3, 31, 4, 0) << 0 << 30 << 0
                << QStringList{"2025-03-29 02:30:00|2025-03-29 04:00:00",
                               "2025-03-30 03:30:00|2025-03-30 04:00:00",
                               "2025-03-31 02:30:00|2025-03-31 04:00:00"}
                << QStringList{"2025-03-29 02:00:00", "2025-03-30 03:00:00", "2025-03-31 02:00:00"};
            // The lead in days is taken from the stored start: 03:30 on the 30th is due at 03:30
            // on the 29th. For the 31st, 02:30 one day earlier falls into the skipped hour and
            // becomes 03:30 on the 30th.
            QTest::newRow("March, Saturday to Monday 02:30, 1 day")
                << uhr(2025, 3, 29, 2, 30) << uhr(2025, 3, 31, 4, 0) << 0 << 1 << 2
                << QStringList{"2025-03-29 02:30:00|2025-03-29 04:00:00",
                               "2025-03-30 03:30:00|2025-03-30 04:00:00",
                               "2025-03-31 02:30:00|2025-03-31 04:00:00"}
                << QStringList{"2025-03-28 02:30:00", "2025-03-29 03:30:00", "2025-03-30 03:30:00"};
            // Here 03:30 is entered directly, and the result must equal that of a skipped 02:30:
            // two real hours back is 00:30.
            QTest::newRow("March 03:30, 2 h") << uhr(2025, 3, 30, 3, 30) << uhr(2025, 3, 30, 5, 0) << 0 << 2
                                              << 1 << QStringList{"2025-03-30 03:30:00|2025-03-30 05:00:00"}
                                              << QStringList{"2025-03-30 00:30:00"};
            QTest::newRow("October, Saturday to Monday 02:30, 30 min")
                << uhr(2025, 10, 25, 2, 30) << uhr(2025, 10, 27, 3, 0) << 0 << 30 << 0
                << QStringList{"2025-10-25 02:30:00|2025-10-25 03:00:00",
                               "2025-10-26 02:30:00|2025-10-26 03:00:00",
                               "2025-10-27 02:30:00|2025-10-27 03:00:00"}
                << QStringList{"2025-10-25 02:00:00", "2025-10-26 02:00:00", "2025-10-27 02:00:00"};
            // From 08:00 on the 25th to 08:00 on the 26th is 25 real hours. Subtracting 24 hours
            // would make the second reminder due at 09:00 instead of 08:00.
            QTest::newRow("October, Saturday to Monday 08:00, 1 day")
                << uhr(2025, 10, 25, 8, 0) << uhr(2025, 10, 27, 9, 0) << 0 << 1 << 2
                << QStringList{"2025-10-25 08:00:00|2025-10-25 09:00:00",
                               "2025-10-26 08:00:00|2025-10-26 09:00:00",
                               "2025-10-27 08:00:00|2025-10-27 09:00:00"}
                << QStringList{"2025-10-24 08:00:00", "2025-10-25 08:00:00", "2025-10-26 08:00:00"};
            // 04:00 winter time is 03:00 UTC; two hours earlier is 01:00 UTC, the second 02:00 of
            // that night.
            QTest::newRow("October 04:00, 2 h")
                << uhr(2025, 10, 26, 4, 0) << uhr(2025, 10, 26, 5, 0) << 0 << 2 << 1
                << QStringList{"2025-10-26 04:00:00|2025-10-26 05:00:00"}
                << QStringList{"2025-10-26 02:00:00"};
        }
        // The appointment keeps its 45 seconds, only the reminder drops them: 10:00:45 less 15
        // minutes is 09:45:45, stored as 09:45:00.
        QTest::newRow("seconds cleared")
            << uhr(2025, 5, 12, 10, 0, 45) << uhr(2025, 5, 12, 11, 0) << 0 << 15 << 0
            << QStringList{"2025-05-12 10:00:45|2025-05-12 11:00:00"} << QStringList{"2025-05-12 09:45:00"};
        QTest::newRow("00:30, 2 h: the day before")
            << uhr(2025, 5, 12, 0, 30) << uhr(2025, 5, 12, 1, 0) << 0 << 2 << 1
            << QStringList{"2025-05-12 00:30:00|2025-05-12 01:00:00"} << QStringList{"2025-05-11 22:30:00"};
        // Even without a lead the seconds are dropped, so the reminder is due 45 seconds before
        // the stored start.
        QTest::newRow("lead 0") << uhr(2025, 5, 12, 10, 0, 45) << uhr(2025, 5, 12, 11, 0) << 0 << 0 << 0
                                << QStringList{"2025-05-12 10:00:45|2025-05-12 11:00:00"}
                                << QStringList{"2025-05-12 10:00:00"};
        // An unknown unit counts as a lead of 0, but the reminder row is still written, due at the
        // start itself.
        QTest::newRow("unknown unit: no lead")
            << uhr(2025, 5, 12, 10, 0) << uhr(2025, 5, 12, 11, 0) << 0 << 30 << 5
            << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00"} << QStringList{"2025-05-12 10:00:00"};
        QTest::newRow("next day, same time")
            << uhr(2025, 5, 12, 10, 0) << uhr(2025, 5, 13, 10, 0) << 2 << 0 << 0
            << QStringList{"2025-05-12 10:00:00|2025-05-12 10:00:00",
                           "2025-05-13 10:00:00|2025-05-13 10:00:00"}
            << QStringList{};
    }
    void serie() {
        const zweizonen::ZoneFuerZeilen berlin("Europe/Berlin", {"March", "October"});
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, ende);
        QFETCH(int, erinnerung);
        QFETCH(int, betrag);
        QFETCH(int, einheit);
        QFETCH(QStringList, termine);
        QFETCH(QStringList, faellig);
        KalenderFixture f;
        // The row's two moments are split back into dates and times and sent through the check, so
        // a skipped start is resolved before saving.
        const Zeitraum z = zeitraum(start.date(), start.time(), ende.date(), ende.time());
        const Ergebnis e = speichere(adrdat(), termin(erinnerung, betrag, einheit), z, false);
        QVERIFY(!e.belegt);
        QCOMPARE(e.lfdnrn.size(), termine.size());
        QCOMPARE(zeilen(adrdat(), "SELECT Starttime, Endtime FROM a1term ORDER BY Lfdnr"), termine);
        // Serie: the first row's number for a span, 0 for one day; KeyField: each row's own number.
        const QString serie = termine.size() > 1 ? QString::number(e.lfdnrn.first()) : "0";
        // The first %1 and the second are both filled by the same number. A three-day span
        // starting at number 5 would expect 5|5|5, 6|6|5 and 7|7|5.
        QStringList schluessel;
        for (qint64 n : e.lfdnrn)
            schluessel << QString("%1|%1|%2").arg(n).arg(serie);
        QCOMPARE(zeilen(adrdat(), "SELECT Lfdnr, KeyField, Serie FROM a1term ORDER BY Lfdnr"), schluessel);
        // TLfdnr ties a reminder to its appointment, so the due time at index i belongs to the
        // number at index i. With faellig empty the whole table must be empty.
        QStringList erinnerungen;
        for (int i = 0; i < faellig.size(); ++i)
            erinnerungen << QString("%1|%2|1|Eva|W").arg(e.lfdnrn[i]).arg(faellig[i]);
        QCOMPARE(
            zeilen(adrdat(), "SELECT TLfdnr, ADatum, Tawoz, AZeigen, TermA FROM a1wterm ORDER BY TLfdnr"),
            erinnerungen);
        QCOMPARE(e.erinnerungen, faellig.size());
        // AZeit and AZEt only with a reminder.
        const bool alarm = erinnerung != 2;
        // DISTINCT leaves a single line only if every row of the span agrees. Without a reminder
        // the entered lead is dropped as well: 30 becomes 0.
        QCOMPARE(zeilen(adrdat(), "SELECT DISTINCT Alarm, AZeit, AZEt FROM a1term"),
                 QStringList{alarm ? QString("1|%1|%2").arg(betrag).arg(einheit) : QString("0|0|0")});
    }

    // Every row of a span carries the same values.
    void zeilenwerte() {
        KalenderFixture f;
        Termin t = termin(1);
        t.kdNr = "K-7";
        t.kdDat = kDatei;
        t.erledigt = true;
        speichere(adrdat(), t, zeitraum({2025, 5, 12}, {10, 0}, {2025, 5, 13}, {11, 0}), false);
        // The values follow the column order of the query below. 65280 is the colour 0x00FF00,
        // reminder choice 1 gives AlZei 0 and AArt 2, and erledigt gives TE 1.
        const QString werte = "Besuch|Unterlagen mitbringen|65280|0|1|Eva|Kundentermin|1|W|3|1|1|0|0|K-7|" +
                              kDatei + "|2|1|30|0|1|Allgemein";
        QCOMPARE(zeilen(adrdat(),
                        "SELECT Subject, Notes, Color, Image, Caption, User, Art, Alarm, TermA, TPrio, "
                        "TSta, TAwoz, AlZei, THe, KdNr, KdDat, AArt, TE, AZeit, AZEt, ResNr, ResName "
                        "FROM a1term"),
                 (QStringList{werte, werte}));
    }

    // A resource not found writes neither number nor name; with "Alle" nobody is named in the reminder.
    void ohneRessourceUndBenutzer() {
        KalenderFixture f;
        Termin t = termin(0);
        // resNr and resName stay filled from termin(), so the flag alone must decide that both
        // columns are NULL.
        t.ressourceGefunden = false;
        t.benutzer = benutzerWert("Alle");
        speichere(adrdat(), t, zeitraum({2025, 5, 12}, {10, 0}, {2025, 5, 12}, {11, 0}), false);
        QCOMPARE(zeilen(adrdat(), "SELECT ResNr IS NULL, ResName IS NULL, User FROM a1term"),
                 QStringList{"1|1|"});
        // The reminder row still exists, and woZeigen is still 1, which would show the user's
        // name; the name is simply empty.
        QCOMPARE(zeilen(adrdat(), "SELECT AZeigen FROM a1wterm"), QStringList{""});
    }

    // Only the first day's start is checked, to the second; a taken start writes nothing and stamps no
    // last visit.
    void startEinmal_data() {
        QTest::addColumn<QDateTime>("vorhanden"); // invalid: a1term empty
        QTest::addColumn<bool>("einmal");
        QTest::addColumn<bool>("belegt");
        QTest::newRow("empty table") << QDateTime() << true << false;
        QTest::newRow("same start") << uhr(2025, 5, 12, 10, 0) << true << true;
        // With the check off a second appointment at the same start is accepted and all three days
        // are written.
        QTest::newRow("same start, check off") << uhr(2025, 5, 12, 10, 0) << false << false;
        QTest::newRow("one second later") << uhr(2025, 5, 12, 10, 0, 1) << true << false;
        QTest::newRow("other day") << uhr(2025, 5, 13, 10, 0) << true << false;
        // The span runs from 12 to 14 May, so its third row lands on this existing start and is
        // written all the same.
        QTest::newRow("a later day of the span") << uhr(2025, 5, 14, 10, 0) << true << false;
    }
    void startEinmal() {
        QFETCH(QDateTime, vorhanden);
        QFETCH(bool, einmal);
        QFETCH(bool, belegt);
        KalenderFixture f;
        // Hundreds of appointments, one of them possibly at the start.
        {
            // The filler rows go in under one transaction, which has to be committed before
            // speichere() writes to the same database.
            db::Database::Transaction tx(adrdat());
            // Steps of 3601 seconds from 1 January reach only 17 January, so no filler row can
            // fall on the start being checked.
            for (int i = 0; i < 400; ++i)
                adrdat().exec("INSERT INTO a1term (Starttime, Subject) VALUES (?, 'alt')", {},
                              {uhr(2025, 1, 1, 8, 0).addSecs(i * 3601)});
            if (vorhanden.isValid())
                adrdat().exec("INSERT INTO a1term (Starttime, Subject) VALUES (?, 'alt')", {}, {vorhanden});
            tx.commit();
        }
        adressen().exec("INSERT INTO \"" + kDatei + "\" (Name, KdNr) VALUES ('Albers', 'K-1')");
        const qint64 lfdnr = adressen().lastInsertId();
        // The table already holds 400 or 401 rows here, so the test compares the growth and not
        // the total.
        const qint64 vorher = adrdat().rowCount("a1term");
        // The last argument names the address to stamp: its database, table and row number.
        const Ergebnis e =
            speichere(adrdat(), termin(0), zeitraum({2025, 5, 12}, {10, 0}, {2025, 5, 14}, {11, 0}), einmal,
                      {&adressen(), kDatei, lfdnr});
        QCOMPARE(e.belegt, belegt);
        QCOMPARE(adrdat().rowCount("a1term") - vorher, belegt ? 0 : 3);
        QCOMPARE(adrdat().rowCount("a1wterm"), belegt ? 0 : 3);
        // A refused save must leave LBesuch empty; this is the only address the test inserts, so
        // the query needs no condition.
        QCOMPARE(adressen().scalar("SELECT LBesuch FROM \"" + kDatei + "\"").toString(),
                 belegt ? QString() : QString("2025-05-12"));
    }

    // Customer numbers compare with case ignored; the first address of a number is the one stamped.
    void kundeFinden() {
        KalenderFixture f;
        db::Database& a = adressen();
        const QString t = "\"" + kDatei + "\"";
        // The numbers start at K0 and the rows at 1, which is why K17 is found below as row 18.
        for (int i = 0; i < 300; ++i)
            a.exec("INSERT INTO " + t + " (Name, KdNr) VALUES (?, ?)", {},
                   {QString("N%1").arg(i), QString("K%1").arg(i)});
        a.exec("INSERT INTO " + t + " (Name, KdNr) VALUES ('M', 'Müller-1')");
        const qint64 mueller = a.lastInsertId();
        // Differs from the row before only in case, including the umlaut, which folding of ASCII
        // letters alone would miss. Searching for exactly this spelling must still return the
        // earlier row.
        a.exec("INSERT INTO " + t + " (Name, KdNr) VALUES ('M2', 'MÜLLER-1')");
        QCOMPARE(kunde(a, kDatei, "müller-1"), mueller);
        QCOMPARE(kunde(a, kDatei, "MÜLLER-1"), mueller);
        QCOMPARE(kunde(a, kDatei, "k17"), qint64(18));
        // 0 means no customer, both for an unknown number and for an empty one.
        QCOMPARE(kunde(a, kDatei, "K999"), qint64(0));
        QCOMPARE(kunde(a, kDatei, ""), qint64(0));
        // One minute before midnight on the day of the change: an hour added by a zone conversion
        // would already give the 31st.
        zeitregeln::setzeUhr(uhr(2025, 3, 30, 23, 59));
        setzeLetztenBesuch(a, kDatei, mueller);
        QCOMPARE(a.scalar("SELECT LBesuch FROM " + t + " WHERE Lfdnr = ?", {}, {mueller}).toString(),
                 QString("2025-03-30"));
        // Exactly one row is stamped; the second address with the same number stays untouched.
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM " + t + " WHERE LBesuch IS NOT NULL").toInt(), 1);
    }

    // The contact appointment's row: a skipped start stored as what it means, the slot checked on Start.
    void kontakttermin() {
        Zeitzone berlin("Europe/Berlin");
        KalenderFixture f;
        // Built after the zone is set, because only in Berlin does 02:30 fall into the skipped
        // hour on this date.
        Kontakttermin k{uhr(2025, 3, 30, 2, 30), uhr(2025, 3, 30, 4, 0), "Anruf", "Notiz"};
        // Returns the new row's number, or 0 when the check finds the start taken.
        const qint64 n = speichereKontakttermin(adrdat(), k, true);
        QVERIFY(n > 0);
        QCOMPARE(zeilen(adrdat(), "SELECT Start, Finish, Caption, Message FROM TerminMain"),
                 QStringList{"2025-03-30 03:30:00|2025-03-30 04:00:00|Anruf|Notiz"});
        // The first row was entered as 02:30 but stored as 03:30, so entering 03:30 now must meet
        // it. The check works on the stored moment, not on what was typed.
        k.start = uhr(2025, 3, 30, 3, 30);
        QCOMPARE(speichereKontakttermin(adrdat(), k, true), qint64(0));
        QVERIFY(speichereKontakttermin(adrdat(), k, false) > n);
    }

    // Two workstations save the same start with the check on, at once: one row set is written, the
    // other is told the start is taken, and neither meets a locked database.
    void zweiArbeitsplaetze() {
        KalenderFixture f;
        const QString datei = adrdat().location();
        // 12 to 20 May are nine days, so each successful save writes nine appointments and nine
        // reminders.
        const Zeitraum z = zeitraum({2025, 5, 12}, {10, 0}, {2025, 5, 20}, {11, 0});
        QString fehler[2];
        // Holds both threads until each has opened its database, so that their loops overlap
        // instead of running one after the other.
        std::latch los(2);
        std::atomic<int> b{0}, g{0};
        auto arbeit = [&](int i) {
            bool bereit = false;
            try {
                // Each thread opens its own connection to the same file, as two workstations
                // would; the fixture's connection is used only before and after the threads run.
                db::Database d;
                d.setLocation(datei);
                d.open(true);
                bereit = true;
                los.arrive_and_wait();
                for (int j = 0; j < 20; ++j) {
                    // All three moments move together by j hours. As j stays below 24, no first
                    // start can coincide with a later day of another series, and a refusal can
                    // only come from the other thread saving the same j.
                    Zeitraum zj = z;
                    zj.start = z.start.addSecs(j * 3600);
                    zj.endeErsterTag = z.endeErsterTag.addSecs(j * 3600);
                    zj.ende = z.ende.addSecs(j * 3600);
                    const Ergebnis e = speichere(d, termin(0), zj, true);
                    (e.belegt ? b : g)++;
                }
            } catch (const db::Error& e) {
                // An exception must not leave the thread function, so the text is kept for the
                // checks after the join. Each thread writes only its own slot.
                fehler[i] = e.message();
                // A thread that fails before reaching the latch still has to count down, or the
                // other would wait forever. After arriving it must not do so again, as the latch
                // would drop below zero.
                if (!bereit) los.count_down();
            }
        };
        std::unique_ptr<QThread> t1(QThread::create(arbeit, 0)), t2(QThread::create(arbeit, 1));
        t1->start();
        t2->start();
        // The counters and messages may be read only once both threads have ended; the limit of
        // two minutes turns a deadlock into a failure.
        QVERIFY(t1->wait(120000));
        QVERIFY(t2->wait(120000));
        const int belegt = b, gespeichert = g;
        // Checked before the counts, so that a database error shows its own text and not just a
        // wrong number.
        QCOMPARE(fehler[0], QString());
        QCOMPARE(fehler[1], QString());
        // Which thread wins a given start varies from run to run, but each of the 20 starts is
        // tried twice, so the sums are fixed: 20 saved and 20 refused.
        QCOMPARE(gespeichert, 20);
        QCOMPARE(belegt, 20);
        QCOMPARE(adrdat().rowCount("a1term"), qint64(20 * 9));
        QCOMPARE(adrdat().rowCount("a1wterm"), qint64(20 * 9));
        // Every series is whole: nine rows of one Serie, consecutive numbers.
        QCOMPARE(
            adrdat()
                .scalar("SELECT COUNT(*) FROM (SELECT Serie FROM a1term GROUP BY Serie HAVING COUNT(*) = 9 "
                        "AND MAX(Lfdnr) - MIN(Lfdnr) = 8 AND MIN(Lfdnr) = Serie)")
                .toInt(),
            20);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the generated .moc has to be included after
// it.
ZWEI_ZONEN_MAIN(TestTerminSpeichern)
#include "test_terminspeichern.moc"
