#pragma once
// Barcodes through libzint, turned into plain geometry for prepared pages.

#include <QRectF>
#include <QString>
#include <QVector>

namespace report {

// Barcode kinds as numbered in the typed-variable codes (low bits of 0x400000nn).
enum BarcodeKind : int {
    kEan13 = 0,
    kUpcA = 1,
    kUpcE = 2,
    kCode39 = 4,
    kCode25Industrial = 5,
    kCode25Interleaved = 6,
    kCode25DataLogic = 7,
    kCode25Matrix = 8,
    kPostnet = 9,
    kFim = 10,
    kCodabar = 11,
    kEan128 = 12,
    kCode128 = 13,
};

bool isKnownBarcodeKind(int kind);
QString barcodeKindName(int kind);

struct BarcodeText {
    QPointF pos; // baseline anchor, in barcode units
    double size; // font size in barcode units
    int halign;  // 0 centre, 1 left, 2 right
    QString text;
};

struct BarcodeGeometry {
    bool ok = false;
    QString error; // why the content cannot be encoded
    QSizeF size;   // whole symbol in barcode units
    QVector<QRectF> bars;
    QVector<BarcodeText> texts;
};

// Encodes content as the kind. Separators "|" and blanks of the catalogue
// samples are accepted where the kind is numeric.
BarcodeGeometry encodeBarcode(int kind, const QString& content);

} // namespace report
