#include "Screenshots.h"
#include "platform/report/Engine.h"
#include "platform/report/PageStore.h"
#include "platform/report/Pages.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <array>
#include <cstring>
#include <map>

#include <malloc.h>

using namespace report;

namespace {

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

ReportObject text(const QString& t, QRectF r, double size = 10) {
    ReportObject o;
    o.text = t;
    o.rect = r;
    o.font.size = size;
    return o;
}

QString save(const Project& p, const QString& path) {
    QString error;
    if (!saveProject(p, path, &error)) qFatal("%s", qPrintable(error));
    return path;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void listOf120RowsBreaksPagesAndRepeatsTheHeader();
    void labelSheetOf3x8Takes30RecordsOnTwoPages();
    void cardsOnePerRecordAndPageRange();
    void barcodesRenderAndBadContentShowsItsMarker();
    void pictureFromVariableAndMissingFile();
    void damagedProjectFailsWithAMessage();
    void usedNamesAndCopies();
    void progressBoxCancelAborts();
    void cellWrapsExactlyWhenWiderThanItsColumn();
    void measuredTextsKeepTheirFontAndWidth();
    void pageStoreGivesBackWhatWentIn();
    void pictureMemoryBeginsWhiteHoweverFarItWasPrepared();
    void gridLinesOnAPictureAsOnePixelLines();
    void previewPagesLiveOnDiskAndAreFreed();
    void droppedPageFileClosesOffTheWindowThread();
    void closedPreviewGivesItsMemoryBack();
    void runKeepsTheFreedHeapUntilItEnds();

private:
    QTemporaryDir dir_;
};

void TestReportEngine::listOf120RowsBreaksPagesAndRepeatsTheHeader() {
    Project p = newProject(ProjectType::List);
    p.objects.append(text(QStringLiteral("Kopf {Titel} ab {Firma1}"), QRectF(15, 10, 180, 8), 12));
    p.objects.append(text(QStringLiteral("Fuss Seite {Seite}"), QRectF(15, 280, 180, 6), 8));
    ReportObject table;
    table.kind = ObjectKind::Table;
    table.rect = QRectF(15, 25, 180, 250);
    table.columns = {{QStringLiteral("Nummer"), QStringLiteral("{Nr}"), 30, Align::Right},
                     {QStringLiteral("Firma"), QStringLiteral("{Firma1}"), 90, Align::Left},
                     {QStringLiteral("Ort"), QStringLiteral("{Plz} {Ort}"), 60, Align::Left}};
    p.objects.append(table);
    const QString path = save(p, dir_.filePath(QStringLiteral("liste.lst")));
    const QString pdf = dir_.filePath(QStringLiteral("liste.pdf"));

    Engine e;
    e.setPdfFile(pdf);
    e.defineVariableStart();
    e.defineVariable(QStringLiteral("Titel"), QStringLiteral("Adressliste"));
    e.defineVariable(QStringLiteral("Firma1"), QString());
    e.defineVariable(QStringLiteral("Seite"), QStringLiteral("1"));
    e.defineFieldStart();
    for (const char* f : {"Nr", "Firma1", "Plz", "Ort"})
        e.defineField(QLatin1String(f), QString());
    QCOMPARE(e.printWithBoxStart(2, path, kPrintToPrinter, 0, nullptr, QStringLiteral("Drucken...")), kOk);
    QCOMPARE(e.isVariableUsed(QStringLiteral("Titel")), 1);
    QCOMPARE(e.isFieldUsed(QStringLiteral("Ort")), 1);
    QCOMPARE(e.isFieldUsed(QStringLiteral("Titel")), 0);

    int page = 0;
    auto beginPage = [&](int row) {
        e.defineVariable(QStringLiteral("Firma1"), QStringLiteral("Firma %1").arg(row, 3, 10, QChar(u'0')));
        e.defineVariable(QStringLiteral("Seite"), QString::number(++page));
        QCOMPARE(e.print(), kOk);
    };
    beginPage(1);
    int repeats = 0;
    for (int row = 1; row <= 120; ++row) {
        e.defineField(QStringLiteral("Nr"), QString::number(row));
        e.defineField(QStringLiteral("Firma1"), QStringLiteral("Firma %1").arg(row, 3, 10, QChar(u'0')));
        e.defineField(QStringLiteral("Plz"), QStringLiteral("12345"));
        e.defineField(
            QStringLiteral("Ort"),
            row % 10 ? QStringLiteral("Berlin")
                     : QStringLiteral("Ort mit einem sehr langen Namen, der in der Spalte umbrechen muss"));
        int rc = e.printFields();
        if (rc == kPageFull) {
            ++repeats;
            QCOMPARE(e.printFields(), kPageFull); // stays full until the next page begins
            beginPage(row);
            rc = e.printFields();
        }
        QCOMPARE(rc, kOk);
    }
    QCOMPARE(e.printFieldsEnd(), kOk);
    QCOMPARE(e.printEnd(0), kOk);
    QVERIFY(repeats >= 2);
    QCOMPARE(e.pagesPrinted(), repeats + 1);

    screenshots::keep(pdf, QStringLiteral("liste.pdf"));
    const QString txt = pdfText(pdf);
    const QStringList pages = txt.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), repeats + 1);
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(pages[i].contains(QStringLiteral("Kopf Adressliste ab Firma")), qPrintable(pages[i]));
        QVERIFY(pages[i].contains(QStringLiteral("Fuss Seite %1").arg(i + 1)));
        QVERIFY(pages[i].contains(QStringLiteral("Nummer"))); // column titles on every page
    }
    for (int row = 1; row <= 120; ++row) {
        const QString name = QStringLiteral("Firma %1").arg(row, 3, 10, QChar(u'0'));
        // Once in its row; and once more in the header of the page it opens.
        const int headers = txt.count(QStringLiteral("ab ") + name);
        QCOMPARE(txt.count(name) - headers, 1);
    }
}

void TestReportEngine::labelSheetOf3x8Takes30RecordsOnTwoPages() {
    Project p = newProject(ProjectType::Label);
    p.label = LabelSheet{3, 8, 7.0, 12.5, 66.0, 34.0, 63.5, 33.9, 0.0, 0.0};
    p.objects.append(text(QStringLiteral("{Name}"), QRectF(3, 3, 55, 8)));
    const QString path = save(p, dir_.filePath(QStringLiteral("etikett.lbl")));
    Engine e;
    e.defineVariableStart();
    QCOMPARE(e.printWithBoxStart(1, path, kPrintToPreview, 0, nullptr, QString()), kOk);
    for (int i = 1; i <= 30; ++i) {
        e.defineVariable(QStringLiteral("Name"), QStringLiteral("Etikett %1").arg(i));
        QCOMPARE(e.printCurrentPage(), i <= 24 ? 1 : 2);
        QCOMPARE(e.print(), kOk);
    }
    QCOMPARE(e.printEnd(0), kOk);
    QCOMPARE(e.previewPages().size(), size_t(2));
    const QString first = dumpPage(e.previewPages()[0]);
    QCOMPARE(first.count(QStringLiteral("Etikett")), 24);
    // Label 5: second column, second row.
    QVERIFY2(first.contains(QStringLiteral("text 76.0,49.5 55.0x8.0 Etikett 5")), qPrintable(first));
    QCOMPARE(dumpPage(e.previewPages()[1]).count(QStringLiteral("Etikett")), 6);
    QCOMPARE(e.previewDeleteFiles(path, QString()), kOk);
    QVERIFY(e.previewPages().empty());
}

void TestReportEngine::cardsOnePerRecordAndPageRange() {
    Project p = newProject(ProjectType::Card);
    p.objects.append(text(QStringLiteral("Karte {Name}"), QRectF(5, 5, 100, 10)));
    const QString path = save(p, dir_.filePath(QStringLiteral("karte.crd")));
    Engine e;
    QCOMPARE(e.printWithBoxStart(3, path, kPrintToPreview, 0, nullptr, QString()), kOk);
    e.printSetOption(kPrintOptionFirstPage, 2);
    e.printSetOption(kPrintOptionLastPage, 3);
    QCOMPARE(e.printGetOption(kPrintOptionCopiesSupported), -1);
    for (int copy = 1; copy <= 2; ++copy) {
        QCOMPARE(e.printBeginCopy(), kOk);
        for (int i = 1; i <= 5 && e.printCurrentPage() <= 3; ++i) {
            e.defineVariable(QStringLiteral("Name"), QStringLiteral("%1/%2").arg(copy).arg(i));
            QCOMPARE(e.print(), kOk);
        }
    }
    e.printEnd(0);
    QStringList shown;
    for (size_t i = 0; i < e.previewPages().size(); ++i)
        shown += dumpPage(e.previewPages()[i]).section(u' ', 3).trimmed();
    QCOMPARE(shown, (QStringList{"Karte 1/2", "Karte 1/3", "Karte 2/2", "Karte 2/3"}));
}

void TestReportEngine::barcodesRenderAndBadContentShowsItsMarker() {
    Project p = newProject(ProjectType::Card);
    auto code = [](const QString& t, double y, int kind = -1) {
        ReportObject o;
        o.kind = ObjectKind::Barcode;
        o.text = t;
        o.rect = QRectF(10, y, 60, 20);
        o.barcodeKind = kind;
        return o;
    };
    p.objects.append(code(QStringLiteral("{Barcode_EAN13}"), 5));
    p.objects.append(code(QStringLiteral("{Barcode_CODE128}"), 30));
    p.objects.append(code(QStringLiteral("{Kundennr.}"), 55, kEan13));
    p.objects.append(code(QStringLiteral("{Leer}"), 80, kEan13));
    const QString path = save(p, dir_.filePath(QStringLiteral("code.crd")));
    const QString pdf = dir_.filePath(QStringLiteral("code.pdf"));
    Engine e;
    e.setPdfFile(pdf);
    e.defineVariableStart();
    e.defineVariableExt(QStringLiteral("Barcode_EAN13"), QStringLiteral("400638133393"),
                        kTypeBarcode | kEan13, 0);
    e.defineVariableExt(QStringLiteral("Barcode_CODE128"), QStringLiteral("KD-4711"), kTypeBarcode | kCode128,
                        0);
    e.defineVariable(QStringLiteral("Kundennr."), QStringLiteral("ABC123"));
    e.defineVariable(QStringLiteral("Leer"), QString());
    QCOMPARE(e.printWithBoxStart(3, path, kPrintToPreview, 0, nullptr, QString()), kOk);
    QCOMPARE(e.print(), kOk);
    QCOMPARE(e.printEnd(0), kOk);
    QCOMPARE(e.previewPages().size(), size_t(1));
    const QString dump = dumpPage(e.previewPages()[0]);
    QCOMPARE(dump.count(QStringLiteral("barcode ")), 2);
    QVERIFY2(dump.contains(QStringLiteral("marker 10.0,55.0 60.0x20.0 Strichcode ungültig: ABC123")),
             qPrintable(dump));
    QVERIFY(!dump.contains(QStringLiteral("80.0"))); // empty content prints nothing

    QVERIFY(writePdf(e.previewPages(), pdf));
    screenshots::keep(pdf, QStringLiteral("code.pdf"));
    const QString txt = pdfText(pdf);
    QVERIFY2(txt.contains(QStringLiteral("4711")), qPrintable(txt));
    QVERIFY(txt.contains(QStringLiteral("006381")));
    QVERIFY(txt.contains(QStringLiteral("Strichcode ungültig")));

    // Every kind of the catalogue encodes its own sample.
    const QList<QPair<int, QString>> samples = {{kEan13, "44|44444|44444"},
                                                {kEan13, "44|44444|44444|44"},
                                                {kEan13, "44|44444|44444|44444"},
                                                {kEan128, "EAN128ean1288"},
                                                {kCode128, "Code 128"},
                                                {kCodabar, "A123456A"},
                                                {kUpcA, "44|44444"},
                                                {kCode39, "*TEST*"},
                                                {kCode25Industrial, "44444"},
                                                {kCode25Interleaved, "444444"},
                                                {kCode25Matrix, "44444"},
                                                {kCode25DataLogic, "44444"},
                                                {kPostnet, "44444"},
                                                {kPostnet, "44444-4444"},
                                                {kPostnet, "44444-444444"},
                                                {kFim, "A"}};
    for (const auto& [kind, sample] : samples) {
        const BarcodeGeometry g = encodeBarcode(kind, sample);
        QVERIFY2(g.ok, qPrintable(sample + u' ' + g.error));
        QVERIFY(!g.bars.isEmpty());
    }
    QVERIFY(!encodeBarcode(kEan13, QStringLiteral("4006381333932")).ok); // wrong check digit
    QVERIFY(!encodeBarcode(3, QStringLiteral("1")).ok);                  // no such kind
}

void TestReportEngine::pictureFromVariableAndMissingFile() {
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString file = dir_.filePath(QStringLiteral("bild.png"));
    QVERIFY(img.save(file));
    Project p = newProject(ProjectType::Card);
    ReportObject pic;
    pic.kind = ObjectKind::Picture;
    pic.text = QStringLiteral("{Bild}");
    pic.rect = QRectF(5, 5, 40, 20);
    p.objects.append(pic);
    const QString path = save(p, dir_.filePath(QStringLiteral("bild.crd")));
    Engine e;
    QCOMPARE(e.printWithBoxStart(3, path, kPrintToPreview, 0, nullptr, QString()), kOk);
    e.defineVariableExt(QStringLiteral("Bild"), file, kTypePicture, 0);
    e.print();
    e.defineVariableExt(QStringLiteral("Bild"), dir_.filePath(QStringLiteral("fehlt.png")), kTypePicture, 0);
    e.print();
    e.printEnd(0);
    QCOMPARE(e.previewPages().size(), size_t(2));
    QVERIFY(dumpPage(e.previewPages()[0]).startsWith(QStringLiteral("image ")));
    QCOMPARE(dumpPage(e.previewPages()[1]), QString());
}

void TestReportEngine::damagedProjectFailsWithAMessage() {
    const QString path = dir_.filePath(QStringLiteral("kaputt.lst"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{ nicht fertig");
    f.close();
    ui::testing::MessageScript msgs;
    Engine e;
    QVERIFY(e.printWithBoxStart(2, path, kPrintToPreview, 0, nullptr, QString()) < 0);
    QCOMPARE(msgs.shown().size(), 1);
    QCOMPARE(msgs.shown()[0].type, ui::MsgType::Error);
    QVERIFY(msgs.texts()[0].contains(QStringLiteral("kann nicht gelesen werden")));
    QVERIFY(e.print() < 0);
    QVERIFY(e.printWithBoxStart(7, path, kPrintToPreview, 0, nullptr, QString()) < 0);
}

void TestReportEngine::usedNamesAndCopies() {
    Project p = newProject(ProjectType::List);
    ReportObject table;
    table.kind = ObjectKind::Table;
    table.rect = QRectF(10, 10, 100, 100);
    table.columns = {{QStringLiteral("{Titel}"), QStringLiteral("{Feld} {NurVariable}"), 50, Align::Left}};
    p.objects.append(table);
    const QString path = save(p, dir_.filePath(QStringLiteral("namen.lst")));
    Engine e;
    e.defineFieldStart();
    e.defineField(QStringLiteral("Feld"), QStringLiteral("f"));
    QCOMPARE(e.isFieldUsed(QStringLiteral("Feld")), 0); // no project loaded yet
    QCOMPARE(e.printWithBoxStart(2, path, kPrintToPreview, 0, nullptr, QString()), kOk);
    QCOMPARE(e.isFieldUsed(QStringLiteral("Feld")), 1);
    QCOMPARE(e.isVariableUsed(QStringLiteral("Titel")), 1);
    QCOMPARE(e.isVariableUsed(QStringLiteral("NurVariable")), 1); // not a field: read from the variables
    QCOMPARE(e.isVariableUsed(QStringLiteral("Feld")), 0);
    e.printSetOption(kPrintOptionCopies, 3);
    QCOMPARE(e.printGetOption(kPrintOptionCopies), 3);
    e.printSetOption(kPrintOptionCopies, 1);
    QCOMPARE(e.print(), kOk);
    QCOMPARE(e.printFields(), kOk);
    e.printEnd(0);
    QCOMPARE(e.previewPages().size(), size_t(1)); // the layer never multiplies copies
}

void TestReportEngine::progressBoxCancelAborts() {
    Project p = newProject(ProjectType::Card);
    const QString path = save(p, dir_.filePath(QStringLiteral("abbruch.crd")));
    Engine e;
    // The program's one progress box: it appears only when the printing lasts, with "Abbrechen".
    const auto box = [] {
        QProgressDialog* b = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Fortschritt") && w->isVisible())
                b = qobject_cast<QProgressDialog*>(w);
        return b;
    };
    QCOMPARE(e.printWithBoxStart(3, path, kPrintToPreview, 1, nullptr, QStringLiteral("Drucken...")), kOk);
    QVERIFY(!box());
    QTRY_VERIFY_WITH_TIMEOUT((e.printSetBoxText(QStringLiteral("Druck auf Vorschau"), 10), box() != nullptr),
                             60000);
    QCOMPARE(box()->windowTitle(), QStringLiteral("Drucken..."));
    QCOMPARE(box()->labelText(), QStringLiteral("Druck auf Vorschau"));
    auto* abbrechen = box()->findChild<QPushButton*>();
    QVERIFY(abbrechen);
    QCOMPARE(abbrechen->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(e.printSetBoxText(QStringLiteral("Druck auf Vorschau"), 15), kOk);
    abbrechen->click();
    QCOMPARE(e.printSetBoxText(QStringLiteral("Druck auf Vorschau"), 20), kUserAbort);
    e.printEnd(0);
    QVERIFY(!box());

    // An output that cannot be written fails the job once, with the reason.
    ui::testing::MessageScript msgs;
    e.setPdfFile(dir_.filePath(QStringLiteral("fehlt/nicht/da.pdf")));
    QCOMPARE(e.printWithBoxStart(3, path, kPrintToPrinter, 0, nullptr, QString()), kOk);
    QCOMPARE(e.print(), kFailed);
    QCOMPARE(e.print(), kFailed);
    QVERIFY(e.printEnd(0) < 0);
    QCOMPARE(msgs.texts().size(), 1);
    QVERIFY(msgs.texts()[0].contains(QStringLiteral("nicht schreiben")));
}

// A cell takes one line exactly when its text is not wider than the column, kerned pairs and
// umlauts included.
void TestReportEngine::cellWrapsExactlyWhenWiderThanItsColumn() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(8);
    const double zeile = TextMeasure::lineHeight(f);
    for (const QString& t : {QStringLiteral("AV AW AY AT To Va Wa LT"), QStringLiteral("Müller & Söhne KG"),
                             QStringLiteral("0221 4711 0815"), QStringLiteral("Lieferung vormittags")}) {
        const double w = TextMeasure::width(f, t);
        QVERIFY2(qFuzzyCompare(TextMeasure::height(f, t, w * 1.001, true), zeile), qPrintable(t));
        QVERIFY2(TextMeasure::height(f, t, w * 0.98, true) > zeile * 1.5, qPrintable(t));
        QVERIFY2(qFuzzyCompare(TextMeasure::height(f, t, w * 0.5, false), zeile), qPrintable(t));
    }
    // Texts with pairs that shape wider than their two letters, then many from letters that kern strongly,
    // umlauts, digits and punctuation: a text a hair wider than its column must always wrap, one a hair
    // narrower never.
    const QString zeichen = QStringLiteral("AVWYTLPFKRJvwyoeacr.,-&'\"ÄÖÜäöüßéÀ0123456789fiflffl/()");
    QRandomGenerator rng(11);
    const QStringList widening = {QStringLiteral("Ä-J-JÄA Ö-J"), QStringLiteral("ÄÄ -J")};
    for (int n = 0; n < 1500; ++n) {
        QString t = n < widening.size() ? widening[n] : QString();
        const int woerter = t.isEmpty() ? 2 + rng.bounded(4) : 0;
        for (int i = 0; i < woerter; ++i) {
            if (i) t += u' ';
            for (int k = 1 + rng.bounded(9); k > 0; --k)
                t += zeichen[rng.bounded(int(zeichen.size()))];
        }
        const double w = TextMeasure::width(f, t);
        QVERIFY2(TextMeasure::height(f, t, w * 0.999, true) > zeile * 1.5, qPrintable(t));
        QVERIFY2(qFuzzyCompare(TextMeasure::height(f, t, w * 1.001, true), zeile), qPrintable(t));
    }
}

// A measured text is remembered by its font, width and wrapping: the same text in another font or a
// narrower column gets a height of its own, and the heights stay right when the remembered texts start
// afresh (past 20,000 of them) and after they are dropped.
void TestReportEngine::measuredTextsKeepTheirFontAndWidth() {
    QFont klein(QStringLiteral("DejaVu Sans"));
    klein.setPointSizeF(8);
    QFont gross = klein;
    gross.setPointSizeF(16);
    const double breite = 40;
    const auto text = [](int i) {
        return QStringLiteral("Lieferung nur vormittags an Tor %1, bitte vorher anrufen").arg(i);
    };
    const auto hoehen = [&](const QString& t) {
        return std::array<double, 3>{TextMeasure::height(klein, t, breite, true),
                                     TextMeasure::height(gross, t, breite, true),
                                     TextMeasure::height(klein, t, breite / 2, true)};
    };
    std::map<int, std::array<double, 3>> frisch;
    for (int i : {0, 7, 19999, 20001, 20999}) {
        TextMeasure::forget();
        frisch[i] = hoehen(text(i));
        QVERIFY(frisch[i][1] > frisch[i][0]);
        QVERIFY(frisch[i][2] > frisch[i][0]);
    }
    TextMeasure::forget();
    for (int i = 0; i < 21000; ++i) {
        const QString t = text(i);
        const double h = TextMeasure::height(klein, t, breite, true);
        QCOMPARE(TextMeasure::height(klein, t, breite, true), h);
        if (auto f = frisch.find(i); f != frisch.end()) {
            QCOMPARE(hoehen(t), f->second);
            QCOMPARE(hoehen(t), f->second);
        }
    }
    QCOMPARE(hoehen(text(7)), frisch[7]); // from before the fresh start, measured again
    TextMeasure::forget();
    QCOMPARE(hoehen(text(0)), frisch[0]);

    // Texts of one to six lines remembered while the cache grows: each keeps its own height.
    TextMeasure::forget();
    std::vector<double> erste;
    const auto lang = [&](int i) { return text(i).repeated(1 + i % 6); };
    for (int i = 0; i < 3000; ++i)
        erste.push_back(TextMeasure::height(klein, lang(i), breite, true));
    QVERIFY(erste[5] > erste[0]);
    for (int i = 0; i < 3000; ++i)
        QCOMPARE(TextMeasure::height(klein, lang(i), breite, true), erste[size_t(i)]);
}

// A page's picture begins white whether its memory was prepared whole, in part (the preparation
// stopped by the picture's beginning on another thread) or not at all; and a picture begun is not
// whitened by a preparation that comes late.
void TestReportEngine::pictureMemoryBeginsWhiteHoweverFarItWasPrepared() {
    const QSizeF a4(210, 297);
    const double dpi = 96.0;
    const QSize pixels = pagePixels(a4, dpi);
    auto allWhite = [](const QImage& img) {
        for (int y = 0; y < img.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (line[x] != 0xffffffffu) return false;
        }
        return true;
    };
    auto spoilt = [&] {
        auto m = PictureMemory::make(pixels);
        std::memset(m->bits(), 0x12, size_t(pixels.width()) * size_t(pixels.height()) * 4);
        return m;
    };
    {
        auto m = spoilt();
        m->prepare();
        QVERIFY(allWhite(blankPage(a4, dpi, m)));
    }
    QVERIFY(allWhite(blankPage(a4, dpi, spoilt())));
    for (int i = 0; i < 20; ++i) {
        auto m = spoilt();
        QSemaphore started;
        QThreadPool pool;
        pool.start([m, &started] {
            started.release();
            m->prepare();
        });
        started.acquire();
        QTest::qWait(i % 3);
        QImage img = blankPage(a4, dpi, m);
        pool.waitForDone();
        QVERIFY2(allWhite(img), qPrintable(QString::number(i)));
    }
    {
        auto m = spoilt();
        QImage img = blankPage(a4, dpi, m);
        PreparedPage dot;
        dot.size = a4;
        PageOp box;
        box.kind = PageOp::Rect;
        box.rect = QRectF(10, 10, 50, 50);
        dot.ops.push_back(box);
        renderOnto(img, dot, dpi);
        const QImage drawn = img.copy();
        m->prepare();
        QCOMPARE(img, drawn);
    }
}

// On a picture, a table's grid line one pixel wide is drawn as a band of the same pixels a line gives
// (a smoothed line that thin took a slow path).
void TestReportEngine::gridLinesOnAPictureAsOnePixelLines() {
    PreparedPage page;
    page.size = QSizeF(100, 50);
    for (double y : {10.0, 20.3, 30.5, 40.77}) {
        PageOp line;
        line.kind = PageOp::Line;
        line.rect = QRectF(QPointF(5.2, y), QPointF(95.6, y));
        line.lineWidth = 0.15;
        line.color = Qt::gray;
        page.ops.push_back(line);
    }
    const double dpi = 96.0;
    const QImage bands = renderPage(page, dpi);
    QImage lines(bands.size(), QImage::Format_RGB32);
    lines.fill(Qt::white);
    {
        QPainter p(&lines);
        p.setRenderHint(QPainter::Antialiasing);
        const double dpmm = dpi / 25.4;
        for (const PageOp& op : page.ops) {
            p.setPen(QPen(op.color, 1.0));
            p.drawLine(op.rect.topLeft() * dpmm, op.rect.bottomRight() * dpmm);
        }
    }
    int most = 0;
    qint64 inkBands = 0, inkLines = 0;
    for (int y = 0; y < bands.height(); ++y)
        for (int x = 0; x < bands.width(); ++x) {
            const int b = 255 - qGray(bands.pixel(x, y)), l = 255 - qGray(lines.pixel(x, y));
            most = std::max(most, std::abs(b - l));
            inkBands += b;
            inkLines += l;
        }
    QVERIFY2(most <= 3, qPrintable(QString::number(most)));
    QVERIFY(inkBands > 0 && std::abs(inkBands - inkLines) * 50 < inkLines);
}

// Every kind of operation comes back from disk as it went in; a picture met twice is written once.
void TestReportEngine::pageStoreGivesBackWhatWentIn() {
    PreparedPage page;
    page.size = QSizeF(105, 148);
    PageOp t;
    t.rect = QRectF(5, 6, 70, 8);
    t.text = QStringLiteral("Müller & Söhne");
    t.font = QFont(QStringLiteral("DejaVu Sans"), 12);
    t.font.setBold(true);
    t.flags = Qt::AlignRight | Qt::TextWordWrap;
    t.color = QColor(200, 10, 20);
    page.ops.push_back(t);
    PageOp line;
    line.kind = PageOp::Line;
    line.rect = QRectF(QPointF(5, 20), QPointF(100, 20));
    line.lineWidth = 0.15;
    line.color = Qt::gray;
    page.ops.push_back(line);
    PageOp pic;
    pic.kind = PageOp::Image;
    pic.rect = QRectF(5, 30, 40, 20);
    pic.image = QImage(20, 10, QImage::Format_RGB32);
    pic.image.fill(Qt::blue);
    page.ops.push_back(pic);
    PageOp code;
    code.kind = PageOp::Barcode;
    code.rect = QRectF(5, 60, 60, 20);
    code.barcode = std::make_shared<BarcodeGeometry>(encodeBarcode(kCode128, QStringLiteral("KD-4711")));
    page.ops.push_back(code);

    PageStore store;
    QVERIFY(store.append(page));
    QVERIFY(store.append(PreparedPage{QSizeF(210, 297), {}}));
    const qint64 withOnePicture = store.diskBytes();
    QVERIFY(store.append(page));
    QCOMPARE(store.size(), size_t(3));
    // The third page refers to the picture of the first.
    QVERIFY(store.diskBytes() - withOnePicture < withOnePicture);
    for (size_t i : {size_t(0), size_t(2)}) {
        const PreparedPage back = store[i];
        QCOMPARE(back.size, page.size);
        QCOMPARE(dumpPage(back), dumpPage(page));
        QCOMPARE(back.ops[0].font, t.font);
        QCOMPARE(back.ops[0].flags, t.flags);
        QCOMPARE(back.ops[0].color, t.color);
        QCOMPARE(back.ops[1].lineWidth, 0.15);
        QCOMPARE(back.ops[2].image, pic.image);
        QCOMPARE(back.ops[3].barcode->bars, code.barcode->bars);
        QCOMPARE(back.ops[3].barcode->texts.size(), code.barcode->texts.size());
    }
    QCOMPARE(store[1].size, QSizeF(210, 297));
    QVERIFY(store[1].ops.empty());
    QVERIFY(store[3].ops.empty()); // past the end: an empty page, no crash
}

// A long preview holds only where its pages start; closing it gives back memory and file.
void TestReportEngine::previewPagesLiveOnDiskAndAreFreed() {
    Project p = newProject(ProjectType::List);
    p.objects.append(text(QStringLiteral("Liste Seite {Seite}"), QRectF(15, 10, 180, 8)));
    ReportObject table;
    table.kind = ObjectKind::Table;
    table.rect = QRectF(15, 25, 180, 250);
    table.columns = {{QStringLiteral("Nummer"), QStringLiteral("{Nr}"), 30, Align::Right},
                     {QStringLiteral("Firma"), QStringLiteral("{Firma1}"), 90, Align::Left},
                     {QStringLiteral("Ort"), QStringLiteral("{Ort}"), 60, Align::Left}};
    p.objects.append(table);
    const QString path = save(p, dir_.filePath(QStringLiteral("lang.lst")));
    constexpr int kRows = 6000;

    Engine e;
    QCOMPARE(e.printWithBoxStart(2, path, kPrintToPreview, 1, nullptr, QString()), kOk);
    int page = 0;
    auto beginPage = [&] {
        e.defineVariable(QStringLiteral("Seite"), QString::number(++page));
        QCOMPARE(e.print(), kOk);
    };
    beginPage();
    for (int row = 1; row <= kRows; ++row) {
        e.defineField(QStringLiteral("Nr"), QString::number(row));
        e.defineField(QStringLiteral("Firma1"), QStringLiteral("Firma %1").arg(row));
        e.defineField(QStringLiteral("Ort"), QStringLiteral("Berlin"));
        QCOMPARE(e.printSetBoxText(QStringLiteral("Druck"), row * 100 / kRows), kOk);
        if (e.printFields() == kPageFull) {
            beginPage();
            QCOMPARE(e.printFields(), kOk);
        }
        if (row == 1) QVERIFY(!e.previewWindow()); // nothing to show before a page is finished
    }
    // Open since the first page, still running.
    QVERIFY(e.previewWindow() && e.previewWindow()->isVisible() && e.previewWindow()->running());
    // As high as the screen lets it be, as it shows once the run is done (this screen is narrower than
    // its tool bar); its first page is there.
    const QRect screen = e.previewWindow()->screen()->availableGeometry();
    QVERIFY(e.previewWindow()->frameGeometry().top() >= screen.top());
    QVERIFY(e.previewWindow()->frameGeometry().bottom() <= screen.bottom());
    QCOMPARE(e.previewWindow()->pagesDrawn(), 1);
    QCOMPARE(e.printEnd(0), kOk);
    QVERIFY(!e.previewWindow()->running());

    const PageStore& store = e.previewPages();
    QCOMPARE(int(store.size()), page);
    QVERIFY(page > 50);
    QVERIFY(dumpPage(store[0]).contains(QStringLiteral("Firma 1\n")));
    QVERIFY(dumpPage(store[store.size() - 1]).contains(QStringLiteral("Firma %1\n").arg(kRows)));
    // The rows are in the file, not in memory: far below one operation's size a row.
    QVERIFY2(store.bytes() < size_t(kRows) * sizeof(PageOp) / 20, qPrintable(QString::number(store.bytes())));
    QVERIFY(store.diskBytes() > kRows * 3 * qint64(sizeof(QRectF)));

    QCOMPARE(e.previewDeleteFiles(path, QString()), kOk);
    QVERIFY(!e.previewWindow());
    QCOMPARE(store.size(), size_t(0));
    QCOMPARE(store.bytes(), size_t(0));
    QCOMPARE(store.diskBytes(), qint64(0));
}

namespace {

// Open handles of files in the temporary folder that have no name any more (the page files).
int openHandles() {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int n = 0;
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString ziel = QFile::symLinkTarget(fds.filePath(fd));
        if (ziel.startsWith(QDir::tempPath()) && ziel.endsWith(QLatin1String(" (deleted)"))) ++n;
    }
    return n;
}

} // namespace

// The page file of a long preview is given back by the closer thread: its last close frees hundreds
// of megabytes of blocks, which the window would otherwise wait for. While the closer is busy the
// dropped file's handle stays open; it closes once the closer gets to it.
void TestReportEngine::droppedPageFileClosesOffTheWindowThread() {
    PreparedPage page;
    page.size = QSizeF(210, 297);
    for (int i = 0; i < 80; ++i) {
        PageOp t;
        t.rect = QRectF(10, 10 + i * 3, 150, 3);
        t.text = QStringLiteral("Zeile %1 mit Firma, Straße und Ort").arg(i);
        page.ops.push_back(t);
    }
    QVERIFY(pageFileCloser().waitForDone(30000)); // what earlier previews dropped
    const int vorher = openHandles();
    PageStore store;
    for (int i = 0; i < 300; ++i)
        QVERIFY(store.append(page));
    QCOMPARE(openHandles(), vorher + 1);

    QSemaphore halt;
    pageFileCloser().start([&halt] { halt.acquire(); });
    store.clear();
    QCOMPARE(store.diskBytes(), qint64(0));
    QCOMPARE(openHandles(), vorher + 1); // in the closer's hands, not closed by the window's thread
    halt.release();
    QVERIFY(pageFileCloser().waitForDone(30000));
    QCOMPARE(openHandles(), vorher);
}

namespace {

// Resident memory of this process in kB.
qint64 residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

// A long preview whose notes wrap in their column: once it is closed and its job gone, the memory it
// took (pages, measured texts, the heap the many small pieces left) is given back.
void TestReportEngine::closedPreviewGivesItsMemoryBack() {
    Project p = newProject(ProjectType::List);
    ReportObject table;
    table.kind = ObjectKind::Table;
    table.rect = QRectF(15, 25, 180, 250);
    table.columns = {{QStringLiteral("Nummer"), QStringLiteral("{Nr}"), 30, Align::Right},
                     {QStringLiteral("Notiz"), QStringLiteral("{Notiz}"), 150, Align::Left}};
    p.objects.append(table);
    const QString path = save(p, dir_.filePath(QStringLiteral("notizen.lst")));
    const QString notiz = QStringLiteral("Rückruf wegen des Angebots vom Frühjahr, Lieferung nur vormittags "
                                         "an das Lager, Rechnung an die Zentrale, Ansprechpartner wechselt "
                                         "im Sommer; bitte vorher anrufen. ");
    auto vorschau = [&](int rows) {
        auto e = std::make_unique<Engine>();
        QCOMPARE(e->printWithBoxStart(2, path, kPrintToPreview, 0, nullptr, QString()), kOk);
        QCOMPARE(e->print(), kOk);
        for (int row = 1; row <= rows; ++row) {
            e->defineField(QStringLiteral("Nr"), QString::number(row));
            e->defineField(QStringLiteral("Notiz"), notiz + QString::number(row));
            QCOMPARE(e->printSetBoxText(QString(), row * 100 / rows), kOk);
            if (e->printFields() == kPageFull) {
                QCOMPARE(e->print(), kOk);
                QCOMPARE(e->printFields(), kOk);
            }
        }
        QCOMPARE(e->printEnd(0), kOk);
        QVERIFY(e->previewPages().size() > size_t(rows / 100));
        QCOMPARE(e->previewDeleteFiles(path, QString()), kOk);
        e.reset();
        QCoreApplication::processEvents();
    };
    vorschau(300);     // fonts, the first window and the engine's fixed parts
    QTest::qWait(200); // its trim, beside the window
    const qint64 vorher = residentKb();
    QVERIFY(vorher > 0);
    vorschau(25000);
    // The heap's pages come back beside the window, a moment after the job is gone.
    QTRY_VERIFY2_WITH_TIMEOUT(
        residentKb() - vorher < 4096,
        qPrintable(QStringLiteral("%1 kB before, %2 kB after").arg(vorher).arg(residentKb())), 60000);
}

// What a run frees between its pages stays with the heap instead of going back to the system at every
// page; once the run is over, the heap gives it back again.
void TestReportEngine::runKeepsTheFreedHeapUntilItEnds() {
    // A block larger than every free piece inside the heap comes from its top, and its free returns it
    // there: the top's size afterwards tells whether the free gave it back.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const auto topAfterFree = [](size_t* groesse) {
        const struct mallinfo2 m = mallinfo2();
        *groesse = m.fordblks - m.keepcost + (512 << 10);
        char* p = static_cast<char*>(malloc(*groesse));
        std::memset(p, 1, *groesse);
        asm volatile("" : : "r"(p) : "memory"); // the block is used: the compiler may not drop it
        free(p);
        return mallinfo2().keepcost;
    };
    size_t groesse = 0;
    const size_t ausserhalb = topAfterFree(&groesse);
    if (groesse >= size_t(32 << 20)) QSKIP("the heap has too much free inside it for this check");
    QVERIFY2(ausserhalb < groesse, "outside a run a free gives the heap's top back");

    const QString path = save(newProject(ProjectType::List), dir_.filePath(QStringLiteral("heap.lst")));
    auto e = std::make_unique<Engine>();
    QCOMPARE(e->printWithBoxStart(2, path, kPrintToPreview, 0, nullptr, QString()), kOk);
    QCOMPARE(e->print(), kOk);
    QVERIFY(topAfterFree(&groesse) >= groesse);
    QCOMPARE(e->printEnd(0), kOk);
    QCOMPARE(e->previewDeleteFiles(path, QString()), kOk);
    e.reset();
    QTRY_VERIFY(mallinfo2().keepcost < groesse); // the trim after the run, beside the window
    QVERIFY(topAfterFree(&groesse) < groesse);
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestReportEngine t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_report_engine.moc"
