#include "core/Fensterspeicher.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QThreadPool>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

namespace {

// The worker of the last preparation. It uses the global pool, which outlives the application object:
// the application waits for the worker when it ends. Never destroyed: an exit without the application's
// end finds no thread object left to end the process with.
std::thread& vorbereiter() {
    static auto* t = new std::thread;
    return *t;
}

void vorbereiterAbwarten() {
    if (vorbereiter().joinable()) vorbereiter().join();
}

} // namespace

void fensterspeicherVorbereiten(QWidget* fenster) {
#ifdef MADV_POPULATE_WRITE
    if (!fenster || !fenster->isWindow() || !QCoreApplication::instance()) return;
    QBackingStore* speicher = fenster->backingStore();
    if (!speicher) return;
    // The size the first paint asks for: the paint then keeps this memory.
    if (speicher->size() != fenster->size()) speicher->resize(fenster->size());
    QPaintDevice* geraet = speicher->paintDevice();
    if (!geraet || geraet->devType() != QInternal::Image) return;
    const auto* bild = static_cast<const QImage*>(geraet);
    if (bild->isNull()) return;
    const auto seite = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto anfang = std::uintptr_t(bild->constBits()) & ~(seite - 1);
    const auto ende = std::uintptr_t(bild->constBits()) + std::uintptr_t(bild->sizeInBytes());
    // Mapping pages in never changes what they hold, whoever holds them by then: the worker needs
    // nothing of the window, and a range freed meanwhile only makes the call fail or come to nothing.
    vorbereiterAbwarten();
    static bool amEnde = false;
    if (!amEnde) {
        amEnde = true;
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            vorbereiterAbwarten();
            amEnde = false;
        });
    }
    vorbereiter() = std::thread([anfang, ende] {
        madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_POPULATE_WRITE);
        // The painter splits long lines and large fills among the threads of the global pool and waits
        // for them: they are started here, not by the first paint.
        QThreadPool* helfer = QThreadPool::globalInstance();
        if (!helfer) return;
        for (int i = helfer->maxThreadCount(); i > 0; --i)
            helfer->start([] {});
    });
#else
    (void)fenster;
#endif
}
