#include "platform/report/PreviewWindow.h"

#include "platform/db/OffThread.h"
#include "platform/report/Windows.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowMemory.h"

#include <QBackingStore>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace report {

namespace {
constexpr double kPreviewDpi = 96.0;
constexpr QSize kFirstSize(900, 800);
// Zoom choices; negative values fit the page width (-1) or the whole page (-2).
const QList<QPair<QString, double>> kZooms = {
    {QStringLiteral("50 %"), 0.5},      {QStringLiteral("75 %"), 0.75}, {QStringLiteral("100 %"), 1.0},
    {QStringLiteral("150 %"), 1.5},     {QStringLiteral("200 %"), 2.0}, {QStringLiteral("Seitenbreite"), -1},
    {QStringLiteral("Ganze Seite"), -2}};

// The thread that draws preview pages: a page of a long list is a picture of megabytes whose memory
// is touched for the first time while it is filled, which on a busy machine held the window for
// half a second.
QThreadPool& pagePainter() {
    static QPointer<QThreadPool> pool;
    if (!pool) pool = newOneThreadPool();
    return *pool;
}

// The threads that map in the memories of a window and its first picture, one each, while the page
// painter readies its fonts.
QThreadPool& memoryPreparer() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = newOneThreadPool();
        pool->setMaxThreadCount(2);
    }
    return *pool;
}

// Fonts of their own for the painter's thread: a copy shares the font's caches, which the window's
// thread fills while it lays out the next pages. `own` pairs each font with the painter's.
void ownFonts(PreparedPage& page, QList<std::pair<QFont, QFont>>& own) {
    for (PageOp& op : page.ops) {
        auto it = std::find_if(own.begin(), own.end(), [&](const auto& f) { return f.first == op.font; });
        if (it == own.end()) {
            QFont f;
            f.fromString(op.font.toString());
            it = own.insert(own.end(), {op.font, f});
        }
        op.font = it->second;
    }
}

void ownFonts(PreparedPage& page) {
    QList<std::pair<QFont, QFont>> own;
    ownFonts(page, own);
}

// Operations [from, end) of `page`, as a part of it.
PreparedPage partOf(const PreparedPage& page, size_t from) {
    PreparedPage part;
    part.size = page.size;
    part.ops.assign(page.ops.begin() + qsizetype(from), page.ops.end());
    return part;
}

// Rows handed to the painter together: enough that the hand-overs cost little, few enough that the
// painter keeps up with the rows laid out.
constexpr size_t kOpsPerPart = 64;

// The letters a list or form mostly shows, each font once at `dpi`, with the page's own drawing: loads
// the fonts on this thread, draws the letters into its cache and readies a line's drawing.
void drawLettersOnce(const QStringList& fonts, double dpi) {
    static const QString letters[] = {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ÄÖÜ"),
                                      QStringLiteral("abcdefghijklmnopqrstuvwxyz äöüß"),
                                      QStringLiteral("0123456789 .,:;-+/&()@'\"!?%€#*_")};
    PreparedPage page;
    page.size = QSizeF(60, 8);
    for (const QString& description : fonts) {
        QFont font;
        if (!font.fromString(description)) continue;
        for (const QString& text : letters) {
            PageOp op;
            op.rect = QRectF(1, 1, 58, 6);
            op.text = text;
            op.font = font;
            op.flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
            page.ops.push_back(op);
        }
    }
    PageOp line;
    line.kind = PageOp::Line;
    line.rect = QRectF(QPointF(1, 7), QPointF(59, 7));
    page.ops.push_back(line);
    (void)renderPage(page, dpi);
}

} // namespace

struct PreviewWindow::Mailbox {
    std::mutex lock;
    PreviewWindow* window;
};

// Touched only on the painter's thread once handed over.
struct PreviewWindow::PartsPicture {
    QSizeF mm;
    double dpi = 0;
    std::shared_ptr<PictureMemory> memory; // until the picture is begun
    QImage picture;
    bool failed = false; // a part could not be drawn: the page is incomplete
    void draw(const PreparedPage& part) {
        if (failed) return;
        failed = !db::offthread::guarded("Seitenmaler", [&] {
            if (picture.isNull()) picture = blankPage(mm, dpi, std::move(memory));
            renderOnto(picture, part, dpi);
        });
    }
};

// Hands a page's picture drawn on the painter's thread to its window, if the window is still there.
void PreviewWindow::deliver(const std::shared_ptr<Mailbox>& mailbox, const Wish& wish, QImage img,
                            bool failed) {
    std::lock_guard l(mailbox->lock);
    if (PreviewWindow* w = mailbox->window)
        QMetaObject::invokeMethod(
            w,
            [w, wish, img = std::move(img), failed]() mutable {
                w->pagePainted(wish, std::move(img), failed);
            },
            Qt::QueuedConnection);
}

PreviewWindow::PreviewWindow(const PageStore& pages, const QString& title, QWidget* parent)
    : QDialog(parent), pages_(pages), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->window = this;
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vorschau") : QStringLiteral("Vorschau - %1").arg(title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(kFirstSize);

    auto tool = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setMinimumWidth(32);
        return b;
    };
    BtnErste1 = tool("BtnErste1", QStringLiteral("|◀"), QStringLiteral("Erste Seite"));
    BtnZurueck1 = tool("BtnZurueck1", QStringLiteral("◀"), QStringLiteral("Vorige Seite (Bild auf)"));
    BtnWeiter1 = tool("BtnWeiter1", QStringLiteral("▶"), QStringLiteral("Nächste Seite (Bild ab)"));
    BtnLetzte1 = tool("BtnLetzte1", QStringLiteral("▶|"), QStringLiteral("Letzte Seite"));
    SpSeite1 = new QSpinBox(this);
    SpSeite1->setObjectName(QStringLiteral("SpSeite1"));
    LblSeiten1 = new QLabel(this);
    LblSeiten1->setObjectName(QStringLiteral("LblSeiten1"));
    CbZoom1 = new QComboBox(this);
    CbZoom1->setObjectName(QStringLiteral("CbZoom1"));
    for (const auto& z : kZooms)
        CbZoom1->addItem(z.first, z.second);
    CbZoom1->setCurrentIndex(5);
    BtnDrucken1 = new QPushButton(QStringLiteral("&Drucken..."), this);
    BtnDrucken1->setObjectName(QStringLiteral("BtnDrucken1"));
    BtnPdf1 = new QPushButton(QStringLiteral("Als &PDF speichern..."), this);
    BtnPdf1->setObjectName(QStringLiteral("BtnPdf1"));
    BtnSchliessen1 = new QPushButton(QStringLiteral("&Schließen"), this);
    BtnSchliessen1->setObjectName(QStringLiteral("BtnSchliessen1"));
    PbSeiten1 = new QProgressBar(this);
    PbSeiten1->setObjectName(QStringLiteral("PbSeiten1"));
    PbSeiten1->setRange(0, 100);
    PbSeiten1->setMaximumWidth(160);
    PbSeiten1->hide();
    BtnAbbrechen1 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen1->setObjectName(QStringLiteral("BtnAbbrechen1"));
    BtnAbbrechen1->hide();

    auto* bar = new QHBoxLayout;
    bar->addWidget(BtnErste1);
    bar->addWidget(BtnZurueck1);
    bar->addWidget(new QLabel(QStringLiteral("Seite"), this));
    bar->addWidget(SpSeite1);
    bar->addWidget(LblSeiten1);
    bar->addWidget(BtnWeiter1);
    bar->addWidget(BtnLetzte1);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    bar->addWidget(CbZoom1);
    bar->addStretch();
    bar->addWidget(PbSeiten1);
    bar->addWidget(BtnAbbrechen1);
    bar->addWidget(BtnDrucken1);
    bar->addWidget(BtnPdf1);
    bar->addWidget(BtnSchliessen1);

    canvas_ = new QLabel;
    canvas_->setObjectName(QStringLiteral("PreviewCanvas"));
    canvas_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("PreviewScroll"));
    scroll_->setWidget(canvas_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    // The grey around the page from the palette: a style sheet costs the opening window a style of its
    // own for the area and everything in it.
    QPalette grey = scroll_->palette();
    grey.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    scroll_->setPalette(grey);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* root = new QVBoxLayout(this);
    root->addLayout(bar);
    root->addWidget(scroll_, 1);

    connect(BtnErste1, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(BtnZurueck1, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(BtnWeiter1, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(BtnLetzte1, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(SpSeite1, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(CbZoom1, &QComboBox::currentIndexChanged, this, [this] { applyZoomChoice(); });
    connect(BtnDrucken1, &QPushButton::clicked, this, [this] { printPages(); });
    connect(BtnPdf1, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(BtnSchliessen1, &QPushButton::clicked, this, [this] {
        if (running_)
            reject();
        else
            accept();
    });
    connect(BtnAbbrechen1, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    pagesAdded();
    // The fitting zooms follow the visible area: once the window is laid out and on every resize.
    scroll_->viewport()->installEventFilter(this);
    applyZoomChoice();
}

PreviewWindow::~PreviewWindow() {
    stopReadingPaintMemory();
    // A drawing still under way finds no window; one already posted goes with the window's events.
    std::lock_guard l(mailbox_->lock);
    mailbox_->window = nullptr;
}

bool PreviewWindow::eventFilter(QObject* obj, QEvent* e) {
    if (obj == scroll_->viewport() && e->type() == QEvent::Resize && CbZoom1->currentData().toDouble() < 0 &&
        !fitPending_) {
        // After the resize has settled (scroll bars come and go with the page size).
        fitPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fitPending_ = false;
                applyZoomChoice();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(obj, e);
}

void PreviewWindow::showPage(int index) {
    if (pages_.empty()) return;
    index = std::clamp(index, 0, pageCount() - 1);
    const bool changed = index != page_;
    page_ = index;
    SpSeite1->blockSignals(true);
    SpSeite1->setValue(page_ + 1);
    SpSeite1->blockSignals(false);
    updateButtons();
    Q_UNUSED(changed);
    render();
}

void PreviewWindow::updateButtons() {
    BtnErste1->setEnabled(page_ > 0);
    BtnZurueck1->setEnabled(page_ > 0);
    BtnWeiter1->setEnabled(page_ + 1 < pageCount());
    BtnLetzte1->setEnabled(page_ + 1 < pageCount());
}

void PreviewWindow::pagesAdded() {
    const int n = pageCount();
    if (n == shownPages_) return;
    const bool first = shownPages_ <= 0 && n > 0;
    shownPages_ = n;
    SpSeite1->blockSignals(true);
    SpSeite1->setRange(1, std::max(1, n));
    SpSeite1->blockSignals(false);
    LblSeiten1->setText(QStringLiteral("von %1").arg(n));
    updateButtons();
    if (first) applyZoomChoice();
}

void PreviewWindow::setRunning(bool running) {
    running_ = running;
    PbSeiten1->setVisible(running);
    BtnAbbrechen1->setVisible(running);
    BtnDrucken1->setEnabled(!running);
    BtnPdf1->setEnabled(!running);
    if (!running) pagesAdded();
}

void PreviewWindow::setProgress(int percent) {
    PbSeiten1->setValue(std::clamp(percent, 0, 100));
    pagesAdded();
}

void PreviewWindow::reject() {
    // Closing while pages are still being laid out stops the run; the run then closes the window.
    if (running_) {
        cancelled_ = true;
        return;
    }
    QDialog::reject();
}

void PreviewWindow::setZoom(double factor) {
    zoom_ = std::clamp(factor, 0.1, 8.0);
    render();
}

void PreviewWindow::applyZoomChoice() {
    const double z = CbZoom1->currentData().toDouble();
    if (z > 0 || pages_.empty()) {
        setZoom(z > 0 ? z : 1.0);
        showPage(page_);
        return;
    }
    const double f = fitFactor(z, scroll_->viewport()->size(), scroll_->verticalScrollBar()->isVisible(),
                               pages_.pageSize(size_t(page_)));
    // A change below half a percent is a scroll bar's doing, not the window's.
    if (std::abs(f - zoom_) > zoom_ * 0.005 || wanted_.page < 0) setZoom(f);
    showPage(page_);
}

double PreviewWindow::fitFactor(double choice, QSize viewport, bool barShown, const QSizeF& mm) const {
    // The width beside a vertical scroll bar, so that the bar's coming does not change the fit.
    const int barWidth = choice < -1.5 || barShown
                             ? 0
                             : scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const QSize avail = viewport - QSize(24 + barWidth, 24);
    const double perMm = kPreviewDpi / 25.4;
    double f = avail.width() / (mm.width() * perMm);
    if (choice < -1.5) f = std::min(f, avail.height() / (mm.height() * perMm));
    return f;
}

double PreviewWindow::aheadZoom(const QSizeF& pageMm) {
    // The sizes showing would give: the window at least as large as its layout needs, the scroll
    // area's viewport without scroll bars (the empty canvas has none).
    ensurePolished();
    if (QLayout* l = layout()) l->activate();
    const double z = CbZoom1->currentData().toDouble();
    return std::clamp(z > 0 ? z : fitFactor(z, scroll_->maximumViewportSize(), false, pageMm), 0.1, 8.0);
}

void PreviewWindow::prepareFirstPage(const QSizeF& pageMm, const QStringList& fonts) {
    if (isVisible() || pageMm.isEmpty() || reading_) return;
    const double dpi = kPreviewDpi * aheadZoom(pageMm) * devicePixelRatioF();
    if (!firstPicture_) firstPicture_ = PictureMemory::make(pagePixels(pageMm, dpi));
    firstMm_ = pageMm;
    firstDpi_ = dpi;
    // The window's paint memory at the size it shows at; read on another thread, which is safe as long
    // as that reading stops before anything here could give the memory up (showing, closing).
    create();
    std::uintptr_t begin = 0, end = 0;
    if (QBackingStore* store = backingStore()) {
        if (store->size() != size()) store->resize(size());
        if (QPaintDevice* device = store->paintDevice(); device && device->devType() == QInternal::Image) {
            const auto* image = static_cast<const QImage*>(device);
            begin = std::uintptr_t(image->constBits());
            end = begin + std::uintptr_t(image->sizeInBytes());
        }
    }
    reading_ = std::make_shared<PaintMemoryReading>();
    // The memories beside the painter, which has its fonts to load meanwhile: the picture's, which the
    // first rows are drawn into, and the window's, which its showing waits for.
    if (firstPicture_)
        memoryPreparer().start([memory = firstPicture_] {
            db::offthread::guarded("Speicher der Vorschau", [&] { memory->prepare(); });
        });
    memoryPreparer().start([begin, end, reading = reading_] {
        // A part at a time, each under the lock: the window stops the reading before it could give the
        // memory up, and waits at most for the part being read.
        db::offthread::guarded("Speicher der Vorschau", [&] {
            mapInForDrawingInParts(reinterpret_cast<void*>(begin), end - begin, reading->lock,
                                   reading->stopped);
        });
    });
    pagePainter().start(
        [fonts, dpi] { db::offthread::guarded("Seitenmaler", [&] { drawLettersOnce(fonts, dpi); }); });
}

void PreviewWindow::stopReadingPaintMemory() {
    if (!reading_) return;
    std::lock_guard l(reading_->lock);
    reading_->stopped = true;
}

void PreviewWindow::drawFirstPageSoFar(const PreparedPage& page) {
    if (isVisible() || pagesDrawn_ > 0 || painting_ || !reading_ || page.size != firstMm_) return;
    if (!parts_) {
        if (!firstPicture_) return;
        parts_ = std::make_shared<PartsPicture>();
        parts_->mm = firstMm_;
        parts_->dpi = firstDpi_;
        parts_->memory = std::move(firstPicture_);
    }
    if (page.ops.size() < partsOps_ + kOpsPerPart) return;
    PreparedPage part = partOf(page, partsOps_);
    ownFonts(part, partsFonts_);
    partsOps_ = page.ops.size();
    pagePainter().start([part = std::move(part), picture = parts_] { picture->draw(part); });
}

bool PreviewWindow::finishFirstPageSoFar() {
    std::shared_ptr<PartsPicture> picture = std::exchange(parts_, {});
    if (!picture || page_ != 0 || picture->dpi != wanted_.dpi) return false;
    // The page as the store holds it, its first operations those already drawn.
    PreparedPage rest = pages_[0];
    if (rest.size != picture->mm || rest.ops.size() < partsOps_) return false;
    rest = partOf(rest, partsOps_);
    ownFonts(rest, partsFonts_);
    painting_ = true;
    pagePainter().start([rest = std::move(rest), picture = std::move(picture), wish = wanted_,
                         ratio = devicePixelRatioF(), mailbox = mailbox_]() mutable {
        picture->draw(rest);
        const bool failed = picture->failed || !db::offthread::guarded("Seitenmaler", [&] {
                                if (picture->picture.isNull())
                                    picture->picture = blankPage(picture->mm, picture->dpi);
                            });
        QImage img = failed ? QImage() : std::move(picture->picture);
        img.setDevicePixelRatio(ratio);
        picture.reset();
        deliver(mailbox, wish, std::move(img), failed);
    });
    return true;
}

void PreviewWindow::drawFirstPageAhead() {
    if (isVisible() || pages_.empty() || pagesDrawn_ > 0 || painting_) return;
    zoom_ = aheadZoom(pages_.pageSize(size_t(page_)));
    wanted_ = Wish{page_, kPreviewDpi * zoom_ * devicePixelRatioF()};
    drawing_ = false;
    // Drawn in parts while it was laid out: only its last rows are left. Otherwise (another zoom, a
    // page not drawn so), the painter draws the whole page; a part drawn for nothing lets its memory go.
    if (finishFirstPageSoFar()) return;
    // Showing then asks for the same page, which the painter has in hand; a window the screen gives
    // another size asks for another, drawn when this one is done.
    paintOnPainter(page_, std::move(firstPicture_));
}

void PreviewWindow::render() {
    if (pages_.empty()) {
        canvas_->setText(QStringLiteral("Keine Seiten vorhanden."));
        return;
    }
    const Wish wish{page_, kPreviewDpi * zoom_ * devicePixelRatioF()};
    if (wish == wanted_) return; // on the screen or being drawn already
    wanted_ = wish;
    if (!drawing_) startDrawing();
}

void PreviewWindow::startDrawing() {
    drawing_ = true;
    QMetaObject::invokeMethod(this, &PreviewWindow::drawPage, Qt::QueuedConnection);
}

void PreviewWindow::showEvent(QShowEvent* e) {
    // Showing and painting may give the paint memory up for memory of another size.
    stopReadingPaintMemory();
    QDialog::showEvent(e);
    // A window made ready has its paint memory read already, unless it shows at another size.
    if (!reading_ || !backingStore() || backingStore()->size() != size()) ui::prepareWindowMemory(this);
    if (!drawing_ && wanted_ != drawn_) startDrawing();
}

void PreviewWindow::drawPage() {
    drawing_ = false;
    // Not before the window shows (showing asks again), nor before the fit its layout asked for,
    // which changes the zoom; one page at a time (the one drawn asks again when it comes).
    if (!isVisible() || painting_) return;
    if (fitPending_) {
        startDrawing();
        return;
    }
    if (wanted_ == drawn_ || size_t(wanted_.page) >= pages_.size()) return;
    if (pagesDrawn_ == 0) {
        // The first page is awaited alone and costs a moment: drawn right here, as the hand-over to
        // the painter and back waits twice for a free core on a busy machine.
        QImage img = renderPage(pages_[size_t(wanted_.page)], wanted_.dpi, std::move(firstPicture_));
        img.setDevicePixelRatio(devicePixelRatioF());
        showPicture(wanted_, std::move(img));
        return;
    }
    paintOnPainter(wanted_.page, nullptr);
}

void PreviewWindow::paintOnPainter(int index, std::shared_ptr<PictureMemory> memory) {
    // Read here, as the store's file is the window's; drawn on the painter's thread.
    PreparedPage page = pages_[size_t(index)];
    ownFonts(page);
    painting_ = true;
    pagePainter().start([page = std::move(page), wish = wanted_, ratio = devicePixelRatioF(),
                         mailbox = mailbox_, memory = std::move(memory)]() mutable {
        QImage img;
        const bool drawn = db::offthread::guarded("Seitenmaler", [&] {
            img = renderPage(page, wish.dpi, std::move(memory));
            img.setDevicePixelRatio(ratio);
        });
        page = PreparedPage();
        deliver(mailbox, wish, std::move(img), !drawn);
    });
}

void PreviewWindow::showPicture(const Wish& wish, QImage image) {
    drawn_ = wish;
    ++pagesDrawn_;
    canvas_->setPixmap(QPixmap::fromImage(std::move(image))); // taken over, not copied
}

void PreviewWindow::pagePainted(const Wish& wish, QImage image, bool failed) {
    painting_ = false;
    if (failed && wish == wanted_) {
        // The page on the screen stays; the user can ask for it again or at a smaller zoom.
        wanted_ = drawn_;
        ui::MessageDlg(QStringLiteral("Die Seite %1 kann nicht angezeigt werden: Der Arbeitsspeicher reicht "
                                      "nicht aus.\nWählen Sie eine kleinere Vergrößerung oder schließen Sie "
                                      "andere Programme.")
                           .arg(wish.page + 1),
                       ui::MsgType::Error, ui::mbOk);
        return;
    }
    if (wish == wanted_) {
        showPicture(wish, std::move(image));
        return;
    }
    // Another page or zoom was asked for meanwhile.
    image = QImage();
    if (!drawing_ && wanted_ != drawn_) startDrawing();
}

void PreviewWindow::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageDown:
        showPage(page_ + 1);
        return;
    case Qt::Key_PageUp:
        showPage(page_ - 1);
        return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) {
            showPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

void PreviewWindow::printPages() {
    PrintOptions options;
    if (!runPrintOptionsDialog(this, QStringLiteral("Drucken"), options)) return;
    QString error;
    if (!report::printPages(pages_, options, &error)) ui::MessageDlg(error, ui::MsgType::Error, ui::mbOk);
}

void PreviewWindow::savePdf() {
    QFileDialog fd(this, QStringLiteral("Als PDF speichern"), QString(),
                   QStringLiteral("PDF-Dateien (*.pdf)"));
    fd.setObjectName(QStringLiteral("PdfFileDialog"));
    fd.setAcceptMode(QFileDialog::AcceptSave);
    fd.setDefaultSuffix(QStringLiteral("pdf"));
    fd.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::execModal(&fd) != QDialog::Accepted || fd.selectedFiles().isEmpty()) return;
    QString error;
    if (!writePdf(pages_, fd.selectedFiles().first(), &error))
        ui::MessageDlg(error, ui::MsgType::Error, ui::mbOk);
}

void runPreview(const std::vector<PreparedPage>& pages, const QString& title, QWidget* parent) {
    const PageStore store(pages);
    PreviewWindow w(store, title, parent);
    ui::execModal(&w);
}

} // namespace report
