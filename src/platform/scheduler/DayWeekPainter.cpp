/*
 * Draws the day and week views from a finished layout: columns, blocks and "+n" marks come from
 * m_geo, and only text boxes are worked out here. It paints back to front, the grid's tints and
 * lines before its timed blocks, and the band's fill before its bars and marks. The grid is drawn
 * under a clip, because scrolling gives its lines and blocks positions over the header and band;
 * those two are painted once the clip is lifted.
 */
#include "platform/scheduler/SchedulerArea.h"

#include <QLocale>

namespace scheduler {

// The day and week views: the time grid, its header of days and resources, the all-day band.

void SchedulerArea::paintTimeGrid(QPainter& p) {
    const Geometry& g = v->m_geo;
    const GeometryParams& gp = g.params();
    const QRect grid = g.gridRect();
    const QLocale loc;
    // At a scale of 30 minutes this is 48 slots of 1800 seconds each.
    const int slotCount = 24 * 60 / gp.scale;
    const int step = gp.scale * 60;
    QFont small = font();
    scaleFont(small, 0.85);
    QFont big = font();
    scaleFont(big, 1.5);

    // The grid: working hours white, the rest tinted; lines per slot, darker per hour.
    p.save();
    p.setClipRect(grid);
    for (const Column& c : g.columns()) {
        // Only the hours before 8 and from 17 on get a tint; what lies between keeps the
        // background it has.
        const int y8 = g.yOf(8 * 3600), y17 = g.yOf(17 * 3600);
        p.fillRect(QRect(c.x, g.yOf(0), c.width, y8 - g.yOf(0)), QColor(0xF6, 0xF6, 0xEE));
        p.fillRect(QRect(c.x, y17, c.width, g.yOf(kDay) - y17), QColor(0xF6, 0xF6, 0xEE));
        // A marked slot shows only while m_selectedId is 0. The day is half-open, so a slot at
        // 0:00 is marked in the new day's column and not in the one before.
        if (v->m_selectedId == 0 && c.resource == v->m_selectedResource &&
            toClock(c.day) <= v->m_selectedStart && v->m_selectedStart < toClock(c.day) + kDay) {
            const int y = g.yOf(v->m_selectedStart - toClock(c.day));
            p.fillRect(QRect(c.x, y, c.width, gp.slotHeight), kSelection);
        }
    }
    p.fillRect(QRect(0, grid.top(), gp.rulerWidth, grid.height()), kHeader);
    // Runs up to and including slotCount, so the line at 24:00 is drawn as well; the break below
    // keeps it from getting a label.
    for (int s = 0; s <= slotCount; ++s) {
        const int y = g.yOf(Clock(s) * step);
        // The hour figure hangs down from its line and can cover several slots, so lines up to
        // twelve slots above the grid still count.
        if (y < grid.top() - gp.slotHeight * 12 || y > grid.bottom() + gp.slotHeight) continue;
        const bool hour = (s * step) % 3600 == 0;
        p.setPen(hour ? kHourLine : kLine);
        p.drawLine(gp.rulerWidth, y, width(), y);
        p.setPen(kHourLine);
        p.drawLine(hour ? 4 : gp.rulerWidth - 22, y, gp.rulerWidth, y);
        if (s == slotCount) break;
        const QRect label(0, y, gp.rulerWidth - 4, gp.slotHeight);
        const int minute = (s * step / 60) % 60;
        p.setPen(Qt::black);
        if (hour) {
            p.setFont(big);
            const int hh = QFontMetrics(big).height();
            // The box may be higher than a slot, otherwise the large figure would be cut off at
            // small slot heights.
            p.drawText(QRect(0, y + 1, gp.rulerWidth - 24, std::max(hh, gp.slotHeight)),
                       Qt::AlignRight | Qt::AlignTop, QString::number(s * step / 3600));
        }
        p.setFont(small);
        p.setPen(hour ? Qt::black : Qt::darkGray);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
        p.setFont(font());
    }
    for (int i = 0; i < g.columns().size(); ++i) {
        const Column& c = g.columns()[i];
        const bool dayStart = i == 0 || g.columns()[i - 1].day != c.day;
        p.setPen(dayStart ? QColor(0x80, 0x88, 0x98) : kHourLine);
        p.drawLine(c.x, grid.top(), c.x, grid.bottom());
    }
    // Only what lies in the part to paint: a crowded week holds thousands of blocks, most of them
    // scrolled out of sight.
    const QRect shown = grid.intersected(m_dirty);
    for (const Block& b : g.blocks())
        if (!b.bar && b.rect.intersects(shown)) paintBlock(p, b);
    p.restore();

    // The header: a row of days, a row of resources.
    const int lh = gp.lineHeight;
    p.fillRect(QRect(0, 0, width(), g.headerHeight()), kHeader);
    const QList<int> groups = g.groupResources();
    // The layout makes the header lh + 4 high for days alone and 2 * lh + 6 with resource names,
    // so any greater height means a second row.
    const bool twoRows = g.headerHeight() > lh + 4;
    const QDate now = today();
    // Steps by whole days: with three groups, columns 0 to 2 belong to the first day and c1 is
    // column 2.
    for (int i = 0; i < g.columns().size(); i += int(groups.size())) {
        const Column& c0 = g.columns()[i];
        const Column& c1 = g.columns()[i + groups.size() - 1];
        const QRect r(c0.x, 0, c1.x + c1.width - c0.x, lh + 4);
        const bool isToday = c0.day == now;
        if (isToday) p.fillRect(r, QColor(0xF8, 0xE4, 0xB0));
        p.setPen(QColor(0x80, 0x88, 0x98));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        const QString full = loc.toString(c0.day, QStringLiteral("dddd, d. MMMM yyyy"));
        const QString mid = loc.toString(c0.day, QStringLiteral("ddd d.M."));
        const QString s = fontMetrics().horizontalAdvance(full) < r.width() - 4 ? full : mid;
        p.drawText(r, Qt::AlignCenter, fontMetrics().elidedText(s, Qt::ElideRight, r.width() - 4));
    }
    if (twoRows) {
        // A resource's name comes once a day, its column as wide as the day before or a pixel wider.
        QHash<QPair<int, int>, QString> elided;
        for (const Column& c : g.columns()) {
            const QRect r(c.x, lh + 4, c.width, lh + 2);
            int color = 0;
            QString name;
            for (const Resource& res : v->m_resources)
                if (res.id == c.resource) {
                    color = res.color;
                    name = res.name;
                }
            p.fillRect(r, light(color));
            outline(p, r, QColor(0x80, 0x88, 0x98));
            p.setPen(Qt::black);
            // The width is part of the key, since the same name may be cut at another letter in a
            // column one pixel wider.
            auto it = elided.find({c.resource, r.width()});
            if (it == elided.end())
                it = elided.insert({c.resource, r.width()},
                                   fontMetrics().elidedText(name, Qt::ElideRight, r.width() - 4));
            drawLaidOut(p, r, Qt::AlignCenter, *it);
        }
    }
    // The all-day band.
    const QRect band = g.bandRect();
    p.fillRect(band, QColor(0xEC, 0xEF, 0xF5));
    p.fillRect(QRect(0, band.top(), gp.rulerWidth, band.height()), kHeader);
    p.setPen(kHourLine);
    for (const Column& c : g.columns())
        p.drawLine(c.x, band.top(), c.x, band.bottom());
    p.drawLine(0, band.bottom(), width(), band.bottom());
    for (const Block& b : g.blocks())
        if (b.bar) paintBlock(p, b);
    for (const More& m : g.mores()) {
        p.setPen(Qt::black);
        p.drawText(m.rect, Qt::AlignCenter, QStringLiteral("+%1").arg(m.hidden));
    }
}

} // namespace scheduler
