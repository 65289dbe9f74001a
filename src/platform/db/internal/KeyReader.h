#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Reads the ordered keys of a long list on a connection of its own in a thread of its own, so that
// the window's thread goes on while a million keys are read. The keys arrive in chunks; a cancel
// interrupts the engine at once.
#include "../DataSet.h"
#include "platform/db/HoldReadings.h"

#include <QString>
#include <QVariantMap>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

namespace db::keys {

// Keys of a first screen: handed before the rest of a long list.
constexpr int kFirstScreenKeys = 200;

struct Request {
    QString file;                                // the main database file
    QList<std::pair<QString, QString>> attached; // (schema, file) joined to the reading connection
    QString sql;                                 // SELECT rowid ... in the list's order
    QVariantMap params;
    bool sortAtEnd = false; // key order: read in the engine's order, sorted once at the end
    // Keys the list held before (another order of the same rows reads as many): room reserved once
    // instead of the list copied at every doubling.
    size_t expectedKeys = 0;
    // With sortAtEnd: the first keys in key order, read first (in the same read transaction) and
    // handed at once, so that the list shows its first screen before the rest is sorted.
    QString firstSql;
    int busyTimeoutMs = 8000;
    // A list of one table in an order of its columns: the rows' sort values are copied in parts, each
    // its own short read, and sorted from the copy. A long sort then holds no lock on the file that
    // another workstation's commit would wait for. Empty: `sql` is read as one statement.
    QString partsTable;     // the table, unquoted
    QString partsCondition; // the list's condition (may be empty)
    QString partsOrder;     // the ORDER BY terms
    // The asking connection and its count of written rows: a reading of the same keys started for
    // the same connection with no write between serves a second request (two cursors opened on
    // one table read its keys once). Null: never shared.
    const void* connection = nullptr;
    qint64 writes = 0;
    // The rows a window reads first once the list is there, read here before the keys are handed so
    // that their pages are in memory then: a read on the window's thread waits for no disk. The
    // statement takes the keys as a JSON array in :__keys; `standOn` is the record the list stays on
    // (-1: the first).
    QString rowsSql;
    qint64 standOn = -1;
};

// The statement that reads the rows of some keys of a list (its select list, from one table).
inline QString rowsSql(const QString& select, const QString& from) {
    return QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (SELECT value FROM json_each(:__keys))")
        .arg(select, from);
}

struct Reading;

// What one requester receives.
struct Job {
    std::mutex lock;
    std::condition_variable arrivedOrDone;
    std::vector<qint64> arrived; // read and not yet taken
    // `arrived` holds every key read so far, from the first on: it replaces what was taken before (so
    // the taker swaps it in, never copies a long list), and `ascending` tells whether it is in key order.
    bool whole = false;
    bool ascending = true;
    // The requester shows no list before the whole one (it waits for a record that only the whole
    // list places, or keeps the old list until the new one is read): it gets the first screen and
    // the whole list, and no copy of the keys read so far in between.
    std::atomic<bool> wholeOnly{false};
    // The record it then stands on (-1: none), whose rows the reading reads ahead in place of the
    // request's `standOn`.
    std::atomic<qint64> standOn{-1};
    bool done = false;
    bool failed = false; // the statement could not run here (the caller reads the keys itself)
    bool cancelled = false;
    QString error;
    std::shared_ptr<Reading> reading; // the worker's side; cleared when done
    // Called under `lock` whenever keys arrive or the reading ends, so that the requester takes them
    // at once instead of at its next look; the requester clears it before it lets go of the job.
    std::function<void()> wake;
};

// Starts reading, or joins a running reading of the same keys; the returned job receives the keys
// and calls `wake` as they arrive.
std::shared_ptr<Job> start(const Request& r, std::function<void()> wake = {});
// Stops a job: its keys are dropped; the reading stops at once when no other job waits for it.
void cancel(const std::shared_ptr<Job>& job);
// The requester lets go of a job that has ended: it is woken no more.
void release(const std::shared_ptr<Job>& job);

// Readings of this process since it started: started, run to their end for a waiting job, stopped
// because nobody waits for them any more, and still running.
using Counts = DataSet::WorkerReadings;
Counts counts();

} // namespace db::keys
