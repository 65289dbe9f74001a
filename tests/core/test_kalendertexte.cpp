/*
 * Checks the texts for months, weekdays, priorities and states, and the test for whether an
 * appointment time is free. One fixture serves the whole run, and the table passed to the month
 * and weekday functions is opened once at its start. The functions treat numbers out of range
 * differently: a month falls back to Januar, a weekday leaves the caller's text alone, and
 * priority and status empty it. The appointment test creates a table of its own and fills it step
 * by step.
 */
#include "CoreFixture.h"
#include "core/KalenderTexte.h"
#include "platform/db/Database.h"

#include <QtTest>

class TestKalenderTexte : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;

private slots:
    // Runs once, not before each test, so DM1 and the open table are shared by all tests until
    // cleanupTestCase().
    void initTestCase() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        DM1->tblStammT1.setDatabaseName("A1DAT");
        DM1->tblStammT1.open();
    }
    void cleanupTestCase() { f.reset(); }

    void monate_data() {
        QTest::addColumn<int>("monat");
        QTest::addColumn<QString>("name");
        QTest::newRow("1") << 1 << "Januar";
        QTest::newRow("3") << 3 << "März";
        QTest::newRow("12") << 12 << "Dezember";
        // Numbers outside 1 to 12 give the first month, not an error or an empty name.
        QTest::newRow("0") << 0 << "Januar";
        QTest::newRow("13") << 13 << "Januar";
        QTest::newRow("-5") << -5 << "Januar";
    }
    void monate() {
        QFETCH(int, monat);
        QFETCH(QString, name);
        QCOMPARE(GetMonatsname(DM1->tblStammT1, monat), name);
    }

    // Both weekday functions count from Sunday = 1, the numbering of QDate::dayOfWeek() % 7 + 1.
    void wochentage_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("kurz");
        QTest::newRow("1 Sonntag") << 1 << "Sonntag"
                                   << "So";
        QTest::newRow("2 Montag") << 2 << "Montag"
                                  << "Mo";
        QTest::newRow("4 Mittwoch") << 4 << "Mittwoch"
                                    << "Mi";
        QTest::newRow("7 Samstag") << 7 << "Samstag"
                                   << "Sa";
        // Outside 1 to 7 nothing is written, so the caller keeps the value it passed in, here
        // "vorher".
        QTest::newRow("0 bleibt") << 0 << "vorher"
                                  << "vorher";
        QTest::newRow("8 bleibt") << 8 << "vorher"
                                  << "vorher";
    }
    void wochentage() {
        QFETCH(int, tag);
        QFETCH(QString, lang);
        QFETCH(QString, kurz);
        // Starts each case on the first row, whatever row the case before it left behind.
        DM1->tblStammT1.first();
        QString l = "vorher", k = "vorher";
        GetWochentagLang(DM1->tblStammT1, tag, l);
        GetWochentagKurz(DM1->tblStammT1, tag, k);
        QCOMPARE(l, lang);
        QCOMPARE(k, kurz);
    }

    void prioritaetUndStatus_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("prioritaet");
        QTest::addColumn<QString>("status");
        QTest::newRow("0") << 0 << "ohne"
                           << "ohne";
        QTest::newRow("1") << 1 << "sehr niedrig"
                           << "offen";
        QTest::newRow("2") << 2 << "niedrig"
                           << "in Arbeit";
        QTest::newRow("3") << 3 << "mittel"
                           << "fertig";
        QTest::newRow("4") << 4 << "hoch"
                           << "verschoben";
        QTest::newRow("5") << 5 << "sehr hoch"
                           << "abgebrochen";
        // Unlike 0, which has the text "ohne", numbers beyond 0 to 5 give an empty text.
        QTest::newRow("6") << 6 << ""
                           << "";
        QTest::newRow("-1") << -1 << ""
                            << "";
    }
    void prioritaetUndStatus() {
        QFETCH(int, n);
        QFETCH(QString, prioritaet);
        QFETCH(QString, status);
        // The start value shows that the functions overwrite the text: an untouched one would
        // still be "x" for 6 and -1.
        QString p = "x", s = "x";
        GetPrioritaetText(n, p);
        GetStatusText(n, s);
        QCOMPARE(p, prioritaet);
        QCOMPARE(s, status);
        QVERIFY(GetStandardAlarmton().isEmpty());
    }

    void terminZeitFrei() {
        db::Database& d = f->dbs->TdbDatabase3;
        // Created in the database that the table below opens as ADRDAT.
        d.createTable("TerminTest", {{"Lfdnr", db::FieldType::AutoInc},
                                     {"Start", db::FieldType::DateTime},
                                     {"Betreff", db::FieldType::String, 40}});
        db::Table& t = DM1->Table1;
        t.setDatabaseName("ADRDAT");
        t.setTableName("TerminTest");
        t.open();
        const QDateTime zehn(QDate(2024, 5, 6), QTime(10, 0, 0));
        QVERIFY(IsTerminZeitFrei(t, zehn)); // empty table

        // The row without a time stands before "zehn", so the search must pass over an empty Start
        // and go on. "Folgetag" has the same time of day on the next date.
        for (auto [start, betreff] : {std::pair{QDateTime(QDate(2024, 5, 6), QTime(9, 0)), "früh"},
                                      std::pair{QDateTime(), "ohne Zeit"}, std::pair{zehn, "zehn"},
                                      std::pair{QDateTime(QDate(2024, 5, 7), QTime(10, 0)), "Folgetag"}}) {
            t.append();
            t.fieldByName("Start").setAsDateTime(start);
            t.fieldByName("Betreff").setAsString(betreff);
            t.post();
        }
        t.first();
        QVERIFY(!IsTerminZeitFrei(t, zehn));
        // If the time is taken, the cursor stays on the row that holds it, so the caller can read
        // that appointment.
        QCOMPARE(t.fieldByName("Betreff").asString(), QString("zehn"));
        // 10:00:00.400 still counts as 10:00:00 and is taken, while one second later is free. Only
        // the start is compared, so an appointment does not block the time after it.
        QVERIFY(!IsTerminZeitFrei(t, zehn.addMSecs(400))); // to the second
        QVERIFY(IsTerminZeitFrei(t, zehn.addSecs(60)));
        QVERIFY(IsTerminZeitFrei(t, zehn.addSecs(1)));
        // 10:00 is taken on 6 and 7 May but free on 8 May: date and time must both match.
        QVERIFY(IsTerminZeitFrei(t, QDateTime(QDate(2024, 5, 8), QTime(10, 0))));
    }
};

QTEST_MAIN(TestKalenderTexte)
#include "test_kalendertexte.moc"
