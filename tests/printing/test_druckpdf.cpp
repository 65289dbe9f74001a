// The address run through the real report engine into PDF, read back with pdftotext.
#include "printing/Druckdaten.h"

#include "Screenshots.h"
#include "platform/report/Job.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Project.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using namespace printing;

namespace {

// A 3x8 sheet holds 24 labels, so 30 addresses leave 30 - 24 = 6 for a second sheet, and the index
// cards take one page per address.
constexpr int kAdressen = 30;

report::ReportObject text(const QString& t, const QRectF& r) {
    report::ReportObject o;
    o.text = t;
    o.rect = r;
    return o;
}

// Builds the form for project type 2 (list) or 3 (index card); any other value gets the single
// label block. Every layout prints {Firma1}, because adressenAlsPdf() finds the addresses again by
// that text. The list heading takes {Nachname} instead, since a company in the heading would be
// counted a second time on top of its row.
report::Project projekt(int typ) {
    report::Project p = report::newProject(report::ProjectType(typ));
    if (typ == 2) {
        p.objects.append(text("Adressliste ab {Nachname} - Seite {Seite}", QRectF(15, 10, 180, 8)));
        report::ReportObject tabelle;
        tabelle.kind = report::ObjectKind::Table;
        tabelle.rect = QRectF(15, 20, 180, 70);
        tabelle.columns = {{"Name", "{Nachname}", 40, report::Align::Left},
                           {"Firma", "{Firma1}", 60, report::Align::Left},
                           {"Ort", "{Ort}", 60, report::Align::Left}};
        p.objects.append(tabelle);
    } else if (typ == 3) {
        p.objects.append(text("Karteikarte {Seite}", QRectF(5, 5, 100, 8)));
        p.objects.append(text("{Firma1}\n{Vorname-Name}\n{Ort}", QRectF(5, 15, 100, 30)));
    } else {
        p.objects.append(text("{Firma1}\n{Nachname}\n{Ort}", QRectF(3, 3, 58, 28)));
    }
    return p;
}

// Gives the text of all pages in one string, with a form feed after each page. If pdftotext cannot
// be started or runs longer than 30 seconds, the string is empty and the caller's page checks
// fail.
QString pdfText(const QString& pdf) {
    QProcess pt;
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pt.waitForFinished(30000)) return QString();
    return QString::fromUtf8(pt.readAllStandardOutput());
}

} // namespace

class TestDruckPdf : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row too, so a job left open is reported at the row that left it.
    void cleanup() { QCOMPARE(report::openJobCount(), 0); }
    void adressenAlsPdf_data();
    void adressenAlsPdf();
    void etikettenVorschau();
};

void TestDruckPdf::adressenAlsPdf_data() {
    QTest::addColumn<int>("typ");
    QTest::addColumn<QString>("datei");
    QTest::addColumn<int>("seiten");
    QTest::newRow("address list") << 2 << "adressen.lst" << 2;
    QTest::newRow("index cards") << 3 << "karten.crd" << kAdressen;
    QTest::newRow("3x8 label sheet") << 1 << "etiketten.lbl" << 2;
}

void TestDruckPdf::adressenAlsPdf() {
    QFETCH(int, typ);
    QFETCH(QString, datei);
    QFETCH(int, seiten);
    Druckdaten d(kAdressen);
    QDir().mkpath(d.f.path("formulare"));
    QVERIFY(report::saveProject(projekt(typ), d.f.path("formulare/" + datei), nullptr));
    const QString pdf = d.f.path("druck.pdf");
    ui::testing::DialogScript dialogs;
    // Must be in place before DruckAdressen() runs, because the options dialog is answered from
    // inside that call.
    dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* dlg) {
        dlg->findChild<QComboBox*>(QStringLiteral("CbDrucker"))->setCurrentText(QStringLiteral("PDF-Datei"));
        dlg->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->setText(pdf);
        dlg->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPrinter, typ, datei), PrintRunResult::Done);
    screenshots::keep(pdf, QStringLiteral("druck-%1.pdf").arg(typ));

    const QString txt = pdfText(pdf);
    // The form feed after the last page would otherwise leave an empty part at the end, which
    // would count as a page.
    const QStringList teile = txt.split(u'\f', Qt::SkipEmptyParts);
    // The list's page count depends on how many rows fit in its table, so two is a lower bound;
    // cards and label sheets hold a fixed number per page.
    if (typ == 2)
        QVERIFY(teile.size() >= seiten);
    else
        QCOMPARE(teile.size(), seiten);
    for (int i = 1; i <= kAdressen; ++i) {
        // Without the look-ahead, "Firma 1" would also match in "Firma 10" to "Firma 19". A count
        // of one means the address was neither lost nor printed twice.
        const QRegularExpression firma(QStringLiteral("Firma %1(?!\\d)").arg(i));
        QCOMPARE(txt.count(firma), 1);
    }
    for (int s = 0; s < teile.size(); ++s) {
        if (typ == 2) QVERIFY(teile[s].contains(QStringLiteral("- Seite %1").arg(s + 1)));
        if (typ == 3) QVERIFY(teile[s].contains(QStringLiteral("Karteikarte %1").arg(s + 1)));
    }
    if (typ == 1) QCOMPARE(teile[1].count(QRegularExpression(QStringLiteral("Firma \\d+"))), kAdressen - 24);
}

void TestDruckPdf::etikettenVorschau() {
    Druckdaten d(kAdressen);
    QDir().mkpath(d.f.path("formulare"));
    QVERIFY(report::saveProject(projekt(1), d.f.path("formulare/etiketten.lbl"), nullptr));
    ui::testing::DialogScript dialogs;
    dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* dlg) {
        dlg->findChild<QComboBox*>(QStringLiteral("CbDrucker"))->setCurrentText(QStringLiteral("PDF-Datei"));
        dlg->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->setText(d.f.path("vorschau.pdf"));
        dlg->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    bool gezeigt = false;
    dialogs.on(QStringLiteral("PreviewWindow"), [&](QDialog* dlg) {
        auto* w = static_cast<report::PreviewWindow*>(dlg);
        w->resize(screenshots::within(w, QSize(900, 768)));
        QTest::qWait(20);
        // The picture has to wait for the drawn page. On a timeout the macro returns from this
        // handler before gezeigt is set, so the check at the end fails as well.
        QTRY_VERIFY_WITH_TIMEOUT(!w->pageDrawing(), 60000);
        SCREENSHOT_CHECK(w, QStringLiteral("druck-etiketten-vorschau"));
        gezeigt = true;
        w->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
    });
    QCOMPARE(DruckAdressen(d.umgebung(), report::kPrintToPreview, 1, "etiketten.lbl"), PrintRunResult::Done);
    QVERIFY(gezeigt);
}

QTEST_MAIN(TestDruckPdf)
#include "test_druckpdf.moc"
