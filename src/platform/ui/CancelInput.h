#pragma once
// The receivers a cancel control takes input for (db::offthread::CancelControl) while the window's
// other input is held back.
#include <functional>

class QObject;
class QWidget;

namespace ui {

// `box` with everything in it, and its window.
std::function<bool(const QObject*)> takesAllOf(QWidget* box);
// A dialog's cancel button: the button, and the dialog and its window, where a click or Esc arrives
// first (the dialog's other controls wait).
std::function<bool(const QObject*)> takesCancelOf(QWidget* dialog, QWidget* button);

} // namespace ui
