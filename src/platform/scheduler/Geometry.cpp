/*
 * Turns occurrences into rectangles for the day, week, month and year views, and points back into
 * days, times and resources. setParams comes first and fixes the first day, the number of days and
 * the groups; layout then refills the lists that painting and hitTest read. Occurrences that meet
 * in time are dealt into lanes, and those without room are counted in "+n" marks. Timed blocks
 * hold positions with the scrolling already taken off, so a new scroll position needs a new
 * layout. Blocks name their occurrence by its index in the list given to layout, so they fit only
 * that list.
 */
#include "platform/scheduler/Geometry.h"

#include <climits>

#include <algorithm>

namespace scheduler {

namespace {

constexpr int kEdge = 4;      // pixels of a block's edge that resize
constexpr int kBandLanes = 6; // lines of the all-day band before "+n"
// Enough for any month: one of 31 days that begins on a Sunday has six days before it and fills 37
// of the 42 cells.
constexpr int kMonthWeeks = 6;

// The day an occurrence ends on (its finish is exclusive).
QDate lastDayOf(const Occurrence& o) {
    // A finish at 5 May 0:00 gives 4 May, because one second is taken off first. The max is for an
    // occurrence of no length at midnight, which would otherwise end the day before it starts.
    return clockDate(std::max(o.start, o.finish - 1));
}

// Bars go to the all-day band. 22:00 to 6:00 is shorter than a day, so it stays in the time grid
// and is split at midnight.
bool isBar(const Occurrence& o) {
    return o.allDay || o.finish - o.start >= kDay;
}

// Lanes for spans over integer positions: each span gets the lowest lane free over its whole
// length. Spans come sorted by start, longer first.
struct Span {
    // A position in the caller's list: an occurrence for bars, an entry of `all` for timed pieces.
    int index;
    qint64 from, to; // [from, to)
};

// `shown`: only so many lanes are shown; a span that finds none of them free gets lane `shown` (it is
// hidden, and what is hidden needs no lane of its own: the lanes above are the same either way).
QList<int> assignLanes(const QList<Span>& spans, int* laneCount = nullptr, int shown = INT_MAX) {
    QList<int> lane(spans.size(), 0);
    // Where the last span of each lane ends. One value a lane is enough only because the spans
    // come sorted by start; unsorted ones could be laid over each other.
    QList<qint64> laneEnd;
    for (int i = 0; i < spans.size(); ++i) {
        int l = 0;
        // A lane is free again from its end on. [0, 3), [1, 2) and [2, 4) get lanes 0, 1 and 1:
        // the third finds lane 0 taken until 3 and lane 1 free at 2.
        while (l < laneEnd.size() && laneEnd[l] > spans[i].from)
            ++l;
        if (l >= shown) {
            lane[i] = shown;
            continue;
        }
        if (l == laneEnd.size()) laneEnd << 0;
        laneEnd[l] = spans[i].to;
        lane[i] = l;
    }
    if (laneCount) *laneCount = int(laneEnd.size());
    return lane;
}

void sortSpans(QList<Span>& spans) {
    // This is the order assignLanes relies on. Equal spans stay in the order of the list, so their
    // lanes do not change places from one layout to the next.
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        if (a.from != b.from) return a.from < b.from;
        return a.to - a.from > b.to - b.from;
    });
}

int part(int total, int i, int n) {
    // Gives the left edge of part i of n. Widths are taken as differences of two edges, which
    // spreads the rounding without gaps: 100 pixels in 7 parts have edges at 0, 14, 28, 42, 57,
    // 71, 85 and 100. The product is 64 bits wide so that it cannot overflow, and n = 0 counts as
    // 1.
    return int(qint64(total) * i / std::max(1, n));
}

} // namespace

QDate Geometry::firstDay(ViewKind kind, const QDate& date) {
    switch (kind) {
    case ViewKind::Day:
        return date;
    case ViewKind::Week:
        // dayOfWeek is 1 on Monday, so a Monday stays and a Wednesday goes back two days.
        return date.addDays(1 - date.dayOfWeek());
    case ViewKind::Month: {
        // The Monday on or before the 1st, so the view may begin with days of the month before.
        const QDate one(date.year(), date.month(), 1);
        return one.addDays(1 - one.dayOfWeek());
    }
    case ViewKind::Year:
        return QDate(date.year(), 1, 1);
    }
    return date;
}

int Geometry::dayCount(ViewKind kind, const QDate& date) {
    switch (kind) {
    case ViewKind::Day:
        return 1;
    case ViewKind::Week:
        return 7;
    case ViewKind::Month:
        // The same for each month, so the rows keep their height when the user leafs through the
        // year.
        return 7 * kMonthWeeks;
    case ViewKind::Year:
        return QDate(date.year(), 1, 1).daysInYear();
    }
    return 1;
}

void Geometry::setParams(const GeometryParams& p) {
    m_p = p;
    // The scale is a divisor all over this class, so it must not be 0.
    m_p.scale = std::clamp(m_p.scale, 5, 60);
    m_first = firstDay(p.kind, p.date);
    m_days = dayCount(p.kind, p.date);
    m_groups.clear();
    m_groupOf.clear();
    // One merged group is written as resource 0, and the layouts take a lone 0 as the sign to
    // leave out the row of names. A single resource with grouping on does not come here and keeps
    // its name.
    if (groupCount() == 1 && !(m_p.grouped && m_p.resources.size() == 1)) {
        m_groups << 0;
        return;
    }
    for (const Resource& r : m_p.resources) {
        // When an id occurs twice, its events go to the first of its groups.
        if (!m_groupOf.contains(r.id)) m_groupOf.insert(r.id, int(m_groups.size()));
        m_groups << r.id;
    }
}

int Geometry::groupCount() const {
    return m_p.grouped && !m_p.resources.isEmpty() ? int(m_p.resources.size()) : 1;
}

QList<int> Geometry::groupResources() const {
    // Before setParams has run there is still one group, so callers may use first() and divide by
    // the size.
    return m_groups.isEmpty() ? QList<int>{0} : m_groups;
}

int Geometry::groupIndex(int resource) const {
    // An event of a resource that has no column shows in the first one (merged: the only one).
    return m_groupOf.value(resource, 0);
}

bool Geometry::busy(const QDate& d) const {
    // Days before the first one, or past the end of the bits, count as not busy.
    const qint64 i = m_first.daysTo(d);
    return i >= 0 && i < m_busy.size() && m_busy.testBit(int(i));
}

void Geometry::layout(const QList<Occurrence>& occ) {
    // Each view fills only some of these lists, and hitTest would still find what another view had
    // left behind.
    m_columns.clear();
    m_blocks.clear();
    m_mores.clear();
    m_cells.clear();
    m_titles.clear();
    m_groupHeaders.clear();
    switch (m_p.kind) {
    case ViewKind::Day:
    case ViewKind::Week:
        layoutTimeGrid(occ);
        break;
    case ViewKind::Month:
        layoutMonth(occ);
        break;
    case ViewKind::Year:
        layoutYear();
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Day and week

QRect Geometry::bandRect() const {
    return QRect(m_p.rulerWidth, m_header, m_p.size.width() - m_p.rulerWidth, m_band);
}

QRect Geometry::gridRect() const {
    const int top = m_header + m_band;
    // In a window lower than header and band together, the grid is empty instead of having a
    // negative height.
    return QRect(0, top, m_p.size.width(), std::max(0, m_p.size.height() - top));
}

int Geometry::contentHeight() const {
    // At a scale of 30 minutes and slots of 20 pixels: 48 slots, 960 pixels.
    return 24 * 60 / m_p.scale * m_p.slotHeight;
}

int Geometry::yOf(Clock s) const {
    // Takes seconds since midnight. With 30-minute slots of 20 pixels, 9:00 lies 32400 * 20 / 1800
    // = 360 pixels below the start of the day. Multiplying before dividing keeps times within a
    // slot apart. The result may lie outside the grid; callers clip.
    return gridRect().top() - m_p.scrollY + int(s * m_p.slotHeight / (m_p.scale * 60));
}

Clock Geometry::secondsAt(int y) const {
    // The reverse of yOf, limited to one day. The upper limit is 24:00 itself, which already
    // belongs to the next day, so hitTest takes one second off.
    const qint64 v = qint64(y - gridRect().top() + m_p.scrollY) * m_p.scale * 60 / m_p.slotHeight;
    return std::clamp<qint64>(v, 0, kDay);
}

Clock Geometry::snap(Clock c) const {
    const Clock step = m_p.scale * 60;
    const Clock day = toClock(clockDate(c));
    // Rounds to the nearest step counted from the day's own midnight. With 30 minutes, 10:14 goes
    // to 10:00 and 10:15 to 10:30; 23:50 becomes 0:00 of the next day.
    return day + ((c - day) + step / 2) / step * step;
}

int Geometry::columnAt(int x) const {
    // The right edge is left out, so a point on a border belongs to the column on its right. Left
    // of the columns, over the ruler, the answer is -1.
    for (int i = 0; i < m_columns.size(); ++i)
        if (x >= m_columns[i].x && x < m_columns[i].x + m_columns[i].width) return i;
    return -1;
}

void Geometry::layoutTimeGrid(const QList<Occurrence>& occ) {
    // The steps build on each other: the header's height comes first, then the lanes of the band,
    // which set m_band, and only then the timed pieces, because yOf measures from the grid's top
    // below both.
    const QList<int> groups = groupResources();
    const bool twoRows = groups.size() > 1 || groups.first() != 0;
    m_header = m_p.lineHeight + 4 + (twoRows ? m_p.lineHeight + 2 : 0);
    const int n = m_days * int(groups.size());
    const int width = m_p.size.width() - m_p.rulerWidth;
    for (int d = 0; d < m_days; ++d)
        for (int g = 0; g < groups.size(); ++g) {
            // Columns run day by day with the groups inside each day: with three groups, the third
            // day's second group is column 2 * 3 + 1 = 7. The painter and pointAt count on this
            // order.
            const int i = d * int(groups.size()) + g;
            const int x0 = m_p.rulerWidth + part(width, i, n);
            const int x1 = m_p.rulerWidth + part(width, i + 1, n);
            m_columns << Column{m_first.addDays(d), groups[g], x0, x1 - x0};
        }
    const Clock from = rangeStart(), to = rangeEnd();
    auto columnOf = [&](const QDate& day, int resource) {
        const int g = groupIndex(resource);
        const qint64 d = m_first.daysTo(day);
        if (g < 0 || d < 0 || d >= m_days) return -1;
        return int(d) * int(groups.size()) + g;
    };

    // The all-day band: lanes per group over the day indexes.
    QList<QList<Span>> bandSpans(groups.size());
    for (int i = 0; i < occ.size(); ++i) {
        const Occurrence& o = occ[i];
        // An occurrence of no length is taken as one second long, so that one at the very start of
        // the range is not dropped.
        if (!isBar(o) || o.start >= to || std::max(o.finish, o.start + 1) <= from) continue;
        const int g = groupIndex(o.resource);
        if (g < 0) continue;
        // Cut to the days shown; the end is one past the last day, as in any Span.
        const qint64 a = std::max<qint64>(0, m_first.daysTo(clockDate(o.start)));
        const qint64 b = std::min<qint64>(m_days - 1, m_first.daysTo(lastDayOf(o)));
        bandSpans[g] << Span{i, a, b + 1};
    }
    // At least one line, so the band does not vanish when there are no bars.
    int lanes = 1;
    QList<QList<int>> bandLanes(groups.size());
    for (int g = 0; g < groups.size(); ++g) {
        sortSpans(bandSpans[g]);
        int c = 0;
        bandLanes[g] = assignLanes(bandSpans[g], &c);
        lanes = std::max(lanes, c);
    }
    // Nine lanes still give a band of six lines; bars in the other three go into the "+n" counts.
    const int shown = std::min(lanes, kBandLanes);
    m_band = shown * m_p.lineHeight + 4;
    QList<int> hidden(n, 0);
    for (int g = 0; g < groups.size(); ++g)
        for (int k = 0; k < bandSpans[g].size(); ++k) {
            const Span& s = bandSpans[g][k];
            const Occurrence& o = occ[s.index];
            const int lane = bandLanes[g][k];
            // One rectangle per run of adjacent columns.
            int runStart = -1, prev = -1;
            // Closes the open run and makes one block of it. With one group, a bar over three days
            // is a single run. With two groups the same group's columns lie two apart, so the bar
            // gets a rectangle for each day.
            auto flush = [&](int endCol) {
                if (runStart < 0) return;
                const Column& c0 = m_columns[runStart];
                const Column& c1 = m_columns[endCol];
                const QRect r(c0.x + 2, m_header + 2 + lane * m_p.lineHeight, c1.x + c1.width - c0.x - 4,
                              m_p.lineHeight - 2);
                // An end is marked as cut when the occurrence goes on beyond this rectangle.
                // columnOf gives -1 for a start before the range, which never equals runStart, so
                // such a bar is cut too.
                const bool first = runStart == columnOf(clockDate(o.start), o.resource);
                const bool lastRun = m_columns[endCol].day == lastDayOf(o);
                m_blocks << Block{s.index, r, true, !first, !lastRun};
                runStart = -1;
            };
            for (qint64 d = s.from; d < s.to; ++d) {
                const int col = int(d) * int(groups.size()) + g;
                // A bar without a visible line counts on each day it covers.
                if (lane >= kBandLanes) {
                    ++hidden[col];
                    continue;
                }
                if (runStart >= 0 && col != prev + 1) flush(prev);
                if (runStart < 0) runStart = col;
                prev = col;
            }
            if (lane < kBandLanes) flush(prev);
        }

    // Timed pieces, one per day, in lanes per column.
    QList<QList<Span>> pieces(n);
    // The part of an occurrence that lies in one day, with its real times; the Span made for it
    // may be longer.
    struct Piece {
        int occurrence;
        Clock from, to;
    };
    QList<Piece> all;
    for (int i = 0; i < occ.size(); ++i) {
        const Occurrence& o = occ[i];
        if (isBar(o)) continue;
        // 22:00 to 2:00 gives two pieces, one up to 24:00 and one from 0:00 on. Days outside the
        // view are never visited, however long the occurrence.
        for (QDate d = std::max(clockDate(o.start), m_first); d <= std::min(lastDayOf(o), last());
             d = d.addDays(1)) {
            const Clock d0 = toClock(d);
            const Clock a = std::max(o.start, d0), b = std::min(std::max(o.finish, o.start), d0 + kDay);
            const int col = columnOf(d, o.resource);
            if (col < 0 || (b <= a && o.finish > o.start)) continue;
            // Lanes go by the height drawn, which is at least one slot. With 30-minute slots, 9:00
            // to 9:05 holds its lane until 9:30; otherwise a block at 9:10 would be painted over
            // it.
            const Clock visibleEnd = std::max(b, a + m_p.scale * 60);
            pieces[col] << Span{int(all.size()), a, visibleEnd};
            all << Piece{i, a, b};
        }
    }
    for (int c = 0; c < n; ++c) {
        QList<Span>& spans = pieces[c];
        sortSpans(spans);
        const QList<int> lane = assignLanes(spans);
        const Column& col = m_columns[c];
        const int usable = col.width - 6;
        // As many lanes as leave each block a visible width; pieces beyond count in the column's "+n".
        const int room = std::max(1, usable / kMinLaneWidth);
        // Overlapping pieces form a cluster that shares the column's width.
        for (int i = 0; i < spans.size();) {
            // A cluster goes on as long as the next piece starts before the latest end so far,
            // even if it misses the first piece. 9:00 to 11:00, 10:00 to 12:00 and 11:30 to 13:00
            // form one cluster with two lanes, and the third, back in lane 0, is half a column
            // wide like the others.
            int j = i;
            qint64 end = spans[i].to;
            int lanes = 0;
            while (j < spans.size() && (j == i || spans[j].from < end)) {
                end = std::max(end, spans[j].to);
                lanes = std::max(lanes, lane[j] + 1);
                ++j;
            }
            lanes = std::min(lanes, room);
            for (int k = i; k < j; ++k) {
                // The lanes were dealt without a limit, so pieces past the last one with room are
                // left out here and counted.
                if (lane[k] >= room) {
                    ++hidden[c];
                    continue;
                }
                const Piece& pc = all[spans[k].index];
                const Occurrence& o = occ[pc.occurrence];
                const Clock d0 = toClock(col.day);
                const int x0 = col.x + 1 + part(usable, lane[k], lanes);
                const int x1 = col.x + 1 + part(usable, lane[k] + 1, lanes);
                const int y0 = yOf(pc.from - d0);
                // At least one slot high, in step with visibleEnd above; change one only together
                // with the other.
                const int y1 = std::max(yOf(pc.to - d0), y0 + m_p.slotHeight);
                m_blocks << Block{pc.occurrence, QRect(x0, y0, x1 - x0 - 1, y1 - y0 - 1), false,
                                  pc.from > o.start, pc.to < o.finish};
            }
            i = j;
        }
    }
    // "+n" at the foot of the band: the column's bars and pieces that found no room.
    for (int c = 0; c < n; ++c)
        if (hidden[c] > 0) {
            const Column& col = m_columns[c];
            // Between 8 and 26 pixels wide: a column of 20 gets a mark of 18.
            const int w = std::min(26, std::max(8, col.width - 2));
            const QRect r(col.x + col.width - w - 2, m_header + m_band - m_p.lineHeight - 2, w,
                          m_p.lineHeight);
            m_mores << More{col.day, col.resource, hidden[c], r};
        }
}

// ---------------------------------------------------------------------------------------------
// Month

void Geometry::layoutMonth(const QList<Occurrence>& occ) {
    // The cells come first because the bars take their left and right edges from them.
    const QList<int> groups = groupResources();
    const bool named = groups.size() > 1 || groups.first() != 0;
    m_header = (named ? m_p.lineHeight + 4 : 0) + m_p.lineHeight + 2; // names, weekdays
    const int cellsTop = m_header;
    const int rowsH = m_p.size.height() - cellsTop;
    const int gw = m_p.size.width();
    for (int g = 0; g < groups.size(); ++g) {
        const int gx0 = part(gw, g, int(groups.size())), gx1 = part(gw, g + 1, int(groups.size()));
        if (named) m_groupHeaders << QRect(gx0, 0, gx1 - gx0, m_p.lineHeight + 4);
        for (int w = 0; w < kMonthWeeks; ++w)
            for (int d = 0; d < 7; ++d) {
                const int x0 = gx0 + part(gx1 - gx0, d, 7), x1 = gx0 + part(gx1 - gx0, d + 1, 7);
                const int y0 = cellsTop + part(rowsH, w, kMonthWeeks),
                          y1 = cellsTop + part(rowsH, w + 1, kMonthWeeks);
                const QDate day = m_first.addDays(w * 7 + d);
                // The last value marks days of the neighbouring months, which fill the 42 cells
                // before and after the month.
                m_cells << DayCell{day, groups[g], QRect(x0, y0, x1 - x0, y1 - y0),
                                   day.month() != m_p.date.month()};
            }
    }
    auto cell = [&](int g, qint64 dayIndex) -> const DayCell& {
        // Follows the order in which the cells were added, by group, week and day: the Wednesday
        // of the third week in the second group is 42 + 14 + 2 = 58.
        return m_cells[g * 7 * kMonthWeeks + int(dayIndex)];
    };
    const Clock from = rangeStart(), to = rangeEnd();
    // Each week row of each group looks only at the occurrences of its group and week, sorted into
    // them in one pass.
    QList<QList<int>> byWeek(groups.size() * kMonthWeeks);
    for (int i = 0; i < occ.size(); ++i) {
        const Occurrence& o = occ[i];
        if (o.start >= to || std::max(o.finish, o.start + 1) <= from) continue;
        // The first and last week row touched, within the 42 days shown: days 5 to 8 go into weeks
        // 0 and 1.
        const qint64 a = std::max<qint64>(0, m_first.daysTo(clockDate(o.start))) / 7;
        const qint64 b = std::min<qint64>(kMonthWeeks * 7 - 1, m_first.daysTo(lastDayOf(o))) / 7;
        const int g = groupIndex(o.resource);
        for (qint64 w = a; w <= b; ++w)
            byWeek[g * kMonthWeeks + int(w)] << i;
    }
    for (int g = 0; g < groups.size(); ++g) {
        for (int w = 0; w < kMonthWeeks; ++w) {
            const QDate mon = m_first.addDays(w * 7);
            const Clock w0 = toClock(mon), w1 = w0 + 7 * kDay;
            QList<Span> spans;
            for (int i : byWeek[g * kMonthWeeks + w]) {
                const Occurrence& o = occ[i];
                if (o.start >= std::min(w1, to) || std::max(o.finish, o.start + 1) <= std::max(w0, from))
                    continue;
                const qint64 a = std::max<qint64>(0, mon.daysTo(clockDate(o.start)));
                const qint64 b = std::min<qint64>(6, mon.daysTo(lastDayOf(o)));
                spans << Span{i, a, b + 1};
            }
            if (spans.isEmpty()) continue;
            sortSpans(spans);
            const QRect rowRect = cell(g, w * 7).rect;
            // Lines left below the day's number: a row 100 pixels high with lines of 18 holds (100
            // - 18 - 2) / 18 = 4. In a very low row it is 0, and all its occurrences are counted
            // as hidden.
            const int capacity = std::max(0, (rowRect.height() - m_p.lineHeight - 2) / m_p.lineHeight);
            const QList<int> lane = assignLanes(spans, nullptr, capacity);
            int hidden[7] = {0, 0, 0, 0, 0, 0, 0};
            for (int k = 0; k < spans.size(); ++k) {
                const Span& s = spans[k];
                if (lane[k] >= capacity) {
                    for (qint64 d = s.from; d < s.to; ++d)
                        ++hidden[d];
                    continue;
                }
                const QRect a = cell(g, w * 7 + s.from).rect, b = cell(g, w * 7 + s.to - 1).rect;
                const int y = rowRect.top() + m_p.lineHeight + 1 + lane[k] * m_p.lineHeight;
                const Occurrence& o = occ[s.index];
                // The month shows timed occurrences as bars too. One that runs over a Sunday gets
                // a block in each week, with the same index and the ends between them marked as
                // cut.
                m_blocks << Block{s.index,
                                  QRect(a.left() + 2, y, b.right() - a.left() - 3, m_p.lineHeight - 2), true,
                                  clockDate(o.start) < mon, lastDayOf(o) >= mon.addDays(7)};
            }
            for (int d = 0; d < 7; ++d)
                if (hidden[d] > 0) {
                    const QRect c = cell(g, w * 7 + d).rect;
                    // A width from here on, which hides the week index `w`; the cell has to be
                    // looked up before it. The mark takes less than half the cell.
                    const int w = std::min(28, c.width() / 2 - 2);
                    m_mores << More{mon.addDays(d), groups[g], hidden[d],
                                    QRect(c.right() - w - 1, c.top() + 1, w, m_p.lineHeight)};
                }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Year: twelve months in four columns and three rows

void Geometry::layoutYear() {
    m_header = 0;
    const int cols = 4, rows = 3;
    const QSize s = m_p.size;
    for (int m = 0; m < 12; ++m) {
        // June has m = 5 and lands in the second column of the second row.
        const int c = m % cols, r = m / cols;
        const QRect box(part(s.width(), c, cols) + 4, part(s.height(), r, rows) + 2,
                        part(s.width(), c + 1, cols) - part(s.width(), c, cols) - 8,
                        part(s.height(), r + 1, rows) - part(s.height(), r, rows) - 4);
        const int titleH = m_p.lineHeight + 2;
        m_titles << QRect(box.left(), box.top(), box.width(), titleH);
        const int top = box.top() + 2 * titleH; // title, weekday names
        const int h = box.bottom() - top;
        const QDate one(m_p.date.year(), m + 1, 1);
        const QDate start = one.addDays(1 - one.dayOfWeek());
        // Six rows for each month, needed or not, so the days of all twelve are equally high up to
        // rounding.
        for (int w = 0; w < kMonthWeeks; ++w)
            for (int d = 0; d < 7; ++d) {
                const QDate day = start.addDays(w * 7 + d);
                // Days of the neighbouring months get no cell, so a date occurs once in the year
                // and pointAtDay finds the right month.
                if (day.month() != m + 1) continue;
                const int x0 = box.left() + part(box.width(), d, 7),
                          x1 = box.left() + part(box.width(), d + 1, 7);
                const int y0 = top + part(h, w, kMonthWeeks), y1 = top + part(h, w + 1, kMonthWeeks);
                m_cells << DayCell{day, 0, QRect(x0, y0, x1 - x0, y1 - y0), false};
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Hits

Hit Geometry::hitTest(const QPoint& p, bool withBlocks) const {
    Hit h;
    // Goes backwards, because blocks later in the list are drawn over earlier ones. Without blocks
    // the loop starts at -1 and does not run.
    for (int i = withBlocks ? int(m_blocks.size()) - 1 : -1; i >= 0; --i) {
        const Block& b = m_blocks[i];
        if (!b.rect.contains(p)) continue;
        // A timed block scrolled out of the grid still has its rectangle under the header or band;
        // a click there is not meant for it.
        if (isTimeGrid() && !b.bar && !gridRect().contains(p)) continue;
        h.part = HitPart::Block;
        h.block = i;
        if (b.bar) {
            // A cut end offers no edge, as the occurrence does not really end there. On a bar too
            // narrow for both edges, the start wins.
            if (!b.cutStart && p.x() < b.rect.left() + kEdge)
                h.edge = Edge::Start;
            else if (!b.cutEnd && p.x() > b.rect.right() - kEdge)
                h.edge = Edge::Finish;
        } else {
            if (!b.cutStart && p.y() < b.rect.top() + kEdge)
                h.edge = Edge::Start;
            else if (!b.cutEnd && p.y() > b.rect.bottom() - kEdge)
                h.edge = Edge::Finish;
        }
        break;
    }
    // Replaces a block found above, since the marks are painted on top.
    for (const More& m : m_mores)
        if (withBlocks && m.rect.contains(p)) {
            h = Hit{HitPart::More, -1, Edge::None, m.day, toClock(m.day), m.resource};
            return h;
        }
    if (isTimeGrid()) {
        const int c = columnAt(p.x());
        if (c >= 0) {
            h.day = m_columns[c].day;
            h.resource = m_columns[c].resource;
        }
        if (h.part == HitPart::Block) {
            if (c >= 0 && !m_blocks[h.block].bar) {
                const Clock s = secondsAt(p.y());
                // Rounded down to the slot: with 30 minutes, a click at 10:50 gives 10:30. Blocks
                // in the band give the day's midnight.
                h.time = toClock(h.day) + s / (m_p.scale * 60) * (m_p.scale * 60);
            } else {
                h.time = toClock(h.day);
            }
            return h;
        }
        if (p.y() < m_header)
            h.part = HitPart::Header;
        else if (p.y() < m_header + m_band)
            h.part = c >= 0 ? HitPart::AllDay : HitPart::Ruler;
        else if (c < 0)
            h.part = HitPart::Ruler;
        else
            h.part = HitPart::Cell;
        if (h.part == HitPart::Cell) {
            // At the very end of the day secondsAt gives 24:00; one second less keeps the hit in
            // the last slot, 23:30 at 30 minutes.
            const Clock s = std::min<Clock>(secondsAt(p.y()), kDay - 1);
            h.time = toClock(h.day) + s / (m_p.scale * 60) * (m_p.scale * 60);
        } else if (h.day.isValid()) {
            h.time = toClock(h.day);
        }
        return h;
    }
    // Month and year: a block that was hit stays the answer, but its day comes from the cell under
    // the pointer, so a bar over several days tells which one was meant.
    for (const DayCell& c : m_cells)
        if (c.rect.contains(p)) {
            if (h.part != HitPart::Block) h.part = HitPart::Cell;
            h.day = c.day;
            h.resource = c.resource;
            h.time = toClock(c.day);
            return h;
        }
    return h;
}

QPoint Geometry::pointAt(const QDate& day, const QTime& time, int resource) const {
    const int g = groupIndex(resource);
    const qint64 d = m_first.daysTo(day);
    // A day before the range gives a negative index and one after it an index past the end, so one
    // test covers both. In the month and year views there are no columns, and the answer is a null
    // point.
    const int c = int(d) * int(groupResources().size()) + std::max(0, g);
    if (c < 0 || c >= m_columns.size()) return {};
    const Clock s = time.msecsSinceStartOfDay() / 1000;
    return QPoint(m_columns[c].x + m_columns[c].width / 2, yOf(s) + m_p.slotHeight / 2);
}

QPoint Geometry::pointAtDay(const QDate& day, int resource) const {
    if (isTimeGrid()) {
        const QPoint p = pointAt(day, QTime(0, 0), resource);
        // Three pixels above the foot of the band, inside the all-day area of the day's column.
        return QPoint(p.x(), m_header + m_band - 3);
    }
    // In a merged view the cells carry resource 0, so there the day alone decides.
    for (const DayCell& c : m_cells)
        if (c.day == day && (c.resource == resource || groupResources().first() == 0))
            return QPoint(c.rect.center().x(), c.rect.bottom() - 3);
    return {};
}

} // namespace scheduler
