#pragma once
// Prepared pages: the output of the layout step. The preview, the printer
// and PDF all draw these; none of them lays anything out again.

#include "platform/report/Barcode.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace report {

struct PageOp {
    enum Kind { Text, Line, Rect, Image, Barcode, Marker };
    Kind kind = Text;
    QRectF rect; // millimetres on the page; a line runs from topLeft to bottomRight
    QString text;
    QFont font;
    int flags = 0; // Qt::Alignment | Qt::TextWordWrap for text
    double lineWidth = 0.3;
    QColor color = Qt::black;
    QImage image;
    std::shared_ptr<const BarcodeGeometry> barcode;
};

struct PreparedPage {
    QSizeF size; // millimetres
    std::vector<PageOp> ops;
};

// Draws the page with its top-left corner at the painter's origin, dpmm
// device pixels per millimetre. Fonts are in points of the painter's device.
void drawPage(QPainter& painter, const PreparedPage& page, double dpmm);

// The memory of a page's picture. A picture of a page is megabytes, and drawing into fresh memory
// faults in every 4 KB of it on the way (15 ms a page on a virtual machine). It is mapped on its own,
// in huge pages where the system offers them on request, and `prepare()` can map it in on another
// thread before the page is drawn. It goes back to the system when the last picture in it goes.
class PictureMemory {
public:
    // Room for a picture of `pixels`; null when nothing could be mapped.
    static std::shared_ptr<PictureMemory> make(QSize pixels);
    ~PictureMemory();
    PictureMemory(const PictureMemory&) = delete;
    PictureMemory& operator=(const PictureMemory&) = delete;

    // Maps every page in and makes it white, a page's background, from the start on, a part at a time;
    // from any thread, until a picture begins in it (takeWhite).
    void prepare();
    // For the picture beginning in it: stops the preparation (waiting at most for the part in hand) and
    // returns how many bytes from the start are white already.
    size_t takeWhite();
    bool fits(QSize pixels) const;
    uchar* bits() const { return static_cast<uchar*>(map_); }

private:
    PictureMemory(void* map, size_t bytes) : map_(map), bytes_(bytes) {}
    void* map_;
    size_t bytes_;
    std::mutex lock_;
    size_t white_ = 0;
    bool taken_ = false;
};

// Maps the pages of [from, from + bytes) in and reads a byte of each, on the calling thread; what they hold
// stays as it is. On a virtual machine a page the kernel has just mapped in still costs its first touch
// from the program (about 5 µs a page, 5 ms for a page's picture): read here, not while it is drawn into.
void mapInForDrawing(const void* from, size_t bytes);
// The same, 64 KB at a time, each part under `lock` and only while `stop` (read under it) is false, so that
// another thread that sets `stop` waits at most for the part in hand. `part` runs on each part once it is
// mapped in, still under the lock.
void mapInForDrawingInParts(void* from, size_t bytes, std::mutex& lock, const bool& stop,
                            const std::function<void(uchar* at, size_t bytes)>& part = {});

// The size in pixels of a page's picture at `dpi`.
QSize pagePixels(const QSizeF& mm, double dpi);

// Renders a page into an image of the given resolution, white background; into `memory` when it has
// room for the picture, else into memory of its own.
QImage renderPage(const PreparedPage& page, double dpi, std::shared_ptr<PictureMemory> memory = nullptr);
// The two steps of renderPage, for a page drawn in parts: its white picture, and the operations of a
// part drawn onto it (in the page's order, the picture is the page's rendering).
QImage blankPage(const QSizeF& mm, double dpi, std::shared_ptr<PictureMemory> memory = nullptr);
void renderOnto(QImage& picture, const PreparedPage& part, double dpi);

// Writes `count` pages, read one at a time, to a PDF file: `size` of a page (mm) and the page itself;
// false when the file cannot be written.
bool writePdf(size_t count, const std::function<QSizeF(size_t)>& size,
              const std::function<PreparedPage(size_t)>& page, const QString& path, QString* error);

// A plain-text dump of the page's operations, one per line (for tests).
QString dumpPage(const PreparedPage& page);

// Text measuring in millimetres, independent of any screen.
class TextMeasure {
public:
    static double lineHeight(const QFont& font);
    static double width(const QFont& font, const QString& text);
    // Height of the text wrapped into the width.
    static double height(const QFont& font, const QString& text, double width, bool wrap);
    // Drops the texts measured so far (thousands after a long list).
    static void forget();
};

} // namespace report
