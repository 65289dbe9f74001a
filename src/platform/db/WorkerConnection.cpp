#include "internal/WorkerConnection.h"
#include "Database.h"
#include "internal/Sqlite.h"

#include <QCoreApplication>
#include <QThread>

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
        const int rc = sqlite3_open_v2(s.file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) sql::throwError(h, rc);
        sql::setUpWorker(h, s.busyTimeoutMs, s.attached);
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    return h;
}

Connection::~Connection() {
    sqlite3_close_v2(m_handle);
}

sqlite3* Connection::handle() {
    if (!m_handle) m_handle = open(m_source);
    return m_handle;
}

} // namespace db::worker
