#include "BackgroundIndex.h"
#include "Database.h"
#include "internal/Running.h"
#include "internal/Sqlite.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace db {

namespace {

// How long a build waits for the writers' turn and the write lock before it gives up: another writer
// at work is no reason to keep this workstation's own writers queued behind the build.
constexpr int kTurnWaitMs = 250;

struct Build {
    QString key; // file and index
    sqlite3* handle = nullptr;
};

struct Builds : Running<Build> {
    bool stopping = false; // under the lock
    bool hooked = false;
};

// Never destroyed: a build may still end while the program's statics go.
Builds& builds() {
    static auto* b = new Builds;
    return *b;
}

// At the end of the program: running builds stop at once and roll back.
void stopAll() {
    Builds& b = builds();
    {
        std::lock_guard l(b.lock);
        b.stopping = true;
    }
    b.stopAll([](Build& x) {
        if (x.handle) sqlite3_interrupt(x.handle);
    });
    std::lock_guard l(b.lock);
    b.stopping = false;
}

bool stopping() {
    std::lock_guard l(builds().lock);
    return builds().stopping;
}

void build(std::shared_ptr<Build> job, const QString& file, int waitMs, const QString& table,
           const IndexDef& index) {
    sql::quietThread();
    Builds& b = builds();
    {
        // The connection goes before the build counts as ended.
        Database w;
        try {
            w.setLocation(file);
            w.setBusyTimeout(kTurnWaitMs);
            w.open(true);
            {
                std::lock_guard l(b.lock);
                job->handle = w.handle();
            }
            if (!stopping() && !w.indexExists(table, index.name)) {
                Database::Transaction tx(w, true);
                w.setBusyTimeout(waitMs);
                if (!stopping()) {
                    w.createIndex(table, index, QString(), true);
                    tx.commit();
                }
            }
        } catch (...) {
            // Busy, interrupted, the table gone meanwhile: the next opening tries again.
        }
        std::lock_guard l(b.lock);
        job->handle = nullptr;
    }
    b.ended(job.get());
}

} // namespace

void createIndexInBackground(Database& d, const QString& table, const IndexDef& index) {
    if (!d.isOpen() || d.location().isEmpty() || d.location() == QLatin1String(":memory:")) return;
    if (d.indexExists(table, index.name)) return;
    const QString file = QFileInfo(d.location()).absoluteFilePath();
    Builds& b = builds();
    std::lock_guard l(b.lock);
    const QString key = file + QLatin1Char('\n') + table.toLower() + QLatin1Char('.') + index.name.toLower();
    for (const auto& x : b.work)
        if (x->key == key) return;
    if (!b.hooked && QCoreApplication::instance()) {
        qAddPostRoutine(stopAll);
        b.hooked = true;
    }
    auto job = std::make_shared<Build>(Build{key});
    b.work.push_back(job);
    try {
        std::thread(build, job, file, d.busyTimeout(), table, index).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the next opening tries again.
        b.work.pop_back();
    }
}

void waitForBackgroundIndexes() {
    builds().waitAll();
}

} // namespace db
