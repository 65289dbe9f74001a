#include "internal/KeyReader.h"
#include "internal/OffThread.h"
#include "internal/Running.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"
#include "internal/WorkerConnection.h"
#include "platform/db/Database.h"
#include "platform/db/Resident.h"
#include "platform/db/Sql.h"

#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <limits>
#include <span>
#include <thread>

namespace db::keys {

// One statement on one worker connection, for every job that waits for its keys.
struct Reading {
    Request request;
    std::mutex lock;
    std::vector<std::weak_ptr<Job>> jobs;
    std::vector<qint64> handed; // the first screen, for a job that joins later
    bool joinable = true;       // nothing beyond the first screen handed yet
    bool finished = false;
    sqlite3* handle = nullptr; // while the statement runs: for the interrupt
    // Nobody waits any more. The engine asks it every few thousand steps, so a cancel that falls
    // between two statements (where sqlite3_interrupt is lost) stops the reading all the same.
    std::atomic<bool> stop{false};
};

namespace {

// Readings still running when the program ends are stopped and awaited, so that no thread outlives
// the engine.
struct Readings : Running<Reading> {
    Counts counts; // under the lock; `running` is the number of readings registered

    ~Readings() {
        stopAll(
            [](Reading& rd) {
                std::lock_guard r(rd.lock);
                for (const auto& j : rd.jobs)
                    if (auto job = j.lock()) {
                        std::lock_guard g(job->lock);
                        job->cancelled = true;
                        job->wake = nullptr;
                    }
                rd.stop = true;
                if (rd.handle) sqlite3_interrupt(rd.handle);
            },
            std::chrono::seconds(10));
        worker::closeKept();
    }
};

Readings& running() {
    static Readings r;
    return r;
}

// The jobs still waiting; the reading's lock is held.
std::vector<std::shared_ptr<Job>> waiting(Reading& rd) {
    std::vector<std::shared_ptr<Job>> out;
    for (const auto& w : rd.jobs)
        if (auto job = w.lock()) {
            std::lock_guard l(job->lock);
            if (!job->cancelled) out.push_back(job);
        }
    return out;
}

// Gives the keys to every waiting job (the last one takes the vector itself).
void hand(Reading& rd, std::vector<qint64>& keys, bool firstScreen = false) {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard l(rd.lock);
        // Room for the first screen, which the job puts in front (no second copy of a long list).
        const size_t room = keys.size() + rd.handed.size();
        if (firstScreen && rd.joinable) {
            rd.handed = keys;
        } else {
            rd.joinable = false;
            std::vector<qint64>().swap(rd.handed);
        }
        jobs = waiting(rd);
        for (size_t i = 0; i < jobs.size(); ++i) {
            Job& job = *jobs[i];
            std::lock_guard g(job.lock);
            if (job.arrived.empty() && i + 1 == jobs.size()) {
                job.arrived.swap(keys);
            } else {
                if (job.arrived.empty()) job.arrived.reserve(room);
                job.arrived.insert(job.arrived.end(), keys.begin(), keys.end());
            }
            if (job.wake) job.wake();
        }
    }
    keys.clear();
    for (const auto& job : jobs)
        job->arrivedOrDone.notify_all();
}

// A copy of `keys` with room for `room`, its pages mapped in one call instead of faulted one by one.
std::vector<qint64> copyOf(const std::vector<qint64>& keys, size_t room) {
    std::vector<qint64> all;
    all.reserve(room);
    mapResident(all.data(), all.data() + keys.size());
    all.assign(keys.begin(), keys.end());
    return all;
}

// Gives every waiting job all keys read so far, in place of what it had: a copy each, made here, and
// on `final` the last job takes the vector itself. What the jobs held untaken is freed here too.
// Before the end, a job that shows no list until the whole one gets nothing.
void handWhole(Reading& rd, std::vector<qint64>& keys, bool ascending, bool final) {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard l(rd.lock);
        rd.joinable = false;
        std::vector<qint64>().swap(rd.handed);
        jobs = waiting(rd);
    }
    if (!final) std::erase_if(jobs, [](const std::shared_ptr<Job>& j) { return j->wholeOnly.load(); });
    for (size_t i = 0; i < jobs.size(); ++i) {
        std::vector<qint64> all;
        if (final && i + 1 == jobs.size()) {
            all.swap(keys);
        } else if (final) {
            // A list that stays: with room for keys placed later, as the last job's.
            all = copyOf(keys, KeyList::withRoom(keys.size()));
        } else {
            all = copyOf(keys, keys.size());
        }
        Job& job = *jobs[i];
        {
            std::lock_guard g(job.lock);
            job.arrived.swap(all);
            job.whole = true;
            job.ascending = ascending;
            if (job.wake) job.wake();
        }
        job.arrivedOrDone.notify_all();
    }
}

void finish(Reading& rd, const QString& error) {
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard l(rd.lock);
        rd.finished = true;
        rd.joinable = false;
        rd.handle = nullptr;
        for (const auto& w : rd.jobs)
            if (auto job = w.lock()) jobs.push_back(job);
        rd.jobs.clear();
        for (const auto& job : jobs) {
            std::lock_guard g(job->lock);
            if (!error.isNull() && !job->cancelled) {
                job->failed = true;
                job->error = error;
            }
            job->done = true;
            job->reading.reset();
            if (job->wake) job->wake();
        }
    }
    for (const auto& job : jobs)
        job->arrivedOrDone.notify_all();
}

// Throws Error(Interrupted) once nobody waits for the reading.
void checkStop(Reading& rd, sqlite3* h) {
    if (rd.stop) sql::throwError(h, SQLITE_INTERRUPT);
}

// The record the list stands on once it is whole: one a waiting job was asked for, or the request's.
qint64 standOn(Reading& rd) {
    std::lock_guard l(rd.lock);
    for (const auto& job : waiting(rd))
        if (job->standOn >= 0) return job->standOn;
    return rd.request.standOn;
}

// Rows on either side of where the list stands that the window reads first: a screen, and the rows a
// read of it takes with it.
constexpr size_t kRowsAround = 64;

// Reads the rows of the keys around `at` as the window will read them, so that their pages are in
// memory when it does. It only spares the window a wait: a failure is the window's to report.
void readRowsAhead(Reading& rd, sqlite3* h, const std::vector<qint64>& keys, size_t at) {
    const Request& r = rd.request;
    if (r.rowsSql.isEmpty() || at >= keys.size()) return;
    const size_t from = at > kRowsAround ? at - kRowsAround : 0;
    const size_t to = std::min(keys.size(), at + kRowsAround);
    try {
        sql::Stmt st(h, r.rowsSql);
        st.bindNamed(r.params);
        st.bind(QStringLiteral(":__keys"), jsonKeys(std::span(keys.data() + from, to - from)));
        while (st.step()) {
        }
    } catch (const Error&) {
        checkStop(rd, h);
    }
}

// The first keys in key order, handed at once; their number. A condition few rows meet would make
// that walk through the table long: it gives up after a short while and the list waits for the sort.
size_t readFirst(Reading& rd, sqlite3* h) {
    const Request& r = rd.request;
    std::vector<qint64> first;
    {
        sql::StepBudget budget(h, 500); // a few milliseconds
        sql::Stmt st(h, r.firstSql);
        st.bindNamed(r.params);
        try {
            while (st.step())
                first.push_back(st.int64(0));
        } catch (const Error& e) {
            if (e.kind() != Error::Kind::Interrupted || !budget.exhausted()) throw;
            first.clear();
        }
    }
    {
        std::lock_guard l(rd.lock);
        if (waiting(rd).empty()) sql::throwError(h, SQLITE_INTERRUPT);
    }
    const size_t n = first.size();
    if (standOn(rd) < 0) readRowsAhead(rd, h, first, 0);
    if (n > 0) hand(rd, first, true);
    return n;
}

// Rows of one part of a parted reading (Request::partsTable): a read of a few milliseconds.
constexpr int kPartRows = 16384;
const QLatin1String kSortCopy("__bv_sortcopy");

bool isKeyName(const QString& name) {
    return name == QLatin1String("rowid") || name == QLatin1String("_rowid_") || name == QLatin1String("oid");
}

// Whether the engine sorts the rows of `sqlText` itself before it hands the first one (no index in the
// list's order): it holds the file from the first row it reads to the last key it hands.
bool sortsAll(sqlite3* h, const QString& sqlText) {
    sql::Stmt plan(h, QStringLiteral("EXPLAIN QUERY PLAN ") + sqlText);
    while (plan.step())
        if (plan.text(3).contains(QLatin1String("TEMP B-TREE FOR"))) return true;
    return false;
}

// Copies the key and the columns the list's order names of every listed row into a temporary table of
// this connection, a part of the table at a time, each part a read of its own: between two parts the
// file is free for another workstation's commit. Answers the statement that lists the copy in the
// list's order, or an empty text when the engine walks an index in that order (its first keys come at
// once) or the order names no column: the list is then read as one statement.
QString copyInParts(Reading& rd, sqlite3* h) {
    const Request& r = rd.request;
    if (!sortsAll(h, r.sql)) return QString();
    const QByteArray table = r.partsTable.toUtf8();
    QStringList columns, declared;
    for (const QString& name : sqltext::identifiers(r.partsOrder)) {
        if (isKeyName(name) || columns.contains(name, Qt::CaseInsensitive)) continue;
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(h, nullptr, table.constData(), name.toUtf8().constData(), nullptr,
                                          &collation, nullptr, nullptr, nullptr) != SQLITE_OK)
            continue; // a function's name, a keyword
        columns << name;
        // No type: each value is kept as it is stored. The collation sorts as the table's column does.
        declared << sql::quote(name) + QStringLiteral(" COLLATE ") +
                        sql::quote(QString::fromUtf8(collation ? collation : "BINARY"));
    }
    if (columns.isEmpty()) return QString();
    QStringList quoted;
    for (const QString& c : std::as_const(columns))
        quoted << sql::quote(c);
    const QString from = sql::quote(r.partsTable);
    sql::Stmt(h, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(kSortCopy)).step();
    sql::Stmt(h,
              QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(kSortCopy, declared.join(QLatin1String(", "))))
        .step();
    // The last key of the next part.
    sql::Stmt bound(h, QStringLiteral("SELECT max(rowid) FROM (SELECT rowid FROM %1 WHERE rowid > ? ORDER BY "
                                      "rowid LIMIT %2)")
                           .arg(from)
                           .arg(kPartRows));
    sql::Stmt copy(h, QStringLiteral("INSERT INTO temp.%1 (rowid, %2) SELECT rowid, %2 FROM %3 WHERE rowid > "
                                     ":__after AND rowid <= :__upTo%4")
                          .arg(kSortCopy, quoted.join(QLatin1String(", ")), from,
                               r.partsCondition.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" AND (") + r.partsCondition + QLatin1Char(')')));
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        checkStop(rd, h);
        bound.bind(1, after);
        const bool more = bound.step() && !bound.isNull(0);
        const qint64 upTo = more ? bound.int64(0) : 0;
        bound.reset();
        if (!more) break;
        copy.bindNamed(r.params);
        copy.bind(QStringLiteral(":__after"), after);
        copy.bind(QStringLiteral(":__upTo"), upTo);
        copy.step();
        copy.reset();
        after = upTo;
    }
    return QStringLiteral("SELECT rowid FROM temp.%1 AS %2 ORDER BY %3").arg(kSortCopy, from, r.partsOrder);
}

// The least time between two hands of all keys read so far.
constexpr std::chrono::milliseconds kWholeEvery(250);

std::mutex g_holdLock;
std::condition_variable g_holdEnded;
bool g_held = false;
bool g_heldAfterFirstScreen = false;

void waitWhileHeld(Reading& rd, bool firstScreenHanded) {
    std::unique_lock l(g_holdLock);
    while (g_held && g_heldAfterFirstScreen == firstScreenHanded && !rd.stop)
        g_holdEnded.wait_for(l, std::chrono::milliseconds(5));
}

// True when the reading ran to its end for a waiting job; false when it was stopped or failed.
bool read(Reading& rd) {
    sql::quietThread();
    const Request& r = rd.request;
    // Given back however the reading ends: kept for the next list, or closed inside a transaction.
    worker::Connection connection({r.file, r.attached, r.busyTimeoutMs});
    // Gone before the connection is given back: no cancel interrupts the next reading on it.
    const auto forget = qScopeGuard([&rd] {
        std::lock_guard l(rd.lock);
        rd.handle = nullptr;
    });
    sqlite3* h = nullptr;
    std::vector<qint64> keys;
    QString error;
    bool parted = false;
    const CancelCheckScope stopped([&rd] { return rd.stop.load(); });
    try {
        waitWhileHeld(rd, false);
        checkStop(rd, nullptr);
        h = connection.handle();
        {
            std::lock_guard l(rd.lock);
            rd.handle = h;
            if (waiting(rd).empty()) sqlite3_interrupt(h);
        }
        const bool firstScreen = r.sortAtEnd && !r.firstSql.isEmpty();
        if (firstScreen) sql::Stmt(h, QStringLiteral("BEGIN")).step();
        const size_t firstKeys = firstScreen ? readFirst(rd, h) : 0;
        if (firstKeys >= size_t(kFirstScreenKeys)) waitWhileHeld(rd, true);
        QString sqlText = r.sql;
        if (!r.sortAtEnd && !r.partsTable.isEmpty()) {
            sqlText = copyInParts(rd, h);
            parted = !sqlText.isEmpty();
            if (!parted) sqlText = r.sql;
        }
        sql::Stmt st(h, sqlText);
        st.bindNamed(r.params);
        // The first screen goes at once; then all keys read so far, each time twice as many and a few
        // times a second at most, so that the window's thread only swaps lists in (copying and freeing
        // long lists is done here). Each of those hands copies the list: a reading of a quarter of a
        // second hands only its first screen and then its whole list, which costs no copy.
        keys.reserve(KeyList::withRoom(r.expectedKeys));
        // The list's pages are made resident a stretch ahead of the keys written into them.
        constexpr size_t kResidentAhead = 1 << 16;
        size_t residentUpTo = 0;
        bool firstHanded = false;
        bool ascending = true;
        size_t handedUpTo = 0;
        auto last = std::chrono::steady_clock::now();
        while (st.step()) {
            const qint64 k = st.int64(0);
            if (ascending && !keys.empty() && k < keys.back()) ascending = false;
            if (keys.size() >= residentUpTo) residentUpTo = makeRoomResident(keys, kResidentAhead);
            keys.push_back(k);
            if (r.sortAtEnd) continue;
            if (!firstHanded && keys.size() >= size_t(kFirstScreenKeys)) {
                // Not from a copy: a read of the file now would keep its lock until the copy is listed.
                if (!parted && standOn(rd) < 0) readRowsAhead(rd, h, keys, 0);
                std::vector<qint64> first(keys);
                hand(rd, first, true);
                firstHanded = true;
                waitWhileHeld(rd, true);
                handedUpTo = keys.size();
                last = std::chrono::steady_clock::now();
            } else if ((keys.size() & 0x3fff) == 0 && keys.size() >= 2 * handedUpTo) {
                const auto now = std::chrono::steady_clock::now();
                if (now - last > kWholeEvery) {
                    handWhole(rd, keys, ascending, false);
                    handedUpTo = keys.size();
                    last = now;
                }
            }
        }
        st.reset();
        // The file is free for writers while the keys are sorted.
        if (firstScreen) sql::Stmt(h, QStringLiteral("COMMIT")).step();
        checkStop(rd, h);
        if (r.sortAtEnd) {
            // The same snapshot: the first keys are those already handed, and stay in front.
            std::sort(keys.begin(), keys.end());
            ascending = true;
        }
        // Room for keys placed later, or the room reserved for a much longer list given back: the
        // copy is made here, not on the window's thread.
        if (keys.capacity() < keys.size() + keys.size() / 128 + 64 ||
            keys.capacity() > 2 * KeyList::withRoom(keys.size())) {
            std::vector<qint64> fitted;
            fitted.reserve(KeyList::withRoom(keys.size()));
            fitted.assign(keys.begin(), keys.end());
            keys.swap(fitted);
        }
        // The rows where the list stays, or its first rows when no screen of it was handed before.
        if (const qint64 on = standOn(rd); on >= 0) {
            const auto at = std::find(keys.begin(), keys.end(), on);
            if (at != keys.end()) readRowsAhead(rd, h, keys, size_t(at - keys.begin()));
        } else if (!firstHanded && firstKeys == 0) {
            readRowsAhead(rd, h, keys, 0);
        }
        // A reading stopped during the read-ahead (too short for the engine to look) hands nothing.
        checkStop(rd, h);
        handWhole(rd, keys, ascending, true);
    } catch (const Error& e) {
        error = e.message();
        if (error.isNull()) error = QStringLiteral("");
    } catch (const std::exception&) {
        // Memory running out (the keys of a huge list) ends this reading, not the program: the
        // requester reads the keys itself, as for a statement that cannot run here.
        error = offthread::failureText(std::current_exception());
    }
    // Counted before the keys are handed: whoever has them sees the reading counted.
    {
        Readings& all = running();
        std::lock_guard l(all.lock);
        if (error.isNull())
            ++all.counts.delivered;
        else if (rd.stop)
            ++all.counts.interrupted;
    }
    // Done before the connection is given back (closing one takes a few milliseconds): the keys are
    // all there. From here on no cancel interrupts it.
    finish(rd, error);
    if (parted && h) {
        // The copy goes with the reading, however it ended; no cancel stops that.
        const CancelCheckScope whole([] { return false; });
        try {
            sql::Stmt(h, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(kSortCopy)).step();
        } catch (const Error&) {
            // The next parted reading on the connection drops it first.
        }
    }
    return error.isNull();
}

bool sameKeys(const Request& a, const Request& b) {
    return a.connection && a.connection == b.connection && a.writes == b.writes && a.file == b.file &&
           a.sql == b.sql && a.params == b.params && a.attached == b.attached && a.sortAtEnd == b.sortAtEnd &&
           a.firstSql == b.firstSql;
}

} // namespace

std::shared_ptr<Job> start(const Request& r, std::function<void()> wake) {
    auto job = std::make_shared<Job>();
    job->wake = std::move(wake);
    Readings& all = running();
    std::lock_guard l(all.lock);
    for (const auto& rd : all.work) {
        if (!sameKeys(rd->request, r)) continue;
        std::lock_guard g(rd->lock);
        if (!rd->joinable || rd->finished || waiting(*rd).empty()) continue;
        job->arrived = rd->handed;
        job->reading = rd;
        rd->jobs.push_back(job);
        return job;
    }
    auto rd = std::make_shared<Reading>();
    rd->request = r;
    rd->jobs.push_back(job);
    job->reading = rd;
    all.work.push_back(rd);
    ++all.counts.started;
    offthread::startKept([rd] {
        read(*rd);
        running().ended(rd.get());
    });
    return job;
}

void cancel(const std::shared_ptr<Job>& job) {
    if (!job) return;
    std::shared_ptr<Reading> rd;
    std::vector<qint64> dropped;
    {
        std::lock_guard l(job->lock);
        job->cancelled = true;
        job->wake = nullptr;
        dropped.swap(job->arrived);
        rd = job->reading;
    }
    offthread::discard(dropped);
    if (!rd) return;
    std::lock_guard l(rd->lock);
    if (!waiting(*rd).empty()) return;
    rd->stop = true;
    if (rd->handle) sqlite3_interrupt(rd->handle);
}

void release(const std::shared_ptr<Job>& job) {
    if (!job) return;
    std::lock_guard l(job->lock);
    job->wake = nullptr;
}

HoldReadings::HoldReadings(bool afterFirstScreen) {
    std::lock_guard l(g_holdLock);
    g_held = true;
    g_heldAfterFirstScreen = afterFirstScreen;
}

void HoldReadings::release() {
    {
        std::lock_guard l(g_holdLock);
        g_held = false;
    }
    g_holdEnded.notify_all();
}

Counts counts() {
    Readings& all = running();
    std::lock_guard l(all.lock);
    Counts c = all.counts;
    c.running = int(all.work.size());
    return c;
}

} // namespace db::keys
