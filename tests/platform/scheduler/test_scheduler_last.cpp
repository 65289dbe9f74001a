// The month view over a year of 20,000 appointments of 20 resources, a tenth of them weekly: one
// read per shown range, only the range's occurrences, nothing read while painting, and little memory.
#include "MemoryStore.h"
#include "ZweiZonen.h"
#include "platform/scheduler/SchedulerView.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <malloc.h>

using namespace scheduler;
using testing_scheduler::MemoryStore;

namespace {

// glibc's count of the heap bytes in use. Large blocks taken straight from mmap are counted in
// another field and do not show up here, and freed memory leaves the count even if the process
// keeps it.
qint64 belegt() {
    return qint64(mallinfo2().uordblks);
}

// The fixed seed makes the rows repeatable. Starts lie between 07:00 and 17:45 and lengths between
// 30 and 120 minutes, so no appointment runs past midnight.
void fuelle(MemoryStore& s) {
    QRandomGenerator zufall(4711);
    for (int r = 1; r <= 20; ++r)
        s.resourceRows << Resource{r, QStringLiteral("Ressource %1").arg(r), 0};
    s.rows.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        Event e;
        e.id = s.nextId++;
        const QDate d = QDate(2025, 1, 1).addDays(zufall.bounded(365));
        e.start = QDateTime(d, QTime(7 + zufall.bounded(11), 15 * zufall.bounded(4)));
        e.finish = e.start.addSecs(60 * (30 + 15 * zufall.bounded(7)));
        e.resourceId = 1 + zufall.bounded(20);
        e.caption = QStringLiteral("Termin %1 mit Kunde").arg(i);
        e.location = QStringLiteral("Raum %1").arg(i % 7);
        e.state = 2;
        // Every tenth row is a series, 2,000 in all: half of them never end, the other half stop
        // after 30 weeks.
        if (i % 10 == 0) {
            e.type = EventType::Pattern;
            e.recurrence =
                i % 20 == 0 ? QStringLiteral("FREQ=WEEKLY") : QStringLiteral("FREQ=WEEKLY;COUNT=30");
        }
        s.rows << e;
    }
}

// What the month of April 2025 must show, counted without the widget.
int erwartet(const MemoryStore& s, Clock from, Clock to) {
    int n = 0;
    for (const Event& e : s.rows) {
        // The length is taken from the first occurrence and applied to all later ones.
        const Clock a = e.start.clock(), dauer = e.finish.clock() - a;
        if (e.recurrence.isEmpty()) {
            n += a < to && a + dauer > from;
            continue;
        }
        const RecurrenceRule r = RecurrenceRule::parse(e.recurrence);
        // An endless rule needs a limit. The earliest start is 1 January 2025, and 60 weeks from
        // there reach into February 2026, well past the range of the month.
        for (Clock c : occurrences(r, a, r.count ? r.count : 60))
            n += c < to && c + dauer > from;
    }
    return n;
}

} // namespace

class TestSchedulerLast : public QObject {
    Q_OBJECT
private slots:
    void monatUeberEinJahr() {
        MemoryStore store;
        fuelle(store);
        // Measured after the store is filled, so the 20,000 rows themselves do not count, just
        // what the view adds to them.
        const qint64 vorher = belegt();
        QElapsedTimer uhr;
        uhr.start();
        auto* view = new SchedulerView(&store);
        view->resize(1340, 730);
        view->setView(ViewKind::Month);
        view->setDate(QDate(2025, 4, 15));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // Showing the window may already have read, so the counter starts again and the one read
        // below belongs to refresh().
        store.reads = 0;
        uhr.restart();
        view->refresh();
        const qint64 lesenUndLegen = uhr.elapsed();
        QCOMPARE(store.reads, 1);
        // Kept as a reference because it is asked again after the switch to the year. A copy would
        // still describe the month.
        const Geometry& g = view->geometry();
        QCOMPARE(view->occurrences().size(), erwartet(store, g.rangeStart(), g.rangeEnd()));
        // Guards the comparison above: if both counts were small or zero by mistake, they could
        // agree and prove nothing.
        QVERIFY(view->occurrences().size() > 5000);
        QVERIFY(!g.mores().isEmpty());
        uhr.restart();
        for (int i = 0; i < 3; ++i)
            view->area()->grab();
        const qint64 malen = uhr.elapsed();
        QCOMPARE(store.reads, 1); // painting reads nothing
        const qint64 speicher = belegt() - vorher;
        qInfo("Monat: %d Termine gelesen, %d Vorkommen, lesen und legen %lld ms, dreimal malen %lld ms, %.1f "
              "MB",
              int(view->events().size()), int(view->occurrences().size()), lesenUndLegen, malen,
              speicher / 1048576.0);
        QVERIFY2(speicher < 20 * 1024 * 1024, qPrintable(QString::number(speicher)));

        // The year keeps only which days are busy.
        view->setView(ViewKind::Year);
        QCOMPARE(store.reads, 2);
        QVERIFY(view->events().isEmpty());
        QVERIFY(g.busy(QDate(2025, 4, 15)));
        QVERIFY(belegt() - vorher < 20 * 1024 * 1024);
        // Moving by a day inside the month reads nothing.
        view->setView(ViewKind::Month);
        // The switch back to the month may read, so the count is taken after it and before the
        // step of one day.
        const int lesen = store.reads;
        view->setDate(QDate(2025, 4, 16));
        QCOMPARE(store.reads, lesen);
        // The view holds a pointer to the store, so it has to go before the store leaves the
        // scope.
        delete view;
    }
};

ZWEI_ZONEN_MAIN(TestSchedulerLast)
#include "test_scheduler_last.moc"
