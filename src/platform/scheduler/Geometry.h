#pragma once
// Where everything of a scheduler view lies: columns, lanes, block rectangles, the cells of a
// month, the days of a year, hit-testing and snapping. Plain arithmetic on clock times, no painting,
// so that it is tested without a window.
#include "platform/scheduler/Recurrence.h"
#include "platform/scheduler/Store.h"

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>

namespace scheduler {

enum class ViewKind { Day, Week, Month, Year };

// The narrowest block a lane of the day and week views gets; what finds no such lane is a "+n".
inline constexpr int kMinLaneWidth = 6;

// One shown occurrence of a stored event (a single event has one).
struct Occurrence {
    int event = -1; // index into the events read
    Clock start = 0;
    Clock finish = 0;
    bool allDay = false;
    int resource = 0;
};

// A column of the day and week views: one day, one resource (0 when the columns are merged).
struct Column {
    QDate day;
    int resource = 0;
    int x = 0;
    int width = 0;
};

// One drawn piece of an occurrence: a day of a timed event, or a bar.
struct Block {
    int occurrence = -1;
    QRect rect;
    bool bar = false;      // all-day band or month line
    bool cutStart = false; // continues before the piece
    bool cutEnd = false;   // continues after it
};

// "+n": events of a day that found no line.
struct More {
    QDate day;
    int resource = 0;
    int hidden = 0;
    QRect rect;
};

// A day cell of the month or year view.
struct DayCell {
    QDate day;
    int resource = 0;
    QRect rect;
    bool otherMonth = false;
};

enum class HitPart { None, Block, Cell, AllDay, More, Ruler, Header };
enum class Edge { None, Start, Finish };

struct Hit {
    HitPart part = HitPart::None;
    int block = -1; // index into blocks()
    Edge edge = Edge::None;
    QDate day;
    Clock time = 0; // the slot's start (time grid), else the day's midnight
    int resource = 0;
};

struct GeometryParams {
    ViewKind kind = ViewKind::Day;
    QDate date; // the day the view shows or holds
    QList<Resource> resources;
    bool grouped = true;  // false: "Gruppe ohne"
    QSize size{800, 600}; // of the area
    int scale = 5;        // minutes per slot
    int slotHeight = 18;
    int lineHeight = 18; // one line of text with its margin
    int rulerWidth = 56;
    int scrollY = 0; // of the time grid
};

class Geometry {
public:
    // First day and number of days a view shows around a date (weeks start on Monday).
    static QDate firstDay(ViewKind kind, const QDate& date);
    static int dayCount(ViewKind kind, const QDate& date);

    void setParams(const GeometryParams& p);
    const GeometryParams& params() const { return m_p; }
    QDate first() const { return m_first; }
    QDate last() const { return m_first.addDays(m_days - 1); }
    Clock rangeStart() const { return toClock(m_first); }
    Clock rangeEnd() const { return toClock(m_first.addDays(m_days)); }

    // Lays out the occurrences (those outside the range are ignored). For the year view only the
    // days matter: `busyDays` holds one bit per shown day.
    void layout(const QList<Occurrence>& occ);
    void setBusyDays(const QBitArray& busyDays) { m_busy = busyDays; }
    bool busy(const QDate& d) const;

    const QList<Column>& columns() const { return m_columns; }
    const QList<Block>& blocks() const { return m_blocks; }
    const QList<More>& mores() const { return m_mores; }
    const QList<DayCell>& cells() const { return m_cells; }
    int groupCount() const;
    // Resource of a merged or grouped column set, in column order (0 when merged).
    QList<int> groupResources() const;

    // Time grid: the header, the all-day band and the grid below them.
    bool isTimeGrid() const { return m_p.kind == ViewKind::Day || m_p.kind == ViewKind::Week; }
    int headerHeight() const { return m_header; }
    QRect bandRect() const;
    QRect gridRect() const;
    int contentHeight() const; // of the whole day in the grid
    int yOf(Clock secondsOfDay) const;
    Clock secondsAt(int y) const;                                   // of the day, not snapped
    Clock snap(Clock c) const;                                      // to the nearest slot
    QRect monthTitleRect(int m) const { return m_titles.value(m); } // year view
    QRect groupHeaderRect(int g) const { return m_groupHeaders.value(g); }

    // What lies at a point; without blocks only the slot or day beneath (drags).
    Hit hitTest(const QPoint& p, bool withBlocks = true) const;
    // The centre of the slot at a time in the column of a resource (tests and drags).
    QPoint pointAt(const QDate& day, const QTime& time, int resource) const;
    // The centre of a day cell (month, year) or of a day's band cell.
    QPoint pointAtDay(const QDate& day, int resource) const;
    int columnAt(int x) const;

private:
    void layoutTimeGrid(const QList<Occurrence>& occ);
    void layoutMonth(const QList<Occurrence>& occ);
    void layoutYear();
    int groupIndex(int resource) const;

    GeometryParams m_p;
    QDate m_first;
    int m_days = 1;
    int m_header = 0;
    int m_band = 0;
    QList<Column> m_columns;
    QList<Block> m_blocks;
    QList<More> m_mores;
    QList<DayCell> m_cells;
    QList<QRect> m_titles;
    QList<QRect> m_groupHeaders;
    QBitArray m_busy;
    QList<int> m_groups;       // resource of each group of columns; {0} when merged
    QHash<int, int> m_groupOf; // resource -> its group
};

} // namespace scheduler
