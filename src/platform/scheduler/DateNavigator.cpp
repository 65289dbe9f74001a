/*
 * Paints consecutive month grids and turns clicks into days. Everything hangs on m_month, the
 * first day of the topmost month: dayRect derives each cell from it, and painting, hit testing and
 * pointOf all go through dayRect, so they agree on where a day lies. A click only emits
 * dayClicked; the highlighted range and the current day change when setShown is called.
 */
#include "platform/scheduler/DateNavigator.h"
#include "platform/scheduler/Recurrence.h"
#include "platform/scheduler/Texts.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace scheduler {

// Fonts here may be sized in pixels or in points.
void scaleFont(QFont& f, double factor) {
    // pixelSize() is -1 for a font sized in points. In pixels the result is rounded and kept at 8
    // or more: 12 at 0.85 gives 10.
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(8, int(f.pixelSize() * factor + 0.5)));
    else
        f.setPointSizeF(f.pointSizeF() * factor);
}

namespace {
constexpr int kMonths = 3;
// Six weeks are the most a month can touch: 31 days starting on a Sunday need 6 + 31 = 37 cells,
// more than five rows hold.
constexpr int kRows = 6;
constexpr int kMargin = 4;
} // namespace

DateNavigator::DateNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DateNavigator"));
    m_prev = new QToolButton(this);
    m_prev->setObjectName(QStringLiteral("NavPrevMonth"));
    m_prev->setArrowType(Qt::LeftArrow);
    m_prev->setAutoRaise(true);
    m_prev->setAccessibleName(text("Navigator.PrevMonth"));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("NavNextMonth"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setAutoRaise(true);
    m_next->setAccessibleName(text("Navigator.NextMonth"));
    connect(m_prev, &QToolButton::clicked, this, [this] { setMonth(m_month.addMonths(-1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { setMonth(m_month.addMonths(1)); });
    const QDate heute = today();
    m_month = QDate(heute.year(), heute.month(), 1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // It paints all of itself: what lies behind it is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int DateNavigator::cellW() const {
    return fontMetrics().horizontalAdvance(QStringLiteral("00")) + 10;
}

int DateNavigator::cellH() const {
    return fontMetrics().height() + 3;
}

QSize DateNavigator::sizeHint() const {
    // Eight columns are the week number and seven days; the two extra rows hold the month's title
    // and the day names. The 8 pixels are the gap after each month. monthRect uses the same
    // figures, and both must change together.
    return QSize(8 * cellW() + 2 * kMargin, kMonths * (kRows + 2) * cellH() + kMonths * 8 + 2 * kMargin);
}

// Takes any day of the month and reduces it to the first, which the grid arithmetic relies on.
void DateNavigator::setMonth(const QDate& d) {
    m_month = QDate(d.year(), d.month(), 1);
    update();
}

// Moves the months only when the current day would be out of sight. With March on top, 31 May
// changes nothing, while 1 June puts June on top.
void DateNavigator::setShown(const QDate& first, const QDate& last, const QDate& current) {
    QDate month = m_month;
    // The current day stays in sight.
    if (current.isValid() && (current < month || current >= month.addMonths(kMonths)))
        month = QDate(current.year(), current.month(), 1);
    // The view lays itself out again as its range is read, its days the same: nothing to paint then.
    if (first == m_first && last == m_last && current == m_current && month == m_month) return;
    m_first = first;
    m_last = last;
    m_current = current;
    m_month = month;
    update();
}

QRect DateNavigator::monthRect(int i) const {
    const int h = (kRows + 2) * cellH() + 8;
    return QRect(kMargin, kMargin + i * h, 8 * cellW(), h);
}

// The arrows sit at the two ends of the topmost month's title row.
void DateNavigator::resizeEvent(QResizeEvent*) {
    const int h = cellH();
    m_prev->setGeometry(kMargin, kMargin, h, h);
    m_next->setGeometry(kMargin + 8 * cellW() - h, kMargin, h, h);
}

// Counts from the Monday on or before the first of the month. For 15 May 2024 that is 29 April, 16
// days earlier: row 2, column 2, a Wednesday. The offsets of one column and two rows skip the week
// numbers, the title and the day names. `d` is expected to lie in month `i`.
QRect DateNavigator::dayRect(int i, const QDate& d) const {
    const QRect m = monthRect(i);
    const QDate one = m_month.addMonths(i);
    const QDate start = one.addDays(1 - one.dayOfWeek());
    const qint64 n = start.daysTo(d);
    const int row = int(n / 7), col = int(n % 7);
    return QRect(m.left() + (col + 1) * cellW(), m.top() + (row + 2) * cellH(), cellW(), cellH());
}

QPoint DateNavigator::pointOf(const QDate& d) const {
    for (int i = 0; i < kMonths; ++i) {
        const QDate one = m_month.addMonths(i);
        if (d.year() == one.year() && d.month() == one.month()) return dayRect(i, d).center();
    }
    // A day outside the months shown gives the null point (0, 0).
    return {};
}

QDate DateNavigator::dayAt(const QPoint& p) const {
    for (int i = 0; i < kMonths; ++i) {
        const QDate one = m_month.addMonths(i);
        // Tries only the month's own days, so titles, week numbers and blank cells give an invalid
        // date, which the mouse handler ignores.
        for (QDate d = one; d.month() == one.month(); d = d.addDays(1))
            if (dayRect(i, d).contains(p)) return d;
    }
    return {};
}

void DateNavigator::mousePressEvent(QMouseEvent* e) {
    const QDate d = dayAt(e->position().toPoint());
    if (d.isValid()) emit dayClicked(d);
}

void DateNavigator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Has to cover the whole widget, since WA_OpaquePaintEvent leaves the background to this
    // method.
    p.fillRect(rect(), palette().base());
    const QLocale loc;
    const QDate heute = today();
    QFont bold = font();
    bold.setBold(true);
    QFont small = font();
    scaleFont(small, 0.85);
    for (int i = 0; i < kMonths; ++i) {
        const QRect m = monthRect(i);
        const QDate one = m_month.addMonths(i);
        const QRect title(m.left(), m.top(), m.width(), cellH());
        p.fillRect(title, QColor(0xE4, 0xE8, 0xF0));
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(title, Qt::AlignCenter,
                   loc.standaloneMonthName(one.month()) + QLatin1Char(' ') + QString::number(one.year()));
        p.setFont(font());
        p.setPen(Qt::darkGray);
        for (int c = 0; c < 7; ++c)
            p.drawText(QRect(m.left() + (c + 1) * cellW(), m.top() + cellH(), cellW(), cellH()),
                       Qt::AlignCenter, loc.dayName(c + 1, QLocale::NarrowFormat));
        p.drawLine(m.left() + cellW(), m.top() + 2 * cellH() - 1, m.right(), m.top() + 2 * cellH() - 1);
        const QDate start = one.addDays(1 - one.dayOfWeek());
        for (int r = 0; r < kRows; ++r) {
            const QDate monday = start.addDays(r * 7);
            // Stops at a week that begins after the month's end: February 2021, 28 days from a
            // Monday, gets four week numbers.
            if (monday > one.addMonths(1).addDays(-1)) break;
            p.setFont(small);
            p.setPen(Qt::gray);
            p.drawText(QRect(m.left(), m.top() + (r + 2) * cellH(), cellW() - 4, cellH()),
                       Qt::AlignRight | Qt::AlignVCenter, QString::number(monday.weekNumber()));
        }
        p.setFont(font());
        for (QDate d = one; d.month() == one.month(); d = d.addDays(1)) {
            const QRect r = dayRect(i, d);
            // Fill, frame and number are painted in this order so that none hides the next. Both
            // ends of the range are included.
            if (m_first.isValid() && d >= m_first && d <= m_last) p.fillRect(r, QColor(0xCC, 0xDD, 0xF5));
            if (d == m_current) {
                p.setPen(QColor(0x30, 0x60, 0xB0));
                // An outline reaches one pixel beyond its rectangle on the right and at the
                // bottom; shrinking it keeps the frame inside the cell.
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
            // Today's red is tested first and so wins over the weekend colour, used for days 6 and
            // 7.
            p.setPen(d == heute           ? QColor(Qt::red)
                     : d.dayOfWeek() >= 6 ? QColor(0x80, 0x30, 0x30)
                                          : QColor(Qt::black));
            p.drawText(r, Qt::AlignCenter, QString::number(d.day()));
        }
    }
}

} // namespace scheduler
