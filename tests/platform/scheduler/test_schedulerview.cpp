// The scheduler driven as a user drives it: drags across time, days and resources, resizing,
// the editor with its questions, deleting with Entf, switching views, reading only what is shown.
#include "Feldwege.h"
#include "MemoryStore.h"
#include "Zeitzone.h"
#include "ZweiZonen.h"
#include "platform/scheduler/ColorBox.h"
#include "platform/scheduler/DateNavigator.h"
#include "platform/scheduler/EventEditor.h"
#include "platform/scheduler/SchedulerView.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ComponentTexts.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

using namespace scheduler;
using testing_scheduler::MemoryStore;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

const QDate kTag(2025, 4, 15); // a Tuesday

QDateTime dt(const QDate& d, int h, int m = 0) {
    return QDateTime(d, QTime(h, m));
}

// A wrong or renamed object name stops the whole run with the name in the message. The handlers
// can therefore use the result without a null check.
template <class T> T* feld(QWidget* w, const char* name) {
    T* f = w->findChild<T*>(QLatin1String(name));
    if (!f) qFatal("Feld %s fehlt", name);
    return f;
}

// Press, move in steps as a hand does, release.
void ziehe(QWidget* area, QPoint von, QPoint nach) {
    // The moves go to a quarter, half, three quarters and the full way: from y 100 to 200 they are
    // 125, 150, 175 and 200. The last move already reaches the target before the button is
    // released there.
    QTest::mousePress(area, Qt::LeftButton, {}, von);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(area, von + (nach - von) * i / 4);
    QTest::mouseRelease(area, Qt::LeftButton, {}, nach);
}

// Goes from block to occurrence to event by index and returns the first match, or a null rectangle
// if the event is not shown. The rectangle is a copy and goes stale when the view lays itself out
// again, so callers ask anew after a change.
QRect blockOf(const SchedulerView& v, qint64 id) {
    for (const Block& b : v.geometry().blocks())
        if (v.events()[v.occurrences()[b.occurrence].event].id == id) return b.rect;
    return {};
}

// Every field of an event as text, so that a difference shows where it is.
QString alles(const Event& e) {
    // A new field of Event has to be added here too, or the round trip through the editor no
    // longer notices when it is lost.
    return QStringList{QString::number(e.id),
                       QString::number(int(e.type)),
                       e.start.toDateTime().toString(Qt::ISODate),
                       e.finish.toDateTime().toString(Qt::ISODate),
                       e.allDay ? "ganztägig" : "",
                       e.caption,
                       e.location,
                       e.message,
                       QString::number(e.labelColor, 16),
                       QString::number(e.state),
                       QString::number(e.resourceId),
                       e.recurrence,
                       e.reminderDate.toDateTime().toString(Qt::ISODate),
                       QString::number(e.reminderMinutesBeforeStart)}
        .join(" | ");
}

// Given to setTodaySource() in heute(), so that today is a known Tuesday whatever day the test
// runs on.
QDate festerTag() {
    return QDate(2025, 4, 15);
}

// The final Tab leaves the field as a user would, and callers look at the value and its effect on
// other fields after that.
void tippeDatum(ui::DateField* f, const QString& text) {
    f->setFocus();
    QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Tab);
}

// As a user types a time over the field: a click into it, Ctrl+A, the time, Tab.
void tippeZeit(QTimeEdit* f, const QString& text) {
    // A QTimeEdit keeps its text in an inner line edit. The click goes there, near the left edge,
    // because that is where a user's click would land.
    QLineEdit* zeile = f->findChild<QLineEdit*>();
    f->setFocus();
    QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(6, zeile->height() / 2));
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Tab);
}

} // namespace

class TestSchedulerView : public QObject {
    Q_OBJECT

    MemoryStore store;
    // Points to the store and is declared after it, so it is destroyed first. cleanup() also drops
    // it after each test, before init() replaces the contents of the store.
    std::unique_ptr<SchedulerView> view;

    // Tests put their rows into the store before they call this, as the view reads them here. The
    // default scale is 30 minutes, and a drag or a new appointment depends on it.
    void oeffne(ViewKind kind, int scale = 30, const QDate& tag = kTag) {
        view = std::make_unique<SchedulerView>(&store);
        view->resize(1300, 720);
        view->setTimeScale(scale);
        view->setDate(tag);
        view->setView(kind);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->refresh();
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        setTextSource(componentText);
    }
    void init() {
        // A new store clears more than the rows: counters such as reads and switches such as
        // failWrites, hold and background also go back to their defaults.
        store = MemoryStore();
        // The fourth resource has the id 7, so code that confuses the id of a resource with the
        // position of its column fails.
        store.resourceRows = {{1, "Allgemein", 0}, {2, "Raum 1", 0xF0B48F}, {3, "Raum 2", 0}, {7, "Auto", 0}};
    }
    void cleanup() { view.reset(); }

    // Dragging a block to another resource's column and another time, snapped to the scale.
    void ziehenZuAndererRessource() {
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 1, "Kunde Meier");
        oeffne(ViewKind::Day);
        const Geometry& g = view->geometry();
        // The press has to hit the body of the block. Close to the upper or lower edge it would
        // change the length instead, as groesseAendern() does.
        const QPoint von = g.pointAt(kTag, QTime(10, 0), 1);
        QVERIFY(blockOf(*view, id).contains(von));
        ziehe(view->area(), von, g.pointAt(kTag, QTime(14, 0), 3) + QPoint(0, 6)); // 14:09 snaps to 14:00
        const Event* e = store.byId(id);
        QCOMPARE(e->start, dt(kTag, 14));
        QCOMPARE(e->finish, dt(kTag, 15));
        QCOMPARE(e->resourceId, 3);
        QCOMPARE(e->caption, QStringLiteral("Kunde Meier"));
        // Read again after the change: the block now lies in resource 3's column.
        QCOMPARE(view->geometry().columnAt(blockOf(*view, id).center().x()), 2);
    }

    // Resizing snaps to the nearest step of the 15 minute scale in both directions: 12:31 goes
    // back to 12:30, and 09:14 goes on to 09:15.
    void groesseAendern() {
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 2, "Telefonat");
        oeffne(ViewKind::Day, 15);
        const QRect r = blockOf(*view, id);
        // One pixel inside the lower edge, where a press takes hold of the end and not of the
        // whole block.
        const QPoint unten(r.center().x(), r.bottom() - 1);
        ziehe(view->area(), unten, QPoint(unten.x(), view->geometry().yOf(12 * 3600 + 31 * 60)));
        QCOMPARE(store.byId(id)->start, dt(kTag, 10));
        QCOMPARE(store.byId(id)->finish, dt(kTag, 12, 30));
        // The top edge moves the start only.
        const QRect r2 = blockOf(*view, id);
        // Taken from a rectangle that was asked for again, since the first resize has changed the
        // block.
        const QPoint oben(r2.center().x(), r2.top() + 1);
        ziehe(view->area(), oben, QPoint(oben.x(), view->geometry().yOf(9 * 3600 + 14 * 60)));
        QCOMPARE(store.byId(id)->start, dt(kTag, 9, 15));
        QCOMPARE(store.byId(id)->finish, dt(kTag, 12, 30));
        QCOMPARE(store.byId(id)->resourceId, 2);
    }

    void zieheInWocheUndMonat_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("Woche") << int(ViewKind::Week);
        QTest::newRow("Monat") << int(ViewKind::Month);
    }
    // Another day and another resource; the clock time stays.
    void zieheInWocheUndMonat() {
        QFETCH(int, kind);
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 1, "Besuch");
        oeffne(ViewKind(kind));
        const QRect r = blockOf(*view, id);
        QVERIFY(r.isValid());
        // Thursday of the same week in the week view, and the 23rd in the month view, which lies
        // in another row of weeks. The drag there goes sideways and down.
        const QDate ziel = kind == int(ViewKind::Week) ? kTag.addDays(2) : kTag.addDays(8);
        // The week has a time axis, so the target names 10:00. The month has none, and the target
        // is just a day and a resource.
        const QPoint nach = kind == int(ViewKind::Week) ? view->geometry().pointAt(ziel, QTime(10, 0), 7)
                                                        : view->geometry().pointAtDay(ziel, 7);
        // The press must hit the block: at its start time in the week view, in the middle of it in
        // the month view.
        const QPoint von =
            kind == int(ViewKind::Week) ? view->geometry().pointAt(kTag, QTime(10, 0), 1) : r.center();
        ziehe(view->area(), von, nach);
        QCOMPARE(store.byId(id)->start, dt(ziel, 10));
        QCOMPARE(store.byId(id)->finish, dt(ziel, 11));
        QCOMPARE(store.byId(id)->resourceId, 7);
    }

    // Dragging one occurrence moves the whole series; its rule stays.
    void serieBewegtSichGanz() {
        // The occurrence dragged is the third, on 15 April. Moving it by two hours has to move the
        // stored start on 1 April from 9 to 11.
        const QString regel = QStringLiteral("FREQ=WEEKLY;BYDAY=TU;COUNT=6");
        const qint64 id =
            store.add(dt(QDate(2025, 4, 1), 9), dt(QDate(2025, 4, 1), 10), 1, "Jour fixe", regel);
        oeffne(ViewKind::Day);
        QCOMPARE(view->occurrences().size(), 1);
        ziehe(view->area(), view->geometry().pointAt(kTag, QTime(9, 0), 1),
              view->geometry().pointAt(kTag, QTime(11, 0), 1));
        // Still one row: the drag must not split off a single changed occurrence.
        QCOMPARE(store.rows.size(), 1);
        QCOMPARE(store.byId(id)->start, dt(QDate(2025, 4, 1), 11));
        QCOMPARE(store.byId(id)->finish, dt(QDate(2025, 4, 1), 12));
        QCOMPARE(store.byId(id)->recurrence, regel);
        QCOMPARE(view->occurrences().first().start, toClock(dt(kTag, 11)));
    }

    // A failed write names the failure, keeps the row and puts the block back.
    void schreibfehler() {
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 1, "Kunde");
        oeffne(ViewKind::Day);
        store.failWrites = true;
        // Has to exist before the drag, since the message appears while the drop is handled.
        MessageScript meldungen;
        ziehe(view->area(), view->geometry().pointAt(kTag, QTime(10, 0), 1),
              view->geometry().pointAt(kTag, QTime(12, 0), 1));
        QCOMPARE(meldungen.shown().size(), 1);
        QCOMPARE(meldungen.shown().first().type, ui::MsgType::Error);
        QCOMPARE(meldungen.shown().first().text,
                 QStringLiteral("Der Termin konnte nicht gespeichert werden."));
        QCOMPARE(meldungen.shown().first().details, QStringLiteral("disk I/O error"));
        // Store and view are both checked. A view that keeps the block at 12:00 after a failed
        // write would show a time that was never saved.
        QCOMPARE(store.byId(id)->start, dt(kTag, 10));
        QCOMPARE(view->occurrences().first().start, toClock(dt(kTag, 10)));
    }

    // A double click on a free slot creates there; every field of the editor reaches the store and
    // comes back into the editor unchanged.
    void editorHinUndZurueck() {
        oeffne(ViewKind::Day);
        DialogScript dialoge;
        // This handler runs inside the double click further down, when the editor opens. It first
        // checks what the slot has filled in and then changes the fields one after the other.
        dialoge.on("EventEditor", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Termin ohne Titel"));
            QCOMPARE(feld<ui::DateField>(d, "StartDate")->value(), kTag);
            QCOMPARE(feld<QTimeEdit>(d, "StartTime")->time(), QTime(9, 0));
            QCOMPARE(feld<QComboBox>(d, "Resource")->currentData().toInt(), 2);
            QTest::keyClicks(feld<QLineEdit>(d, "Subject"), "Besprechung");
            QTest::keyClicks(feld<QLineEdit>(d, "Location"), "Raum 1");
            // The third entry of the box belongs to labelColors()[1], as the expected event
            // further down shows, so the index in the box and the index in the colour list are not
            // the same.
            feld<ColorBox>(d, "Label")->setCurrentIndex(2);
            tippeDatum(feld<ui::DateField>(d, "StartDate"), "1.4.25");
            QCOMPARE(feld<ui::DateField>(d, "EndDate")->value(), QDate(2025, 4, 1)); // the end follows
            feld<QTimeEdit>(d, "StartTime")->setTime(QTime(14, 0));
            // The new appointment is as long as one slot, 30 minutes. Moving the start to 14:00
            // takes the end along to 14:30.
            QCOMPARE(feld<QTimeEdit>(d, "EndTime")->time(), QTime(14, 30));
            feld<QTimeEdit>(d, "EndTime")->setTime(QTime(15, 45));
            feld<QComboBox>(d, "ShowTimeAs")->setCurrentIndex(1);
            auto* res = feld<QComboBox>(d, "Resource");
            res->setCurrentIndex(res->findData(3));
            feld<QCheckBox>(d, "Reminder")->setChecked(true);
            // The fourth entry of the list is the lead of 15 minutes that the expected event
            // holds.
            feld<QComboBox>(d, "ReminderLead")->setCurrentIndex(3);
            feld<QCheckBox>(d, "Recurrence")->setChecked(true);
            feld<QRadioButton>(d, "Weekly")->setChecked(true);
            feld<QCheckBox>(d, "Weekday1")->setChecked(true);
            // 1 April 2025 is a Tuesday, so its own weekday is cleared on purpose. The rule must
            // take just Monday and Wednesday.
            feld<QCheckBox>(d, "Weekday2")->setChecked(false);
            feld<QCheckBox>(d, "Weekday3")->setChecked(true);
            feld<QRadioButton>(d, "EndAfter")->setChecked(true);
            feld<QSpinBox>(d, "Count")->setValue(5);
            QTest::keyClicks(feld<QPlainTextEdit>(d, "Message"), "Agenda mitbringen");
            QTest::mouseClick(feld<QPushButton>(d, "BtnOk"), Qt::LeftButton);
        });
        QTest::mouseDClick(view->area(), Qt::LeftButton, {}, view->geometry().pointAt(kTag, QTime(9, 0), 2));
        // A count of zero shows that the handler ran. If the double click opened nothing, the
        // checks inside it would be skipped without a word.
        QCOMPARE(dialoge.pendingHandlers(), 0);
        QCOMPARE(store.rows.size(), 1);
        Event erwartet;
        // The store hands out the id, so it is taken over and not compared. All the other fields
        // are written out by hand.
        erwartet.id = store.rows.first().id;
        erwartet.type = EventType::Pattern;
        // The start stays on Tuesday 1 April although the rule names Monday and Wednesday. The
        // editor must not move it to the first matching day.
        erwartet.start = dt(QDate(2025, 4, 1), 14);
        erwartet.finish = dt(QDate(2025, 4, 1), 15, 45);
        erwartet.caption = "Besprechung";
        erwartet.location = "Raum 1";
        erwartet.message = "Agenda mitbringen";
        erwartet.labelColor = labelColors()[1];
        erwartet.state = 1;
        erwartet.resourceId = 3;
        erwartet.recurrence = "FREQ=WEEKLY;BYDAY=MO,WE;COUNT=5";
        erwartet.reminderMinutesBeforeStart = 15;
        // Derived from the start and the lead: 14:00 less 15 minutes.
        erwartet.reminderDate = dt(QDate(2025, 4, 1), 13, 45);
        QCOMPARE(alles(store.rows.first()), alles(erwartet));

        // Opened again, the editor shows the same and closes without a question.
        view->setDate(QDate(2025, 4, 2)); // a Wednesday of the series
        const qint64 id = erwartet.id;
        QVERIFY(!blockOf(*view, id).isNull());
        // Collects messages from here on. The list has to stay empty, because closing an unchanged
        // editor must not ask whether to save.
        MessageScript meldungen;
        dialoge.on("EventEditor", [&](QDialog* d) {
            auto* ed = qobject_cast<EventEditor*>(d);
            // event() gives the event as the fields of the editor now hold it, so this shows that
            // filling the fields and reading them back loses nothing.
            QCOMPARE(alles(ed->event()), alles(erwartet));
            // Filling the fields sends the same change signals as typing does, and that must not
            // count as a change by the user.
            QVERIFY(!ed->isModified());
            QVERIFY(feld<QCheckBox>(d, "Weekday3")->isChecked());
            QCOMPARE(feld<QLineEdit>(d, "Subject")->text(), QStringLiteral("Besprechung"));
            QTest::mouseClick(feld<QPushButton>(d, "BtnCancel"), Qt::LeftButton);
        });
        QTest::mouseDClick(view->area(), Qt::LeftButton, {}, blockOf(*view, id).center());
        QCOMPARE(dialoge.pendingHandlers(), 0);
        QVERIFY(meldungen.shown().isEmpty());
        QCOMPARE(alles(store.rows.first()), alles(erwartet));
    }

    // The editor is named by its title: a title typed in is what a reader names the window with, and it
    // is told so as the title changes.
    void editorNameFolgtDemTitel() {
        // The update handler is a plain function pointer, so its lambda can capture nothing and
        // needs a static list. The QPointer turns null if the object is destroyed before the list
        // is read.
        static QList<QPair<QPointer<QObject>, QString>> umbenannt;
        umbenannt.clear();
        const QAccessible::UpdateHandler vorher = QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
            if (e->type() == QAccessible::NameChanged)
                umbenannt.append({e->object(), e->accessibleInterface()->text(QAccessible::Name)});
        });
        Event e;
        e.start = dt(kTag, 9);
        e.finish = dt(kTag, 10);
        EventEditor editor(e, {}, true);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(ui::accessibleNameOf(&editor), QStringLiteral("Termin ohne Titel"));
        QTest::keyClicks(feld<QLineEdit>(&editor, "Subject"), "Kunde Keller");
        // The handler applies to the whole process. It is put back before the recorded entries are
        // checked, so a failure there does not leave it installed for later tests.
        QAccessible::installUpdateHandler(vorher);
        QVERIFY(!umbenannt.isEmpty());
        // Typing changes the title letter by letter, so several notices may arrive. The last one
        // has to carry the finished name.
        QCOMPARE(umbenannt.last().first.data(), static_cast<QObject*>(&editor));
        QCOMPARE(umbenannt.last().second, QStringLiteral("Kunde Keller - Termin"));
    }

    // Leaving with changes asks; No forgets, Yes saves, Abbrechen stays in the editor.
    void aenderungenSpeichern() {
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 1, "Alt");
        oeffne(ViewKind::Day);
        DialogScript dialoge;
        MessageScript meldungen;
        // Changes the caption and then tries to leave with Cancel. The question about saving comes
        // up inside that click and takes the next prepared answer.
        auto aendern = [&](QDialog* d) {
            auto* s = feld<QLineEdit>(d, "Subject");
            s->selectAll();
            QTest::keyClicks(s, "Neu");
            QTest::mouseClick(feld<QPushButton>(d, "BtnCancel"), Qt::LeftButton);
        };
        meldungen.answer(ui::mrNo);
        dialoge.on("EventEditor", aendern);
        view->editEvent(id);
        QCOMPARE(meldungen.texts(), QStringList{"Änderung(en) speichern?"});
        QCOMPARE(store.byId(id)->caption, QStringLiteral("Alt"));

        meldungen.clear();
        // The answers are used in this order: the first click on Cancel is itself cancelled and
        // the editor stays, the second click is answered with Yes and saves.
        meldungen.answer(ui::mrCancel).answer(ui::mrYes);
        bool offen = false;
        dialoge.on("EventEditor", [&](QDialog* d) {
            aendern(d);
            offen = d->isVisible(); // Abbrechen: still open
            QTest::mouseClick(feld<QPushButton>(d, "BtnCancel"), Qt::LeftButton);
        });
        view->editEvent(id);
        QVERIFY(offen);
        // The question came twice, so a cancelled attempt to leave does not stop the editor from
        // asking again.
        QCOMPARE(meldungen.texts().size(), 2);
        QCOMPARE(store.byId(id)->caption, QStringLiteral("Neu"));
    }

    // The editor's start time takes the typed time whichever way it was entered; the end keeps the
    // length and no key reaches the end date.
    void zeitfeldWege_data() {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("zeit");
        // Four ways into the field and four spellings make 16 rows. Without a separator the digits
        // have to be split: 1517 is 15:17, and 915 is 09:15, as there is no hour 91.
        for (const char* weg : {"Tab", "Shift+Tab", "Klick", "Strg+A"})
            for (auto [text, zeit] : {std::pair{"9:5", QTime(9, 5)}, std::pair{"1517", QTime(15, 17)},
                                      std::pair{"15.17", QTime(15, 17)}, std::pair{"915", QTime(9, 15)}})
                QTest::addRow("%s, %s", weg, text) << weg << text << zeit;
    }
    void zeitfeldWege() {
        QFETCH(QString, weg);
        QFETCH(QString, text);
        QFETCH(QTime, zeit);
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 1, "Kunde");
        oeffne(ViewKind::Day);
        DialogScript dialoge;
        MessageScript meldungen;
        dialoge.on("EventEditor", [&](QDialog* d) {
            auto* s = feld<QTimeEdit>(d, "StartTime");
            betreteFeld(s, weg);
            QVERIFY(s->hasFocus());
            tippeDorthin(text);
            QVERIFY2(s->hasFocus(), "a key of the time left the field");
            // Sent to the widget that has the focus, as a real keyboard does. Sending it to the
            // field directly would hide a focus that had moved away.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(s->time(), zeit);
            QCOMPARE(feld<ui::DateField>(d, "EndDate")->value(), kTag);
            // A digit too many could jump on to the next field. The end date must neither change
            // nor be in the middle of an entry.
            QVERIFY(!feld<ui::DateField>(d, "EndDate")->isTyping());
            // The appointment lasts one hour and keeps that length: a start at 15:17 gives an end
            // at 16:17.
            QCOMPARE(feld<QTimeEdit>(d, "EndTime")->time(), zeit.addSecs(3600));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QVERIFY(view->editEvent(id));
        QCOMPARE(meldungen.texts(), QStringList());
        QCOMPARE(store.byId(id)->start, dt(kTag, zeit.hour(), zeit.minute()));
    }

    // Times typed over the fields are those times; the end follows a typed start, keeping the
    // length, and an end typed before the start is refused with a message and saves nothing.
    void getippteZeiten_data() {
        // An empty text in a row means that this field is not touched.
        QTest::addColumn<QString>("beginn");
        QTest::addColumn<QString>("ende");
        QTest::addColumn<QTime>("endeDanach"); // what the end field shows after the typing
        QTest::addColumn<bool>("gespeichert");
        QTest::newRow("Beginn") << "15:17"
                                << "" << QTime(16, 17) << true;
        QTest::newRow("Beginn und Ende") << "15:17"
                                         << "16:05" << QTime(16, 5) << true;
        QTest::newRow("einstellige Stunde") << "9:5"
                                            << "" << QTime(10, 5) << true;
        // The end is typed as 09:52 while the start stays at 10:00. The field keeps what was
        // typed, and the refusal comes with OK.
        QTest::newRow("Ende vor Beginn") << ""
                                         << "09:52" << QTime(9, 52) << false;
    }
    void getippteZeiten() {
        QFETCH(QString, beginn);
        QFETCH(QString, ende);
        QFETCH(QTime, endeDanach);
        QFETCH(bool, gespeichert);
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 1, "Kunde");
        oeffne(ViewKind::Day);
        DialogScript dialoge;
        MessageScript meldungen;
        // Filled inside the handler and before OK is clicked, because the fields cannot be read
        // any more once editEvent() has returned.
        QTime start, finish;
        dialoge.on("EventEditor", [&](QDialog* d) {
            auto* s = feld<QTimeEdit>(d, "StartTime");
            auto* e = feld<QTimeEdit>(d, "EndTime");
            // The start has to be typed first. A new start moves the end along, so typed the other
            // way round it would shift the 16:05 that had just been entered.
            if (!beginn.isEmpty()) tippeZeit(s, beginn);
            if (!ende.isEmpty()) tippeZeit(e, ende);
            start = s->time();
            finish = e->time();
            QTest::mouseClick(feld<QPushButton>(d, "BtnOk"), Qt::LeftButton);
            // A refused OK leaves the editor open, so the test has to close it itself with Cancel,
            // which then brings up the question about saving.
            if (!gespeichert) {
                QVERIFY(d->isVisible());
                QTest::mouseClick(feld<QPushButton>(d, "BtnCancel"), Qt::LeftButton);
            }
        });
        // The refusal, then "Änderung(en) speichern?" when the editor is left: No.
        if (!gespeichert) meldungen.answer(ui::mrOk).answer(ui::mrNo);
        QCOMPARE(view->editEvent(id), gespeichert);
        QCOMPARE(dialoge.pendingHandlers(), 0);
        // The pattern H:m takes one digit or two, so it reads 9:5 as well as 15:17.
        const QTime erwarteterBeginn = beginn.isEmpty() ? QTime(10, 0) : QTime::fromString(beginn, "H:m");
        QCOMPARE(start, erwarteterBeginn);
        QCOMPARE(finish, endeDanach);
        if (gespeichert) {
            QVERIFY(meldungen.shown().isEmpty());
            QCOMPARE(store.byId(id)->start, QDateTime(kTag, erwarteterBeginn));
            QCOMPARE(store.byId(id)->finish, QDateTime(kTag, endeDanach));
        } else {
            QVERIFY(meldungen.texts().first().startsWith("Das Ende liegt vor dem Beginn."));
            QCOMPARE(store.byId(id)->start, dt(kTag, 10));
            QCOMPARE(store.byId(id)->finish, dt(kTag, 11));
        }
    }

    // A typed time the clocks skip is never saved silently: the editor says so and offers the time after
    // the gap, keeping the length; "Nein" leaves the editor open and saves nothing.
    void uebersprungeneZeit_data() {
        QTest::addColumn<QString>("beginn");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QString>("frage");
        QTest::addColumn<QString>("gespeichert"); // start and end, empty when nothing was saved
        const QString ab = "Die Uhrzeit %1 gibt es am 29.03.2026 nicht: die Uhren werden vorgestellt.\n\n";
        // The gap runs from 02:00 to 03:00. The end has followed the typed start to 03:30; when
        // the start moves on to 03:30, the end becomes 04:30 and the hour between them is kept.
        QTest::newRow("Beginn, Ja") << "02:30" << int(ui::mrYes)
                                    << ab.arg("02:30") +
                                           "Soll der Termin um 03:30 beginnen und um 04:30 enden?"
                                    << "2026-03-29T03:30:00-2026-03-29T04:30:00";
        QTest::newRow("Beginn, Nein")
            << "02:30" << int(ui::mrNo)
            << ab.arg("02:30") + "Soll der Termin um 03:30 beginnen und um 04:30 enden?"
            << "";
        // The start at 01:30 exists, but the end that follows it lands on 02:30 in the gap. Moved
        // to 03:30 it is still one real hour after the start.
        QTest::newRow("Ende, Ja") << "01:30" << int(ui::mrYes)
                                  << ab.arg("02:30") + "Soll der Termin um 03:30 enden?"
                                  << "2026-03-29T01:30:00-2026-03-29T03:30:00";
    }
    void uebersprungeneZeit() {
        QFETCH(QString, beginn);
        QFETCH(int, antwort);
        QFETCH(QString, frage);
        QFETCH(QString, gespeichert);
        // Set before the first date is built and the view is opened, since the 02:30 that is
        // missing exists in other zones.
        Zeitzone zone("Europe/Berlin");
        const QDate tag(2026, 3, 29);
        const qint64 id = store.add(dt(tag, 10), dt(tag, 11), 1, "Kunde");
        oeffne(ViewKind::Day, 30, tag);
        DialogScript dialoge;
        MessageScript meldungen;
        meldungen.answer(antwort);
        if (antwort == ui::mrNo) meldungen.answer(ui::mrNo); // "Änderung(en) speichern?" on leaving
        dialoge.on("EventEditor", [&](QDialog* d) {
            tippeZeit(feld<QTimeEdit>(d, "StartTime"), beginn);
            QTest::mouseClick(feld<QPushButton>(d, "BtnOk"), Qt::LeftButton);
            if (gespeichert.isEmpty()) {
                QVERIFY(d->isVisible());
                QTest::mouseClick(feld<QPushButton>(d, "BtnCancel"), Qt::LeftButton);
            }
        });
        QCOMPARE(view->editEvent(id), !gespeichert.isEmpty());
        // value(0) gives an empty text if no message came, so the comparison fails cleanly instead
        // of reading from an empty list.
        QCOMPARE(meldungen.texts().value(0), frage);
        QCOMPARE(meldungen.shown().first().type, ui::MsgType::Confirmation);
        const Event* e = store.byId(id);
        // After a No the row must keep its old times: neither the typed 02:30 nor the offered
        // 03:30 may reach the store.
        QCOMPARE(e->start.text() + '-' + e->finish.text(),
                 gespeichert.isEmpty() ? QString("2026-03-29T10:00:00-2026-03-29T11:00:00") : gespeichert);
    }

    // A lead chosen for an appointment in the hour the clocks repeat is the real time before its
    // start (the first pass), as the reminder fires.
    void erinnerungInDoppelterStunde_data() {
        QTest::addColumn<int>("minuten");
        QTest::addColumn<QString>("faellig");
        QTest::newRow("60") << 60 << "2026-10-25T01:30:00";
        QTest::newRow("90") << 90 << "2026-10-25T01:00:00";
        QTest::newRow("120") << 120 << "2026-10-25T00:30:00";
    }
    void erinnerungInDoppelterStunde() {
        QFETCH(int, minuten);
        QFETCH(QString, faellig);
        Zeitzone zone("Europe/Berlin");
        const QDate tag(2026, 10, 25);
        // 02:30 occurs twice on this night. The first pass is 00:30 UTC, so a lead of 60 minutes
        // is due at 23:30 UTC, which is 01:30 summer time.
        const qint64 id = store.add(dt(tag, 2, 30), dt(tag, 3, 30), 1, "Nacht");
        store.rows.last().reminderMinutesBeforeStart = minuten;
        // A wrong due time is stored on purpose. The test passes only if the editor works it out
        // again from the start and the lead.
        store.rows.last().reminderDate = dt(tag, 0, 0);
        oeffne(ViewKind::Day, 30, tag);
        DialogScript dialoge;
        dialoge.on("EventEditor", [&](QDialog* d) {
            auto* lead = feld<QComboBox>(d, "ReminderLead");
            lead->setCurrentIndex(lead->findData(minuten));
            QTest::mouseClick(feld<QPushButton>(d, "BtnOk"), Qt::LeftButton);
        });
        QVERIFY(view->editEvent(id));
        const Event* e = store.byId(id);
        QCOMPARE(e->reminderDate.text(), faellig);
        // The text alone cannot tell the two passes apart. The distance in real seconds shows that
        // the start is taken as the first one.
        QCOMPARE(e->reminderDate.moment().secsTo(e->start.moment()), qint64(minuten) * 60);
    }

    // Sets the time directly instead of typing it, so the refusal is tested apart from the
    // keyboard handling in getippteZeiten().
    void endeVorBeginn() {
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 1, "Kunde");
        oeffne(ViewKind::Day);
        DialogScript dialoge;
        MessageScript meldungen;
        dialoge.on("EventEditor", [](QDialog* d) {
            feld<QTimeEdit>(d, "EndTime")->setTime(QTime(9, 0));
            QTest::mouseClick(feld<QPushButton>(d, "BtnOk"), Qt::LeftButton);
            QVERIFY(d->isVisible());
        });
        QVERIFY(!view->editEvent(id));
        QCOMPARE(meldungen.shown().first().type, ui::MsgType::Error);
        QVERIFY(meldungen.texts().first().startsWith("Das Ende liegt vor dem Beginn."));
        QCOMPARE(store.byId(id)->finish, dt(kTag, 11));
    }

    void entfLoescht_data() {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("geloescht");
        QTest::newRow("Nein") << int(ui::mrNo) << false;
        QTest::newRow("Ja") << int(ui::mrYes) << true;
    }
    void entfLoescht() {
        QFETCH(int, antwort);
        QFETCH(bool, geloescht);
        const qint64 id = store.add(dt(kTag, 10), dt(kTag, 11), 1, "Kunde");
        // A second appointment on the same day shows that Entf removes the selected one and
        // nothing else.
        store.add(dt(kTag, 12), dt(kTag, 13), 1, "Bleibt");
        oeffne(ViewKind::Day);
        // The key acts on the selection, so the block is clicked first.
        QTest::mouseClick(view->area(), Qt::LeftButton, {}, blockOf(*view, id).center());
        QCOMPARE(view->selectedEvent(), id);
        MessageScript meldungen;
        meldungen.answer(antwort);
        QTest::keyClick(view->area(), Qt::Key_Delete);
        QCOMPARE(meldungen.texts(), QStringList{"Termin wirklich löschen?"});
        // The button chosen in advance is No, so that a hasty Enter after Entf does not delete the
        // appointment.
        QCOMPARE(meldungen.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(store.byId(id) == nullptr, geloescht);
        QCOMPARE(store.rows.size(), geloescht ? 1 : 2);
        QCOMPARE(view->occurrences().size(), geloescht ? 1 : 2);
    }

    // The editor's "Löschen" asks the same question before the series goes.
    void loeschenImEditor() {
        // The series starts two weeks before the day shown. Deleting it from its occurrence on 15
        // April must remove the stored row and with it all occurrences.
        const qint64 id = store.add(dt(QDate(2025, 4, 1), 9), dt(QDate(2025, 4, 1), 10), 1, "Serie",
                                    "FREQ=WEEKLY;BYDAY=TU");
        oeffne(ViewKind::Day);
        DialogScript dialoge;
        MessageScript meldungen;
        meldungen.answer(ui::mrYes);
        dialoge.on("EventEditor",
                   [](QDialog* d) { QTest::mouseClick(feld<QPushButton>(d, "BtnDelete"), Qt::LeftButton); });
        QTest::mouseDClick(view->area(), Qt::LeftButton, {}, view->geometry().pointAt(kTag, QTime(9, 0), 1));
        QCOMPARE(meldungen.texts(), QStringList{"Termin wirklich löschen?"});
        QVERIFY(!store.byId(id));
        QVERIFY(view->occurrences().isEmpty());
    }

    // Each view reads its range once; painting reads nothing; "Gruppe ohne" merges the columns.
    void ansichtenWechseln() {
        store.add(dt(kTag, 10), dt(kTag, 11), 1, "Kunde");
        oeffne(ViewKind::Day);
        // Opening the view has already read, so the later counts are compared with this number and
        // not with zero.
        int lesen = store.reads;
        view->area()->grab();
        view->area()->grab();
        QCOMPARE(store.reads, lesen);
        // One column per day and resource: the week has 7 times 4, which is 28, and the day has 4.
        // Month and year are not laid out in columns and report 0.
        struct Fall {
            const char* aktion;
            ViewKind kind;
            int spalten;
        };
        for (const Fall& f : {Fall{"ViewWeek", ViewKind::Week, 28}, Fall{"ViewMonth", ViewKind::Month, 0},
                              Fall{"ViewYear", ViewKind::Year, 0}, Fall{"ViewDay", ViewKind::Day, 4}}) {
            QMenu* m = view->contextMenu(view->geometry().isTimeGrid() ? view->geometry().gridRect().center()
                                                                       : QPoint(5, 5));
            QAction* a = m->findChild<QAction*>(QLatin1String(f.aktion));
            QVERIFY2(a, f.aktion);
            a->trigger();
            // The menu is handed over to the caller, who has to delete it.
            delete m;
            QCOMPARE(view->view(), f.kind);
            // The expected number goes up by exactly one per switch, so a view that reads twice
            // fails as well as one that does not read.
            QCOMPARE(store.reads, ++lesen);
            QCOMPARE(int(view->geometry().columns().size()), f.spalten);
            view->area()->grab();
            QCOMPARE(store.reads, lesen);
        }
        QCOMPARE(view->geometry().columns().size(), 4);
        QMenu* m = view->contextMenu(view->geometry().gridRect().center());
        m->findChild<QAction*>("GroupNone")->trigger();
        delete m;
        QVERIFY(!view->grouped());
        QCOMPARE(view->geometry().columns().size(), 1);
        // Grouping is a matter of layout. The events at hand are enough, so the store is not asked
        // again.
        QCOMPARE(store.reads, lesen);
        // The ruler's menu sets the scale.
        m = view->contextMenu(QPoint(5, view->geometry().gridRect().center().y()));
        // The point lies left of the grid, on the ruler, which has a menu of its own with six
        // entries.
        QCOMPARE(m->actions().size(), 6);
        m->findChild<QAction*>("Scale15")->trigger();
        delete m;
        QCOMPARE(view->timeScale(), 15);
        // The navigator picks a day.
        QTest::mouseClick(view->navigator(), Qt::LeftButton, {}, view->navigator()->pointOf(kTag.addDays(3)));
        QCOMPARE(view->date(), kTag.addDays(3));
    }

    // A full day in the month says "+n"; a click on it shows that day.
    void mehrAlsPlatz() {
        // Ten half-hour appointments, from 08:00 to 17:30, are more than one cell of the month can
        // hold.
        for (int i = 0; i < 10; ++i)
            store.add(dt(kTag, 8 + i), dt(kTag, 8 + i, 30), 1, QStringLiteral("T%1").arg(i));
        oeffne(ViewKind::Month);
        QCOMPARE(view->geometry().mores().size(), 1);
        // Copied, because the click switches to the day view and the entry belongs to the layout
        // of the month.
        const More more = view->geometry().mores().first();
        QCOMPARE(more.day, kTag);
        // How many fit depends on the height of the cell, so the exact number is left open. Some
        // have to be shown and some hidden.
        QVERIFY(more.hidden > 0 && more.hidden < 10);
        QTest::mouseClick(view->area(), Qt::LeftButton, {}, more.rect.center());
        QCOMPARE(view->view(), ViewKind::Day);
        QCOMPARE(view->date(), kTag);
    }

    // "&Heute" goes to the day of the program's clock, not of the machine.
    void heute() {
        setTodaySource(festerTag);
        oeffne(ViewKind::Week);
        // Moves away first, or the menu entry would have nothing to do and the test would prove
        // nothing.
        view->setDate(QDate(2025, 6, 1));
        QMenu* m = view->contextMenu(view->geometry().gridRect().center());
        m->findChild<QAction*>("Today")->trigger();
        delete m;
        // The source applies beyond this test, so it is reset before the comparisons, which would
        // leave the function early if they failed.
        setTodaySource(nullptr);
        QCOMPARE(view->date(), QDate(2025, 4, 15));
        // 15 April is a Tuesday, and the week view begins on the Monday before it.
        QCOMPARE(view->geometry().first(), QDate(2025, 4, 14));
    }

    // With a store read on the loading thread, a step shows the new range's frame at once and its
    // appointments once read; a newer step stops the older reading, which never shows.
    void schritteImHintergrund() {
        store.background = true;
        const qint64 a = store.add(dt(kTag, 10), dt(kTag, 11), 1, "diese Woche");
        const qint64 b =
            store.add(dt(kTag.addDays(14), 10), dt(kTag.addDays(14), 11), 2, "übernächste Woche");
        store.add(dt(kTag.addDays(7), 10), dt(kTag.addDays(7), 11), 2, "nächste Woche");
        oeffne(ViewKind::Week);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
        QVERIFY(!blockOf(*view, a).isNull());
        QCOMPARE(store.reads, 0); // nothing read on the window thread
        QVERIFY(!store.readOnWindowThread);

        // Created after the first range has come in, so it counts just the readings that the steps
        // below start.
        QSignalSpy geladen(view.get(), &SchedulerView::loaded);
        // Keeps the next reading waiting, so the state between the step and the arrival of its
        // data can be looked at for as long as needed.
        store.hold = true;
        view->setDate(kTag.addDays(7));
        QVERIFY(view->isLoading());
        QCOMPARE(view->geometry().first(), QDate(2025, 4, 21)); // the frame moved at once
        QVERIFY(view->occurrences().isEmpty());
        // Waits until the reading has really begun. Otherwise the next step might replace one that
        // never ran, and nothing would have to be stopped.
        QTRY_COMPARE_WITH_TIMEOUT(store.heldReads.load(), 1, 60000); // the reading runs
        view->setDate(kTag.addDays(14));
        QTRY_COMPARE_WITH_TIMEOUT(store.stoppedReads.load(), 1, 60000);
        store.hold = false;
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
        // Two steps but one signal: the reading that was stopped must not report itself as loaded.
        QCOMPARE(geladen.size(), 1);
        QCOMPARE(view->events().size(), 1);
        QCOMPARE(view->events().first().id, b);
        QVERIFY(!blockOf(*view, b).isNull());

        // A dropped block stays where it was dropped while the range is read again.
        store.hold = true;
        // Drags from Tuesday 29 April, 10:00, to Wednesday 30 April, 14:00, while the next reading
        // is held back.
        ziehe(view->area(), view->geometry().pointAt(kTag.addDays(14), QTime(10, 0), 2),
              view->geometry().pointAt(kTag.addDays(15), QTime(14, 0), 2) + QPoint(0, 4));
        // The write does not wait for the reading: the store has the new time although the range
        // is still being loaded.
        QCOMPARE(store.byId(b)->start, dt(kTag.addDays(15), 14));
        QVERIFY(view->isLoading());
        const QPoint neu = view->geometry().pointAt(kTag.addDays(15), QTime(14, 0), 2);
        // Until the data arrives, the block must stand at the new place and not jump back to the
        // old one. The check after loading shows that it also stays there.
        QVERIFY(blockOf(*view, b).contains(neu));
        store.hold = false;
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
        QVERIFY(blockOf(*view, b).contains(neu));
        QCOMPARE(store.reads, 0);
    }

    // A step reads its range and nothing else: the resources come with the first reading and with
    // refresh(); the navigator beside the view paints once for a step, not again when the range
    // comes in with the same days.
    void schrittLiestNurDenBereich() {
        store.background = true;
        store.add(dt(kTag, 10), dt(kTag, 11), 2, "Kunde");
        oeffne(ViewKind::Month);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
        // The first reading fetches the resources too. This number must stay the same until
        // refresh() is called.
        const int ressourcen = store.resourceReads;
        QVERIFY(ressourcen > 0);
        QCOMPARE(view->geometry().groupResources().size(), 4);

        // Counts the paint events of the navigator. It returns false so that they are still
        // delivered and the widget paints as usual.
        struct Maler : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) ++n;
                return false;
            }
        } maler;
        view->navigator()->installEventFilter(&maler);
        for (const QDate& tag : {kTag.addMonths(1), kTag.addMonths(2)}) {
            // The reading is held so that the paint for the step and a possible second one for the
            // data can be told apart.
            store.hold = true;
            maler.n = 0;
            view->setDate(tag);
            QTRY_COMPARE(maler.n, 1); // the new days at once
            store.hold = false;
            QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
            // A repaint that was requested but not yet delivered would escape the count, so
            // waiting events are handled first.
            QCoreApplication::processEvents();
            QCOMPARE(maler.n, 1);
        }
        QSignalSpy geladen(view.get(), &SchedulerView::loaded);
        QMenu* m = view->contextMenu(QPoint(5, 5));
        m->findChild<QAction*>("ViewWeek")->trigger();
        delete m;
        QTRY_COMPARE_WITH_TIMEOUT(geladen.size(), 1, 60000);
        // Switching the view has read a new range but not the resources, while refresh() right
        // after it fetches them exactly once more.
        QCOMPARE(store.resourceReads, ressourcen);
        view->refresh();
        QCOMPARE(store.resourceReads, ressourcen + 1);
        view->navigator()->removeEventFilter(&maler);
    }

    // A reading that fails says so once per step; closing the view while a reading waits ends it.
    void hintergrundFehlerUndEnde() {
        store.background = true;
        oeffne(ViewKind::Month);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
        // Created after the first reading succeeded, so it counts the failure of the next step
        // alone.
        QSignalSpy fehler(view.get(), &SchedulerView::readFailed);
        store.readError = QStringLiteral("disk I/O error");
        view->setDate(kTag.addMonths(1));
        QTRY_COMPARE_WITH_TIMEOUT(fehler.size(), 1, 60000);
        QCOMPARE(fehler.first().first().toString(), QStringLiteral("disk I/O error"));
        // A failure ends the loading state too. Otherwise the view would seem to wait forever.
        QVERIFY(!view->isLoading());

        store.readError.clear();
        store.hold = true;
        view->setDate(kTag.addMonths(3));
        QVERIFY(view->isLoading());
        // The reading has to be waiting already, so that closing the view meets one that is
        // running and not one that has yet to start.
        QTRY_COMPARE_WITH_TIMEOUT(store.heldReads.load(), 1, 60000);
        view.reset(); // returns: the waiting reading is told to stop
        // Compared without waiting: when the view is gone, its reading must already have stopped,
        // because it uses the store, which lives on.
        QCOMPARE(store.stoppedReads.load(), 1);
        store.hold = false;
    }

    // The day view by keyboard: Tab into the area, a cursor on a slot that the arrows move, Ctrl+Down to
    // the next appointment, Enter opens it, Einfg makes one at the cursor, Tab leaves. A screen reader
    // finds the appointments as items of the area and the cursor as its focused item or its name.
    void tastatur() {
        // The times lie off the 15 minute grid on purpose, so the slot of the cursor and the start
        // of the appointment differ.
        const qint64 id = store.add(dt(kTag, 15, 17), dt(kTag, 15, 47), 1, "Kunde Keller");
        oeffne(ViewKind::Day, 15);
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QWidget* area = view->area();
        // Sends keys to whatever has the focus, not to a fixed widget, so a focus that goes astray
        // shows up as a failure.
        auto taste = [this](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            // The offscreen platform activates no window again when a dialog closes; a desktop does.
            if (!QApplication::focusWidget()) {
                view->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(view.get()));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
        };
        // This button comes just before the area in the tab order, so one Tab has to lead into it.
        view->findChild<QAbstractButton*>("PrevAppointment")->setFocus(Qt::TabFocusReason);
        taste(Qt::Key_Tab);
        QVERIFY(area->hasFocus());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(area);
        QCOMPARE(a->role(), QAccessible::List);
        // With nothing selected, the name of the area tells the position of the cursor, which
        // starts at 09:00.
        QVERIFY2(a->text(QAccessible::Name).contains("09:00 Uhr"), qPrintable(a->text(QAccessible::Name)));
        QCOMPARE(a->childCount(), 1);
        QCOMPARE(a->child(0)->text(QAccessible::Name),
                 QStringLiteral("Dienstag, 15. April 2025, 15:17 bis 15:47 Uhr, Kunde Keller, Allgemein"));
        QCOMPARE(a->child(0)->role(), QAccessible::ListItem);

        taste(Qt::Key_Down);
        QVERIFY(view->cursorText().contains("09:15 Uhr"));
        taste(Qt::Key_Home);
        QVERIFY(view->cursorText().contains("00:00 Uhr"));
        // The grid shows part of the day, so it has to scroll along. A cursor at 00:00 or 23:45
        // that stays out of sight fails here.
        QVERIFY(view->geometry().gridRect().contains(view->cursorRect()));
        taste(Qt::Key_End);
        // The last slot of the day at a scale of 15 minutes.
        QVERIFY(view->cursorText().contains("23:45 Uhr"));
        QVERIFY(view->geometry().gridRect().contains(view->cursorRect()));
        taste(Qt::Key_PageUp);
        QVERIFY(!view->cursorText().contains("23:45 Uhr"));
        // Back to 00:00, so that the search for the next appointment starts before 15:17.
        taste(Qt::Key_Home);

        // The next appointment, scrolled into sight and announced.
        taste(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(view->selectedEvent(), id);
        QVERIFY(view->geometry().gridRect().intersects(view->cursorRect()));
        // A reader has to find the same appointment in three ways: as the focused child, by its
        // state, and by the name of the area, which now no longer tells a slot.
        QCOMPARE(a->focusChild(), a->child(0));
        QVERIFY(a->child(0)->state().focused);
        QCOMPARE(a->text(QAccessible::Name), a->child(0)->text(QAccessible::Name));

        DialogScript dialoge;
        QString betreff;
        dialoge.on("EventEditor", [&](QDialog* d) {
            betreff = feld<QLineEdit>(d, "Subject")->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        taste(Qt::Key_Return);
        QCOMPARE(betreff, QStringLiteral("Kunde Keller"));

        // Down from the appointment: the slot after the one it starts in; Einfg there.
        taste(Qt::Key_Down);
        QCOMPARE(view->selectedEvent(), qint64(0));
        // 15:17 lies in the slot from 15:15, so the next one down is 15:30.
        QVERIFY(view->cursorText().contains("15:30 Uhr"));
        QTime beginn;
        dialoge.on("EventEditor", [&](QDialog* d) {
            beginn = feld<QTimeEdit>(d, "StartTime")->time();
            // Typed without choosing a field: the new editor has to open with the focus where the
            // title goes. The word turns up again below in the text of the cursor.
            tippeDorthin("Neu");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        taste(Qt::Key_Insert);
        QCOMPARE(beginn, QTime(15, 30));
        QCOMPARE(store.rows.size(), 2);

        // "nächster Termin" from before both: the first of them on this day.
        taste(Qt::Key_Home);
        QTest::mouseClick(view->findChild<QAbstractButton*>("NextAppointment"), Qt::LeftButton);
        QCOMPARE(view->date(), kTag);
        QCOMPARE(view->selectedEvent(), id);
        // The click went to a button, so the area gets the focus back before the keys are used
        // again.
        area->setFocus();
        // From the appointment at 15:17 the next one is the one made at 15:30, and Ctrl+Up leads
        // back.
        taste(Qt::Key_Down, Qt::ControlModifier);
        QVERIFY(view->cursorText().contains("Neu"));
        taste(Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(view->selectedEvent(), id);

        // Left and Right go through the resource columns, and beyond them to the next day.
        taste(Qt::Key_Home);
        const QString vorher = view->cursorText();
        taste(Qt::Key_Right);
        QVERIFY(view->cursorText() != vorher);
        // With the step above this makes six. The day has four columns, so the fourth step already
        // goes on to the next day.
        for (int i = 0; i < 5; ++i)
            taste(Qt::Key_Right);
        QVERIFY(view->date() > kTag);

        taste(Qt::Key_Tab);
        QVERIFY(!area->hasFocus());
    }

    // "nächster Termin" searches on the loading thread too.
    void naechsterTerminImHintergrund() {
        store.background = true;
        store.add(dt(QDate(2025, 6, 20), 10), dt(QDate(2025, 6, 20), 11), 1, "später");
        oeffne(ViewKind::Day);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
        // The next appointment is more than two months away, outside the range that is loaded, so
        // the store has to be searched.
        QTest::mouseClick(view->findChild<QAbstractButton*>("NextAppointment"), Qt::LeftButton);
        // The click returns before the search is done, so the date is waited for, and after it the
        // reading of the new day.
        QTRY_COMPARE_WITH_TIMEOUT(view->date(), QDate(2025, 6, 20), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 60000);
        QCOMPARE(view->occurrences().size(), 1);
        // This counter stands for reads on the window thread. Neither the search nor the reading
        // of the new day may happen there.
        QCOMPARE(store.reads, 0);
    }

    // The two appointments lie on either side of the date that is entered, so a search in the
    // wrong direction ends on the wrong one.
    void gehZuDatumUndNaechsterTermin() {
        store.add(dt(QDate(2025, 6, 20), 10), dt(QDate(2025, 6, 20), 11), 1, "später");
        store.add(dt(QDate(2024, 12, 2), 10), dt(QDate(2024, 12, 2), 11), 1, "früher");
        oeffne(ViewKind::Day);
        DialogScript dialoge;
        dialoge.on("GoToDate", [](QDialog* d) {
            tippeDatum(feld<ui::DateField>(d, "Date"), "01.04.2025");
            // The third entry is the month, as the check after the dialog shows.
            feld<QComboBox>(d, "ShowIn")->setCurrentIndex(2);
            QTest::mouseClick(feld<QPushButton>(d, "BtnOk"), Qt::LeftButton);
        });
        QVERIFY(view->goToDate());
        QCOMPARE(view->view(), ViewKind::Month);
        QCOMPARE(view->date(), QDate(2025, 4, 1));
        // The switch keeps the date, so the search for the next appointment starts on 1 April.
        view->setView(ViewKind::Day);
        QTest::mouseClick(view->findChild<QAbstractButton*>("NextAppointment"), Qt::LeftButton);
        QCOMPARE(view->date(), QDate(2025, 6, 20));
        view->goToPreviousEvent();
        // Going back from 20 June passes the empty months and the turn of the year. The
        // appointment it starts from must not be found again.
        QCOMPARE(view->date(), QDate(2024, 12, 2));
    }
};

ZWEI_ZONEN_MAIN(TestSchedulerView)
#include "test_schedulerview.moc"
