#include "BackgroundWork.h"
#include "DataSet.h"
#include "Database.h"
#include "Progress.h"
#include "internal/OffThread.h"
#include "internal/Sqlite.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace db {

namespace {

// ---- functions of the worker connection ----------------------------------------------------------

void fnStep(sqlite3_context* ctx, int, sqlite3_value** v) {
    auto* reached = static_cast<std::atomic<qint64>*>(sqlite3_user_data(ctx));
    const qint64 x = sqlite3_value_int64(v[0]);
    if (x > reached->load(std::memory_order_relaxed)) reached->store(x, std::memory_order_relaxed);
    sqlite3_result_int(ctx, 1);
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A text as a posted record stores it: NULL as '', cut to the field's width as posting cuts.
void fnText(sqlite3_context* ctx, int, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    const int bytes = sqlite3_value_bytes(v[0]);
    const qint64 width = sqlite3_value_int64(v[1]);
    // No character takes less than a byte: short texts need no look at their characters.
    if (width <= 0 || bytes <= width) {
        sqlite3_result_text(ctx, t ? t : "", bytes, SQLITE_TRANSIENT);
        return;
    }
    FieldDef def;
    def.type = FieldType::String;
    def.size = int(width);
    resultText(ctx, storedForm(QString::fromUtf8(t, bytes), def).toString());
}

bool digits(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}
int number(const char* p, int n) {
    int z = 0;
    for (int i = 0; i < n; ++i)
        z = z * 10 + (p[i] - '0');
    return z;
}

// The date at the start of a value as a cursor reads it and a posted date field stores it:
// 'YYYY-MM-DD' (with the suffix of the second argument), '' when there is none.
void fnDate(sqlite3_context* ctx, int argc, sqlite3_value** v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    const int bytes = t ? sqlite3_value_bytes(v[0]) : 0;
    QByteArray date;
    if (bytes >= 10 && digits(t, 4) && t[4] == '-' && digits(t + 5, 2) && t[7] == '-' && digits(t + 8, 2)) {
        if (QDate::isValid(number(t, 4), number(t + 5, 2), number(t + 8, 2))) date = QByteArray(t, 10);
    } else if (t) {
        const QDate d = QDate::fromString(QString::fromUtf8(t, bytes).left(10), Qt::ISODate);
        if (d.isValid()) date = d.toString(Qt::ISODate).toUtf8();
    }
    if (!date.isEmpty() && argc > 1 && sqlite3_value_type(v[1]) != SQLITE_NULL)
        date += reinterpret_cast<const char*>(sqlite3_value_text(v[1]));
    sqlite3_result_text64(ctx, date.constData(), sqlite3_uint64(date.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A time as a cursor reads it ('HH:MM:SS' or 'HH:MM') and a posted time field stores it; NULL when none.
void fnTime(sqlite3_context* ctx, int, sqlite3_value** v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v[0]));
    const int bytes = t ? sqlite3_value_bytes(v[0]) : 0;
    if (bytes == 8 && digits(t, 2) && t[2] == ':' && digits(t + 3, 2) && t[5] == ':' && digits(t + 6, 2) &&
        QTime::isValid(number(t, 2), number(t + 3, 2), number(t + 6, 2))) {
        sqlite3_result_text(ctx, t, 8, SQLITE_TRANSIENT);
        return;
    }
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(t, bytes);
    QTime z = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!z.isValid()) z = QTime::fromString(s, QStringLiteral("HH:mm"));
    if (z.isValid())
        resultText(ctx, z.toString(QStringLiteral("HH:mm:ss")));
    else
        sqlite3_result_null(ctx);
}

void exec(sqlite3* h, const char* sql) {
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) sql::throwError(h, rc);
}

} // namespace

struct BackgroundWork::Impl {
    Database& target;
    QString file;
    QList<std::pair<QString, QString>> attached; // (schema, file)
    QStringList tables;
    QList<std::pair<QString, QVariantMap>> statements;
    std::vector<qint64> changed;
    std::vector<QVariant> values;
    int busyMs; // as the target's own connection waits for another workstation
    bool ran = false;

    // Shared with the worker.
    enum class State { Running, Ready, Finished };
    enum class Decision { Pending, Commit, Discard };
    std::mutex lock;
    std::condition_variable wakeUp;
    State state = State::Running;
    Decision decision = Decision::Pending;
    bool cancelled = false;
    sqlite3* handle = nullptr;
    std::exception_ptr error;
    std::atomic<qint64> reached{0};

    // The waiting thread's side, between its ticks.
    Progress* progress = nullptr;
    qint64 total = 0;
    qint64 reported = 0; // the last value shown; 0: none yet
    bool cancelling = false;

    explicit Impl(Database& d) : target(d), busyMs(d.busyTimeout()) {}

    void doWork();
    void tick();
    void cancel() {
        std::lock_guard l(lock);
        cancelled = true;
        if (handle) sqlite3_interrupt(handle);
    }
};

void BackgroundWork::Impl::doWork() {
    sql::quietThread();
    sqlite3* h = nullptr;
    try {
        const int rc = sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) sql::throwError(h, rc);
        {
            std::lock_guard l(lock);
            handle = h;
            if (cancelled) sqlite3_interrupt(h);
        }
        sql::setUpWorker(h, busyMs, attached);
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        sqlite3_create_function(h, "bvstep", 1, SQLITE_UTF8, &reached, fnStep, nullptr, nullptr);
        sqlite3_create_function(h, "bvtext", 2, flags, nullptr, fnText, nullptr, nullptr);
        sqlite3_create_function(h, "bvdate", 1, flags, nullptr, fnDate, nullptr, nullptr);
        sqlite3_create_function(h, "bvdate", 2, flags, nullptr, fnDate, nullptr, nullptr);
        sqlite3_create_function(h, "bvtime", 1, flags, nullptr, fnTime, nullptr, nullptr);
        exec(h, "BEGIN");
        for (const auto& [text, params] : statements) {
            sql::Stmt st(h, text);
            st.bindNamed(params);
            values.push_back(st.step() ? st.value(0) : QVariant());
            changed.push_back(sqlite3_changes64(h));
        }
        Decision e;
        {
            std::lock_guard l(lock);
            state = State::Ready;
        }
        // The waiting thread decides: its progress asks the user once more before the commit.
        offthread::tickNow();
        {
            std::unique_lock l(lock);
            wakeUp.wait(l, [this] { return decision != Decision::Pending; });
            e = decision;
        }
        exec(h, e == Decision::Commit ? "COMMIT" : "ROLLBACK");
    } catch (...) {
        // Handed to the waiting caller, running out of memory included; the connection closes first.
        std::lock_guard l(lock);
        error = std::current_exception();
    }
    {
        std::lock_guard l(lock);
        handle = nullptr;
    }
    if (h) {
        // An interrupted write has rolled back on its own; anything else left open goes now.
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(h);
    }
    std::lock_guard l(lock);
    state = State::Finished;
    wakeUp.notify_all();
}

void BackgroundWork::Impl::tick() {
    Progress* f = progress;
    // Until the commit the statements' progress fills nine tenths of the bar: the commit of many rows
    // takes its time too.
    auto shown = [&] { return qBound(qint64(0), reached.load(std::memory_order_relaxed) * 9 / 10, total); };
    // Reports a step; true when the user cancels.
    auto report = [&](qint64 value) {
        f->step(value, total);
        reported = value;
        return f->cancelled();
    };
    State z;
    Decision e;
    {
        std::lock_guard l(lock);
        z = state;
        e = decision;
    }
    if (z == State::Finished) return;
    if (z == State::Ready && e == Decision::Pending) {
        bool write = !cancelling;
        if (write && f) {
            const qint64 p = shown();
            if (reported == 0 && p > 0 && p < total && report(p)) write = false;
            if (write && report(total)) write = false;
        }
        cancelling = cancelling || !write;
        std::lock_guard l(lock);
        decision = write ? Decision::Commit : Decision::Discard;
        wakeUp.notify_all();
        return;
    }
    // Progress is shown from the first row on; once decided, the commit is only waited for.
    const qint64 p = shown();
    if (f && !cancelling && z == State::Running && p > 0 && report(p)) {
        cancelling = true;
        cancel();
    }
}

BackgroundWork::BackgroundWork(Database& target) : d(std::make_unique<Impl>(target)) {
    if (!target.isOpen())
        throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(target.alias()));
    d->file = QFileInfo(target.location()).absoluteFilePath();
}

BackgroundWork::~BackgroundWork() = default;

QString BackgroundWork::read(Database& source) {
    if (!source.isOpen())
        throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(source.alias()));
    const QFileInfo fi(source.location());
    if (fi.canonicalFilePath() == QFileInfo(d->file).canonicalFilePath()) return QStringLiteral("main");
    for (const auto& [schema, file] : d->attached)
        if (file == fi.absoluteFilePath()) return sql::quote(schema);
    const QString schema = QStringLiteral("q%1").arg(d->attached.size() + 1);
    d->attached.append({schema, fi.absoluteFilePath()});
    return sql::quote(schema);
}

void BackgroundWork::writes(const QString& table) {
    d->tables << table;
}

void BackgroundWork::add(const QString& sql, const QVariantMap& values) {
    d->statements.append({sql, values});
}

bool BackgroundWork::run(Progress* progress, qint64 total) {
    if (d->ran) throw Error(QStringLiteral("Die Arbeit ist schon gelaufen"));
    d->ran = true;
    // The worker needs the file's write lock: a transaction of this thread's connection would hold it.
    if (d->target.inTransaction())
        throw Error(QStringLiteral("Datenbank '%1' ist in einer Transaktion").arg(d->target.alias()));
    for (const auto& [text, values] : std::as_const(d->statements))
        sql::noteStatement(text);
    for (const QString& t : std::as_const(d->tables))
        d->target.aboutToWrite(t, nullptr);
    d->progress = progress;
    d->total = total;
    offthread::Wait wait;
    wait.tick = [this] { d->tick(); };
    // A failing progress report must not leave the worker behind.
    wait.halt = [this] {
        d->cancel();
        std::lock_guard l(d->lock);
        d->decision = Impl::Decision::Discard;
        d->wakeUp.notify_all();
    };
    offthread::run([this] { d->doWork(); }, wait);
    const bool discarded = d->cancelled || d->decision == Impl::Decision::Discard;
    if (d->error && !discarded) std::rethrow_exception(d->error);
    if (discarded) return false;
    for (const QString& t : std::as_const(d->tables))
        d->target.written(t, nullptr, {}, true, -1);
    return true;
}

qint64 BackgroundWork::changed(int i) const {
    return i >= 0 && i < int(d->changed.size()) ? d->changed[size_t(i)] : 0;
}

QVariant BackgroundWork::value(int i) const {
    return i >= 0 && i < int(d->values.size()) ? d->values[size_t(i)] : QVariant();
}

void BackgroundWork::clearTable(Database& db, const QString& table) {
    if (!db.tableExists(table)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(table));
    BackgroundWork h(db);
    h.writes(table);
    h.add(QStringLiteral("DELETE FROM %1").arg(sql::quote(table)));
    h.run();
}

} // namespace db
