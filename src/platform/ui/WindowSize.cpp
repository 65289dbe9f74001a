#include "WindowSize.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

// A title bar and borders as window managers draw them, when no window has shown its own yet.
const QMargins kGuessedFrame(8, 40, 8, 8);

QMargins frameOf(const QWidget* w) {
    if (!w || !w->isVisible()) return {};
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

bool known(const QMargins& m) {
    return !m.isNull();
}

QScreen* screenFor(const QWidget* w) {
    if (const QWidget* p = w->parentWidget(); p && p->window()->screen()) return p->window()->screen();
    if (w->screen()) return w->screen();
    return QGuiApplication::primaryScreen();
}

void place(QWidget* w, const QMargins& frame, bool keepPosition) {
    QScreen* screen = screenFor(w);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    // The layout's least size is kept; below it the window could not show its controls at all.
    const QSize least = w->minimumSize();
    QSize size = w->size().boundedTo(room).expandedTo(least);
    if (size != w->size()) w->resize(size);
    const QSize outer = size.grownBy(frame);
    QPoint topLeft;
    if (keepPosition) {
        topLeft = w->frameGeometry().topLeft();
    } else {
        const QWidget* over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        const QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : area.center();
        topLeft = centre - QPoint(outer.width() / 2, outer.height() / 2);
    }
    topLeft.setX(
        std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    topLeft.setY(
        std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    // For a window, move() places the frame's corner.
    if (topLeft != w->frameGeometry().topLeft() || !keepPosition) w->move(topLeft);
}

// Found by name: without a meta object of its own, findChild<FrameWatch*> would take any child.
const QLatin1String kFrameWatchName("__bvFrameWatch");

// Fits the window again once the system tells its real frame after showing.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* w, const QMargins& assumed) : QObject(w), m_window(w), m_assumed(assumed) {
        setObjectName(kFrameWatchName);
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize: {
            if (!m_window->isVisible()) break;
            const QMargins real = frameOf(m_window);
            if (!known(real)) break;
            if (real.top() > m_assumed.top() || real.bottom() > m_assumed.bottom() ||
                real.left() > m_assumed.left() || real.right() > m_assumed.right())
                place(m_window, real, true);
            deleteLater();
            m_window->removeEventFilter(this);
            break;
        }
        case QEvent::Hide:
            m_window->removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_window;
    QMargins m_assumed;
};

} // namespace

QMargins expectedFrame(const QWidget* w) {
    if (const QMargins own = frameOf(w); known(own)) return own;
    if (w && w->parentWidget()) {
        if (const QMargins m = frameOf(w->parentWidget()->window()); known(m)) return m;
    }
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != w && !(other->windowFlags() & Qt::FramelessWindowHint) && other->isWindow())
            if (const QMargins m = frameOf(other); known(m)) return m;
    return kGuessedFrame;
}

void fitToScreen(QWidget* w, QSize wanted) {
    if (!w || !w->isWindow()) return;
    // The layout sets the least size the window may have.
    if (w->layout()) w->layout()->activate();
    if (wanted.isValid())
        w->resize(wanted);
    else if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
    const QMargins frame = expectedFrame(w);
    place(w, frame, w->testAttribute(Qt::WA_Moved) || w->isVisible());
    if (!w->isVisible() && !w->findChild<QObject*>(kFrameWatchName, Qt::FindDirectChildrenOnly))
        new FrameWatch(w, frame);
}

} // namespace ui
