#include "BatchLoop.h"
#include "Database.h"
#include "Sql.h"
#include "internal/OffThread.h"
#include "internal/Sqlite.h"
#include "internal/WorkerConnection.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace db {

qint64 Batch::eachRow(const std::function<bool(qint64)>& row) {
    const qint64 begin = upTo - qint64(keys.size());
    qint64 done = 0;
    m_visited = 0;
    for (const qint64 k : keys) {
        if (m_visited > 0 && m_progress && m_progress->cancelled()) {
            m_cancelled = true;
            break;
        }
        if (row(k)) ++done;
        ++m_visited;
        if (m_progress) m_progress->step(begin + m_visited, m_total);
    }
    return done;
}

void Batch::afterCommit(std::function<void()> after) {
    m_after.push_back(std::move(after));
}

int BatchSize::next(int current, std::chrono::nanoseconds work, std::chrono::nanoseconds commit) const {
    if (!grows) return rows;
    const double w = std::chrono::duration<double>(work).count();
    const double c = std::chrono::duration<double>(commit).count();
    const double hold = std::chrono::duration<double>(kLockHold).count();
    double n = current;
    if (w > hold) {
        // The work alone holds the lock too long (the machine got busier): back to what fits.
        n = n * hold / w;
    } else if (2 * c > w) {
        // The commit costs more than half the work: fewer commits, but no batch beyond the lock's
        // limit at the rate this one worked.
        n = qMin(2 * n, w > 0 ? n * hold / w : 2 * n);
    } else if (4 * c < w) {
        // Commits are cheap again: the batches go back towards the caller's size.
        n = n / 2;
    }
    return int(qBound(double(rows), n, double(std::numeric_limits<int>::max())));
}

WalkResult inBatches(const std::vector<qint64>& keys, BatchSize batchSize, Progress* progress,
                     Database* write, const std::function<qint64(Batch&)>& work) {
    using Clock = std::chrono::steady_clock;
    WalkResult e;
    const qint64 total = qint64(keys.size());
    size_t n = size_t(batchSize.rows);
    // On the window's thread a batch keeps its size: a longer one would hold the window still. Nor does
    // it pause there: the window would stand still meanwhile.
    const bool windowThread = offthread::inWindowThread();
    if (windowThread) batchSize.grows = false;
    Clock::duration held{}; // the write lock held by the batches since the walk last gave way
    if (progress) progress->step(0, total);
    // In key order the walk goes over a sorted copy of the keys.
    std::vector<qint64> sorted;
    if (batchSize.keyOrder && !std::is_sorted(keys.begin(), keys.end())) {
        sorted = keys;
        std::sort(sorted.begin(), sorted.end());
    }
    const std::vector<qint64>& walk = sorted.empty() ? keys : sorted;
    for (size_t i = 0; i < walk.size() && !e.cancelled;) {
        if (progress && progress->cancelled()) {
            e.cancelled = true;
            break;
        }
        const size_t end = qMin(walk.size(), i + n);
        Batch s;
        s.keys = std::span<const qint64>(walk).subspan(i, end - i);
        s.upTo = qint64(end);
        s.m_progress = progress;
        s.m_total = total;
        qint64 done = 0;
        if (write) {
            // Immediate: a deferred batch would meet another workstation's lock at its first write and fail
            // at once instead of waiting for it.
            Database::Transaction tx(*write, true);
            // Timed from the lock on: waiting for another workstation's batch is neither work nor commit.
            const Clock::time_point begun = Clock::now();
            done = work(s);
            const Clock::time_point worked = Clock::now();
            tx.commit();
            const Clock::time_point committed = Clock::now();
            held += committed - begun;
            if (batchSize.grows && !s.m_cancelled && end < walk.size())
                n = size_t(batchSize.next(int(end - i), worked - begun, committed - worked));
        } else {
            done = work(s);
        }
        for (const auto& after : s.m_after)
            after();
        const qint64 visited = s.m_visited < 0 ? qint64(end - i) : s.m_visited;
        e.done += done;
        e.skipped += visited - done;
        e.cancelled = s.m_cancelled;
        if (s.m_visited < 0 && progress) progress->step(qint64(end), total);
        i = end;
        // Within a caller's transaction the lock stays held: no pause would let anyone in.
        if (write && !windowThread && held >= kGiveWayAfter && i < walk.size() && !e.cancelled &&
            !write->inTransaction()) {
            std::this_thread::sleep_for(kGiveWay);
            held = {};
        }
    }
    return e;
}

BatchCache::BatchCache(Database& d) : m_d(d) {
    QStringList schemas;
    {
        sql::Stmt st(d.handle(),
                     QStringLiteral("SELECT name FROM pragma_database_list WHERE name <> 'temp'"));
        while (st.step())
            schemas << st.text(0);
    }
    for (const QString& s : std::as_const(schemas)) {
        const QString pragma = QStringLiteral("PRAGMA %1.cache_size").arg(sql::quote(s));
        const qint64 before = d.scalar(pragma).toLongLong();
        // A size in pages (positive) or in KiB (negative).
        const qint64 kib =
            before < 0
                ? -before
                : before * d.scalar(QStringLiteral("PRAGMA %1.page_size").arg(sql::quote(s))).toLongLong() /
                      1024;
        if (kib >= kKib) continue;
        d.exec(pragma + QStringLiteral(" = %1").arg(-kKib));
        m_before.append({s, before});
    }
}

BatchCache::~BatchCache() {
    // A smaller cache frees the pages beyond it at once.
    for (const auto& [s, before] : std::as_const(m_before))
        try {
            m_d.exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(sql::quote(s)).arg(before));
        } catch (const Error&) {
            // A connection that failed keeps the room until it closes.
        }
}

BatchReader::BatchReader(DataSet* source, std::vector<qint64> keys, int batchSize)
    : BatchReader(source, std::make_shared<const std::vector<qint64>>(std::move(keys)), batchSize) {}

BatchReader::BatchReader(DataSet* source, std::shared_ptr<const std::vector<qint64>> keys, int batchSize)
    : m_source(source), m_keys(std::move(keys)) {
    if (batchSize > 0 && source && readsByKey(*source)) m_batchSize = size_t(batchSize);
}

bool BatchReader::readsByKey(const DataSet& source) {
    return source.canModify() && !source.baseTable().isEmpty();
}

DataSet* BatchReader::row(size_t pos) {
    if (pos >= size() || !m_source) return nullptr;
    const std::vector<qint64>& keys = *m_keys;
    DataSet* cursor = m_source;
    if (m_batchSize > 0) {
        // The first batch is a small one, so the first rows (a first page shown) do not wait for a
        // whole batch.
        const size_t first = qMin(m_batchSize, kFirstBatch);
        const size_t start = pos < first ? 0 : first + (pos - first) / m_batchSize * m_batchSize;
        if (!m_batch || start != m_start) {
            m_batch.reset();
            const size_t end = qMin(keys.size(), start == 0 ? first : start + m_batchSize);
            // Read by a worker: a batch of a long list on a busy disk would hold the window still.
            m_batch = m_source->rowsWithKeysOnWorker(
                std::vector<qint64>(keys.begin() + qint64(start), keys.begin() + qint64(end)), m_connection);
            m_start = start;
        }
        cursor = m_batch.get();
    }
    const qint64 key = keys[pos];
    DataSet& b = *cursor;
    // The batch holds every row it found when it was read: a row deleted before then is not in it, one
    // deleted since is handed on as it was read (a statement per row would take the file's lock each
    // time). A row not held is looked for as findKey does.
    if (cursor == m_source || !b.active() || b.streaming() || b.m_state != DataSet::State::Browse ||
        !b.m_rows.find(key))
        return b.findKey(key) ? cursor : nullptr;
    const qint64 p = b.m_keys.positionOf(key);
    if (p < 0) return nullptr;
    b.m_pos = p;
    b.m_key = key;
    b.m_bof = b.m_eof = false;
    emit b.currentChanged();
    return cursor;
}

WalkResult forAllRows(DataSet& list, Progress* progress, const std::function<void(DataSet& row)>& work,
                      BatchSize batchSize) {
    Database* d = list.database();
    if (!d || !d->isOpen())
        throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(list.databaseName()));
    if (const QString c = list.keyHiddenBy(); !c.isEmpty())
        throw DataSet::keyHiddenError(list.baseTable(), c);
    // Keys of the list as it stands now: rows changed or deleted on the way are neither missed nor
    // visited twice. Shared with the list, not copied: a million keys copied would hold the window.
    const auto keys = list.sharedKeySnapshot();
    return inBatches(*keys, batchSize, progress, d, [&](Batch& s) {
        const std::unique_ptr<DataSet> rows =
            list.rowsWithKeys(std::vector<qint64>(s.keys.begin(), s.keys.end()));
        return s.eachRow([&](qint64 k) {
            // Not found: deleted meanwhile, also by the work itself further up the list.
            if (!rows->findKey(k)) return false;
            EditGuard b(*rows);
            work(*rows);
            b.post();
            return true;
        });
    });
}

WalkResult setAllRows(DataSet& list, Progress* progress, const QString& field, const QString& value,
                      BatchSize batchSize) {
    const auto keys = list.sharedKeySnapshot();
    return setAllRows(list, *keys, progress, field, value, batchSize);
}

WalkResult setAllRows(DataSet& list, const std::vector<qint64>& keys, Progress* progress,
                      const QString& field, const QString& value, BatchSize batchSize) {
    Database* d = list.database();
    if (!d || !d->isOpen())
        throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(list.databaseName()));
    const QString table = list.baseTable();
    // The expression works on stored values: an encrypted table holds none it could read.
    if (table.isEmpty() || !list.canModify() || d->isEncrypted(table))
        throw Error(QStringLiteral("Die Liste kann nicht geändert werden"));
    if (const QString c = list.keyHiddenBy(); !c.isEmpty()) throw DataSet::keyHiddenError(table, c);
    const QString head =
        QStringLiteral("UPDATE %1 SET %2 = %3 WHERE ").arg(sql::quote(table), sql::quote(field), value);
    // The same value for every row whatever their order: each batch in key order.
    const BatchCache cache(*d);
    return inBatches(keys, batchSize.inKeyOrder(), progress, d, [&](Batch& s) {
        d->aboutToWrite(table, nullptr);
        s.afterCommit([&] { d->written(table, nullptr, {field}, false, -1); });
        return qint64(d->exec(head + inKeys(QStringLiteral("rowid"), s.keys)));
    });
}

namespace {

// The worker's side of the progress: steps and the cancel cross threads as plain values.
class Forwarder : public Progress {
public:
    void step(qint64 done, qint64 total) override {
        m_total.store(total);
        m_done.store(done);
    }
    bool cancelled() override { return m_halt.load(); }
    qint64 done() const { return m_done.load(); }
    qint64 total() const { return m_total.load(); }
    void halt() { m_halt.store(true); }

private:
    std::atomic<qint64> m_done{0}, m_total{0};
    std::atomic<bool> m_halt{false};
};

} // namespace

WalkResult onWorker(Progress* progress, const std::function<WalkResult(Progress*)>& work) {
    // Off the window's thread the work runs right there (offthread::run) and reports to the caller's
    // progress itself.
    if (!offthread::inWindowThread()) return work(progress);
    Forwarder w;
    const auto show = [&] {
        if (!progress) return;
        progress->step(w.done(), w.total());
        if (progress->cancelled()) w.halt();
    };
    // Shown once at least, however quick the worker is; set only, the wait serves the window.
    {
        const offthread::Quiet quiet;
        show();
    }
    WalkResult e;
    offthread::Wait wait;
    wait.tick = show;
    // A failing progress report must not leave the worker behind.
    wait.halt = [&] { w.halt(); };
    offthread::run(
        [&] {
            sql::quietThread();
            e = work(&w);
        },
        wait);
    // The last figures, set only: nothing after the work serves the window.
    if (progress) {
        const offthread::Quiet quiet;
        progress->step(w.done(), w.total());
    }
    return e;
}

namespace {

QMutex g_logLock;
QList<StatementLog::Run>* g_log = nullptr;

std::function<void()>* g_beforeEach = nullptr;

int logStatement(unsigned, void*, void* stmt, void*) {
    const char* text = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    QMutexLocker l(&g_logLock);
    if (g_beforeEach) (*g_beforeEach)();
    if (g_log) g_log->append({std::this_thread::get_id(), QString::fromUtf8(text ? text : "")});
    return 0;
}

int registerLog(sqlite3* h, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT, logStatement, nullptr);
    return SQLITE_OK;
}

using EntryPoint = void (*)();

} // namespace

StatementLog::StatementLog(const QList<Database*>& opened) : m_open(opened) {
    {
        QMutexLocker l(&g_logLock);
        if (g_log || g_beforeEach) throw Error(QStringLiteral("Es läuft schon ein Anweisungsprotokoll"));
        g_log = new QList<Run>;
    }
    // A kept connection used meanwhile is then one opened meanwhile, and so logged.
    worker::closeKept();
    for (Database* d : m_open)
        if (d && d->handle()) sqlite3_trace_v2(d->handle(), SQLITE_TRACE_STMT, logStatement, nullptr);
    sqlite3_auto_extension(reinterpret_cast<EntryPoint>(&registerLog));
}

StatementLog::StatementLog(std::function<void()> beforeEach) : m_record(false) {
    {
        QMutexLocker l(&g_logLock);
        if (g_log || g_beforeEach) throw Error(QStringLiteral("Es läuft schon ein Anweisungsprotokoll"));
        g_beforeEach = new std::function<void()>(std::move(beforeEach));
    }
    worker::closeKept();
    sqlite3_auto_extension(reinterpret_cast<EntryPoint>(&registerLog));
}

StatementLog::~StatementLog() {
    sqlite3_cancel_auto_extension(reinterpret_cast<EntryPoint>(&registerLog));
    for (Database* d : m_open)
        if (d && d->handle()) sqlite3_trace_v2(d->handle(), 0, nullptr, nullptr);
    // Connections opened meanwhile may still trace; with no record they note nothing.
    QMutexLocker l(&g_logLock);
    if (!m_record) {
        delete g_beforeEach;
        g_beforeEach = nullptr;
        return;
    }
    delete g_log;
    g_log = nullptr;
}

QList<StatementLog::Run> StatementLog::runs() const {
    QMutexLocker l(&g_logLock);
    return g_log ? *g_log : QList<Run>{};
}

} // namespace db
