// The program's German wording reaches the scheduler once the main window installs its texts; the
// texts assigned twice keep their last wording.
#include "mainwindow/DeutscheTexte.h"
#include "platform/scheduler/Texts.h"

#include <QtTest>

class TestDeutscheTexte : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first data row, so the German texts installed here hold
    // for every row of scheduler().
    void initTestCase() {
        // Must come before SetzeDeutscheTexte(): afterwards the same id yields "Tageskalender", as
        // the first data row expects.
        QCOMPARE(scheduler::text("Scheduler.Day"), QStringLiteral("Day")); // the component's own wording
        SetzeDeutscheTexte();
    }
    void scheduler_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("Tag") << "Scheduler.Day"
                             << "Tageskalender";
        QTest::newRow("nächster") << "Scheduler.NextAppointment"
                                  << "nächster Termin";
        QTest::newRow("neu ganztägig") << "Scheduler.PopupNewAllDayEvent"
                                       << "neuer &Ganztagesterim";
        QTest::newRow("Start, zuletzt") << "Event.Start"
                                        << "Startzeit";
        QTest::newRow("Ende, zuletzt") << "Event.End"
                                       << "&Ende";
        QTest::newRow("Erinnerung, zuletzt") << "Event.Reminder"
                                             << "Erinnerung";
        QTest::newRow("Frage") << "Event.SaveChanges"
                               << "Änderung(en) speichern?";
        // The trailing blank belongs to the expected text; QCOMPARE compares exactly, so a trimmed
        // wording fails this row.
        QTest::newRow("täglich mit Blank") << "Recurrence.Daily"
                                           << "täglich ";
        QTest::newRow("Löschen") << "Scheduler.DeleteConfirm"
                                 << "Termin wirklich löschen?";
    }
    // Runs once per row of scheduler_data(). The slot shares its name with the namespace, yet
    // scheduler::text still resolves, because lookup of a name before :: ignores functions.
    void scheduler() {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QCOMPARE(scheduler::text(id.toLatin1().constData()), text);
        // The lookup by id on the main window's side must give the same wording as the scheduler.
        QCOMPARE(DeutscherText(id), text);
    }
};

QTEST_MAIN(TestDeutscheTexte)
#include "test_deutsche_texte.moc"
