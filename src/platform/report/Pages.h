#pragma once
// Prepared pages: the output of the layout step. The preview, the printer
// and PDF all draw these; none of them lays anything out again.

#include "platform/report/Barcode.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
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

// Renders a page into an image of the given resolution, white background.
QImage renderPage(const PreparedPage& page, double dpi);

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
