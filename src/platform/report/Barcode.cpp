/*
 * Checks barcode content per kind, hands it to zint and copies the resulting vector drawing into
 * plain Qt geometry. encodeBarcode first maps the kind to a zint symbology, then strips separators
 * or splits off an add-on, and lets zint encode the rest. Failures come back as text in the
 * result's error with ok left false; nothing is thrown here.
 */
#include "platform/report/Barcode.h"

#include <zint.h>

#include <memory>

namespace report {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// Answers -1 for a number that is no kind, such as the gap at 3; isKnownBarcodeKind and
// encodeBarcode both rely on that negative value.
int zintSymbology(int kind) {
    switch (kind) {
    case kEan13:
        return BARCODE_EANX;
    case kUpcA:
        return BARCODE_UPCA;
    case kUpcE:
        return BARCODE_UPCE;
    case kCode39:
        return BARCODE_CODE39;
    case kCode25Industrial:
        return BARCODE_C25IND;
    case kCode25Interleaved:
        return BARCODE_C25INTER;
    case kCode25DataLogic:
        return BARCODE_C25LOGIC;
    case kCode25Matrix:
        return BARCODE_C25STANDARD;
    case kPostnet:
        return BARCODE_POSTNET;
    case kFim:
        return BARCODE_FIM;
    case kCodabar:
        return BARCODE_CODABAR;
    case kEan128:
        return BARCODE_GS1_128;
    case kCode128:
        return BARCODE_CODE128;
    }
    return -1;
}

// An empty string counts as not numeric, so content of nothing but separators fails the EAN-13
// check.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

bool isKnownBarcodeKind(int kind) {
    return zintSymbology(kind) >= 0;
}

QString barcodeKindName(int kind) {
    switch (kind) {
    case kEan13:
        return QStringLiteral("EAN-13");
    case kUpcA:
        return QStringLiteral("UPC-A");
    case kUpcE:
        return QStringLiteral("UPC-E");
    case kCode39:
        return QStringLiteral("Code 39");
    case kCode25Industrial:
        return QStringLiteral("2 aus 5 Industrial");
    case kCode25Interleaved:
        return QStringLiteral("2 aus 5 Interleaved");
    case kCode25DataLogic:
        return QStringLiteral("2 aus 5 Data Logic");
    case kCode25Matrix:
        return QStringLiteral("2 aus 5 Matrix");
    case kPostnet:
        return QStringLiteral("POSTNET");
    case kFim:
        return QStringLiteral("FIM");
    case kCodabar:
        return QStringLiteral("Codabar");
    case kEan128:
        return QStringLiteral("EAN-128");
    case kCode128:
        return QStringLiteral("Code 128");
    }
    return QStringLiteral("unbekannt");
}

BarcodeGeometry encodeBarcode(int kind, const QString& content) {
    BarcodeGeometry g;
    const int symbology = zintSymbology(kind);
    if (symbology < 0) {
        g.error = QStringLiteral("unbekannte Strichcodeart");
        return g;
    }
    QString data = content;
    int inputMode = UNICODE_MODE;
    switch (kind) {
    case kEan13: {
        // "44|44444|44444" or with an add-on part of 2 or 5 digits at the end.
        QStringList parts = content.split(u'|');
        for (auto& p : parts)
            p = p.trimmed();
        QString addOn;
        // A last part of 2 or 5 digits is an add-on only if the parts before it already make 12 or
        // 13 characters. "44|44444|44444" has 7 before its last part, so all 12 belong to the main
        // code; "44|44444|44444|12" has 12 before it and becomes "444444444444+12".
        if (parts.size() >= 2 && (parts.last().size() == 2 || parts.last().size() == 5)) {
            const QString head = parts.mid(0, parts.size() - 1).join(QString());
            if (head.size() == 12 || head.size() == 13) {
                addOn = parts.takeLast();
            }
        }
        const QString main = parts.join(QString());
        if (!allDigits(main) || (main.size() != 12 && main.size() != 13) ||
            (!addOn.isEmpty() && !allDigits(addOn))) {
            g.error = QStringLiteral("EAN-13 braucht 12 oder 13 Ziffern");
            return g;
        }
        // zint expects the add-on behind a plus sign; for a main part of 12 digits it works out
        // the check digit itself.
        data = addOn.isEmpty() ? main : main + u'+' + addOn;
        break;
    }
    case kUpcA:
    case kUpcE:
    case kCode25Industrial:
    case kCode25Interleaved:
    case kCode25DataLogic:
    case kCode25Matrix:
        data.remove(u'|').remove(u' ');
        break;
    case kPostnet:
        data.remove(u'|').remove(u' ').remove(u'-');
        break;
    case kCode39:
        // Start and stop characters are added by the encoder.
        if (data.size() >= 2 && data.startsWith(u'*') && data.endsWith(u'*'))
            data = data.mid(1, data.size() - 2);
        data = data.toUpper();
        break;
    default:
        break;
    }
    int sym = symbology;
    // "(01)..." is read as GS1 with round brackets, "[01]..." as GS1 with square ones. The bracket
    // must be the very first character: a leading blank already makes it Code 128.
    if (kind == kEan128) {
        if (data.startsWith(u'(')) {
            inputMode = GS1_MODE | GS1PARENS_MODE;
        } else if (data.startsWith(u'[')) {
            inputMode = GS1_MODE;
        } else {
            // Without application identifiers it is plain Code 128.
            sym = BARCODE_CODE128;
        }
    }
    // Tested after the clean-up, since that can leave nothing: a Code 39 of "**" loses both stars
    // and ends here.
    if (data.isEmpty()) {
        g.error = QStringLiteral("kein Inhalt");
        return g;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    if (!s) {
        g.error = QStringLiteral("kein Speicher");
        return g;
    }
    s->symbology = sym;
    s->input_mode = inputMode;
    // The two postal codes are drawn without readable text below the bars.
    s->show_hrt = (kind == kPostnet || kind == kFim) ? 0 : 1;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        s.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), 0);
    // Return codes below ZINT_ERROR are warnings: the symbol was still made and is used.
    if (rc >= ZINT_ERROR || !s->vector) {
        g.error = QString::fromUtf8(s->errtxt);
        return g;
    }
    // The vector belongs to the symbol and goes with it when s is destroyed, so rectangles and
    // strings are copied into g before returning.
    const zint_vector* v = s->vector;
    g.size = QSizeF(v->width, v->height);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next)
        g.bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_string* t = v->strings; t; t = t->next)
        g.texts.append({QPointF(t->x, t->y), t->fsize, t->halign,
                        QString::fromUtf8(reinterpret_cast<const char*>(t->text), t->length)});
    g.ok = true;
    return g;
}

} // namespace report
