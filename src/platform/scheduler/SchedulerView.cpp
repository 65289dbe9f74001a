#include "platform/scheduler/SchedulerView.h"
#include "platform/scheduler/ColorBox.h"
#include "platform/scheduler/DateNavigator.h"
#include "platform/scheduler/EventEditor.h"
#include "platform/scheduler/Loader.h"
#include "platform/scheduler/Texts.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBitArray>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStaticText>
#include <QVBoxLayout>

namespace scheduler {

// ---------------------------------------------------------------------------------------------
// The vertical buttons beside the view: "vorheriger Termin", "nächster Termin"

class NavButton : public QAbstractButton {
public:
    NavButton(const QString& caption, bool left, QWidget* parent)
        : QAbstractButton(parent), m_caption(caption), m_left(left) {
        // The caption is painted turned; the button's own text stays empty.
        setToolTip(QString(caption).remove(QLatin1Char('&')));
        setAccessibleName(toolTip());
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override {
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
// The painted area of the views

namespace {
QAccessibleInterface* areaAccessibleFactory(const QString&, QObject* o);
}

class SchedulerArea : public QWidget {
public:
    explicit SchedulerArea(SchedulerView* view) : QWidget(view), v(view) {
        setObjectName(QStringLiteral("SchedulerArea"));
        static const bool factory = [] {
            QAccessible::installFactory(areaAccessibleFactory);
            return true;
        }();
        Q_UNUSED(factory);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAccessibleDescription(QStringLiteral(
            "Pfeiltasten: Zeit und Spalte; Strg+Pfeil auf/ab: vorheriger oder nächster Termin; "
            "Bild auf/ab, Pos1, Ende: blättern; Eingabe: Termin öffnen; Einfg: neuer Termin"));
    }
    ~SchedulerArea() override {
        for (QAccessible::Id id : m_itemIds)
            QAccessible::deleteAccessibleInterface(id);
    }
    QSize sizeHint() const override { return QSize(800, 560); }
    // The accessible item of an occurrence; made once per index, it reads the occurrence anew.
    QAccessibleInterface* itemInterface(int index) const;
    int itemIndex(const QAccessibleInterface* item) const {
        for (int i = 0; i < m_itemIds.size(); ++i)
            if (QAccessible::accessibleInterface(m_itemIds[i]) == item) return i;
        return -1;
    }
    QSize minimumSizeHint() const override { return QSize(300, 240); }

    struct Drag {
        bool pressed = false;
        bool active = false;
        int occurrence = -1;
        Edge edge = Edge::None;
        bool bar = false;
        QPoint pressPos;
        Clock pressClock = 0;
        QDate pressDay;
        Occurrence orig;
    } drag;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent*) override { v->relayout(); }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void paintTimeGrid(QPainter& p);
    void paintMonth(QPainter& p);
    void paintYear(QPainter& p);
    void paintBlock(QPainter& p, const Block& b);
    void drawLaidOut(QPainter& p, const QRect& r, Qt::Alignment align, const QString& text);
    Clock exactClock(const Hit& h, const QPoint& pos) const;
    void cancelDrag();
    SchedulerView* v;
    QRect m_dirty; // the part being painted
    // Texts repeated in hundreds of cells (day numbers, weekday names, "+n"), laid out once in the
    // area's font.
    QHash<QString, QStaticText> m_laidOut;
    QFont m_laidOutFont;
    int m_narrowWidth = 0;
    int m_cutWidth = 0;
    mutable QList<QAccessible::Id> m_itemIds;
    friend class AreaAccessible;
    friend class AreaItemAccessible;
};

// ---------------------------------------------------------------------------------------------
// The area for screen readers: a list whose items are the shown appointments; the cursor's slot or
// appointment is the area's name and its focused item.

class AreaItemAccessible : public QAccessibleInterface {
public:
    AreaItemAccessible(SchedulerArea* area, int index) : m_area(area), m_index(index) {}
    bool isValid() const override { return m_area && m_index < m_area->v->occurrences().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_area ? m_area->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_area); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        return m_area->v->occurrenceText(m_index);
    }
    void setText(QAccessible::Text, const QString&) override {}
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
        st.focused = current && m_area->hasFocus();
        st.invisible = rect().isEmpty();
        return st;
    }

private:
    QPointer<SchedulerArea> m_area;
    int m_index;
};

class AreaAccessible : public QAccessibleWidget {
public:
    explicit AreaAccessible(SchedulerArea* w) : QAccessibleWidget(w, QAccessible::List) {}
    SchedulerArea* area() const { return static_cast<SchedulerArea*>(widget()); }
    int childCount() const override { return int(area()->v->occurrences().size()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? area()->itemInterface(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        const int i = area()->itemIndex(c);
        return i < childCount() ? i : -1;
    }
    QAccessibleInterface* focusChild() const override {
        const int i = area()->v->selectedOccurrence();
        return i >= 0 && area()->hasFocus() ? child(i) : nullptr;
    }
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

QAccessibleInterface* SchedulerArea::itemInterface(int index) const {
    while (m_itemIds.size() <= index)
        m_itemIds << QAccessible::registerAccessibleInterface(
            new AreaItemAccessible(const_cast<SchedulerArea*>(this), int(m_itemIds.size())));
    return QAccessible::accessibleInterface(m_itemIds[index]);
}

namespace {

QAccessibleInterface* areaAccessibleFactory(const QString&, QObject* o) {
    if (auto* a = dynamic_cast<SchedulerArea*>(o)) return new AreaAccessible(a);
    return nullptr;
}

} // namespace

namespace {

const QColor kLine(0xE2, 0xE4, 0xE8);
const QColor kHourLine(0xB8, 0xBC, 0xC4);
const QColor kHeader(0xE4, 0xE8, 0xF0);
const QColor kSelection(0xCC, 0xDD, 0xF5);

QColor stateColor(int state) {
    switch (state) {
    case 1:
        return QColor(0x30, 0x60, 0xC0);
    case 2:
        return QColor(0x30, 0x60, 0xC0);
    case 3:
        return QColor(0x80, 0x30, 0xA0);
    default:
        return QColor(Qt::white);
    }
}

// The one-pixel border of `r` inside it, as drawRect(r.adjusted(0, 0, -1, -1)) draws it with a thin pen:
// a month paints a thousand of them, and four fills are quicker than a stroked outline.
void outline(QPainter& p, const QRect& r, const QColor& color) {
    if (r.width() <= 0 || r.height() <= 0) return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

QString hm(Clock c) {
    return clockTime(c).toString(QStringLiteral("HH:mm"));
}

QColor light(int bgr) {
    if (bgr == 0) return QColor(0xF4, 0xF6, 0xFA);
    return toQColor(bgr).lighter(150);
}

} // namespace

Clock SchedulerArea::exactClock(const Hit& h, const QPoint& pos) const {
    if (!h.day.isValid()) return 0;
    if (v->m_geo.isTimeGrid() && (h.part == HitPart::Cell || h.part == HitPart::Block))
        return toClock(h.day) + v->m_geo.secondsAt(pos.y());
    return toClock(h.day);
}

void SchedulerArea::paintBlock(QPainter& p, const Block& b) {
    const Occurrence& o = v->m_occ[b.occurrence];
    const Event& e = v->m_events[o.event];
    const QRect r = b.rect;
    const bool selected = e.id != 0 && e.id == v->m_selectedId;
    p.fillRect(r, e.labelColor ? toQColor(e.labelColor) : QColor(Qt::white));
    // The state strip at the left edge.
    const QRect strip(r.left(), r.top(), 5, r.height());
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
    auto fit = [&](const QString& s, const QFontMetrics& m) {
        return textRect.width() < m_cutWidth || m.horizontalAdvance(s) <= textRect.width()
                   ? s
                   : m.elidedText(s, Qt::ElideRight, textRect.width());
    };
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
        if (narrow) lines = {caption, e.location, times};
        const int bold = narrow ? 0 : 1;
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

void SchedulerArea::drawLaidOut(QPainter& p, const QRect& r, Qt::Alignment align, const QString& s) {
    if (m_laidOutFont != font() || m_laidOut.size() > 1024) {
        m_laidOut.clear();
        m_laidOutFont = font();
    }
    auto it = m_laidOut.find(s);
    if (it == m_laidOut.end()) {
        QStaticText t(s);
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
        p.setClipRect(r, Qt::IntersectClip);
    }
    p.drawStaticText(QPointF(x, y), *it);
    if (cut) p.restore();
}

void SchedulerArea::paintEvent(QPaintEvent* e) {
    QPainter p(this);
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
            p.setClipRect(v->m_geo.isTimeGrid() ? v->m_geo.gridRect().united(v->m_geo.bandRect()) : rect());
            p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(c.adjusted(1, 1, -1, -1));
        }
    }
}

void SchedulerArea::paintTimeGrid(QPainter& p) {
    const Geometry& g = v->m_geo;
    const GeometryParams& gp = g.params();
    const QRect grid = g.gridRect();
    const QLocale loc;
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
        const int y8 = g.yOf(8 * 3600), y17 = g.yOf(17 * 3600);
        p.fillRect(QRect(c.x, g.yOf(0), c.width, y8 - g.yOf(0)), QColor(0xF6, 0xF6, 0xEE));
        p.fillRect(QRect(c.x, y17, c.width, g.yOf(kDay) - y17), QColor(0xF6, 0xF6, 0xEE));
        if (v->m_selectedId == 0 && c.resource == v->m_selectedResource &&
            toClock(c.day) <= v->m_selectedStart && v->m_selectedStart < toClock(c.day) + kDay) {
            const int y = g.yOf(v->m_selectedStart - toClock(c.day));
            p.fillRect(QRect(c.x, y, c.width, gp.slotHeight), kSelection);
        }
    }
    p.fillRect(QRect(0, grid.top(), gp.rulerWidth, grid.height()), kHeader);
    for (int s = 0; s <= slotCount; ++s) {
        const int y = g.yOf(Clock(s) * step);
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
    const bool twoRows = g.headerHeight() > lh + 4;
    const QDate now = today();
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

void SchedulerArea::paintMonth(QPainter& p) {
    const Geometry& g = v->m_geo;
    const GeometryParams& gp = g.params();
    const QLocale loc;
    const QList<int> groups = g.groupResources();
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
        if (k % 42 < 7) {
            const QRect head(c.rect.left(), namesH, c.rect.width(), gp.lineHeight + 2);
            p.fillRect(head, kHeader);
            outline(p, head, QColor(0x80, 0x88, 0x98));
            p.setPen(Qt::black);
            drawLaidOut(p, head, Qt::AlignCenter, loc.dayName(c.day.dayOfWeek(), QLocale::ShortFormat));
        }
        p.fillRect(c.rect, c.otherMonth ? QColor(0xF2, 0xF2, 0xF2) : QColor(Qt::white));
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
        for (int d = 0; d < 7; ++d)
            p.drawText(QRect(t.left() + t.width() * d / 7, t.bottom() + 1, t.width() / 7, t.height()),
                       Qt::AlignCenter, loc.dayName(d + 1, QLocale::NarrowFormat));
    }
    const QDate now = today();
    for (const DayCell& c : g.cells()) {
        const bool busy = g.busy(c.day);
        if (c.day == v->m_date) p.fillRect(c.rect, kSelection);
        p.setFont(busy ? bold : font());
        p.setPen(c.day == now             ? QColor(Qt::red)
                 : c.day.dayOfWeek() >= 6 ? QColor(0x80, 0x30, 0x30)
                                          : QColor(Qt::black));
        p.drawText(c.rect, Qt::AlignCenter, QString::number(c.day.day()));
    }
    p.setFont(font());
}

void SchedulerArea::mousePressEvent(QMouseEvent* e) {
    setFocus();
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    const Hit h = v->m_geo.hitTest(pos);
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
        drag.orig = o;
        break;
    }
    case HitPart::Cell:
    case HitPart::AllDay:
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

void SchedulerArea::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (!drag.pressed) {
        const Hit h = v->m_geo.hitTest(pos);
        const bool bar = h.part == HitPart::Block && v->m_geo.blocks()[h.block].bar;
        setCursor(h.edge == Edge::None ? Qt::ArrowCursor : bar ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        return;
    }
    if (!drag.active && (pos - drag.pressPos).manhattanLength() < QApplication::startDragDistance()) return;
    drag.active = true;
    const Geometry& g = v->m_geo;
    const Hit h = g.hitTest(pos, false);
    if (!h.day.isValid()) return;
    const Occurrence& o = drag.orig;
    const Clock scale = g.params().scale * 60;
    Clock start = o.start, finish = o.finish;
    int resource = o.resource;
    if (h.resource != 0) resource = h.resource;
    if (g.isTimeGrid() && !drag.bar) {
        const Clock at = exactClock(h, pos);
        if (drag.edge == Edge::None) {
            start = g.snap(o.start + (at - drag.pressClock));
            finish = start + (o.finish - o.start);
        } else if (drag.edge == Edge::Finish) {
            finish = std::max(o.start + scale, g.snap(at));
        } else {
            start = std::min(o.finish - scale, g.snap(at));
        }
    } else {
        const Clock days = drag.pressDay.daysTo(h.day) * kDay;
        if (drag.edge == Edge::None) {
            start += days;
            finish += days;
        } else if (drag.edge == Edge::Finish) {
            finish = o.allDay ? std::max(o.start + kDay, toClock(h.day.addDays(1)))
                              : std::max(o.start + scale, o.finish + days);
        } else {
            start = o.allDay ? std::min(o.finish - kDay, toClock(h.day))
                             : std::min(o.finish - scale, o.start + days);
        }
        if (drag.edge != Edge::None) resource = o.resource;
    }
    if (drag.edge != Edge::None && g.isTimeGrid()) resource = o.resource;
    Occurrence& cur = v->m_occ[drag.occurrence];
    cur.start = start;
    cur.finish = finish;
    cur.resource = resource;
    v->m_geo.layout(v->m_occ);
    update();
}

void SchedulerArea::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !drag.pressed) return;
    const Drag d = drag;
    drag = Drag{};
    if (!d.active) {
        v->applyDeferred();
        return;
    }
    const Occurrence now = v->m_occ[d.occurrence];
    v->m_occ[d.occurrence] = d.orig;
    if (now.start == d.orig.start && now.finish == d.orig.finish && now.resource == d.orig.resource) {
        v->relayout();
        v->applyDeferred();
        return;
    }
    v->commitDrag(d.occurrence, now.start, now.finish, now.resource);
}

void SchedulerArea::cancelDrag() {
    if (drag.active) v->m_occ[drag.occurrence] = drag.orig;
    drag = Drag{};
    v->relayout();
    v->applyDeferred();
}

void SchedulerArea::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const Hit h = v->m_geo.hitTest(e->position().toPoint());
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
        v->ensureCursor();
        const QRect c = v->cursorRect();
        if (!c.isEmpty()) {
            pos = c.center();
            global = mapToGlobal(pos);
        }
    }
    QMenu* m = v->contextMenu(pos);
    m->exec(global);
    m->deleteLater();
}

void SchedulerArea::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool grid = v->m_geo.isTimeGrid();
    const int page =
        std::max(1, v->m_geo.gridRect().height() / std::max(1, v->m_geo.params().slotHeight) - 1);
    if (mods == Qt::ControlModifier && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        // The previous or next appointment; beyond the shown range, as "nächster Termin" does.
        const bool forward = e->key() == Qt::Key_Down;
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
                v->setDate(v->m_date.addDays(e->key() == Qt::Key_Up ? -7 : 7));
            v->announceCursor();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (grid)
                v->moveColumn(e->key() == Qt::Key_Left ? -1 : 1);
            else
                v->setDate(v->m_date.addDays(e->key() == Qt::Key_Left ? -1 : 1));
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
            v->moveCursor(e->key() == Qt::Key_Home ? -24 * 60 : 24 * 60);
            v->announceCursor();
            return;
        case Qt::Key_Insert:
            v->ensureCursor();
            v->newEvent(!grid);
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
        // The appointment under the cursor; on a free slot Enter moves on, as everywhere in the window.
        const int o = v->m_selectedId != 0 ? v->selectedOccurrence() : v->occurrenceUnderCursor();
        if (v->m_selectedId != 0 || o >= 0) {
            v->editEvent(o >= 0 ? v->m_events[v->m_occ[o].event].id : v->m_selectedId);
            v->announceCursor();
            return;
        }
        break;
    }
    case Qt::Key_Escape:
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
    if (v->m_geo.isTimeGrid() && e->reason() != Qt::MouseFocusReason) v->scrollToCursor();
    update();
    v->announceCursor();
}

void SchedulerArea::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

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
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int y) {
        m_scrollY = y;
        relayout();
    });
    // The focus given to the view goes to its area. No focus proxy: with one, Tab would pass over the
    // buttons beside the area.
    setFocusPolicy(Qt::NoFocus);
    setTabOrder(m_prev, m_area);
    setTabOrder(m_area, m_next);
    m_loader = std::make_unique<Loader>(this, m_store);
}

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

void SchedulerView::setView(ViewKind kind) {
    if (kind == m_view) return;
    m_view = kind;
    readShown();
    emit viewChanged(kind);
}

void SchedulerView::setDate(const QDate& d) {
    if (!d.isValid()) return;
    const QDate before = Geometry::firstDay(m_view, m_date);
    const bool yearChange = m_view == ViewKind::Year && d.year() != m_date.year();
    m_date = d;
    if (m_selectedId == 0 && (m_selectedStart == 0 || clockDate(m_selectedStart) != d))
        m_selectedStart = toClock(d, QTime(9, 0));
    if (Geometry::firstDay(m_view, d) != before || yearChange)
        readShown();
    else
        relayout();
    emit dateChanged(d);
}

void SchedulerView::setGrouped(bool on) {
    if (on == m_grouped) return;
    m_grouped = on;
    relayout();
}

void SchedulerView::setTimeScale(int minutes) {
    const int s = std::clamp(minutes, 5, 60);
    if (s == m_scale) return;
    // The same time stays at the top.
    if (m_scrollY >= 0 && m_geo.isTimeGrid()) {
        const Clock top = m_geo.secondsAt(m_geo.gridRect().top());
        m_scrollY = int(top * m_geo.params().slotHeight / (s * 60));
    }
    m_scale = s;
    relayout();
}

void SchedulerView::refresh() {
    m_resources = m_store->resources();
    m_resourcesRead = true;
    readShown();
}

void SchedulerView::readShown() {
    // A step reads the range alone: the resources come with the view's first reading and refresh().
    if (!m_resourcesRead) {
        m_resources = m_store->resources();
        m_resourcesRead = true;
    }
    RangeContent c;
    c.kind = m_view;
    c.first = Geometry::firstDay(m_view, m_date);
    c.days = Geometry::dayCount(m_view, m_date);
    if (m_area->drag.pressed) {
        // What is dragged is read again; the drag ends here.
        if (m_area->drag.active) m_occ[m_area->drag.occurrence] = m_area->drag.orig;
        m_area->drag = SchedulerArea::Drag{};
    }
    m_deferred.reset();
    if (m_loader->inBackground() &&
        (c.kind != m_shownKind || c.first != m_shownFirst || c.days != m_shownDays)) {
        // Another range: its frame at once, its appointments once they are read.
        m_events.clear();
        m_occ.clear();
        m_geo.setBusyDays({});
        m_shownKind = c.kind;
        m_shownFirst = c.first;
        m_shownDays = c.days;
    }
    m_rangePending = true;
    m_loader->run([this, c](RangeReader& reader, const std::function<bool()>& stop) -> Loader::Finish {
        // On the loading thread: nothing of the view is touched here.
        auto read = std::make_shared<RangeContent>(c);
        if (!readRange(reader, *read, stop)) return {};
        return [this, read] { apply(std::move(*read)); };
    });
    if (m_loader->busy()) relayout();
}

bool SchedulerView::isLoading() const {
    return m_loader->busy();
}

void SchedulerView::apply(RangeContent c) {
    m_rangePending = false;
    if (m_area->drag.pressed) {
        // The drag works on the occurrences as they are; the reading waits for its end.
        m_deferred = std::make_unique<RangeContent>(std::move(c));
        return;
    }
    m_shownKind = c.kind;
    m_shownFirst = c.first;
    m_shownDays = c.days;
    m_events = std::move(c.events);
    m_occ = std::move(c.occurrences);
    m_geo.setBusyDays(c.busyDays);
    relayout();
    if (m_selectAfterFind != 0) {
        for (int i = 0; i < m_occ.size(); ++i)
            if (m_occ[i].start == m_selectAfterFind) {
                m_selectAfterFind = 0;
                selectOccurrence(i);
                break;
            }
    }
    if (c.error.isEmpty())
        emit loaded();
    else
        emit readFailed(c.error);
}

void SchedulerView::applyDeferred() {
    if (!m_deferred) return;
    std::unique_ptr<RangeContent> c = std::move(m_deferred);
    apply(std::move(*c));
}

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
        const int max = std::max(0, m_geo.contentHeight() - m_geo.gridRect().height());
        if (m_scrollY < 0) m_scrollY = 8 * 3600 * p.slotHeight / (m_scale * 60); // the working day first
        m_scrollY = std::clamp(m_scrollY, 0, max);
        const QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, max);
        m_scroll->setPageStep(std::max(1, m_geo.gridRect().height()));
        m_scroll->setSingleStep(p.slotHeight);
        m_scroll->setValue(m_scrollY);
        p.scrollY = m_scrollY;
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

const Event* SchedulerView::eventById(qint64 id) const {
    for (const Event& e : m_events)
        if (e.id == id) return &e;
    return nullptr;
}

void SchedulerView::selectEvent(qint64 id) {
    m_selectedId = id;
    m_area->update();
}

void SchedulerView::showError(const char* id, const QString& details) {
    ui::MessageDlgWithDetails(text(id), details, ui::MsgType::Error, ui::mbOk);
}

bool SchedulerView::save(Event e, bool isNew) {
    m_loader->cancel(); // a reading would hold the write back
    bool ok;
    if (isNew) {
        e.id = 0;
        const qint64 id = m_store->insert(e);
        ok = id != 0;
        if (ok) m_selectedId = id;
    } else {
        ok = m_store->update(e);
    }
    if (!ok) showError("Scheduler.SaveFailed", m_store->lastError());
    refresh();
    if (ok) emit eventsChanged();
    return ok;
}

bool SchedulerView::commitDrag(int occurrence, Clock start, Clock finish, int resource) {
    const Occurrence o = m_occ[occurrence];
    Event e = m_events[o.event];
    // A series moves as a whole: its first occurrence by the same span.
    e.start = fromClock(toClock(e.start) + (start - o.start));
    e.finish = fromClock(toClock(e.finish) + (finish - o.finish));
    e.resourceId = resource;
    if (e.reminderDate.isValid()) e.reminderDate = reminderFor(e.start, e.reminderMinutesBeforeStart);
    m_selectedId = e.id;
    const bool ok = save(e, false);
    if (ok && isLoading() && occurrence < m_occ.size() && m_occ[occurrence].event == o.event) {
        // Until the range is read again, the block stays where it was dropped.
        m_events[o.event] = e;
        m_occ[occurrence] = Occurrence{o.event, start, finish, o.allDay, resource};
        relayout();
    }
    return ok;
}

bool SchedulerView::newEvent(bool allDay) {
    if (m_resources.isEmpty()) m_resources = m_store->resources();
    Event e;
    Clock start = m_selectedStart ? m_selectedStart : toClock(m_date, QTime(9, 0));
    if (clockDate(start) < m_geo.first() || clockDate(start) > m_geo.last())
        start = toClock(m_date, QTime(9, 0));
    if (allDay) {
        start = toClock(clockDate(start));
        e.finish = fromClock(start + kDay);
    } else {
        if (m_view == ViewKind::Month) start = toClock(clockDate(start), QTime(9, 0));
        e.finish = fromClock(start + std::max(m_scale, 30) * 60);
    }
    e.start = fromClock(start);
    e.allDay = allDay;
    e.state = 2;
    e.reminderMinutesBeforeStart = 5;
    e.resourceId = m_selectedResource      ? m_selectedResource
                   : m_resources.isEmpty() ? 0
                                           : m_resources.first().id;
    EventEditor dlg(e, m_resources, true, this);
    if (ui::execModal(&dlg) != QDialog::Accepted) return false;
    return save(dlg.event(), true);
}

bool SchedulerView::editEvent(qint64 id) {
    const Event* found = eventById(id);
    if (!found) return false;
    m_selectedId = id;
    const Event e = *found;
    EventEditor dlg(e, m_resources, false, this);
    const int r = ui::execModal(&dlg);
    if (r == EventEditor::DeleteResult) return deleteSelected();
    if (r != QDialog::Accepted) return false;
    return save(dlg.event(), false);
}

bool SchedulerView::deleteSelected() {
    if (m_selectedId == 0) return false;
    if (ui::MessageDlg(text("Scheduler.DeleteConfirm"), ui::MsgType::Confirmation, ui::mbYes | ui::mbNo,
                       ui::mbNo) != ui::mrYes)
        return false;
    m_loader->cancel();
    const bool ok = m_store->remove(m_selectedId);
    if (!ok)
        showError("Scheduler.DeleteFailed", m_store->lastError());
    else
        m_selectedId = 0;
    refresh();
    if (ok) emit eventsChanged();
    return ok;
}

void SchedulerView::goToday() {
    setDate(today());
}

bool SchedulerView::goToDate() {
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("GoToDate"));
    dlg.setWindowTitle(text("Scheduler.GoToDateDialog"));
    auto* form = new QFormLayout(&dlg);
    ui::DateField* date = ui::newDateField(&dlg, QStringLiteral("Date"));
    date->setValue(m_date);
    auto* show = new QComboBox(&dlg);
    show->setObjectName(QStringLiteral("ShowIn"));
    for (const char* id : {"Scheduler.Day", "Scheduler.Week", "Scheduler.Month", "Scheduler.Year"})
        show->addItem(text(id));
    show->setCurrentIndex(int(m_view));
    auto* dateLabel = new QLabel(text("Event.HolidayDate"), &dlg);
    dateLabel->setBuddy(date);
    form->addRow(dateLabel, date);
    auto* showLabel = new QLabel(text("Scheduler.PopupShowIn"), &dlg);
    showLabel->setBuddy(show);
    form->addRow(showLabel, show);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(text("Event.Ok"), &dlg);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(text("Event.Cancel"), &dlg);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, &dlg, [&] {
        if (date->isTyping() && !date->commitTyped()) return;
        if (date->value().isValid()) dlg.accept();
    });
    connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    if (ui::execModal(&dlg) != QDialog::Accepted) return false;
    const ViewKind kind = ViewKind(show->currentIndex());
    const QDate d = date->value();
    m_view = kind; // one read for view and date together
    m_date = d;
    m_selectedStart = toClock(d, QTime(9, 0));
    readShown();
    emit viewChanged(kind);
    emit dateChanged(d);
    return true;
}

void SchedulerView::find(Clock from, bool forward) {
    m_loader->run(
        [this, from, forward](RangeReader& reader, const std::function<bool()>& stop) -> Loader::Finish {
            Clock found = 0;
            QString error;
            const bool any = findOccurrence(reader, from, forward, stop, &found, &error);
            if (stop()) return {};
            return [this, any, found, forward, error] {
                if (!error.isEmpty()) emit readFailed(error);
                if (!any) {
                    // The search took the place of a reading of the range.
                    if (m_rangePending) readShown();
                    return;
                }
                // The appointment found is selected as soon as its range is shown.
                m_selectAfterFind = found;
                setDate(clockDate(found));
                if (forward && m_geo.isTimeGrid()) {
                    m_scrollY = -1;
                    relayout();
                }
                if (m_selectAfterFind != 0)
                    for (int i = 0; i < m_occ.size(); ++i)
                        if (m_occ[i].start == found) {
                            m_selectAfterFind = 0;
                            selectOccurrence(i);
                            break;
                        }
                if (m_rangePending && !m_loader->busy()) readShown();
            };
        });
}

void SchedulerView::goToNextEvent() {
    // The next one after the cursor in the shown range, else the first after the range.
    if (!stepEvent(true)) find(m_geo.rangeEnd(), true);
}

void SchedulerView::goToPreviousEvent() {
    if (!stepEvent(false)) find(m_geo.rangeStart(), false);
}

QMenu* SchedulerView::contextMenu(const QPoint& pos) {
    auto* m = new QMenu(this);
    m->setObjectName(QStringLiteral("SchedulerMenu"));
    const Hit h = m_geo.hitTest(pos);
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
        const Event& e = m_events[m_occ[m_geo.blocks()[h.block].occurrence].event];
        m_selectedId = e.id;
        m_area->update();
        const qint64 id = e.id;
        add(m, "Scheduler.Open", "Open", [this, id] { editEvent(id); });
        QMenu* state = m->addMenu(text("Event.ShowTimeAsMenu"));
        state->setObjectName(QStringLiteral("ShowTimeAs"));
        const char* const ids[] = {"ShowTimeAs.FreeMenu", "ShowTimeAs.TentativeMenu", "ShowTimeAs.Busy",
                                   "ShowTimeAs.OutOfOfficeMenu"};
        for (int i = 0; i < 4; ++i) {
            QAction* a = add(state, ids[i], "", [this, id, i] {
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
    QAction* none = add(m, "Scheduler.GroupNone", "GroupNone", [this] { setGrouped(!m_grouped); });
    none->setCheckable(true);
    none->setChecked(!m_grouped);
    return m;
}

// ---------------------------------------------------------------------------------------------
// The keyboard cursor

QString SchedulerView::resourceName(int id) const {
    for (const Resource& r : m_resources)
        if (r.id == id) return r.name;
    return {};
}

void SchedulerView::ensureCursor() {
    if (m_selectedStart < m_geo.rangeStart() || m_selectedStart >= m_geo.rangeEnd())
        m_selectedStart = toClock(m_date, QTime(9, 0));
    if (m_selectedId != 0 && selectedOccurrence() < 0) m_selectedId = 0;
    if (m_geo.isTimeGrid()) {
        const Clock slot = Clock(m_scale) * 60;
        if (m_selectedId == 0)
            m_selectedStart -= (m_selectedStart - toClock(clockDate(m_selectedStart))) % slot;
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
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].day == day && (cols[i].resource == m_selectedResource || cols[i].resource == 0)) return i;
    return -1;
}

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
    if (!m_geo.isTimeGrid()) return -1;
    const Clock slotEnd = m_selectedStart + Clock(m_scale) * 60;
    for (int i = 0; i < m_occ.size(); ++i) {
        const Occurrence& o = m_occ[i];
        if (o.allDay || (m_selectedResource != 0 && o.resource != m_selectedResource && m_grouped)) continue;
        if (o.start < slotEnd && o.finish > m_selectedStart) return i;
    }
    return -1;
}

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
    for (const DayCell& cell : m_geo.cells())
        if (cell.day == m_date) return cell.rect;
    return {};
}

QString SchedulerView::occurrenceText(int occurrence) const {
    if (occurrence < 0 || occurrence >= m_occ.size()) return {};
    const Occurrence& o = m_occ[occurrence];
    const Event& e = m_events[o.event];
    const QLocale loc;
    QStringList parts;
    const QString day = loc.toString(clockDate(o.start), QStringLiteral("dddd, d. MMMM yyyy"));
    if (o.allDay)
        parts << day + QStringLiteral(", ") + text("Event.AllDayField");
    else
        parts << day + QStringLiteral(", ") + hm(o.start) + QStringLiteral(" bis ") + hm(o.finish) +
                     QStringLiteral(" Uhr");
    parts << (e.caption.isEmpty() ? text("Event.Untitled") : e.caption);
    if (!e.location.isEmpty()) parts << e.location;
    const QString res = resourceName(o.resource);
    if (!res.isEmpty()) parts << res;
    return parts.join(QStringLiteral(", "));
}

QString SchedulerView::cursorText() const {
    const int sel = selectedOccurrence();
    if (sel >= 0) return occurrenceText(sel);
    const QLocale loc;
    if (!m_geo.isTimeGrid()) return loc.toString(m_date, QStringLiteral("dddd, d. MMMM yyyy"));
    QStringList parts{loc.toString(clockDate(m_selectedStart), QStringLiteral("dddd, d. MMMM yyyy")) +
                      QStringLiteral(", ") + hm(m_selectedStart) + QStringLiteral(" Uhr")};
    const QString res = resourceName(m_selectedResource);
    if (!res.isEmpty()) parts << res;
    const int under = occurrenceUnderCursor();
    parts << (under >= 0 ? occurrenceText(under)
                         : QString(text("Scheduler.NoEvents")).remove(QLatin1Char('&')));
    return parts.join(QStringLiteral(", "));
}

void SchedulerView::moveCursor(int steps) {
    ensureCursor();
    const Clock slot = Clock(m_scale) * 60;
    Clock at = m_selectedStart;
    if (m_selectedId != 0) {
        // From an appointment, the slot it starts in is the first step.
        m_selectedId = 0;
        at -= (at - toClock(clockDate(at))) % slot;
        if (steps < 0 && at < m_selectedStart) ++steps;
    }
    const Clock day = toClock(clockDate(at));
    m_selectedStart = std::clamp(at + steps * slot, day, day + kDay - slot);
    scrollToCursor();
}

void SchedulerView::moveColumn(int step) {
    ensureCursor();
    const int c = cursorColumn();
    if (c < 0) return;
    const Column from = m_geo.columns()[c];
    const Clock slot = Clock(m_scale) * 60;
    const Clock tod = m_selectedStart - toClock(from.day);
    const int to = c + step;
    m_selectedId = 0;
    if (to >= 0 && to < m_geo.columns().size()) {
        const Column col = m_geo.columns()[to];
        setDate(col.day);
        m_selectedStart = toClock(col.day) + (tod - tod % slot);
        m_selectedResource = col.resource;
    } else {
        // Beyond the first or last column: the day before or after, its last or first column.
        const QDate target = from.day.addDays(step);
        setDate(target);
        m_selectedStart = toClock(target) + (tod - tod % slot);
        int pick = -1;
        for (int i = 0; i < m_geo.columns().size(); ++i)
            if (m_geo.columns()[i].day == target && (pick < 0 || step < 0)) pick = i;
        if (pick >= 0) m_selectedResource = m_geo.columns()[pick].resource;
    }
    scrollToCursor();
}

void SchedulerView::selectOccurrence(int occurrence) {
    const Occurrence& o = m_occ[occurrence];
    m_selectedId = m_events[o.event].id;
    m_selectedStart = o.start;
    if (o.resource != 0) m_selectedResource = o.resource;
    scrollToCursor();
    announceCursor();
}

bool SchedulerView::stepEvent(bool forward) {
    ensureCursor();
    // The appointments in the order of their start, then of their column.
    auto columnOf = [this](const Occurrence& o) {
        const QList<int> groups = m_geo.groupResources();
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
    if (m_geo.isTimeGrid() && (sel < 0 || !m_occ[sel].allDay)) {
        const QRect grid = m_geo.gridRect();
        const QRect c = cursorRect();
        if (!c.isNull()) {
            if (c.height() >= grid.height() || c.top() < grid.top())
                m_scrollY += c.top() - grid.top();
            else if (c.bottom() > grid.bottom())
                m_scrollY += c.bottom() - grid.bottom();
        }
    }
    relayout();
}

void SchedulerView::announceCursor() {
    m_area->update();
    // The view, the day and the cursor; a screen reader says the focused item or the slot.
    const QString name = cursorText();
    if (m_area->accessibleName() != name) m_area->setAccessibleName(name);
    if (!m_area->hasFocus() || !QAccessible::isActive()) return;
    QAccessibleEvent focus(m_area, QAccessible::Focus);
    const int sel = selectedOccurrence();
    if (sel >= 0) focus.setChild(sel);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent value(m_area, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&value);
}

} // namespace scheduler
