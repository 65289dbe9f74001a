#pragma once
// The start of the program.
#include <QCoreApplication>
#include <QString>
#include <QTimer>

namespace ui {

// Runs `work` on the window's thread a few seconds after the start, once the start has loaded what it
// needs: work that loads libraries or their data beside the window must not make the start wait (the
// system's loader lets one load run at a time).
inline void afterTheStart(void (*work)()) {
    if (QCoreApplication* app = QCoreApplication::instance()) QTimer::singleShot(3000, app, work);
}

// Loads at once, on threads of their own, what the main window's construction and first paint read
// from the disk: the image format and icon engine plugins its icons load, and the font files of its
// texts (regular and bold). The window's thread then finds them in memory instead of waiting for a
// busy disk while no event is served. Called once the application object exists; the threads are
// awaited when it ends. Also installs the box the window's thread shows while it waits for a locked
// file beyond a moment (db::Database::setLockWaitDisplay).
void beforeTheWindow();

// The line of the box the window's thread shows while it waits for a locked file (beforeTheWindow
// installs it): the file and who holds it.
QString lockWaitText(const QString& file, bool heldHere);

} // namespace ui
