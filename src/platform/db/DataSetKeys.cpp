// DataSet's keys and their reading: the list read here at once, or by a worker while the window goes
// on; a key placed anew; the rows of a batch read on a worker connection.
#include "DataSet.h"
#include "Database.h"
#include "internal/KeyReader.h"
#include "internal/OffThread.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"
#include "internal/WorkerConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <set>

namespace db {

using sql::Stmt;

namespace {
qint64 g_backgroundKeyThreshold = qint64(16) << 20;

// Keys of a whole table spanning this many numbers or more: far more than a short reading here would
// read before giving up.
constexpr qint64 kLongSpan = 50000;

// Whether the keys of `from` span a long range (two seeks; a table with many gaps counts as long). A
// table found long is taken as long for the rest of the session: the seeks read the file's end pages,
// which a busy disk may make the window wait for, and a table that has shrunk since is still listed
// right, only by the worker.
bool longSpan(sqlite3* h, const QString& from) {
    static std::set<std::pair<QString, QString>> known; // (file, table); the window's thread only
    const char* file = sqlite3_db_filename(h, "main");
    const std::pair<QString, QString> table(QString::fromUtf8(file ? file : ""), from);
    if (known.count(table)) return true;
    Stmt st(h, QStringLiteral("SELECT (SELECT max(rowid) FROM %1) - (SELECT min(rowid) FROM %1)").arg(from));
    const bool isLong = st.step() && !st.isNull(0) && st.int64(0) >= kLongSpan;
    if (isLong) known.insert(table);
    return isLong;
}

// Whether the engine walks a whole table or index for `sqlText` and tests each row, not a search by
// key or index: on a long table that outlasts any short try here.
bool scansWholeTable(sqlite3* h, const QString& sqlText) {
    Stmt plan(h, QStringLiteral("EXPLAIN QUERY PLAN ") + sqlText);
    while (plan.step()) {
        const QString step = plan.text(3);
        if (plan.int64(1) == 0 && step.startsWith(QLatin1String("SCAN ")) &&
            !step.startsWith(QLatin1String("SCAN CONSTANT")))
            return true;
    }
    return false;
}
} // namespace

// Reads the ordered keys once; the current record keeps its place when it is still listed.
void DataSet::materialize(bool stream) {
    if (m_materialized || m_static) return;
    cancelLoad();
    if (m_reading.preset) {
        std::vector<qint64> keys = std::move(*m_reading.preset);
        m_reading.preset.reset();
        const bool ascending = std::is_sorted(keys.begin(), keys.end());
        setKeys(std::move(keys), ascending);
        return;
    }
    QString s = QStringLiteral("SELECT rowid FROM %1").arg(m_src.from);
    const QString cond = condition();
    if (!cond.isEmpty()) s += QStringLiteral(" WHERE ") + cond;
    // In key order the engine may read the keys from its smallest index (a fraction of the table's
    // pages); they are sorted here.
    const bool byKey = m_src.order.isEmpty();
    QString order;
    if (!byKey) {
        order = orderBy();
        // A condition on other columns than the first sort column: the engine is to find the rows by
        // the condition and sort those, not walk the whole sort index and read every row to test it.
        if (!cond.isEmpty()) {
            const QStringList used = sqltext::identifiers(cond);
            const QStringList sorted = sqltext::identifiers(m_src.order.first().expr);
            if (!sorted.isEmpty() && std::none_of(sorted.begin(), sorted.end(),
                                                  [&](const QString& c) { return used.contains(c); }))
                order.prepend(QLatin1Char('+'));
        }
        s += QStringLiteral(" ORDER BY ") + order;
    }
    const QVariantMap params = keyParams();
    keys::Request r;
    const bool worker = workerRequest(r);
    if (worker) {
        r.sql = s;
        r.params = params;
        r.sortAtEnd = byKey;
        // A click that replaces a reading still arriving expects as many keys as the last whole list.
        r.expectedKeys = size_t(qMax(m_keys.size(), m_reading.lastCount));
        r.rowsSql = keys::rowsSql(m_src.select, m_src.from);
        r.standOn = m_key;
        if (byKey) r.firstSql = s + QStringLiteral(" ORDER BY rowid LIMIT %1").arg(keys::kFirstScreenKeys);
        // One table in an order of its columns: sorted from a copy read in parts.
        const QList<sqltext::Token> from = sqltext::tokenize(m_src.from);
        if (!byKey && !from.isEmpty() && (from.size() == 1 || from[1].kind == sqltext::Token::End) &&
            (from[0].kind == sqltext::Token::Word || from[0].kind == sqltext::Token::QuotedIdent) &&
            sqltext::unquoteIdent(from[0].text).compare(m_base, Qt::CaseInsensitive) == 0) {
            r.partsTable = m_base;
            r.partsCondition = cond;
            r.partsOrder = order;
        }
        if (g_backgroundKeyThreshold == 0) {
            startLoad(r, stream);
            return;
        }
    }
    // A list that would be tried here first goes to the worker at once when the file is not in memory:
    // no budget stops a read that waits for the disk. A new list read here whole (opened or listed
    // anew, never from a paint) waits for its file read ahead beside the window.
    if (!offthread::pagesAtHand(m_db->handle(), stream && !worker) && worker) {
        startLoad(r, stream);
        return;
    }
    Stmt st(m_db->handle(), s);
    st.bindNamed(params);
    // A whole table of many keys, or a condition tested on each of its rows, goes to the worker at once:
    // its statement is checked here (prepared, not stepped), which spares reading here what the worker
    // reads again, and a try here that waits for the disk beyond its budget.
    if (worker && (cond.isEmpty() || scansWholeTable(m_db->handle(), s)) &&
        longSpan(m_db->handle(), m_src.from)) {
        startLoad(r, stream, false);
        m_reading.checked = true;
        return;
    }
    std::vector<qint64> keys;
    if (!worker) keys.reserve(KeyList::withRoom(size_t(m_keys.size())));
    bool ascending = true;
    {
        // A short list of a large file (a settings table beside big work tables) is read here at
        // once: a worker pays off for a long list only, which soon runs out of this budget.
        std::optional<sql::StepBudget> budget;
        if (worker) budget.emplace(m_db->handle(), 20);
        try {
            while (st.step()) {
                const qint64 k = st.int64(0);
                if (!keys.empty() && k < keys.back()) ascending = false;
                keys.push_back(k);
            }
        } catch (const Error& e) {
            if (!budget || !budget->exhausted() || e.kind() != Error::Kind::Interrupted) throw;
            budget.reset();
            st.reset();
            startLoad(r, stream, false);
            m_reading.checked = true;
            return;
        }
    }
    if (byKey && !ascending) {
        std::sort(keys.begin(), keys.end());
        ascending = true;
    }
    // Room reserved for the old count is given back when the list became much shorter.
    if (keys.capacity() > 2 * keys.size() + 1024) keys.shrink_to_fit();
    setKeys(std::move(keys), ascending);
}

void DataSet::setKeys(std::vector<qint64> keys, bool ascending) {
    m_keys.assign(std::move(keys), ascending);
    m_reading.lastCount = m_keys.size();
    m_materialized = true;
    qint64 pos = -1;
    if (count() > 0) {
        pos = qBound<qint64>(0, m_pos, count() - 1);
        // One lookup finds the current record; the sorted index waits until many lookups need it.
        const qint64 p = m_key >= 0 ? m_keys.find(m_key) : -1;
        if (p >= 0) pos = p; // else the record is gone: stay at the same position
    }
    m_pos = pos;
    m_key = m_keys.at(pos);
}

void DataSet::ensureFresh() {
    if (!m_stale || m_static) return;
    reread(true);
}

// Reads the keys again; the list stays as it is until the new keys are all there.
void DataSet::reread(bool wait) {
    m_stale = false;
    m_materialized = false;
    materialize();
    if (!m_reading.job)
        emit layoutChanged();
    else if (wait)
        needAllKeys();
}

// The listed rows change (another filter): read the keys again and stand on the first; a long list
// shows its rows as they arrive.
void DataSet::relist() {
    m_rows.dropAll();
    m_stale = false;
    m_materialized = false;
    m_key = m_pos = -1;
    materialize(true);
    emit layoutChanged();
    if (!m_reading.job) setPosition(0);
}

qint64 DataSet::backgroundKeyThreshold() {
    return g_backgroundKeyThreshold;
}

void DataSet::setBackgroundKeyThreshold(qint64 rows) {
    g_backgroundKeyThreshold = rows;
}

// The worker reads the keys of a long list of a database file, outside a transaction (whose own
// writes only this connection sees), when waits can let this thread's event loop run.
bool DataSet::workerRequest(keys::Request& r) {
    if (m_reading.noWorker || m_reading.failed || m_base.isEmpty()) return false;
    const std::optional<worker::Source> source = worker::sourceOf(m_db.data());
    if (!source) return false;
    // The file's size tells a long list without a statement. A search tests every row: it is tried
    // here briefly and handed to the worker when long, whatever the file's size.
    if (m_searchText.isEmpty() && QFileInfo(source->file).size() < g_backgroundKeyThreshold) return false;
    // A statement that names a file joined otherwise fails there and is read here.
    r.attached = source->attached;
    r.busyTimeoutMs = source->busyTimeoutMs;
    r.file = source->file;
    r.connection = m_db->handle();
    r.writes = sqlite3_total_changes64(m_db->handle());
    return true;
}

void DataSet::startLoad(const keys::Request& r, bool stream, bool note) {
    m_reading.replaces = !stream;
    m_reading.checked = false;
    m_reading.keys.clear();
    if (stream) {
        m_reading.wantKey = m_key;
        m_reading.wantPos = m_pos;
        m_keys.clear();
        m_pos = m_key = -1;
        m_bof = m_eof = true;
    }
    m_materialized = true;
    if (note) sql::noteStatement(r.sql);
    // The worker wakes this thread when keys arrive and when it is done (the job lets go of this
    // cursor before the cursor goes); the timer is the fallback.
    m_reading.job = keys::start(
        r, [this] { QMetaObject::invokeMethod(this, &DataSet::keysWaiting, Qt::QueuedConnection); });
    // A list kept until the new one is read shows none of the keys read so far.
    showWholeOnly(!stream);
    if (!m_reading.timer) {
        m_reading.timer = new QTimer(this);
        m_reading.timer->setInterval(15);
        connect(m_reading.timer, &QTimer::timeout, this, &DataSet::keysWaiting);
    }
    m_reading.timer->start();
}

void DataSet::keysWaiting() {
    if (!m_reading.job) return;
    try {
        takeKeys(false);
    } catch (const Error&) {
        // Read again (and report) by the next call that needs the keys.
        m_stale = true;
        emit layoutChanged();
    }
}

// Takes the keys the worker has read so far (waiting a moment for some when asked).
void DataSet::takeKeys(bool wait) {
    if (!m_reading.job) return;
    std::vector<qint64> got;
    bool done = false, failed = false, whole = false, wholeAscending = true;
    {
        keys::Job& j = *m_reading.job;
        std::unique_lock l(j.lock);
        if (wait && j.arrived.empty() && !j.done) j.arrivedOrDone.wait_for(l, std::chrono::milliseconds(10));
        got.swap(j.arrived);
        whole = j.whole;
        wholeAscending = j.ascending;
        j.whole = false;
        done = j.done;
        failed = j.failed;
    }
    if (failed) {
        // Read here instead, as for a short list.
        cancelLoad();
        m_reading.failed = true;
        if (!m_reading.replaces && m_reading.wantKey >= 0 && m_pos < 0) {
            m_key = m_reading.wantKey;
            m_pos = m_reading.wantPos;
        }
        m_reading.wantKey = m_reading.wantPos = -1;
        m_reading.keys.clear();
        materialize();
        emit layoutChanged();
        emit keysLoaded();
        emit currentChanged();
        return;
    }
    // All keys so far come in place of those taken before.
    const qint64 before = count();
    (m_reading.replaces ? m_reading.keys : m_keys).take(got, whole, wholeAscending);
    const bool arrived = count() != before;
    if (!done) {
        if (!arrived) return;
        const bool placed = m_pos < 0 && m_reading.wantKey < 0;
        if (placed) {
            setPosition(0, false);
            m_bof = true;
        }
        emit keysArrived();
        if (placed) emit currentChanged();
        return;
    }
    keys::release(m_reading.job);
    m_reading.job.reset();
    m_reading.timer->stop();
    if (m_reading.replaces) {
        const bool ascending = m_reading.keys.ascending();
        setKeys(m_reading.keys.release(), ascending);
        m_eof = count() == 0;
        emit layoutChanged();
        emit keysLoaded();
        return;
    }
    const bool hadPosition = m_pos >= 0;
    // last() asked for the end of the list: the last key read, whatever came meanwhile.
    const bool atEnd = !hadPosition && m_reading.wantKey >= 0 && m_reading.wantPos == kAtEnd;
    if (!hadPosition && m_reading.wantKey >= 0) {
        m_key = atEnd ? -1 : m_reading.wantKey;
        m_pos = m_reading.wantPos;
    }
    m_reading.wantKey = m_reading.wantPos = -1;
    const bool ascending = m_keys.ascending();
    setKeys(m_keys.release(), ascending);
    m_bof = m_pos <= 0;
    m_eof = count() == 0 || atEnd;
    if (arrived) emit keysArrived();
    emit keysLoaded();
    if (!hadPosition) emit currentChanged();
}

void DataSet::showWholeOnly(bool whole) {
    if (!m_reading.job) return;
    m_reading.job->wholeOnly = whole;
    m_reading.job->standOn = whole ? m_reading.wantKey : -1;
}

void DataSet::cancelLoad() {
    if (!m_reading.job) return;
    keys::cancel(m_reading.job);
    m_reading.job.reset();
    if (m_reading.timer) m_reading.timer->stop();
    m_materialized = false;
    m_reading.keys.clear();
}

void DataSet::needKeys(qint64 n) {
    while (m_reading.job && (m_reading.replaces || count() < n)) {
        if (sql::cancelRequested()) {
            cancelLoad();
            m_stale = true;
            sql::throwError(nullptr, SQLITE_INTERRUPT);
        }
        takeKeys(true);
        // The window paints the rows that are there; the user's input waits. Once the keys asked for
        // are there the caller goes on at once: no paint of a half-opened window on the way.
        if (m_reading.job && (m_reading.replaces || count() < n))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

int DataSet::loadedCount() {
    if (!active()) return 0;
    if (m_stale && !m_reading.job && !m_static) reread(false);
    return int(count());
}

// A new list still arriving has no current record until its first key (or the record asked for
// by findKey) is there: whoever needs the record waits for it.
void DataSet::settlePosition() {
    if (m_reading.job && !m_reading.replaces && m_pos < 0)
        needKeys(m_reading.wantKey >= 0 ? std::numeric_limits<qint64>::max() : 1);
}

DataSet::WorkerReadings DataSet::workerReadings() {
    return keys::counts();
}

int DataSet::listsBeingFreed() {
    return offthread::discardsPending();
}

bool DataSet::streaming() const {
    return m_reading.job && !m_reading.replaces && !m_stale;
}

void DataSet::placeKey(qint64 key) {
    if (!active() || key < 0) return;
    if (m_static) {
        if (m_state == State::Browse) refresh();
        return;
    }
    m_rows.dropAll();
    // Keys still to be read hold the row as it stands then.
    if (m_stale || !m_materialized || m_reading.job || !m_db) {
        emit layoutChanged();
        return;
    }
    sqlite3* h = m_db->handle();
    const QVariantMap params = keyParams();
    bool listed = false;
    {
        Stmt st(h, QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                       .arg(m_src.from, condition(QStringLiteral("rowid = :__key"))));
        st.bindNamed(params);
        st.bind(QStringLiteral(":__key"), key);
        listed = st.step();
    }
    const qint64 old = m_keys.positionOf(key);
    if (old >= 0) m_keys.removeAt(old);
    if (listed) {
        qint64 pos = count();
        if (m_src.order.isEmpty()) {
            if (m_keys.ascending()) pos = m_keys.lowerBound(key);
        } else {
            // Halving by the engine's own order of two rows: the same order as the keys were read in.
            Stmt before(h,
                        QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (:__a, :__b) ORDER BY %2 LIMIT 1")
                            .arg(m_src.from, orderBy()));
            qint64 lo = 0, hi = count();
            while (lo < hi) {
                const qint64 mid = lo + (hi - lo) / 2;
                before.reset();
                before.bind(QStringLiteral(":__a"), key);
                before.bind(QStringLiteral(":__b"), m_keys.at(mid));
                if (before.step() && before.int64(0) == key)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            pos = lo;
        }
        m_keys.insertAt(pos, key);
    }
    const qint64 p = m_key >= 0 ? m_keys.positionOf(m_key) : -1;
    setPosition(p >= 0 ? p : qMin(m_pos, count() - 1), false);
    m_eof = count() == 0;
    emit layoutChanged();
}

std::vector<qint64> DataSet::keySnapshot() {
    checkBrowse("Schlüssel");
    materialize();
    needAllKeys();
    return m_keys.keys();
}

std::shared_ptr<const std::vector<qint64>> DataSet::sharedKeySnapshot() {
    checkBrowse("Schlüssel");
    materialize();
    needAllKeys();
    return m_keys.share();
}

std::unique_ptr<DataSet> DataSet::rowsWithKeysOnWorker(const std::vector<qint64>& keys) {
    std::shared_ptr<worker::Connection> once;
    return rowsWithKeysOnWorker(keys, once);
}

std::unique_ptr<DataSet> DataSet::rowsWithKeysOnWorker(const std::vector<qint64>& keys,
                                                       std::shared_ptr<worker::Connection>& connection) {
    std::unique_ptr<DataSet> b = keyBatch(keys);
    // Another connection sees neither a file in memory nor what an open transaction here wrote.
    const std::optional<worker::Source> source = keys.empty() ? std::nullopt : worker::sourceOf(m_db.data());
    if (!source) return rowsWithKeys(keys);
    // One connection for all batches of a reader, while the file and its joins stay the same.
    if (!connection || connection->source() != *source)
        connection = std::make_shared<worker::Connection>(*source);
    // The batch's keys and rows in one statement: the list's condition over the batch's keys, the
    // columns those of the batch's own row reads.
    QStringList ks;
    for (qint64 k : keys)
        ks << QString::number(k);
    const QString text = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 ORDER BY rowid")
                             .arg(m_src.select, m_src.from,
                                  condition(QStringLiteral("rowid IN (%1)").arg(ks.join(QLatin1Char(',')))));
    const QVariantMap params = keyParams();
    std::vector<qint64> found;
    std::vector<std::vector<QVariant>> raw;
    worker::Connection& w = *connection;
    try {
        offthread::run([&] {
            sql::quietThread();
            Stmt st(w.handle(), text);
            st.bindNamed(params);
            const int n = st.columnCount();
            while (st.step()) {
                found.push_back(st.int64(0));
                std::vector<QVariant> r(static_cast<size_t>(n));
                for (int c = 0; c < n; ++c)
                    r[size_t(c)] = st.value(c);
                raw.push_back(std::move(r));
            }
        });
    } catch (const Error&) {
        // Not readable there (a table of this connection only): read here.
        return rowsWithKeys(keys);
    }
    b->m_reading.preset = found;
    b->open();
    // Every row is there: none is fetched again unless a write makes the batch read anew.
    for (size_t i = 0; i < found.size(); ++i) {
        Row r(b->m_fields.size());
        for (size_t f = 0; f < b->m_fields.size(); ++f) {
            const size_t c = size_t(b->m_fetchColumn[f]);
            r[f] = c < raw[i].size() ? b->readStored(raw[i][c], b->m_fields[f]->def()) : QVariant();
        }
        b->m_rows.put(found[i], std::move(r));
    }
    return b;
}

} // namespace db
