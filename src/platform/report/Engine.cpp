#include "platform/report/Engine.h"

#include "platform/report/PreviewWindow.h"
#include "platform/report/Windows.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ProgressDialog.h"
#include "platform/ui/WindowSize.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog> // complete for the progress box's pointer
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <map>

#include <malloc.h>

namespace report {

namespace {
// How long the run lays out before the window gets its events: well inside a tenth of a second, so
// that neither painting nor "Abbrechen" waits noticeably.
constexpr qint64 kEventsEveryMs = 40;
// The longest the run waits for the preview's first page before it lays out the next ones.
constexpr qint64 kFirstPageWaitMs = 500;

// Every page of a run frees what it took (its texts, the compressed page stream) and takes as much for
// the next. glibc gives the heap's top back at a free as soon as it exceeds its trim threshold and
// faults it in again at the next page: two system calls a page that, on a busy machine, wait for every
// core running one of the program's threads. While runs lay out pages the top stays; the trim after the
// run gives it back.
int runsKeepingHeap = 0;
constexpr int kTrimThreshold = 128 * 1024; // glibc's own, which the program does not change
constexpr int kRunTrimThreshold = 64 << 20;
void keepHeapTop(bool keep) {
    if (keep ? runsKeepingHeap++ == 0 : --runsKeepingHeap == 0)
        mallopt(M_TRIM_THRESHOLD, keep ? kRunTrimThreshold : kTrimThreshold);
}

// The PDF writer (the printer's output goes through it as well) compresses every page through buffers
// of 16 MB that it takes and frees for the page. Above the program's mapping threshold (1 MB, set at its
// start) each is a mapping of its own, and giving one back waits for every core running one of the
// program's threads: on a busy machine a third of a second on the window's thread, once in some
// thousand pages. While pages are written such blocks come from the heap, whose top the run keeps.
int outputsOnHeap = 0;
constexpr int kMapThreshold = 1 << 20;
constexpr int kOutputMapThreshold = 32 << 20;
static_assert(2 * kOutputMapThreshold <= kRunTrimThreshold, "the freed buffers stay below the kept top");
void largeBlocksOnHeap(bool on) {
    if (on ? outputsOnHeap++ == 0 : --outputsOnHeap == 0)
        mallopt(M_MMAP_THRESHOLD, on ? kOutputMapThreshold : kMapThreshold);
}

// While the preview's first page is awaited, the other windows' repaints wait for it: the options
// dialog's closing and the preview's showing each change the colours of the window behind, and its
// repaint (the list with its rows) came before the preview's own picture. They are asked for again
// once the page is on the screen.
class RepaintsAfter : public QObject {
public:
    explicit RepaintsAfter(QWidget* front) : front_(front) { qApp->installEventFilter(this); }
    ~RepaintsAfter() override {
        qApp->removeEventFilter(this);
        // Posted anew, not asked for by update(): the window counts the request it got as pending.
        for (const QPointer<QWidget>& w : std::as_const(waiting_))
            if (w) QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::UpdateRequest || !o->isWidgetType() || !front_) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->window() == front_) return false;
        if (!waiting_.contains(w)) waiting_.append(w);
        return true;
    }

private:
    QPointer<QWidget> front_;
    QList<QPointer<QWidget>> waiting_;
};

} // namespace

// Streams finished pages to a printer or a PDF file.
class PageOutput {
public:
    explicit PageOutput(const PrintOptions& options) : options_(options) { largeBlocksOnHeap(true); }
    ~PageOutput() { largeBlocksOnHeap(false); }
    PageOutput(const PageOutput&) = delete;
    PageOutput& operator=(const PageOutput&) = delete;

    bool add(const PreparedPage& page, QString* error) {
        if (!painter_.isActive()) {
            if (!begin(page.size, error)) return false;
        } else {
            device_->setPageSize(QPageSize(page.size, QPageSize::Millimeter));
            if (!device_->newPage()) {
                if (error) *error = QStringLiteral("Die nächste Seite kann nicht gedruckt werden.");
                return false;
            }
        }
        drawPage(painter_, page, dpmm_);
        return true;
    }
    bool finish() { return !painter_.isActive() || painter_.end(); }

private:
    bool begin(const QSizeF& size, QString* error) {
        // Copies are laid out by the run itself, not asked of the printer.
        device_ = beginPrintDevice(options_, size, painter_, error, false);
        if (!device_) return false;
        dpmm_ = device_->logicalDpiX() / 25.4;
        return true;
    }

    PrintOptions options_;
    std::unique_ptr<QPagedPaintDevice> device_;
    QPainter painter_;
    double dpmm_ = 1.0;
};

Engine::Engine() = default;
Engine::~Engine() {
    if (builder_) keepHeapTop(false);
    closePreviewWindow();
    const bool ran = pagesOut_ > 0 || !preview_.empty();
    preview_.clear();
    builder_.reset();
    output_.reset();
    if (ran) releaseFreedMemory();
}

PreviewWindow* Engine::previewWindow() const {
    return previewWindow_.data();
}

void Engine::closePreviewWindow() {
    delete previewWindow_.data();
    previewWindow_.clear();
    delete readyPreview_.data();
    readyPreview_.clear();
}

// The window of a preview run, made as the run starts: as it shows once its first page is laid out,
// with the progress and "Abbrechen" of a running run, on the screen with its frame.
void Engine::makeReadyPreview() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    readyPreview_ = new PreviewWindow(preview_, QString(), window_);
    readyPreview_->setAttribute(Qt::WA_DeleteOnClose, false);
    readyPreview_->setWindowModality(Qt::ApplicationModal);
    readyPreview_->setRunning(true);
    ui::fitToScreen(readyPreview_);
    QStringList fonts;
    auto add = [&fonts](const FontSpec& font) {
        const QString f = toQFont(font).toString();
        if (!fonts.contains(f)) fonts.append(f);
    };
    for (const ReportObject& o : project_->objects) {
        if (o.kind == ObjectKind::Table) {
            add(o.font);
            add(o.headerFont);
        } else if (o.kind == ObjectKind::Text) {
            add(o.font);
        }
    }
    readyPreview_->prepareFirstPage(project_->pageSize(), fonts);
}

// The preview opens with its first page; the run goes on behind it with the window's own progress
// and "Abbrechen", so a long list is looked at long before its last page is laid out.
void Engine::showEarlyPreview() {
    if (previewWindow_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (!readyPreview_) makeReadyPreview();
    previewWindow_ = readyPreview_;
    readyPreview_.clear();
    if (!previewWindow_) return;
    previewWindow_->pagesAdded();
    box_.reset(); // the preview shows the progress from here on
    boxWanted_ = false;
    previewWindow_->drawFirstPageAhead();
    // From here on the run serves the window now and then: the preview's input reaches it, other input
    // waits for the run's end (the gate hands it on then).
    previewInput_.emplace(ui::takesAllOf(previewWindow_));
    previewGate_.emplace();
    previewWindow_->show();
    // The window's events until the first page is on the screen (fitted, drawn, painted), not only
    // when the run next gives the window its events. The page painter posts the page; the timer
    // bounds each wait for an event.
    QElapsedTimer waited;
    waited.start();
    QTimer wake;
    wake.start(5);
    {
        const RepaintsAfter later(previewWindow_);
        while (previewWindow_ && previewWindow_->pageDrawing() && waited.elapsed() < kFirstPageWaitMs)
            db::offthread::serveWindow(true);
    }
    wake.stop();
    db::offthread::serveWindow();
    boxTimer_.restart();
}

void Engine::setOptionString(int, const QString&) {
    // Extension modules and every other option string: nothing to load here.
}

void Engine::setOption(int, int) {}

int Engine::printWithBoxStart(int projectType, const QString& projectPath, int optionWord, int boxStyle,
                              QWidget* window, const QString& title) {
    if (printing()) return kFailed;
    const auto type = projectTypeFromInt(projectType);
    if (!type) return kFailed;
    QString error;
    project_ = loadProject(projectPath, *type, &error);
    if (!project_) {
        ui::MessageDlg(error, ui::MsgType::Error, ui::mbOk);
        return kFailed;
    }
    optionWord_ = optionWord;
    window_ = window;
    usedFields_.clear();
    usedVariables_.clear();
    for (const QString& n : project_->fieldNames())
        usedFields_.insert(n);
    for (const QString& n : project_->variableNames())
        usedVariables_.insert(n);
    // A name in a table column that is no field is taken from the variables.
    for (const QString& n : std::as_const(usedFields_))
        if (!fields_.contains(n)) usedVariables_.insert(n);
    if (!builder_) keepHeapTop(true);
    builder_ = std::make_unique<PageBuilder>(*project_, vars_, fields_);
    pageFullPending_ = false;
    failed_ = false;
    cancelled_ = false;
    pageInCopy_ = 0;
    finishedInCopy_ = 0;
    pagesOut_ = 0;
    closePreviewWindow();
    preview_.clear();
    output_.reset();
    box_.reset();
    previewInput_.reset();
    previewGate_.reset();
    if (optionWord == kPrintToPreview) makeReadyPreview();
    boxWanted_ = boxStyle != 0 && qobject_cast<QApplication*>(QCoreApplication::instance());
    boxTitle_ = title;
    return kOk;
}

int Engine::printOptionsDialog(QWidget* window, const QString& title) {
    if (!printing()) return kFailed;
    box_.reset(); // its delay starts again when the printing goes on
    const bool ok = runPrintOptionsDialog(window, title, options_, optionWord_ == kPrintToPreview);
    return ok ? kOk : kUserAbort;
}

int Engine::printerName(QString* printer, QString* port) {
    if (printer) {
        if (optionWord_ == kPrintToPreview)
            *printer = QStringLiteral("Vorschau");
        else if (!options_.pdfFile.isEmpty())
            *printer = QStringLiteral("PDF-Datei");
        else
            *printer = options_.printer.isEmpty() ? QPrinterInfo::defaultPrinterName() : options_.printer;
    }
    if (port) *port = optionWord_ == kPrintToPreview ? QString() : options_.pdfFile;
    return kOk;
}

int Engine::printGetOption(int option) {
    switch (option) {
    case kPrintOptionCopies:
        return options_.copies;
    // The print run makes the copies itself; the layer never multiplies them.
    case kPrintOptionCopiesSupported:
        return -1;
    case kPrintOptionFirstPage:
        return options_.firstPage;
    case kPrintOptionLastPage:
        return options_.lastPage;
    }
    return 0;
}

int Engine::printSetOption(int option, int value) {
    switch (option) {
    case kPrintOptionCopies:
        options_.copies = std::max(1, value);
        break;
    case kPrintOptionFirstPage:
        options_.firstPage = std::max(1, value);
        break;
    case kPrintOptionLastPage:
        options_.lastPage = std::max(1, value);
        break;
    default:
        break;
    }
    return kOk;
}

int Engine::printCurrentPage() {
    if (!printing()) return 0;
    return builder_->pageOpen() ? pageInCopy_ : pageInCopy_ + 1;
}

int Engine::printSetBoxText(const QString& text, int percent) {
    if (!printing()) return kFailed;
    if (previewWindow_) {
        if (boxTimer_.elapsed() > kEventsEveryMs || percent >= 100) {
            previewWindow_->setProgress(percent);
            db::offthread::serveWindow();
            boxTimer_.restart();
        }
        if (!previewWindow_ || previewWindow_->cancelled()) {
            cancelled_ = true;
            return kUserAbort;
        }
    } else if (boxWanted_) {
        if (!box_) {
            box_ = std::make_unique<ui::ProgressDialog>(window_.data(), boxTitle_);
            // The options dialog's loop served the window until the run began; a turn at the first row
            // repainted it while the first page was still being laid out.
            box_->windowServedJustNow();
        }
        box_->setText(text);
        box_->step(std::clamp(percent, 0, 100), 100);
        if (box_->cancelled()) {
            cancelled_ = true;
            return kUserAbort;
        }
    }
    return kOk;
}

int Engine::flushPages() {
    while (auto page = builder_->takeFinishedPage()) {
        const int number = ++finishedInCopy_;
        if (number < options_.firstPage || number > options_.lastPage) continue;
        if (optionWord_ == kPrintToPreview) {
            QString error;
            if (!preview_.append(*page, &error)) {
                failed_ = true;
                ui::MessageDlg(error, ui::MsgType::Error, ui::mbOk);
                return kFailed;
            }
            ++pagesOut_;
            if (!previewWindow_) showEarlyPreview();
            continue;
        }
        if (!output_) output_ = std::make_unique<PageOutput>(options_);
        QString error;
        if (!output_->add(*page, &error)) {
            failed_ = true;
            ui::MessageDlg(error, ui::MsgType::Error, ui::mbOk);
            return kFailed;
        }
        ++pagesOut_;
    }
    return kOk;
}

int Engine::print() {
    if (!printing() || failed_) return kFailed;
    switch (project_->type) {
    case ProjectType::List:
        // Every call begins a page: the first, or the next after a full one.
        builder_->openListPage();
        ++pageInCopy_;
        pageFullPending_ = false;
        break;
    case ProjectType::Label:
        if (!builder_->pageOpen()) ++pageInCopy_;
        builder_->addLabel();
        break;
    case ProjectType::Card:
        ++pageInCopy_;
        builder_->addCard();
        break;
    }
    return flushPages();
}

int Engine::printFields() {
    if (!printing() || failed_) return kFailed;
    if (project_->type != ProjectType::List) return kFailed;
    if (pageFullPending_) return kPageFull;
    if (!builder_->pageOpen()) {
        builder_->openListPage();
        ++pageInCopy_;
    }
    if (!builder_->addRow()) {
        pageFullPending_ = true;
        return kPageFull;
    }
    // The preview's first page is drawn while its rows are laid out, a few at a time.
    if (readyPreview_ && pagesOut_ == 0 && finishedInCopy_ == 0 && options_.firstPage <= 1)
        if (const PreparedPage* page = builder_->openPageSoFar()) readyPreview_->drawFirstPageSoFar(*page);
    return flushPages();
}

int Engine::printFieldsEnd() {
    if (!printing() || failed_) return kFailed;
    return kOk;
}

int Engine::printBeginCopy() {
    if (!printing() || failed_) return kFailed;
    builder_->finishPage();
    builder_->restartSheet();
    const int rc = flushPages();
    pageInCopy_ = 0;
    finishedInCopy_ = 0;
    pageFullPending_ = false;
    return rc;
}

int Engine::printEnd(int) {
    if (!printing()) return kFailed;
    builder_->finishPage();
    int rc = failed_ ? kFailed : flushPages();
    if (output_ && !output_->finish() && rc == kOk) {
        rc = kFailed;
        ui::MessageDlg(QStringLiteral("Der Druck konnte nicht abgeschlossen werden."), ui::MsgType::Error,
                       ui::mbOk);
    }
    output_.reset();
    builder_.reset();
    keepHeapTop(false);
    box_.reset();
    boxWanted_ = false;
    // The run is over: what was typed elsewhere meanwhile reaches its windows.
    previewInput_.reset();
    previewGate_.reset();
    if (previewWindow_) {
        previewWindow_->setRunning(false);
        // The layout is done: what it measured and freed goes back while the preview is looked at, so
        // the trim after the preview closes has only what the preview and the run's rows held.
        releaseFreedMemory();
    }
    if (rc != kOk || cancelled_) { // no half preview of a broken or stopped print
        closePreviewWindow();
        preview_.clear();
    }
    return rc;
}

int Engine::previewDisplay(const QString&, const QString& title, QWidget* window) {
    if (printing()) return kFailed;
    if (preview_.empty()) return kFailed;
    if (!previewWindow_) {
        previewWindow_ = new PreviewWindow(preview_, title, window);
    } else {
        // Shown since its first page; now as the modal preview it is.
        previewWindow_->hide();
        if (!title.isEmpty()) previewWindow_->setWindowTitle(QStringLiteral("Vorschau - %1").arg(title));
    }
    previewWindow_->pagesAdded();
    ui::execModal(previewWindow_);
    closePreviewWindow();
    return kOk;
}

int Engine::previewDeleteFiles(const QString&, const QString&) {
    closePreviewWindow();
    preview_.clear();
    return kOk;
}

int Engine::selectFileDialog(QWidget* window, const QString& title, int projectType, QString* path) {
    const auto type = projectTypeFromInt(projectType & ~kFileDialogAllowNew);
    if (!type || !path) return kFailed;
    return runProjectFileDialog(window, title, *type, projectType & kFileDialogAllowNew, path);
}

int Engine::designer(QWidget* window, const QString& title, int projectType, const QString& projectPath) {
    const auto type = projectTypeFromInt(projectType);
    if (!type || projectPath.isEmpty() || printing()) return kFailed;
    return runDesigner(window, title, *type, projectPath, vars_, fields_);
}

// -- job registry --

namespace {

std::map<int, std::unique_ptr<Job>>& jobs() {
    static std::map<int, std::unique_ptr<Job>> j;
    return j;
}

JobFactory& factory() {
    static JobFactory f;
    return f;
}

int nextHandle = 1;
int dialogMode = 0;

} // namespace

int openJob(int language) {
    std::unique_ptr<Job> j = factory() ? factory()(language) : std::make_unique<Engine>();
    if (!j) return kNoJob;
    const int handle = nextHandle++;
    jobs().emplace(handle, std::move(j));
    return handle;
}

Job* job(int handle) {
    auto it = jobs().find(handle);
    return it == jobs().end() ? nullptr : it->second.get();
}

void closeJob(int handle) {
    jobs().erase(handle);
}

int openJobCount() {
    return int(jobs().size());
}

void setDialogMode(int mode) {
    dialogMode = mode;
}

namespace {
// The thread that gives the heap's free pages back. The trim asks the system once for every hole the
// run's many small pieces left (about 300 after a list of a million rows), and each call waits for all
// cores running one of the program's threads: a tenth of a second alone, a third of a second on a busy
// machine. It holds the heap's lock meanwhile, so it starts once the window has painted what the
// preview's closing uncovered: a window thread that allocates beyond its own cache waits for it.
constexpr int kTrimAfterMs = 200;
QThreadPool& trimmer() {
    static QPointer<QThreadPool> pool;
    if (!pool) pool = newOneThreadPool();
    return *pool;
}
} // namespace

void releaseFreedMemory() {
    static bool pending = false;
    const auto release = [] {
        pending = false;
        TextMeasure::forget();
        // Started once the closed preview's memory is freed, so that the trim finds it.
        trimmer().start([] { malloc_trim(0); });
    };
    // Once, when the run has returned and freed the rest of what it held (its rows, its keys).
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        TextMeasure::forget();
        malloc_trim(0);
        return;
    }
    if (pending) return;
    pending = true;
    QTimer::singleShot(kTrimAfterMs, app, release);
}

QThreadPool* newOneThreadPool() {
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    return pool;
}

JobFactory setJobFactory(JobFactory f) {
    JobFactory old = std::move(factory());
    factory() = std::move(f);
    return old;
}

} // namespace report
