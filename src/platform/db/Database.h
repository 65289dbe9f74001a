#pragma once
#include "Error.h"
#include "Session.h"
#include "Types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

struct sqlite3;

namespace db {

class DataSet;
class Session;
namespace crypto {
struct Key;
}
namespace sql {
class Stmt;
}

// While alive, long statements run by this thread call `shouldCancel` every few milliseconds of engine
// work; true stops the statement (Error::Kind::Interrupted). The check may let the window react: the
// connection of the running statement meanwhile refuses every other statement (Error::Kind::Busy).
class CancelCheckScope {
public:
    explicit CancelCheckScope(const std::function<bool()>& shouldCancel);
    ~CancelCheckScope();
    CancelCheckScope(const CancelCheckScope&) = delete;
    CancelCheckScope& operator=(const CancelCheckScope&) = delete;

private:
    std::function<bool()> m_check;
    const std::function<bool()>* m_previous;
};

// What the window's thread shows while a statement of its own waits for a lock another workstation
// (or other work) holds beyond a moment: a box naming the file, with the window painting meanwhile.
class LockWaitDisplay {
public:
    virtual ~LockWaitDisplay() = default;
    // Called every few milliseconds while the wait lasts: shows the box and serves the window (its
    // cancel control). The waiting connection refuses every other statement meanwhile. True: the user
    // gives up waiting; the statement then fails as locked.
    virtual bool waiting() = 0;
};

// One database: one SQLite file, one named connection, reached by its alias within its session.
class Database : public QObject {
    Q_OBJECT
public:
    // A database of the program's own session.
    explicit Database(const QString& alias = QString(), QObject* parent = nullptr);
    // A database of another session (another data folder).
    Database(Session& session, const QString& alias, QObject* parent = nullptr);
    ~Database() override;

    // The alias under which tables and queries of the session find this database (e.g. "ADRDAT").
    void setAlias(const QString& alias);
    QString alias() const { return m_alias; }
    Session* session() const { return m_session.data(); }
    // The database file.
    void setLocation(const QString& path);
    QString location() const { return m_location; }
    // Folder for the engine's temporary files.
    void setPrivateDir(const QString& dir) { m_privateDir = dir; }
    QString privateDir() const { return m_privateDir; }
    // How long a statement waits for another workstation's lock.
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }
    // A wait of the window's thread for a lock that lasts this long goes on beside the window: with a
    // display made by the window layer for the file waited for (`heldHere`: only this program's own work
    // holds it), which serves the window and shows its box kLockWaitShownMs into the wait. Without one
    // the window's thread waits still.
    static constexpr int kLockWaitServedMs = 100;
    static constexpr int kLockWaitShownMs = 250;
    using LockWaitMaker = std::function<std::unique_ptr<LockWaitDisplay>(const QString& file, bool heldHere)>;
    static void setLockWaitDisplay(LockWaitMaker make);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Connects; creates the file when it is missing unless mustExist. Throws Error, also when another
    // open database of the session uses the alias, and (Kind::NotRegular) when the file or one of its
    // companions is there but is no regular file.
    void open(bool mustExist = false);
    // Connects to the existing file only to read it as it is: no journal mode is set, the engine refuses
    // every write, and it writes nothing into the file or beside it, but for rolling back a transaction
    // that a writer left unfinished in its journal (a crash), as every reader of the file must first.
    // A file kept in WAL mode is not opened (Kind::CantOpen): reading it, the engine would make its files
    // beside it.
    void openReadOnly();
    // The database file `path` is kept in WAL mode, which the program never uses: its header says so, or
    // the engine's WAL file is there beside it. Reads its first 100 bytes only; false when it cannot be
    // read or is no database.
    static bool inWalMode(const QString& path);

    // When the file `path` is missing, `build` fills a new database under a passing name beside it,
    // which then takes the name: nobody ever finds a half-made database there. A file put there
    // meanwhile (another workstation's first start) stays and the one made here goes; what killed runs
    // of this workstation left under passing names goes first. True when this call made the file.
    // Nothing happens when the folder is missing or something is at the path. Throws Error.
    static bool createWhole(const QString& path, const std::function<void(Database&)>& build);

    // The files the engine and the layer keep beside a database file (its journals, the shared-memory
    // index, the writers' queue), as suffixes of its name.
    static QStringList companionSuffixes();
    // Why the database file `path` or one of its companions must not be opened: it is there but is no
    // regular file (a folder, a device, a pipe, a socket, a link to one of those or to nothing); a
    // pipe opened would never answer. German, naming the file and what helps; empty when each is a
    // regular file or absent. Looks at the folder entries only.
    static QString notRegularFile(const QString& path, const QStringList& suffixes = companionSuffixes());
    void close(); // closes every open table and query of this database first
    bool isOpen() const { return m_handle != nullptr; }

    // The first of the connection's files (its own, then those joined to it) that is no longer the one
    // at its path: a restore or a copy at another workstation put another file there, or took it away.
    // The connection still reads the file it opened and may write nothing; only opening again reads
    // what is there now. Empty when all are still theirs, or when the database is closed. Costs a look
    // at each file's entry in its folder, no read of the file.
    QString replacedFile() const;
    // How often this process found a file of a connection replaced (a write the engine refused for it,
    // or replacedFile() before a write): a window compares it with the count it saw last to notice one
    // without looking at the disk itself.
    static quint64 replacedCount();
    static void noteReplaced();

    // The database of the program's session known under this alias.
    static Database* byAlias(const QString& alias);

    // Another database file joined to this connection under a schema name, so that one transaction
    // writes both files together: after a crash either both changes are there or neither. No
    // transaction may be open. The catalogue calls below that take a schema work on that file.
    void attachFile(const QString& schema, const QString& path);
    void detachFile(const QString& schema);
    // The files joined so far: (schema, file).
    QList<std::pair<QString, QString>> attachedFiles() const { return m_attached; }

    // Catalogue. An empty schema is this database's own file.
    bool tableExists(const QString& table, const QString& schema = QString()) const;
    QStringList tableNames() const; // user tables, in name order
    void createTable(const QString& table, const FieldDefs& fields, const IndexDefs& indexes = {},
                     const QString& password = QString(), const QString& schema = QString());
    // `ifMissing`: nothing happens when an index of that name is there already.
    void createIndex(const QString& table, const IndexDef& index, const QString& schema = QString(),
                     bool ifMissing = false);
    bool indexExists(const QString& table, const QString& index) const;
    void renameTable(const QString& from, const QString& to, const QString& schema = QString());
    void emptyTable(const QString& table, const QString& schema = QString());
    qint64 rowCount(const QString& table, const QString& schema = QString()) const;
    // Every insert of the program names every column of its table: those it sets and, behind them,
    // every other one with NULL. So no default another tool put into the file's definition decides a
    // value or a save's cost; the program's own tables carry no defaults, a value it does not set is NULL.
    // The other columns of `table` for an INSERT that names `columns` (quoted or not): `, "a", "b"` for
    // its column list and `, NULL, NULL` for its values or select list; both empty when it names all.
    struct InsertRest {
        QString columns;
        QString nulls;
    };
    InsertRest insertRest(const QString& table, const QStringList& columns,
                          const QString& schema = QString()) const;
    // One row of plain (not encrypted) values, by field name; every other column NULL.
    void insertRow(const QString& table, const QVariantMap& values, const QString& schema = QString());
    void deleteTable(const QString& table, const QString& schema = QString());
    void repairTable(const QString& table); // rebuilds indexes; throws when the file is damaged
    void addField(const QString& table, const FieldDef& field);
    // Gives the fields of a table new types or sizes (e.g. a wider text), keeping its rows, their
    // row numbers, its indexes and its encryption. The fields keep their names and their order.
    void redefineFields(const QString& table, const FieldDefs& fields);
    void renameField(const QString& table, const QString& from, const QString& to);
    FieldDefs fieldDefs(const QString& table, const QString& schema = QString()) const;
    // With the condition of a partial index.
    IndexDefs indexDefs(const QString& table, const QString& schema = QString()) const;
    bool isEncrypted(const QString& table) const;
    // The file's structure from the engine's own information: every entry (names only) and every
    // table with its columns, the engine's tables ("sqlite_...") included.
    QList<SchemaObject> schemaObjects(const QString& schema = QString()) const;
    QList<TableShape> tableShapes(const QString& schema = QString()) const;
    // The fields of the layer's own bookkeeping tables (key indexes, encryption) by name; none for any
    // other name.
    static FieldDefs bookkeepingFields(const QString& table);
    // Version of the program's table catalogue the file was last brought to (0: never).
    int schemaVersion() const;
    void setSchemaVersion(int version);

    // Statements outside cursors. Values are bound by name (":name") or position (1-based order of `values`).
    int exec(const QString& sql, const QVariantMap& named = {}, const QVariantList& positional = {});
    QVariant scalar(const QString& sql, const QVariantMap& named = {}, const QVariantList& positional = {});
    qint64 lastInsertId() const;

    // Transactions. Immediate takes the write lock at once: the form for read-modify-write of a counter.
    // Nested, a transaction is a savepoint of the outer one; an immediate one inside a deferred one
    // throws, because it would run without the write lock it asks for.
    // Writers wait their turn: an immediate transaction queues behind the one that waits already
    // (a lock beside the database file), so a writer that commits and begins again at once cannot
    // keep another workstation out until its busy timeout runs out.
    void begin(bool immediate = false);
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }
    // The outermost transaction holds the write lock (begun immediate).
    bool inWriteTransaction() const { return m_txDepth > 0 && m_txImmediate; }
    // No queue at the lock file: for a file of another program, whose folder is not ours to leave the
    // lock file in and whose writers do not queue there anyway. Set before the first transaction.
    void setWriteTurns(bool on) { m_writeTurns = on; }

    // Commits when told; rolls back when left otherwise (an exception on its way).
    class Transaction {
    public:
        explicit Transaction(Database& d, bool immediate = false) : m_db(d) { m_db.begin(immediate); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction() {
            if (!m_done) try {
                    m_db.rollback();
                } catch (...) {
                }
        }
        void commit() {
            m_db.commit();
            m_done = true;
        }

    private:
        Database& m_db;
        bool m_done = false;
    };

    sqlite3* handle() const { return m_handle; }
    QString connectionName() const { return m_connectionName; }

    // Cursors register themselves so that writes through one keep the others consistent.
    void attach(DataSet* ds);
    void detach(DataSet* ds);
    void aboutToWrite(const QString& table, DataSet* writer);
    void written(const QString& table, DataSet* writer, const QStringList& changedFields,
                 bool rowsAddedOrRemoved, qint64 key);
    // One row was added, changed or deleted by a statement of its own: every other cursor on the table
    // puts it in its place (DataSet::placeKey) instead of reading all its keys again.
    void rowPlaced(const QString& table, DataSet* writer, qint64 key);

    // Key of an encrypted table (after a password check), or null when the table is plain.
    const crypto::Key* tableKey(const QString& table, const QString& password);

    // Marks that differ whenever the file may have been written since they were taken: by another
    // connection (of this process or another workstation), by this connection, or by a connection
    // opened again. Equal marks mean the rows read between them are still as they were.
    struct ChangeMark {
        quint64 connection = 0;  // this connection's opening, unique in the process
        qint64 otherWrites = -1; // the engine's data version (commits of other connections)
        qint64 ownWrites = -1;   // rows this connection wrote
        qint64 schema = -1;      // the schema's version (tables made, changed or dropped)
        // No transaction of this connection open: only then is the mark final (writes inside one may
        // yet be rolled back without any count going back).
        bool settled = false;
        bool operator==(const ChangeMark&) const = default;
    };
    ChangeMark changeMark() const;

    // The field list of a cursor's select, kept per connection by DataSet (which defines it).
    struct FieldList;

private:
    friend class Session;
    friend class DataSet;
    // A statement of a fixed text prepared once per connection (catalogue look-ups of every open): the
    // engine prepares it again by itself when the schema changed. The caller resets it after use.
    sql::Stmt& keptStatement(const QString& text) const;
    void dropKeptStatements();
    void checkOpen() const;
    // Throws Kind::NotRegular when the journal a write makes (or the queue file not yet open) is there
    // as something else than a regular file.
    void requireRegularJournal() const;
    // Throws when a cursor of this database has the table open.
    void requireNotOpen(const QString& table) const;
    // The queue of writers beside the file: taken before BEGIN IMMEDIATE, given up once it holds.
    void takeWriteTurn();
    void releaseWriteTurn();
    // A write of the window's connection that commits by itself (a cursor's save): `write` runs beside
    // the window, so that waiting for another workstation's lock or for the disk holds only the user's
    // input. The connection refuses the window's other statements meanwhile; a lock wait that lasts
    // shows the box of the lock wait display, whose "Abbrechen" gives the write up as locked.
    void writeBeside(const std::function<void()>& write);
    static int busyWait(void* self, int count);
    QPointer<Session> m_session;
    QString m_alias;
    QString m_location;
    QString m_privateDir;
    QString m_connectionName;
    int m_busyTimeoutMs = 8000;
    sqlite3* m_handle = nullptr;
    int m_txDepth = 0;
    bool m_txImmediate = false; // the outermost transaction holds the write lock
    int m_turnFd = -1;          // lock file of the writers' queue (-1: not open, -2: not available)
    bool m_turnHeld = false;
    bool m_writeTurns = true;  // immediate transactions queue at the lock file
    bool m_readOnly = false;   // the connection only reads (openReadOnly)
    qint64 m_waitStart = 0;    // when the current wait for a lock began (ms, monotonic)
    qint64 m_waitBegan = 0;    // when the current wait began, whatever started it anew since
    qint64 m_waitLook = 0;     // when the wait last looked whether the file moved
    qint64 m_waitChanges = -1; // the file's change counter then
    void startWait(qint64 now);
    bool fileMoved(qint64 now);
    // On the window's thread, once the wait has lasted kLockWaitServedMs: shows it; true: given up.
    bool showWait(qint64 now, std::unique_ptr<LockWaitDisplay>& shown);
    // The write of writeBeside() on its way: when its current lock wait began and when it was last seen
    // waiting (-1: not yet), and the user's "Abbrechen".
    bool m_beside = false;
    std::atomic<qint64> m_besideWaitBegan{-1};
    std::atomic<qint64> m_besideWaitSeen{-1};
    std::atomic<bool> m_besideGivenUp{false};
    QList<DataSet*> m_cursors;
    QList<std::pair<QString, QString>> m_attached;
    // Every file the connection has open (its own first, then the joined ones) with the system's name
    // for it (device, inode) as it was before it was opened.
    struct OpenFile {
        QString path;
        std::pair<quint64, quint64> id;
    };
    QList<OpenFile> m_files;
    struct KeyEntry;
    QList<KeyEntry*> m_keys;
    quint64 m_opening = 0;
    mutable std::map<QString, std::unique_ptr<sql::Stmt>> m_keptStatements;
    mutable std::map<QString, std::shared_ptr<FieldList>> m_fieldLists;
};

} // namespace db
