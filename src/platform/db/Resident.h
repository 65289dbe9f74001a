#pragma once
// Memory about to be written, mapped before it is: a page fault a page costs more on these machines
// than the work a page of keys or values holds, and a list of a million fills thousands of pages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace db {

constexpr size_t kHugePageBytes = size_t(1) << 21;

// Maps the pages wholly inside [from, end) in one call. Pages already resident cost a look each; a
// kernel without this advice leaves them to be faulted.
inline void mapResident(const void* from, const void* end) {
#ifdef MADV_POPULATE_WRITE
    static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto a = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const auto b = reinterpret_cast<uintptr_t>(end) & ~(page - 1);
    if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)end;
#endif
}

// Makes the room for `ahead` elements past the end of `v` (as far as its capacity reaches) resident in
// one call, so that a reading that fills a fresh vector is not stopped at every page it first writes.
// Returns the size up to which the room is resident.
template <typename T> size_t makeRoomResident(std::vector<T>& v, size_t ahead) {
    const size_t to = std::min(v.capacity(), v.size() + ahead);
    mapResident(v.data() + v.size(), v.data() + to);
    return to;
}

// Asks for huge pages over the whole ones inside [from, end), where the system gives them.
inline void preferHugePages(const void* from, const void* end) {
    const auto a = (reinterpret_cast<uintptr_t>(from) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const auto b = reinterpret_cast<uintptr_t>(end) & ~(kHugePageBytes - 1);
    if (b > a) madvise(reinterpret_cast<void*>(a), b - a, MADV_HUGEPAGE);
}
template <typename T> void preferHugePages(const std::vector<T>& v) {
    preferHugePages(v.data(), v.data() + v.capacity());
}

} // namespace db
