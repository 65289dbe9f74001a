#include "platform/report/Pages.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/mman.h>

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

// Per font, the advance of each Latin-1 character (px) and how much each pair of them widens beyond
// their two advances (kerning), each measured when first met: a page uses a few dozen characters, and
// measuring all of them at once loaded every glyph of the font for the first page.
struct Latin1Advances {
    std::array<double, 256> advance;
    // By left character, made when it first stands left of another.
    std::array<std::unique_ptr<std::array<float, 256>>, 256> pairExtra;
    double rounding = 0;
    Latin1Advances() { advance.fill(-1); }
};

Latin1Advances& latin1Advances(const QFont& font) {
    static QHash<QFont, std::shared_ptr<Latin1Advances>> cache;
    std::shared_ptr<Latin1Advances>& a = cache[font];
    if (!a) {
        a = std::make_shared<Latin1Advances>();
        // Room per character for sub-pixel rounding of the shaped text.
        a->rounding = metrics(font).height() * 0.01;
    }
    return *a;
}

double advance(Latin1Advances& a, const QFont& font, char16_t c) {
    double& w = a.advance[c];
    if (w < 0) w = metrics(font).horizontalAdvance(QChar(c));
    return w;
}

double pairExtra(Latin1Advances& a, const QFont& font, char16_t left, char16_t right) {
    auto& row = a.pairExtra[left];
    if (!row) {
        row = std::make_unique<std::array<float, 256>>();
        row->fill(-1.0f);
    }
    float& e = (*row)[right];
    if (e < 0) {
        const QChar pair[2] = {QChar(left), QChar(right)};
        const double w = metrics(font).horizontalAdvance(QString(pair, 2));
        e = float(std::max(0.0, w - advance(a, font, left) - advance(a, font, right)));
    }
    return e;
}

// Whether `text` surely fits into `widthPx` on one line, told from the character and pair advances
// without shaping the whole text; false means "measure it". Control characters are always measured:
// the font has no glyph for them, and asking for one looks through the fallback fonts.
bool surelyFits(const QFont& font, const QString& text, double widthPx) {
    Latin1Advances& a = latin1Advances(font);
    double sum = 0;
    char16_t prev = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c > 0xff || c < 0x20 || (c >= 0x7f && c < 0xa0)) return false;
        sum += advance(a, font, c) + a.rounding;
        if (prev) sum += pairExtra(a, font, prev, c);
        if (sum > widthPx) return false;
        prev = c;
    }
    return true;
}

// Texts measured once in a column: the same names, towns and notes recur row after row. The texts are
// copied into one block of the cache's own and the slots lie in another, both large enough to be mapped
// apart from the heap: a key sharing the row's text would keep thousands of small blocks alive amid the
// run's short-lived memory, and after the run the heap could give those pages back only by a long trim.
class MeasuredTexts {
public:
    static constexpr quint32 kSlots = 1u << 15; // the most slots; a power of two, at most two thirds filled
    // The slots a cache starts with, doubled as it fills: every page of fresh memory costs a fault at its
    // first touch, and a page's few hundred texts spread over the whole table touched every page of it.
    static constexpr quint32 kFirstSlots = 1u << 10;
    static constexpr quint32 kEntries = 20000;      // then the cache starts afresh
    static constexpr quint32 kTextUnits = 1u << 20; // UTF-16 units of all texts together

    MeasuredTexts() = default;
    MeasuredTexts(const MeasuredTexts&) = delete;
    MeasuredTexts& operator=(const MeasuredTexts&) = delete;
    ~MeasuredTexts() { release(); }

    std::optional<double> find(const QFont& font, double width, bool wrap, QStringView text) {
        if (!slots_) return std::nullopt;
        const quint32 f = fontIndex(font);
        const size_t h = hash(f, width, wrap, text);
        for (quint32 i = h & (capacity_ - 1);; i = (i + 1) & (capacity_ - 1)) {
            const Slot& s = slots_[i];
            if (s.generation != generation_) return std::nullopt;
            if (s.hash == h && s.font == f && s.width == width && s.wrap == wrap &&
                QStringView(texts_ + s.at, s.length) == text)
                return s.height;
        }
    }

    void insert(const QFont& font, double width, bool wrap, QStringView text, double height) {
        if (size_t(text.size()) > kTextUnits / 16) return; // a long note is measured each time
        if (!slots_) {
            capacity_ = kFirstSlots;
            slots_ = static_cast<Slot*>(mapBlock(capacity_ * sizeof(Slot)));
            texts_ = static_cast<char16_t*>(mapBlock(kTextUnits * sizeof(char16_t)));
            if (!slots_ || !texts_) return release();
        }
        if (entries_ >= kEntries || textsUsed_ + quint32(text.size()) > kTextUnits) restart();
        if ((entries_ + 1) * 3 > capacity_ * 2 && capacity_ < kSlots && !grow()) return;
        const quint32 f = fontIndex(font);
        const size_t h = hash(f, width, wrap, text);
        quint32 i = h & (capacity_ - 1);
        while (slots_[i].generation == generation_)
            i = (i + 1) & (capacity_ - 1);
        std::copy(text.utf16(), text.utf16() + text.size(), texts_ + textsUsed_);
        slots_[i] = Slot{h, width, height, generation_, textsUsed_, quint32(text.size()), f, wrap};
        textsUsed_ += quint32(text.size());
        ++entries_;
    }

    // Gives both blocks back.
    void release() {
        unmapBlock(std::exchange(slots_, nullptr), capacity_ * sizeof(Slot));
        capacity_ = 0;
        unmapBlock(std::exchange(texts_, nullptr), kTextUnits * sizeof(char16_t));
        fonts_ = {};
        entries_ = 0;
        textsUsed_ = 0;
        generation_ = 1;
    }

private:
    struct Slot {
        size_t hash;
        double width;
        double height;
        quint32 generation; // 0: never used; otherwise valid while it is the cache's
        quint32 at;
        quint32 length;
        quint32 font;
        bool wrap;
    };
    // Mapped, not taken from the heap: malloc serves even a large block from free heap space when it
    // has some, and then the block's pages stay with the heap. A fresh mapping reads as zeros.
    static void* mapBlock(size_t bytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }
    static void unmapBlock(void* p, size_t bytes) {
        if (p) ::munmap(p, bytes);
    }

    quint32 fontIndex(const QFont& font) {
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i] == font) return quint32(i);
        fonts_.push_back(font);
        return quint32(fonts_.size() - 1);
    }
    static size_t hash(quint32 font, double width, bool wrap, QStringView text) {
        return qHashMulti(0, font, width, wrap, qHash(text));
    }
    void restart() {
        entries_ = 0;
        textsUsed_ = 0;
        fonts_.clear();
        if (++generation_ == 0) { // once in four billion restarts: the old marks must go
            std::memset(static_cast<void*>(slots_), 0, capacity_ * sizeof(Slot));
            generation_ = 1;
        }
    }

    // Twice the slots, the current entries moved over; false when no memory could be mapped (the cache
    // then stays as it is, full).
    bool grow() {
        const quint32 larger = capacity_ * 2;
        auto* fresh = static_cast<Slot*>(mapBlock(larger * sizeof(Slot)));
        if (!fresh) return false;
        for (quint32 k = 0; k < capacity_; ++k) {
            const Slot& s = slots_[k];
            if (s.generation != generation_) continue;
            quint32 i = s.hash & (larger - 1);
            while (fresh[i].generation == generation_)
                i = (i + 1) & (larger - 1);
            fresh[i] = s;
        }
        unmapBlock(slots_, capacity_ * sizeof(Slot));
        slots_ = fresh;
        capacity_ = larger;
        return true;
    }

    Slot* slots_ = nullptr;
    quint32 capacity_ = 0; // slots mapped
    char16_t* texts_ = nullptr;
    std::vector<QFont> fonts_;
    quint32 entries_ = 0;
    quint32 textsUsed_ = 0;
    quint32 generation_ = 1;
};

MeasuredTexts& measured() {
    static MeasuredTexts cache;
    return cache;
}

} // namespace

void TextMeasure::forget() {
    measured().release();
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
    MeasuredTexts& cache = measured();
    if (const std::optional<double> known = cache.find(font, width, wrap, text)) return *known;
    double h = lineHeight(font);
    if (multi || TextMeasure::width(font, text) > width) {
        const QRectF br =
            metrics(font).boundingRect(QRectF(0, 0, mmToPx(width), 1e9), wrap ? Qt::TextWordWrap : 0, text);
        h = std::max(h, pxToMm(br.height()));
    }
    cache.insert(font, width, wrap, text, h);
    return h;
}

void drawPage(QPainter& p, const PreparedPage& page, double dpmm) {
    auto px = [dpmm](const QRectF& r) {
        return QRectF(r.x() * dpmm, r.y() * dpmm, r.width() * dpmm, r.height() * dpmm);
    };
    QFont lastFont;
    bool haveFont = false;
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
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
        case PageOp::Line: {
            const double w = std::max(1.0, op.lineWidth * dpmm);
            const QPointF from(op.rect.left() * dpmm, op.rect.top() * dpmm);
            const QPointF to(op.rect.right() * dpmm, op.rect.bottom() * dpmm);
            // On a picture, a smoothed line one pixel wide takes a slow path pixel by pixel (a table's
            // grid cost half a page's drawing); the same line as a filled band, square ends included,
            // is drawn a row of pixels at a time. A file keeps its lines.
            if (raster && (from.y() == to.y() || from.x() == to.x())) {
                const QRectF band = QRectF(from, to).normalized().adjusted(-w / 2, -w / 2, w / 2, w / 2);
                p.fillRect(band, op.color);
            } else {
                p.setPen(QPen(op.color, w));
                p.drawLine(from, to);
            }
            break;
        }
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

namespace {
constexpr size_t kSmallPage = 4096;
constexpr size_t kHugePage = size_t(2) << 20;
size_t roundUp(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}
} // namespace

std::shared_ptr<PictureMemory> PictureMemory::make(QSize pixels) {
    if (pixels.isEmpty()) return nullptr;
    const size_t bytes = roundUp(size_t(pixels.width()) * size_t(pixels.height()) * 4, kSmallPage);
    if (bytes < kHugePage) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : std::shared_ptr<PictureMemory>(new PictureMemory(p, bytes));
    }
    // A huge page must start on a 2 MB boundary: a larger range is mapped and its ends given back.
    const size_t spare = kHugePage;
    void* p = ::mmap(nullptr, bytes + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = roundUp(start, kHugePage);
    if (aligned > start) ::munmap(p, aligned - start);
    if (start + spare > aligned) ::munmap(reinterpret_cast<void*>(aligned + bytes), start + spare - aligned);
#ifdef MADV_HUGEPAGE
    // Only whole huge pages: the rest would take a huge page for a few kilobytes. Where the system
    // offers none, the memory stays in small pages.
    ::madvise(reinterpret_cast<void*>(aligned), bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    return std::shared_ptr<PictureMemory>(new PictureMemory(reinterpret_cast<void*>(aligned), bytes));
}

PictureMemory::~PictureMemory() {
    ::munmap(map_, bytes_);
}

void PictureMemory::prepare() {
    auto* start = static_cast<uchar*>(map_);
    mapInForDrawingInParts(map_, bytes_, lock_, taken_, [&](uchar* at, size_t n) {
        std::memset(at, 0xff, n); // white in the picture's format, RGB32
        white_ = size_t(at - start) + n;
    });
}

size_t PictureMemory::takeWhite() {
    const std::lock_guard l(lock_);
    taken_ = true;
    return white_;
}

void mapInForDrawing(const void* from, size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t end = begin + bytes;
    for (std::uintptr_t at = begin; at < end; at = (at & ~(kHugePage - 1)) + kHugePage) {
        const std::uintptr_t to = std::min(end, (at & ~(kHugePage - 1)) + kHugePage);
#ifdef MADV_POPULATE_WRITE
        // A huge page at a time: the call holds the lock of the process's mappings, which every other
        // thread's mapping (the window's larger allocations among them) waits for.
        const std::uintptr_t first = roundUp(at, kSmallPage), last = to & ~(kSmallPage - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
        for (std::uintptr_t p = at; p < to; p = (p & ~(kSmallPage - 1)) + kSmallPage)
            (void)*reinterpret_cast<const volatile char*>(p);
    }
}

void mapInForDrawingInParts(void* from, size_t bytes, std::mutex& lock, const bool& stop,
                            const std::function<void(uchar* at, size_t bytes)>& part) {
    constexpr size_t kPart = 64 * 1024;
    auto* start = static_cast<uchar*>(from);
    for (size_t at = 0; at < bytes; at += kPart) {
        const std::lock_guard l(lock);
        if (stop) return;
        const size_t n = std::min(kPart, bytes - at);
        mapInForDrawing(start + at, n);
        if (part) part(start + at, n);
    }
}

bool PictureMemory::fits(QSize pixels) const {
    return !pixels.isEmpty() && size_t(pixels.width()) * size_t(pixels.height()) * 4 <= bytes_;
}

QSize pagePixels(const QSizeF& mm, double dpi) {
    const double dpmm = dpi / kMmPerInch;
    return {std::max(1, int(mm.width() * dpmm + 0.5)), std::max(1, int(mm.height() * dpmm + 0.5))};
}

QImage renderPage(const PreparedPage& page, double dpi, std::shared_ptr<PictureMemory> memory) {
    QImage img = blankPage(page.size, dpi, std::move(memory));
    renderOnto(img, page, dpi);
    return img;
}

QImage blankPage(const QSizeF& mm, double dpi, std::shared_ptr<PictureMemory> memory) {
    const double dpmm = dpi / kMmPerInch;
    const QSize pixels = pagePixels(mm, dpi);
    if (!memory || !memory->fits(pixels)) memory = PictureMemory::make(pixels);
    QImage img;
    size_t white = 0;
    // A page is opaque: a pixmap takes a picture without alpha over as it is, where one with alpha is
    // first searched for transparent pixels and converted, twice through megabytes on the window thread.
    if (memory) {
        white = memory->takeWhite();
        uchar* bits = memory->bits();
        // The picture holds its memory; a pixmap made from it takes it over as it is.
        img = QImage(
            bits, pixels.width(), pixels.height(), qsizetype(pixels.width()) * 4, QImage::Format_RGB32,
            [](void* held) { delete static_cast<std::shared_ptr<PictureMemory>*>(held); },
            new std::shared_ptr<PictureMemory>(std::move(memory)));
    } else {
        img = QImage(pixels, QImage::Format_RGB32);
    }
    const int dpm = int(dpmm * 1000.0 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // What the memory's preparation made white already stays as it is.
    const size_t bytes = size_t(img.sizeInBytes());
    if (white == 0 || img.format() != QImage::Format_RGB32 ||
        size_t(img.bytesPerLine()) != size_t(img.width()) * 4)
        img.fill(Qt::white);
    else if (white < bytes)
        std::memset(img.bits() + white, 0xff, bytes - white);
    return img;
}

void renderOnto(QImage& picture, const PreparedPage& part, double dpi) {
    if (picture.isNull() || part.ops.empty()) return;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawPage(p, part, dpi / kMmPerInch);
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
