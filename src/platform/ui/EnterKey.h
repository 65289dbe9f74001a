#pragma once

class QWidget;

namespace ui {

// The one place where Enter moves on. When on, Enter/Return in a dialog moves the focus to the next
// control (like Tab), except on push buttons, multi-line text edits, item views and their cell editors,
// in Qt's own dialogs (file, message, input, wizard ...) and in places that handle Enter themselves (see
// keepEnter).
// Installed once as an application event filter; needs the QApplication to exist.
void setEnterMovesNext(bool on);

// Enter on a focused push or tool button presses it, as the space bar does, in every window of the
// program (not in Qt's own dialogs). Installs the filter above; every ui::Form and the main window call it.
void enterPressesButtons();
bool enterMovesNext();

// Marks a widget, or a whole dialog, that handles Enter itself (a list whose Enter takes the row,
// a search edit whose Enter starts the search): Enter reaches it unchanged.
void keepEnter(QWidget* widget, bool keep = true);

// Whether `window` is one of Qt's own dialogs (file, message, input, wizard ...), whose keys stay Qt's.
bool isQtOwnDialog(const QWidget* window);

// Moves the focus on from `w` as Enter does: to the next control, past the side buttons.
void enterMoveOn(QWidget* w);

// Marks a control that Enter's move from field to field passes over (a button beside a field, which
// Tab reaches).
void enterPassesOver(QWidget* widget);

// Marks a control, or a whole dialog, where Enter moves on whatever the setting (entry dialogs that are
// filled field by field). The exceptions above hold inside a marked dialog; a push button marked itself
// moves on too.
void enterAlwaysMovesNext(QWidget* widget);

} // namespace ui
