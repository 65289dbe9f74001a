#pragma once
// A turn of the event loop between two long steps of building or starting the main window: what waits
// meanwhile is served (a posted call, a paint, the keys of a reading), the user's input waits, as while
// a key is being derived.
#include <QCoreApplication>
#include <QEventLoop>

inline void luftHolen() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
