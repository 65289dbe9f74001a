#include "internal/Sqlite.h"
#include "Database.h"
#include "FileCode.h"
#include "internal/SqlText.h"

#include <QFile>
#include <QStringList>
#include <atomic>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringView>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {
// Before the engine's first use: without statistics of its allocations, which nothing here reads,
// the engine takes no process-wide lock for each allocation, so a worker reading a million keys
// does not hold up the window's thread while it prepares its statements.
[[maybe_unused]] const int kEngineSetUp = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
} // namespace

namespace db::sql {

QString quote(const QString& ident) {
    QString s = ident;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

namespace {
thread_local sqlite3* t_busyGivenUp = nullptr;
thread_local bool t_busyHeldHere = false;

// One descriptor per file, never closed (see lockedElsewhere); opened again when another file took the
// path's place.
int keptDescriptor(const QString& file) {
    static std::mutex lock;
    static std::map<QString, int> kept;
    if (file.isEmpty() || file == QLatin1String(":memory:")) return -1;
    const QByteArray path = QFile::encodeName(file);
    struct stat now = {};
    if (::stat(path.constData(), &now) != 0 || !S_ISREG(now.st_mode)) return -1;
    std::lock_guard l(lock);
    auto it = kept.find(file);
    if (it != kept.end()) {
        struct stat was = {};
        if (::fstat(it->second, &was) == 0 && was.st_dev == now.st_dev && was.st_ino == now.st_ino)
            return it->second;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    kept[file] = fd; // an older one stays open: its close would drop this process's locks
    return fd;
}
} // namespace

bool lockedElsewhere(const QString& file) {
    const int fd = keptDescriptor(file);
    if (fd < 0) return true; // unknown: taken as another workstation's
    // The engine's lock bytes: pending, reserved and the shared range. The system reports only locks of
    // other processes.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0x40000000;
    fl.l_len = 512;
    if (::fcntl(fd, F_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
}

qint64 changeCounter(const QString& file) {
    const int fd = keptDescriptor(file);
    unsigned char b[4];
    if (fd < 0 || ::pread(fd, b, 4, 24) != 4) return -1;
    return (qint64(b[0]) << 24) | (qint64(b[1]) << 16) | (qint64(b[2]) << 8) | qint64(b[3]);
}

void noteBusyGivenUp(sqlite3* h, bool heldHere) {
    t_busyGivenUp = h;
    t_busyHeldHere = heldHere;
}

void throwError(sqlite3* h, int rc, const QString& context) {
    QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty()) msg = context + QStringLiteral(": ") + msg;
    const char* file = h ? sqlite3_db_filename(h, "main") : nullptr;
    // A write on a file that a restore or copy replaced at its path reads "read-only" in the engine's
    // words; only its extended code tells the cause.
    const int extended = h ? sqlite3_extended_errcode(h) : rc;
    if (extended == SQLITE_READONLY_DBMOVED && (rc & 0xff) == SQLITE_READONLY) {
        Database::noteReplaced();
        throw Error(msg, rc & 0xff, Error::Kind::Replaced, file ? QString::fromUtf8(file) : QString());
    }
    Error e(msg, rc & 0xff, file ? QString::fromUtf8(file) : QString());
    if (e.kind() == Error::Kind::Busy && file && *file) {
        // The busy handler looked when it gave up; a connection without one is looked at now.
        e.setHeldHere(h == t_busyGivenUp ? t_busyHeldHere : !lockedElsewhere(QString::fromUtf8(file)));
    }
    t_busyGivenUp = nullptr;
    throw e;
}

namespace {
// The connection whose statement is running while the cancel check lets the window react: nothing
// else may use that connection until the statement returns.
thread_local sqlite3* t_running = nullptr;
} // namespace

RefuseOthers::RefuseOthers(sqlite3* h) : m_previous(t_running) {
    t_running = h;
}

RefuseOthers::~RefuseOthers() {
    t_running = m_previous;
}

namespace {
// By connection: nodes stay where they are while another one is added or ended.
thread_local std::map<sqlite3*, std::unique_ptr<LockWaitDisplay>> t_lockWaits;

// The wait a statement on `h` showed is over.
void endLockWait(sqlite3* h) {
    const auto it = t_lockWaits.find(h);
    if (it == t_lockWaits.end()) return;
    const std::unique_ptr<LockWaitDisplay> ended = std::move(it->second);
    t_lockWaits.erase(it);
}
} // namespace

std::unique_ptr<LockWaitDisplay>& shownLockWait(sqlite3* h) {
    return t_lockWaits[h];
}

void requireIdle(sqlite3* h) {
    if (h && h == t_running)
        throw Error(QStringLiteral("Die Datenbank ist mit einer anderen Abfrage beschäftigt"),
                    Error::Kind::Busy);
}

// True when only whitespace, semicolons and comments follow.
static bool onlyCommentsFollow(sqlite3* h, const char* tail) {
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(h, tail, -1, &next, &rest) != SQLITE_OK) return false;
        if (next) {
            sqlite3_finalize(next);
            return false;
        }
        if (rest == tail) return false;
        tail = rest;
    }
    return true;
}

namespace {
std::atomic<qint64> g_prepared{0};
std::atomic<QStringList*> g_recorded{nullptr};
} // namespace

qint64 preparedCount() {
    return g_prepared.load();
}

void recordStatements(QStringList* into) {
    g_recorded.store(into);
}

namespace {
thread_local bool t_quiet = false;
}

void quietThread(bool quiet) {
    t_quiet = quiet;
}

void noteStatement(const QString& sql) {
    ++g_prepared;
    if (QStringList* r = g_recorded.load()) *r << sql;
}

Stmt::Stmt(sqlite3* h, const QString& sql) : m_db(h), m_sql(sql) {
    if (!h) throw Error(QStringLiteral("Datenbank ist nicht geöffnet"));
    requireIdle(h);
    if (!t_quiet) noteStatement(sql);
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
    endLockWait(h); // reading the schema may have waited
    if (rc != SQLITE_OK) throwError(h, rc);
    if (!m_stmt) throw Error(QStringLiteral("Leere SQL-Anweisung"));
    if (!onlyCommentsFollow(h, tail)) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw Error(QStringLiteral("Nur eine SQL-Anweisung ist erlaubt"));
    }
}

Stmt::~Stmt() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

void Stmt::fail(int rc) const {
    const int primary = rc & 0xff;
    if (m_db && (primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH)) {
        // A refused row: its message names the file and the table it was to go to, which may be a
        // joined file's.
        QString schema, table;
        sqltext::writeTarget(m_sql, schema, table);
        const char* file = sqlite3_db_filename(m_db, schema.isEmpty() ? "main" : schema.toUtf8().constData());
        if (!file || !*file) file = sqlite3_db_filename(m_db, "main");
        Error e(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db),
                Error::Kind::Constraint, file ? QString::fromUtf8(file) : QString());
        e.setTable(table);
        throw e;
    }
    throwError(m_db, rc);
}

void Stmt::bind(int index, const QVariant& v) {
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = sqlite3_bind_text(m_stmt, index, v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QTime:
            rc = sqlite3_bind_text(m_stmt, index,
                                   v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(
                m_stmt, index,
                v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8().constData(), -1,
                SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, t.constData(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK) fail(rc);
}

int Stmt::paramIndex(const QString& name) const {
    // A plain ASCII name is looked up without building strings: a loop binds it for every row.
    char buf[64];
    const bool prefixed = name.startsWith(QLatin1Char(':')) || name.startsWith(QLatin1Char('@')) ||
                          name.startsWith(QLatin1Char('$'));
    const qsizetype len = name.size() + (prefixed ? 0 : 1);
    if (len < qsizetype(sizeof buf)) {
        qsizetype j = 0;
        if (!prefixed) buf[j++] = ':';
        bool ascii = true;
        for (const QChar c : name) {
            if (c.unicode() == 0 || c.unicode() > 0x7f) {
                ascii = false;
                break;
            }
            buf[j++] = char(c.unicode());
        }
        if (ascii) {
            buf[j] = 0;
            return sqlite3_bind_parameter_index(m_stmt, buf);
        }
    }
    QString n = name;
    if (!n.startsWith(QLatin1Char(':')) && !n.startsWith(QLatin1Char('@')) && !n.startsWith(QLatin1Char('$')))
        n.prepend(QLatin1Char(':'));
    return sqlite3_bind_parameter_index(m_stmt, n.toUtf8().constData());
}

void Stmt::bind(const QString& name, const QVariant& v) {
    int i = paramIndex(name);
    if (i > 0) bind(i, v);
}

void Stmt::bindNamed(const QVariantMap& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bind(it.key(), it.value());
}

void requireRegularJournals(sqlite3* h) {
    for (int i = 0; const char* schema = sqlite3_db_name(h, i); ++i) {
        const char* file = sqlite3_db_filename(h, schema);
        if (!file || !*file) continue; // in memory
        const std::string journal = std::string(file) + "-journal";
        struct stat st;
        if (::lstat(journal.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        const QString pfad = QString::fromUtf8(file);
        if (const QString falsch = Database::notRegularFile(pfad, {QStringLiteral("-journal")});
            !falsch.isEmpty())
            throw Error(falsch, Error::Kind::NotRegular, pfad);
    }
}

bool Stmt::step() {
    requireIdle(m_db);
    // Outside a transaction each statement takes the files' read lock anew (a transaction looked when it
    // began).
    if (!sqlite3_stmt_busy(m_stmt) && sqlite3_get_autocommit(m_db)) requireRegularJournals(m_db);
    int rc = sqlite3_step(m_stmt);
    endLockWait(m_db);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(m_stmt);
    fail(rc);
}

void Stmt::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Stmt::columnCount() const {
    return sqlite3_column_count(m_stmt);
}
QString Stmt::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}
int Stmt::columnType(int i) const {
    return sqlite3_column_type(m_stmt, i);
}
qint64 Stmt::int64(int i) const {
    return sqlite3_column_int64(m_stmt, i);
}
double Stmt::real(int i) const {
    return sqlite3_column_double(m_stmt, i);
}
QString Stmt::text(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}
QByteArray Stmt::blob(int i) const {
    const void* p = sqlite3_column_blob(m_stmt, i);
    return p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, i)) : QByteArray();
}
QVariant Stmt::value(int i) const {
    switch (columnType(i)) {
    case SQLITE_INTEGER:
        return QVariant(int64(i));
    case SQLITE_FLOAT:
        return QVariant(real(i));
    case SQLITE_TEXT:
        return QVariant(text(i));
    case SQLITE_BLOB:
        return QVariant(blob(i));
    default:
        return QVariant();
    }
}
bool Stmt::readOnly() const {
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

// ---- folding and German order -------------------------------------------------------------

QString fold(const QString& s) {
    return s.toCaseFolded();
}

namespace {

// Primary sort key of one code point: up to two lower-case base letters (ä -> a, ß -> ss, Æ -> ae).
struct Key {
    char32_t c[2];
    int n;
};

Key computeKey(char32_t cp) {
    if (cp < 0x80) {
        char32_t c = (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
        return {{c, 0}, 1};
    }
    switch (cp) {
    case 0xDF:
    case 0x1E9E:
        return {{'s', 's'}, 2};
    case 0xC6:
    case 0xE6:
        return {{'a', 'e'}, 2};
    case 0x152:
    case 0x153:
        return {{'o', 'e'}, 2};
    case 0xD8:
    case 0xF8:
        return {{'o', 0}, 1};
    default:
        break;
    }
    if (cp > 0xFFFF) return {{cp, 0}, 1};
    QChar ch(static_cast<char16_t>(cp));
    QString d = ch.decomposition();
    char32_t base = cp;
    if (!d.isEmpty() && ch.decompositionTag() == QChar::Canonical) base = d.at(0).unicode();
    QString folded = QString(QChar(static_cast<char16_t>(base))).toCaseFolded();
    return {{folded.isEmpty() ? base : char32_t(folded.at(0).unicode()), 0}, 1};
}

const Key& keyOf(char32_t cp) {
    static std::array<Key, 0x10000>* table = nullptr;
    static std::array<bool, 0x10000>* known = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        table = new std::array<Key, 0x10000>();
        known = new std::array<bool, 0x10000>();
    });
    thread_local Key tmp;
    if (cp > 0xFFFF) {
        tmp = {{cp, 0}, 1};
        return tmp;
    }
    // Benign race across threads: every thread computes the same value.
    if (!(*known)[cp]) {
        (*table)[cp] = computeKey(cp);
        (*known)[cp] = true;
    }
    return (*table)[cp];
}

inline char32_t decode(const unsigned char*& p, const unsigned char* end) {
    unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && p < end)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// Walks the primary keys of a UTF-8 string.
struct KeyReader {
    const unsigned char* p;
    const unsigned char* end;
    char32_t pending = 0;
    bool next(char32_t& out) {
        if (pending) {
            out = pending;
            pending = 0;
            return true;
        }
        if (p >= end) return false;
        if (*p < 0x80) {
            unsigned char c = *p++;
            out = (c >= 'A' && c <= 'Z') ? c + 32 : c;
            return true;
        }
        const Key& k = keyOf(decode(p, end));
        out = k.c[0];
        if (k.n == 2) pending = k.c[1];
        return true;
    }
};

int collate(void*, int na, const void* a, int nb, const void* b) {
    return compareGerman(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

void fnFold(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    QByteArray out = fold(QString::fromUtf8(t, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

QString argText(sqlite3_value* v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? QString::fromUtf8(t, sqlite3_value_bytes(v)) : QString();
}

void fnStarts(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, argText(argv[1]).isEmpty() ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, fold(argText(argv[0])).startsWith(fold(argText(argv[1]))) ? 1 : 0);
}

void fnMatch(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int(ctx, wildcardMatch(argText(argv[0]), argText(argv[1])) ? 1 : 0);
}

} // namespace

namespace {

// The order from byte `from` on, where both texts hold the same bytes before it and `from` starts a
// letter in both: the same letters give the same keys, so the walk can begin there.
int compareGermanFrom(const unsigned char* a, int na, const unsigned char* b, int nb, int from) {
    KeyReader ra{a + from, a + na};
    KeyReader rb{b + from, b + nb};
    for (;;) {
        char32_t ca, cb;
        bool ha = ra.next(ca), hb = rb.next(cb);
        if (!ha || !hb) {
            if (ha != hb) return ha ? 1 : -1;
            break;
        }
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // Same letters: lower case before upper case, then plain bytes, so only identical texts are equal.
    auto rank = [](unsigned char c) -> unsigned {
        if (c >= 'A' && c <= 'Z') return (c + 32u) * 2u + 1u;
        return c * 2u;
    };
    const int n = std::min(na, nb);
    for (int i = from; i < n; ++i) {
        unsigned x = rank(a[i]), y = rank(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

} // namespace

int compareGerman(const char* a, int na, const char* b, int nb) {
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    // Index keys share long beginnings ("Müller & Söhne GmbH 1", "…2"): skip the letters both begin
    // with, whole letters only (a lead byte decides how many bytes the walk takes as one letter).
    const int n = std::min(na, nb);
    int from = 0;
    while (from < n) {
        const unsigned char c = ua[from];
        if (c != ub[from]) break;
        if (c < 0xC0) {
            ++from;
            continue;
        }
        const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (from + len > n || std::memcmp(ua + from, ub + from, size_t(len)) != 0) break;
        from += len;
    }
    // Two different plain letters decide at once.
    if (from < n && ua[from] < 0x80 && ub[from] < 0x80) {
        auto key = [](unsigned char c) -> unsigned { return (c >= 'A' && c <= 'Z') ? c + 32u : c; };
        const unsigned x = key(ua[from]), y = key(ub[from]);
        if (x != y) return x < y ? -1 : 1;
    }
    return compareGermanFrom(ua, na, ub, nb, from);
}

int compareGermanFull(const char* a, int na, const char* b, int nb) {
    return compareGermanFrom(reinterpret_cast<const unsigned char*>(a), na,
                             reinterpret_cast<const unsigned char*>(b), nb, 0);
}

namespace {

// Per folded code point of the first plane: the primary key that every code point of that folding
// shares (the same letter whatever its case), or none when they sort apart (the Angstrom sign Å sorts
// as å, the letter Å as a).
struct FoldClasses {
    std::vector<Key> key = std::vector<Key>(0x10000);
    std::vector<unsigned char> state = std::vector<unsigned char>(0x10000); // 0 none, 1 shared, 2 apart
};

bool sameKey(const Key& a, const Key& b) {
    return a.n == b.n && a.c[0] == b.c[0] && (a.n < 2 || a.c[1] == b.c[1]);
}

const FoldClasses& foldClasses() {
    static FoldClasses* classes = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        auto* c = new FoldClasses;
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp < 0xE000) continue;
            const char16_t f = QChar::toCaseFolded(static_cast<char16_t>(cp));
            const Key& k = keyOf(cp);
            if (c->state[f] == 0) {
                c->key[f] = k;
                c->state[f] = 1;
            } else if (!sameKey(c->key[f], k)) {
                c->state[f] = 2;
            }
        }
        classes = c;
    });
    return *classes;
}

// A primary key that a text of that one code point has as its own.
bool ownKey(char32_t k) {
    if (k == 0 || k >= 0x10000) return false;
    const Key& kk = keyOf(k);
    return kk.n == 1 && kk.c[0] == k;
}

} // namespace

bool foldedRange(const QString& value, QString& lower, QString& upper) {
    // The primary keys every text equal to the value with case folded starts with.
    const FoldClasses& classes = foldClasses();
    std::vector<char32_t> keys;
    bool whole = true;
    for (const QChar ch : value) {
        const char16_t f = QChar::toCaseFolded(ch.unicode());
        const Key& k = classes.key[f];
        if (ch.isSurrogate() || classes.state[f] != 1 || !ownKey(k.c[0]) || (k.n == 2 && !ownKey(k.c[1]))) {
            whole = false;
            break;
        }
        keys.insert(keys.end(), k.c, k.c + k.n);
    }
    // Below: the same keys but the last one less by one, then the greatest code point. Above: the keys,
    // then the smallest code point when they are all of the value's (only texts of exactly these keys lie
    // between), else the greatest (texts starting with them).
    for (size_t n = keys.size(); n > 0; --n) {
        const char32_t prev = keys[n - 1] - 1;
        if (!ownKey(prev)) continue;
        std::u32string lowerKey(keys.begin(), keys.begin() + qsizetype(n - 1));
        lowerKey += prev;
        lowerKey += char32_t(0x10FFFF);
        std::u32string upperKey(keys.begin(), keys.begin() + qsizetype(n));
        upperKey += whole && n == keys.size() ? char32_t(1) : char32_t(0x10FFFF);
        lower = QString::fromStdU32String(lowerKey);
        upper = QString::fromStdU32String(upperKey);
        return true;
    }
    return false;
}

bool wildcardMatch(const QString& text, const QString& pattern) {
    const QString t = fold(text), p = fold(pattern);
    // Iterative match with backtracking on the last star.
    qsizetype ti = 0, pi = 0, star = -1, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == QLatin1Char('?') || p[pi] == t[ti])) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            star = pi++;
            mark = ti;
        } else if (star >= 0) {
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == QLatin1Char('*'))
        ++pi;
    return pi == p.size();
}

// ---- LIKE with case folding for all of Unicode --------------------------------------------------

namespace {

inline char32_t foldCp(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// A pattern decoded once per statement: folded code points, with '%' and '_' as wildcards unless escaped.
struct LikePattern {
    enum : char32_t { AnyOne = 0xFFFFFFFE, AnyMany = 0xFFFFFFFF };
    std::vector<char32_t> items;
    char32_t esc = 0;
};

LikePattern* makePattern(const unsigned char* p, int n, char32_t esc) {
    auto* pat = new LikePattern;
    pat->esc = esc;
    pat->items.reserve(size_t(n));
    const unsigned char* end = p + n;
    while (p < end) {
        char32_t c = decode(p, end);
        if (c == esc) {
            if (p >= end) break; // a trailing escape matches nothing more, as in the engine
            pat->items.push_back(foldCp(decode(p, end)));
        } else if (c == '%') {
            // Several '%' in a row match as one.
            if (pat->items.empty() || pat->items.back() != LikePattern::AnyMany)
                pat->items.push_back(LikePattern::AnyMany);
        } else if (c == '_') {
            pat->items.push_back(LikePattern::AnyOne);
        } else {
            pat->items.push_back(foldCp(c));
        }
    }
    return pat;
}

// Matching with backtracking to the last '%': linear for the usual patterns.
bool likeMatch(const LikePattern& pat, const unsigned char* t, const unsigned char* end) {
    const char32_t* pi = pat.items.data();
    const char32_t* pend = pi + pat.items.size();
    const char32_t* star = nullptr;
    const unsigned char* mark = nullptr;
    auto nextChar = [end](const unsigned char*& p) -> char32_t {
        return *p < 0x80 ? char32_t(*p++) : decode(p, end);
    };
    while (t < end) {
        if (pi < pend && *pi == LikePattern::AnyMany) {
            if (pi + 1 == pend) return true; // a trailing '%' takes the rest
            star = pi++;
            mark = t;
            continue;
        }
        const unsigned char* after = t;
        const char32_t c = nextChar(after);
        if (pi < pend && (*pi == LikePattern::AnyOne || *pi == foldCp(c))) {
            ++pi;
            t = after;
            continue;
        }
        if (!star) return false;
        // Let the last '%' take one more character.
        pi = star + 1;
        nextChar(mark);
        t = mark;
    }
    while (pi < pend && *pi == LikePattern::AnyMany)
        ++pi;
    return pi == pend;
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, text [, escape]), as the engine calls it for "text LIKE pattern [ESCAPE e]".
    char32_t esc = 0xFFFFFFFD; // no escape character
    auto* cached = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (cached && sqlite3_value_type(argv[1]) != SQLITE_NULL &&
        (argc == 2 ? cached->esc == esc
                   : (sqlite3_value_bytes(argv[2]) == 1 && cached->esc == *sqlite3_value_text(argv[2])))) {
        // The usual case, once per row: the same pattern and a one-byte escape as before.
        const auto* t = sqlite3_value_text(argv[1]);
        sqlite3_result_int(ctx, likeMatch(*cached, t, t + sqlite3_value_bytes(argv[1])) ? 1 : 0);
        return;
    }
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const auto* e = sqlite3_value_text(argv[2]);
        const int ne = sqlite3_value_bytes(argv[2]);
        const unsigned char* ep = e;
        const unsigned char* eend = e + ne;
        const char32_t c = ne > 0 ? decode(ep, eend) : 0;
        if (ne == 0 || ep != eend) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = c;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* pat = cached && cached->esc == esc ? cached : nullptr;
    if (!pat) {
        const auto* p = sqlite3_value_text(argv[0]);
        pat = makePattern(p, sqlite3_value_bytes(argv[0]), esc);
        sqlite3_set_auxdata(ctx, 0, pat, [](void* x) { delete static_cast<LikePattern*>(x); });
        // The engine may have freed it at once (a pattern that is no constant): take it back.
        pat = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pat) {
            std::unique_ptr<LikePattern> own(makePattern(p, sqlite3_value_bytes(argv[0]), esc));
            const auto* t = sqlite3_value_text(argv[1]);
            sqlite3_result_int(ctx, likeMatch(*own, t, t + sqlite3_value_bytes(argv[1])) ? 1 : 0);
            return;
        }
    }
    const auto* t = sqlite3_value_text(argv[1]);
    sqlite3_result_int(ctx, likeMatch(*pat, t, t + sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

// bvfind(text, a, b, ...): true when one of a, b, ... holds text, folded for all of Unicode; '*' and
// '?' in text are wildcards. The pattern is built once a statement.
void fnFind(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto build = [&] {
        auto* pat = new LikePattern;
        pat->esc = 0xFFFFFFFD;
        const auto* p = sqlite3_value_text(argv[0]);
        const unsigned char* end = p + sqlite3_value_bytes(argv[0]);
        pat->items.push_back(LikePattern::AnyMany);
        while (p < end) {
            const char32_t c = decode(p, end);
            if (c == '*') {
                if (pat->items.back() != LikePattern::AnyMany) pat->items.push_back(LikePattern::AnyMany);
            } else if (c == '?') {
                pat->items.push_back(LikePattern::AnyOne);
            } else {
                pat->items.push_back(foldCp(c));
            }
        }
        if (pat->items.back() != LikePattern::AnyMany) pat->items.push_back(LikePattern::AnyMany);
        return pat;
    };
    std::unique_ptr<LikePattern> own;
    auto* pat = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pat) {
        sqlite3_set_auxdata(ctx, 0, build(), [](void* x) { delete static_cast<LikePattern*>(x); });
        pat = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pat) {
            own.reset(build());
            pat = own.get();
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
        const auto* t = sqlite3_value_text(argv[i]);
        if (t && likeMatch(*pat, t, t + sqlite3_value_bytes(argv[i]))) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

// ---- cancelling long statements ------------------------------------------------------------------

thread_local const std::function<bool()>* t_cancelCheck = nullptr;

int onProgress(void* ctx) {
    if (!t_cancelCheck || t_running) return 0;
    t_running = static_cast<sqlite3*>(ctx);
    bool stop = false;
    try {
        stop = (*t_cancelCheck)();
    } catch (...) {
        stop = true;
    }
    t_running = nullptr;
    return stop ? 1 : 0;
}

} // namespace

bool cancelRequested() {
    if (!t_cancelCheck) return false;
    try {
        return (*t_cancelCheck)();
    } catch (...) {
        return true;
    }
}

} // namespace db::sql

namespace db {

CancelCheckScope::CancelCheckScope(const std::function<bool()>& shouldCancel)
    : m_check(shouldCancel), m_previous(sql::t_cancelCheck) {
    sql::t_cancelCheck = &m_check;
}

CancelCheckScope::~CancelCheckScope() {
    sql::t_cancelCheck = m_previous;
}

} // namespace db

namespace db::sql {

StepBudget::StepBudget(sqlite3* h, int thousands) : m_h(h), m_left(thousands) {
    sqlite3_progress_handler(
        h, 1000, [](void* left) { return --*static_cast<int*>(left) < 0 ? 1 : 0; }, &m_left);
}

StepBudget::~StepBudget() {
    sqlite3_progress_handler(m_h, 4000, onProgress, m_h);
}

namespace {
std::atomic<bool> fileCodeRuns{false};
}

void closeToFileCode(sqlite3* h) {
    // A data file carries data, never code: its triggers never fire and its views never read, and its
    // schema may not call the program's functions nor be written as text.
    const bool tests = fileCodeRuns.load();
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, tests ? 1 : 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, tests ? 0 : 1, nullptr);
}

void registerExtensions(sqlite3* h) {
    closeToFileCode(h);
    // A double-quoted name that is no column is an error, never a text value.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The two-argument fts3_tokenizer() takes a raw pointer; typed statements must never reach it.
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // Engine work of this thread asks the cancel check of the running scope now and then.
    sqlite3_progress_handler(h, 4000, onProgress, h);
    const int likeFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(h, "like", 2, likeFlags, nullptr, fnLike, nullptr, nullptr);
    sqlite3_create_function(h, "like", 3, likeFlags, nullptr, fnLike, nullptr, nullptr);
    sqlite3_create_collation(h, "BVDE", SQLITE_UTF8, nullptr, collate);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(h, "bvfold", 1, flags, nullptr, fnFold, nullptr, nullptr);
    sqlite3_create_function(h, "bvstarts", 2, flags, nullptr, fnStarts, nullptr, nullptr);
    sqlite3_create_function(h, "bvmatch", 2, flags, nullptr, fnMatch, nullptr, nullptr);
    sqlite3_create_function(h, "bvfind", -1, flags, nullptr, fnFind, nullptr, nullptr);
}

void setUpWorker(sqlite3* h, int busyTimeoutMs, const QList<std::pair<QString, QString>>& attached) {
    registerExtensions(h);
    sqlite3_busy_timeout(h, busyTimeoutMs);
    for (const auto& [schema, file] : attached) {
        Stmt a(h, QStringLiteral("ATTACH ? AS %1").arg(quote(schema)));
        a.bind(1, file);
        a.step();
    }
}

} // namespace db::sql

namespace db::testing {

void runFileCode(bool on) {
    sql::fileCodeRuns = on;
}

} // namespace db::testing
