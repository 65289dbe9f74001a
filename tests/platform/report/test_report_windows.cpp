#include "Fokuszaehler.h"
#include "Screenshots.h"
#include "Streifen.h"
#include "platform/report/DesignerWindow.h"
#include "platform/report/Engine.h"
#include "platform/report/PageStore.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Windows.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/StripStyle.h"
#include "platform/ui/WindowSize.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

using namespace report;

namespace {

void shot(QWidget* w, const QString& name) {
    SCREENSHOT_CHECK(w, name);
}

// `seiten` A4 pages of 40 text lines each; with `schriftJeSeite` each page in a larger font than the last.
bool zeilenSeiten(PageStore& store, int seiten, bool schriftJeSeite) {
    for (int s = 1; s <= seiten; ++s) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        for (int z = 0; z < 40; ++z) {
            PageOp t;
            t.rect = QRectF(10, 20 + z * 6, 190, 5);
            t.text = QStringLiteral("Seite %1 Zeile %2").arg(s).arg(z);
            if (schriftJeSeite) t.font = QFont(QStringLiteral("DejaVu Sans"), 10 + s);
            page.ops.push_back(t);
        }
        if (!store.append(page)) return false;
    }
    return true;
}

// A preview's first page once the window shows: fitted to the width it shows at (no sideways scroll
// bar), drawn as the store's page, in the memory made ready for it when `taken` (that memory given up
// otherwise); then the next page on the painter's thread, and the memory back once the window is gone.
void firstPageShownThenClosed(PreviewWindow* w, const PageStore& store,
                              const std::weak_ptr<PictureMemory>& held, const uchar* bits, bool taken) {
    QTRY_VERIFY_WITH_TIMEOUT(!w->pageDrawing(), 60000);
    {
        auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("PreviewScroll"));
        QTRY_VERIFY_WITH_TIMEOUT(!w->pageDrawing() && !scroll->horizontalScrollBar()->isVisible(), 60000);
        const QPixmap shown = w->findChild<QLabel*>(QStringLiteral("PreviewCanvas"))->pixmap();
        QVERIFY(shown.width() / shown.devicePixelRatio() <= scroll->viewport()->width());
        if (taken) {
            QVERIFY(!held.expired());
            QCOMPARE(shown.toImage().constBits(), bits);
        } else {
            QTRY_VERIFY(held.expired());
        }
        const QImage expected = renderPage(store[0], 96.0 * w->zoom() * shown.devicePixelRatio());
        QCOMPARE(shown.toImage().convertToFormat(expected.format()), expected);
    }
    w->showPage(1);
    QTRY_VERIFY_WITH_TIMEOUT(!w->pageDrawing(), 60000);
    delete w;
    QTRY_VERIFY(held.expired());
}

void defineSamples(Job& j) {
    j.defineVariableStart();
    j.defineVariable(QStringLiteral("Firma1"), QStringLiteral("Muster GmbH"));
    j.defineVariable(QStringLiteral("Plz"), QStringLiteral("12345"));
    j.defineVariable(QStringLiteral("Ort"), QStringLiteral("Musterstadt"));
    j.defineVariable(QStringLiteral("vonDatum"), QStringLiteral("01.01.2026"));
    j.defineVariable(QStringLiteral("bisDatum"), QStringLiteral("31.12.2026"));
    j.defineVariable(QStringLiteral("Seite"), QStringLiteral("1"));
    j.defineVariableExt(QStringLiteral("Barcode_EAN13"), QStringLiteral("44|44444|44444"),
                        kTypeBarcode | kEan13, 0);
    j.defineFieldStart();
    j.defineField(QStringLiteral("Kundennr."), QStringLiteral("10001"));
    j.defineField(QStringLiteral("Firma1"), QStringLiteral("Muster GmbH"));
    j.defineField(QStringLiteral("Strasse"), QStringLiteral("Hauptstraße 1"));
    j.defineField(QStringLiteral("Plz"), QStringLiteral("12345"));
    j.defineField(QStringLiteral("Ort"), QStringLiteral("Musterstadt"));
    j.defineField(QStringLiteral("Fon (ge.)"), QStringLiteral("0123 456789"));
}

Project listProject() {
    Project p = newProject(ProjectType::List);
    ReportObject head;
    head.text = QStringLiteral("Adressliste vom {vonDatum} bis {bisDatum}");
    head.rect = QRectF(15, 10, 150, 10);
    head.font.size = 14;
    head.font.bold = true;
    p.objects.append(head);
    ReportObject page;
    page.text = QStringLiteral("Seite {Seite}");
    page.rect = QRectF(165, 10, 30, 8);
    page.align = Align::Right;
    p.objects.append(page);
    ReportObject table;
    table.kind = ObjectKind::Table;
    table.rect = QRectF(15, 25, 180, 250);
    table.columns = {{QStringLiteral("Kd.-Nr."), QStringLiteral("{Kundennr.}"), 20, Align::Right},
                     {QStringLiteral("Firma"), QStringLiteral("{Firma1}"), 60, Align::Left},
                     {QStringLiteral("Straße"), QStringLiteral("{Strasse}"), 45, Align::Left},
                     {QStringLiteral("Ort"), QStringLiteral("{Plz} {Ort}"), 55, Align::Left}};
    p.objects.append(table);
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.rect = QRectF(QPointF(15, 280), QPointF(195, 280));
    p.objects.append(line);
    return p;
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    void printerLibrariesLoadedAhead(); // first: before any print loads the plugin itself
    void designerEditsItsListProject();
    void designerThroughTheJob();
    void designerForALabelSheet();
    void pipesInTheFormsFolder();
    void newListStartsWithColumns();
    void typingAPropertyKeepsTheReaderInTheField();
    void previewDrawsOncePerTurnOfWishes();
    void previewShowsTheLastPageAskedWhilePainting();
    void firstPageTakesTheMemoryMadeReady_data();
    void firstPageTakesTheMemoryMadeReady();
    void windowMadeReadyClosesUnshown();
    void firstPageDrawnInPartsWhileLaidOut_data();
    void firstPageDrawnInPartsWhileLaidOut();
    void previewPaintsWithoutWaitingForOtherThreads();
    void previewNavigatesAndSavesPdf();
    void printOptionsDialogSetsCopiesRangeAndPdf();
    void previewOptionsAskForNoFile();
    void projectFileDialog();

private:
    QTemporaryDir dir_;
};

void TestReportWindows::designerEditsItsListProject() {
    const QString path = dir_.filePath(QStringLiteral("adressen.lst"));
    QString error;
    QVERIFY(saveProject(listProject(), path, &error));
    const QString other = dir_.filePath(QStringLiteral("andere.lst"));
    QVERIFY(saveProject(listProject(), other, &error));
    const QByteArray otherBefore = [&] {
        QFile f(other);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    Engine samples;
    defineSamples(samples);
    DesignerWindow w(ProjectType::List, path, samples.variables(), samples.fields());
    QVERIFY(w.load());
    QCOMPARE(w.project(), listProject());
    ui::fitToScreen(&w); // as the modal runner shows it
    w.show();
    w.select(2);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    shot(&w, QStringLiteral("designer-list"));
    w.findChild<QTabWidget*>(QStringLiteral("TabDesigner1"))->setCurrentIndex(2);
    shot(&w, QStringLiteral("designer-names"));
    w.findChild<QTabWidget*>(QStringLiteral("TabDesigner1"))->setCurrentIndex(1);
    shot(&w, QStringLiteral("designer-page"));

    // The names list offers the job's variables and fields with their samples.
    auto* names = w.findChild<QTreeWidget*>(QStringLiteral("TvNamen1"));
    QVERIFY(names);
    QCOMPARE(names->topLevelItemCount(), 2);
    QCOMPARE(names->topLevelItem(1)->child(5)->text(0), QStringLiteral("Fon (ge.)"));
    QCOMPARE(names->topLevelItem(1)->child(5)->text(1), QStringLiteral("0123 456789"));

    // A field goes into the selected table as a new column.
    w.insertName(QStringLiteral("Fon (ge.)"), true);
    QCOMPARE(w.project().objects[2].columns.size(), 5);
    QCOMPARE(w.project().objects[2].columns.last().text, QStringLiteral("{Fon (ge.)}"));

    // Moving by mouse on the canvas, snapped to half millimetres.
    auto* canvas = w.findChild<DesignCanvas*>();
    QVERIFY(canvas);
    const double s = canvas->scale();
    const QPoint inHead(int(20 + 20 * s), int(20 + 12 * s));
    QTest::mousePress(canvas, Qt::LeftButton, {}, inHead);
    QCOMPARE(w.selectedIndex(), 0);
    QTest::mouseMove(canvas, inHead + QPoint(int(10 * s), int(5 * s)));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, inHead + QPoint(int(10 * s), int(5 * s)));
    QVERIFY(qAbs(w.project().objects[0].rect.x() - 25) <= 0.5);
    QVERIFY(qAbs(w.project().objects[0].rect.y() - 15) <= 0.5);

    // Property fields edit the selected object; undo takes the steps back.
    auto* x = w.findChild<QDoubleSpinBox*>(QStringLiteral("SpX1"));
    x->setValue(40);
    QCOMPARE(w.project().objects[0].rect.x(), 40.0);
    auto* undo = w.findChild<QPushButton*>(QStringLiteral("BtnRueckgaengig1"));
    undo->click();
    QVERIFY(qAbs(w.project().objects[0].rect.x() - 25) <= 0.5);
    undo->click();
    QCOMPARE(w.project().objects[0].rect.x(), 15.0);

    // A barcode object added by its button takes its kind from the variable.
    w.findChild<QPushButton*>(QStringLiteral("BtnStrichcode1"))->click();
    w.insertName(QStringLiteral("Barcode_EAN13"), false);
    QCOMPARE(w.project().objects.last().text, QStringLiteral("{Barcode_EAN13}"));

    // The sample preview is filled with the samples.
    const auto pages = w.samplePages();
    QCOMPARE(pages.size(), size_t(1));
    const QString dump = dumpPage(pages[0]);
    QVERIFY2(dump.contains(QStringLiteral("Adressliste vom 01.01.2026 bis 31.12.2026")), qPrintable(dump));
    QVERIFY(dump.contains(QStringLiteral("0123 456789")));
    QVERIFY(dump.contains(QStringLiteral("barcode ")));

    QVERIFY(w.isModified());
    QVERIFY(w.save());
    QVERIFY(!w.isModified());
    QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("adressen.lsp"))));
    QVERIFY(!QImage(dir_.filePath(QStringLiteral("adressen.lsv"))).isNull());
    const auto back = loadProject(path, ProjectType::List, &error);
    QVERIFY(back && *back == w.project());
    QFile f(other);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), otherBefore); // only its own file
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).filter(QStringLiteral("andere")).size(), 2);
}

void TestReportWindows::designerThroughTheJob() {
    const QString path = dir_.filePath(QStringLiteral("neu.crd"));
    Engine e;
    defineSamples(e);
    ui::testing::DialogScript dialogs;
    ui::testing::MessageScript msgs;
    int names = 0;
    dialogs.on(QStringLiteral("DesignerWindow"), [&](QDialog* d) {
        auto* w = static_cast<DesignerWindow*>(d);
        names = w->findChild<QTreeWidget*>(QStringLiteral("TvNamen1"))->topLevelItem(0)->childCount();
        w->insertName(QStringLiteral("Firma1"), false);
        shot(w, QStringLiteral("designer-card"));
        w->findChild<QPushButton*>(QStringLiteral("BtnSpeichern1"))->click();
        w->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
    });
    QCOMPARE(e.designer(nullptr, QStringLiteral("Designer"), 3, path), kOk);
    QCOMPARE(names, 7);
    QVERIFY(msgs.texts().isEmpty()); // saved: no question on close
    QVERIFY(QFile::exists(path));
    QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("neu.crp"))));

    // A damaged file: the reason, and the designer does not start.
    const QString bad = dir_.filePath(QStringLiteral("kaputt.lbl"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("kein Formular");
    f.close();
    QVERIFY(e.designer(nullptr, QStringLiteral("Designer"), 1, bad) < 0);
    QCOMPARE(msgs.texts().size(), 1);
    QVERIFY(msgs.texts()[0].contains(QStringLiteral("kann nicht gelesen werden")));
    QCOMPARE(dialogs.opened(), QStringList{QStringLiteral("DesignerWindow")});

    // Closing with changes asks; "Nein" leaves the file as it was.
    dialogs.on(QStringLiteral("DesignerWindow"), [&](QDialog* d) {
        static_cast<DesignerWindow*>(d)->addObject(ObjectKind::Rect);
        d->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
    });
    msgs.answer(ui::mrNo);
    const auto before = loadProject(path, ProjectType::Card, nullptr);
    QCOMPARE(e.designer(nullptr, QString(), 3, path), kOk);
    QVERIFY(msgs.texts().last().contains(QStringLiteral("Sollen die Änderungen gespeichert werden?")));
    QCOMPARE(*loadProject(path, ProjectType::Card, nullptr), *before);
}

void TestReportWindows::designerForALabelSheet() {
    Engine samples;
    defineSamples(samples);
    DesignerWindow w(ProjectType::Label, dir_.filePath(QStringLiteral("etikett.lbl")), samples.variables(),
                     samples.fields());
    QVERIFY(w.load());
    // A new label starts with the address block.
    QCOMPARE(w.project().objects.size(), 1);
    QCOMPARE(w.project().objects[0].text, QStringLiteral("{Firma1}\n{Plz} {Ort}"));
    w.findChild<QSpinBox*>(QStringLiteral("SpSpalten1"))->setValue(2);
    w.findChild<QSpinBox*>(QStringLiteral("SpZeilen1"))->setValue(5);
    w.findChild<QDoubleSpinBox*>(QStringLiteral("SpAbstandX1"))->setValue(100);
    QCOMPARE(w.project().label.columns, 2);
    QCOMPARE(w.project().label.rows, 5);
    QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("BtnTabelle1"))->isEnabled()); // tables are for lists
    ui::fitToScreen(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    shot(&w, QStringLiteral("designer-label"));
    const auto pages = w.samplePages();
    QCOMPARE(pages.size(), size_t(1));
    QCOMPARE(dumpPage(pages[0]).count(QStringLiteral("Muster GmbH")), 10);
    QVERIFY(dumpPage(pages[0]).contains(QStringLiteral("text 110.0,15.5"))); // second column: 7 + 100 + 3
    ui::testing::MessageScript msgs;
    msgs.answer(ui::mrCancel);
    w.findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click(); // unsaved: asks; Abbrechen stays
    QVERIFY(w.isVisible());
    QCOMPARE(msgs.shown().size(), 1);
}

// A pipe under a form's name neither blocks the print nor the designer: both refuse it with a message
// naming it. A pipe in place of the thumbnail is replaced when the designer saves.
void TestReportWindows::pipesInTheFormsFolder() {
    const auto pipe = [](const QString& path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    const QString form = dir_.filePath(QStringLiteral("rohr.lst"));
    QVERIFY(pipe(form));
    Engine e;
    defineSamples(e);
    ui::testing::MessageScript msgs;
    ui::testing::DialogScript dialogs;
    QVERIFY(e.printWithBoxStart(2, form, kPrintToPreview, 1, nullptr, QStringLiteral("Drucken...")) < 0);
    QVERIFY(e.designer(nullptr, QStringLiteral("Designer"), 2, form) < 0);
    QCOMPARE(msgs.texts().size(), 2);
    for (const QString& text : msgs.texts()) {
        QVERIFY2(text.startsWith(QStringLiteral("Das Formular <%1> kann nicht gelesen werden.").arg(form)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(text));
    }
    QVERIFY(dialogs.opened().isEmpty());

    const QString fresh = dir_.filePath(QStringLiteral("frisch.lst"));
    const QString thumb = dir_.filePath(QStringLiteral("frisch.lsv"));
    QVERIFY(pipe(thumb));
    DesignerWindow w(ProjectType::List, fresh, e.variables(), e.fields());
    QVERIFY(w.load());
    QVERIFY(w.save());
    QVERIFY(QFileInfo(thumb).isFile());
    QVERIFY(!QImage(thumb).isNull());
}

// A new list shows rows in its preview, not only its title; a list of other data gets its fields.
// Typing into "Inhalt:" changes the object list's entry in place: the reader hears nothing of the list
// while the caret stays in the field. The panes that are Tab stops of their own are named.
void TestReportWindows::typingAPropertyKeepsTheReaderInTheField() {
    const QString path = dir_.filePath(QStringLiteral("tippen.lst"));
    QString error;
    QVERIFY(saveProject(listProject(), path, &error));
    Engine samples;
    defineSamples(samples);
    DesignerWindow w(ProjectType::List, path, samples.variables(), samples.fields());
    QVERIFY(w.load());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.select(0);
    auto* liste = w.findChild<QListWidget*>(QStringLiteral("LbObjekte1"));
    auto* inhalt = w.findChild<QPlainTextEdit*>(QStringLiteral("EdText1"));
    inhalt->setFocus();
    QTRY_VERIFY(inhalt->hasFocus());
    Fokuszaehler fokus;
    QTest::keyClicks(inhalt, QStringLiteral("Zeile mit {Ort}"));
    QCOMPARE(fokus.an(liste), 0);
    QCOMPARE(fokus.anzahl(), 0);
    QVERIFY(inhalt->hasFocus());
    QVERIFY(liste->currentItem()->text().contains(QStringLiteral("Zeile mit")));
    QCOMPARE(liste->currentRow(), 0);

    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (c->focusPolicy() & Qt::TabFocus && c->isVisibleTo(&w) && c->isEnabled() &&
            qobject_cast<QAbstractScrollArea*>(c) && !qobject_cast<QAbstractItemView*>(c) &&
            !qobject_cast<QPlainTextEdit*>(c))
            QVERIFY2(!ui::accessibleNameOf(c).isEmpty(), qPrintable(c->objectName()));
    }
}

void TestReportWindows::newListStartsWithColumns() {
    Engine samples;
    defineSamples(samples);
    DesignerWindow w(ProjectType::List, dir_.filePath(QStringLiteral("neueliste.lst")), samples.variables(),
                     samples.fields());
    QVERIFY(w.load());
    const auto pages = w.samplePages();
    QCOMPARE(pages.size(), size_t(1));
    const QString dump = dumpPage(pages[0]);
    for (const char* wert :
         {"Adressliste", "10001", "Muster GmbH", "Hauptstraße 1", "12345 Musterstadt", "Seite 1"})
        QVERIFY2(dump.contains(QString::fromUtf8(wert)), qPrintable(dump));

    Definitions termine;
    for (const char* n : {"Startzeit", "Endzeit", "Grund", "Ort", "ResName", "Text"})
        termine.define(QLatin1String(n), QStringLiteral("x"));
    const Project andere = startingProject(ProjectType::List, Definitions(), termine);
    QCOMPARE(andere.objects.first().text, QStringLiteral("Liste"));
    QCOMPARE(andere.fieldNames(), (QStringList{"Startzeit", "Endzeit", "Grund", "Ort", "ResName"}));
}

// Nothing is drawn while the window is built; a page is drawn once the wishes of one turn of the
// event loop are in (turning pages, zoom, layout), not once for each of them: drawing a page of a long
// list holds the window, and opening asked for it three times over.
void TestReportWindows::previewDrawsOncePerTurnOfWishes() {
    PageStore store;
    for (int s = 1; s <= 4; ++s) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        for (int z = 0; z < 79; ++z) {
            PageOp t;
            t.rect = QRectF(10, 20 + z * 3.3, 190, 3.3);
            t.text =
                QStringLiteral("Seite %1 Zeile %2 Muster GmbH Hauptstraße 1 12345 Musterstadt").arg(s).arg(z);
            t.font = QFont(QStringLiteral("DejaVu Sans"), 8);
            page.ops.push_back(t);
        }
        QVERIFY(store.append(page));
    }
    PreviewWindow w(store, QString());
    QCOMPARE(w.pagesDrawn(), 0); // nothing drawn while the window is built
    w.resize(900, 800);
    w.show();
    // The first page within the window's own turns, without waiting for the painter's thread.
    for (int i = 0; i < 10 && w.pageDrawing(); ++i)
        QCoreApplication::processEvents();
    QVERIFY(!w.pageDrawing());
    QCOMPARE(w.pagesDrawn(), 1); // opened, laid out, fitted to the width: one drawing
    auto* seite = w.findChild<QLabel*>(QStringLiteral("PreviewCanvas"));
    const qint64 erste = seite->pixmap().cacheKey();
    QVERIFY(!seite->pixmap().isNull());

    w.showPage(2);
    QVERIFY(w.pageDrawing());
    QCOMPARE(seite->pixmap().cacheKey(), erste); // drawn with the next turn, not inside the call
    QTRY_VERIFY_WITH_TIMEOUT(!w.pageDrawing(), 60000);
    QVERIFY(seite->pixmap().cacheKey() != erste);

    const int vorher = w.pagesDrawn();
    for (int i = 0; i < 4; ++i)
        w.showPage(i % 2);
    QTRY_VERIFY_WITH_TIMEOUT(!w.pageDrawing(), 60000);
    QCOMPARE(w.currentPage(), 1);
    QCOMPARE(w.pagesDrawn() - vorher, 1);
}

// Pages after the first are painted beside the window: the page on the screen is the one last asked
// for, even when another was being painted meanwhile, and a window closed while its page is painted is
// not reached by the painting afterwards.
void TestReportWindows::previewShowsTheLastPageAskedWhilePainting() {
    PageStore store;
    QVERIFY(zeilenSeiten(store, 3, true));
    PreviewWindow w(store, QString());
    w.resize(900, 800);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.pageDrawing(), 60000);
    w.showPage(1);
    QCoreApplication::processEvents(); // page 2 goes to the painter
    w.showPage(2);
    QTRY_VERIFY_WITH_TIMEOUT(!w.pageDrawing(), 60000);
    QCOMPARE(w.currentPage(), 2);
    const QPixmap shown = w.findChild<QLabel*>(QStringLiteral("PreviewCanvas"))->pixmap();
    const QImage expected = renderPage(store[2], 96.0 * w.zoom() * shown.devicePixelRatio());
    QCOMPARE(shown.toImage().convertToFormat(expected.format()), expected);

    for (int i = 0; i < 5; ++i) { // closed at different moments of its second page's painting
        auto* zu = new PreviewWindow(store, QString());
        zu->resize(900, 800);
        zu->show();
        QTRY_VERIFY_WITH_TIMEOUT(!zu->pageDrawing(), 60000);
        zu->showPage(1);
        for (int k = 0; k < i; ++k)
            QCoreApplication::processEvents();
        delete zu;
    }
    QTest::qWait(300); // a painting that outlived its window would arrive here
}

// The first page is drawn into the memory made ready for it when that has room: the window shows that
// very memory (no copy), and gives it back when it closes. Memory too small is given back at once and
// the page drawn elsewhere. Either way the page looks as drawn into memory of its own.
void TestReportWindows::firstPageTakesTheMemoryMadeReady_data() {
    QTest::addColumn<QSizeF>("preparedFor");
    QTest::addColumn<bool>("ahead");      // drawn by the painter before the window shows
    QTest::addColumn<QSize>("shownSize"); // the size the window shows at
    QTest::addColumn<bool>("taken");
    const QSize asked(900, 800);
    QTest::newRow("room") << QSizeF(210, 297) << false << asked << true;
    QTest::newRow("too small") << QSizeF(297, 210) << false << asked << false; // landscape: less high
    QTest::newRow("room, drawn ahead") << QSizeF(210, 297) << true << asked << true;
    QTest::newRow("too small, drawn ahead") << QSizeF(297, 210) << true << asked << false;
    // The screen gives the window less than it asked for: the page drawn ahead is not shown, the page
    // fits the window as it shows.
    QTest::newRow("drawn ahead, shown smaller") << QSizeF(210, 297) << true << QSize(700, 600) << false;
}

void TestReportWindows::firstPageTakesTheMemoryMadeReady() {
    QFETCH(QSizeF, preparedFor);
    QFETCH(bool, ahead);
    QFETCH(QSize, shownSize);
    QFETCH(bool, taken);
    PageStore store;
    QVERIFY(zeilenSeiten(store, 2, false));
    auto* w = new PreviewWindow(store, QString());
    w->resize(900, 800);
    w->prepareFirstPage(preparedFor, {QFont(QStringLiteral("DejaVu Sans"), 8).toString()});
    const std::weak_ptr<PictureMemory> held = w->firstPictureMemory();
    QVERIFY(!held.expired());
    const uchar* bits = held.lock()->bits();
    if (ahead) {
        w->drawFirstPageAhead();
        QVERIFY(w->pageDrawing()); // in the painter's hands
    }
    w->resize(shownSize);
    w->show();
    firstPageShownThenClosed(w, store, held, bits, taken);
}

void TestReportWindows::firstPageDrawnInPartsWhileLaidOut_data() {
    QTest::addColumn<QSize>("shownSize"); // the size the window shows at
    QTest::addColumn<bool>("closeUnshown");
    QTest::addColumn<bool>("taken"); // the picture drawn in parts is the one shown
    QTest::newRow("shown as made ready") << QSize(900, 800) << false << true;
    // Another zoom: the parts are dropped and the page is drawn whole at the size shown.
    QTest::newRow("shown smaller") << QSize(700, 600) << false << false;
    QTest::newRow("closed unshown") << QSize(900, 800) << true << false;
}

// The first page is drawn a few rows at a time while it is laid out; shown, it is the page as drawn
// whole from the store, with the rows that came after the last part and a font of its own.
void TestReportWindows::firstPageDrawnInPartsWhileLaidOut() {
    QFETCH(QSize, shownSize);
    QFETCH(bool, closeUnshown);
    QFETCH(bool, taken);
    PreparedPage full;
    full.size = QSizeF(210, 297);
    PageOp head;
    head.rect = QRectF(10, 8, 190, 8);
    head.text = QStringLiteral("Adressliste - Seite 1");
    head.font = QFont(QStringLiteral("DejaVu Sans"), 12);
    full.ops.push_back(head);
    for (int z = 0; z < 45; ++z) {
        for (int c = 0; c < 3; ++c) {
            PageOp t;
            t.rect = QRectF(10 + c * 63, 20 + z * 5.5, 60, 5);
            t.text = QStringLiteral("Zeile %1 Spalte %2 Müßig").arg(z).arg(c);
            t.font = QFont(QStringLiteral("DejaVu Sans"), 8);
            t.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
            full.ops.push_back(t);
        }
        PageOp line;
        line.kind = PageOp::Line;
        line.rect = QRectF(QPointF(10, 25 + z * 5.5), QPointF(200, 25 + z * 5.5));
        line.lineWidth = 0.15;
        line.color = Qt::gray;
        full.ops.push_back(line);
    }
    PageStore store;
    auto* w = new PreviewWindow(store, QString());
    w->resize(900, 800);
    w->prepareFirstPage(full.size, {head.font.toString(), full.ops[1].font.toString()});
    const std::weak_ptr<PictureMemory> held = w->firstPictureMemory();
    QVERIFY(!held.expired());
    const uchar* bits = held.lock()->bits();
    // Row by row, as the engine lays the page out.
    PreparedPage soFar;
    soFar.size = full.size;
    for (const PageOp& op : full.ops) {
        soFar.ops.push_back(op);
        if (op.kind == PageOp::Line) w->drawFirstPageSoFar(soFar);
    }
    QVERIFY(w->firstPictureMemory().expired()); // the painter has it
    QVERIFY(store.append(full));
    QVERIFY(store.append(full));
    w->pagesAdded();
    if (closeUnshown) {
        delete w;
        QTRY_VERIFY(held.expired());
        return;
    }
    w->drawFirstPageAhead();
    QVERIFY(w->pageDrawing());
    w->resize(shownSize);
    w->show();
    firstPageShownThenClosed(w, store, held, bits, taken);
}

// A window made ready for its first page may close before it shows (a run cancelled in its options),
// at any moment of the painter's preparation; the painter is free for the next window afterwards.
void TestReportWindows::windowMadeReadyClosesUnshown() {
    PageStore store;
    QVERIFY(zeilenSeiten(store, 2, false));
    const QString font = QFont(QStringLiteral("DejaVu Sans"), 8).toString();
    for (int i = 0; i < 8; ++i) {
        auto* w = new PreviewWindow(store, QString());
        w->prepareFirstPage(QSizeF(210, 297), {font});
        QVERIFY(!w->isVisible());
        QTest::qWait(i);
        delete w;
    }
    PreviewWindow w(store, QString());
    w.prepareFirstPage(QSizeF(210, 297), {font});
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.pageDrawing(), 60000);
    QCOMPARE(w.pagesDrawn(), 1);
}

// Qt's raster engine hands a tall fill (a scroll bar's gradient and its half-transparent edges) to
// the global thread pool in parts and waits for them. Here the pool's only thread is held: a preview
// that still handed its painting over could not finish it before the holder lets go. What the
// window shows stays the same.
void TestReportWindows::previewPaintsWithoutWaitingForOtherThreads() {
    PageStore store;
    for (int s = 1; s <= 3; ++s) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        PageOp t;
        t.rect = QRectF(10, 20, 190, 5);
        t.text = QStringLiteral("Seite %1").arg(s);
        page.ops.push_back(t);
        QVERIFY(store.append(page));
    }
    ui::installStripStyle();
    PreviewWindow w(store, QString());
    w.resize(900, 800);
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(!w.pageDrawing(), 60000);
    QScrollBar* bar = w.findChild<QScrollArea*>(QStringLiteral("PreviewScroll"))->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    bar->setValue(bar->maximum() / 3);

    // The whole window, and the scroll bar at one and at two device pixels a point.
    QImage ganz, inStreifen[2];
    QVERIFY2(streifen::ohnePool([&] {
                 ganz = streifen::zeichne(&w, 1);
                 inStreifen[0] = streifen::zeichne(bar, 1);
                 inStreifen[1] = streifen::zeichne(bar, 2);
             }),
             "the preview waited for the thread pool while painting");
    QVERIFY(!ganz.isNull());

    // The same pixels as the style draws them in one piece.
    QImage einStueck[3];
    streifen::ohneStreifen(
        [&] {
            einStueck[0] = streifen::zeichne(&w, 1);
            einStueck[1] = streifen::zeichne(bar, 1);
            einStueck[2] = streifen::zeichne(bar, 2);
        },
        ui::installStripStyle);
    QCOMPARE(ganz, einStueck[0]);
    QCOMPARE(inStreifen[0], einStueck[1]);
    QCOMPARE(inStreifen[1], einStueck[2]);
}

void TestReportWindows::previewNavigatesAndSavesPdf() {
    // The list over 60 sample rows gives a preview of several pages.
    const QString path = dir_.filePath(QStringLiteral("vorschau.lst"));
    QVERIFY(saveProject(listProject(), path, nullptr));
    Engine e;
    defineSamples(e);
    QCOMPARE(e.printWithBoxStart(2, path, kPrintToPreview, 1, nullptr, QStringLiteral("Drucken...")), kOk);
    int page = 0;
    auto begin = [&] {
        e.defineVariable(QStringLiteral("Seite"), QString::number(++page));
        e.print();
    };
    begin();
    for (int i = 1; i <= 120; ++i) {
        e.defineField(QStringLiteral("Kundennr."), QString::number(10000 + i));
        e.defineField(QStringLiteral("Firma1"), QStringLiteral("Firma Nummer %1").arg(i));
        if (e.printFields() == kPageFull) {
            begin();
            QCOMPARE(e.printFields(), kOk);
        }
    }
    e.printFieldsEnd();
    e.printEnd(0);
    QVERIFY(e.previewPages().size() >= 2);

    ui::testing::DialogScript dialogs;
    const QString pdf = dir_.filePath(QStringLiteral("vorschau.pdf"));
    dialogs.on(QStringLiteral("PreviewWindow"), [&](QDialog* d) {
        auto* w = static_cast<PreviewWindow*>(d);
        // "Seitenbreite": the page fills the width once the window is up, and again after a resize.
        auto* zoomWahl = w->findChild<QComboBox*>(QStringLiteral("CbZoom1"));
        QCOMPARE(zoomWahl->currentText(), QStringLiteral("Seitenbreite"));
        auto* flaeche = w->findChild<QScrollArea*>(QStringLiteral("PreviewScroll"));
        auto* seite = w->findChild<QLabel*>(QStringLiteral("PreviewCanvas"));
        const auto seitenBreite = [&] {
            const QPixmap pm = seite->pixmap();
            return int(pm.width() / pm.devicePixelRatio());
        };
        for (const int breite : {0, 600, 900}) { // as opened, then resized
            if (breite) d->resize(breite, 900);
            QTest::qWait(20);
            QTRY_VERIFY_WITH_TIMEOUT(!w->pageDrawing(), 60000);
            const int frei = flaeche->viewport()->width();
            QVERIFY2(seitenBreite() <= frei && seitenBreite() >= frei - 60,
                     qPrintable(QStringLiteral("%1 in %2").arg(seitenBreite()).arg(frei)));
            // The page stands in the width: no bar to scroll sideways.
            QTRY_VERIFY(!flaeche->horizontalScrollBar()->isVisible());
            if (!breite) shot(w, QStringLiteral("preview-first-page"));
        }
        d->resize(900, 700);
        w->setZoom(0.75);
        QTRY_VERIFY_WITH_TIMEOUT(!w->pageDrawing(), 60000);
        shot(w, QStringLiteral("preview-list"));
        w->findChild<QToolButton*>(QStringLiteral("BtnLetzte1"))->click();
        QCOMPARE(w->currentPage(), int(e.previewPages().size()) - 1);
        QVERIFY(!w->findChild<QToolButton*>(QStringLiteral("BtnWeiter1"))->isEnabled());
        w->findChild<QToolButton*>(QStringLiteral("BtnZurueck1"))->click();
        QCOMPARE(w->currentPage(), int(e.previewPages().size()) - 2);
        w->findChild<QPushButton*>(QStringLiteral("BtnPdf1"))->click();
        w->findChild<QPushButton*>(QStringLiteral("BtnDrucken1"))->click();
        w->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
    });
    const QString printed = dir_.filePath(QStringLiteral("gedruckt.pdf"));
    dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("CbDrucker"))->setCurrentText(QStringLiteral("PDF-Datei"));
        d->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->setText(printed);
        d->findChild<QRadioButton*>(QStringLiteral("RbSeiten"))->setChecked(true);
        d->findChild<QSpinBox*>(QStringLiteral("SpVon"))->setValue(2);
        d->findChild<QSpinBox*>(QStringLiteral("SpBis"))->setValue(2);
        d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    dialogs.on(QStringLiteral("PdfFileDialog"), [&](QDialog* d) {
        auto* fd = static_cast<QFileDialog*>(d);
        fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
        QMetaObject::invokeMethod(fd, "accept");
    });
    QCOMPARE(e.previewDisplay(path, QString(), nullptr), kOk);
    QCOMPARE(dialogs.opened(), (QStringList{"PreviewWindow", "PdfFileDialog", "PrintOptionsDialog"}));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QProcess info; // the page range printed one page
    info.start(QStringLiteral("pdfinfo"), {printed});
    QVERIFY(info.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    QCOMPARE(e.previewDeleteFiles(path, QString()), kOk);
    QVERIFY(e.previewDisplay(path, QString(), nullptr) < 0); // nothing left to show
}

// The printer plugin from Qt's plugin folders is in the process before the first dialog asks for it.
void TestReportWindows::printerLibrariesLoadedAhead() {
    const auto geladen = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/printsupport/");
    };
    if (geladen()) QSKIP("the printer plugin is loaded already");
    bool vorhanden = false;
    for (const QString& folder : QCoreApplication::libraryPaths())
        vorhanden |=
            !QDir(folder + QStringLiteral("/printsupport")).entryList({QStringLiteral("*.so")}).isEmpty();
    if (!vorhanden) QSKIP("Qt has no printer plugin here");
    loadPrinterSupportAhead();
    QTRY_VERIFY_WITH_TIMEOUT(geladen(), 120000);
    loadPrinterSupportAhead(); // once only: nothing more to do
}

void TestReportWindows::printOptionsDialogSetsCopiesRangeAndPdf() {
    const QString path = dir_.filePath(QStringLiteral("optionen.crd"));
    Project p = newProject(ProjectType::Card);
    ReportObject t;
    t.text = QStringLiteral("{Firma1}");
    t.rect = QRectF(5, 5, 80, 10);
    p.objects.append(t);
    QVERIFY(saveProject(p, path, nullptr));
    const QString pdf = dir_.filePath(QStringLiteral("optionen.pdf"));
    Engine e;
    QCOMPARE(e.printWithBoxStart(3, path, kPrintToPrinter, 1, nullptr, QString()), kOk);
    ui::testing::DialogScript dialogs;
    dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
        shot(d, QStringLiteral("print-options"));
        d->findChild<QComboBox*>(QStringLiteral("CbDrucker"))->setCurrentText(QStringLiteral("PDF-Datei"));
        d->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->setText(pdf);
        d->findChild<QSpinBox*>(QStringLiteral("SpExemplare"))->setValue(2);
        d->findChild<QRadioButton*>(QStringLiteral("RbSeiten"))->setChecked(true);
        d->findChild<QSpinBox*>(QStringLiteral("SpVon"))->setValue(1);
        d->findChild<QSpinBox*>(QStringLiteral("SpBis"))->setValue(3);
        d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    QCOMPARE(e.printOptionsDialog(nullptr, QString()), kOk);
    QCOMPARE(e.printGetOption(kPrintOptionCopies), 2);
    QCOMPARE(e.printGetOption(kPrintOptionLastPage), 3);
    QString printer, port;
    e.printerName(&printer, &port);
    QCOMPARE(printer, QStringLiteral("PDF-Datei"));
    for (int i = 0; i < 5 && e.printCurrentPage() <= 3; ++i) {
        e.defineVariable(QStringLiteral("Firma1"), QStringLiteral("Karte %1").arg(i + 1));
        QCOMPARE(e.print(), kOk);
    }
    QCOMPARE(e.printEnd(0), kOk);
    QCOMPARE(e.pagesPrinted(), 3);
    QVERIFY(QFileInfo(pdf).size() > 500);

    dialogs.on(QStringLiteral("PrintOptionsDialog"),
               [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BtnAbr1"))->click(); });
    QCOMPARE(e.printWithBoxStart(3, path, kPrintToPrinter, 0, nullptr, QString()), kOk);
    QCOMPARE(e.printOptionsDialog(nullptr, QString()), kUserAbort);
    e.printEnd(0);
}

// The options before a preview offer no printer and ask for no file; before a print, a PDF target
// without a file name is refused with a word why.
void TestReportWindows::previewOptionsAskForNoFile() {
    const QString path = dir_.filePath(QStringLiteral("vorschauoptionen.lst"));
    QVERIFY(saveProject(listProject(), path, nullptr));
    Engine e;
    defineSamples(e);
    ui::testing::DialogScript dialogs;
    ui::testing::MessageScript msgs;
    QStringList ziele;
    bool dateiGefragt = true;
    dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
        auto* ziel = d->findChild<QComboBox*>(QStringLiteral("CbDrucker"));
        for (int i = 0; i < ziel->count(); ++i)
            ziele << ziel->itemText(i);
        dateiGefragt = d->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->isVisible();
        d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    QCOMPARE(e.printWithBoxStart(2, path, kPrintToPreview, 1, nullptr, QStringLiteral("Drucken...")), kOk);
    QCOMPARE(e.printOptionsDialog(nullptr, QString()), kOk);
    QCOMPARE(ziele, QStringList{QStringLiteral("Vorschau")});
    QVERIFY(!dateiGefragt);
    QCOMPARE(e.print(), kOk);
    QCOMPARE(e.printEnd(0), kOk);
    QCOMPARE(e.pagesPrinted(), 1);
    QVERIFY(msgs.texts().isEmpty());

    bool offen = false;
    dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("CbDrucker"))->setCurrentText(QStringLiteral("PDF-Datei"));
        d->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->clear();
        d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
        offen = d->isVisible();
        d->findChild<QPushButton*>(QStringLiteral("BtnAbr1"))->click();
    });
    QCOMPARE(e.printWithBoxStart(2, path, kPrintToPrinter, 0, nullptr, QString()), kOk);
    QCOMPARE(e.printOptionsDialog(nullptr, QString()), kUserAbort);
    e.printEnd(0);
    QVERIFY(offen);
    QCOMPARE(msgs.texts().size(), 1);
    QVERIFY2(msgs.texts()[0].contains(QStringLiteral("Namen der PDF-Datei")), qPrintable(msgs.texts()[0]));
}

void TestReportWindows::projectFileDialog() {
    Engine e;
    ui::testing::DialogScript dialogs;
    const QString chosen = dir_.filePath(QStringLiteral("gewaehlt.lbl"));
    dialogs.on(QStringLiteral("ProjectFileDialog"), [&](QDialog* d) {
        auto* fd = static_cast<QFileDialog*>(d);
        QCOMPARE(fd->acceptMode(), QFileDialog::AcceptSave); // a new name is allowed
        QVERIFY(fd->nameFilters().join(u' ').contains(QStringLiteral("*.lbl")));
        fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosen);
        QMetaObject::invokeMethod(fd, "accept");
    });
    QString path = dir_.filePath(QStringLiteral("vorschlag.lbl"));
    QCOMPARE(e.selectFileDialog(nullptr, QString(), 1 | kFileDialogAllowNew, &path), kOk);
    QCOMPARE(path, chosen);
    dialogs.on(QStringLiteral("ProjectFileDialog"), [](QDialog* d) { d->reject(); });
    QCOMPARE(e.selectFileDialog(nullptr, QStringLiteral("Löschen"), 2, &path), kUserAbort);
    QCOMPARE(path, chosen);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestReportWindows t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_report_windows.moc"
