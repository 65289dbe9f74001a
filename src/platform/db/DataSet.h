#pragma once
#include "Error.h"
#include "KeyList.h"
#include "RowCache.h"
#include "Session.h"
#include "Types.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QVariant>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace db {

class Database;
class DataSet;
class Session;
namespace crypto {
struct Key;
}
namespace keys {
struct Job;
struct Request;
} // namespace keys
namespace sql {
class Stmt;
}
namespace worker {
class Connection;
}

// One column of an open table or query; reads and writes the current record.
class Field {
public:
    Field(DataSet* owner, int index, const FieldDef& def, bool readOnly)
        : m_owner(owner), m_index(index), m_def(def), m_readOnly(readOnly) {}

    QString fieldName() const { return m_def.name; }
    FieldType dataType() const { return m_def.type; }
    int size() const { return m_def.size; }
    int index() const { return m_index; }
    bool readOnly() const { return m_readOnly; }
    const FieldDef& def() const { return m_def; }

    QVariant
    value() const; // null QVariant for NULL; QDate/QTime/QDateTime/bool/qint64/double/QString/QByteArray
    bool isNull() const;
    QString asString() const; // dates as dd.MM.yyyy, booleans "True"/"False", floats with a comma
    int asInteger() const;    // throws Error when a text is no integer
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;

    void
    setValue(const QVariant& v); // converts to the field's type; throws when the record is not in edit mode
    void setAsString(const QString& s);
    void setAsInteger(qint64 n) { setValue(QVariant(n)); }
    void setAsFloat(double d) { setValue(QVariant(d)); }
    void setAsBoolean(bool b) { setValue(QVariant(b)); }
    void setAsDate(const QDate& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
    void setAsDateTime(const QDateTime& d) { setValue(d.isValid() ? QVariant(d) : QVariant()); }
    void clear() { setValue(QVariant()); }

    // Converts any value to this field's stored type (the rules of setValue), without writing it.
    QVariant convert(const QVariant& v) const;

private:
    DataSet* m_owner;
    int m_index;
    FieldDef m_def;
    bool m_readOnly;
};

// A value in the form a field of this definition stores it (texts cut to the width, ISO dates).
QVariant storedForm(const QVariant& v, const FieldDef& def);

// A cursor over rows of one database: the common part of Table and Query.
// The ordered keys (SQLite rowids) are read once when opening and held in memory, so positions and
// the record count cost nothing; row contents are fetched by key on demand in pages, never by offset.
// The keys of a long list are read by a worker connection while the window goes on (keysArrived, then
// keysLoaded); a newer reading (another filter, a reopen, a close) cancels a running one. Until all keys
// are there, a call that needs them waits, the window painting but taking no user input.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // The database by alias (resolved when opening) or directly.
    void setDatabaseName(const QString& alias);
    QString databaseName() const { return m_alias; }
    void setDatabase(Database* d);
    Database* database() const;
    // The session whose aliases setDatabaseName names (default: the program's).
    void setSession(Session* s);

    void open();
    void close();
    void setActive(bool on) { on ? open() : close(); }
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const;
    bool bof() const { return m_bof; }
    bool isEmpty();
    int recordCount();
    int recNo();              // 1-based; 0 when empty
    void setRecNo(int recNo); // 1-based
    void refresh();           // reads keys and rows again, stays on the current record where it still exists

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int i) { return *m_fields.at(size_t(i)); }
    Field& fieldByName(const QString& name); // throws Error("Feld '...' nicht gefunden")
    Field* findField(const QString& name);
    QStringList fieldNames() const;

    // An edit is posted or cancelled by its owner (see EditGuard): moving, refreshing or appending
    // while an edit is pending throws instead of posting it. post() throws when the row was deleted
    // meanwhile; the edit then stays pending.
    void edit();
    void append();
    void insert() { append(); }
    void post();
    void cancel();
    void del(); // "Delete"

    // Positions on the first record (in the cursor's order) whose field(s) match; keeps the position when
    // none does. Several fields are separated by ';' and take a QVariantList.
    bool locate(const QString& fields, const QVariant& values, LocateOptions options = 0);
    bool findKey(qint64 key); // positions on the record with this key
    // Positions on the first record (in the cursor's order) whose text field starts with `text`, case
    // folded (typing into a grid); keeps the position when none does.
    bool locateStart(const QString& fieldName, const QString& text);

    void setFilter(const QString& text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setFilterOptions(FilterOptions o);
    FilterOptions filterOptions() const { return m_filterOptions; }

    bool canModify() const { return m_live; }
    // The keys of the listed rows in the cursor's order, read now: a snapshot for loops over all rows.
    std::vector<qint64> keySnapshot();
    // The same snapshot without a copy: shared with the cursor until the cursor's keys change.
    std::shared_ptr<const std::vector<qint64>> sharedKeySnapshot();
    // A live cursor over those of `keys` that this cursor still lists, with the same fields; rows are
    // positioned with findKey. Throws when this cursor cannot be edited.
    std::unique_ptr<DataSet> rowsWithKeys(const std::vector<qint64>& keys);
    // The same, its rows read on a worker connection while this thread waits painting the windows (user
    // input waits): no statement over the keys runs in this thread. Read here as rowsWithKeys when another
    // connection cannot read them (a file in memory, a transaction of this connection open).
    std::unique_ptr<DataSet> rowsWithKeysOnWorker(const std::vector<qint64>& keys);
    // The same as rowsWithKeys on `other`, another connection to this cursor's file, used on the thread
    // that calls (a worker's, whose work writes through it): this cursor's table, condition and table
    // password (an encrypted table's key is derived on `other`). Reads only this cursor's settings, which
    // must not change meanwhile: its own thread waits for the work.
    std::unique_ptr<DataSet> rowsWithKeysOn(Database& other, const std::vector<qint64>& keys);
    // The current record's key; on a list still arriving, the record findKey asked for.
    qint64 currentKey() const;
    // True while a list still arriving has no current record yet (neither its first key nor a record
    // asked for is there): reading the record now would wait for the keys.
    bool recordPending() const;
    QString baseTable() const { return m_base; }
    // The column of the base table that hides the engine's row key (one named rowid, any letter case):
    // rows cannot be found by their key then, so posting and deleting refuse with keyHiddenError() before
    // anything is written. Empty when none does.
    QString keyHiddenBy() const;
    // The refusal: names the table and the column and says to rename the column.
    static Error keyHiddenError(const QString& table, const QString& column);

    // Value of field i of the row at 0-based position pos (for grids); does not move the cursor.
    QVariant valueAt(int pos, int fieldIndex);

    // Keys read so far, without waiting (grids show these rows while the rest arrive).
    int loadedCount();
    // False while a worker still reads keys.
    bool keysComplete() const { return !m_reading.job; }
    // True while open() waits for the first keys (the cursor not active yet).
    bool opening() const { return m_opening; }
    // Filter text, its use and its options in one step: the keys are read once, and on a long list
    // without waiting for them.
    void setFilterState(const QString& text, bool filtered, FilterOptions options);
    // Rows that hold `text` (case folded for all of Unicode; '*' and '?' as wildcards) in one of the
    // text fields `fields`, on top of the filter: the grid's find. An empty text lifts it; the keys are
    // read once, and on a long list without waiting for them.
    void setSearch(const QString& text, const QStringList& fields);

    // Lists in database files of at least this many bytes are read by a worker unless a short reading
    // here finds them short (0: every list of a file is read by a worker, without that try).
    static qint64 backgroundKeyThreshold();
    static void setBackgroundKeyThreshold(qint64 bytes);

    // The row `key` was added, changed or deleted: it takes its place in the list by the cursor's order
    // and condition (or leaves the list), without the other keys being read again; every row is read
    // again when shown. The current record stays. A list to be read anyway is left to that reading; a
    // result read whole is read again.
    void placeKey(qint64 key);

    // Called by the database when another cursor writes to the same table.
    void foreignWriteComing();
    void foreignWriteDone(const QStringList& changedFields, bool rowsAddedOrRemoved, qint64 key);
    // Test aid: rows and keys held in memory.
    qint64 memoryHeld() const;
    // Test aid: the worker readings of keys in this process: started, run to their end for a waiting
    // cursor, stopped because none waits any more, and still running.
    struct WorkerReadings {
        qint64 started = 0;
        qint64 delivered = 0;
        qint64 interrupted = 0;
        int running = 0;
    };
    static WorkerReadings workerReadings();
    // Test aid: lists given up and not yet freed by the thread that frees them; a memory figure taken
    // meanwhile still counts them.
    static int listsBeingFreed();
    // Memory a result read whole (joins, groups) may take; a larger one fails with Error::Kind::TooLarge.
    static qint64 resultMemoryLimit();
    static void setResultMemoryLimit(qint64 bytes);

signals:
    void opened();
    void closed();
    void currentChanged(); // the current record changed
    void layoutChanged();  // keys were read again: positions may differ
    void rowChanged(qint64 key);
    void stateChanged();
    void keysArrived(); // more keys were read: loadedCount() grew
    void keysLoaded();  // the worker has read all keys (or the reading failed: see recordCount)

protected:
    // What the cursor reads: filled by Table and Query when opening.
    struct Source {
        QString from;  // FROM text
        QString base;  // base table name (empty for result sets)
        QString where; // condition text, may use named parameters
        QVariantMap params;
        struct Term {
            QString expr;
            bool desc;
        };
        QList<Term> order; // the key is always the last order term
        QString select;    // select list for row fetches ("*" or expressions)
        bool live = false;
        QString staticSql;   // result set: run as it stands and held in memory
        QString fallbackSql; // used as staticSql when the live reading cannot be set up
    };
    virtual Source makeSource() = 0;
    virtual bool isQuery() const = 0;
    void requireInactive(const char* what) const;
    const crypto::Key* m_cryptKey = nullptr;
    QString m_password;
    QString m_alias;
    QPointer<Database> m_db;
    QPointer<Session> m_session;
    bool m_ownSession = false;

private:
    friend class Field;
    friend class BatchReader;
    using Row = RowCache::Row;

    // ---- Set-up (DataSet.cpp): source, fields, conditions, opening and closing.
    Database* resolve() const;
    void buildFields();
    void openStatic();
    void resetCursorData();
    QString condition(const QString& extra = QString()) const;
    // The list's ORDER BY: the order terms and the key, which runs descending with m_keyDesc.
    QString orderBy() const;
    QString termList() const;
    // Whether the key after the sort `order` of `table` runs descending (see orderBy()).
    static bool keyDescending(Database& d, const QString& table, const QList<Source::Term>& order);
    QVariantMap keyParams() const;
    std::unique_ptr<DataSet> keyBatch(const std::vector<qint64>& keys, Database* on = nullptr);

    State m_state = State::Inactive;
    // post() is writing the pending edit: it may wait for another workstation's lock while the window
    // is served, and nothing served meanwhile may change or post that edit again.
    bool m_saving = false;
    bool m_opening = false;
    quint64 m_openings = 0; // counts open() calls and closes: a waiting open() sees it was superseded
    Source m_src;
    bool m_keyDesc = false; // the key after the sort terms runs descending
    QString m_base;
    bool m_live = false;
    bool m_static = false; // a result read whole
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex;      // by the lower-case name
    QHash<QString, int> m_fieldAsNamed;    // by the name as the fields carry it
    QHash<QString, QString> m_columnNames; // lower -> declared, for filters
    std::vector<int> m_fetchColumn;        // field -> column in row fetch statement
    QString m_searchText;
    QStringList m_searchFields;
    QString m_filterText;
    bool m_filtered = false;
    FilterOptions m_filterOptions = 0;
    QStringList m_conditionIdents; // columns the list's condition and order use

    // ---- Keys and their reading (DataSetKeys.cpp): the list read here or by a worker.
    // stream: the keys replace the list as they arrive (a new list); otherwise the list stays as it
    // is until the new keys are all there (a re-read).
    void materialize(bool stream = false);
    void setKeys(std::vector<qint64> keys, bool ascending);
    qint64 count() const { return m_keys.size(); } // keys listed so far
    void ensureFresh();
    void reread(bool wait);
    void relist();
    bool workerRequest(keys::Request& r);
    void startLoad(const keys::Request& r, bool stream, bool note = true); // note: count the statement
    void takeKeys(bool wait);
    void keysWaiting(); // takes what the worker read, when it wakes this thread or the timer does
    void cancelLoad();
    // Whether the reading hands only its first screen and its whole list (see keys::Job::wholeOnly).
    void showWholeOnly(bool whole);
    // Waits until n keys are there or all are (the window painting, no user input); throws
    // Error(Interrupted) when the cancel check of a running CancelCheckScope asks to stop.
    void needKeys(qint64 n);
    void needAllKeys() { needKeys(std::numeric_limits<qint64>::max()); }
    void settlePosition();
    bool streaming() const; // a new list whose keys are still arriving
    // rowsWithKeysOnWorker on a connection kept for a reader's batches (opened at the first one).
    std::unique_ptr<DataSet> rowsWithKeysOnWorker(const std::vector<qint64>& keys,
                                                  std::shared_ptr<worker::Connection>& connection);

    static constexpr qint64 kAtEnd = std::numeric_limits<qint64>::max();
    KeyList m_keys;              // the listed keys in the cursor's order
    bool m_stale = false;        // to be read again before the next use
    bool m_materialized = false; // read, or being read
    // A worker's reading of the keys, while it runs.
    struct Reading {
        std::shared_ptr<keys::Job> job;
        QTimer* timer = nullptr;                   // takes the keys as they arrive
        qint64 wantKey = -1;                       // the record to stand on again once the keys are read
        qint64 wantPos = -1;                       // kAtEnd: the last record (last())
        bool replaces = false;                     // a re-read: the keys go to `keys` until all are there
        KeyList keys;                              // of a re-read
        bool checked = false;                      // its statement ran here first: opening does not wait
        bool noWorker = false;                     // this cursor's keys are always read in this thread
        bool failed = false;                       // the worker could not read them (until the next open)
        std::optional<std::vector<qint64>> preset; // read elsewhere: taken by the next materialize
        qint64 lastCount = 0;                      // keys of the last list read whole
    } m_reading;

    // ---- Rows (DataSetRows.cpp): read by key into the cache, converted to and from stored values.
    const Row* currentRow();
    const Row* rowFor(qint64 key, qint64 posHint);
    void fetchRows(const std::vector<qint64>& keys);
    QVariant readStored(const QVariant& stored, const FieldDef& def) const;
    // Column `c` of the statement's row in the form readStored gives; `type` is its SQLite type.
    QVariant readColumn(const sql::Stmt& st, int c, int type, const FieldDef& def) const;
    QVariant toStored(const QVariant& v, const FieldDef& def) const;
    QVariant currentValue(int i);
    void setCurrentValue(int i, const QVariant& v);

    RowCache m_rows;

    // ---- The cursor (DataSetCursor.cpp): position, moves, edits, searches.
    void checkBrowse(const char* what, qint64 need = std::numeric_limits<qint64>::max());
    void requireNoPendingEdit() const;
    void refuseWhileSaving() const;
    void setPosition(qint64 pos, bool notify = true);
    void setState(State s);

    qint64 m_pos = -1;
    qint64 m_key = -1;
    bool m_bof = true;
    bool m_eof = true;
    // Edit buffer.
    Row m_buffer;
    qint64 m_editKey = -1;
    std::vector<bool> m_modified;
    // Statements of findKey and locate, kept prepared for loops over many rows. Reset after each use so
    // no read lock outlives the call; dropped whenever the cursor opens or closes.
    struct KeptStatement {
        std::unique_ptr<sql::Stmt> stmt;
        QString text;
    };
    KeptStatement m_findKeyStmt, m_locateStmt, m_fetchStmt;
    sql::Stmt& kept(KeptStatement& k, const QString& sqlText);
    void dropKeptStatements();
};

// An edit that is posted or cancelled, never left half-written: cancels on unwind unless posted.
class EditGuard {
public:
    enum Kind { Modify, Insert };
    explicit EditGuard(DataSet& ds, Kind kind = Modify);
    ~EditGuard();
    EditGuard(const EditGuard&) = delete;
    EditGuard& operator=(const EditGuard&) = delete;

    // Throws db::Error when another workstation deleted the row meanwhile; the edit is then cancelled
    // on unwind.
    void post();
    void cancel();

private:
    DataSet& m_ds;
    bool m_open = true;
};

} // namespace db
