#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Slow work of a moment done beside the window's thread, so that the window never stands still for it.
#include <functional>
#include <memory>
#include <utility>

namespace db::offthread {

// True on the application's (the window's) thread.
bool inWindowThread();

// Runs `work` and returns when it is done; an exception of the work is thrown here. Called in the
// window's thread, the work runs in a thread of its own while the window goes on painting (its user
// input waits, as while keys are awaited); called in any other thread, it runs right there.
void run(const std::function<void()>& work);

// Frees what `owned` holds in another thread: giving back the memory of millions of elements (a key
// list no longer needed) can itself hold the window for a moment.
void discard(std::shared_ptr<void> owned);
// What discard() was given and has not freed yet.
int discardsPending();

// Hands a container's contents to discard() when it holds `inlineBelow` elements or more, else frees
// them here; the container is left empty.
template <typename C> void discard(C& c, size_t inlineBelow = 50000) {
    if (size_t(c.size()) < inlineBelow) {
        C().swap(c);
        return;
    }
    auto held = std::make_shared<C>();
    held->swap(c);
    discard(std::shared_ptr<void>(std::move(held)));
}

} // namespace db::offthread
