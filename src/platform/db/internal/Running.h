#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Work of the data layer running in threads of its own (key readings, index builds): registered while
// it runs, so that it can be found again, stopped and awaited, and none outlives the engine.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace db {

template <typename Work> class Running {
public:
    // Guards `work` and whatever its owner keeps beside it.
    std::mutex lock;
    std::vector<std::shared_ptr<Work>> work; // started and not yet ended

    // Called by the work's thread as its last step.
    void ended(const Work* w) {
        {
            std::lock_guard l(lock);
            work.erase(std::remove_if(work.begin(), work.end(), [w](const auto& x) { return x.get() == w; }),
                       work.end());
        }
        m_ended.notify_all();
    }
    // Waits until all work started so far has ended, at most `limit`.
    void waitAll(std::chrono::milliseconds limit = std::chrono::milliseconds::max()) {
        std::unique_lock l(lock);
        waitAll(l, limit);
    }
    // Asks every running work to stop (`stop` is called under the lock) and waits for all, at most `limit`.
    void stopAll(const std::function<void(Work&)>& stop,
                 std::chrono::milliseconds limit = std::chrono::milliseconds::max()) {
        std::unique_lock l(lock);
        for (const auto& w : work)
            stop(*w);
        waitAll(l, limit);
    }

private:
    void waitAll(std::unique_lock<std::mutex>& l, std::chrono::milliseconds limit) {
        const auto none = [this] { return work.empty(); };
        if (limit == std::chrono::milliseconds::max())
            m_ended.wait(l, none);
        else
            m_ended.wait_for(l, limit, none);
    }
    std::condition_variable m_ended;
};

} // namespace db
