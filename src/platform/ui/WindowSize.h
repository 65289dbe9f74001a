#pragma once
// The first size of a top-level window: what it asks for, within the available area of its screen
// with its frame, so that no window opens taller or wider than the screen with its buttons out of reach.
#include <QMargins>
#include <QSize>

class QWidget;

namespace ui {

// Gives the window its first size, `wanted` or else the size it has or asks for, shrunk to the
// available area of its screen less the window frame; a window not yet placed is centred over its
// parent (or the screen), and one that would reach past an edge moves inside. The frame is taken from
// the window when the system knows it, else from a window already shown, else a generous guess; when
// the system reports a larger frame after showing, the window is fitted once more.
void fitToScreen(QWidget* window, QSize wanted = QSize());

// The frame the window has or is expected to get (title bar and borders).
QMargins expectedFrame(const QWidget* window);

} // namespace ui
