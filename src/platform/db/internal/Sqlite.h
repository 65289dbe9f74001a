#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Thin RAII helpers over the SQLite C API; internal to the data layer.
#include "../Error.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace db {
class LockWaitDisplay;
}

namespace db::sql {

// Quotes an identifier: "name", with embedded quotes doubled.
QString quote(const QString& ident);

class Stmt {
public:
    Stmt(sqlite3* h, const QString& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void bind(int index, const QVariant& v);
    void bind(const QString& name, const QVariant& v); // ":name"; silently ignored when absent
    void bindNamed(const QVariantMap& params);         // each as bind(name, value)
    int paramIndex(const QString& name) const;
    bool step(); // true: a row is ready
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    int columnType(int i) const;
    bool isNull(int i) const { return columnType(i) == SQLITE_NULL; }
    qint64 int64(int i) const;
    double real(int i) const;
    QString text(int i) const;
    QByteArray blob(int i) const;
    QVariant value(int i) const; // natural type of the stored value
    bool readOnly() const;
    sqlite3_stmt* raw() const { return m_stmt; }

private:
    [[noreturn]] void fail(int rc) const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

// Test aids: statements prepared so far in this process, and a list that receives every statement's
// text while set (nullptr stops it; one thread only).
qint64 preparedCount();
void recordStatements(QStringList* into);

// Statements of the calling thread (a worker's) are left out of the count and the record above; the
// thread that starts the worker notes its statement instead.
void quietThread(bool quiet = true);
void noteStatement(const QString& sql);
// Throws Error::Kind::Busy while a statement of the connection waits in its cancel check (the window
// reacting meanwhile): nothing else may use the connection, and a statement kept for reuse may be the
// one running.
void requireIdle(sqlite3* h);
// Throws Error::Kind::NotRegular (Database::notRegularFile's message) when the journal of one of the
// connection's files is there as something else than a regular file: a read that takes the file's lock
// first looks for a journal a broken write left, and would wait on a pipe there forever. One lstat per
// file.
void requireRegularJournals(sqlite3* h);
// True when the cancel check of the running scope (CancelCheckScope) of this thread asks to stop.
bool cancelRequested();

[[noreturn]] void throwError(sqlite3* h, int rc, const QString& context = {});

// The locks of database files as the system keeps them (the engine's own locks on the file's lock
// bytes), looked at through a descriptor of the file kept for the life of the process: closing one
// would drop every lock the engine holds on that file in this process.
// True when a process other than this one holds a lock on `file`.
bool lockedElsewhere(const QString& file);
// The file's change counter (the engine counts every commit in its header); -1 when unreadable.
qint64 changeCounter(const QString& file);
// Told by a busy handler that gives up: whether the lock it waited for was held by this process alone.
// The Busy error the engine then reports on `h` says so.
void noteBusyGivenUp(sqlite3* h, bool heldHere);

// The box of a lock wait the window's thread shows while a statement on `h` waits (Database::busyWait):
// it ends when that statement returns. A statement on another connection, run meanwhile by what the wait
// serves, leaves it standing.
std::unique_ptr<LockWaitDisplay>& shownLockWait(sqlite3* h);

// While it lives, every other statement on `h` on this thread is refused (Error::Kind::Busy): its
// running statement lets the window react.
class RefuseOthers {
public:
    explicit RefuseOthers(sqlite3* h);
    ~RefuseOthers();
    RefuseOthers(const RefuseOthers&) = delete;
    RefuseOthers& operator=(const RefuseOthers&) = delete;

private:
    sqlite3* m_previous;
};

// While it lives, statements of the connection stop as interrupted after about `thousands` x 1,000
// engine steps in all (a millisecond is some hundred thousand); then the connection's usual cancel
// check comes back.
class StepBudget {
public:
    StepBudget(sqlite3* h, int thousands);
    ~StepBudget();
    StepBudget(const StepBudget&) = delete;
    StepBudget& operator=(const StepBudget&) = delete;
    bool exhausted() const { return m_left < 0; }

private:
    sqlite3* m_h;
    int m_left;
};

// Triggers and views of the files off, the schema untrusted, defensive mode on.
void closeToFileCode(sqlite3* h);
// Sets up a connection: the above, no double-quoted text values, LIKE folding case for all of Unicode,
// the German collation BVDE, the functions bvfold, bvstarts, bvmatch, and the cancel check of long
// statements.
void registerExtensions(sqlite3* h);
// A worker's own connection as the layer's: the extensions above, the wait for another workstation's
// lock, and the files joined as (schema, file).
void setUpWorker(sqlite3* h, int busyTimeoutMs, const QList<std::pair<QString, QString>>& attached);

// Case folding for all of Unicode, as used by every case-insensitive comparison.
QString fold(const QString& s);
// German sort order: case-insensitive, umlauts with their base letters, ß as ss; equal only when identical.
int compareGerman(const char* a, int na, const char* b, int nb);
// The same order walked letter by letter from the first byte, without skipping the bytes both texts
// begin with: what compareGerman must always agree with.
int compareGermanFull(const char* a, int na, const char* b, int nb);
// Bounds in the German order: every text equal to `value` with case folded lies in [lower, upper), and
// few others do. False when the value's first letter has case variants that sort apart (no bounds).
bool foldedRange(const QString& value, QString& lower, QString& upper);
// Wildcard match with * and ?, case-insensitive.
bool wildcardMatch(const QString& text, const QString& pattern);

} // namespace db::sql
