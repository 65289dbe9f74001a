#pragma once
// One loop for all work over many rows: the batch loop (inBatches), its pull form for readers that ask
// row by row (BatchReader), the walk over all listed rows built on it, and the worker it can run on.
#include "DataSet.h"
#include "Progress.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace db {

class Database;
namespace worker {
class Connection;
}

struct WalkResult {
    qint64 done = 0;        // rows handed to the work
    qint64 skipped = 0;     // listed rows gone (or no longer listed) when their turn came
    bool cancelled = false; // stopped by the progress interface
};

// Rows a batch of a walk takes. A walk that writes starts with `rows`; while its commits weigh against
// its work (a disk that other writers keep busy makes every commit wait for their flushes) the batches
// grow, at most doubling from one to the next, as far as one batch's work holds the write lock for
// kLockHold, and shrink back towards `rows` once commits are cheap again. `fixed` keeps every batch at
// `rows`. A walk that only reads keeps `rows`, and so does one on the window's thread.
struct BatchSize {
    BatchSize(int rows) : rows(qMax(1, rows)) {} // NOLINT(google-explicit-constructor): a number is a size
    static BatchSize fixed(int rows) {
        BatchSize b(rows);
        b.grows = false;
        return b;
    }
    // The rows of the batch after one of `current` rows whose work took `work` and whose commit took
    // `commit`.
    int next(int current, std::chrono::nanoseconds work, std::chrono::nanoseconds commit) const;

    // The longest one batch's work should hold the write lock: another workstation waits that long
    // and the commit besides, within its busy timeout of several seconds.
    static constexpr std::chrono::milliseconds kLockHold{2000};

    // The same size with the walk in key order (see keyOrder).
    BatchSize inKeyOrder() const {
        BatchSize b = *this;
        b.keyOrder = true;
        return b;
    }

    int rows = 1;
    bool grows = true;
    // The walk takes its keys in key order, not in the order given: for work whose result does not depend
    // on the order of its rows (a delete, a replace). A list sorted by a column spreads its rows over the
    // whole file, and a batch of them touches a page per row; in key order the engine walks the table and
    // its indexes from front to back once, as a statement over the whole table would. A cancel leaves
    // the rows done in key order.
    bool keyOrder = false;
};

// A walk that writes lets go of the write lock for kGiveWay between two batches once its batches have held
// it for kGiveWayAfter since it last did. Our own workstations queue for their turn (Database::begin); a
// program that writes the same file without queueing (the billing program) waits in the engine's busy
// handler, which sleeps up to 100 ms at a time, and would otherwise wake only to find the next batch
// holding the lock again.
inline constexpr std::chrono::milliseconds kGiveWayAfter{1000};
inline constexpr std::chrono::milliseconds kGiveWay{150};

// One batch of a walk (inBatches), as its work gets it.
class Batch {
public:
    std::span<const qint64> keys; // the batch's keys, in the walk's order (key order with keyOrder)
    qint64 upTo = 0;              // keys up to the batch's end, this batch included

    // Walks the batch row by row: asks for a cancel before each row but the first (the walk asked before
    // the batch) and reports each row done. `row` answers false for a row that is gone (skipped).
    // Answers the rows done. Without it the batch is reported once, when committed.
    qint64 eachRow(const std::function<bool(qint64 key)>& row);
    // Runs `after` once the batch is committed (right after the work when the walk writes nothing); not
    // when it fails.
    void afterCommit(std::function<void()> after);

private:
    friend WalkResult inBatches(const std::vector<qint64>&, BatchSize, Progress*, Database*,
                                const std::function<qint64(Batch&)>&);
    Progress* m_progress = nullptr;
    qint64 m_total = 0;
    qint64 m_visited = -1; // rows eachRow walked; -1: the work took the batch whole
    bool m_cancelled = false;
    std::vector<std::function<void()>> m_after;
};

// The one loop over many rows: walks `keys` in their order in batches of `batchSize` and hands each
// batch to `work`, which answers how many of its rows it did (the rest count as skipped). Before each
// batch `progress` (may be null) is asked for a cancel; it hears 0 of the total first, then each
// batch's end once committed (or each row, see Batch::eachRow). With `write` a batch runs under
// BEGIN IMMEDIATE on that connection, so another workstation waits between batches rather than failing,
// and is committed after its work; the batches may grow then (see BatchSize), and off the window's thread
// the walk gives way between them (kGiveWay). A cancel keeps the batches
// done, the one it stopped in included; an exception undoes its own batch, leaves the batches before it
// and is thrown on. Without `write` the work only reads. Runs on the calling thread: on a worker through
// onWorker, with connections opened there.
WalkResult inBatches(const std::vector<qint64>& keys, BatchSize batchSize, Progress* progress,
                     Database* write, const std::function<qint64(Batch&)>& work);

// Room in the page cache of the connection `d` for the pages a batch of a walk changes, while it lives. The
// engine's own cache holds a few hundred pages, and every changed page it writes out before the commit
// waits for a journal sync of its own: a batch over a list sorted by a column changes pages all over the
// file and its indexes. Each database of the connection gets up to kKib; the engine takes the room only as
// pages are read, and it is given back when this ends.
class BatchCache {
public:
    explicit BatchCache(Database& d);
    ~BatchCache();
    BatchCache(const BatchCache&) = delete;
    BatchCache& operator=(const BatchCache&) = delete;

    static constexpr int kKib = 32 * 1024;

private:
    Database& m_d;
    QList<QPair<QString, qint64>> m_before; // each database's cache_size before
};

// The same walk for a reader that asks for one row after another (a print run's records): the rows of
// `source` with `keys`, read a batch of `batchSize` at a time on a cursor of their own, so `source`
// (and a grid on it) never moves. Each batch is read by a worker connection when its first row is asked
// for (the window painting meanwhile), so a row deleted before its batch is skipped. With `batchSize` 0, or
// when `source` is no live cursor on one table, `source` itself is placed on each key.
class BatchReader {
public:
    BatchReader() = default;
    BatchReader(DataSet* source, std::vector<qint64> keys, int batchSize);
    // The same over a shared snapshot (DataSet::sharedKeySnapshot), not copied.
    BatchReader(DataSet* source, std::shared_ptr<const std::vector<qint64>> keys, int batchSize);
    size_t size() const { return m_keys ? m_keys->size() : 0; }
    // Only a live cursor on one table can read rows by key on a cursor of its own.
    static bool readsByKey(const DataSet& source);
    // The row at `pos` of the keys, or null when it is gone (deleted meanwhile) or `pos` lies past the end.
    DataSet* row(size_t pos);

    // Rows of the first batch at most.
    static constexpr size_t kFirstBatch = 100;

private:
    DataSet* m_source = nullptr;
    std::shared_ptr<const std::vector<qint64>> m_keys;
    size_t m_batchSize = 0;
    std::unique_ptr<DataSet> m_batch;
    size_t m_start = 0;
    std::shared_ptr<worker::Connection> m_connection; // the batches' worker connection, for the whole run
};

// Walks a snapshot of the list's keys in the list's order and hands each row that still exists to
// `work`, in edit mode (the loop posts it; `work` may delete the row instead). Rows are committed
// in batches of `batchSize` under BEGIN IMMEDIATE, so another workstation waits between batches rather
// than failing. A cancel keeps the rows done so far; an exception undoes the batch it happened in and
// leaves the batches before it. `progress` may be null.
WalkResult forAllRows(DataSet& list, Progress* progress, const std::function<void(DataSet& row)>& work,
                      BatchSize batchSize = 300);

// The same walk for a change one expression makes: every listed row that still exists gets `value` (SQL
// over the row's own columns) in its column `field`, one statement per
// batch under BEGIN IMMEDIATE (a statement is quick, a commit is not: the batches are large). The result is
// the same as setting it row by row, without reading the rows. Throws when the list is no live cursor on one
// plain table.
WalkResult setAllRows(DataSet& list, Progress* progress, const QString& field, const QString& value,
                      BatchSize batchSize = 5000);
// The same for the rows `keys` of the list's table (the keys a window lists, taken by the caller).
WalkResult setAllRows(DataSet& list, const std::vector<qint64>& keys, Progress* progress,
                      const QString& field, const QString& value, BatchSize batchSize = 5000);

// Runs `work` beside the window (offthread::run, the one wait of the program: docs/threads.md) while
// this thread waits: the window keeps painting (user input waits), `progress` (may be null) shows the
// steps the worker reports at every tick, and its "Abbrechen" reaches the worker at the worker's next
// question. `work` opens its own connections on that thread and reports to the interface it is given.
// An exception of the worker is thrown here, once it has ended. Off the window's thread the work runs
// right there and reports to `progress` itself.
WalkResult onWorker(Progress* progress, const std::function<WalkResult(Progress* steps)>& work);

// Test aid: records the statements run while it lives, each with the thread that ran it (every run of a
// prepared statement counts): on the connections given and on every connection opened meanwhile. One
// at a time.
class StatementLog {
public:
    explicit StatementLog(const QList<Database*>& opened = {});
    // Test seam: `beforeEach` runs as each statement begins, on the thread that runs it (a test stops
    // the process there). Nothing is recorded then.
    explicit StatementLog(std::function<void()> beforeEach);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    struct Run {
        std::thread::id thread;
        QString text;
    };
    QList<Run> runs() const;

private:
    QList<Database*> m_open;
    bool m_record = true;
};

} // namespace db
