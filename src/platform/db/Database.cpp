#include "Database.h"
#include "DataSet.h"
#include "Session.h"
#include "internal/Crypto.h"
#include "internal/OffThread.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"
#include "internal/StallWatch.h"
#include "internal/WorkerConnection.h"
#include "platform/text/NewFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace db {

using sql::quote;
using sql::Stmt;

namespace {
std::atomic<int> connectionCounter{0};
std::atomic<quint64> openingCounter{0};
std::atomic<quint64> replacedCounter{0};
const char* kCryptTable = "__bv_crypt";

qint64 monotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Short steps: a lock that comes free is taken within a few milliseconds, not after the engine's
// default steps of up to 100 ms, during which a busy writer has long taken it again.
void pause(int attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 10 ? 1 : attempt < 30 ? 2 : 5));
}
} // namespace

struct Database::KeyEntry {
    QString table;
    QString password;
    crypto::Key key;
};

Database::Database(const QString& alias, QObject* parent) : Database(Session::program(), alias, parent) {}

Database::Database(Session& session, const QString& alias, QObject* parent)
    : QObject(parent), m_session(&session) {
    m_connectionName = QStringLiteral("bv%1").arg(++connectionCounter);
    setAlias(alias);
}

Database::~Database() {
    try {
        close();
    } catch (...) {
    }
    if (m_session) m_session->forget(this);
    qDeleteAll(m_keys);
}

void Database::setAlias(const QString& alias) {
    if (m_session && !m_alias.isEmpty()) m_session->release(m_alias, this);
    m_alias = alias;
    // An alias held by another open database stays with it; open() then refuses.
    if (m_session && !alias.isEmpty()) m_session->claim(alias, this);
}

Database* Database::byAlias(const QString& alias) {
    return Session::program().byAlias(alias);
}

void Database::setLocation(const QString& path) {
    if (isOpen()) throw Error(QStringLiteral("Datenbank ist geöffnet"));
    m_location = path;
}

namespace {

QString artDerDatei(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return QStringLiteral("ein Ordner");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("ein Gerät");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("eine Pipe (FIFO)");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("ein Socket");
    return QStringLiteral("keine Datei");
}

} // namespace

QStringList Database::companionSuffixes() {
    return {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm"),
            QStringLiteral("-queue")};
}

QString Database::notRegularFile(const QString& path, const QStringList& suffixes) {
    if (path.isEmpty() || path == QLatin1String(":memory:")) return QString();
    for (const QString& suffix : suffixes) {
        const QString datei = path + suffix;
        const QByteArray p = QFile::encodeName(datei);
        struct stat st;
        // Absent, or not to be looked at: the open says so in its own words.
        if (::lstat(p.constData(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        QString was;
        if (S_ISLNK(st.st_mode)) {
            const QString ziel = QFileInfo(datei).symLinkTarget();
            struct stat z;
            if (::stat(p.constData(), &z) != 0)
                was = QStringLiteral("ein Verweis auf %1, das es nicht gibt")
                          .arg(QDir::toNativeSeparators(ziel));
            else if (S_ISREG(z.st_mode))
                continue;
            else
                was = QStringLiteral("ein Verweis auf %1 (%2)")
                          .arg(artDerDatei(z), QDir::toNativeSeparators(ziel));
        } else {
            was = artDerDatei(st);
        }
        return QStringLiteral("Die Datei %1 ist keine gewöhnliche Datei, sondern %2. Das Programm öffnet sie "
                              "nicht und verändert in ihrem Ordner nichts.\n"
                              "Entfernen Sie sie oder geben Sie ihr einen anderen Namen und versuchen Sie es "
                              "dann noch einmal.")
            .arg(QDir::toNativeSeparators(datei), was);
    }
    return QString();
}

bool Database::createWhole(const QString& path, const std::function<void(Database&)>& build) {
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists()) return false;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT) return false;
    text::removeLeftovers(path);
    const QString neu = text::passingName(path);
    const auto weg = [&neu] {
        for (const QString& suffix : companionSuffixes())
            QFile::remove(neu + suffix);
    };
    weg();
    try {
        Database d;
        d.setLocation(neu);
        // Nobody else knows the file: its writes need no turn, and no queue file stays beside it.
        d.setWriteTurns(false);
        d.open();
        text::makingStep();
        build(d);
        d.close();
        // A connection of its own that `build` opened on the passing name queued for its turn there.
        QFile::remove(neu + QStringLiteral("-queue"));
    } catch (...) {
        weg();
        throw;
    }
    text::makingStep();
    const int err = text::moveIntoPlace(neu, path);
    if (err == EEXIST) return false;
    if (err != 0) {
        weg();
        throw Error(QStringLiteral("cannot move %1 to %2: %3")
                        .arg(neu, path, QString::fromLocal8Bit(std::strerror(err))),
                    err == ENOSPC || err == EDQUOT ? Error::Kind::Full : Error::Kind::CantOpen, path);
    }
    return true;
}

void Database::open(bool mustExist) {
    if (isOpen()) return;
    if (m_location.isEmpty()) throw Error(QStringLiteral("Kein Datenbankpfad angegeben"));
    // A pipe among the files would hold the open (or the first read) forever.
    if (const QString falsch = notRegularFile(m_location); !falsch.isEmpty())
        throw Error(falsch, Error::Kind::NotRegular, m_location);
    if (m_session && !m_alias.isEmpty() && !m_session->claim(m_alias, this))
        throw Error(QStringLiteral("Der Datenbankname '%1' wird schon von einer geöffneten Datenbank benutzt "
                                   "(%2)")
                        .arg(m_alias, m_session->byAlias(m_alias)->location()));
    const QFileInfo fi(m_location);
    if (mustExist && !fi.exists()) throw Error(QStringLiteral("Datenbank %1 nicht gefunden").arg(m_location));
    if (!fi.absoluteDir().exists())
        throw Error(QStringLiteral("Verzeichnis %1 nicht gefunden").arg(fi.absolutePath()));
    // Taken before the file is opened: one put in its place meanwhile reads as replaced afterwards.
    const QString pfad = fi.absoluteFilePath();
    worker::FileIds ids = worker::filesOf({pfad, {}, 0});
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        c.setDatabaseName(m_location);
        c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
        if (!c.open()) {
            const QString msg = c.lastError().text();
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw Error(msg, Error::Kind::CantOpen, m_location);
        }
        QVariant h = c.driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
            throw Error(QStringLiteral("Kein SQLite-Treiber"));
        m_handle = *static_cast<sqlite3**>(h.data());
        m_opening = ++openingCounter;
    }
    if (ids.empty()) ids = worker::filesOf({pfad, {}, 0}); // made by this open
    m_files.clear();
    if (!ids.empty()) m_files.append({pfad, ids.front()});
    try {
        sql::registerExtensions(m_handle);
        stall::watch(m_handle);
        sqlite3_busy_handler(m_handle, &Database::busyWait, this);
        // Shared folders: the classic journal, never WAL. A connection that only reads sets no mode,
        // and the engine refuses its writes. It is no read-only connection of the engine: that one
        // would leave out the file's CHECK constraints as it reads the definitions, and could not roll
        // back what a crashed writer left in the journal.
        exec(m_readOnly ? QStringLiteral("PRAGMA query_only=ON")
                        : QStringLiteral("PRAGMA journal_mode=DELETE"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // Reading the schema proves the file is a database.
        scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (...) {
        m_handle = nullptr;
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw;
    }
}

void Database::openReadOnly() {
    if (isOpen()) return;
    if (inWalMode(m_location))
        throw Error(QStringLiteral("%1 is in WAL mode").arg(m_location), Error::Kind::CantOpen, m_location);
    m_readOnly = true;
    auto gescheitert = qScopeGuard([this] { m_readOnly = false; });
    open(true);
    gescheitert.dismiss();
}

bool Database::inWalMode(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    // Only a regular file is read: a pipe would never answer.
    if (::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // A WAL file beside it is read as well by the engine, whatever the header says.
    if (::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return true;
    const int fd = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char kopf[100];
    const bool gelesen = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, kopf, 100, 0) == 100;
    ::close(fd);
    // The file format's write and read versions: 2 for WAL, 1 for the classic journal.
    return gelesen && std::memcmp(kopf, "SQLite format 3", 16) == 0 && (kopf[18] == 2 || kopf[19] == 2);
}

void Database::close() {
    if (!isOpen()) return;
    const auto cursors = m_cursors;
    for (DataSet* ds : cursors)
        ds->close();
    m_cursors.clear();
    m_attached.clear();
    m_files.clear();
    m_txDepth = 0;
    dropKeptStatements(); // before the connection closes: it would stay open for them
    m_handle = nullptr;
    m_readOnly = false;
    releaseWriteTurn();
    if (m_turnFd >= 0) ::close(m_turnFd);
    m_turnFd = -1;
    {
        QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
        c.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

Stmt& Database::keptStatement(const QString& text) const {
    checkOpen();
    sql::requireIdle(m_handle);
    auto it = m_keptStatements.find(text);
    if (it == m_keptStatements.end())
        it = m_keptStatements.emplace(text, std::make_unique<Stmt>(m_handle, text)).first;
    return *it->second;
}

void Database::dropKeptStatements() {
    m_keptStatements.clear();
    m_fieldLists.clear();
}

Database::ChangeMark Database::changeMark() const {
    checkOpen();
    ChangeMark m;
    m.connection = m_opening;
    const auto read = [&](const QString& text) {
        Stmt& st = keptStatement(text);
        const auto done = qScopeGuard([&st] { st.reset(); });
        return st.step() ? st.int64(0) : qint64(-1);
    };
    m.otherWrites = read(QStringLiteral("PRAGMA data_version"));
    m.schema = read(QStringLiteral("PRAGMA schema_version"));
    m.ownWrites = sqlite3_total_changes64(m_handle);
    m.settled = sqlite3_get_autocommit(m_handle) != 0;
    return m;
}

void Database::checkOpen() const {
    if (!m_handle) throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(m_alias));
}

static void bindParams(Stmt& st, const QVariantMap& named, const QVariantList& positional) {
    for (int i = 0; i < positional.size(); ++i)
        st.bind(i + 1, positional[i]);
    st.bindNamed(named);
}

int Database::exec(const QString& sqlText, const QVariantMap& named, const QVariantList& positional) {
    checkOpen();
    Stmt st(m_handle, sqlText);
    bindParams(st, named, positional);
    while (st.step()) {
    }
    return sqlite3_changes(m_handle);
}

QVariant Database::scalar(const QString& sqlText, const QVariantMap& named, const QVariantList& positional) {
    checkOpen();
    Stmt st(m_handle, sqlText);
    bindParams(st, named, positional);
    return st.step() ? st.value(0) : QVariant();
}

qint64 Database::lastInsertId() const {
    return m_handle ? sqlite3_last_insert_rowid(m_handle) : 0;
}

void Database::begin(bool immediate) {
    checkOpen();
    if (m_txDepth > 0 && immediate && !m_txImmediate)
        throw Error(QStringLiteral("Datenbank '%1': eine Transaktion mit Schreibsperre kann nicht innerhalb "
                                   "einer Transaktion ohne Schreibsperre beginnen")
                        .arg(m_alias));
    if (m_txDepth == 0) {
        // The journal a write makes: a pipe there would hold the write forever.
        requireRegularJournal();
        if (immediate) {
            takeWriteTurn();
            try {
                exec(QStringLiteral("BEGIN IMMEDIATE"));
            } catch (...) {
                releaseWriteTurn();
                throw;
            }
            releaseWriteTurn();
        } else {
            exec(QStringLiteral("BEGIN"));
        }
        m_txImmediate = immediate;
    } else
        exec(QStringLiteral("SAVEPOINT bv%1").arg(m_txDepth));
    ++m_txDepth;
}

void Database::commit() {
    checkOpen();
    if (m_txDepth == 0) return;
    --m_txDepth;
    if (m_txDepth > 0) {
        exec(QStringLiteral("RELEASE bv%1").arg(m_txDepth));
        return;
    }
    try {
        // A connection of one piece of work (no alias another window could find it by, no cursor on
        // it) writes its commit beside the window's thread: waiting for the disk then holds nothing
        // but the user's input, and nothing else can use the connection meanwhile.
        if (m_alias.isEmpty() && m_cursors.isEmpty())
            offthread::run([this] { exec(QStringLiteral("COMMIT")); });
        else
            exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A commit that fails (another workstation still reading when the file is to be written) leaves
        // the engine's transaction open: undone here, or the connection would keep its lock and its
        // unwritten changes while it counts as outside any transaction.
        if (!sqlite3_get_autocommit(m_handle)) {
            try {
                exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            for (DataSet* ds : m_cursors)
                ds->foreignWriteDone({}, true, -1);
        }
        throw;
    }
}

void Database::rollback() {
    checkOpen();
    if (m_txDepth == 0) return;
    --m_txDepth;
    if (m_txDepth == 0)
        exec(QStringLiteral("ROLLBACK"));
    else {
        exec(QStringLiteral("ROLLBACK TO bv%1").arg(m_txDepth));
        exec(QStringLiteral("RELEASE bv%1").arg(m_txDepth));
    }
    for (DataSet* ds : m_cursors)
        ds->foreignWriteDone({}, true, -1);
}

// ---- waiting for locks --------------------------------------------------------------------------

namespace {
// Writers' turns held by this process, by file: a turn waited for in vain was held by our own work
// when one of them holds it.
std::mutex g_turnsLock;
std::map<QString, int> g_turnsHeld;

void countTurn(const QString& file, int by) {
    std::lock_guard l(g_turnsLock);
    if ((g_turnsHeld[file] += by) <= 0) g_turnsHeld.erase(file);
}
bool turnHeldHere(const QString& file) {
    std::lock_guard l(g_turnsLock);
    return g_turnsHeld.count(file) > 0;
}
// How often a wait looks whether the file moved.
constexpr qint64 kLookEveryMs = 100;
} // namespace

Database::LockWaitMaker& lockWaitMaker() {
    static Database::LockWaitMaker make;
    return make;
}

void Database::setLockWaitDisplay(LockWaitMaker make) {
    lockWaitMaker() = std::move(make);
}

bool Database::showWait(qint64 now, std::unique_ptr<LockWaitDisplay>& shown) {
    if (now - m_waitBegan < kLockWaitServedMs || !lockWaitMaker() || !offthread::inWindowThread())
        return false;
    if (!shown) shown = lockWaitMaker()(m_location, !sql::lockedElsewhere(m_location));
    if (!shown) return false;
    const sql::RefuseOthers refuse(m_handle);
    return shown->waiting();
}

void Database::startWait(qint64 now) {
    m_waitBegan = m_waitStart = m_waitLook = now;
    m_waitChanges = sql::changeCounter(m_location);
}

// Another workstation's work that commits now and then goes on: the wait starts anew at each of its
// commits, so that only a lock nothing moves behind runs out the busy timeout.
bool Database::fileMoved(qint64 now) {
    if (now - m_waitLook < kLookEveryMs) return false;
    m_waitLook = now;
    const qint64 changes = sql::changeCounter(m_location);
    if (changes == m_waitChanges) return false;
    m_waitChanges = changes;
    return true;
}

int Database::busyWait(void* p, int count) {
    auto* self = static_cast<Database*>(p);
    const qint64 now = monotonicMs();
    // While it holds the writers' turn, the wait began when it queued for it.
    if (count == 0 && !self->m_turnHeld) self->startWait(now);
    // Holding the writers' turn it is the next to write: another workstation's commits mean the lock
    // comes its way. A statement outside the turn may meet the lock taken again after each of them.
    if (self->m_turnHeld && self->fileMoved(now)) self->m_waitStart = now;
    bool givenUp = now - self->m_waitStart >= self->m_busyTimeoutMs;
    if (self->m_beside) {
        // The window shows this wait from its ticks (writeBeside).
        self->m_besideWaitBegan = self->m_waitBegan;
        self->m_besideWaitSeen = now;
        givenUp = givenUp || self->m_besideGivenUp;
    }
    try {
        givenUp = self->showWait(now, sql::shownLockWait(self->m_handle)) || givenUp;
    } catch (...) {
        givenUp = true; // nothing may leave the engine's callback
    }
    if (givenUp) {
        sql::noteBusyGivenUp(self->m_handle, !sql::lockedElsewhere(self->m_location));
        return 0;
    }
    pause(count);
    return 1;
}

void Database::writeBeside(const std::function<void()>& write) {
    if (!offthread::inWindowThread()) {
        write();
        return;
    }
    m_beside = true;
    m_besideGivenUp = false;
    m_besideWaitBegan = -1;
    m_besideWaitSeen = -1;
    const auto done = qScopeGuard([this] { m_beside = false; });
    const sql::RefuseOthers refuse(m_handle);
    std::unique_ptr<LockWaitDisplay> shown;
    offthread::Wait wait;
    wait.tick = [&] {
        if (!shown) {
            // Only a wait for a lock is shown, not the disk's writing.
            const qint64 now = monotonicMs();
            const qint64 began = m_besideWaitBegan, seen = m_besideWaitSeen;
            if (began < 0 || now - seen > kLookEveryMs || now - began < kLockWaitServedMs || !lockWaitMaker())
                return;
            shown = lockWaitMaker()(m_location, !sql::lockedElsewhere(m_location));
            if (!shown) return;
        }
        if (shown->waiting()) m_besideGivenUp = true;
    };
    wait.halt = [this] { m_besideGivenUp = true; };
    offthread::run(write, wait);
}

// The writers of a file queue at one byte of a lock file beside it. Whoever holds that byte is the next
// to take the engine's write lock: the writer now at work, when it begins its next transaction,
// queues behind it instead of taking the lock again the moment it lets go of it. The byte is held
// only until the write lock is, so nobody waits on it while holding a lock of the engine.
void Database::takeWriteTurn() {
    startWait(monotonicMs());
    // A connection that only reads leaves no queue file beside a file: it never gets to write.
    if (!m_writeTurns || m_readOnly || m_turnFd == -2 || m_location.isEmpty() ||
        m_location == QLatin1String(":memory:"))
        return;
    if (m_turnFd == -1) {
        const QByteArray path = QFile::encodeName(m_location + QStringLiteral("-queue"));
        m_turnFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_turnFd < 0) {
            // A folder we may not write in: the engine refuses the write anyway.
            m_turnFd = -2;
            return;
        }
    }
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    std::unique_ptr<LockWaitDisplay> shown;
    for (int attempt = 0;; ++attempt) {
        if (::fcntl(m_turnFd, F_OFD_SETLK, &fl) == 0) {
            m_turnHeld = true;
            countTurn(m_location, 1);
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) {
            // A file system without such locks: the engine's own waiting alone.
            ::close(m_turnFd);
            m_turnFd = -2;
            return;
        }
        const qint64 now = monotonicMs();
        if (fileMoved(now)) m_waitStart = now;
        if (now - m_waitStart >= m_busyTimeoutMs || showWait(now, shown)) {
            Error e(QStringLiteral("database is locked (waiting for the write turn)"), SQLITE_BUSY,
                    m_location);
            e.setHeldHere(turnHeldHere(m_location));
            throw e;
        }
        pause(attempt);
    }
}

void Database::releaseWriteTurn() {
    if (!m_turnHeld) return;
    m_turnHeld = false;
    countTurn(m_location, -1);
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    ::fcntl(m_turnFd, F_OFD_SETLK, &fl);
}

// ---- joined files --------------------------------------------------------------------------------

// A name in a joined file ("schema"."name"), or in this database's own file.
static QString qualified(const QString& schema, const QString& name) {
    return schema.isEmpty() ? quote(name) : quote(schema) + QLatin1Char('.') + quote(name);
}

void Database::attachFile(const QString& schema, const QString& path) {
    checkOpen();
    if (m_txDepth > 0)
        throw Error(QStringLiteral("Datei kann nicht während einer Transaktion verbunden werden"));
    if (schema.isEmpty()) throw Error(QStringLiteral("Kein Name für die verbundene Datei angegeben"));
    if (!QFileInfo::exists(path)) throw Error(QStringLiteral("Datenbank %1 nicht gefunden").arg(path));
    dropKeptStatements(); // names may resolve to the joined file now
    const QString pfad = QFileInfo(path).absoluteFilePath();
    const worker::FileIds ids = worker::filesOf({pfad, {}, 0});
    exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quote(schema)), {}, {path});
    // Both files need the classic journal: only then does one commit cover both.
    exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quote(schema)));
    m_attached.append({schema, pfad});
    if (!ids.empty()) m_files.append({pfad, ids.front()});
}

void Database::detachFile(const QString& schema) {
    checkOpen();
    if (m_txDepth > 0)
        throw Error(QStringLiteral("Datei kann nicht während einer Transaktion getrennt werden"));
    dropKeptStatements();
    exec(QStringLiteral("DETACH DATABASE %1").arg(quote(schema)));
    for (const auto& a : std::as_const(m_attached))
        if (a.first.compare(schema, Qt::CaseInsensitive) == 0)
            m_files.removeIf([&a](const OpenFile& f) { return f.path == a.second; });
    m_attached.erase(
        std::remove_if(m_attached.begin(), m_attached.end(),
                       [&](const auto& a) { return a.first.compare(schema, Qt::CaseInsensitive) == 0; }),
        m_attached.end());
}

// ---- catalogue -----------------------------------------------------------------------------------

bool Database::tableExists(const QString& table, const QString& schema) const {
    checkOpen();
    if (table.isEmpty()) return false;
    Stmt& st = keptStatement(
        QStringLiteral("SELECT 1 FROM %1 WHERE type IN ('table','view') AND name = ? COLLATE NOCASE")
            .arg(qualified(schema, QStringLiteral("sqlite_master"))));
    const auto done = qScopeGuard([&st] { st.reset(); });
    st.bind(1, table);
    return st.step();
}

QStringList Database::tableNames() const {
    checkOpen();
    Stmt st(m_handle,
            QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                "ESCAPE '\\' AND name NOT LIKE '\\_\\_bv\\_%' ESCAPE '\\' ORDER BY name COLLATE BVDE"));
    QStringList out;
    while (st.step())
        out << st.text(0);
    return out;
}

static QString physicalIndexName(const QString& table, const QString& index) {
    return table + QLatin1Char('.') + index;
}

void Database::createIndex(const QString& table, const IndexDef& index, const QString& schema,
                           bool ifMissing) {
    QStringList cols;
    for (const QString& f : index.fields) {
        const bool desc = f.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
        cols << quote(desc ? f.left(f.size() - 5).trimmed() : f) +
                    (desc ? QStringLiteral(" DESC") : QString());
    }
    // The condition comes from the program's own definitions, never from users.
    exec(QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)%6")
             .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                  ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(),
                  qualified(schema, physicalIndexName(table, index.name)), quote(table),
                  cols.join(QLatin1String(", ")),
                  index.condition.trimmed().isEmpty()
                      ? QString()
                      : QStringLiteral(" WHERE ") + index.condition.trimmed()));
}

bool Database::indexExists(const QString& table, const QString& index) const {
    checkOpen();
    Stmt st(m_handle,
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"));
    st.bind(1, physicalIndexName(table, index));
    return st.step();
}

// The condition of a partial index from the statement the engine keeps: the text after its WHERE.
static QString indexCondition(const QString& createSql) {
    for (const sqltext::Token& t : sqltext::tokenize(createSql))
        if (t.depth == 0 && t.is("WHERE")) return createSql.mid(t.pos + 5).trimmed();
    return QString();
}

// The column list of CREATE TABLE.
static QString columnsSql(const FieldDefs& fields) {
    QStringList cols;
    for (const FieldDef& f : fields) {
        QString c = quote(f.name) + QLatin1Char(' ');
        if (f.type == FieldType::AutoInc)
            c += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        else {
            c += declaredType(f);
            if (f.type == FieldType::String || f.type == FieldType::Memo)
                c += QStringLiteral(" COLLATE BVDE");
            if (f.required) c += QStringLiteral(" NOT NULL");
        }
        cols << c;
    }
    return cols.join(QLatin1String(", "));
}

void Database::createTable(const QString& table, const FieldDefs& fields, const IndexDefs& indexes,
                           const QString& password, const QString& schema) {
    checkOpen();
    if (table.trimmed().isEmpty()) throw Error(QStringLiteral("Kein Tabellenname angegeben"));
    if (tableExists(table, schema)) throw Error(QStringLiteral("Tabelle '%1' existiert bereits").arg(table));
    const QString cols = columnsSql(fields);
    Transaction tx(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(qualified(schema, table), cols));
    const QString keyIdx = qualified(schema, QStringLiteral("__bv_keyidx"));
    for (const IndexDef& i : indexes) {
        // The key of an autoincrement field is the rowid itself.
        bool onKey = i.fields.size() == 1;
        if (onKey) {
            onKey = false;
            for (const FieldDef& f : fields)
                if (f.type == FieldType::AutoInc && f.name.compare(i.fields[0], Qt::CaseInsensitive) == 0)
                    onKey = true;
        }
        if (!onKey)
            createIndex(table, i, schema);
        else
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT, idx TEXT, fld TEXT)").arg(keyIdx)),
                exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(keyIdx), {},
                     {table, i.name, i.fields[0]});
    }
    if (!password.isEmpty()) {
        const QString crypt = qualified(schema, QLatin1String(kCryptTable));
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT PRIMARY KEY COLLATE NOCASE, salt "
                            "BLOB, chk BLOB)")
                 .arg(crypt));
        const QByteArray salt = crypto::newSalt();
        const crypto::Key key = crypto::deriveKey(password, salt);
        exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(crypt), {},
             {table, salt, crypto::makeCheck(key)});
    }
    tx.commit();
}

bool Database::isEncrypted(const QString& table) const {
    checkOpen();
    {
        Stmt& st = keptStatement(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'")
                                     .arg(QLatin1String(kCryptTable)));
        const auto done = qScopeGuard([&st] { st.reset(); });
        if (!st.step() || st.int64(0) == 0) return false;
    }
    Stmt& st =
        keptStatement(QStringLiteral("SELECT 1 FROM \"%1\" WHERE tbl = ?").arg(QLatin1String(kCryptTable)));
    const auto done = qScopeGuard([&st] { st.reset(); });
    st.bind(1, table);
    return st.step();
}

const crypto::Key* Database::tableKey(const QString& table, const QString& password) {
    if (!isEncrypted(table)) return nullptr;
    const auto derived = [&]() -> const crypto::Key* {
        for (KeyEntry* e : m_keys)
            if (e->table.compare(table, Qt::CaseInsensitive) == 0 && e->password == password) return &e->key;
        return nullptr;
    };
    if (const crypto::Key* k = derived()) return k;
    Stmt st(m_handle,
            QStringLiteral("SELECT salt, chk FROM \"%1\" WHERE tbl = ?").arg(QLatin1String(kCryptTable)));
    st.bind(1, table);
    if (!st.step()) return nullptr;
    const QByteArray salt = st.blob(0), check = st.blob(1);
    // No read lock while the key is derived (the window goes on meanwhile).
    st.reset();
    const crypto::Key key = crypto::deriveKey(password, salt);
    if (!crypto::verifyCheck(key, check))
        throw Error(QStringLiteral("Falsches Tabellenpasswort für Tabelle '%1'").arg(table));
    // The window may have asked for the same key while it was derived.
    if (const crypto::Key* k = derived()) return k;
    auto* e = new KeyEntry{table, password, key};
    m_keys << e;
    return &e->key;
}

IndexDefs Database::indexDefs(const QString& table, const QString& schema) const {
    checkOpen();
    IndexDefs out;
    auto* self = const_cast<Database*>(this);
    const QString master = qualified(schema, QStringLiteral("sqlite_master"));
    const QString inSchema = schema.isEmpty() ? QStringLiteral("main") : schema;
    if (self->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = '__bv_keyidx'").arg(master))
            .toBool()) {
        Stmt k(m_handle, QStringLiteral("SELECT idx, fld FROM %1 WHERE tbl = ? COLLATE NOCASE")
                             .arg(qualified(schema, QStringLiteral("__bv_keyidx"))));
        k.bind(1, table);
        while (k.step())
            out << IndexDef{k.text(0), {k.text(1)}, true, true};
    }
    Stmt st(m_handle,
            QStringLiteral("SELECT l.name, l.\"unique\", l.partial, m.sql FROM pragma_index_list(?, ?) l "
                           "LEFT JOIN %1 m ON m.type = 'index' AND m.name = l.name ORDER BY l.name")
                .arg(master));
    st.bind(1, table);
    st.bind(2, inSchema);
    const QString prefix = table + QLatin1Char('.');
    struct Found {
        QString name;
        bool unique;
        QString condition;
    };
    QList<Found> found;
    while (st.step())
        found << Found{st.text(0), st.int64(1) != 0, st.int64(2) ? indexCondition(st.text(3)) : QString()};
    for (const auto& f : found) {
        if (!f.name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        IndexDef d;
        d.name = f.name.mid(prefix.size());
        d.unique = f.unique;
        d.condition = f.condition;
        Stmt cols(m_handle,
                  QStringLiteral(
                      "SELECT name, \"desc\" FROM pragma_index_xinfo(?, ?) WHERE key = 1 ORDER BY seqno"));
        cols.bind(1, f.name);
        cols.bind(2, inSchema);
        while (cols.step())
            d.fields << cols.text(0) + (cols.int64(1) ? QStringLiteral(" DESC") : QString());
        out << d;
    }
    return out;
}

void Database::requireNotOpen(const QString& table) const {
    for (DataSet* ds : m_cursors)
        if (ds->baseTable().compare(table, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("Tabelle '%1' ist geöffnet").arg(table));
}

void Database::renameTable(const QString& from, const QString& to, const QString& schema) {
    checkOpen();
    if (!tableExists(from, schema)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(from));
    if (from.compare(to, Qt::CaseInsensitive) != 0 && tableExists(to, schema))
        throw Error(QStringLiteral("Tabelle '%1' existiert bereits").arg(to));
    // Cursors of this connection read this database's own file only.
    if (schema.isEmpty()) requireNotOpen(from);
    const IndexDefs indexes = indexDefs(from, schema);
    Transaction tx(*this);
    for (const IndexDef& i : indexes)
        if (!i.primary)
            exec(QStringLiteral("DROP INDEX %1").arg(qualified(schema, physicalIndexName(from, i.name))));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(qualified(schema, from), quote(to)));
    for (const IndexDef& i : indexes)
        if (!i.primary) createIndex(to, i, schema);
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = '__bv_keyidx'")
                   .arg(qualified(schema, QStringLiteral("sqlite_master"))))
            .toBool())
        exec(QStringLiteral("UPDATE %1 SET tbl = ? WHERE tbl = ? COLLATE NOCASE")
                 .arg(qualified(schema, QStringLiteral("__bv_keyidx"))),
             {}, {to, from});
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = '%2'")
                   .arg(qualified(schema, QStringLiteral("sqlite_master")), QLatin1String(kCryptTable)))
            .toBool())
        exec(QStringLiteral("UPDATE %1 SET tbl = ? WHERE tbl = ?")
                 .arg(qualified(schema, QLatin1String(kCryptTable))),
             {}, {to, from});
    tx.commit();
    if (schema.isEmpty())
        for (KeyEntry* e : m_keys)
            if (e->table.compare(from, Qt::CaseInsensitive) == 0) e->table = to;
}

void Database::emptyTable(const QString& table, const QString& schema) {
    checkOpen();
    if (!tableExists(table, schema)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(table));
    // Cursors of this connection read this database's own file only.
    if (schema.isEmpty()) aboutToWrite(table, nullptr);
    exec(QStringLiteral("DELETE FROM %1").arg(qualified(schema, table)));
    if (schema.isEmpty()) written(table, nullptr, {}, true, -1);
}

qint64 Database::rowCount(const QString& table, const QString& schema) const {
    checkOpen();
    Stmt st(m_handle, QStringLiteral("SELECT COUNT(*) FROM %1").arg(qualified(schema, table)));
    return st.step() ? st.int64(0) : 0;
}

Database::InsertRest Database::insertRest(const QString& table, const QStringList& columns,
                                          const QString& schema) const {
    checkOpen();
    QSet<QString> named;
    for (const QString& c : columns) {
        QString n = c.trimmed();
        if (n.size() >= 2 && n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"')))
            n = n.mid(1, n.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
        named.insert(n.toLower());
    }
    // The engine's table information lists the columns a statement can write: generated and hidden
    // ones are not among them.
    Stmt& st = keptStatement(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"));
    const auto done = qScopeGuard([&st] { st.reset(); });
    st.bind(1, table);
    st.bind(2, schema.isEmpty() ? QStringLiteral("main") : schema);
    InsertRest rest;
    while (st.step()) {
        const QString name = st.text(0);
        if (named.contains(name.toLower())) continue;
        rest.columns += QStringLiteral(", ") + quote(name);
        rest.nulls += QStringLiteral(", NULL");
    }
    return rest;
}

void Database::insertRow(const QString& table, const QVariantMap& values, const QString& schema) {
    checkOpen();
    QStringList cols;
    QStringList marks;
    QVariantList args;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << quote(it.key());
        marks << QStringLiteral("?");
        args << it.value();
    }
    if (schema.isEmpty()) aboutToWrite(table, nullptr);
    const InsertRest rest = insertRest(table, cols, schema);
    const QString names = (cols.join(QLatin1String(", ")) + rest.columns).mid(cols.isEmpty() ? 2 : 0);
    const QString vals = (marks.join(QLatin1String(", ")) + rest.nulls).mid(cols.isEmpty() ? 2 : 0);
    if (names.isEmpty())
        exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualified(schema, table)));
    else
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qualified(schema, table), names, vals), {},
             args);
    if (schema.isEmpty()) written(table, nullptr, {}, true, lastInsertId());
}

void Database::deleteTable(const QString& table, const QString& schema) {
    checkOpen();
    if (!tableExists(table, schema)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(table));
    if (schema.isEmpty()) requireNotOpen(table);
    Transaction tx(*this);
    exec(QStringLiteral("DROP TABLE %1").arg(qualified(schema, table)));
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = '__bv_keyidx'")
                   .arg(qualified(schema, QStringLiteral("sqlite_master"))))
            .toBool())
        exec(QStringLiteral("DELETE FROM %1 WHERE tbl = ? COLLATE NOCASE")
                 .arg(qualified(schema, QStringLiteral("__bv_keyidx"))),
             {}, {table});
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = '%2'")
                   .arg(qualified(schema, QStringLiteral("sqlite_master")), QLatin1String(kCryptTable)))
            .toBool())
        exec(
            QStringLiteral("DELETE FROM %1 WHERE tbl = ?").arg(qualified(schema, QLatin1String(kCryptTable))),
            {}, {table});
    tx.commit();
}

void Database::repairTable(const QString& table) {
    checkOpen();
    if (!tableExists(table)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(table));
    exec(QStringLiteral("REINDEX %1").arg(quote(table)));
    const QString check = scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (check != QLatin1String("ok")) throw Error(QStringLiteral("Datenbank beschädigt: %1").arg(check));
}

void Database::addField(const QString& table, const FieldDef& field) {
    checkOpen();
    QString c = quote(field.name) + QLatin1Char(' ') + declaredType(field);
    if (field.type == FieldType::String || field.type == FieldType::Memo)
        c += QStringLiteral(" COLLATE BVDE");
    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quote(table), c));
}

void Database::redefineFields(const QString& table, const FieldDefs& fields) {
    checkOpen();
    const FieldDefs now = fieldDefs(table);
    if (now.size() != fields.size())
        throw Error(QStringLiteral("Tabelle '%1': andere Felder als erwartet").arg(table));
    bool autoInc = false;
    QStringList names;
    for (int i = 0; i < now.size(); ++i) {
        if (now[i].name.compare(fields[i].name, Qt::CaseInsensitive) != 0)
            throw Error(QStringLiteral("Tabelle '%1': andere Felder als erwartet").arg(table));
        autoInc = autoInc || now[i].type == FieldType::AutoInc;
        names << quote(now[i].name);
    }
    requireNotOpen(table);
    const IndexDefs indexes = indexDefs(table);
    // A new table under a passing name takes the rows, then the name. The rows keep their row numbers,
    // and the counter of the numbers handed out goes along, so that no number is handed out twice.
    // The bookkeeping rows of the table (key index, encryption) are kept by name and stay as they are.
    const QString temp = QStringLiteral("__bv_neu_") + table;
    const QString cols = names.join(QLatin1String(", "));
    const QString rowid = autoInc ? QString() : QStringLiteral("rowid, ");
    Transaction tx(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(temp), columnsSql(fields)));
    exec(QStringLiteral("INSERT INTO %1 (%2%3) SELECT %2%3 FROM %4")
             .arg(quote(temp), rowid, cols, quote(table)));
    if (autoInc)
        exec(QStringLiteral(
                 "UPDATE sqlite_sequence SET seq = (SELECT seq FROM sqlite_sequence WHERE name = ?) "
                 "WHERE name = ?"),
             {}, {table, temp});
    exec(QStringLiteral("DROP TABLE %1").arg(quote(table)));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quote(temp), quote(table)));
    for (const IndexDef& i : indexes)
        if (!i.primary) createIndex(table, i);
    tx.commit();
}

void Database::renameField(const QString& table, const QString& from, const QString& to) {
    checkOpen();
    exec(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(quote(table), quote(from), quote(to)));
}

FieldDefs Database::fieldDefs(const QString& table, const QString& schema) const {
    checkOpen();
    Stmt& st =
        keptStatement(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?) ORDER BY cid"));
    const auto done = qScopeGuard([&st] { st.reset(); });
    st.bind(1, table);
    st.bind(2, schema.isEmpty() ? QStringLiteral("main") : schema);
    FieldDefs out;
    while (st.step())
        out << fieldDefFromDeclared(st.text(0), st.text(1), st.int64(2) != 0);
    return out;
}

QList<SchemaObject> Database::schemaObjects(const QString& schema) const {
    checkOpen();
    Stmt st(m_handle, QStringLiteral("SELECT type, name, tbl_name FROM %1 ORDER BY rowid")
                          .arg(qualified(schema, QStringLiteral("sqlite_schema"))));
    QList<SchemaObject> out;
    while (st.step())
        out << SchemaObject{st.text(0), st.text(1), st.text(2)};
    return out;
}

QList<TableShape> Database::tableShapes(const QString& schema) const {
    checkOpen();
    const QString inSchema = schema.isEmpty() ? QStringLiteral("main") : schema;
    QList<TableShape> out;
    {
        Stmt st(m_handle, QStringLiteral("PRAGMA %1.table_list").arg(quote(inSchema)));
        while (st.step()) {
            TableShape t;
            t.name = st.text(1);
            t.kind = st.text(2);
            t.withoutRowid = st.int64(4) != 0;
            t.strict = st.int64(5) != 0;
            out << t;
        }
    }
    for (TableShape& t : out) {
        // A view or a virtual table is not read for its columns: that would run its code.
        if (t.kind != QLatin1String("table")) continue;
        Stmt st(m_handle,
                QStringLiteral("SELECT name, type, pk, hidden, \"notnull\" FROM pragma_table_xinfo(?, ?) "
                               "ORDER BY cid"));
        st.bind(1, t.name);
        st.bind(2, inSchema);
        while (st.step()) {
            if (st.int64(3) != 0)
                t.otherColumns = true;
            else
                t.fields << fieldDefFromDeclared(st.text(0), st.text(1), st.int64(2) != 0);
            if (st.int64(4) != 0) t.notNull << st.text(0);
        }
    }
    // The collations the connection has, against those the tables' columns and indexes name.
    QStringList known;
    {
        Stmt st(m_handle, QStringLiteral("SELECT name FROM pragma_collation_list"));
        while (st.step())
            known << st.text(0).toLower();
    }
    const QByteArray inSchemaUtf8 = inSchema.toUtf8();
    for (TableShape& t : out) {
        if (t.kind != QLatin1String("table")) continue;
        const auto note = [&](const QString& coll) {
            if (!coll.isEmpty() && !known.contains(coll.toLower()) &&
                !t.unknownCollations.contains(coll, Qt::CaseInsensitive))
                t.unknownCollations << coll;
        };
        const QByteArray table = t.name.toUtf8();
        QHash<QString, QString> spalten; // column -> its collation
        for (const FieldDef& f : t.fields) {
            const char* coll = nullptr;
            if (sqlite3_table_column_metadata(m_handle, inSchemaUtf8.constData(), table.constData(),
                                              f.name.toUtf8().constData(), nullptr, &coll, nullptr, nullptr,
                                              nullptr) == SQLITE_OK &&
                coll) {
                note(QString::fromUtf8(coll));
                spalten.insert(f.name.toLower(), QString::fromUtf8(coll).toLower());
            }
        }
        {
            Stmt st(m_handle,
                    QStringLiteral("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?, ?) "
                                   "ORDER BY seq DESC"));
            st.bind(1, t.name);
            st.bind(2, inSchema);
            while (st.step())
                t.indexes << IndexShape{st.text(0), st.text(2), st.int64(1) != 0, st.int64(3) != 0};
        }
        for (IndexShape& i : t.indexes) {
            Stmt st(m_handle, QStringLiteral("SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?, ?) "
                                             "WHERE key = 1 ORDER BY seqno"));
            st.bind(1, i.name);
            st.bind(2, inSchema);
            while (st.step()) {
                note(st.text(3));
                if (st.int64(0) < 0) i.expressions = true;
                i.fields << st.text(1) + (st.int64(2) != 0 ? QStringLiteral(" DESC") : QString());
                if (spalten.value(st.text(1).toLower()) != st.text(3).toLower()) i.columnCollations = false;
            }
        }
    }
    // The statement that writes a row, as the engine would run it, without running it: what it makes of
    // each table's constraints and of its indexes' expressions. Last: a function the engine refuses to
    // run from a file's definitions leaves the connection unable to read the file's structure again.
    for (TableShape& t : out) {
        if (t.kind != QLatin1String("table")) continue;
        QStringList spaltenNamen, werte;
        for (const FieldDef& f : t.fields)
            spaltenNamen << quote(f.name), werte << QStringLiteral("?");
        try {
            Stmt st(m_handle, QStringLiteral("EXPLAIN INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(qualified(inSchema, t.name), spaltenNamen.join(QLatin1String(", ")),
                                       werte.join(QLatin1String(", "))));
            while (st.step())
                if (st.text(1) == QLatin1String("Halt") && st.int64(2) == SQLITE_CONSTRAINT_CHECK)
                    t.checks << st.text(5);
        } catch (const Error& e) {
            // A lock or a failing disk is no fault of the table's definition.
            const int code = e.code() & 0xff;
            if (code != SQLITE_ERROR && code != SQLITE_CORRUPT) throw;
            t.writeFault = e.message();
            if (code == SQLITE_CORRUPT) break;
        }
    }
    return out;
}

FieldDefs Database::bookkeepingFields(const QString& table) {
    if (table.compare(QLatin1String("__bv_keyidx"), Qt::CaseInsensitive) == 0)
        return {{QStringLiteral("tbl"), FieldType::String},
                {QStringLiteral("idx"), FieldType::String},
                {QStringLiteral("fld"), FieldType::String}};
    if (table.compare(QLatin1String(kCryptTable), Qt::CaseInsensitive) == 0)
        return {{QStringLiteral("tbl"), FieldType::String},
                {QStringLiteral("salt"), FieldType::Blob},
                {QStringLiteral("chk"), FieldType::Blob}};
    return {};
}

int Database::schemaVersion() const {
    checkOpen();
    return const_cast<Database*>(this)->scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void Database::setSchemaVersion(int version) {
    checkOpen();
    // Part of the file's header: written with the transaction that is open, if any.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// ---- cursor notifications -------------------------------------------------------------------------

void Database::attach(DataSet* ds) {
    if (!m_cursors.contains(ds)) m_cursors << ds;
}

void Database::detach(DataSet* ds) {
    m_cursors.removeAll(ds);
}

QString Database::replacedFile() const {
    if (!m_handle) return QString();
    for (const OpenFile& f : m_files) {
        const worker::FileIds jetzt = worker::filesOf({f.path, {}, 0});
        if (jetzt.empty() || jetzt.front() != f.id) return f.path;
    }
    return QString();
}

quint64 Database::replacedCount() {
    return replacedCounter.load();
}

void Database::noteReplaced() {
    ++replacedCounter;
}

void Database::requireRegularJournal() const {
    static const QStringList journal{QStringLiteral("-journal")};
    static const QStringList mitQueue{QStringLiteral("-journal"), QStringLiteral("-queue")};
    const QString falsch = notRegularFile(m_location, m_turnFd == -1 && m_writeTurns ? mitQueue : journal);
    if (!falsch.isEmpty()) throw Error(falsch, Error::Kind::NotRegular, m_location);
}

void Database::aboutToWrite(const QString& table, DataSet* writer) {
    // Nothing is written on a file that is no longer the one at its path, nor on the rows a list read
    // from it: the engine would refuse it too, but only as "read-only".
    if (const QString ersetzt = replacedFile(); !ersetzt.isEmpty()) {
        noteReplaced();
        throw Error(QStringLiteral("Die Datei %1 wurde ersetzt, seit sie geöffnet wurde").arg(ersetzt),
                    Error::Kind::Replaced, ersetzt);
    }
    // A write outside a transaction makes its own journal.
    if (m_handle && m_txDepth == 0) requireRegularJournal();
    const auto cursors = m_cursors;
    for (DataSet* ds : cursors)
        if (ds != writer && ds->baseTable().compare(table, Qt::CaseInsensitive) == 0)
            ds->foreignWriteComing();
}

void Database::written(const QString& table, DataSet* writer, const QStringList& changedFields,
                       bool rowsAddedOrRemoved, qint64 key) {
    const auto cursors = m_cursors;
    for (DataSet* ds : cursors)
        if (ds != writer && ds->baseTable().compare(table, Qt::CaseInsensitive) == 0)
            ds->foreignWriteDone(changedFields, rowsAddedOrRemoved, key);
}

void Database::rowPlaced(const QString& table, DataSet* writer, qint64 key) {
    const auto cursors = m_cursors;
    for (DataSet* ds : cursors)
        if (ds != writer && ds->baseTable().compare(table, Qt::CaseInsensitive) == 0) ds->placeKey(key);
}

// ---- types ------------------------------------------------------------------------------------------

QString declaredType(const FieldDef& def) {
    switch (def.type) {
    case FieldType::String:
        return def.size > 0 ? QStringLiteral("TEXT(%1)").arg(def.size) : QStringLiteral("TEXT");
    case FieldType::Memo:
        return QStringLiteral("CLOB");
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::AutoInc:
        return QStringLiteral("INTEGER");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Float:
        return QStringLiteral("FLOAT");
    case FieldType::Date:
        return QStringLiteral("DATE");
    case FieldType::Time:
        return QStringLiteral("TIME");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

FieldDef fieldDefFromDeclared(const QString& name, const QString& declared, bool primaryKey) {
    FieldDef d;
    d.name = name;
    const QString t = declared.trimmed().toUpper();
    if (primaryKey && t.startsWith(QLatin1String("INTEGER")))
        d.type = FieldType::AutoInc;
    else if (t.startsWith(QLatin1String("TEXT(")) || t.startsWith(QLatin1String("VARCHAR("))) {
        d.type = FieldType::String;
        d.size = t.mid(t.indexOf(QLatin1Char('(')) + 1).chopped(1).toInt();
    } else if (t == QLatin1String("CLOB") || t == QLatin1String("MEMO"))
        d.type = FieldType::Memo;
    else if (t == QLatin1String("SMALLINT"))
        d.type = FieldType::SmallInt;
    else if (t.startsWith(QLatin1String("INT")))
        d.type = FieldType::Integer;
    else if (t == QLatin1String("BOOLEAN"))
        d.type = FieldType::Boolean;
    else if (t == QLatin1String("FLOAT") || t == QLatin1String("REAL") || t == QLatin1String("DOUBLE"))
        d.type = FieldType::Float;
    else if (t == QLatin1String("DATE"))
        d.type = FieldType::Date;
    else if (t == QLatin1String("TIME"))
        d.type = FieldType::Time;
    else if (t == QLatin1String("DATETIME") || t == QLatin1String("TIMESTAMP"))
        d.type = FieldType::DateTime;
    else if (t == QLatin1String("BLOB"))
        d.type = FieldType::Blob;
    else
        d.type = FieldType::String;
    return d;
}

} // namespace db
