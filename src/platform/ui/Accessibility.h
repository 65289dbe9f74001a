#pragma once
// Keyboard and screen reader rules that hold in every window.
class QWidget;
class QString;

namespace ui {

// Once per program; every ui::Form and the main window call it, later calls do nothing:
// - Tab and Shift+Tab leave every control for the next one in the window's Tab chain: date and time
//   fields (their parts are reached by typing the separator or by the arrow keys), multi-line texts and
//   grids (their cells by the arrow keys) included.
// - A combo box is named by its label, as every other labelled control is, and not by the text it
//   shows.
void setUpKeyboardAndNames();

// What a screen reader announces as the control's name.
QString accessibleNameOf(QWidget* w);

} // namespace ui
