/*
 * Paints the calendar's area and turns mouse and wheel input into selection, dragging and calls on
 * the view. The data lives in the view `v`: events, occurrences, the selection and the geometry,
 * which maps positions to hits and occurrences to blocks. A press on a block fills `drag`, moves
 * write a provisional time into the view's occurrence and lay it out again, and the release puts
 * the original back before the view is asked to commit. cancelDrag ends the same path without a
 * commit.
 */
#include "platform/scheduler/SchedulerArea.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/EnterKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace scheduler {

// The painted area: its painting frame, the blocks, the mouse.

SchedulerArea::SchedulerArea(SchedulerView* view) : QWidget(view), v(view) {
    setObjectName(QStringLiteral("SchedulerArea"));
    // A static initialised by a lambda installs the factory once per process, however many areas
    // are created.
    static const bool factory = [] {
        QAccessible::installFactory(areaAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factory);
    setFocusPolicy(Qt::StrongFocus);
    // Move events are needed without a button down too, since mouseMoveEvent shows by the cursor's
    // shape where an edge can be dragged.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt no longer clears the background, so paintEvent has to cover the whole area itself, which
    // its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Enter opens the appointment under the cursor, whatever "Enter moves to the next field" says.
    ui::keepEnter(this);
    setAccessibleDescription(
        QStringLiteral("Pfeiltasten: Zeit und Spalte; Strg+Pfeil auf/ab: vorheriger oder nächster Termin; "
                       "Bild auf/ab, Pos1, Ende: blättern; Eingabe: Termin öffnen; Einfg: neuer Termin"));
}

// The reading under the pointer to the pixel's second, before any snapping. Outside the time
// grid's cells and blocks it is the midnight of the day, and 0 without a day. Dragging needs the
// difference of two such readings.
Clock SchedulerArea::exactClock(const Hit& h, const QPoint& pos) const {
    if (!h.day.isValid()) return 0;
    if (v->m_geo.isTimeGrid() && (h.part == HitPart::Cell || h.part == HitPart::Block))
        return toClock(h.day) + v->m_geo.secondsAt(pos.y());
    return toClock(h.day);
}

// Draws from back to front: label colour, state strip, frame, then the text clipped to what is
// left. Relies on m_narrowWidth and m_cutWidth, which paintEvent measures beforehand.
void SchedulerArea::paintBlock(QPainter& p, const Block& b) {
    const Occurrence& o = v->m_occ[b.occurrence];
    const Event& e = v->m_events[o.event];
    const QRect r = b.rect;
    // 0 stands for no selection, so an event with id 0 is never framed. The match is by event, so
    // all blocks of a selected series get the frame.
    const bool selected = e.id != 0 && e.id == v->m_selectedId;
    p.fillRect(r, e.labelColor ? toQColor(e.labelColor) : QColor(Qt::white));
    // The state strip at the left edge.
    const QRect strip(r.left(), r.top(), 5, r.height());
    // White goes first because the hatching of state 1 leaves gaps that would show the label
    // colour; state 0 keeps the plain white strip.
    p.fillRect(strip, Qt::white);
    if (e.state == 1)
        p.fillRect(strip, QBrush(stateColor(1), Qt::BDiagPattern));
    else if (e.state > 1)
        p.fillRect(strip, stateColor(e.state));
    if (selected) {
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawLine(strip.topRight(), strip.bottomRight());
    } else {
        const QColor edge(0x70, 0x78, 0x88);
        outline(p, r, edge);
        p.fillRect(QRect(strip.right(), strip.top(), 1, strip.height()), edge);
    }

    // The left margin of 8 clears the 5 pixel strip and its dividing line.
    const QRect textRect = r.adjusted(8, 1, -3, -1);
    // Too narrow or too low for a letter: the block alone.
    if (textRect.width() < 4 || textRect.height() < 6) return;
    const QString caption = e.caption.isEmpty() ? text("Event.Untitled") : e.caption;
    const QString place =
        e.location.isEmpty() ? QString() : QStringLiteral(" (") + e.location + QLatin1Char(')');
    const bool series = !e.recurrence.isEmpty();
    QFontMetrics fm(font());
    p.setPen(Qt::black);
    p.save();
    p.setClipRect(textRect);
    // Narrow blocks show the caption first and cut letters rather than leaving only dots.
    const bool narrow = textRect.width() < m_narrowWidth;
    // Below m_cutWidth the text is returned whole and the clip cuts it; from there on it is
    // shortened with dots if it does not fit.
    auto fit = [&](const QString& s, const QFontMetrics& m) {
        return textRect.width() < m_cutWidth || m.horizontalAdvance(s) <= textRect.width()
                   ? s
                   : m.elidedText(s, Qt::ElideRight, textRect.width());
    };
    // Bars and blocks lower than two lines get a single line. The start time is left out for
    // all-day events, for blocks with a cut start and where space is narrow.
    if (b.bar || textRect.height() < 2 * fm.height()) {
        QString line = caption + place;
        if (!o.allDay && !b.cutStart && !narrow) line = hm(o.start) + QLatin1Char(' ') + line;
        if (series && !narrow) line = QStringLiteral("\u21bb ") + line;
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, fit(line, fm));
    } else {
        int y = textRect.top();
        QFont small = font();
        scaleFont(small, 0.9);
        const QString times = hm(o.start) + QStringLiteral(" - ") + hm(o.finish) +
                              (series ? QStringLiteral(" \u21bb") : QString());
        QStringList lines = {times, caption, e.location};
        // In a narrow block the caption moves to the top, and the bold index below has to move
        // with it.
        if (narrow) lines = {caption, e.location, times};
        const int bold = narrow ? 0 : 1;
        // A line may overhang by 2 pixels: with a line height of 15 and a text area 32 high, two
        // lines fit and the third is dropped. Empty lines are skipped without taking up height.
        for (int i = 0; i < lines.size() && y + fm.height() <= textRect.bottom() + 2; ++i) {
            if (lines[i].isEmpty()) continue;
            QFont f = i == bold ? font() : small;
            f.setBold(i == bold);
            p.setFont(f);
            p.drawText(QRect(textRect.left(), y, textRect.width(), fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, fit(lines[i], QFontMetrics(f)));
            y += fm.height();
        }
        p.setFont(font());
    }
    p.restore();
}

// Draws text whose layout is kept between paints, keyed by the string alone. Only horizontal
// centring is taken from `align`; other values mean left, and vertically the text is always
// centred.
void SchedulerArea::drawLaidOut(QPainter& p, const QRect& r, Qt::Alignment align, const QString& s) {
    // The key does not include the font, so a new font must empty the cache. The size limit keeps
    // it from growing without end as one pages through dates. Clearing comes before the lookup, so
    // the iterator stays valid.
    if (m_laidOutFont != font() || m_laidOut.size() > 1024) {
        m_laidOut.clear();
        m_laidOutFont = font();
    }
    auto it = m_laidOut.find(s);
    if (it == m_laidOut.end()) {
        QStaticText t(s);
        // Without this Qt guesses the format, and a text that looks like HTML would be drawn as
        // markup.
        t.setTextFormat(Qt::PlainText);
        t.setPerformanceHint(QStaticText::AggressiveCaching);
        t.prepare(QTransform(), font());
        it = m_laidOut.insert(s, t);
    }
    const QSizeF size = it->size();
    const qreal x = align & Qt::AlignHCenter ? r.left() + (r.width() - size.width()) / 2 : r.left();
    const qreal y = r.top() + (r.height() - size.height()) / 2;
    // Cut at the cell's edges, as a text drawn into a rectangle is.
    const bool cut = size.width() > r.width() || size.height() > r.height();
    if (cut) {
        p.save();
        // Intersecting keeps a clip the caller has already set in force; replacing it would let
        // text out of the caller's region.
        p.setClipRect(r, Qt::IntersectClip);
    }
    p.drawStaticText(QPointF(x, y), *it);
    if (cut) p.restore();
}

void SchedulerArea::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Set before the view-specific painting so that it describes the current frame.
    m_dirty = e->rect();
    // The widths that decide how a block shows its text, measured once for all blocks.
    m_narrowWidth = fontMetrics().horizontalAdvance(QStringLiteral("00:00 Mmmmmm"));
    m_cutWidth = fontMetrics().horizontalAdvance(QStringLiteral("Mmmm"));
    p.fillRect(rect(), palette().base());
    switch (v->m_view) {
    case ViewKind::Day:
    case ViewKind::Week:
        paintTimeGrid(p);
        break;
    case ViewKind::Month:
        paintMonth(p);
        break;
    case ViewKind::Year:
        paintYear(p);
        break;
    }
    // The keyboard cursor, while the area has the focus.
    if (hasFocus()) {
        const QRect c = v->cursorRect();
        if (!c.isEmpty()) {
            // In a time grid the cursor may lie partly outside the visible grid and band, and the
            // clip keeps its frame from being drawn over what surrounds them.
            p.setClipRect(v->m_geo.isTimeGrid() ? v->m_geo.gridRect().united(v->m_geo.bandRect()) : rect());
            p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(c.adjusted(1, 1, -1, -1));
        }
    }
}

// Any button takes the focus and clears the notice; only the left one selects. A press on a block
// merely prepares a drag, which becomes active in mouseMoveEvent once the pointer has moved far
// enough.
void SchedulerArea::mousePressEvent(QMouseEvent* e) {
    setFocus();
    v->m_notice.clear();
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    const Hit h = v->m_geo.hitTest(pos);
    // Starts from a clean state, so nothing from an earlier drag carries over when the press hits
    // no block.
    drag = Drag{};
    switch (h.part) {
    case HitPart::Block: {
        const Block& b = v->m_geo.blocks()[h.block];
        const Occurrence& o = v->m_occ[b.occurrence];
        v->m_selectedId = v->m_events[o.event].id;
        v->m_selectedStart = o.start;
        v->m_selectedResource = o.resource;
        drag.pressed = true;
        drag.occurrence = b.occurrence;
        drag.edge = h.edge;
        drag.bar = b.bar;
        drag.pressPos = pos;
        drag.pressClock = exactClock(h, pos);
        drag.pressDay = h.day;
        // A copy, because the moves overwrite the occurrence in the view; it is the base of each
        // calculation and what gets restored.
        drag.orig = o;
        break;
    }
    case HitPart::Cell:
    case HitPart::AllDay:
        // An empty cell clears the selected event but keeps its time and resource as the place of
        // the selection.
        v->m_selectedId = 0;
        v->m_selectedStart = h.time;
        v->m_selectedResource = h.resource;
        if (v->m_view == ViewKind::Year) {
            v->setDate(h.day);
            return;
        }
        break;
    case HitPart::More:
        v->setDate(h.day);
        v->setView(ViewKind::Day);
        return;
    default:
        break;
    }
    update();
}

// Without a pressed block this only sets the cursor's shape. During a drag each move computes
// start, finish and resource afresh from drag.orig, so rounding does not add up and moving back
// restores the old values.
void SchedulerArea::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (!drag.pressed) {
        const Hit h = v->m_geo.hitTest(pos);
        const bool bar = h.part == HitPart::Block && v->m_geo.blocks()[h.block].bar;
        setCursor(h.edge == Edge::None ? Qt::ArrowCursor : bar ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        return;
    }
    // Small movements within a click do not count as a drag. Once active it stays so, even if the
    // pointer returns to where it was pressed.
    if (!drag.active && (pos - drag.pressPos).manhattanLength() < QApplication::startDragDistance()) return;
    drag.active = true;
    const Geometry& g = v->m_geo;
    const Hit h = g.hitTest(pos, false);
    // Off any day, the block stays at its last place.
    if (!h.day.isValid()) return;
    const Occurrence& o = drag.orig;
    // The scale is in minutes; in seconds it is also the shortest length a timed event can be
    // resized to.
    const Clock scale = g.params().scale * 60;
    Clock start = o.start, finish = o.finish;
    int resource = o.resource;
    if (h.resource != 0) resource = h.resource;
    if (g.isTimeGrid() && !drag.bar) {
        const Clock at = exactClock(h, pos);
        if (drag.edge == Edge::None) {
            // Uses the distance moved, not the pointer's time, so the block keeps its place under
            // the pointer: a 09:00 block gripped at 09:20 and pulled to 10:25 gives 10:05, which
            // is then snapped. The length stays the same.
            start = g.snap(o.start + (at - drag.pressClock));
            finish = start + (o.finish - o.start);
        } else if (drag.edge == Edge::Finish) {
            // The edge cannot pass the other one: with a scale of 30 minutes and a start at 09:00,
            // pulling the finish up to 08:00 leaves it at 09:30.
            finish = std::max(o.start + scale, g.snap(at));
        } else {
            start = std::min(o.finish - scale, g.snap(at));
        }
    } else {
        // Bars and the views without a time grid move by whole clock days of 86400 seconds, so a
        // 10:00 event stays at 10:00 across a clock change.
        const Clock days = drag.pressDay.daysTo(h.day) * kDay;
        if (drag.edge == Edge::None) {
            start += days;
            finish += days;
        } else if (drag.edge == Edge::Finish) {
            // An all-day event finishes at the midnight after its last day, hence the day after
            // the one under the pointer, and at least one day after its start.
            finish = o.allDay ? std::max(o.start + kDay, toClock(h.day.addDays(1)))
                              : std::max(o.start + scale, o.finish + days);
        } else {
            start = o.allDay ? std::min(o.finish - kDay, toClock(h.day))
                             : std::min(o.finish - scale, o.start + days);
        }
        if (drag.edge != Edge::None) resource = o.resource;
    }
    // Changing the length must not move the event to another resource when the pointer strays into
    // a neighbouring column.
    if (drag.edge != Edge::None && g.isTimeGrid()) resource = o.resource;
    // The provisional values go into the view's own list so that the normal layout shows them.
    // drag.occurrence is an index, so the list must keep its order from press to release.
    Occurrence& cur = v->m_occ[drag.occurrence];
    cur.start = start;
    cur.finish = finish;
    cur.resource = resource;
    v->m_geo.layout(v->m_occ);
    update();
}

// Ends a drag in one of three ways: a plain click, a drag back to the old place, or a change,
// which is handed to commitDrag.
void SchedulerArea::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !drag.pressed) return;
    const Drag d = drag;
    // Cleared before the view is called, so anything those calls trigger finds no drag in
    // progress.
    drag = Drag{};
    if (!d.active) {
        v->applyDeferred();
        return;
    }
    const Occurrence now = v->m_occ[d.occurrence];
    // The original goes back first; the new values reach the view only as arguments of commitDrag,
    // so the list does not show a change that has not been committed.
    v->m_occ[d.occurrence] = d.orig;
    if (now.start == d.orig.start && now.finish == d.orig.finish && now.resource == d.orig.resource) {
        // The layout still has the provisional position from the last move, even though the values
        // are equal again.
        v->relayout();
        v->applyDeferred();
        return;
    }
    v->commitDrag(d.occurrence, now.start, now.finish, now.resource);
}

// Before the drag is active the list has not been touched, so there is nothing to put back. Layout
// and deferred work run in either case.
void SchedulerArea::cancelDrag() {
    if (drag.active) v->m_occ[drag.occurrence] = drag.orig;
    drag = Drag{};
    v->relayout();
    v->applyDeferred();
}

void SchedulerArea::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const Hit h = v->m_geo.hitTest(e->position().toPoint());
    // The release that follows a double click then finds nothing pressed and does nothing.
    drag = Drag{};
    switch (h.part) {
    case HitPart::Block: {
        const Occurrence& o = v->m_occ[v->m_geo.blocks()[h.block].occurrence];
        v->editEvent(v->m_events[o.event].id);
        break;
    }
    case HitPart::Cell:
        if (v->m_view == ViewKind::Year) {
            v->setDate(h.day);
            v->setView(ViewKind::Day);
            break;
        }
        v->m_selectedStart = h.time;
        v->m_selectedResource = h.resource;
        // A month cell has no time of day, so the new event is made with the same argument as one
        // from the all-day band.
        v->newEvent(v->m_view == ViewKind::Month);
        break;
    case HitPart::AllDay:
        v->m_selectedStart = h.time;
        v->m_selectedResource = h.resource;
        v->newEvent(true);
        break;
    default:
        break;
    }
}

void SchedulerArea::contextMenuEvent(QContextMenuEvent* e) {
    // From the keyboard, the menu is the cursor's.
    QPoint pos = e->pos(), global = e->globalPos();
    if (e->reason() == QContextMenuEvent::Keyboard) {
        // A cursor has to exist before its rectangle is asked for. If that is empty, the position
        // from the event is used.
        v->ensureCursor();
        const QRect c = v->cursorRect();
        if (!c.isEmpty()) {
            pos = c.center();
            global = mapToGlobal(pos);
        }
    }
    QMenu* m = v->contextMenu(pos);
    // exec returns only when the menu has closed, so the menu can be released right after it;
    // deleteLater waits for the event loop in case its actions are still being handled.
    m->exec(global);
    m->deleteLater();
}

// In a time grid the scroll bar takes the event as it is. Elsewhere each event moves the date by
// one step, whatever the angle: a week in the month view, a year in the year view, and back in
// time when the wheel is turned up.
void SchedulerArea::wheelEvent(QWheelEvent* e) {
    if (v->m_geo.isTimeGrid()) {
        QApplication::sendEvent(v->m_scroll, e);
        return;
    }
    const int steps = e->angleDelta().y() > 0 ? -1 : 1;
    if (v->m_view == ViewKind::Month)
        v->setDate(v->m_date.addDays(7 * steps));
    else if (v->m_view == ViewKind::Year)
        v->setDate(v->m_date.addYears(steps));
}

} // namespace scheduler
