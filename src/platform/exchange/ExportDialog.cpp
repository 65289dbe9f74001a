/*
 * Builds the export dialog in code and checks the user's entries before it closes as accepted.
 * Nothing is written here: a caller reads the answers back through the getters, which take them
 * straight from the widgets, so no second copy can get out of step. The format box drives the
 * ending of the file name, and accept() lets the dialog close only with a column chosen, a usable
 * path and, for an existing file, consent to replace it.
 */
#include "ExportDialog.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

ExportDialog::ExportDialog(const QList<ExportColumn>& columns, const QString& name, const QString& folder,
                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Datenexport"));
    // Each entry carries its ExportFormat as an int in the item data, which format() casts back,
    // so the entries can be reordered or reworded without touching the getter.
    ComboFormat = new QComboBox;
    ComboFormat->setObjectName(QStringLiteral("ComboFormat"));
    ComboFormat->addItem(QStringLiteral("CSV-Datei (Trennzeichen ;)"), int(ExportFormat::Csv));
    ComboFormat->addItem(QStringLiteral("Textdatei (feste Spaltenbreiten)"), int(ExportFormat::Text));
    ComboFormat->addItem(QStringLiteral("Excel-Arbeitsmappe (xlsx)"), int(ExportFormat::Xlsx));
    ComboFormat->addItem(QStringLiteral("HTML-Seite"), int(ExportFormat::Html));
    ComboFormat->addItem(QStringLiteral("SQLite-Datenbank (Tabelle EXPORT_TABLE)"),
                         int(ExportFormat::Sqlite));
    // The proposed ending has to fit the entry that is current at first, which is the first one
    // added (CSV). Folder "/daten" and name "KUNDEN" give "/daten/KUNDEN.csv"; an empty folder
    // means the home folder.
    EditFile = new QLineEdit(
        QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name + QStringLiteral(".csv")));
    EditFile->setObjectName(QStringLiteral("EditFile"));
    auto* browse = new QPushButton(QStringLiteral("&Durchsuchen..."));
    browse->setObjectName(QStringLiteral("BtnBrowse"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getSaveFileName(this, QStringLiteral("Exportdatei"), EditFile->text());
        if (!p.isEmpty()) EditFile->setText(p);
    });
    ListColumns = new QListWidget;
    ListColumns->setObjectName(QStringLiteral("ListColumns"));
    for (const ExportColumn& c : columns) {
        auto* it = new QListWidgetItem(c.name, ListColumns);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once a check state is set. All columns start chosen.
        it->setCheckState(Qt::Checked);
    }
    auto* all = new QPushButton(QStringLiteral("&Alle"));
    all->setObjectName(QStringLiteral("BtnAll"));
    auto* none = new QPushButton(QStringLiteral("&Keine"));
    none->setObjectName(QStringLiteral("BtnNone"));
    // Captures only the dialog, so the copies held by the two connections stay valid after the
    // constructor returns.
    auto checkAll = [this](Qt::CheckState s) {
        for (int i = 0; i < ListColumns->count(); ++i)
            ListColumns->item(i)->setCheckState(s);
    };
    connect(all, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });

    BtnExport = ui::button(QStringLiteral("&Exportieren"), QStringLiteral("BtnExport"), this, true);
    BtnCancel = ui::button(QStringLiteral("Abbrechen"), QStringLiteral("BtnCancel"), this);
    connect(BtnExport, &QPushButton::clicked, this, &ExportDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &ExportDialog::reject);
    // Connected only after the entries are in: the first addItem already changes the current
    // index, and formatChanged would then use EditFile before it exists.
    connect(ComboFormat, &QComboBox::currentIndexChanged, this, &ExportDialog::formatChanged);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(EditFile, 1);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Format:"), ComboFormat);
    auto* fileLabel = new QLabel(QStringLiteral("&Datei:"));
    // The form's row holds a layout, not a widget, so the label gets no buddy by itself and Alt+D
    // would lead nowhere.
    fileLabel->setBuddy(EditFile);
    form->addRow(fileLabel, fileRow);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    auto* columnRow = new QHBoxLayout;
    columnRow->addWidget(ListColumns, 1);
    columnRow->addLayout(buttons);
    // Setting the layout on the dialog gives it the widgets made above without a parent, so it
    // deletes them with itself.
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    auto* columnsLabel = new QLabel(QStringLiteral("&Spalten:"));
    columnsLabel->setBuddy(ListColumns);
    l->addWidget(columnsLabel);
    l->addLayout(columnRow, 1);
    l->addLayout(ui::buttonRow({BtnExport, BtnCancel}));
    resize(560, 520);
}

// Only the part after the last dot is exchanged: "KUNDEN.2024.csv" becomes "KUNDEN.2024.xlsx".
// Folder and base name stay as the user typed them.
void ExportDialog::formatChanged() {
    QFileInfo fi(EditFile->text());
    EditFile->setText(fi.dir().filePath(fi.completeBaseName() + QLatin1Char('.') + suffixOf(format())));
}

QString ExportDialog::path() const {
    return EditFile->text().trimmed();
}
ExportFormat ExportDialog::format() const {
    return ExportFormat(ComboFormat->currentData().toInt());
}
// Names come in the order of the list, which is that of the columns given to the constructor.
QStringList ExportDialog::chosenColumns() const {
    QStringList chosen;
    for (int i = 0; i < ListColumns->count(); ++i)
        if (ListColumns->item(i)->checkState() == Qt::Checked) chosen << ListColumns->item(i)->text();
    return chosen;
}

// Every early return leaves the dialog open with its entries as they are; only the base call at
// the end closes it.
void ExportDialog::accept() {
    if (chosenColumns().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Wählen Sie mindestens eine Spalte."), ui::MsgType::Information,
                       ui::mbOk);
        return;
    }
    // The file itself need not exist, but its folder must. The empty path is tested on its own,
    // since its folder would be taken as the current one, which exists.
    const QFileInfo fi(path());
    if (path().isEmpty() || fi.isDir() || !fi.dir().exists()) {
        ui::MessageDlg(QStringLiteral("Geben Sie eine Datei in einem vorhandenen Ordner an."),
                       ui::MsgType::Information, ui::mbOk);
        return;
    }
    // Any answer but yes returns to the dialog, where another name can be entered.
    if (fi.exists() &&
        ui::MessageDlg(
            QStringLiteral("Die Datei %1 ist schon vorhanden. Soll sie ersetzt werden?").arg(fi.fileName()),
            ui::MsgType::Confirmation, ui::mbYes | ui::mbNo, ui::mbNo) != ui::mrYes)
        return;
    QDialog::accept();
}

} // namespace exchange
