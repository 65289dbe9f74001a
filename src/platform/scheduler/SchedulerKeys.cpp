/*
 * Moves the scheduler's cursor by keyboard and tells a screen reader where it stands. The cursor
 * is state of the view: m_selectedStart and m_selectedResource give its place, m_selectedId the
 * appointment it stands on, with 0 for a bare slot or day; month and year go by m_date as well.
 * The moving methods begin with ensureCursor, change that state and end in scrollToCursor or
 * setDate, so the layout follows it. Afterwards announceCursor renews the area's name from
 * cursorText and leaves the speaking to sayCursor, one turn of the event loop later. The
 * accessible classes keep no texts but ask the view at every query.
 */
#include "platform/scheduler/SchedulerArea.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/EnterKey.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace scheduler {

// The keyboard cursor of the area and what a screen reader hears of it.

// ---------------------------------------------------------------------------------------------
// The area for screen readers: a list whose items are the shown appointments; the cursor's slot or
// appointment is the area's name and its focused item.

class AreaItemAccessible : public QAccessibleInterface {
public:
    AreaItemAccessible(SchedulerArea* area, int index) : m_area(area), m_index(index) {}
    // An item outlives the occurrence it was made for: after a reading that brings fewer
    // occurrences its index lies past the end, and it reports itself invalid until the list is
    // long enough again.
    bool isValid() const override { return m_area && m_index < m_area->v->occurrences().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_area ? m_area->window()->windowHandle() : nullptr; }
    // An item has no QObject of its own, so the area's interface is its only link into the
    // accessible tree.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_area); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        // The reader says the focused item, not the list: the cursor's item carries what is said with it
        // ("Kein weiterer Termin").
        if (m_area->v->selectedOccurrence() == m_index) return m_area->v->cursorText();
        return m_area->v->occurrenceText(m_index);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // In screen coordinates, clipped to the area. An occurrence drawn as several blocks answers
    // with the first one. One that is scrolled out or has no block gives an empty rectangle, which
    // state() reports as invisible.
    QRect rect() const override {
        if (!isValid()) return {};
        for (const Block& b : m_area->v->geometry().blocks())
            if (b.occurrence == m_index) {
                const QRect r = b.rect.intersected(m_area->rect());
                return QRect(m_area->mapToGlobal(r.topLeft()), r.size());
            }
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State st;
        st.focusable = true;
        st.selectable = true;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        const bool current = m_area->v->selectedOccurrence() == m_index;
        st.selected = current;
        // Selected and focused differ: the cursor stays on its appointment while another widget
        // has the focus, and then the item is selected only.
        st.focused = current && m_area->hasFocus();
        st.invisible = rect().isEmpty();
        return st;
    }

private:
    QPointer<SchedulerArea> m_area;
    // An index into the view's occurrences, not an identity: after a new reading the same item may
    // describe another appointment.
    int m_index;
};

// The list itself. A child index here is the occurrence index, and sayCursor relies on that when
// it names the focused child in its event.
class AreaAccessible : public QAccessibleWidget {
public:
    explicit AreaAccessible(SchedulerArea* w) : QAccessibleWidget(w, QAccessible::List) {}
    // The constructor accepts nothing but a SchedulerArea, so the widget can be cast back without
    // a check.
    SchedulerArea* area() const { return static_cast<SchedulerArea*>(widget()); }
    int childCount() const override { return int(area()->v->occurrences().size()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? area()->itemInterface(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        const int i = area()->itemIndex(c);
        // Items are kept when the occurrences become fewer, so an item may be found whose index is
        // no longer a child; it counts as unknown.
        return i < childCount() ? i : -1;
    }
    QAccessibleInterface* focusChild() const override {
        const int i = area()->v->selectedOccurrence();
        return i >= 0 && area()->hasFocus() ? child(i) : nullptr;
    }
    // The point comes in screen coordinates and hitTest wants the area's own. A hit gives the
    // index of a block, which leads on to its occurrence; the grid, headers and empty cells have
    // no child.
    QAccessibleInterface* childAt(int x, int y) const override {
        const Hit h = area()->v->geometry().hitTest(area()->mapFromGlobal(QPoint(x, y)));
        if (h.part != HitPart::Block) return nullptr;
        return child(area()->v->geometry().blocks()[h.block].occurrence);
    }
    QString text(QAccessible::Text t) const override {
        // The name is the cursor's slot or appointment, whether or not it was announced yet.
        if (t == QAccessible::Name || t == QAccessible::Value) return area()->v->cursorText();
        return QAccessibleWidget::text(t);
    }
};

// Fills the list up to `index`, so that position and occurrence index stay the same: asked for
// item 4 with two made, it makes 2, 3 and 4. Qt holds the interfaces under their ids, and the
// area's destructor deletes them. The index must not be negative.
QAccessibleInterface* SchedulerArea::itemInterface(int index) const {
    while (m_itemIds.size() <= index)
        m_itemIds << QAccessible::registerAccessibleInterface(
            new AreaItemAccessible(const_cast<SchedulerArea*>(this), int(m_itemIds.size())));
    return QAccessible::accessibleInterface(m_itemIds[index]);
}

// SchedulerArea has no Q_OBJECT, so the class name Qt passes does not tell it from a plain
// QWidget; the type of the object decides. Null lets Qt go on to other factories.
QAccessibleInterface* areaAccessibleFactory(const QString&, QObject* o) {
    if (auto* a = dynamic_cast<SchedulerArea*>(o)) return new AreaAccessible(a);
    return nullptr;
}

// The first switch takes keys without modifiers, the second Delete, Enter and Escape with any.
// What neither uses goes to QWidget, which ignores the event so that the parent widget gets it.
void SchedulerArea::keyPressEvent(QKeyEvent* e) {
    // Keys of the numeric pad carry KeypadModifier; left in, it would keep their arrows from
    // matching either test below.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool grid = v->m_geo.isTimeGrid();
    // A page is one row less than the grid shows, so a row of the old page stays in sight: a
    // height of 400 with slots of 20 gives 19. A grid lower than two rows still moves by 1.
    const int page =
        std::max(1, v->m_geo.gridRect().height() / std::max(1, v->m_geo.params().slotHeight) - 1);
    v->m_notice.clear(); // "no further appointment" is said once
    if (mods == Qt::ControlModifier && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        // The previous or next appointment; beyond the shown range, as "nächster Termin" does.
        const bool forward = e->key() == Qt::Key_Down;
        // Past the range the search runs through the loader and its result may come later. Nothing
        // is announced here, because selectOccurrence and announceNoFurther do so themselves.
        if (!v->stepEvent(forward)) forward ? v->goToNextEvent() : v->goToPreviousEvent();
        return;
    }
    if (mods == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (grid)
                v->moveCursor(e->key() == Qt::Key_Up ? -1 : 1);
            else
                v->moveDay(e->key() == Qt::Key_Up ? -7 : 7);
            v->announceCursor();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (grid)
                v->moveColumn(e->key() == Qt::Key_Left ? -1 : 1);
            else
                v->moveDay(e->key() == Qt::Key_Left ? -1 : 1);
            v->announceCursor();
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!grid) break;
            v->moveCursor(e->key() == Qt::Key_PageUp ? -page : page);
            v->announceCursor();
            return;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (!grid) break;
            // 1440 steps are more than a day at any scale, so moveCursor's clamp stops at the
            // day's first or last slot.
            v->moveCursor(e->key() == Qt::Key_Home ? -24 * 60 : 24 * 60);
            v->announceCursor();
            return;
        case Qt::Key_Insert:
            v->ensureCursor();
            // In the month a new appointment of the cursor's day, as the menu's "neuer Termin" makes it.
            v->newEvent(v->m_view == ViewKind::Year);
            v->announceCursor();
            return;
        default:
            break;
        }
    }
    switch (e->key()) {
    case Qt::Key_Delete:
        if (v->m_selectedId != 0) {
            v->deleteSelected();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The appointment under the cursor; on a free slot Enter moves on where the setting asks for it.
        v->ensureCursor();
        // A selected appointment goes before whatever else lies in the slot: of two that overlap,
        // the one stepped to is opened.
        const int o = v->m_selectedId != 0 ? v->selectedOccurrence() : v->occurrenceUnderCursor();
        if (o >= 0) {
            v->editEvent(v->m_events[v->m_occ[o].event].id);
            v->announceCursor();
            return;
        }
        if (ui::enterMovesNext()) {
            ui::enterMoveOn(this);
            return;
        }
        break;
    }
    case Qt::Key_Escape:
        // Escape is used up only while the mouse button holds a drag; otherwise it goes on to the
        // parent, where it may close a dialog.
        if (drag.pressed) {
            cancelDrag();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

void SchedulerArea::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    v->ensureCursor();
    // After a mouse click the grid stays where it is, as scrolling would move it away under the
    // pointer.
    if (v->m_geo.isTimeGrid() && e->reason() != Qt::MouseFocusReason) v->scrollToCursor();
    update();
    v->announceCursor();
    // The focus move itself makes the reader say the area with the name it has now.
    v->m_heardOnFocus = v->cursorText();
}

void SchedulerArea::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

// ---------------------------------------------------------------------------------------------
// The keyboard cursor

QString SchedulerView::resourceName(int id) const {
    for (const Resource& r : m_resources)
        if (r.id == id) return r.name;
    // Callers leave an empty name out, so an unknown id adds nothing to the spoken text.
    return {};
}

// Brings the cursor into the shown range and onto something that exists; the moving methods call
// it first because the range, scale or appointments may have changed since the last key. The end
// of the range is exclusive.
void SchedulerView::ensureCursor() {
    if (m_selectedStart < m_geo.rangeStart() || m_selectedStart >= m_geo.rangeEnd())
        m_selectedStart = toClock(m_date, QTime(9, 0));
    // While the range is read, the selected appointment is not shown yet: it stays selected.
    if (m_selectedId != 0 && selectedOccurrence() < 0 && !m_rangePending) m_selectedId = 0;
    if (m_geo.isTimeGrid()) {
        const Clock slot = Clock(m_scale) * 60;
        // A free cursor is rounded down to its slot, 09:40 to 09:30 at 30 minutes. With an
        // appointment selected the exact start stays, since selectedOccurrence uses it to find the
        // right occurrence.
        if (m_selectedId == 0)
            m_selectedStart -= (m_selectedStart - toClock(clockDate(m_selectedStart))) % slot;
        // The cursor's resource may have no column on this day; the day's first column takes over,
        // otherwise there would be no slot to draw or to step from.
        if (cursorColumn() < 0) {
            const QDate day = clockDate(m_selectedStart);
            for (const Column& c : m_geo.columns())
                if (c.day == day) {
                    m_selectedResource = c.resource;
                    break;
                }
        }
    }
}

int SchedulerView::cursorColumn() const {
    const QDate day = clockDate(m_selectedStart);
    const QList<Column>& cols = m_geo.columns();
    // A column with resource 0 stands for the whole day and matches whatever resource the cursor
    // has.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].day == day && (cols[i].resource == m_selectedResource || cols[i].resource == 0)) return i;
    return -1;
}

// Occurrences of one event share its id, so the start tells them apart. If none starts at
// m_selectedStart, for instance after the appointment was moved, the first with that id is taken.
// -1 means that nothing is selected or that it is not among the shown ones.
int SchedulerView::selectedOccurrence() const {
    if (m_selectedId == 0) return -1;
    int first = -1;
    for (int i = 0; i < m_occ.size(); ++i) {
        if (m_occ[i].event < 0 || m_occ[i].event >= m_events.size() ||
            m_events[m_occ[i].event].id != m_selectedId)
            continue;
        if (m_occ[i].start == m_selectedStart) return i;
        if (first < 0) first = i;
    }
    return first;
}

int SchedulerView::occurrenceUnderCursor() const {
    if (m_view == ViewKind::Year) return -1;
    if (m_view == ViewKind::Month) {
        // The first appointment of the cursor's day cell.
        const Clock day = toClock(m_date);
        // The resource counts only where the month really has a cell for each; otherwise the day's
        // cell holds the appointments of all.
        const bool byResource = m_grouped && m_geo.groupResources().size() > 1 && m_selectedResource != 0;
        int first = -1;
        for (int i = 0; i < m_occ.size(); ++i) {
            const Occurrence& o = m_occ[i];
            if (byResource && o.resource != m_selectedResource) continue;
            // Keeps what touches the day, also when it began earlier. One without length counts as
            // a second long, so an appointment from 00:00 to 00:00 still belongs to the day it
            // starts.
            if (o.start >= day + kDay || std::max(o.finish, o.start + 1) <= day) continue;
            if (first < 0 || o.start < m_occ[first].start) first = i;
        }
        return first;
    }
    const Clock slotEnd = m_selectedStart + Clock(m_scale) * 60;
    for (int i = 0; i < m_occ.size(); ++i) {
        const Occurrence& o = m_occ[i];
        if (o.allDay || (m_selectedResource != 0 && o.resource != m_selectedResource && m_grouped)) continue;
        // Both ends are exclusive: for the slot 09:00 to 09:30, 08:00 to 09:00 is outside and
        // 09:10 to 09:20 inside. The first match in list order wins.
        if (o.start < slotEnd && o.finish > m_selectedStart) return i;
    }
    return -1;
}

// The selected appointment's blocks united, else the slot or day cell. A selected one without a
// block falls through to the slot, and the result is null where the cursor has no column or cell.
QRect SchedulerView::cursorRect() const {
    const int sel = selectedOccurrence();
    if (sel >= 0) {
        QRect r;
        for (const Block& b : m_geo.blocks())
            if (b.occurrence == sel) r = r.isNull() ? b.rect : r.united(b.rect);
        if (!r.isNull()) return r;
    }
    if (m_geo.isTimeGrid()) {
        const int c = cursorColumn();
        if (c < 0) return {};
        const Column& col = m_geo.columns()[c];
        const Clock tod = m_selectedStart - toClock(col.day);
        return QRect(col.x, m_geo.yOf(tod), col.width, m_geo.params().slotHeight);
    }
    QRect first;
    for (const DayCell& cell : m_geo.cells())
        if (cell.day == m_date) {
            if (cell.resource == m_selectedResource) return cell.rect;
            // Without a cell for the cursor's resource the day's first cell stands in.
            if (first.isNull()) first = cell.rect;
        }
    return first;
}

QString SchedulerView::occurrenceText(int occurrence, bool withDay) const {
    if (occurrence < 0 || occurrence >= m_occ.size()) return {};
    const Occurrence& o = m_occ[occurrence];
    const Event& e = m_events[o.event];
    const QLocale loc;
    QStringList parts;
    const QString day = withDay ? loc.toString(clockDate(o.start), QStringLiteral("dddd, d. MMMM yyyy")) +
                                      QStringLiteral(", ")
                                : QString();
    if (o.allDay)
        parts << day + text("Event.AllDayField");
    else
        parts << day + hm(o.start) + QStringLiteral(" bis ") + hm(o.finish) + QStringLiteral(" Uhr");
    // The parts are joined by commas in a fixed order, such as "09:00 bis 10:00 Uhr", caption,
    // location, resource; empty ones other than the caption are left out.
    parts << (e.caption.isEmpty() ? text("Event.Untitled") : e.caption);
    if (!e.location.isEmpty()) parts << e.location;
    const QString res = resourceName(o.resource);
    if (!res.isEmpty()) parts << res;
    return parts.join(QStringLiteral(", "));
}

QString SchedulerView::cursorText() const {
    QStringList parts;
    if (!m_notice.isEmpty()) parts << m_notice;
    const int sel = selectedOccurrence();
    if (sel >= 0) {
        parts << occurrenceText(sel);
        return parts.join(QStringLiteral(", "));
    }
    const QLocale loc;
    const bool grid = m_geo.isTimeGrid();
    if (grid)
        parts << loc.toString(clockDate(m_selectedStart), QStringLiteral("dddd, d. MMMM yyyy")) +
                     QStringLiteral(", ") + hm(m_selectedStart) + QStringLiteral(" Uhr");
    else
        parts << loc.toString(m_date, QStringLiteral("dddd, d. MMMM yyyy"));
    if (m_view == ViewKind::Year) return parts.join(QStringLiteral(", "));
    const QString res = resourceName(m_selectedResource);
    // In a month with a single group the resource would be repeated on every day without telling
    // cells apart, so it is not said.
    if (!res.isEmpty() && (grid || m_geo.groupResources().size() > 1)) parts << res;
    // While the range is read, nothing is said about what it holds.
    const int under = occurrenceUnderCursor();
    // The day was said already: an appointment starting on it is said without it.
    const QDate day = grid ? clockDate(m_selectedStart) : m_date;
    if (under >= 0)
        parts << occurrenceText(under, clockDate(m_occ[under].start) != day);
    else if (!m_rangePending)
        parts << QString(text("Scheduler.NoEvents")).remove(QLatin1Char('&'));
    return parts.join(QStringLiteral(", "));
}

// Moves within the cursor's day only; changing the day is left to moveColumn. At 30 minutes the
// last slot is 23:30, and further steps stay there.
void SchedulerView::moveCursor(int steps) {
    ensureCursor();
    const Clock slot = Clock(m_scale) * 60;
    Clock at = m_selectedStart;
    if (m_selectedId != 0) {
        // From an appointment, the slot it starts in is the first step.
        m_selectedId = 0;
        at -= (at - toClock(clockDate(at))) % slot;
        // From an appointment at 09:10 with 30-minute slots, one step up lands on 09:00 and one
        // down on 09:30. One at 09:00 sharp already stands on its slot, so up goes to 08:30.
        if (steps < 0 && at < m_selectedStart) ++steps;
    }
    const Clock day = toClock(clockDate(at));
    m_selectedStart = std::clamp(at + steps * slot, day, day + kDay - slot);
    scrollToCursor();
}

void SchedulerView::moveDay(int days) {
    // The month's and year's cursor is a day: it leaves the appointment it stood on.
    ensureCursor();
    // Cleared before setDate, which lets the cursor's time follow the date only when no
    // appointment is selected.
    m_selectedId = 0;
    const QDate to = m_date.addDays(days);
    m_selectedStart = toClock(to, QTime(9, 0));
    setDate(to);
}

void SchedulerView::moveColumn(int step) {
    ensureCursor();
    const int c = cursorColumn();
    if (c < 0) return;
    // A copy, because setDate below lays out anew and may replace the columns while `from` is
    // still needed.
    const Column from = m_geo.columns()[c];
    const Clock slot = Clock(m_scale) * 60;
    const Clock tod = m_selectedStart - toClock(from.day);
    const int to = c + step;
    m_selectedId = 0;
    if (to >= 0 && to < m_geo.columns().size()) {
        const Column col = m_geo.columns()[to];
        setDate(col.day);
        // Set after setDate, which puts a free cursor on 09:00 of a new day. The time of day is
        // kept, rounded down to the slot, so 14:10 arrives as 14:00 at 30 minutes.
        m_selectedStart = toClock(col.day) + (tod - tod % slot);
        m_selectedResource = col.resource;
    } else {
        // Beyond the first or last column: the day before or after, its last or first column.
        const QDate target = from.day.addDays(step);
        setDate(target);
        m_selectedStart = toClock(target) + (tod - tod % slot);
        int pick = -1;
        // Searches the columns of the range setDate has moved to. Going right, the first match
        // stays; going left, each later match replaces it, which leaves the day's last column.
        for (int i = 0; i < m_geo.columns().size(); ++i)
            if (m_geo.columns()[i].day == target && (pick < 0 || step < 0)) pick = i;
        if (pick >= 0) m_selectedResource = m_geo.columns()[pick].resource;
    }
    scrollToCursor();
}

// The index must be valid; it is not checked. Id and start are set together, as selectedOccurrence
// needs both to find this very occurrence.
void SchedulerView::selectOccurrence(int occurrence) {
    const Occurrence o = m_occ[occurrence];
    m_notice.clear();
    m_selectedId = m_events[o.event].id;
    m_selectedStart = o.start;
    if (o.resource != 0) m_selectedResource = o.resource;
    // The day shown elsewhere (the side calendar, another view) is the appointment's.
    const QDate day = clockDate(o.start);
    // Only within the range already shown: an appointment that began before it is selected where
    // it is seen, without turning the view back to its first day.
    if (day != m_date && Geometry::firstDay(m_view, day) == Geometry::firstDay(m_view, m_date)) setDate(day);
    scrollToCursor();
    announceCursor();
}

// Looks only among the occurrences that touch the shown range and returns false when there is none
// further, leaving the wider search to the caller.
bool SchedulerView::stepEvent(bool forward) {
    ensureCursor();
    // The appointments in the order of their start, then of their column.
    auto columnOf = [this](const Occurrence& o) {
        const QList<int> groups = m_geo.groupResources();
        // A resource outside the groups is sorted with the first column; the stable sort keeps
        // list order among equals.
        return std::max(0, int(groups.indexOf(o.resource)));
    };
    QList<int> order;
    for (int i = 0; i < m_occ.size(); ++i)
        if (m_occ[i].event >= 0 && m_occ[i].start < m_geo.rangeEnd() && m_occ[i].finish > m_geo.rangeStart())
            order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Occurrence &x = m_occ[a], &y = m_occ[b];
        if (x.start != y.start) return x.start < y.start;
        return columnOf(x) < columnOf(y);
    });
    const int sel = selectedOccurrence();
    int found = -1;
    if (sel >= 0) {
        const int at = int(order.indexOf(sel));
        const int to = at + (forward ? 1 : -1);
        if (at >= 0 && to >= 0 && to < order.size()) found = order[to];
    } else if (forward) {
        // A free cursor counts its own start as ahead: on 09:00 with appointments at 08:00, 09:00
        // and 10:00, forward takes 09:00 and backward 08:00.
        for (int i : order)
            if (m_occ[i].start >= m_selectedStart) {
                found = i;
                break;
            }
    } else {
        for (int k = int(order.size()) - 1; k >= 0; --k)
            if (m_occ[order[k]].start < m_selectedStart) {
                found = order[k];
                break;
            }
    }
    if (found < 0) return false;
    selectOccurrence(found);
    return true;
}

void SchedulerView::scrollToCursor() {
    const int sel = selectedOccurrence();
    // A selected all-day appointment has no time of day to scroll to, so the grid stays where it
    // is.
    if (m_geo.isTimeGrid() && (sel < 0 || !m_occ[sel].allDay)) {
        const QRect grid = m_geo.gridRect();
        const QRect c = cursorRect();
        if (!c.isNull()) {
            // Scrolls no further than needed: a cursor 20 pixels above the grid moves it by -20,
            // one 20 below by 20. One taller than the grid is aligned at its top, so its start is
            // seen.
            if (c.height() >= grid.height() || c.top() < grid.top())
                m_scrollY += c.top() - grid.top();
            else if (c.bottom() > grid.bottom())
                m_scrollY += c.bottom() - grid.bottom();
        }
    }
    // Laid out even when nothing scrolled, since callers have changed the cursor and count on it.
    relayout();
}

void SchedulerView::announceNoFurther(bool forward) {
    // The notice stays at the front of cursorText until the next key or selection clears it. The
    // '&' is a label's shortcut mark and not to be spoken.
    m_notice = QString(text(forward ? "Scheduler.NoNextEvent" : "Scheduler.NoPreviousEvent"))
                   .remove(QLatin1Char('&'));
    announceCursor();
}

void SchedulerView::announceCursor() {
    m_area->update();
    // The view, the day and the cursor; a screen reader says the focused item or the slot.
    const QString name = cursorText();
    if (m_area->accessibleName() != name) m_area->setAccessibleName(name);
    // Several steps of one key or action (a save, the reading, the selection) are heard once.
    if (m_sayPending) return;
    m_sayPending = true;
    // The view is the timer's context, so the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_sayPending = false;
        sayCursor();
    });
}

void SchedulerView::sayCursor() {
    // Taken out before any return: the text silences one announcement only and cannot suppress a
    // later one.
    const QString heard = std::exchange(m_heardOnFocus, QString());
    // A selected appointment of a range still being read is said once it is shown, never the slot
    // it hides (a new view shows it selected).
    if (m_rangePending && m_selectedId != 0 && selectedOccurrence() < 0) return;
    const QString name = cursorText();
    if (m_area->accessibleName() != name) m_area->setAccessibleName(name);
    if (!m_area->hasFocus() || !ui::readerListens()) return;
    // Taking the focus, the area was heard with its name already.
    if (name == heard) return;
    QAccessibleEvent focus(m_area, QAccessible::Focus);
    const int sel = selectedOccurrence();
    // Without a selected appointment the event concerns the area itself, whose name is then the
    // slot or day.
    if (sel >= 0) focus.setChild(sel);
    ui::tellReader(focus);
    QAccessibleEvent value(m_area, QAccessible::NameChanged);
    ui::tellReader(value);
}

} // namespace scheduler
