/*
 * Paints the month and year views from rectangles the geometry has already laid out. The month
 * goes from back to front: resource names, then cells with their weekday heads, then event blocks,
 * then the +n marks, so that events lie over the cells and the marks over the events. The year
 * draws twelve titled months and then the days, with busy ones in bold. Both put the widget's
 * normal font back after using bold, since later drawing relies on it.
 */
#include "platform/scheduler/SchedulerArea.h"

#include <QLocale>

namespace scheduler {

// The month view (a cell per day and resource) and the year view.

void SchedulerArea::paintMonth(QPainter& p) {
    const Geometry& g = v->m_geo;
    const GeometryParams& gp = g.params();
    const QLocale loc;
    const QList<int> groups = g.groupResources();
    // A single group with resource 0 is the merged view, which gets no name row. The list must
    // hold at least one entry for first().
    const bool named = groups.size() > 1 || groups.first() != 0;
    const int namesH = named ? gp.lineHeight + 4 : 0;
    for (int i = 0; i < groups.size(); ++i) {
        if (named) {
            const QRect r = g.groupHeaderRect(i);
            int color = 0;
            QString name;
            for (const Resource& res : v->m_resources)
                if (res.id == groups[i]) {
                    color = res.color;
                    name = res.name;
                }
            p.fillRect(r, light(color));
            outline(p, r, QColor(0x80, 0x88, 0x98));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, fontMetrics().elidedText(name, Qt::ElideRight, r.width() - 4));
        }
    }
    const QList<DayCell>& cells = g.cells();
    // Asked once: the date of now asks the system's zone, and a month of many resources has hundreds
    // of cells.
    const QDate now = today();
    QFont bold = font();
    bold.setBold(true);
    for (int k = 0; k < cells.size(); ++k) {
        const DayCell& c = cells[k];
        // Each group has 42 cells, six weeks of seven days, and its first week carries the weekday
        // heads: k = 45 gives 3, the fourth day of the second group.
        if (k % 42 < 7) {
            const QRect head(c.rect.left(), namesH, c.rect.width(), gp.lineHeight + 2);
            p.fillRect(head, kHeader);
            outline(p, head, QColor(0x80, 0x88, 0x98));
            p.setPen(Qt::black);
            drawLaidOut(p, head, Qt::AlignCenter, loc.dayName(c.day.dayOfWeek(), QLocale::ShortFormat));
        }
        p.fillRect(c.rect, c.otherMonth ? QColor(0xF2, 0xF2, 0xF2) : QColor(Qt::white));
        // Marks the day itself when no event is selected; a selected start other than midnight
        // matches no cell.
        if (v->m_selectedId == 0 && toClock(c.day) == v->m_selectedStart &&
            c.resource == v->m_selectedResource)
            p.fillRect(c.rect, kSelection);
        outline(p, c.rect, kHourLine);
        const QRect num(c.rect.left() + 3, c.rect.top() + 1, c.rect.width() - 6, gp.lineHeight);
        const bool isToday = c.day == now;
        const QFont& f = isToday ? bold : font();
        if (isToday) p.setFont(f);
        p.setPen(isToday ? QColor(Qt::red) : c.otherMonth ? QColor(Qt::gray) : QColor(Qt::black));
        QString label = QString::number(c.day.day());
        if (c.day.day() == 1) {
            // The first of a month names it where the cell has room.
            const QString named = loc.toString(c.day, QStringLiteral("d. MMM"));
            // Measured in the font it is drawn with, bold for today. In a cell 120 wide num has
            // 114, so the longer label must stay under 57.
            if (QFontMetrics(f).horizontalAdvance(named) < num.width() / 2) label = named;
        }
        if (isToday) {
            p.drawText(num, Qt::AlignLeft | Qt::AlignVCenter, label);
            p.setFont(font());
        } else {
            drawLaidOut(p, num, Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }
    for (const Block& b : g.blocks())
        if (b.rect.intersects(m_dirty)) paintBlock(p, b);
    for (const More& m : g.mores()) {
        p.fillRect(m.rect, QColor(0xFF, 0xF0, 0xC0));
        outline(p, m.rect, QColor(0x80, 0x60, 0x20));
        p.setPen(QColor(0x80, 0x60, 0x20));
        drawLaidOut(p, m.rect, Qt::AlignCenter, QStringLiteral("+%1").arg(m.hidden));
    }
}

void SchedulerArea::paintYear(QPainter& p) {
    const Geometry& g = v->m_geo;
    const QLocale loc;
    QFont bold = font();
    bold.setBold(true);
    for (int m = 0; m < 12; ++m) {
        const QRect t = g.monthTitleRect(m);
        p.fillRect(t, kHeader);
        p.setPen(Qt::black);
        p.setFont(bold);
        p.drawText(t, Qt::AlignCenter, loc.standaloneMonthName(m + 1));
        p.setFont(font());
        p.setPen(Qt::darkGray);
        // Multiplying before dividing keeps the columns from drifting: at width 150 the seventh
        // starts at 128, where steps of 21 would give 126.
        for (int d = 0; d < 7; ++d)
            p.drawText(QRect(t.left() + t.width() * d / 7, t.bottom() + 1, t.width() / 7, t.height()),
                       Qt::AlignCenter, loc.dayName(d + 1, QLocale::NarrowFormat));
    }
    const QDate now = today();
    for (const DayCell& c : g.cells()) {
        const bool busy = g.busy(c.day);
        if (c.day == v->m_date) p.fillRect(c.rect, kSelection);
        // Set for each day either way, as the font of the day before still holds. For the colour,
        // today's red goes before that of the weekend.
        p.setFont(busy ? bold : font());
        p.setPen(c.day == now             ? QColor(Qt::red)
                 : c.day.dayOfWeek() >= 6 ? QColor(0x80, 0x30, 0x30)
                                          : QColor(Qt::black));
        p.drawText(c.rect, Qt::AlignCenter, QString::number(c.day.day()));
    }
    p.setFont(font());
}

} // namespace scheduler
