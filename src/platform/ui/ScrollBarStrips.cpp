#include "ScrollBarStrips.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Qt's raster engine splits a fill of 96 lines or more (a gradient, a half-transparent colour) into
// parts for the global thread pool and waits for them; on a busy machine those threads may not run for
// hundreds of milliseconds, and the window waits with them. A tall scroll bar (a list's, the preview's) is
// therefore drawn strip by strip into an image of fewer lines, which no fill can exceed (the style sets clips
// of its own, so a clip would not hold it), and each strip put in place: the same pixels, all drawn on this
// thread.
class StripStyle : public QProxyStyle {
public:
    explicit StripStyle(QStyle* base) : QProxyStyle(base) {}
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        constexpr int kStripPixels = 24; // device lines a strip: Qt splits from 96 spans on
        const QTransform t = p->deviceTransform();
        const qreal dpr = t.m11();
        const QRect r = opt->rect;
        // Only at one or two device pixels a point, where a strip lands on whole pixels and its lines
        // come out as in one piece; elsewhere the style draws as it is.
        if (cc != CC_ScrollBar || t.type() > QTransform::TxScale || dpr != t.m22() ||
            (dpr != 1 && dpr != 2) || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
            r.height() * dpr <= kStripPixels) {
            QProxyStyle::drawComplexControl(cc, opt, p, w);
            return;
        }
        const int strip = std::max(1, int(kStripPixels / dpr));
        QImage band(QSize(r.width(), strip) * dpr, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(dpr);
        for (int y = r.top(); y <= r.bottom(); y += strip) {
            const int h = std::min(strip, r.bottom() + 1 - y);
            band.fill(Qt::transparent);
            QPainter bp(&band);
            bp.setRenderHints(p->renderHints());
            bp.setPen(p->pen());
            bp.setBrush(p->brush());
            bp.setFont(p->font());
            bp.setLayoutDirection(p->layoutDirection());
            bp.setOpacity(p->opacity());
            bp.translate(-r.left(), -y);
            QProxyStyle::drawComplexControl(cc, opt, &bp, w);
            bp.end();
            p->drawImage(QRectF(r.left(), y, r.width(), h), band, QRectF(0, 0, r.width() * dpr, h * dpr));
        }
    }
};

} // namespace

void paintInStrips(QScrollBar* bar) {
    // One style for every such bar, of the application's kind (a proxy takes over the style it is
    // given, so it gets one of its own), ending with the application.
    static QPointer<QStyle> shared;
    if (!shared && qApp) {
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        if (!base) return; // a style the factory does not know: drawn as it is
        shared = new StripStyle(base);
        shared->setParent(qApp);
    }
    if (shared) bar->setStyle(shared);
}

} // namespace ui
