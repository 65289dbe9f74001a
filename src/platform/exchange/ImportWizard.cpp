/*
 * Leads through choosing a file, its format, the mapping of its columns and a preview, and hands
 * the outcome to the caller as ImportSettings; it stores no rows itself. Entering a page fills it
 * from the choices made on the pages before (initializePage), and leaving it forward checks it
 * (validateCurrentPage). The widgets hold the state: format() and settings() read them anew at
 * each call. The file is opened through db::onWorker for the mapping and the preview, while the
 * widgets are filled outside the worker's function.
 */
#include "ImportWizard.h"

#include "platform/db/BatchLoop.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/ProgressDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace exchange {

namespace {
// These are the page ids. addPage numbers pages from 0 in the order of its calls, so the
// constructor must add them in this order, or initializePage and validateCurrentPage act on the
// wrong page.
enum Page { kPageFile, kPageFormat, kPageMapping, kPagePreview };
constexpr int kPreviewRows = 20;
// Entry 0 of the field list, for a column that is not imported. It has no field name as data, and
// settings() recognises it by its index.
const char* const kNoField = "(nicht übernehmen)";

// A fault of the file in a box: the German text, the library's own in the details.
void showError(const ReadError& e) {
    // The user stopped the reading and knows it, so no box appears.
    if (e.cancelled) return;
    if (e.details.isEmpty())
        ui::MessageDlg(e.text(), ui::MsgType::Error, ui::mbOk);
    else
        ui::MessageDlgWithDetails(e.text(), e.details, ui::MsgType::Error, ui::mbOk);
}

QWizardPage* makePage(const QString& name, const QString& title, const QString& text) {
    auto* p = new QWizardPage;
    p->setObjectName(name);
    p->setTitle(title);
    p->setSubTitle(text);
    return p;
}
} // namespace

ImportWizard::ImportWizard(const QList<TargetField>& targetFields, AutoMap autoMap, Preview preview,
                           QWidget* parent)
    : QWizard(parent), m_fields(targetFields), m_autoMap(std::move(autoMap)), m_preview(std::move(preview)) {
    setObjectName(QStringLiteral("ImportWizard"));
    setWindowTitle(QStringLiteral("Import-Assistent"));
    setWizardStyle(QWizard::ClassicStyle);
    setButtonText(QWizard::NextButton, QStringLiteral("&Weiter >"));
    setButtonText(QWizard::BackButton, QStringLiteral("< &Zurück"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Importieren"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Abbrechen"));

    auto* p1 =
        makePage(QStringLiteral("PageFile"), QStringLiteral("Datei"),
                 QStringLiteral("Wählen Sie die Datei, deren Zeilen importiert werden (CSV-, Textdatei "
                                "oder xlsx-Arbeitsmappe)."));
    EditFile = new QLineEdit;
    EditFile->setObjectName(QStringLiteral("EditFile"));
    auto* browse = new QPushButton(QStringLiteral("&Durchsuchen..."));
    browse->setObjectName(QStringLiteral("BtnBrowse"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getOpenFileName(
            this, QStringLiteral("Importdatei wählen"), EditFile->text(),
            QStringLiteral("Importdateien (*.csv *.txt *.tab *.xlsx);;Alle Dateien (*)"));
        if (!p.isEmpty()) EditFile->setText(p);
    });
    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(QStringLiteral("Datei:"));
    fileLabel->setBuddy(EditFile);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(EditFile, 1);
    fileRow->addWidget(browse);
    auto* l1 = new QVBoxLayout(p1);
    l1->addLayout(fileRow);
    l1->addStretch();
    addPage(p1);

    auto* p2 =
        makePage(QStringLiteral("PageFormat"), QStringLiteral("Format"),
                 QStringLiteral("Wie die Datei aufgebaut ist. Die Kopfzeile nennt die Spalten und wird nicht "
                                "importiert."));
    ComboDelimiter = new QComboBox;
    ComboDelimiter->setObjectName(QStringLiteral("ComboDelimiter"));
    // The characters are kept as int item data and cast back to char in format(). For the quote, 0
    // stands for no quoting.
    ComboDelimiter->addItem(QStringLiteral("Semikolon (;)"), int(';'));
    ComboDelimiter->addItem(QStringLiteral("Komma (,)"), int(','));
    ComboDelimiter->addItem(QStringLiteral("Tabulator"), int('\t'));
    ComboDelimiter->addItem(QStringLiteral("Senkrechter Strich (|)"), int('|'));
    ComboQuote = new QComboBox;
    ComboQuote->setObjectName(QStringLiteral("ComboQuote"));
    ComboQuote->addItem(QStringLiteral("Doppeltes Anführungszeichen (\")"), int('"'));
    ComboQuote->addItem(QStringLiteral("Einfaches Anführungszeichen (')"), int('\''));
    ComboQuote->addItem(QStringLiteral("keines"), 0);
    ComboEncoding = new QComboBox;
    ComboEncoding->setObjectName(QStringLiteral("ComboEncoding"));
    ComboEncoding->addItem(QStringLiteral("UTF-8"), int(Encoding::Utf8));
    ComboEncoding->addItem(QStringLiteral("Windows-1252 (ANSI)"), int(Encoding::Windows1252));
    ComboEncoding->addItem(QStringLiteral("ISO-8859-1"), int(Encoding::Latin1));
    SpinSkipRows = new QSpinBox;
    SpinSkipRows->setObjectName(QStringLiteral("SpinSkipRows"));
    SpinSkipRows->setRange(0, 1000);
    CheckHeaderRow = new QCheckBox(QStringLiteral("Erste Zeile ist die &Kopfzeile"));
    CheckHeaderRow->setObjectName(QStringLiteral("CheckHeaderRow"));
    CheckHeaderRow->setChecked(true);
    MemoRawText = new QPlainTextEdit;
    MemoRawText->setObjectName(QStringLiteral("MemoRawText"));
    MemoRawText->setReadOnly(true);
    MemoRawText->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Trennzeichen:"), ComboDelimiter);
    form->addRow(QStringLiteral("&Anführungszeichen:"), ComboQuote);
    form->addRow(QStringLiteral("&Zeichenkodierung:"), ComboEncoding);
    form->addRow(QStringLiteral("Zeilen &überspringen:"), SpinSkipRows);
    form->addRow(QString(), CheckHeaderRow);
    auto* l2 = new QVBoxLayout(p2);
    l2->addLayout(form);
    l2->addWidget(new QLabel(QStringLiteral("Anfang der Datei:")));
    l2->addWidget(MemoRawText, 1);
    // Connected after the entries are added, because the first addItem already changes the index
    // and loadRawText needs MemoRawText, which is created later than the box. From here on another
    // encoding redraws the sample at once.
    connect(ComboEncoding, &QComboBox::currentIndexChanged, this, &ImportWizard::loadRawText);
    addPage(p2);

    auto* p3 = makePage(
        QStringLiteral("PageMapping"), QStringLiteral("Zuordnung"),
        QStringLiteral("Welches Feld jede Spalte der Datei füllt. Die laufende Nummer und die Kennzahl "
                       "für die Nebendaten vergibt das Programm selbst."));
    TableMapping = new QTableWidget(0, 2);
    TableMapping->setObjectName(QStringLiteral("TableMapping"));
    TableMapping->setHorizontalHeaderLabels({QStringLiteral("Spalte der Datei"), QStringLiteral("Feld")});
    TableMapping->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TableMapping->verticalHeader()->hide();
    // The fields, one list for every column's box: a wide file does not repeat them per column.
    m_fieldList = new QStandardItemModel(this);
    m_fieldList->appendRow(new QStandardItem(QString::fromUtf8(kNoField)));
    for (const TargetField& t : m_fields) {
        auto* item = new QStandardItem(t.title);
        // Qt::UserRole is where currentData and findData look by default, so the boxes show the
        // title but yield the field's name.
        item->setData(t.name, Qt::UserRole);
        m_fieldList->appendRow(item);
    }
    // The tables are named for a screen reader by their labels; Enter in them moves down a row and never
    // presses the wizard's button.
    auto* mappingLabel = new QLabel(QStringLiteral("&Spalten und Felder:"));
    mappingLabel->setBuddy(TableMapping);
    TableMapping->setAccessibleName(QStringLiteral("Spalten und Felder"));
    TableMapping->installEventFilter(this);
    auto* l3 = new QVBoxLayout(p3);
    l3->addWidget(mappingLabel);
    l3->addWidget(TableMapping);
    addPage(p3);

    auto* p4 = makePage(
        QStringLiteral("PagePreview"), QStringLiteral("Vorschau"),
        QStringLiteral("Die ersten Zeilen, wie sie gespeichert werden. Vor dem Import wird die ganze "
                       "Datei geprüft."));
    TablePreview = new QTableWidget;
    TablePreview->setObjectName(QStringLiteral("TablePreview"));
    TablePreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LabelError = new QLabel;
    LabelError->setObjectName(QStringLiteral("LabelError"));
    LabelError->setWordWrap(true);
    LabelError->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* previewLabel = new QLabel(QStringLiteral("&Erste Zeilen:"));
    previewLabel->setBuddy(TablePreview);
    TablePreview->setAccessibleName(QStringLiteral("Erste Zeilen"));
    TablePreview->installEventFilter(this);
    auto* l4 = new QVBoxLayout(p4);
    l4->addWidget(previewLabel);
    l4->addWidget(TablePreview, 1);
    l4->addWidget(LabelError);
    addPage(p4);
    resize(760, 560);
}

// Also used for workbooks: there the delimiter, quote and encoding have no effect, while the
// skipped rows and the header row still count.
TextFormat ImportWizard::format() const {
    TextFormat f;
    f.delimiter = char(ComboDelimiter->currentData().toInt());
    f.quote = char(ComboQuote->currentData().toInt());
    f.encoding = Encoding(ComboEncoding->currentData().toInt());
    f.skipRows = SpinSkipRows->value();
    f.headerRow = CheckHeaderRow->isChecked();
    return f;
}

// The mapping has one entry per table row, and its position is the file's column. With the fields
// NAME and ORT, boxes standing at 2, 0 and 1 give {"ORT", "", "NAME"}. It is empty until
// loadMapping has filled the table.
ImportSettings ImportWizard::settings() const {
    ImportSettings s;
    s.path = EditFile->text().trimmed();
    s.format = format();
    for (int r = 0; r < TableMapping->rowCount(); ++r) {
        auto* c = qobject_cast<QComboBox*>(TableMapping->cellWidget(r, 1));
        s.mapping << (c && c->currentIndex() > 0 ? c->currentData().toString() : QString());
    }
    return s;
}

// A name that is not among the target fields is returned unchanged, so a heading is never blank
// for it.
QString ImportWizard::titleOf(const QString& field) const {
    for (const TargetField& f : m_fields)
        if (f.name == field) return f.title;
    return field;
}

// Shows at most the first 15 lines out of the first 8192 bytes, so a huge file costs no more than
// a small one. If the file is missing or cannot be opened, the sample stays as it was.
void ImportWizard::loadRawText() {
    QFile f(EditFile->text().trimmed());
    if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly)) return;
    const QByteArray head = f.read(8192);
    QString text;
    decode(head, Encoding(ComboEncoding->currentData().toInt()), text);
    // When decoding leaves no text, the bytes are shown as Latin-1, which has a character for
    // every byte, so the user still sees something to judge the file by.
    if (text.isEmpty()) text = QString::fromLatin1(head);
    MemoRawText->setPlainText(text.section(QLatin1Char('\n'), 0, 14));
}

// The old rows go first. If reading then fails or is cancelled, the table stays empty, and
// validateCurrentPage takes zero rows as the sign not to go on.
void ImportWizard::loadMapping() {
    TableMapping->setRowCount(0);
    m_header.clear();
    // Path and format are taken from the widgets before the worker starts, since widgets may be
    // used only on the window's thread.
    const QString path = EditFile->text().trimmed();
    const TextFormat f = format();
    try {
        // The progress box lives inside the try block, so it is gone before showError opens its
        // own box.
        ui::ProgressDialog progress(
            this, QStringLiteral("Die Datei %1 wird gelesen").arg(QFileInfo(path).fileName()));
        db::onWorker(&progress, [&](db::Progress* steps) {
            // Opening the file already yields the header; the reader is dropped right after, and
            // loadPreview opens the file again.
            m_header = openFile(path, f, steps)->header();
            return db::WalkResult{};
        });
    } catch (const ReadError& e) {
        showError(e);
        return;
    }
    const QStringList start = m_autoMap ? m_autoMap(m_header, CheckHeaderRow->isChecked()) : QStringList();
    TableMapping->setRowCount(int(m_header.size()));
    for (int r = 0; r < m_header.size(); ++r) {
        TableMapping->setItem(r, 0, new QTableWidgetItem(m_header[r]));
        TableMapping->item(r, 0)->setFlags(Qt::ItemIsEnabled);
        auto* c = new QComboBox;
        c->setObjectName(QStringLiteral("ComboField%1").arg(r + 1));
        c->setAccessibleName(QStringLiteral("Feld für Spalte %1").arg(m_header[r]));
        c->setModel(m_fieldList);
        // value(r) is empty past the end, so the caller's list may be shorter than the header. An
        // empty or unknown name gives -1 and thus entry 0. With {"NAME"} for three columns, the
        // second and third start unmapped.
        const int i = start.value(r).isEmpty() ? -1 : c->findData(start.value(r));
        c->setCurrentIndex(i < 0 ? 0 : i);
        TableMapping->setCellWidget(r, 1, c);
    }
}

// Shows only the mapped columns. titles and used run in parallel: used[c] is the file column
// behind preview column c, so the mapping {"ORT", "", "NAME"} gives used = {0, 2}.
void ImportWizard::loadPreview() {
    const ImportSettings s = settings();
    QStringList titles;
    QList<int> used;
    for (int i = 0; i < s.mapping.size(); ++i)
        if (!s.mapping[i].isEmpty()) {
            titles << titleOf(s.mapping[i]);
            used << i;
        }
    TablePreview->clear();
    // The count must be set before the labels, because labels beyond the existing columns are
    // ignored.
    TablePreview->setColumnCount(int(titles.size()));
    TablePreview->setHorizontalHeaderLabels(titles);
    TablePreview->setRowCount(0);
    LabelError->clear();
    // The first rows are read off the window's thread (a workbook's sheet may hold its first rows far
    // down); what they store is worked out here.
    QList<QStringList> rows;
    QList<qint64> lines;
    std::optional<ReadError> error;
    try {
        ui::ProgressDialog progress(
            this, QStringLiteral("Die Datei %1 wird gelesen").arg(QFileInfo(s.path).fileName()));
        db::onWorker(&progress, [&](db::Progress* steps) {
            // A fault is kept for later instead of ending the preview, so the rows read before it
            // are still shown.
            try {
                auto q = openFile(s.path, s.format, steps);
                QStringList row;
                // The count is tested first, so no row beyond the twentieth is read and a fault
                // further down does not show up here.
                while (rows.size() < kPreviewRows && q->next(row)) {
                    rows << row;
                    lines << q->line();
                }
            } catch (const ReadError& e) {
                error = e;
            }
            return db::WalkResult{};
        });
    } catch (const ReadError& e) {
        error = e;
    }
    QStringList stored;
    QString why;
    for (int r = 0; r < rows.size(); ++r) {
        // The caller's check stops the preview at the first row it rejects. Without a check,
        // stored stays empty and the file's own texts are shown.
        if (m_preview && !m_preview(rows[r], s.mapping, stored, why)) {
            LabelError->setText(QStringLiteral("Zeile %1: %2").arg(lines[r]).arg(why));
            // The rejected row comes before the place where reading failed, so its message stands;
            // otherwise the read error would overwrite it below.
            error.reset();
            break;
        }
        TablePreview->insertRow(r);
        // The file's text is used only when stored has no entry for that column. An entry that is
        // present but empty is shown empty, as it will be stored.
        for (int c = 0; c < used.size(); ++c)
            TablePreview->setItem(r, c, new QTableWidgetItem(stored.value(used[c], rows[r].value(used[c]))));
    }
    // After a cancel the label stays blank, and the rows read until then remain.
    if (error && !error->cancelled) LabelError->setText(error->text());
    TablePreview->resizeColumnsToContents();
}

// Enter moves the current cell down one row in the same column and stays put on the last row. The
// event is swallowed in either case, since passing it on would let it reach the wizard's default
// button.
bool ImportWizard::eventFilter(QObject* watched, QEvent* e) {
    auto* table = qobject_cast<QTableWidget*>(watched);
    if (table && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex at = table->currentIndex();
            if (at.isValid() && at.row() + 1 < table->rowCount())
                table->setCurrentCell(at.row() + 1, at.column());
            return true;
        }
    }
    return QWizard::eventFilter(watched, e);
}

// QWizard calls this when a page is entered with Next, not when the user comes back to it with
// Back. Going back and forward again therefore loads the page anew from the current choices.
void ImportWizard::initializePage(int id) {
    QWizard::initializePage(id);
    // Each page starts on its first control, not on the wizard's buttons.
    if (QWizardPage* p = page(id))
        QMetaObject::invokeMethod(
            p,
            [p] {
                // The focus chain is a ring through the whole window, so the loop ends on reaching
                // the page again and skips widgets outside it. Disabled controls are passed over:
                // for a workbook the focus lands beyond the three boxes switched off below.
                for (QWidget* w = p->nextInFocusChain(); w && w != p; w = w->nextInFocusChain())
                    if (p->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
                        (w->focusPolicy() & Qt::TabFocus)) {
                        w->setFocus(Qt::TabFocusReason);
                        return;
                    }
            },
            Qt::QueuedConnection);
    if (id == kPageFormat) {
        // A workbook has cells: delimiter, quote and encoding do not apply.
        const bool xlsx = isXlsx(EditFile->text().trimmed());
        // The rows to skip and the header row stay enabled, as they apply to workbooks too.
        for (QWidget* w : {static_cast<QWidget*>(ComboDelimiter), static_cast<QWidget*>(ComboQuote),
                           static_cast<QWidget*>(ComboEncoding)})
            w->setEnabled(!xlsx);
        QFile f(EditFile->text().trimmed());
        if (xlsx) {
            MemoRawText->setPlainText(
                QStringLiteral("(xlsx-Arbeitsmappe: die erste Tabelle wird importiert)"));
        } else if (QFileInfo(f.fileName()).isFile() && f.open(QIODevice::ReadOnly)) {
            // The guess is made on each entry and replaces an encoding picked earlier. It looks at
            // up to 65536 bytes, more than the sample shows, since the first special letter may
            // come late.
            const int i = ComboEncoding->findData(int(guessEncoding(f.read(65536))));
            if (i >= 0) ComboEncoding->setCurrentIndex(i);
            // Needed even though the box's signal also loads the sample: no signal comes when the
            // guess equals the encoding already set.
            loadRawText();
        }
    } else if (id == kPageMapping) {
        loadMapping();
    } else if (id == kPagePreview) {
        loadPreview();
    }
}

// Called before Next or the import button takes effect; false keeps the current page open.
bool ImportWizard::validateCurrentPage() {
    if (currentId() == kPageFile) {
        const QString p = EditFile->text().trimmed();
        const QFileInfo fi(p);
        // Checked here so that the later pages start from a path that names a readable file.
        if (p.isEmpty() || !fi.isFile() || !fi.isReadable()) {
            ui::MessageDlg(p.isEmpty() ? QStringLiteral("Wählen Sie die Datei, die importiert werden soll.")
                                       : cannotOpenText(p),
                           ui::MsgType::Information, ui::mbOk);
            return false;
        }
    }
    if (currentId() == kPageMapping) {
        // The columns could not be read, so there is nothing to map. No box here, as loadMapping
        // has already reported a fault of the file.
        if (TableMapping->rowCount() == 0) return false;
        const QStringList m = settings().mapping;
        if (std::all_of(m.begin(), m.end(), [](const QString& x) { return x.isEmpty(); })) {
            ui::MessageDlg(QStringLiteral("Ordnen Sie mindestens eine Spalte einem Feld zu."),
                           ui::MsgType::Information, ui::mbOk);
            return false;
        }
        QStringList duplicates;
        // Two columns filling one field would compete for its value. Unmapped columns are exempt,
        // as any number may be left out, and each field is listed once: {"ORT", "ORT", "", "ORT"}
        // gives just "ORT".
        for (const QString& x : m)
            if (!x.isEmpty() && m.count(x) > 1 && !duplicates.contains(x)) duplicates << x;
        if (!duplicates.isEmpty()) {
            ui::MessageDlg(
                QStringLiteral("Das Feld %1 ist mehreren Spalten zugeordnet.").arg(duplicates.join(", ")),
                ui::MsgType::Information, ui::mbOk);
            return false;
        }
    }
    // The base class still asks the page itself through its validatePage.
    return QWizard::validateCurrentPage();
}

} // namespace exchange
