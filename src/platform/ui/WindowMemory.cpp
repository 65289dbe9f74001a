#include "WindowMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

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
    struct Range {
        std::uintptr_t begin, end;
    };
    auto work = [](void* arg) -> void* {
        const std::unique_ptr<Range> r(static_cast<Range*>(arg));
        madvise(reinterpret_cast<void*>(r->begin), r->end - r->begin, MADV_POPULATE_WRITE);
        return nullptr;
    };
    // A thread of its own that runs only where a core is idle: a new thread otherwise often starts on the
    // window thread's core and takes it for the whole mapping.
    pthread_attr_t idle;
    pthread_attr_init(&idle);
    pthread_attr_setdetachstate(&idle, PTHREAD_CREATE_DETACHED);
    pthread_attr_setinheritsched(&idle, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&idle, SCHED_IDLE);
    const sched_param none{};
    pthread_attr_setschedparam(&idle, &none);
    auto* range = new Range{begin, end};
    pthread_t thread;
    if (pthread_create(&thread, &idle, work, range) != 0) {
        // Where idle threads are not allowed: an ordinary one.
        pthread_attr_setinheritsched(&idle, PTHREAD_INHERIT_SCHED);
        if (pthread_create(&thread, &idle, work, range) != 0) delete range;
    }
    pthread_attr_destroy(&idle);
#else
    (void)window;
#endif
}

} // namespace ui
