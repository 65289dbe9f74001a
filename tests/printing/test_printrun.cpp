/*
 * Checks how runPrint() and runDesigner() drive a report job, from the options dialog to closing
 * the job. Most tests put a recording job in the engine's place: a JobScript decides which call
 * reports a full page, a failure or an abort, and the recorded calls and values are compared
 * afterwards. The records come from Rows, an in-memory source, and Run ties it to a ready print
 * setup and counts the values read. The remaining tests use the real engine, with dialog handlers
 * registered before the run starts, and look at the PDF text or at the preview window. After each
 * test no job may be left open.
 */
#include "printing/PrintRun.h"

#include "core/CoreFixture.h"

#include "platform/report/Engine.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace printing;
using report::testing::JobScript;
using report::testing::RecordingJobs;

namespace {

// Rows of a made-up record source, counting how it was moved.
class Rows : public RecordSource {
public:
    explicit Rows(int n) {
        for (int i = 1; i <= n; ++i)
            rows.append(QStringLiteral("Firma %1").arg(i));
    }
    int count() override { return int(rows.size()); }
    void first() override {
        pos = 0;
        ++firsts;
    }
    // Moves on without a check of the end, so pos may come to stand behind the last row; staying
    // within count() is up to the run.
    void next() override { ++pos; }
    // pos counts from 0 and the skipped numbers from 1, so {3} leaves out the row at pos 2.
    bool skip() override { return skipped.contains(pos + 1); }
    // value() gives an empty string for a position outside the list, before first() was called as
    // well as behind the last row. A read at a wrong moment therefore shows up as an empty name
    // and does not crash.
    QString current() const { return rows.value(pos); }

    QStringList rows;
    // Stands before the first row until the run calls first().
    int pos = -1;
    int firsts = 0;
    QSet<int> skipped; // record numbers from 1
};

// A print setup over n made-up rows for project type 1 (labels), 2 (list) or 3 (cards). The setup
// points to rows and its value functions hold this, so a Run must stay where it was built and must
// outlive the print; it is not to be copied. Tests change setup or rows between construction and
// runPrint().
struct Run {
    Rows rows;
    PrintRunSetup setup;
    int reads = 0; // values read from the source

    Run(int n, int type, int optionWord = report::kPrintToPreview) : rows(n) {
        setup.optionWord = optionWord;
        setup.projectType = type;
        setup.formsFolder = QStringLiteral("/formulare");
        setup.projectFile = QStringLiteral("adressen.lst");
        setup.source = &rows;
        // Labels get no "Seite", which labelsCountNoPage() relies on, and the list alone defines
        // table fields. The type is captured by value because the constructor's parameter is gone
        // by the time the run calls this.
        setup.defineCatalogue = [type](int job) {
            report::Job* j = report::job(job);
            j->defineVariableStart();
            j->defineVariable(QStringLiteral("Firma1"), QStringLiteral("Beispiel"));
            j->defineVariable(QStringLiteral("Ort"), QStringLiteral("Beispielort"));
            if (type != 1) j->defineVariable(QStringLiteral("Seite"), QStringLiteral("1"));
            if (type == 2) {
                j->defineFieldStart();
                j->defineField(QStringLiteral("Firma1"), QStringLiteral("Beispiel"));
            }
        };
        setup.variables = {{QStringLiteral("Firma1"),
                            [this] {
                                ++reads;
                                return rows.current();
                            }},
                           {QStringLiteral("Ort"), [this] {
                                ++reads;
                                return QStringLiteral("Berlin");
                            }}};
        setup.fields = {{QStringLiteral("Firma1"), [this] {
                             ++reads;
                             return rows.current();
                         }}};
    }
};

// "value@page" of each print() or printFields() call that succeeded.
QStringList printedRows(const report::testing::JobRecord& rec, bool rows, const QString& name = "Firma1") {
    QStringList out;
    // With rows set, the printFields() calls are taken, otherwise the print() calls with the
    // page's variables. A call that reported a full page has another result and is left out, so a
    // repeated row appears once, on the page where it landed.
    for (const auto& p : rec.printed)
        if (p.row == rows && p.result == 0) out += p.values.value(name) + u'@' + QString::number(p.page);
    return out;
}

// Takes the progress figure from behind the last comma of each recorded box text: from
// "printSetBoxText(Druck auf Testdrucker LPT1, 0)" the part " 0)" remains, then " 0", then "0".
// Commas in the text before it do no harm.
QStringList percents(const report::testing::JobRecord& rec) {
    QStringList out;
    for (const QString& c : rec.calls)
        if (c.startsWith(QLatin1String("printSetBoxText("))) out += c.section(u',', -1).chopped(1).trimmed();
    return out;
}

// Calls `shown` the first time a window of that object name is shown.
class OnShow : public QObject {
public:
    OnShow(const QString& name, std::function<void(QWidget*)> shown) : name_(name), shown_(std::move(shown)) {
        // Sits on the application because the window does not exist yet when the test sets this
        // up. QObject takes the filter off again when the object is destroyed.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == name_ && !seen) {
            // Set before the callback runs, because the callback may process events and another
            // Show must not start it again.
            seen = true;
            shown_(static_cast<QWidget*>(o));
        }
        // The event is passed on, so the window still shows as usual.
        return false;
    }
    bool seen = false;

private:
    QString name_;
    std::function<void(QWidget*)> shown_;
};

// A list project of one row a page, in a temporary forms folder.
QString onePerPageList(const QTemporaryDir& dir) {
    report::Project p = report::newProject(report::ProjectType::List);
    report::ReportObject head;
    head.text = QStringLiteral("Seite {Seite}");
    head.rect = QRectF(15, 10, 180, 8);
    p.objects.append(head);
    report::ReportObject table;
    table.kind = report::ObjectKind::Table;
    table.rect = QRectF(15, 20, 180, 1); // room for the first row only
    table.columns = {{QStringLiteral("Firma"), QStringLiteral("{Firma1}"), 80, report::Align::Left}};
    p.objects.append(table);
    const QString name = QStringLiteral("kunden.lst");
    // The function returns a value, so the test macros that leave with a plain return cannot be
    // used here.
    if (!report::saveProject(p, dir.filePath(name), nullptr)) qFatal("project not saved");
    // Just the file name is returned; the caller has to set formsFolder to the directory as well.
    return name;
}

// Finds hidden windows too, since the list of top-level widgets does not depend on visibility. A
// preview that was made but not shown would be noticed.
bool previewWindowLeft() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("PreviewWindow")) return true;
    return false;
}

} // namespace

class TestPrintRun : public QObject {
    Q_OBJECT
private slots:
    void listRepeatsARowThatDidNotFit();
    void cardRepeatsARecordThatDidNotFit();
    void labelsCountNoPage();
    void abortEndsWithoutPreview();
    void lastPageStopsTheCopy();
    void twoCopiesAreMadeByTheRun();
    void emptySource();
    void startFailureAndCancelledOptions();
    void failureMidwayClosesWithoutPreview();
    void onlyUsedNamesAreRead();
    void theJobIsClosedWhenAValueThrows();
    void theWindowGetsItsEventsDuringALongRun_data();
    void theWindowGetsItsEventsDuringALongRun();
    void realEngineListToPdf();
    void noPageLimitButTheUsersRange();
    void previewOpensAtItsFirstPage();
    void previewWindowWaitsHiddenForItsFirstPage();
    void otherWindowsRepaintAfterThePreviewsFirstPage();
    void cancelInTheOpenPreviewStopsTheRun_data();
    void cancelInTheOpenPreviewStopsTheRun();
    void formsFolderAndValuesFromTheSettings();
    void valuesAsPrinted();
    void designerCallOrder();
    void designerFailuresAndProjectDialog();
    void cleanup() { QCOMPARE(report::openJobCount(), 0); }
};

void TestPrintRun::listRepeatsARowThatDidNotFit() {
    JobScript script;
    // The third printFields() call reports a full page. That call carries row 3, so row 3 is
    // printed again as the fourth call, now on page 2.
    script.fullOnFields = {3};
    RecordingJobs jobs(script);
    Run run(5, 2);
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    const auto& rec = jobs.last();
    QCOMPARE(printedRows(rec, true),
             (QStringList{"Firma 1@1", "Firma 2@1", "Firma 3@2", "Firma 4@2", "Firma 5@2"}));
    // One print() per page; the page's variables come from the row that opens it.
    QCOMPARE(printedRows(rec, false), (QStringList{"Firma 1@1", "Firma 3@2"}));
    QCOMPARE(printedRows(rec, false, "Seite"), (QStringList{"1@1", "2@2"}));
    // The figure is the row's position as a share of five rows, set before each attempt: rows 1
    // and 2 give 0 and 20, row 3 gives 40 twice because it is tried twice.
    QCOMPARE(percents(rec), (QStringList{"0", "20", "40", "40", "60", "80"}));
    const QStringList names = rec.callNames();
    QCOMPARE(names.first(), QStringLiteral("open"));
    // The order matters at the end: the table is closed, then the print, and the preview files are
    // deleted after they were displayed and before the job is closed.
    QCOMPARE(names.mid(names.indexOf("printFieldsEnd")),
             (QStringList{"printFieldsEnd", "printEnd", "previewDisplay", "previewDeleteFiles", "close"}));
    QVERIFY(rec.calls.contains("printWithBoxStart(2, /formulare/adressen.lst, 512, 1, Drucken...)"));
    // Expected for a list project. The card run below and the designer's label project check that
    // option 20 is not set there.
    QVERIFY(rec.calls.contains("setOption(20, 1)"));
    QCOMPARE(rec.count("setOptionString"), 5);
    QVERIFY(rec.calls.contains("printSetBoxText(Druck auf Testdrucker LPT1, 0)"));
}

void TestPrintRun::cardRepeatsARecordThatDidNotFit() {
    JobScript script;
    // The second print() call is full, so the second card takes two passes. With the third record
    // skipped and a fourth one added, the test also shows that a skip right after a repeat does
    // not lose a record.
    script.fullOnPrint = {2};
    RecordingJobs jobs(script);
    Run run(3, 3, report::kPrintToPrinter);
    run.rows.skipped = {3};
    run.rows.rows.append(QStringLiteral("Firma 4"));
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    const auto& rec = jobs.last();
    QStringList cards;
    for (const auto& p : rec.printed)
        cards += p.values.value("Firma1") + u'/' + p.values.value("Seite");
    // The second card is printed again; the third is skipped; "Seite" counts each pass.
    QCOMPARE(cards, (QStringList{"Firma 1/1", "Firma 2/2", "Firma 2/3", "Firma 4/4"}));
    // Four records give steps of 25. The second one appears twice for its two passes, and the
    // skipped third one, which would be 50, sets no figure.
    QCOMPARE(percents(rec), (QStringList{"0", "25", "25", "75"}));
    QCOMPARE(rec.count("previewDisplay") + rec.count("previewDeleteFiles"), 0);
    QCOMPARE(rec.count("setOption(20"), 0);
    QVERIFY(!rec.calls.contains("setOption(20, 1)"));
}

void TestPrintRun::labelsCountNoPage() {
    RecordingJobs jobs;
    Run run(3, 1);
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    const auto& rec = jobs.last();
    QCOMPARE(rec.count("print"), 3);
    // The catalogue defines no "Seite" for labels, so a hit in any call would mean that the run
    // itself had added a page number.
    for (const QString& c : rec.calls)
        QVERIFY2(!c.contains("Seite"), qPrintable(c));
}

void TestPrintRun::abortEndsWithoutPreview() {
    {
        JobScript script;
        // Four cards give 0, 25 and 50. The abort comes with the third figure, before its card is
        // printed, so two cards are out.
        script.abortAtPercent = 50;
        RecordingJobs jobs(script);
        Run run(4, 3);
        QCOMPARE(runPrint(run.setup), PrintRunResult::Aborted);
        const auto& rec = jobs.last();
        QCOMPARE(percents(rec), (QStringList{"0", "25", "50"}));
        QCOMPARE(rec.count("print"), 2);
        QCOMPARE(rec.callNames().mid(rec.callNames().size() - 2), (QStringList{"printEnd", "close"}));
        QCOMPARE(rec.count("printFieldsEnd") + rec.count("previewDisplay") + rec.count("previewDeleteFiles"),
                 0);
    }
    {
        // In the row loop the source goes back to its first record.
        JobScript script;
        // Five rows give 0, 20, 40 and 60. Three rows are printed before the abort at 60, and the
        // source then stands at position 0 with the focus back in the grid.
        script.abortAtPercent = 60;
        RecordingJobs jobs(script);
        Run run(5, 2);
        bool focused = false;
        run.setup.focusGrid = [&] { focused = true; };
        QCOMPARE(runPrint(run.setup), PrintRunResult::Aborted);
        QCOMPARE(jobs.last().count("printFields"), 3);
        QCOMPARE(run.rows.pos, 0);
        QVERIFY(focused);
    }
}

void TestPrintRun::lastPageStopsTheCopy() {
    JobScript script;
    // Call 3 is row 3 and does not fit; calls 4 to 6 are rows 3 to 5 on page 2; call 7 is row 6
    // and does not fit again. It would open page 3, but the last page is 2, so the run stops with
    // row 5.
    script.fullOnFields = {3, 7}; // calls: row 3 first, row 6 first
    script.lastPage = 2;
    RecordingJobs jobs(script);
    Run run(10, 2);
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    // The last page gets its rows; the page after it is not printed on.
    QCOMPARE(printedRows(jobs.last(), true),
             (QStringList{"Firma 1@1", "Firma 2@1", "Firma 3@2", "Firma 4@2", "Firma 5@2"}));

    script.fullOnFields = {};
    script.fullOnPrint = {};
    script.lastPage = 1;
    script.labelsPerSheet = 2;
    // Replaces the script for the job that the next run opens; the record of the earlier run has
    // been checked by then.
    jobs.script() = script;
    Run labels(5, 1);
    runPrint(labels.setup);
    // The sheet takes two labels and page 1 is the last, so the third of five labels is not
    // printed.
    QCOMPARE(jobs.last().count("print"), 2); // one sheet of two labels
}

void TestPrintRun::twoCopiesAreMadeByTheRun() {
    JobScript script;
    script.copies = 2;
    RecordingJobs jobs(script);
    Run run(3, 3);
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    const auto& rec = jobs.last();
    QVERIFY(rec.calls.contains("printSetOption(0, 1)")); // the job prints each page once
    // The first copy needs no call; it is made once, before the second.
    QCOMPARE(rec.count("printBeginCopy"), 1);
    QStringList cards;
    for (const auto& p : rec.printed)
        cards += p.values.value("Firma1") + u'/' + p.values.value("Seite");
    // The second copy goes through the source from the start, and the page number begins at 1
    // again.
    QCOMPARE(cards,
             (QStringList{"Firma 1/1", "Firma 2/2", "Firma 3/3", "Firma 1/1", "Firma 2/2", "Firma 3/3"}));
    // Whole numbers, rounded down: 100 / 3 gives 33 and 200 / 3 gives 66. The progress starts
    // afresh with the second copy.
    QCOMPARE(percents(rec), (QStringList{"0", "33", "66", "0", "33", "66"}));

    // A job that makes copies itself keeps its number.
    jobs.script().copiesSupported = 1;
    jobs.script().copies = 1;
    Run single(2, 3);
    runPrint(single.setup);
    QCOMPARE(jobs.last().count("printSetOption"), 0);
}

void TestPrintRun::emptySource() {
    RecordingJobs jobs;
    ui::testing::MessageScript msgs;
    Run run(0, 2);
    QCOMPARE(runPrint(run.setup), PrintRunResult::NoRecords);
    QCOMPARE(msgs.texts(), QStringList{"es liegen keine druckbaren Daten vorn"});
    QCOMPARE(msgs.shown()[0].type, ui::MsgType::Information);
    // The source is counted before a job is opened, so an empty one leaves no record at all.
    QVERIFY(jobs.records().empty());

    // Counted after the options dialog: an empty report, no message.
    run.setup.countFirst = false;
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    QCOMPARE(msgs.shown().size(), 1);
    // Nothing is printed, but the job was started and has to be ended once all the same.
    QCOMPARE(jobs.last().count("print") + jobs.last().count("printFields"), 0);
    QCOMPARE(jobs.last().count("printEnd"), 1);
}

void TestPrintRun::startFailureAndCancelledOptions() {
    ui::testing::MessageScript msgs;
    RecordingJobs jobs;
    jobs.script().printStartResult = -2;
    Run run(3, 2);
    QCOMPARE(runPrint(run.setup), PrintRunResult::StartFailed);
    // A start that failed still needs printEnd before the job is closed; the same holds for the
    // cancelled options dialog below.
    QCOMPARE(jobs.last().callNames().mid(jobs.last().callNames().size() - 3),
             (QStringList{"printWithBoxStart", "printEnd", "close"}));
    jobs.script().printStartResult = 0;
    jobs.script().optionsDialogResult = report::kUserAbort;
    QCOMPARE(runPrint(run.setup), PrintRunResult::Cancelled);
    QCOMPARE(jobs.last().callNames().mid(jobs.last().callNames().size() - 3),
             (QStringList{"printOptionsDialog", "printEnd", "close"}));
    jobs.script().failOpen = true;
    QCOMPARE(runPrint(run.setup), PrintRunResult::NoJob);
    // The list covers all three runs. The failed start and the cancelled dialog therefore showed
    // no message of the run's own, and just the job that could not be opened did.
    QCOMPARE(msgs.texts(), QStringList{"Druckauftrag kann nicht initialisiert werden!"});
}

void TestPrintRun::failureMidwayClosesWithoutPreview() {
    JobScript script;
    // The second row fails for good, unlike a full page, so it is not tried again. Two copies are
    // asked for to show that the failure ends the whole run and not just the current copy.
    script.failOnFields = 2;
    script.copies = 2;
    script.fieldsEndFull = 1;
    RecordingJobs jobs(script);
    Run run(5, 2);
    QCOMPARE(runPrint(run.setup), PrintRunResult::Failed);
    const auto& rec = jobs.last();
    QCOMPARE(rec.count("printFields"), 2);    // the later copy prints nothing
    QCOMPARE(rec.count("printFieldsEnd"), 2); // -998 once: called once more
    QCOMPARE(rec.count("previewDisplay"), 0);
    // The preview files exist by now and must go, although the preview was not displayed.
    QCOMPARE(rec.count("previewDeleteFiles"), 1);
    QVERIFY(rec.closed);
}

void TestPrintRun::onlyUsedNamesAreRead() {
    JobScript script;
    script.allNamesUsed = false;
    // The form uses "Ort" alone. The run is expected to ask the job which names are in use and to
    // leave the other value functions uncalled, so that unused values cost no reading.
    script.usedVariables = {"Ort"};
    // The end reports a full page five times in a row; the run has to give up after its second
    // attempt and must not loop until it succeeds.
    script.fieldsEndFull = 5;
    RecordingJobs jobs(script);
    Run run(4, 3);
    runPrint(run.setup);
    QCOMPARE(run.reads, 4);                               // "Ort" once per card, "Firma1" never
    QCOMPARE(jobs.last().count("defineVariable"), 3 + 4); // the catalogue's three, then "Ort"
    QCOMPARE(jobs.last().count("printFieldsEnd"), 2);     // and only a second time
}

void TestPrintRun::theJobIsClosedWhenAValueThrows() {
    RecordingJobs jobs;
    Run run(3, 3);
    // Added behind the working entries and called once the job is open, so the exception passes
    // through runPrint() in the middle of the print. Ending and closing the job must therefore
    // happen while the exception unwinds, not in code after the loop.
    run.setup.variables.push_back(
        {QStringLiteral("Ort"), []() -> QString { throw std::runtime_error("weg"); }});
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runPrint(run.setup));
    QVERIFY(jobs.last().closed);
    QCOMPARE(jobs.last().count("printEnd"), 1);
    QCOMPARE(jobs.last().count("previewDisplay"), 0);
}

void TestPrintRun::theWindowGetsItsEventsDuringALongRun_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("list") << 2;
    QTest::newRow("cards") << 3;
}

// A job whose box keeps nothing painting (the recording one) still leaves the window its events while
// the rows are printed.
void TestPrintRun::theWindowGetsItsEventsDuringALongRun() {
    QFETCH(int, type);
    RecordingJobs jobs;
    Run run(30, type);
    // Rows at which the window's events were served.
    QList<int> served;
    QTimer tick;
    // With an interval of 0 the timer fires whenever events are processed. Each different position
    // it notes is thus a row at which the run let the window have its events.
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (served.isEmpty() || served.last() != run.rows.pos) served << run.rows.pos;
    });
    tick.start();
    // Each record and row takes a while, so that the run lasts well past the window's period.
    const auto langsam = [] {
        QThread::msleep(5);
        return QString();
    };
    // Slowed in both places, because the list spends its time in the fields of each row and the
    // cards spend it in the variables of each card.
    run.setup.fields.push_back({QStringLiteral("Ort"), langsam});
    run.setup.variables.push_back({QStringLiteral("Plz"), langsam});
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    tick.stop();
    // Within the window's period after the dialog, and again while rows follow (30 rows of at least
    // 5 ms each: at most eight of them in a period, however slowly they go).
    QVERIFY2(served.size() >= 2 && served.first() <= 9 && served.at(1) > served.first(),
             qPrintable(QStringLiteral("%1 rows served at %2").arg(served.size()).arg(served.value(0))));
    // Handling events between the rows must not lose or repeat one.
    QCOMPARE(printedRows(jobs.last(), type == 2).size(), 30);
}

// Unlike the recording tests, this one needs page breaks that come from the layout itself.
void TestPrintRun::realEngineListToPdf() {
    // The whole way through the real engine into a PDF.
    QTemporaryDir dir;
    report::Project p = report::newProject(report::ProjectType::List);
    report::ReportObject head;
    head.text = QStringLiteral("Kunden ab {Firma1} - Seite {Seite}");
    head.rect = QRectF(15, 10, 180, 8);
    p.objects.append(head);
    report::ReportObject table;
    table.kind = report::ObjectKind::Table;
    // Too low for 40 rows on two pages, so the run has to break pages at least twice; the check
    // below expects three pages or more.
    table.rect = QRectF(15, 20, 180, 60);
    table.columns = {{QStringLiteral("Firma"), QStringLiteral("{Firma1}"), 80, report::Align::Left}};
    p.objects.append(table);
    QVERIFY(report::saveProject(p, dir.filePath(QStringLiteral("kunden.lst")), nullptr));
    const QString pdf = dir.filePath(QStringLiteral("kunden.pdf"));

    ui::testing::DialogScript dialogs;
    dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("CbDrucker"))->setCurrentText(QStringLiteral("PDF-Datei"));
        d->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->setText(pdf);
        d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
    });
    Run run(40, 2, report::kPrintToPrinter);
    run.setup.formsFolder = dir.path();
    run.setup.projectFile = QStringLiteral("kunden.lst");
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);

    QProcess pt;
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pt.waitForFinished(30000));
    const QString txt = QString::fromUtf8(pt.readAllStandardOutput());
    const QStringList pages = txt.split(u'\f', Qt::SkipEmptyParts);
    QVERIFY(pages.size() >= 3);
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY(pages[i].contains(QStringLiteral("- Seite %1").arg(i + 1)));
    for (int i = 1; i <= 40; ++i) {
        // Matches a whole line, with the indent that pdftotext adds. The heading also names a
        // company ("Kunden ab Firma 1 - Seite 1") and is not counted, because its line goes on
        // around the name. The anchor at the end keeps "Firma 1" from matching "Firma 10".
        const QRegularExpression row(QStringLiteral("^\\s*Firma %1$").arg(i),
                                     QRegularExpression::MultilineOption);
        QCOMPARE(txt.count(row), 1);
    }
}

// Past 10,000 pages every row prints (one row a page); only a range the user sets limits the run.
void TestPrintRun::noPageLimitButTheUsersRange() {
    QTemporaryDir dir;
    QCOMPARE(onePerPageList(dir), QStringLiteral("kunden.lst"));
    // Twelve more than 10,000, so that a limit at that number would cut rows off.
    constexpr int kRows = 10'012;

    struct Case {
        int from, to; // 0: all pages
        int firstRow, lastRow;
    };
    // The first case prints all pages; the second asks for pages 10,004 to 10,006, a range that
    // lies wholly behind the 10,000th page. With one row a page, row and page have the same
    // number.
    for (const Case c : {Case{0, 0, 1, kRows}, Case{10'004, 10'006, 10'004, 10'006}}) {
        // Named after the first page, so the two cases do not write to the same PDF.
        const QString pdf = dir.filePath(QStringLiteral("kunden-%1.pdf").arg(c.from));
        ui::testing::DialogScript dialogs;
        dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
            d->findChild<QComboBox*>(QStringLiteral("CbDrucker"))
                ->setCurrentText(QStringLiteral("PDF-Datei"));
            d->findChild<QLineEdit*>(QStringLiteral("EdPdfDatei"))->setText(pdf);
            if (c.from) {
                d->findChild<QRadioButton*>(QStringLiteral("RbSeiten"))->setChecked(true);
                d->findChild<QSpinBox*>(QStringLiteral("SpVon"))->setValue(c.from);
                d->findChild<QSpinBox*>(QStringLiteral("SpBis"))->setValue(c.to);
            }
            d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click();
        });
        Run run(kRows, 2, report::kPrintToPrinter);
        run.setup.formsFolder = dir.path();
        run.setup.projectFile = QStringLiteral("kunden.lst");
        QCOMPARE(runPrint(run.setup), PrintRunResult::Done);

        QProcess pt;
        pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Ten times the usual wait, because the text of more than 10,000 pages has to be read.
        QVERIFY(pt.waitForFinished(300000));
        const QStringList pages =
            QString::fromUtf8(pt.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
        // The range from 10,004 to 10,006 gives 10,006 - 10,004 + 1 = 3 pages.
        QCOMPARE(pages.size(), c.lastRow - c.firstRow + 1);
        for (int row = c.firstRow; row <= c.lastRow; ++row) {
            // The PDF starts with the first page asked for, so with a range index 0 holds page
            // 10,004, which still carries its own number and row.
            const QString& page = pages[row - c.firstRow];
            // The line break behind the number keeps "Seite 1" from matching on page 10.
            QVERIFY2(page.contains(QStringLiteral("Seite %1\n").arg(row)), qPrintable(page));
            QVERIFY2(page.contains(QRegularExpression(QStringLiteral("^\\s*Firma %1$").arg(row),
                                                      QRegularExpression::MultilineOption)),
                     qPrintable(page));
        }
    }
}

// The preview opens with its first page while the run lays out the rest; the pages then all arrive.
void TestPrintRun::previewOpensAtItsFirstPage() {
    QTemporaryDir dir;
    constexpr int kRows = 400;
    Run run(kRows, 2, report::kPrintToPreview);
    run.setup.formsFolder = dir.path();
    run.setup.projectFile = onePerPageList(dir);
    QString pagesAtFirstShow;
    int readsAtFirstShow = -1;
    // Catches the window at its first showing, in the middle of the run. The dialog handler
    // further down is called when the finished preview waits for the user; the comparison of the
    // two moments is the point of the test.
    OnShow first(QStringLiteral("PreviewWindow"), [&](QWidget* w) {
        pagesAtFirstShow = w->findChild<QLabel*>(QStringLiteral("LblSeiten1"))->text();
        readsAtFirstShow = run.reads;
        // isVisibleTo() asks about the button relative to its window, so the answer does not
        // depend on whether the window itself counts as visible yet. While pages are still coming,
        // the run can be cancelled but not printed.
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("BtnAbbrechen1"))->isVisibleTo(w));
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("BtnDrucken1"))->isEnabled());
    });
    ui::testing::DialogScript dialogs;
    dialogs.on(QStringLiteral("PrintOptionsDialog"),
               [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click(); });
    QString pagesAtEnd, lastPage;
    dialogs.on(QStringLiteral("PreviewWindow"), [&](QDialog* d) {
        pagesAtEnd = d->findChild<QLabel*>(QStringLiteral("LblSeiten1"))->text();
        QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("BtnAbbrechen1"))->isVisibleTo(d));
        QVERIFY(d->findChild<QPushButton*>(QStringLiteral("BtnDrucken1"))->isEnabled());
        d->findChild<QToolButton*>(QStringLiteral("BtnLetzte1"))->click();
        // currentPage() counts from 0, the expected number from 1.
        lastPage = QString::number(static_cast<report::PreviewWindow*>(d)->currentPage() + 1);
        d->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
    });
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    QCOMPARE(pagesAtFirstShow, QStringLiteral("von 1"));
    // Far below the 400 rows: the window has to appear after the first page and not after the
    // whole layout. At least one value must have been read for that page.
    QVERIFY2(readsAtFirstShow > 0 && readsAtFirstShow < 10, qPrintable(QString::number(readsAtFirstShow)));
    QCOMPARE(pagesAtEnd, QStringLiteral("von %1").arg(kRows));
    QCOMPARE(lastPage, QString::number(kRows));
    QVERIFY(!previewWindowLeft());
}

// The preview's window is made as the run starts, hidden while the options are asked and the first page
// is laid out; whichever way the run ends before that page, no window is left behind.
void TestPrintRun::previewWindowWaitsHiddenForItsFirstPage() {
    QTemporaryDir dir;
    // Adds 1 for a hidden preview and 100 for a visible one, so the result 1 means exactly one
    // window and that one hidden.
    const auto hiddenPreviews = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("PreviewWindow")) n += w->isVisible() ? 100 : 1;
        return n;
    };
    // Two ways to end without a page: the options are cancelled, or they are accepted and every
    // row is skipped. The second still counts as Done.
    for (const bool accept : {false, true}) {
        Run run(5, 2, report::kPrintToPreview);
        if (accept) run.rows.skipped = {1, 2, 3, 4, 5}; // accepted: every row left out, no page at all
        run.setup.formsFolder = dir.path();
        run.setup.projectFile = onePerPageList(dir);
        int duringOptions = -1;
        ui::testing::DialogScript dialogs;
        dialogs.on(QStringLiteral("PrintOptionsDialog"), [&](QDialog* d) {
            duringOptions = hiddenPreviews();
            d->findChild<QPushButton*>(accept ? QStringLiteral("BtnOk1") : QStringLiteral("BtnAbr1"))
                ->click();
        });
        const PrintRunResult r = runPrint(run.setup);
        QCOMPARE(r, accept ? PrintRunResult::Done : PrintRunResult::Cancelled);
        QCOMPARE(duringOptions, 1);
        // The window existed during the options dialog, but it must not have been opened for the
        // user.
        QVERIFY(!dialogs.opened().contains(QStringLiteral("PreviewWindow")));
        QVERIFY(!previewWindowLeft());
    }
}

// The window behind the preview repaints once the preview's first page is on the screen, not before
// it; its repaint is not lost, and it repaints on later changes as before.
void TestPrintRun::otherWindowsRepaintAfterThePreviewsFirstPage() {
    // Counts its repaints from the start but notes them in order once that pointer is set, which
    // happens as the preview is shown. Earlier repaints would otherwise stand before the page and
    // spoil the comparison.
    struct Behind : QWidget {
        QStringList* order = nullptr;
        int paints = 0;
        void paintEvent(QPaintEvent*) override {
            ++paints;
            if (order) order->append(QStringLiteral("behind"));
        }
    } behind;
    behind.resize(400, 300);
    behind.show();
    // The window has to be on the screen first, or its later update() might bring no repaint.
    QVERIFY(QTest::qWaitForWindowExposed(&behind));
    QTemporaryDir dir;
    Run run(200, 2, report::kPrintToPreview);
    run.setup.formsFolder = dir.path();
    run.setup.projectFile = onePerPageList(dir);
    run.setup.window = &behind;
    QStringList order;
    struct PagePainted : QObject {
        QStringList* order;
        bool eventFilter(QObject* o, QEvent* e) override {
            // A paint of the canvas counts once it has a page picture; an empty canvas painted
            // earlier is not the first page. The contains() check keeps the note to a single
            // entry.
            if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("PreviewCanvas") &&
                !static_cast<QLabel*>(o)->pixmap().isNull() && !order->contains(QStringLiteral("page")))
                order->append(QStringLiteral("page"));
            return false;
        }
    } pagePainted;
    pagePainted.order = &order;
    qApp->installEventFilter(&pagePainted);
    int paintsWithPreview = -1;
    ui::testing::DialogScript dialogs;
    dialogs.on(QStringLiteral("PrintOptionsDialog"),
               [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click(); });
    // As the preview's showing changes the colours of the window behind it.
    OnShow shown(QStringLiteral("PreviewWindow"), [&](QWidget*) {
        // Notes begin here, and the update() asks for a repaint at the very moment the preview
        // appears and its page is not painted yet. The run has to hold that repaint back.
        behind.order = &order;
        behind.update();
    });
    dialogs.on(QStringLiteral("PreviewWindow"), [&](QDialog* d) {
        // Waits with the preview still open: the repaint that was held back must come by itself
        // and not need the preview to close.
        QTRY_VERIFY(order.contains(QStringLiteral("behind")));
        paintsWithPreview = behind.paints;
        d->findChild<QPushButton*>(QStringLiteral("BtnSchliessen1"))->click();
    });
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    // The filter watches the whole application and is taken off as soon as the run is over, before
    // the last repaint check.
    qApp->removeEventFilter(&pagePainted);
    QVERIFY2(order.value(0) == QLatin1String("page"), qPrintable(order.join(u',')));
    QVERIFY(paintsWithPreview > 0);
    // Checks that repainting is back to normal for the window after the run.
    const int before = behind.paints;
    behind.update();
    QTRY_VERIFY(behind.paints > before);
}

// Abbrechen, the window's close button or Esc in the open preview stop the run; the preview closes.
void TestPrintRun::cancelInTheOpenPreviewStopsTheRun_data() {
    // The object name of the button to click; empty stands for the Esc key.
    QTest::addColumn<QString>("how");
    QTest::newRow("Abbrechen") << "BtnAbbrechen1";
    QTest::newRow("Schliessen") << "BtnSchliessen1";
    QTest::newRow("Esc") << "";
}

void TestPrintRun::cancelInTheOpenPreviewStopsTheRun() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    constexpr int kRows = 300;
    Run run(kRows, 2, report::kPrintToPreview);
    run.setup.formsFolder = dir.path();
    run.setup.projectFile = onePerPageList(dir);
    // Acts at the first showing, when one page is there and the run is still working on the
    // others.
    OnShow first(QStringLiteral("PreviewWindow"), [&](QWidget* w) {
        if (how.isEmpty())
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->findChild<QPushButton*>(how)->click();
    });
    ui::testing::DialogScript dialogs;
    dialogs.on(QStringLiteral("PrintOptionsDialog"),
               [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("BtnOk1"))->click(); });
    QCOMPARE(runPrint(run.setup), PrintRunResult::Aborted);
    QVERIFY(first.seen);
    // Fewer than 150 reads for 300 rows show that the run stopped early and did not just close the
    // window after laying out all pages.
    QVERIFY2(run.reads < kRows / 2, qPrintable(QString::number(run.reads)));
    // The finished preview would have been opened as a dialog; after a cancel that step must be
    // left out.
    QVERIFY(!dialogs.opened().contains(QStringLiteral("PreviewWindow")));
    QVERIFY(!previewWindowLeft());
}

// Both halves read the forms folder from the installation settings when the caller names none,
// and leave it in FormularPfad and FormularVerzeichnis; values are formatted as the runs print them.
void TestPrintRun::formsFolderAndValuesFromTheSettings() {
    CoreFixture f;
    f.openSettings();
    db::Table& e = DM1->tblEinst1;
    // The folder is written to the settings record and posted before the run, since the run reads
    // it from there.
    e.first();
    e.edit();
    e.fieldByName("NPForm").setAsString(f.path("formulare"));
    e.post();
    // Emptied so that the values found afterwards must have been set by the run, not left by an
    // earlier test.
    FormularPfad.clear();
    FormularVerzeichnis.clear();
    RecordingJobs jobs;
    Run run(2, 3);
    run.setup.formsFolder.clear();
    QCOMPARE(runPrint(run.setup), PrintRunResult::Done);
    QCOMPARE(FormularPfad, f.path("formulare"));
    QCOMPARE(FormularVerzeichnis, f.path("formulare"));
    QVERIFY(jobs.last().calls.join('\n').contains(f.path("formulare/adressen.lst")));
    DesignerSetup d;
    d.projectFile = QStringLiteral("karte.crd");
    d.projectType = 3;
    // Emptied again, because the print run has just filled it and the designer has to set it by
    // itself. Its setup names no folder either.
    FormularVerzeichnis.clear();
    QString pfad;
    QCOMPARE(runDesigner(d, &pfad), DesignerResult::Done);
    QCOMPARE(pfad, f.path("formulare/karte.crd"));
    QCOMPARE(FormularVerzeichnis, f.path("formulare"));
}

void TestPrintRun::valuesAsPrinted() {
    CoreFixture f;
    f.openSettings();
    db::Database& d = *db::Database::byAlias(QStringLiteral("STEUERDAT"));
    d.createTable(QStringLiteral("druckwerte"), {{QStringLiteral("Lfdnr"), db::FieldType::AutoInc},
                                                 {QStringLiteral("Zeitpunkt"), db::FieldType::DateTime},
                                                 {QStringLiteral("Tag"), db::FieldType::Date},
                                                 {QStringLiteral("Name"), db::FieldType::String, 40}});
    // The first row has a time of day and a date. The second has midnight, an empty date and an
    // empty name, for the cases in which parts of the output fall away.
    d.exec("INSERT INTO druckwerte (Zeitpunkt, Tag, Name) VALUES ('2026-03-07T09:05:00', '2026-03-07', "
           "'Müller'), ('2026-03-07T00:00:00', NULL, '')");
    db::Table t;
    t.setDatabaseName(QStringLiteral("STEUERDAT"));
    t.setTableName(QStringLiteral("druckwerte"));
    t.open();
    t.first();
    QCOMPARE(druckText(t.fieldByName("Zeitpunkt")), QString("07.03.2026 09:05:00"));
    // A date field prints without a time, while the date and time field above keeps its seconds.
    QCOMPARE(druckText(t.fieldByName("Tag")), QString("07.03.2026"));
    QCOMPARE(druckText(t.fieldByName("Name")), QString("Müller"));
    t.next();
    QCOMPARE(druckText(t.fieldByName("Zeitpunkt")), QString("07.03.2026")); // midnight: the date alone
    // A date that is NULL prints as empty text and not as some default date.
    QCOMPARE(druckText(t.fieldByName("Tag")), QString());
}

// The designer job: options, sample sets, prohibited actions and the designer, in this order.
void TestPrintRun::designerCallOrder() {
    RecordingJobs jobs;
    ui::testing::MessageScript msgs;
    DesignerSetup d;
    d.projectType = 2;
    d.formsFolder = QStringLiteral("/formulare");
    d.projectFile = QStringLiteral("adressen.lst");
    d.prohibitedActions = {524, 519, 515};
    d.defineCatalogue = [](int job) {
        report::job(job)->defineVariableStart();
        report::job(job)->defineVariable(QStringLiteral("Firma1"), QStringLiteral("Beispiel"));
    };
    QString pfad;
    QCOMPARE(runDesigner(d, &pfad), DesignerResult::Done);
    QCOMPARE(pfad, QStringLiteral("/formulare/adressen.lst"));
    QCOMPARE(FormularVerzeichnis, QStringLiteral("/formulare"));
    const QStringList calls = jobs.last().calls;
    const QStringList erwartet = {"setCompatibility(1124)",
                                  "setOption(0, 1)",
                                  "setOption(9, 1)",
                                  "setOption(20, 1)",
                                  "setOption(22, 1)",
                                  "defineVariableStart()",
                                  "prohibitDesignerAction(524)",
                                  "prohibitDesignerAction(519)",
                                  "prohibitDesignerAction(515)",
                                  "designer(Designer, 2, /formulare/adressen.lst)"};
    // Each expected call must stand later in the record than the one before it; other calls may
    // lie between them. A missing call gives index -1, which is not greater than the start value
    // of -1, so it fails even in first place.
    int zuletzt = -1;
    for (const QString& c : erwartet) {
        const int i = int(calls.indexOf(c));
        QVERIFY2(i > zuletzt, qPrintable(c));
        zuletzt = i;
    }
    QVERIFY(jobs.last().closed);
    QVERIFY(msgs.texts().isEmpty());
    QVERIFY(calls.join(' ').contains("setOptionString(12")); // the extension modules
}

void TestPrintRun::designerFailuresAndProjectDialog() {
    RecordingJobs jobs;
    ui::testing::MessageScript msgs;
    DesignerSetup d;
    d.projectType = 1;
    d.formsFolder = QStringLiteral("/formulare");
    d.projectFile = QStringLiteral("etikett.lbl");
    jobs.script().designerResult = -1;
    QCOMPARE(runDesigner(d), DesignerResult::StartFailed);
    QCOMPARE(msgs.texts(), QStringList{"Kann Designer nicht starten!"});
    QCOMPARE(msgs.shown().last().type, ui::MsgType::Error);
    d.startFailureAsError = false; // the new-form dialog tells it as information
    QCOMPARE(runDesigner(d), DesignerResult::StartFailed);
    QCOMPARE(msgs.shown().last().type, ui::MsgType::Information);
    QVERIFY(jobs.last().closed);
    // This project is a label form, for which option 20 is not set; the list project in
    // designerCallOrder() does set it.
    QVERIFY(!jobs.last().calls.join(' ').contains("setOption(20"));

    // Project-file dialog: cancelled silently, failed with its message, a new name allowed in mode 1.
    jobs.script().designerResult = 0;
    // The comparisons below cover the whole list, so the messages of the failed starts have to go
    // first.
    msgs.clear();
    d.fileDialog = true;
    // With the file dialog switched on, this is the pattern the dialog offers; the project to open
    // is the path that comes back from it.
    d.projectFile = QStringLiteral("*.lbl");
    jobs.script().fileDialogResult = report::kUserAbort;
    QCOMPARE(runDesigner(d), DesignerResult::Cancelled);
    QVERIFY(msgs.texts().isEmpty());
    QVERIFY(!jobs.last().calls.join(' ').contains("designer("));
    // A negative result other than the user's cancel is a failure and gets a message; the cancel
    // above stays silent.
    jobs.script().fileDialogResult = -2;
    QCOMPARE(runDesigner(d), DesignerResult::DialogFailed);
    QCOMPARE(msgs.texts(), QStringList{"Es wird schon gedruckt!"});
    QCOMPARE(msgs.shown().last().type, ui::MsgType::Error);
    jobs.script().fileDialogResult = report::kOk;
    jobs.script().fileDialogPath = QStringLiteral("/formulare/neu.lbl");
    d.mode = 1;
    QString pfad;
    QCOMPARE(runDesigner(d, &pfad), DesignerResult::Done);
    QCOMPARE(pfad, QStringLiteral("/formulare/neu.lbl"));
    // Mode 1 adds the flag for new names to the type number 1; mode 2 below passes the plain 1, so
    // there a name must exist already.
    QVERIFY(jobs.last().calls.contains(
        QStringLiteral("selectFileDialog(, %1, /formulare/*.lbl)").arg(1 | report::kFileDialogAllowNew)));
    // The designer opens the path chosen in the dialog, not the pattern from the setup.
    QVERIFY(jobs.last().calls.contains("designer(Designer, 1, /formulare/neu.lbl)"));

    // Mode 2 deletes the chosen project; no sets, no designer.
    d.mode = 2;
    msgs.clear();
    // The scripted path is still /formulare/neu.lbl, which is not on the disk. The result is
    // Deleted all the same, and the missing file is told in a message.
    QCOMPARE(runDesigner(d), DesignerResult::Deleted);
    QVERIFY(jobs.last().calls.contains("selectFileDialog(Löschen, 1, /formulare/*.lbl)"));
    QVERIFY(!jobs.last().calls.join(' ').contains("designer("));
    QCOMPARE(msgs.texts(), QStringList{"Datei </formulare/neu.lbl> nicht gefunden!"});
    QVERIFY(jobs.last().closed);
}

// The application object has to exist before the first test runs, since the tests make windows and
// put event filters on qApp.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestPrintRun t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_printrun.moc"
