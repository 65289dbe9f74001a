#pragma once
// Quitting while other windows or long work still run beneath the caller: a modal dialog with its
// message box, when the quit was reached through the accessibility tree (as a screen reader does), or
// a run under the hourglass that lets events through. The shutdown frees the data module those
// windows work on, so they end first, and the shutdown follows once their event loops have returned.
#include <functional>

class QWidget;

namespace beenden {

// A modal window other than `haupt` is shown (dialog, message box, progress box), or work runs under
// the hourglass.
bool laeuftNochEtwas(const QWidget* haupt);

// Closes those windows (dialogs and message boxes rejected, a progress box cancelled), ends every
// running event loop and runs `danach` once the program's main loop has returned. Asked again before
// that, it only closes windows opened meanwhile.
void nachDenFenstern(QWidget* haupt, std::function<void()> danach);

} // namespace beenden
