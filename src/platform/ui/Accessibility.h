#pragma once
// Keyboard and screen reader rules that hold in every window.
class QAccessibleEvent;
class QWidget;
class QString;

namespace ui {

// Once per program; every ui::Form and the main window call it, later calls do nothing:
// - Tab and Shift+Tab leave every control for the next one in the window's Tab chain: date and time
//   fields (their parts are reached by typing the separator or by the arrow keys), multi-line texts and
//   grids (their cells by the arrow keys) included.
// - A combo box is named by its label, as every other labelled control is, and not by the text it
//   shows.
// - Enter on a focused button presses it (ui::enterPressesButtons).
// - The first Esc in a dialog's field the user changed puts its content back (ui::escPutsInputBack).
void setUpKeyboardAndNames();

// Puts the controls inside `root` into the Tab chain as its layouts lay them out: a grid row by row, left to
// right, a row of a box layout in its order, a group (a widget with a layout of its own) as a whole where
// it stands. So Tab follows the screen, each "..." right after its field, whatever order the controls were
// made in.
void tabOrderAsLaidOut(QWidget* root);

// What a screen reader announces as the control's name.
QString accessibleNameOf(QWidget* w);

// Whether a screen reader listens: Qt's accessibility is active, or an update handler is installed (a
// bridge of its own, or a test hearing what a reader would where the platform has none). The program
// makes its own announcements only then.
bool readerListens();
// Hands one of the program's own announcements to the reader.
void tellReader(QAccessibleEvent& event);

} // namespace ui
