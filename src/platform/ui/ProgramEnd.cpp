/*
 * Walks the dynamic section of each loaded object and advises the kernel to read the page where
 * each termination function starts; none of them is called here.
 */
#include "platform/ui/ProgramEnd.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace ui {

namespace {

// The dynamic section holds the functions unrelocated in some loaders and relocated in others.
uintptr_t loaded(const dl_phdr_info* info, uintptr_t p) {
    // A value below the load base must still be an offset: with base 0x7000, 0x120 becomes 0x7120,
    // while 0x7120 stays.
    return p < info->dlpi_addr ? info->dlpi_addr + p : p;
}

void willNeed(uintptr_t address) {
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    if (address == 0) return;
    // madvise needs a page-aligned start: with 4096-byte pages, 0x12345 is rounded down to
    // 0x12000.
    madvise(reinterpret_cast<void*>(address & ~(page - 1)), page, MADV_WILLNEED);
}

int closingCodeOf(dl_phdr_info* info, size_t, void*) {
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
        const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        uintptr_t finiArray = 0;
        size_t finiArrayBytes = 0;
        // Address and size of the array are separate entries in no fixed order, so it is walked
        // only after this loop.
        for (; dyn->d_tag != DT_NULL; ++dyn) {
            if (dyn->d_tag == DT_FINI) willNeed(loaded(info, dyn->d_un.d_ptr));
            if (dyn->d_tag == DT_FINI_ARRAY) finiArray = loaded(info, dyn->d_un.d_ptr);
            if (dyn->d_tag == DT_FINI_ARRAYSZ) finiArrayBytes = dyn->d_un.d_val;
        }
        // The array's entries are relocated when the library is loaded.
        if (finiArray)
            for (size_t k = 0; k < finiArrayBytes / sizeof(ElfW(Addr)); ++k)
                willNeed(reinterpret_cast<const ElfW(Addr)*>(finiArray)[k]);
    }
    // A non-zero result would stop dl_iterate_phdr at this object.
    return 0;
}

} // namespace

void readClosingCodeAhead() {
    dl_iterate_phdr(closingCodeOf, nullptr);
}

} // namespace ui
