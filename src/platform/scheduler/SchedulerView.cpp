/*
 * Shows one range of a calendar and lets the user create, move, edit and delete its appointments
 * in a Store. Every write cancels a running reading, changes the store, reports a failure and then
 * calls refresh(), so the view ends up with what is stored. relayout() turns the lists in memory,
 * the date, the view kind, the scale and the scroll position into m_geo, which the title, the
 * navigator and the context menu rely on. Occurrences in m_occ refer to m_events by index, so both
 * lists have to change together.
 */
#include "platform/scheduler/SchedulerView.h"
#include "platform/scheduler/DateNavigator.h"
#include "platform/scheduler/EventEditor.h"
#include "platform/scheduler/Loader.h"
#include "platform/scheduler/SchedulerArea.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace scheduler {

// ---------------------------------------------------------------------------------------------
// The vertical buttons beside the view: "vorheriger Termin", "nächster Termin"

class NavButton : public QAbstractButton {
public:
    // `left` only chooses which way the caption is turned; the side is decided by the layout of
    // the view.
    NavButton(const QString& caption, bool left, QWidget* parent)
        : QAbstractButton(parent), m_caption(caption), m_left(left) {
        // The caption is painted turned; the button's own text stays empty.
        setToolTip(QString(caption).remove(QLatin1Char('&')));
        setAccessibleName(toolTip());
        // A click leaves the keyboard focus where it is; only Tab brings it here.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override {
        // The sides are swapped because the text is painted turned: a font 16 pixels high and a
        // caption 100 pixels long give a button 24 wide and 124 high.
        return QSize(fontMetrics().height() + 8, fontMetrics().horizontalAdvance(toolTip()) + 24);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), isDown() ? QColor(0xC8, 0xD4, 0xE8) : QColor(0xE4, 0xE8, 0xF0));
        p.setPen(QColor(0xA0, 0xA8, 0xB8));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        // With the origin in the middle, the turn keeps the text centred. Afterwards x runs along
        // the button's height, so the text rectangle below is wide, not tall. -90 reads upwards,
        // 90 downwards.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_left ? -90 : 90);
        const QString t = toolTip();
        const int w = fontMetrics().horizontalAdvance(t);
        p.drawText(QRect(-w / 2 - 2, -fontMetrics().height() / 2, w + 4, fontMetrics().height()),
                   Qt::AlignCenter, t);
    }

private:
    QString m_caption;
    bool m_left;
};

// ---------------------------------------------------------------------------------------------
// The view

SchedulerView::SchedulerView(Store* store, QWidget* parent) : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("cxScheduler1"));
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    m_date = today();
    m_navigator = new DateNavigator(this);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("SchedulerTitle"));
    QFont tf = f;
    tf.setPixelSize(16);
    tf.setBold(true);
    m_title->setFont(tf);
    // The width of the text is ignored, so a long date cannot force a larger minimum width on the
    // window.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_prev = new NavButton(text("Scheduler.PrevAppointment"), true, this);
    m_prev->setObjectName(QStringLiteral("PrevAppointment"));
    m_next = new NavButton(text("Scheduler.NextAppointment"), false, this);
    m_next->setObjectName(QStringLiteral("NextAppointment"));
    m_area = new SchedulerArea(this);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("TimeScroll"));

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    auto* left = new QVBoxLayout;
    left->addWidget(m_navigator);
    left->addStretch();
    h->addLayout(left);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(m_title);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_prev);
    row->addWidget(m_area, 1);
    row->addWidget(m_scroll);
    row->addWidget(m_next);
    right->addLayout(row, 1);
    h->addLayout(right, 1);

    connect(m_navigator, &DateNavigator::dayClicked, this, &SchedulerView::setDate);
    connect(m_prev, &QAbstractButton::clicked, this, &SchedulerView::goToPreviousEvent);
    connect(m_next, &QAbstractButton::clicked, this, &SchedulerView::goToNextEvent);
    // Only scrolling from outside relayout() gets here; relayout() blocks the bar's signals while
    // it sets the bar itself.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int y) {
        m_scrollY = y;
        relayout();
    });
    // The focus given to the view goes to its area. No focus proxy: with one, Tab would pass over the
    // buttons beside the area.
    setFocusPolicy(Qt::NoFocus);
    // Tab follows the places on screen: previous button, area, next button. By creation order the
    // area would come last of the three.
    setTabOrder(m_prev, m_area);
    setTabOrder(m_area, m_next);
    m_loader = std::make_unique<Loader>(this, m_store);
}

// Neither Tab nor a click focuses the view itself, so this answers a setFocus() on it. The reason
// is passed on so that the area can tell how the focus came.
void SchedulerView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    m_area->setFocus(e->reason());
}

SchedulerView::~SchedulerView() {
    m_loader.reset(); // no reading outlives the view
}

QWidget* SchedulerView::area() const {
    return m_area;
}

// Works from m_occ as it stands and asks the store for nothing, so every step of the scroll bar
// can call it.
void SchedulerView::relayout() {
    QFontMetrics fm(font());
    GeometryParams p;
    p.kind = m_view;
    p.date = m_date;
    p.resources = m_resources;
    p.grouped = m_grouped;
    p.size = m_area->size();
    p.scale = m_scale;
    p.lineHeight = fm.height() + 4;
    p.slotHeight = fm.height() + 4;
    p.rulerWidth = fm.horizontalAdvance(QStringLiteral("00")) * 3 + 16;
    m_geo.setParams(p);
    const bool grid = m_geo.isTimeGrid();
    if (grid) {
        // Layout once without scrolling to know the grid's height, then scroll.
        m_geo.layout(m_occ);
        // 0 when the whole grid fits; a content of 2000 pixels in a grid of 600 can scroll by
        // 1400.
        const int max = std::max(0, m_geo.contentHeight() - m_geo.gridRect().height());
        // A negative position means none was chosen yet. Eight hours in seconds over the seconds
        // of a slot, times its height: with slots of 20 pixels that is 1920 at a scale of 5
        // minutes and 160 at 60. Multiplying first keeps the integer division exact enough, and
        // the clamp below catches a grid too short for it.
        if (m_scrollY < 0) m_scrollY = 8 * 3600 * p.slotHeight / (m_scale * 60); // the working day first
        m_scrollY = std::clamp(m_scrollY, 0, max);
        // Without the block, setRange() could cut the old value and send it through valueChanged,
        // which would overwrite m_scrollY and enter relayout() again.
        const QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, max);
        m_scroll->setPageStep(std::max(1, m_geo.gridRect().height()));
        m_scroll->setSingleStep(p.slotHeight);
        m_scroll->setValue(m_scrollY);
        p.scrollY = m_scrollY;
        // The first pass ran without this offset; the layout below has to run again to place the
        // blocks as scrolled.
        m_geo.setParams(p);
    }
    m_scroll->setVisible(grid);
    m_geo.layout(m_occ);
    m_navigator->setShown(m_geo.first(), m_geo.last(), m_date);
    updateTitle();
    m_area->update();
}

void SchedulerView::updateTitle() {
    const QLocale loc;
    QString t;
    switch (m_view) {
    case ViewKind::Day:
        t = loc.toString(m_date, QStringLiteral("dddd, d. MMMM yyyy"));
        break;
    case ViewKind::Week:
        // Over New Year only the last day's year is shown. The week number is the ISO one of the
        // first day, so a week starting in late December can already read 1.
        t = loc.toString(m_geo.first(), QStringLiteral("d. MMMM")) + QStringLiteral(" \u2013 ") +
            loc.toString(m_geo.last(), QStringLiteral("d. MMMM yyyy")) + QStringLiteral("   (") +
            text("Scheduler.Week.Number") + QLatin1Char(' ') + QString::number(m_geo.first().weekNumber()) +
            QLatin1Char(')');
        break;
    case ViewKind::Month:
        t = loc.toString(m_date, QStringLiteral("MMMM yyyy"));
        break;
    case ViewKind::Year:
        t = QString::number(m_date.year());
        break;
    }
    m_title->setText(t);
}

// The pointer leads into m_events and lasts only until that list changes. Callers copy the event
// before they save, since save() reads the range again.
const Event* SchedulerView::eventById(qint64 id) const {
    for (const Event& e : m_events)
        if (e.id == id) return &e;
    return nullptr;
}

// The id is not checked against the shown events; 0 clears the selection. A selection moves no
// block, so a repaint is enough.
void SchedulerView::selectEvent(qint64 id) {
    m_selectedId = id;
    m_area->update();
}

void SchedulerView::showError(const char* id, const QString& details) {
    ui::MessageDlgWithDetails(text(id), details, ui::MsgType::Error, ui::mbOk);
}

// Returns whether the store took the event. `e` is a copy, so clearing its id leaves the caller's
// event alone.
bool SchedulerView::save(Event e, bool isNew) {
    m_loader->cancel(); // a reading would hold the write back
    bool ok;
    if (isNew) {
        e.id = 0;
        const qint64 id = m_store->insert(e);
        ok = id != 0;
        // Set before refresh(), so the new appointment is already the selected one when the range
        // is shown again.
        if (ok) m_selectedId = id;
    } else {
        ok = m_store->update(e);
    }
    // The error text is fetched before refresh(), whose own store calls could replace it. The
    // refresh follows a failure too, so a rejected change does not stay on screen.
    if (!ok) showError("Scheduler.SaveFailed", m_store->lastError());
    refresh();
    if (ok) emit eventsChanged();
    return ok;
}

bool SchedulerView::commitDrag(int occurrence, Clock start, Clock finish, int resource) {
    // Copies, not references: save() refreshes the lists these come from.
    const Occurrence o = m_occ[occurrence];
    Event e = m_events[o.event];
    // A series moves as a whole: its first occurrence by the same span. Dropped where the clocks skip,
    // it starts after the gap and keeps its length.
    const ClockTime moved = ClockTime::of(e.start.clock() + (start - o.start));
    e.start = moved.resolved();
    // The finish moves by its own difference, so pulling only the lower edge by 15 minutes
    // lengthens the event by 15. The last term adds what resolving added to the start: if 02:30
    // became 03:30, the finish also goes 60 minutes later.
    e.finish =
        ClockTime::of(e.finish.clock() + (finish - o.finish) + (e.start.clock() - moved.clock())).resolved();
    e.resourceId = resource;
    // The reminder keeps its lead before the new start; an event without one stays without.
    if (e.reminderDate.isValid()) e.reminderDate = reminderFor(e.start, e.reminderMinutesBeforeStart);
    m_selectedId = e.id;
    const bool ok = save(e, false);
    // When nothing is loading, save() has already brought fresh lists and there is nothing to
    // bridge. The index is checked again because m_occ may have changed meanwhile.
    if (ok && isLoading() && occurrence < m_occ.size() && m_occ[occurrence].event == o.event) {
        // Until the range is read again, the block stays where it was dropped.
        m_events[o.event] = e;
        // Only the dragged block is moved here; the other occurrences of a series follow with the
        // reading.
        m_occ[occurrence] = Occurrence{o.event, start, finish, o.allDay, resource};
        relayout();
    }
    return ok;
}

bool SchedulerView::newEvent(bool allDay) {
    if (m_resources.isEmpty()) m_resources = m_store->resources();
    Event e;
    Clock start = m_selectedStart ? m_selectedStart : toClock(m_date, QTime(9, 0));
    // A slot chosen earlier may lie outside the range now shown; the new appointment then goes to
    // 9:00 on the current date instead of a day out of sight.
    if (clockDate(start) < m_geo.first() || clockDate(start) > m_geo.last())
        start = toClock(m_date, QTime(9, 0));
    if (allDay) {
        start = toClock(clockDate(start));
        // The finish is exclusive, so one whole day ends at the next midnight.
        e.finish = ClockTime::of(start + kDay);
    } else {
        if (m_view == ViewKind::Month) start = toClock(clockDate(start), QTime(9, 0));
        // One slot long, but at least half an hour: 30 minutes at a scale of 5, 60 at a scale of
        // 60.
        e.finish = ClockTime::of(start + std::max(m_scale, 30) * 60);
    }
    // As chosen: the editor asks about a time the clocks skip.
    e.start = ClockTime::of(start);
    e.allDay = allDay;
    e.state = 2;
    e.reminderMinutesBeforeStart = 5;
    e.resourceId = m_selectedResource      ? m_selectedResource
                   : m_resources.isEmpty() ? 0
                                           : m_resources.first().id;
    EventEditor dlg(e, m_resources, true, this);
    bool saved = false;
    dlg.setSaveStep([this, &saved](const Event& made) { return saved = save(made, true); });
    // Accepted alone is not enough: the result also needs a save the store took.
    return ui::execModal(&dlg) == QDialog::Accepted && saved;
}

bool SchedulerView::editEvent(qint64 id) {
    const Event* found = eventById(id);
    if (!found) return false;
    m_selectedId = id;
    // A copy, because the modal dialog keeps events running and a finished reading or the save
    // itself can replace m_events under the pointer.
    const Event e = *found;
    EventEditor dlg(e, m_resources, false, this);
    bool saved = false;
    dlg.setSaveStep([this, &saved](const Event& changed) {
        saved = save(changed, false);
        if (saved) showSavedAtOnce(changed);
        return saved;
    });
    const int r = ui::execModal(&dlg);
    // Deleting acts on m_selectedId, set above to this event, and still asks for confirmation.
    if (r == EventEditor::DeleteResult) return deleteSelected();
    return r == QDialog::Accepted && saved;
}

void SchedulerView::showSavedAtOnce(const Event& e) {
    if (!isLoading()) return;
    // Until the range is read again, a changed appointment shows (and is heard) as saved.
    for (int i = 0; i < m_events.size(); ++i) {
        if (m_events[i].id != e.id) continue;
        // Only an event that was single and stays single has an occurrence that can be derived
        // from its own times. Where a series is involved the rule would have to be expanded, so
        // its blocks keep their places until the reading, while caption and other fields already
        // show the new values.
        const bool single = e.type == EventType::Single && m_events[i].type == EventType::Single;
        m_events[i] = e;
        for (Occurrence& o : m_occ)
            if (o.event == i && single)
                o = Occurrence{i, e.start.clock(), e.finish.clock(), e.allDay, o.resource ? e.resourceId : 0};
        relayout();
        announceCursor();
        return;
    }
}

bool SchedulerView::deleteSelected() {
    if (m_selectedId == 0) return false;
    if (ui::MessageDlg(text("Scheduler.DeleteConfirm"), ui::MsgType::Confirmation, ui::mbYes | ui::mbNo,
                       ui::mbNo) != ui::mrYes)
        return false;
    m_loader->cancel();
    const bool ok = m_store->remove(m_selectedId);
    // After a failure the selection stays, so the user can try again.
    if (!ok)
        showError("Scheduler.DeleteFailed", m_store->lastError());
    else
        m_selectedId = 0;
    refresh();
    if (ok) emit eventsChanged();
    return ok;
}

// Besides building the menu this selects what lies under the point: an appointment, or a free slot
// that newEvent() then uses. The menu belongs to the view and lives as long as it does unless the
// caller deletes it.
QMenu* SchedulerView::contextMenu(const QPoint& pos) {
    auto* m = new QMenu(this);
    m->setObjectName(QStringLiteral("SchedulerMenu"));
    const Hit h = m_geo.hitTest(pos);
    // connect() keeps a copy of `fn` that outlives this call, so the entries capture ids and
    // numbers by value, never the locals by reference.
    auto add = [&](QMenu* menu, const char* id, const char* name, auto fn) {
        QAction* a = menu->addAction(text(id));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    if (h.part == HitPart::Ruler && m_geo.isTimeGrid()) {
        static const struct {
            int minutes;
            const char* id;
        } scales[] = {{5, "TimeScale.Menu5"},   {6, "TimeScale.Menu6"},   {10, "TimeScale.Menu10"},
                      {15, "TimeScale.Menu15"}, {30, "TimeScale.Menu30"}, {60, "TimeScale.Menu60"}};
        for (const auto& s : scales) {
            QAction* a = add(m, s.id, "", [this, minutes = s.minutes] { setTimeScale(minutes); });
            a->setObjectName(QStringLiteral("Scale%1").arg(s.minutes));
            a->setCheckable(true);
            a->setChecked(m_scale == s.minutes);
        }
        return m;
    }
    if (h.part == HitPart::Block) {
        // A block names its occurrence, and the occurrence names its event.
        const Event& e = m_events[m_occ[m_geo.blocks()[h.block].occurrence].event];
        m_selectedId = e.id;
        m_area->update();
        const qint64 id = e.id;
        add(m, "Scheduler.Open", "Open", [this, id] { editEvent(id); });
        QMenu* state = m->addMenu(text("Event.ShowTimeAsMenu"));
        state->setObjectName(QStringLiteral("ShowTimeAs"));
        // The order is that of Event::state, 0 free to 3 away, since the index is stored as the
        // state.
        const char* const ids[] = {"ShowTimeAs.FreeMenu", "ShowTimeAs.TentativeMenu", "ShowTimeAs.Busy",
                                   "ShowTimeAs.OutOfOfficeMenu"};
        for (int i = 0; i < 4; ++i) {
            QAction* a = add(state, ids[i], "", [this, id, i] {
                // Looked up again when clicked: the range may have been read since the menu
                // opened, and an event no longer there is left alone.
                if (const Event* ev = eventById(id)) {
                    Event changed = *ev;
                    changed.state = i;
                    save(changed, false);
                }
            });
            a->setObjectName(QStringLiteral("State%1").arg(i));
            a->setCheckable(true);
            a->setChecked(e.state == i);
        }
        m->addSeparator();
        add(m, "Scheduler.Delete", "Delete", [this] { deleteSelected(); });
        return m;
    }
    // A hit elsewhere keeps the earlier slot and selection.
    if (h.part == HitPart::Cell || h.part == HitPart::AllDay) {
        m_selectedId = 0;
        m_selectedStart = h.time;
        m_selectedResource = h.resource;
        m_area->update();
    }
    add(m, "Scheduler.PopupNewEvent", "NewEvent", [this] { newEvent(false); });
    add(m, "Scheduler.PopupNewAllDayEvent", "NewAllDayEvent", [this] { newEvent(true); });
    m->addSeparator();
    add(m, "Scheduler.PopupToday", "Today", [this] { goToday(); });
    add(m, "Scheduler.PopupGoToDate", "GoToDate", [this] { goToDate(); });
    m->addSeparator();
    const struct {
        ViewKind kind;
        const char* id;
        const char* name;
    } views[] = {{ViewKind::Day, "Scheduler.Day", "ViewDay"},
                 {ViewKind::Week, "Scheduler.Week", "ViewWeek"},
                 {ViewKind::Month, "Scheduler.Month", "ViewMonth"},
                 {ViewKind::Year, "Scheduler.Year", "ViewYear"}};
    for (const auto& vw : views) {
        QAction* a = add(m, vw.id, vw.name, [this, k = vw.kind] { setView(k); });
        a->setCheckable(true);
        a->setChecked(m_view == vw.kind);
    }
    m->addSeparator();
    // The entry is the reverse of the flag: its check mark means that grouping is off.
    QAction* none = add(m, "Scheduler.GroupNone", "GroupNone", [this] { setGrouped(!m_grouped); });
    none->setCheckable(true);
    none->setChecked(!m_grouped);
    return m;
}

} // namespace scheduler
