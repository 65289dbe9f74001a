#pragma once
// Checks for scroll bars drawn in strips: they paint without Qt's thread pool, with the pixels the style
// draws in one piece.
#include <QImage>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <functional>

namespace streifen {

// The bar as painted at `dpr` device pixels a point.
inline QImage zeichne(QScrollBar* bar, qreal dpr) {
    QImage bild(bar->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    bild.setDevicePixelRatio(dpr);
    bild.fill(Qt::white);
    bar->render(&bild);
    return bild;
}

// Runs `malen` while the global pool's only thread is held: true when it finished without the pool
// (a paint that handed work to the pool would have waited for the holder).
inline bool ohnePool(const std::function<void()>& malen) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore go;
    std::atomic<bool> held{true};
    pool->start([&] {
        go.tryAcquire(1, 20000);
        held = false;
    });
    malen();
    const bool allein = held;
    go.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    return allein;
}

} // namespace streifen
