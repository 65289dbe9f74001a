#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Slow work of a moment done beside the window's thread, so that the window never stands still for it.
// The wait itself (run) is public: platform/db/OffThread.h.
#include "../OffThread.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>

struct sqlite3;

namespace db::offthread {

// Runs `work` on one of the kept threads that run() uses, and returns at once: a thread started for
// each piece of work maps its stack, which on a busy machine waits as long as a page fault does. The
// work reports its own failures; one that escapes it goes to logFailure().
void startKept(std::function<void()> work);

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

// A database file up to this size is read whole into memory when a read here would wait for the disk
// (a register, a settings file, an address file of some ten thousand rows); a larger one is never read
// whole, its lists read their keys on a worker.
constexpr qint64 kReadWholeBytes = qint64(64) << 20;

// Whether every page of `file` is in memory, so that reading it here waits for no disk: a file of at
// most kReadWholeBytes. A larger file, or one the system cannot tell of, counts as at hand.
bool pagesAtHand(const QString& file);
// Reads such a file into memory on a kept thread (one reading a file at a time) and returns at once.
void readAhead(const QString& file);
// Reads such a file into memory; called in the window's thread, it waits beside it (run()). Every page
// is asked for at once, so that a loaded disk is waited for about once, not once a page.
void readWhole(const QString& file);
// On the window's thread, whether the pages of the main file of connection `h` are all in memory, so
// that reading here waits for no disk. A small file that is not is read ahead; with `wait` and no
// transaction open, beside the window before this returns (true then).
bool pagesAtHand(sqlite3* h, bool wait);

// Test aid: the file's pages leave memory (written ones once written out), as the system pages out a
// file not read for a while.
void dropPages(const QString& file);
// Test aid: whether the part of `file` from `offset` on, `length` bytes, is in memory (asked without
// reading it; true when the system cannot tell).
bool inMemory(const QString& file, qint64 offset, qint64 length);

} // namespace db::offthread
