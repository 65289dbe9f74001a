#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Reads the ordered keys of a long list on a connection of its own in a thread of its own, so that
// the window's thread goes on while a million keys are read. The keys arrive in chunks; a cancel
// interrupts the engine at once.
#include <QString>
#include <QVariantMap>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

namespace db::keys {

struct Request {
    QString file;                                // the main database file
    QList<std::pair<QString, QString>> attached; // (schema, file) joined to the reading connection
    QString sql;                                 // SELECT rowid ... in the list's order
    QVariantMap params;
    bool sortAtEnd = false; // key order: read in the engine's order, sorted once at the end
    int busyTimeoutMs = 8000;
};

struct Job {
    std::mutex lock;
    std::condition_variable arrivedOrDone;
    std::vector<qint64> arrived; // read and not yet taken
    bool done = false;
    bool failed = false; // the statement could not run here (the caller reads the keys itself)
    bool cancelled = false;
    QString error;
    sqlite3* handle = nullptr; // while the statement runs: for the interrupt
};

// Starts reading; the returned job receives the keys.
std::shared_ptr<Job> start(const Request& r);
// Stops a read: the keys read so far are dropped, the thread ends soon.
void cancel(const std::shared_ptr<Job>& job);

} // namespace db::keys
