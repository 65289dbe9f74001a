// Pictures of the scheduler with four resources: the four views with appointments and the editor
// fit the screen, lie inside the window and cut no text.
#include "MemoryStore.h"
#include "Screenshots.h"
#include "ZweiZonen.h"
#include "platform/scheduler/ColorBox.h"
#include "platform/scheduler/SchedulerView.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/ComponentTexts.h"
#include "platform/ui/Modal.h"

#include <QtTest>

using namespace scheduler;
using testing_scheduler::MemoryStore;

namespace {
const QDate kMontag(2025, 4, 14);

QDateTime dt(const QDate& d, int h, int m = 0) {
    return QDateTime(d, QTime(h, m));
}

// Fills one working week with 40 appointments, two per resource and day, and adds the special
// cases after them. The running number n picks hour, text, colour and state, so the pictures come
// out the same on each run.
void fuelle(MemoryStore& s) {
    s.resourceRows = {{1, "Allgemein", 0},
                      {2, "Besprechungsraum", 0x8FB4F0},
                      {3, "Herr Becker", 0xA0E0A8},
                      {4, "Firmenwagen", 0x80C0F8}};
    const QStringList gruende = {"Kunde Meier",         "Angebot Schulz GmbH", "Teamrunde",
                                 "Rückruf Frau Köhler", "Lieferung prüfen",    "Werkstatt"};
    const QStringList orte = {"Büro", "Raum 2", "", "Telefon", "Lager", "Autohaus Nord"};
    int n = 0;
    for (int tag = 0; tag < 5; ++tag)
        for (int r = 1; r <= 4; ++r)
            for (int k = 0; k < 2; ++k, ++n) {
                const QDate d = kMontag.addDays(tag);
                // The remainder is 0, 3 or 6, so appointments start in the hours 8, 11 and 14.
                // Even n gives h:00 to h+1:00, odd n gives h:30 to h+2:00.
                const int h = 8 + (n * 3) % 9;
                // add() is given just the times, resource and caption here. The other fields are
                // set on the stored row, found again by its id.
                const qint64 id = s.add(dt(d, h, (n % 2) * 30), dt(d, h + 1 + n % 2), r, gruende[n % 6]);
                for (Event& e : s.rows)
                    if (e.id == id) {
                        e.location = orte[n % 6];
                        // Where n is a multiple of 3 the colour stays 0, so appointments without a
                        // label colour appear in the pictures too.
                        e.labelColor = n % 3 ? labelColors()[n % 10] : 0;
                        e.state = n % 4;
                    }
            }
    // Overlaps, a series, whole days.
    s.add(dt(kMontag.addDays(1), 9), dt(kMontag.addDays(1), 11), 2, "Workshop");
    // Lies wholly inside the workshop on the same resource, so the two have to share the width of
    // one column.
    s.add(dt(kMontag.addDays(1), 9, 30), dt(kMontag.addDays(1), 10, 30), 2, "Vorbereitung");
    // The series starts six weeks before the week shown. Its block on 14 April is therefore an
    // expanded occurrence and not the stored row.
    s.add(dt(QDate(2025, 3, 3), 8), dt(QDate(2025, 3, 3), 8, 30), 1, "Wochenplanung", "FREQ=WEEKLY;BYDAY=MO");
    // The end of a whole-day appointment is the midnight after its last day: this one covers 16
    // and 17 April, not the 18th.
    s.add(dt(kMontag.addDays(2), 0), dt(kMontag.addDays(4), 0), 3, "Urlaub", QString(), true);
    s.add(dt(kMontag, 0), dt(kMontag.addDays(1), 0), 4, "TÜV", QString(), true);
    // Eight appointments in a row on one day crowd a single cell of the month view.
    for (int i = 0; i < 8; ++i)
        s.add(dt(QDate(2025, 4, 24), 8 + i), dt(QDate(2025, 4, 24), 9 + i), 1, "Messe");
    // Spreads 40 appointments over all twelve months for the year view. The day is 1, 8, 15 or 22,
    // so it exists in every month.
    for (int i = 0; i < 40; ++i)
        s.add(dt(QDate(2025, 1 + i % 12, 1 + (i * 7) % 28), 10),
              dt(QDate(2025, 1 + i % 12, 1 + (i * 7) % 28), 11), 1 + i % 4, "Termin");
}
} // namespace

class TestSchedulerScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        setTextSource(componentText);
    }

    void ansichten() {
        MemoryStore store;
        fuelle(store);
        SchedulerView view(&store);
        view.setWindowTitle(QStringLiteral("Terminverwaltung"));
        view.resize(1340, 730);
        view.setDate(kMontag.addDays(1));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.resize(screenshots::within(&view, QSize(1366, 768)));
        view.refresh();
        const struct {
            ViewKind kind;
            const char* name;
        } faelle[] = {{ViewKind::Day, "scheduler_tag"},
                      {ViewKind::Week, "scheduler_woche"},
                      {ViewKind::Month, "scheduler_monat"},
                      {ViewKind::Year, "scheduler_jahr"}};
        for (const auto& f : faelle) {
            view.setView(f.kind);
            // An empty view would pass the picture check without showing anything, so blocks are
            // required first. The year is exempt.
            QVERIFY(!view.geometry().blocks().isEmpty() || f.kind == ViewKind::Year);
            SCREENSHOT_CHECK(&view, f.name);
        }
        view.setView(ViewKind::Week);
        // Changes the grouping with the week still shown, so this picture has the same
        // appointments as the grouped week.
        view.setGrouped(false);
        SCREENSHOT_CHECK(&view, "scheduler_woche_ohne_gruppen");
    }

    void editor() {
        MemoryStore store;
        fuelle(store);
        SchedulerView view(&store);
        view.resize(1200, 700);
        view.setDate(kMontag);
        view.show();
        view.refresh();
        qint64 serie = 0;
        // Keeps the last row that has a rule. fuelle() adds one series, so this is the weekly
        // planning.
        for (const Event& e : store.rows)
            if (!e.recurrence.isEmpty()) serie = e.id;
        for (Event& e : store.rows)
            if (e.id == serie) {
                e.location = "Besprechungsraum";
                e.message = "Wochenziele, offene Angebote, Urlaubsplanung";
                e.labelColor = labelColors()[1];
                e.reminderMinutesBeforeStart = 15;
                // The store is changed directly, so the reminder has to be worked out by hand: 15
                // minutes before the first start at 08:00 is 07:45.
                e.reminderDate = dt(QDate(2025, 3, 3), 7, 45);
                e.recurrence = "FREQ=WEEKLY;BYDAY=MO,TH;COUNT=20";
            }
        // The rows were changed behind the view's back, and it has to read them again before the
        // editor is opened.
        view.refresh();
        ui::testing::DialogScript dialoge;
        bool gesehen = false;
        // The handler is registered before editEvent(), because it has to be in place when the
        // dialog appears.
        dialoge.on("EventEditor", [&](QDialog* d) {
            SCREENSHOT_CHECK(d, "scheduler_editor");
            gesehen = true;
        });
        view.editEvent(serie);
        // Without this flag the test would also pass if the editor never opened and no picture was
        // taken.
        QVERIFY(gesehen);
    }
};

ZWEI_ZONEN_MAIN(TestSchedulerScreens)
#include "test_scheduler_screens.moc"
