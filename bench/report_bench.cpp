// Renders a list of 10,000 address rows with 8 columns into a PDF through the
// report layer, and the same texts drawn straight onto a QPdfWriter; prints
// pages per second of both and their ratio (target: at most 2).

#include "platform/report/Engine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

using namespace report;

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 8;
// Each name serves three times: as heading text, as the placeholder in braces and as the field
// name viaLayer defines, so the spelling has to stay the same in all three.
const char* kNames[kColumns] = {"Kundennr.", "Firma1", "Vorname", "Nachname",
                                "Strasse",   "Plz",    "Ort",     "Fon1"};
// In millimetres; they add up to 190, the width of the table's rectangle and of the rules direct()
// draws.
const double kWidths[kColumns] = {16, 36, 20, 24, 32, 12, 24, 26};

// The text depends on row and column alone, so both renderers get identical content. Row 100 gives
// "Vorname3" in column 2 (100 % 97) and "070 100100" in the last one (30 + 100 % 60 = 70).
QString cell(int row, int col) {
    switch (col) {
    case 0:
        return QString::number(10000 + row);
    case 1:
        return QStringLiteral("Firma %1 GmbH").arg(row);
    case 2:
        return QStringLiteral("Vorname%1").arg(row % 97);
    case 3:
        return QStringLiteral("Nachname%1").arg(row % 89);
    case 4:
        return QStringLiteral("Hauptstraße %1").arg(row % 200);
    case 5:
        return QString::number(10000 + row % 89999);
    case 6:
        return QStringLiteral("Ort %1").arg(row % 500);
    default:
        return QStringLiteral("0%1 %2").arg(30 + row % 60).arg(100000 + row);
    }
}

// Holds only placeholders: {Seite} and the column fields get their values from viaLayer while
// printing.
Project project() {
    Project p = newProject(ProjectType::List);
    ReportObject head;
    head.text = QStringLiteral("Adressliste - Seite {Seite}");
    head.rect = QRectF(10, 8, 190, 8);
    head.font.size = 12;
    p.objects.append(head);
    ReportObject table;
    table.kind = ObjectKind::Table;
    table.rect = QRectF(10, 20, 190, 265);
    table.font.size = 8;
    table.headerFont.size = 8;
    for (int c = 0; c < kColumns; ++c)
        table.columns.append(
            {QLatin1String(kNames[c]), u'{' + QLatin1String(kNames[c]) + u'}', kWidths[c], Align::Left});
    p.objects.append(table);
    return p;
}

// The layer: the calls a print run makes.
int viaLayer(const QString& projectFile, const QString& pdf) {
    Engine e;
    e.setPdfFile(pdf);
    e.defineVariableStart();
    e.defineVariable(QStringLiteral("Seite"), QStringLiteral("1"));
    e.defineFieldStart();
    for (const char* n : kNames)
        e.defineField(QLatin1String(n), QString());
    if (e.printWithBoxStart(2, projectFile, kPrintToPrinter, 0, nullptr, QString()) < 0) return -1;
    int page = 0;
    // Counts up before printing, so the heading already carries the new page's number, starting
    // with 1.
    auto beginPage = [&] {
        e.defineVariable(QStringLiteral("Seite"), QString::number(++page));
        e.print();
    };
    beginPage();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            e.defineField(QLatin1String(kNames[c]), cell(r, c));
        // On a full page the same row is sent again after the page change. Its fields still hold
        // their values, since beginPage only redefines Seite.
        if (e.printFields() == kPageFull) {
            beginPage();
            e.printFields();
        }
    }
    e.printFieldsEnd();
    e.printEnd(0);
    return e.pagesPrinted();
}

// The same texts drawn directly, same fonts and geometry, fixed row height.
int direct(const QString& pdf, int rowsPerPage) {
    QPdfWriter w(pdf);
    w.setResolution(600);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    // Device units per millimetre, about 23.6; it must follow the resolution set above, or the
    // geometry no longer matches the layer's.
    const double dpmm = 600 / 25.4;
    QFont head(QStringLiteral("DejaVu Sans"));
    head.setPointSizeF(12);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(8);
    QFont bold = body;
    bold.setBold(true);
    // Measured against the writer, so the line spacing comes in 600 dpi units and the division
    // turns it into millimetres.
    const double rowH = QFontMetricsF(body, &w).lineSpacing() / dpmm;
    int pages = 0;
    // rowsPerPage must be at least 1, or the loop would not advance.
    for (int r = 0; r < kRows; r += rowsPerPage) {
        // The painter has already opened the first page, so newPage is called from the second on;
        // afterwards pages is the number for the heading.
        if (pages++) w.newPage();
        p.setFont(head);
        p.drawText(QRectF(10 * dpmm, 8 * dpmm, 190 * dpmm, 8 * dpmm),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   QStringLiteral("Adressliste - Seite %1").arg(pages));
        p.setFont(bold);
        double x = 10;
        for (int c = 0; c < kColumns; ++c) {
            // Text is inset by 1 mm on both sides: column 1 starts at 26, its text at 27 with 34
            // of the 36 mm.
            p.drawText(QRectF((x + 1) * dpmm, 20 * dpmm, (kWidths[c] - 2) * dpmm, rowH * dpmm),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                       QLatin1String(kNames[c]));
            x += kWidths[c];
        }
        p.setFont(body);
        double y = 21 + rowH;
        // The last page may be short: at 60 rows a page it starts at row 9960 and holds 40.
        for (int i = r; i < std::min(kRows, r + rowsPerPage); ++i) {
            double cx = 10;
            for (int c = 0; c < kColumns; ++c) {
                p.drawText(QRectF((cx + 1) * dpmm, y * dpmm, (kWidths[c] - 2) * dpmm, rowH * dpmm),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, cell(i, c));
                cx += kWidths[c];
            }
            y += rowH;
            p.drawLine(QPointF(10 * dpmm, y * dpmm), QPointF(200 * dpmm, y * dpmm));
        }
    }
    p.end();
    return pages;
}

} // namespace

int main(int argc, char** argv) {
    // Has to happen before QApplication is built, which picks the platform plugin; a value set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.lst"));
    if (!saveProject(project(), file, nullptr)) return 1;

    QElapsedTimer t;
    t.start();
    const int layerPages = viaLayer(file, dir.filePath(QStringLiteral("layer.pdf")));
    const double layerSec = t.nsecsElapsed() / 1e9;
    // Also protects the divisions by layerPages below.
    if (layerPages <= 0) return 1;

    t.restart();
    // Rows per page are rounded up from the layer's result: 150 pages give 67 rows, and so 150
    // pages again. With 300 pages it is 34 rows and only 295 pages, which is why the ratio
    // compares time per page.
    const int directPages =
        direct(dir.filePath(QStringLiteral("direct.pdf")), (kRows + layerPages - 1) / layerPages);
    const double directSec = t.nsecsElapsed() / 1e9;

    std::printf("report list %d rows x %d columns\n", kRows, kColumns);
    std::printf("  layer : %4d pages in %.3f s = %.1f pages/s\n", layerPages, layerSec,
                layerPages / layerSec);
    std::printf("  direct: %4d pages in %.3f s = %.1f pages/s\n", directPages, directSec,
                directPages / directSec);
    std::printf("  ratio layer/direct (time per page): %.2f (target <= 2)\n",
                (layerSec / layerPages) / (directSec / directPages));
    return 0;
}
