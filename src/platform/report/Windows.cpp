/*
 * Asks the user how to print or which project file to use, and puts prepared pages on paper or
 * into a PDF. PrintOptions ties the parts together: runPrintOptionsDialog fills it once OK is
 * accepted, printPages reads its page range, and beginPrintDevice reads the target from it. A set
 * pdfFile means PDF, an empty one means a printer, so the two names are kept exclusive on the way
 * out of the dialog. Loading the printer plugins ahead stands apart and shares no data with the
 * rest.
 */
#include "platform/report/Windows.h"

#include "platform/db/OffThread.h"
#include "platform/report/Job.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <thread>

namespace report {

namespace {
// Both the label in the printer list and the mark by which the dialog recognises the PDF choice:
// the code compares the list's current text with it.
const QString kPdfEntry = QStringLiteral("PDF-Datei");
const QString kPreviewEntry = QStringLiteral("Vorschau");
} // namespace

void loadPrinterSupportAhead() {
    // Later calls return at once, so at most one loading thread is started per run of the program.
    static std::once_flag once;
    std::call_once(once, [] {
        // Qt's plugin folders are asked for here: the application object may be ending meanwhile.
        const QStringList folders = QCoreApplication::libraryPaths();
        // Never closed: Qt's own load of the same file later finds it in memory. The end of the
        // program waits for a load still running (the system's loader lock), never breaks into it.
        std::thread([folders] {
            db::offthread::guarded("Druckunterstützung laden", [&] {
                // A folder without a printsupport subfolder yields an empty list and is passed
                // over.
                for (const QString& folder : folders)
                    for (const QFileInfo& f : QDir(folder + QStringLiteral("/printsupport"))
                                                  .entryInfoList({QStringLiteral("*.so")}, QDir::Files)) {
                        // Kept in a variable of its own because both dlopen calls below use its
                        // buffer.
                        const QByteArray file = QFile::encodeName(f.absoluteFilePath());
                        // RTLD_NOW resolves every symbol here, so that work is done on this
                        // thread. If it fails, for instance on one unresolved function, RTLD_LAZY
                        // tries again and leaves functions to be resolved at their first call. A
                        // file that fails both ways is skipped.
                        if (!dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL))
                            dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
                    }
            });
        }).detach();
    });
}

// `options` supplies the starting values and is written only after the dialog was accepted, so a
// cancelled dialog leaves it as it was.
bool runPrintOptionsDialog(QWidget* parent, const QString& title, PrintOptions& options, bool forPreview) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("PrintOptionsDialog"));
    dlg.setWindowTitle(title.isEmpty() ? QStringLiteral("Drucken") : title);
    auto* form = new QFormLayout;

    auto* printer = new QComboBox;
    printer->setObjectName(QStringLiteral("CbDrucker"));
    const QStringList printers = forPreview ? QStringList() : QPrinterInfo::availablePrinterNames();
    printer->addItems(printers);
    // The preview goes to the screen: no printer to choose and no file to name.
    if (forPreview) {
        printer->addItem(kPreviewEntry);
        printer->setEnabled(false);
    } else {
        // The PDF entry stands after the printers, so with no printer installed it is the first
        // entry and thus the current one. Otherwise the preselection goes by rank: a PDF file
        // already named, the remembered printer if it is still installed, the system's default,
        // the first in the list.
        printer->addItem(kPdfEntry);
        if (!options.pdfFile.isEmpty())
            printer->setCurrentText(kPdfEntry);
        else if (!options.printer.isEmpty() && printers.contains(options.printer))
            printer->setCurrentText(options.printer);
        else if (!printers.isEmpty())
            printer->setCurrentText(QPrinterInfo::defaultPrinterName().isEmpty()
                                        ? printers.first()
                                        : QPrinterInfo::defaultPrinterName());
    }
    form->addRow(QStringLiteral("&Drucker:"), printer);

    auto* pdfRow = new QHBoxLayout;
    auto* pdfFile = new QLineEdit(options.pdfFile);
    pdfFile->setObjectName(QStringLiteral("EdPdfDatei"));
    auto* pdfBrowse = new QToolButton;
    pdfBrowse->setObjectName(QStringLiteral("BtnPdfDatei"));
    pdfBrowse->setText(QStringLiteral("..."));
    pdfBrowse->setAccessibleName(QStringLiteral("PDF-Datei wählen"));
    pdfRow->addWidget(pdfFile);
    pdfRow->addWidget(pdfBrowse);
    auto* pdfLabel = new QLabel(QStringLiteral("PDF-Datei:"));
    pdfLabel->setBuddy(pdfFile);
    form->addRow(pdfLabel, pdfRow);
    // Hides the label together with the fields. The row has to be in the form already, since the
    // form looks it up by its layout.
    form->setRowVisible(pdfRow, !forPreview);

    auto* copies = new QSpinBox;
    copies->setObjectName(QStringLiteral("SpExemplare"));
    // The range comes before the value: a spin box starts with 0 to 99 and clamps what it is
    // given, so 250 copies would become 99 in the other order.
    copies->setRange(1, 999);
    copies->setValue(options.copies);
    form->addRow(QStringLiteral("&Exemplare:"), copies);

    auto* all = new QRadioButton(QStringLiteral("&Alle Seiten"));
    all->setObjectName(QStringLiteral("RbAlle"));
    auto* range = new QRadioButton(QStringLiteral("&Seiten von"));
    range->setObjectName(QStringLiteral("RbSeiten"));
    auto* from = new QSpinBox;
    from->setObjectName(QStringLiteral("SpVon"));
    from->setRange(1, kAllPages);
    from->setValue(options.firstPage);
    from->setAccessibleName(QStringLiteral("von Seite"));
    auto* to = new QSpinBox;
    to->setObjectName(QStringLiteral("SpBis"));
    to->setRange(1, kAllPages);
    to->setAccessibleName(QStringLiteral("bis Seite"));
    // Either bound is enough: pages 1 to 5 count as a range through the last page, 3 to kAllPages
    // through the first. Only 1 to kAllPages means all pages.
    const bool ranged = options.firstPage > 1 || options.lastPage < kAllPages;
    // Without a range the field offers the first page, not a made-up last one.
    to->setValue(ranged ? options.lastPage : options.firstPage);
    (ranged ? range : all)->setChecked(true);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(range);
    rangeRow->addWidget(from);
    rangeRow->addWidget(new QLabel(QStringLiteral("bis")));
    rangeRow->addWidget(to);
    rangeRow->addStretch();
    form->addRow(QStringLiteral("Seiten:"), all);
    form->addRow(QString(), rangeRow);

    // Captures by value, which copies the widget pointers. It needs the printer list and the radio
    // buttons to be filled and set, as it reads their present state.
    auto updateEnabled = [=] {
        const bool pdf = printer->currentText() == kPdfEntry;
        pdfFile->setEnabled(pdf);
        pdfBrowse->setEnabled(pdf);
        from->setEnabled(range->isChecked());
        to->setEnabled(range->isChecked());
    };
    QObject::connect(printer, &QComboBox::currentTextChanged, &dlg, updateEnabled);
    QObject::connect(range, &QRadioButton::toggled, &dlg, updateEnabled);
    QObject::connect(pdfBrowse, &QToolButton::clicked, &dlg, [&] {
        QFileDialog fd(&dlg, QStringLiteral("PDF-Datei wählen"), pdfFile->text(),
                       QStringLiteral("PDF-Dateien (*.pdf)"));
        fd.setObjectName(QStringLiteral("PdfFileDialog"));
        fd.setAcceptMode(QFileDialog::AcceptSave);
        // Completes a name typed without a suffix: "liste" becomes "liste.pdf".
        fd.setDefaultSuffix(QStringLiteral("pdf"));
        fd.setOption(QFileDialog::DontUseNativeDialog);
        if (ui::execModal(&fd) == QDialog::Accepted && !fd.selectedFiles().isEmpty())
            pdfFile->setText(fd.selectedFiles().first());
    });
    // The preselection above was made before the signals were connected, so the first state has to
    // be set by hand.
    updateEnabled();

    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("BtnOk1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"));
    cancel->setObjectName(QStringLiteral("BtnAbr1"));
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
        // A name of blanks counts as missing. Returning before accept() keeps the dialog open with
        // all entries intact. In a preview the list holds only kPreviewEntry, so this test does
        // not apply there.
        if (printer->currentText() == kPdfEntry && pdfFile->text().trimmed().isEmpty()) {
            ui::MessageDlg(
                QStringLiteral("Bitte geben Sie den Namen der PDF-Datei an, in die gedruckt werden "
                               "soll, oder wählen Sie einen Drucker."),
                ui::MsgType::Error, ui::mbOk);
            pdfFile->setFocus();
            return;
        }
        dlg.accept();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    // Setting the layout on the dialog makes it the parent of the widgets created above without
    // one; they are deleted with it when the function returns.
    auto* root = new QVBoxLayout(&dlg);
    root->addLayout(form);
    root->addLayout(buttons);

    if (ui::execModal(&dlg) != QDialog::Accepted) return false;
    if (forPreview) {
        // The printer chosen for the print stays for a print from the preview.
    } else if (printer->currentText() == kPdfEntry) {
        options.pdfFile = pdfFile->text().trimmed();
        options.printer.clear();
    } else {
        // Clearing the file name is what makes the printer count: beginPrintDevice looks at
        // pdfFile first and would otherwise write the file again.
        options.pdfFile.clear();
        options.printer = printer->currentText();
    }
    options.copies = copies->value();
    options.firstPage = range->isChecked() ? from->value() : 1;
    // A reversed range shrinks to its first page: from 7 to 3 gives 7 to 7. With all pages chosen,
    // the values left in the two disabled fields are ignored.
    options.lastPage = range->isChecked() ? std::max(from->value(), to->value()) : kAllPages;
    return true;
}

// `path` is read as the proposal and written with the choice, so it must not be null. On cancel it
// keeps its old value.
int runProjectFileDialog(QWidget* parent, const QString& title, ProjectType type, bool allowNew,
                         QString* path) {
    // Indexed by the numeric value of ProjectType, so the order here must follow the enumeration,
    // and a new type needs its entry at the same position.
    static const char* kinds[] = {"", "Etiketten", "Listen", "Karteikarten"};
    const QString ext = projectExtension(type);
    QFileDialog fd(parent, title.isEmpty() ? QStringLiteral("Formular wählen") : title, *path,
                   QStringLiteral("%1 (*%2)").arg(QLatin1String(kinds[int(type)]), ext));
    fd.setObjectName(QStringLiteral("ProjectFileDialog"));
    fd.setOption(QFileDialog::DontUseNativeDialog);
    // The filter above uses the extension whole; the default suffix goes without its first
    // character, the dot.
    fd.setDefaultSuffix(ext.mid(1));
    if (allowNew) {
        fd.setAcceptMode(QFileDialog::AcceptSave);
        // Save mode accepts a name that does not exist yet; picking an existing file brings no
        // overwrite question.
        fd.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        fd.setFileMode(QFileDialog::ExistingFile);
    }
    const QFileInfo proposed(*path);
    if (!path->isEmpty()) {
        fd.setDirectory(proposed.absolutePath());
        fd.selectFile(proposed.fileName());
    }
    if (ui::execModal(&fd) != QDialog::Accepted || fd.selectedFiles().isEmpty()) return kUserAbort;
    *path = fd.selectedFiles().first();
    return kOk;
}

// The caller owns the device and must end `painter` before the device is destroyed. On failure the
// painter is not active and the device is already gone.
std::unique_ptr<QPagedPaintDevice> beginPrintDevice(const PrintOptions& options, const QSizeF& firstPage,
                                                    QPainter& painter, QString* error, bool withCopies) {
    std::unique_ptr<QPagedPaintDevice> device;
    if (!options.pdfFile.isEmpty()) {
        auto* w = new QPdfWriter(options.pdfFile);
        w->setCreator(QStringLiteral("Belvana"));
        w->setResolution(600);
        device.reset(w);
    } else {
        auto* printer = new QPrinter(QPrinter::HighResolution);
        if (!options.printer.isEmpty()) printer->setPrinterName(options.printer);
        // Puts the origin at the corner of the paper instead of the printable area, matching the
        // zero margins set below.
        printer->setFullPage(true);
        // Only a printer takes the copy count; for a PDF both `withCopies` and the count have no
        // effect.
        if (withCopies) printer->setCopyCount(options.copies);
        device.reset(printer);
    }
    // Size and margins must be set before begin(), which opens the first page with them.
    device->setPageSize(QPageSize(firstPage, QPageSize::Millimeter));
    device->setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!painter.begin(device.get())) {
        if (error)
            *error =
                options.pdfFile.isEmpty()
                    ? QStringLiteral("Der Drucker <%1> kann nicht angesprochen werden.").arg(options.printer)
                    : QStringLiteral("Kann Datei <%1> nicht schreiben!").arg(options.pdfFile);
        return nullptr;
    }
    return device;
}

bool printPages(const PageStore& pages, const PrintOptions& options, QString* error) {
    // Turns the 1-based, inclusive page range into a 0-based one that excludes its end. Pages 3 to
    // 5 of 10 give from = 2 and to = 5, so indexes 2, 3 and 4 are printed; kAllPages is cut to the
    // number of pages.
    const size_t from = size_t(std::max(1, options.firstPage)) - 1;
    const size_t to = std::min(pages.size(), size_t(std::max(1, options.lastPage)));
    // Catches an empty store and a range behind the last page: page 12 of 10 gives from = 11 and
    // to = 10. It comes before the device is made, so no file is begun and pageSize(from) gets an
    // existing index.
    if (from >= to) {
        if (error) *error = QStringLiteral("Im gewählten Seitenbereich liegen keine Seiten.");
        return false;
    }
    QPainter p;
    const std::unique_ptr<QPagedPaintDevice> device =
        beginPrintDevice(options, pages.pageSize(from), p, error, true);
    if (!device) return false;
    // Device dots per millimetre: the PDF's 600 dpi give about 23.6, so a 210 mm wide page spans
    // about 4961 dots.
    const double dpmm = device->logicalDpiX() / 25.4;
    // One page at a time from the store: a long preview never sits in memory whole.
    for (size_t i = from; i < to; ++i) {
        // The first page is already open from beginPrintDevice; a newPage() for it would put out
        // an empty sheet. For the others the size is set first, because it takes effect with the
        // next page begun.
        if (i > from) {
            device->setPageSize(QPageSize(pages.pageSize(i), QPageSize::Millimeter));
            device->newPage();
        }
        drawPage(p, pages[i], dpmm);
    }
    // Ended by hand while the device still exists: `device` is declared after `p` and therefore
    // destroyed before it.
    return p.end();
}

} // namespace report
