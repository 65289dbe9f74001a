#pragma once
// Runs maintenance work (a reorganisation, a database copy) on a thread beside the window while it
// keeps painting: the work opens its own connections there, and what it has to say reaches the
// window through `imFenster`, in order, on the window's thread.
#include <QObject>

#include <functional>

namespace wartung {

// Runs `arbeit` beside the window (db::offthread::run) and waits until it is done. A failure of the
// work is thrown on here, after every message it posted before has been handled.
// `eingaben`: the user may click and type meanwhile (a window with a cancel button).
void laufe(const std::function<void()>& arbeit, bool eingaben = false);

// From the work: runs `f` on the window's thread (queued, in order; `empfaenger` must live until
// laufe() returns).
void imFenster(QObject* empfaenger, std::function<void()> f);
// To wait until `f` has run (a message box the user must close before the work goes on):
// ui::imFensterWarten, which does not run it once the program quits (the work goes on as after the box).

} // namespace wartung
