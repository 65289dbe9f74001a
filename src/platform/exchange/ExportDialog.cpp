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
    ComboFormat = new QComboBox;
    ComboFormat->setObjectName(QStringLiteral("ComboFormat"));
    ComboFormat->addItem(QStringLiteral("CSV-Datei (Trennzeichen ;)"), int(ExportFormat::Csv));
    ComboFormat->addItem(QStringLiteral("Textdatei (feste Spaltenbreiten)"), int(ExportFormat::Text));
    ComboFormat->addItem(QStringLiteral("Excel-Arbeitsmappe (xlsx)"), int(ExportFormat::Xlsx));
    ComboFormat->addItem(QStringLiteral("HTML-Seite"), int(ExportFormat::Html));
    ComboFormat->addItem(QStringLiteral("SQLite-Datenbank (Tabelle EXPORT_TABLE)"),
                         int(ExportFormat::Sqlite));
    EditDatei = new QLineEdit(
        QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(name + QStringLiteral(".csv")));
    EditDatei->setObjectName(QStringLiteral("EditDatei"));
    auto* suchen = new QPushButton(QStringLiteral("&Durchsuchen..."));
    suchen->setObjectName(QStringLiteral("BtnDurchsuchen"));
    connect(suchen, &QPushButton::clicked, this, [this] {
        const QString p =
            QFileDialog::getSaveFileName(this, QStringLiteral("Exportdatei"), EditDatei->text());
        if (!p.isEmpty()) EditDatei->setText(p);
    });
    ListeSpalten = new QListWidget;
    ListeSpalten->setObjectName(QStringLiteral("ListeSpalten"));
    for (const ExportColumn& c : columns) {
        auto* it = new QListWidgetItem(c.name, ListeSpalten);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    auto* alle = new QPushButton(QStringLiteral("&Alle"));
    alle->setObjectName(QStringLiteral("BtnAlle"));
    auto* keine = new QPushButton(QStringLiteral("&Keine"));
    keine->setObjectName(QStringLiteral("BtnKeine"));
    auto setzeAlle = [this](Qt::CheckState s) {
        for (int i = 0; i < ListeSpalten->count(); ++i)
            ListeSpalten->item(i)->setCheckState(s);
    };
    connect(alle, &QPushButton::clicked, this, [setzeAlle] { setzeAlle(Qt::Checked); });
    connect(keine, &QPushButton::clicked, this, [setzeAlle] { setzeAlle(Qt::Unchecked); });

    BtnExportieren = ui::button(QStringLiteral("&Exportieren"), QStringLiteral("BtnExportieren"), this, true);
    BtnAbbrechen = ui::button(QStringLiteral("Abbrechen"), QStringLiteral("BtnAbbrechen"), this);
    connect(BtnExportieren, &QPushButton::clicked, this, &ExportDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &ExportDialog::reject);
    connect(ComboFormat, &QComboBox::currentIndexChanged, this, &ExportDialog::formatGewechselt);

    auto* datei = new QHBoxLayout;
    datei->addWidget(EditDatei, 1);
    datei->addWidget(suchen);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Format:"), ComboFormat);
    auto* dateiLabel = new QLabel(QStringLiteral("&Datei:"));
    dateiLabel->setBuddy(EditDatei);
    form->addRow(dateiLabel, datei);
    auto* knoepfe = new QVBoxLayout;
    knoepfe->addWidget(alle);
    knoepfe->addWidget(keine);
    knoepfe->addStretch();
    auto* spalten = new QHBoxLayout;
    spalten->addWidget(ListeSpalten, 1);
    spalten->addLayout(knoepfe);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    auto* spaltenLabel = new QLabel(QStringLiteral("&Spalten:"));
    spaltenLabel->setBuddy(ListeSpalten);
    l->addWidget(spaltenLabel);
    l->addLayout(spalten, 1);
    l->addLayout(ui::buttonRow({BtnExportieren, BtnAbbrechen}));
    resize(560, 520);
}

void ExportDialog::formatGewechselt() {
    QFileInfo fi(EditDatei->text());
    EditDatei->setText(fi.dir().filePath(fi.completeBaseName() + QLatin1Char('.') + suffixOf(format())));
}

QString ExportDialog::path() const {
    return EditDatei->text().trimmed();
}
ExportFormat ExportDialog::format() const {
    return ExportFormat(ComboFormat->currentData().toInt());
}
QStringList ExportDialog::chosenColumns() const {
    QStringList aus;
    for (int i = 0; i < ListeSpalten->count(); ++i)
        if (ListeSpalten->item(i)->checkState() == Qt::Checked) aus << ListeSpalten->item(i)->text();
    return aus;
}

void ExportDialog::accept() {
    if (chosenColumns().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Wählen Sie mindestens eine Spalte."), ui::MsgType::Information,
                       ui::mbOk);
        return;
    }
    const QFileInfo fi(path());
    if (path().isEmpty() || fi.isDir() || !fi.dir().exists()) {
        ui::MessageDlg(QStringLiteral("Geben Sie eine Datei in einem vorhandenen Ordner an."),
                       ui::MsgType::Information, ui::mbOk);
        return;
    }
    if (fi.exists() &&
        ui::MessageDlg(
            QStringLiteral("Die Datei %1 ist schon vorhanden. Soll sie ersetzt werden?").arg(fi.fileName()),
            ui::MsgType::Confirmation, ui::mbYes | ui::mbNo, ui::mbNo) != ui::mrYes)
        return;
    QDialog::accept();
}

} // namespace exchange
