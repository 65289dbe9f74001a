#include "internal/WorkerConnection.h"
#include "Database.h"
#include "internal/Sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace db::worker {

std::optional<Source> sourceOf(Database* d) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!d || !app || QThread::currentThread() != app->thread()) return std::nullopt;
    sqlite3* h = d->handle();
    if (!h || !sqlite3_get_autocommit(h)) return std::nullopt;
    const char* file = sqlite3_db_filename(h, "main");
    if (!file || !*file) return std::nullopt;
    return Source{QString::fromUtf8(file), d->attachedFiles(), d->busyTimeout()};
}

sqlite3* open(const Source& s) {
    sqlite3* h = nullptr;
    try {
        // One thread at a time uses a worker connection (it is lent whole; only sqlite3_interrupt comes
        // from another, which needs no lock): without the engine's own lock a reading of a million keys
        // does not take and give back a mutex twice a key.
        const int rc = sqlite3_open_v2(s.file.toUtf8().constData(), &h,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) sql::throwError(h, rc);
        sql::setUpWorker(h, s.busyTimeoutMs, s.attached);
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    return h;
}

namespace {
// The most connections kept at once: the lists of a window (the address list and its detail lists)
// and the one of a dialog beside it.
constexpr size_t kMostKept = 4;

struct KeptConnection {
    Source source;
    Lent lent;
};

struct Kept {
    std::mutex lock;
    std::vector<KeptConnection> idle;
};

Kept& kept() {
    // Never destroyed: a reading may give its connection back while the program ends.
    static auto* k = new Kept;
    return *k;
}

} // namespace

// Empty when a file is missing: a connection opened then is not kept.
FileIds filesOf(const Source& s) {
    FileIds ids;
    const auto add = [&ids](const QString& file) {
        struct stat sb {};
        if (::stat(QFile::encodeName(file).constData(), &sb) != 0) return false;
        ids.emplace_back(quint64(sb.st_dev), quint64(sb.st_ino));
        return true;
    };
    if (!add(s.file)) return {};
    for (const auto& a : s.attached)
        if (!add(a.second)) return {};
    return ids;
}

Lent take(const Source& s) {
    Kept& k = kept();
    // Asked before the file is opened: a file replaced in between reads as another one at the next take.
    FileIds now = filesOf(s);
    std::vector<sqlite3*> stale;
    Lent found;
    {
        std::lock_guard l(k.lock);
        for (auto it = k.idle.begin(); it != k.idle.end();) {
            const bool same = it->source == s;
            // A kept connection whose files were replaced, renamed or deleted is closed, whatever it reads.
            if ((same ? now : filesOf(it->source)) != it->lent.files || it->lent.files.empty()) {
                stale.push_back(it->lent.handle);
                it = k.idle.erase(it);
            } else if (same && !found.handle) {
                found = std::move(it->lent);
                it = k.idle.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (sqlite3* h : stale)
        sqlite3_close_v2(h);
    if (found.handle) return found;
    return {open(s), std::move(now)};
}

void keep(const Source& s, Lent lent) {
    if (!lent.handle) return;
    if (!lent.files.empty() && sqlite3_get_autocommit(lent.handle)) {
        sqlite3_db_release_memory(lent.handle);
        Kept& k = kept();
        std::lock_guard l(k.lock);
        if (k.idle.size() < kMostKept) {
            k.idle.push_back({s, std::move(lent)});
            return;
        }
    }
    sqlite3_close_v2(lent.handle);
}

void closeKept() {
    std::vector<KeptConnection> closing;
    {
        Kept& k = kept();
        std::lock_guard l(k.lock);
        closing.swap(k.idle);
    }
    for (const KeptConnection& c : closing)
        sqlite3_close_v2(c.lent.handle);
}

Connection::~Connection() {
    keep(m_source, std::move(m_lent));
}

sqlite3* Connection::handle() {
    if (!m_lent.handle) m_lent = take(m_source);
    return m_lent.handle;
}

} // namespace db::worker
