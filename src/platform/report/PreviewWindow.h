#pragma once
// The preview of prepared pages.

#include "platform/report/PageStore.h"

#include <QDialog>

#include <memory>
#include <mutex>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QPushButton;
class QProgressBar;

namespace report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const PageStore& pages, const QString& title, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Before the window shows, while its first page is still being laid out: at the zoom that page will
    // have (a page of `pageMm`), the memory of its picture and of the window's own paint are mapped in,
    // and the page painter draws the letters of `fonts` (QFont::toString()) once. Each thread loads its
    // fonts and draws each letter at each size once, which otherwise held the first page. The window
    // stops the reading of its paint memory before it shows or closes.
    void prepareFirstPage(const QSizeF& pageMm, const QStringList& fonts);
    // While the first page is laid out, after prepareFirstPage: the page so far, whose operations not yet
    // handed over are drawn into the first picture on the page painter's thread, a few rows at a time.
    // When the page is done, drawFirstPageAhead has only its last rows left to draw.
    void drawFirstPageSoFar(const PreparedPage& page);
    // The memory the first page is drawn into, while the window holds it (for tests).
    std::weak_ptr<PictureMemory> firstPictureMemory() const { return firstPicture_; }

    // While the run still lays out pages: progress and "Abbrechen"; printing waits for the end.
    void setRunning(bool running);
    bool running() const { return running_; }
    void setProgress(int percent);
    // The user cancelled the run (button, Esc or closing the window).
    bool cancelled() const { return cancelled_; }
    // More pages are in the store.
    void pagesAdded();

    int currentPage() const { return page_; } // from 0
    void showPage(int index);
    void setZoom(double factor); // 1.0 = actual size
    double zoom() const { return zoom_; }
    // The page is drawn once the wishes of one turn of the event loop are in (opening, laying out
    // and a scroll bar coming each ask for it): one drawing for all of them; the window's first page
    // right there unless drawn ahead, every later one on the page painter's thread while the window
    // goes on. True until
    // the page last asked for is on the screen.
    bool pageDrawing() const { return drawing_ || painting_ || drawn_ != wanted_; }
    // Before the window shows: lays it out at the size it asks for and has the page painter draw the
    // first page at the fit of that size, while the window builds its first picture of itself.
    void drawFirstPageAhead();
    int pagesDrawn() const { return pagesDrawn_; } // pictures put on the screen so far

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void render();
    void startDrawing();
    void drawPage();
    struct Wish;
    // `failed`: the painter could not draw it (memory ran out).
    void pagePainted(const Wish& wish, QImage image, bool failed = false);
    void showPicture(const Wish& wish, QImage image);
    void applyZoomChoice();
    double fitFactor(double choice, QSize viewport, bool barShown, const QSizeF& pageMm) const;
    double aheadZoom(const QSizeF& pageMm);
    void stopReadingPaintMemory();
    void paintOnPainter(int page, std::shared_ptr<PictureMemory> memory);
    bool finishFirstPageSoFar();
    void printPages();
    void savePdf();

    int pageCount() const { return int(pages_.size()); }
    void updateButtons();

    const PageStore& pages_;
    int shownPages_ = -1; // pages the spin box and label know of
    bool running_ = false;
    bool cancelled_ = false;
    int page_ = 0;
    double zoom_ = 1.0;
    bool fitPending_ = false;
    // The page and zoom asked for and the ones on the screen.
    struct Wish {
        int page = -1;
        double dpi = 0;
        bool operator==(const Wish&) const = default;
    };
    Wish wanted_, drawn_;
    bool drawing_ = false;  // a drawing is due with the next turn of the event loop
    bool painting_ = false; // the page painter draws a page for this window
    // What the page painter's thread reaches this window through; emptied when the window goes.
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox_;
    static void deliver(const std::shared_ptr<Mailbox>& mailbox, const Wish& wish, QImage img,
                        bool failed = false);
    int pagesDrawn_ = 0;
    std::shared_ptr<PictureMemory> firstPicture_;
    QSizeF firstMm_; // the page and resolution the first picture was made ready for
    double firstDpi_ = 0;
    // The first page drawn in parts while it is laid out: the picture (the painter's), the operations
    // handed over so far and the painter's own fonts for them.
    struct PartsPicture;
    std::shared_ptr<PartsPicture> parts_;
    size_t partsOps_ = 0;
    QList<std::pair<QFont, QFont>> partsFonts_;
    // The reading of the window's paint memory on another thread, which stops when the window shows or
    // closes: the memory is the window's to give up then.
    struct PaintMemoryReading {
        std::mutex lock;
        bool stopped = false;
    };
    std::shared_ptr<PaintMemoryReading> reading_;
    QScrollArea* scroll_;
    QLabel* canvas_;
    QSpinBox* SpSeite1;
    QLabel* LblSeiten1;
    QComboBox* CbZoom1;
    QToolButton *BtnErste1, *BtnZurueck1, *BtnWeiter1, *BtnLetzte1;
    QPushButton *BtnDrucken1, *BtnPdf1, *BtnSchliessen1, *BtnAbbrechen1;
    QProgressBar* PbSeiten1;
};

} // namespace report
