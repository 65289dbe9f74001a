#include "platform/report/Pages.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <vector>

namespace report {

namespace {

constexpr double kMeasureDpi = 1200.0;
constexpr double kMmPerInch = 25.4;

QImage& measureDevice() {
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = int(kMeasureDpi / kMmPerInch * 1000.0 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

QFontMetricsF metrics(const QFont& font) {
    return QFontMetricsF(font, &measureDevice());
}

constexpr double pxToMm(double px) {
    return px / kMeasureDpi * kMmPerInch;
}
constexpr double mmToPx(double mm) {
    return mm * kMeasureDpi / kMmPerInch;
}

void drawBarcode(QPainter& p, const PageOp& op, double dpmm) {
    const BarcodeGeometry& g = *op.barcode;
    if (g.size.isEmpty()) return;
    const QRectF r(op.rect.x() * dpmm, op.rect.y() * dpmm, op.rect.width() * dpmm, op.rect.height() * dpmm);
    const double sx = r.width() / g.size.width();
    const double sy = r.height() / g.size.height();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(op.color);
    for (const QRectF& b : g.bars)
        p.drawRect(QRectF(r.x() + b.x() * sx, r.y() + b.y() * sy, b.width() * sx, b.height() * sy));
    if (!g.texts.isEmpty()) {
        p.setPen(op.color);
        for (const BarcodeText& t : g.texts) {
            QFont f = op.font;
            // Font size in device pixels from the symbol's own units.
            f.setPixelSize(std::max(1, int(t.size * std::min(sx, sy))));
            p.setFont(f);
            const QPointF anchor(r.x() + t.pos.x() * sx, r.y() + t.pos.y() * sy);
            const double w = QFontMetricsF(f, p.device()).horizontalAdvance(t.text);
            const double x = t.halign == 1 ? anchor.x() : t.halign == 2 ? anchor.x() - w : anchor.x() - w / 2;
            p.drawText(QPointF(x, anchor.y()), t.text);
        }
    }
    p.restore();
}

// Per font, the advance of each Latin-1 character (px) and, measured when first met, how much each pair
// of them widens beyond their two advances (kerning).
struct Latin1Advances {
    std::array<double, 256> advance{};
    std::vector<float> pairExtra = std::vector<float>(256 * 256, -1.0f);
    double rounding = 0;
};

Latin1Advances& latin1Advances(const QFont& font) {
    static QHash<QFont, Latin1Advances> cache;
    auto it = cache.find(font);
    if (it != cache.end()) return *it;
    Latin1Advances a;
    const QFontMetricsF m = metrics(font);
    for (int c = 0; c < 256; ++c)
        a.advance[size_t(c)] = m.horizontalAdvance(QChar(c));
    // Room per character for sub-pixel rounding of the shaped text.
    a.rounding = m.height() * 0.01;
    return *cache.insert(font, std::move(a));
}

double pairExtra(Latin1Advances& a, const QFont& font, char16_t left, char16_t right) {
    float& e = a.pairExtra[size_t(left) * 256 + right];
    if (e < 0) {
        const QChar pair[2] = {QChar(left), QChar(right)};
        const double w = metrics(font).horizontalAdvance(QString(pair, 2));
        e = float(std::max(0.0, w - a.advance[left] - a.advance[right]));
    }
    return e;
}

// Whether `text` surely fits into `widthPx` on one line, told from the character and pair advances
// without shaping the whole text; false means "measure it".
bool surelyFits(const QFont& font, const QString& text, double widthPx) {
    Latin1Advances& a = latin1Advances(font);
    double sum = 0;
    char16_t prev = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c > 0xff || c < 0x20) return false;
        sum += a.advance[c] + a.rounding;
        if (prev) sum += pairExtra(a, font, prev, c);
        if (sum > widthPx) return false;
        prev = c;
    }
    return true;
}

// A text measured once in a column: the same names, towns and notes recur row after row.
struct MeasureKey {
    QFont font;
    double width;
    bool wrap;
    QString text;
    bool operator==(const MeasureKey&) const = default;
};

size_t qHash(const MeasureKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.font, k.width, k.wrap, k.text);
}

// Texts measured in columns, kept while runs go on.
QHash<MeasureKey, double>& measured() {
    static QHash<MeasureKey, double> cache;
    return cache;
}

} // namespace

void TextMeasure::forget() {
    QHash<MeasureKey, double>().swap(measured());
}

double TextMeasure::lineHeight(const QFont& font) {
    static QHash<QFont, double> cache;
    auto it = cache.constFind(font);
    if (it != cache.constEnd()) return *it;
    const double h = pxToMm(metrics(font).lineSpacing());
    cache.insert(font, h);
    return h;
}

double TextMeasure::width(const QFont& font, const QString& text) {
    return pxToMm(metrics(font).horizontalAdvance(text));
}

double TextMeasure::height(const QFont& font, const QString& text, double width, bool wrap) {
    if (text.isEmpty()) return lineHeight(font);
    const bool multi = text.contains(u'\n');
    // Most cells are short: a bound from the character advances spares shaping them twice.
    if (!multi && (!wrap || surelyFits(font, text, mmToPx(width)))) return lineHeight(font);
    QHash<MeasureKey, double>& cache = measured();
    MeasureKey key{font, width, wrap, text};
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    if (cache.size() > 20000) cache.clear();
    double h = lineHeight(font);
    if (multi || TextMeasure::width(font, text) > width) {
        const QRectF br =
            metrics(font).boundingRect(QRectF(0, 0, mmToPx(width), 1e9), wrap ? Qt::TextWordWrap : 0, text);
        h = std::max(h, pxToMm(br.height()));
    }
    cache.insert(std::move(key), h);
    return h;
}

void drawPage(QPainter& p, const PreparedPage& page, double dpmm) {
    auto px = [dpmm](const QRectF& r) {
        return QRectF(r.x() * dpmm, r.y() * dpmm, r.width() * dpmm, r.height() * dpmm);
    };
    QFont lastFont;
    bool haveFont = false;
    for (const PageOp& op : page.ops) {
        switch (op.kind) {
        case PageOp::Text:
            if (!haveFont || !(op.font == lastFont)) {
                p.setFont(op.font);
                lastFont = op.font;
                haveFont = true;
            }
            p.setPen(op.color);
            p.drawText(px(op.rect), op.flags | Qt::TextDontClip, op.text);
            break;
        case PageOp::Line:
            p.setPen(QPen(op.color, std::max(1.0, op.lineWidth * dpmm)));
            p.drawLine(QPointF(op.rect.left() * dpmm, op.rect.top() * dpmm),
                       QPointF(op.rect.right() * dpmm, op.rect.bottom() * dpmm));
            break;
        case PageOp::Rect:
            p.setPen(QPen(op.color, std::max(1.0, op.lineWidth * dpmm)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(px(op.rect));
            break;
        case PageOp::Image: {
            const QRectF target = px(op.rect);
            QSizeF s = op.image.size();
            s.scale(target.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(target.topLeft(), s), op.image);
            break;
        }
        case PageOp::Barcode:
            if (op.barcode) drawBarcode(p, op, dpmm);
            break;
        case PageOp::Marker: {
            // Content a barcode cannot encode: a crossed red box with the reason.
            const QRectF r = px(op.rect);
            p.save();
            p.setPen(QPen(Qt::red, std::max(1.0, 0.3 * dpmm)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            p.setFont(op.font);
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, op.text);
            p.restore();
            haveFont = false;
            break;
        }
        }
    }
}

QImage renderPage(const PreparedPage& page, double dpi) {
    const double dpmm = dpi / kMmPerInch;
    QImage img(std::max(1, int(page.size.width() * dpmm + 0.5)),
               std::max(1, int(page.size.height() * dpmm + 0.5)), QImage::Format_ARGB32_Premultiplied);
    const int dpm = int(dpmm * 1000.0 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawPage(p, page, dpmm);
    return img;
}

bool writePdf(size_t count, const std::function<QSizeF(size_t)>& size,
              const std::function<PreparedPage(size_t)>& page, const QString& path, QString* error) {
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Belvana"));
    writer.setResolution(600);
    const QSizeF first = count == 0 ? QSizeF(210, 297) : size(0);
    writer.setPageSize(QPageSize(first, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&writer)) {
        if (error) *error = QStringLiteral("Kann Datei <%1> nicht schreiben!").arg(path);
        return false;
    }
    const double dpmm = writer.resolution() / kMmPerInch;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(size(i), QPageSize::Millimeter));
            writer.newPage();
        }
        drawPage(p, page(i), dpmm);
    }
    return p.end();
}

QString dumpPage(const PreparedPage& page) {
    static const char* names[] = {"text", "line", "rect", "image", "barcode", "marker"};
    QString out;
    for (const PageOp& op : page.ops) {
        out += QStringLiteral("%1 %2,%3 %4x%5")
                   .arg(QLatin1String(names[op.kind]))
                   .arg(op.rect.x(), 0, 'f', 1)
                   .arg(op.rect.y(), 0, 'f', 1)
                   .arg(op.rect.width(), 0, 'f', 1)
                   .arg(op.rect.height(), 0, 'f', 1);
        if (op.kind == PageOp::Barcode && op.barcode)
            out += QStringLiteral(" bars=%1").arg(op.barcode->bars.size());
        if (!op.text.isEmpty()) out += u' ' + op.text;
        out += u'\n';
    }
    return out;
}

} // namespace report
