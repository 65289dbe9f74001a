#pragma once
// The report layer's own windows. Each runs modally through ui::execModal.

#include "platform/report/Definitions.h"
#include "platform/report/Job.h"
#include "platform/report/PageStore.h"
#include "platform/report/Project.h"

#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QSizeF;
class QThreadPool;

class QWidget;

namespace report {

struct PrintOptions {
    QString printer; // empty: the system's default printer
    QString pdfFile; // set: print into this PDF file instead of a printer
    int copies = 1;
    int firstPage = 1;
    int lastPage = kAllPages;
};

// Printer, copies and page range; false when cancelled. For a preview it asks no printer and no file.
bool runPrintOptionsDialog(QWidget* parent, const QString& title, PrintOptions& options,
                           bool forPreview = false);

// Loads Qt's printer plugins and the printing system's libraries once, on a thread of their own: the
// first print dialog of a session lists the printers, and on a busy disk reading those libraries on
// the window's thread froze it for a good part of a second.
void loadPrinterSupportAhead();

// The preview of prepared pages: zoom, page navigation, print, save as PDF.
void runPreview(const std::vector<PreparedPage>& pages, const QString& title, QWidget* parent);

// The designer on one project file; 0 when it ran, negative when it cannot start.
int runDesigner(QWidget* parent, const QString& title, ProjectType type, const QString& path,
                const Definitions& variables, const Definitions& fields);

// Choose a project file; 0 and the path, or kUserAbort.
int runProjectFileDialog(QWidget* parent, const QString& title, ProjectType type, bool allowNew,
                         QString* path);

// Prints pages on a printer or into a PDF as the options say; false and a German error.
bool printPages(const PageStore& pages, const PrintOptions& options, QString* error);

// The PDF file or printer of `options`, its first page `firstPage` (mm) and no margins, with `painter`
// begun on it; null with `error` in German when it cannot be written. `withCopies` hands the copy count
// to the printer.
std::unique_ptr<QPagedPaintDevice> beginPrintDevice(const PrintOptions& options, const QSizeF& firstPage,
                                                    QPainter& painter, QString* error, bool withCopies);

// A pool of one thread that stays, owned by the application (which waits for its work at the end): for
// work done in turn beside the window. Each caller keeps its own.
QThreadPool* newOneThreadPool();

} // namespace report
