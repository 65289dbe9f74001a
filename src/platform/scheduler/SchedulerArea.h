#pragma once
// Inside the scheduler widget: the painted area of the views, shared by the view's own files (the view,
// its navigation, the day/week and month painters, the keyboard cursor). Not for use outside.
#include "platform/scheduler/ColorBox.h"
#include "platform/scheduler/DateNavigator.h"
#include "platform/scheduler/Geometry.h"
#include "platform/scheduler/SchedulerView.h"

#include <QAccessible>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QWidget>

namespace scheduler {

// The area's accessible interface (a list of the shown appointments); installed once.
QAccessibleInterface* areaAccessibleFactory(const QString&, QObject* o);

// The painted area of the views.
class SchedulerArea : public QWidget {
public:
    explicit SchedulerArea(SchedulerView* view);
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

// Colours and small texts the painters share.
inline const QColor kLine(0xE2, 0xE4, 0xE8);
inline const QColor kHourLine(0xB8, 0xBC, 0xC4);
inline const QColor kHeader(0xE4, 0xE8, 0xF0);
inline const QColor kSelection(0xCC, 0xDD, 0xF5);

inline QColor stateColor(int state) {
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
inline void outline(QPainter& p, const QRect& r, const QColor& color) {
    if (r.width() <= 0 || r.height() <= 0) return;
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

inline QString hm(Clock c) {
    return clockTime(c).toString(QStringLiteral("HH:mm"));
}

inline QColor light(int bgr) {
    if (bgr == 0) return QColor(0xF4, 0xF6, 0xFA);
    return toQColor(bgr).lighter(150);
}

} // namespace scheduler
