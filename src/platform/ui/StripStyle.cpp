#include "StripStyle.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace ui {

namespace {

// Qt's raster engine splits a fill of 96 spans or more (a gradient, a half-transparent colour, an
// image, the edge of a rounded frame) into parts for the global thread pool and waits for them; on a
// busy machine those threads may not run for hundreds of milliseconds, and the window waits with them.
// So a tall part is drawn strip by strip into a copy of the few lines of the target it covers, which
// no fill can exceed (the style sets clips of its own, so a clip would not hold it), and each strip is
// put back in place: on the same background with the same state, the same pixels as in one piece.

// Device rows of a strip, and the height from which a part is drawn in strips: four spans a row stay
// below the split (a gradient is a span a row).
constexpr int kStripRows = 24;
constexpr int kMarginPoints = 4; // what a style may draw beyond the part's own rectangle

// Inside a strip the style's nested calls (a frame drawing its panel) draw as they are.
thread_local bool tInStrip = false;

// Parts drawn once per cell or item: short, many, and plain fills that never split.
bool drawsWhole(QStyle::PrimitiveElement pe) {
    return pe == QStyle::PE_PanelItemViewItem || pe == QStyle::PE_PanelItemViewRow ||
           pe == QStyle::PE_IndicatorBranch;
}
bool drawsWhole(QStyle::ControlElement ce) {
    return ce == QStyle::CE_ItemViewItem || ce == QStyle::CE_HeaderLabel || ce == QStyle::CE_MenuItem ||
           ce == QStyle::CE_RubberBand;
}

// More rectangles than this in what a part may reach, and it is drawn as it is: a clip of many
// rectangles is rare and cheaper than as many passes.
constexpr int kMostRectangles = 16;

// The painter's transformation where clips and strips land on whole device pixels: one or two device
// pixels a point, no rotation, no translation by parts of a pixel.
bool onWholePixels(const QTransform& t) {
    const qreal scale = t.m11();
    return t.type() <= QTransform::TxScale && scale == t.m22() && (scale == 1 || scale == 2) &&
           t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

// The device pixels `p` may write: the device within its system clip and the painter's clip.
QRegion reach(QPainter* p, QPaintEngine* engine) {
    QRegion r = engine->systemClip();
    if (r.isEmpty()) r = QRect(0, 0, engine->paintDevice()->width(), engine->paintDevice()->height());
    if (p->hasClipping()) r &= p->deviceTransform().map(p->clipRegion());
    return r;
}

// Runs `draw` once for each rectangle of `region` (device pixels, within what the painter reaches)
// with that rectangle alone as the clip. A clip of one rectangle lets the raster engine write a
// cosmetic line pixel by pixel and copy an image row by row; under a clip of several rectangles (a
// widget's part of an overlapped window, a menu bar's space between its entries) both go out as
// fills of a span a piece, which split once they are long. The rectangles do not overlap: every
// pixel is written once, as under the whole clip.
template <class Draw> void inRectangles(QPainter* p, const QRegion& region, const Draw& draw) {
    const QTransform fromDevice = p->deviceTransform().inverted();
    for (const QRect& r : region) {
        p->save();
        p->setClipRect(fromDevice.mapRect(QRectF(r)), Qt::ReplaceClip);
        draw();
        p->restore();
    }
}

// Draws `draw` (the style's own call on a painter) in strips, or answers false where it cannot keep
// the pixels exact: another device than an image, or a part too short to need it. `reached` is what
// the painter may write, in device pixels.
template <class Draw>
bool drawnInStrips(const QStyleOption* opt, QPainter* p, const QRegion& reached, const Draw& draw) {
    if (!opt) return false;
    QPaintEngine* engine = p->paintEngine();
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return false;
    QImage& target = *static_cast<QImage*>(device);
    const QTransform t = p->deviceTransform();
    const qreal scale = t.m11();
    const QRect part = t.mapRect(opt->rect);
    if (part.height() < kStripRows) return false;

    // Only the rows the painter can reach: the part with its margin, within the image and the clips.
    const int margin = int(kMarginPoints * scale);
    const QRegion within = reached & (part.adjusted(-margin, -margin, margin, margin) & target.rect());
    const QRect area = within.boundingRect();
    if (area.isEmpty()) return true;

    const qreal ratio = p->device() ? p->device()->devicePixelRatio() : 1;
    QImage band(area.width(), kStripRows, target.format());
    if (band.isNull()) return false;
    band.setColorTable(target.colorTable());
    band.setDotsPerMeterX(target.dotsPerMeterX());
    band.setDotsPerMeterY(target.dotsPerMeterY());
    band.setDevicePixelRatio(ratio);
    const int bytes = area.width() * target.depth() / 8;
    if (bytes * 8 != area.width() * target.depth()) return false; // fewer bits than a byte a pixel

    // Back in place through the painter itself, within its clip, the pixels copied as they are.
    p->save();
    p->resetTransform();
    const QTransform fromDevice = p->deviceTransform().inverted();
    p->restore();

    tInStrip = true;
    for (int y = area.top(); y <= area.bottom(); y += kStripRows) {
        const int rows = std::min(kStripRows, area.bottom() + 1 - y);
        for (int r = 0; r < rows; ++r)
            std::memcpy(band.scanLine(r), target.constScanLine(y + r) + area.left() * target.depth() / 8,
                        size_t(bytes));
        {
            QPainter bp(&band);
            // With a clip of one rectangle, lines of a cosmetic pen are written pixel by pixel, the same
            // pixels as otherwise; without one, a long line (a frame's edge) goes out as a fill of a
            // span a pixel, which again splits.
            bp.setClipRect(QRect(0, 0, area.width(), kStripRows));
            bp.setRenderHints(p->renderHints());
            bp.setCompositionMode(p->compositionMode());
            bp.setOpacity(p->opacity());
            bp.setLayoutDirection(p->layoutDirection());
            bp.setFont(p->font());
            bp.setPen(p->pen());
            bp.setBrush(p->brush());
            bp.setBackground(p->background());
            bp.setBackgroundMode(p->backgroundMode());
            bp.setWorldTransform(t * QTransform::fromTranslate(-area.left(), -y) *
                                 QTransform::fromScale(1 / ratio, 1 / ratio));
            bp.setBrushOrigin(p->brushOrigin());
            draw(&bp);
        }
        p->save();
        p->resetTransform();
        p->setOpacity(1);
        p->setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : within& QRect(area.left(), y, area.width(), rows)) {
            const QRectF to = fromDevice.mapRect(QRectF(r));
            p->setClipRect(to, Qt::ReplaceClip);
            p->drawImage(to, band, QRectF(r.translated(-area.left(), -y)));
        }
        p->restore();
    }
    tInStrip = false;
    return true;
}

// Draws `draw` on this thread without a fill that splits: in strips where the part is tall, else once
// for each rectangle of what it may reach (the part with its margin, within the painter's clip),
// so that its lines and images go out row by row instead of as fills of a span a pixel, which a line
// wider than 96 pixels (a header's, a tool bar's) would split. Elsewhere (another engine, a rotation,
// a clip of many pieces) it is drawn as it is.
template <class Draw> void drawOnThisThread(const QStyleOption* opt, QPainter* p, const Draw& draw) {
    QPaintEngine* engine = p && p->isActive() ? p->paintEngine() : nullptr;
    if (tInStrip || !engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        !onWholePixels(p->deviceTransform())) {
        draw(p);
        return;
    }
    if (!opt && p->hasClipping()) { // a cell under the view's clip: passes would cost more than they save
        draw(p);
        return;
    }
    QRegion reached = reach(p, engine);
    if (drawnInStrips(opt, p, reached, draw)) return;
    if (opt) {
        const QTransform t = p->deviceTransform();
        const int margin = int(kMarginPoints * t.m11());
        reached &= t.mapRect(opt->rect).adjusted(-margin, -margin, margin, margin);
    }
    if (reached.rectCount() > kMostRectangles) {
        draw(p);
        return;
    }
    inRectangles(p, reached, [&] { draw(p); });
}

// Puts the shared palette of sharedPalette() into a style option for one call and its own back after.
class SharedPaletteFor {
public:
    explicit SharedPaletteFor(const QStyleOption* opt) : opt_(const_cast<QStyleOption*>(opt)) {
        if (!opt_) return;
        QPalette shared = sharedPalette(opt_->palette);
        if (shared.isCopyOf(opt_->palette)) {
            opt_ = nullptr;
            return;
        }
        std::swap(own_, opt_->palette);
        opt_->palette = std::move(shared);
    }
    ~SharedPaletteFor() {
        if (opt_) opt_->palette = std::move(own_);
    }
    SharedPaletteFor(const SharedPaletteFor&) = delete;
    SharedPaletteFor& operator=(const SharedPaletteFor&) = delete;

private:
    QStyleOption* opt_;
    QPalette own_;
};

class StripStyle : public QProxyStyle {
public:
    explicit StripStyle(QStyle* base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        const SharedPaletteFor shared(opt);
        const auto draw = [&](QPainter* sp) { QProxyStyle::drawPrimitive(pe, opt, sp, w); };
        drawOnThisThread(drawsWhole(pe) ? nullptr : opt, p, draw);
    }
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override {
        const SharedPaletteFor shared(opt);
        const auto draw = [&](QPainter* sp) { QProxyStyle::drawControl(ce, opt, sp, w); };
        drawOnThisThread(drawsWhole(ce) ? nullptr : opt, p, draw);
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        const SharedPaletteFor shared(opt);
        const auto draw = [&](QPainter* sp) { QProxyStyle::drawComplexControl(cc, opt, sp, w); };
        drawOnThisThread(opt, p, draw);
    }
};

} // namespace

QPalette sharedPalette(const QPalette& palette) {
    // A few are enough: the application's, and one for each kind of coloured list or field.
    constexpr qsizetype kMostPalettes = 16;
    thread_local QList<QPalette> known; // the last used first
    for (const QPalette& k : std::as_const(known))
        if (k.isCopyOf(palette)) return palette;
    for (qsizetype i = 0; i < known.size(); ++i)
        if (known[i] == palette) {
            known.move(i, 0);
            QPalette shared = known.first();
            shared.setCurrentColorGroup(palette.currentColorGroup());
            return shared;
        }
    known.prepend(palette);
    if (known.size() > kMostPalettes) known.removeLast();
    return palette;
}

bool isStripStyle(const QStyle* style) {
    return dynamic_cast<const StripStyle*>(style) != nullptr;
}

void installStripStyle() {
    if (!qApp || isStripStyle(QApplication::style())) return;
    // A proxy takes over the style it is given: it gets one of its own of the application's kind.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (!base) return; // a style the factory does not know: drawn as it is
    QApplication::setStyle(new StripStyle(base));
}

} // namespace ui
