#pragma once
// The start of the program.
#include <QCoreApplication>
#include <QTimer>

namespace ui {

// Runs `work` on the window's thread a few seconds after the start, once the start has loaded what it
// needs: work that loads libraries or their data beside the window must not make the start wait (the
// system's loader lets one load run at a time).
inline void afterTheStart(void (*work)()) {
    if (QCoreApplication* app = QCoreApplication::instance()) QTimer::singleShot(3000, app, work);
}

} // namespace ui
