#include "core/Fensterspeicher.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

void fensterspeicherVorbereiten(QWidget* fenster) {
#ifdef MADV_POPULATE_WRITE
    if (!fenster || !fenster->isWindow()) return;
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
    std::thread([anfang, ende] {
        madvise(reinterpret_cast<void*>(anfang), ende - anfang, MADV_POPULATE_WRITE);
    }).detach();
#else
    (void)fenster;
#endif
}
