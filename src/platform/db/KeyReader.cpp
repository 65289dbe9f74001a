#include "internal/KeyReader.h"
#include "internal/Sqlite.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace db::keys {

namespace {

// Readers still running when the program ends are stopped and awaited, so that no thread outlives
// the engine.
struct Running {
    std::mutex lock;
    std::condition_variable ended;
    std::vector<std::weak_ptr<Job>> jobs;
    int count = 0;

    ~Running() {
        std::unique_lock l(lock);
        for (const auto& w : jobs)
            if (auto j = w.lock()) cancel(j);
        ended.wait_for(l, std::chrono::seconds(10), [this] { return count == 0; });
    }
};

Running& running() {
    static Running r;
    return r;
}

void hand(Job& job, std::vector<qint64>& keys) {
    {
        std::lock_guard l(job.lock);
        if (job.arrived.empty())
            job.arrived.swap(keys);
        else
            job.arrived.insert(job.arrived.end(), keys.begin(), keys.end());
    }
    keys.clear();
    job.arrivedOrDone.notify_all();
}

void read(const std::shared_ptr<Job>& job, const Request& r) {
    sql::quietThread();
    sqlite3* h = nullptr;
    std::vector<qint64> keys;
    try {
        const int rc = sqlite3_open_v2(r.file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        if (rc != SQLITE_OK) sql::throwError(h, rc);
        {
            std::lock_guard l(job->lock);
            job->handle = h;
            if (job->cancelled) sqlite3_interrupt(h);
        }
        sql::registerExtensions(h);
        sqlite3_busy_timeout(h, r.busyTimeoutMs);
        for (const auto& [schema, file] : r.attached) {
            sql::Stmt a(h, QStringLiteral("ATTACH ? AS %1").arg(sql::quote(schema)));
            a.bind(1, file);
            a.step();
        }
        sql::Stmt st(h, r.sql);
        for (auto it = r.params.cbegin(); it != r.params.cend(); ++it)
            st.bind(it.key(), it.value());
        // The first screen goes at once; then chunks every few milliseconds.
        bool firstHanded = false;
        auto last = std::chrono::steady_clock::now();
        while (st.step()) {
            keys.push_back(st.int64(0));
            if (r.sortAtEnd) continue;
            if (!firstHanded && keys.size() >= 200) {
                hand(*job, keys);
                firstHanded = true;
                last = std::chrono::steady_clock::now();
            } else if ((keys.size() & 0x3fff) == 0) {
                const auto now = std::chrono::steady_clock::now();
                if (now - last > std::chrono::milliseconds(30)) {
                    hand(*job, keys);
                    last = now;
                }
            }
        }
        if (r.sortAtEnd) std::sort(keys.begin(), keys.end());
        hand(*job, keys);
    } catch (const Error& e) {
        std::lock_guard l(job->lock);
        if (!job->cancelled) {
            job->failed = true;
            job->error = e.message();
        }
    }
    {
        std::lock_guard l(job->lock);
        job->handle = nullptr;
    }
    if (h) sqlite3_close(h);
    {
        std::lock_guard l(job->lock);
        job->done = true;
    }
    job->arrivedOrDone.notify_all();
}

} // namespace

std::shared_ptr<Job> start(const Request& r) {
    auto job = std::make_shared<Job>();
    Running& all = running();
    {
        std::lock_guard l(all.lock);
        all.jobs.erase(
            std::remove_if(all.jobs.begin(), all.jobs.end(), [](const auto& w) { return w.expired(); }),
            all.jobs.end());
        all.jobs.push_back(job);
        ++all.count;
    }
    std::thread([job, r] {
        read(job, r);
        Running& all = running();
        {
            std::lock_guard l(all.lock);
            --all.count;
        }
        all.ended.notify_all();
    }).detach();
    return job;
}

void cancel(const std::shared_ptr<Job>& job) {
    if (!job) return;
    std::lock_guard l(job->lock);
    job->cancelled = true;
    if (job->handle) sqlite3_interrupt(job->handle);
}

} // namespace db::keys
