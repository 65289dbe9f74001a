#pragma once
// A connection of one's own to the file of a window's database, for work on a worker thread: the window's
// database is asked for its file and lock timeout on the window's thread, the worker opens with them.
#include "Database.h"

#include <QString>
#include <memory>

namespace db {

struct ConnectionTarget {
    ConnectionTarget(const QString& location, int busyTimeout)
        : location(location), busyTimeout(busyTimeout) {}
    // The file of `d` and how long it waits for another workstation's lock. Read on the thread of `d`.
    explicit ConnectionTarget(const Database& d) : location(d.location()), busyTimeout(d.busyTimeout()) {}

    // A new connection of the program's session to the file, which must exist, waiting `busyTimeout` for
    // a lock before a statement fails as busy. Throws Error.
    std::unique_ptr<Database> open() const;

    QString location;
    int busyTimeout;
};

} // namespace db
