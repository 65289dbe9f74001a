#pragma once
// Checks for windows drawn in strips: they paint without Qt's thread pool, with the pixels the style
// draws in one piece.
#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QSemaphore>
#include <QStyleFactory>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <functional>

namespace streifen {

// The widget as painted at `dpr` device pixels a point.
inline QImage zeichne(QWidget* w, qreal dpr) {
    QImage bild(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    bild.setDevicePixelRatio(dpr);
    bild.fill(Qt::white);
    w->render(&bild);
    return bild;
}

// Where `a` and `b` differ: the rectangle around every pixel that differs, empty when none.
inline QRect unterschied(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return QRect(QPoint(), a.size().expandedTo(b.size()));
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

// Runs `malen` while the global pool's only thread is held: true when it finished without the pool
// (a paint that handed work to the pool waits for the holder, who gives up after a few seconds).
inline bool ohnePool(const std::function<void()>& malen) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore go;
    std::atomic<bool> held{true};
    pool->start([&] {
        go.tryAcquire(1, 5000);
        held = false;
    });
    malen();
    const bool allein = held;
    go.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    return allein;
}

// Runs `malen` with the application's style as it draws by itself (the proxy's base), then
// `zurueck` (which puts the strips back in place).
inline void ohneStreifen(const std::function<void()>& malen, const std::function<void()>& zurueck) {
    const QStyle* jetzt = QApplication::style();
    const auto* proxy = qobject_cast<const QProxyStyle*>(jetzt);
    const QString name = proxy ? proxy->baseStyle()->name() : jetzt->name();
    QApplication::setStyle(QStyleFactory::create(name));
    malen();
    zurueck();
}

} // namespace streifen
