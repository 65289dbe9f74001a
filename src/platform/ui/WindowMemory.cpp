#include "WindowMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

namespace ui {

void prepareWindowMemory(QWidget* window) {
#ifdef MADV_POPULATE_WRITE
    if (!window || !window->isWindow()) return;
    QBackingStore* store = window->backingStore();
    if (!store) return;
    // The size the first paint asks for: the paint then keeps this memory.
    if (store->size() != window->size()) store->resize(window->size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) return;
    const auto* image = static_cast<const QImage*>(device);
    if (image->isNull()) return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = std::uintptr_t(image->constBits()) & ~(page - 1);
    const auto end = std::uintptr_t(image->constBits()) + std::uintptr_t(image->sizeInBytes());
    // Mapping pages in never changes what they hold, whoever holds them by then: the worker needs
    // nothing of the window, and a range freed meanwhile only makes the call fail or come to nothing.
    std::thread([begin, end] {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }).detach();
#else
    (void)window;
#endif
}

} // namespace ui
