/*
 * Shows a table in a grid and carries it through an export. The export dialog collects path,
 * format and columns, exportieren writes the file under a progress window, and a message gives the
 * result or the error. Database and table name are taken from tblQuelle1, the suggested name from
 * Edit1, so both have to be filled before the button is pressed. Tag 1 together with accept tells
 * the caller that the button was used, not that a file was written.
 */
#include "exchange/EMSExport1.h"

#include "exchange/DatenExport.h"
#include "platform/db/Database.h"
#include "platform/exchange/ExportDialog.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ProgressDialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

TEMSExport1::TEMSExport1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("EMSExport1"));
    setWindowTitle(QStringLiteral("Export"));
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d4d4; }"));
    BitBtn1 = ui::button(QStringLiteral("&Weiter"), QStringLiteral("BitBtn1"), this);
    Button1 = ui::button(QStringLiteral("&Zurück"), QStringLiteral("Button1"), this, true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    auto* unten = new QHBoxLayout;
    auto* quelle = new QLabel(QStringLiteral("Quelldatei"));
    quelle->setBuddy(Edit1);
    unten->addWidget(quelle);
    unten->addWidget(Edit1, 1);
    unten->addStretch();
    unten->addWidget(Button1);
    unten->addWidget(BitBtn1);
    l->addLayout(unten);
    connect(BitBtn1, &QPushButton::clicked, this, &TEMSExport1::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    tblQuelle1.setObjectName(QStringLiteral("tblQuelle1"));
    resize(900, 560);
}

TEMSExport1::~TEMSExport1() {
    // The grid is a child widget, deleted by the base class after the member tblQuelle1 is
    // destroyed. Unbinding it here keeps it from pointing to a dead table.
    DBGrid1->setDataSet(nullptr);
    tblQuelle1.close();
}

void TEMSExport1::zeigeQuelle() {
    DBGrid1->setDataSet(&tblQuelle1);
}

void TEMSExport1::FormShow() {
    Button1->setFocus();
}

void TEMSExport1::BitBtn1Click() {
    db::Database* d = tblQuelle1.database();
    const QString tabelle = tblQuelle1.tableName();
    // Without a database the dialog is skipped, yet the form closes as accepted.
    if (d) {
        auto* dialog = new exchange::ExportDialog(austausch::exportSpalten(*d, tabelle), Edit1->text(),
                                                  QDir::homePath(), this);
        const bool ok = ui::execModal(dialog) == QDialog::Accepted;
        // The choices are copied out because the dialog is deleted before the export starts.
        const QString pfad = dialog->path();
        const auto format = dialog->format();
        const QStringList spalten = dialog->chosenColumns();
        delete dialog;
        if (ok) {
            try {
                exchange::ExportResult r;
                {
                    // The inner block ends the progress window before the result message opens.
                    ui::ProgressDialog fortschritt(this, QStringLiteral("Export von ") + tabelle);
                    r = austausch::exportieren(*d, tabelle, spalten, pfad, format, &fortschritt);
                }
                ui::MessageDlg(austausch::exportText(r, pfad), ui::MsgType::Information, ui::mbOk);
            } catch (const exchange::ExportError& e) {
                if (e.details.isEmpty())
                    ui::MessageDlg(e.message, ui::MsgType::Error, ui::mbOk);
                else
                    ui::MessageDlgWithDetails(e.message, e.details, ui::MsgType::Error, ui::mbOk);
            }
        }
    }
    // Also reached after a cancelled dialog or a reported ExportError.
    Tag = 1;
    accept();
}
