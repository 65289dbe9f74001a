#pragma once
// A turn of the event loop between two long steps of building or starting the main window: what waits
// meanwhile is served (a posted call, a paint, the keys of a reading), the user's input waits, as while
// a key is being derived. Through the one rule for input while the window's thread works
// (db::offthread::serveWindow).
#include "platform/db/OffThread.h"

inline void luftHolen() {
    db::offthread::serveWindow();
}
