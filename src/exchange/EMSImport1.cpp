/*
 * Shows the target table in a grid and runs the import wizard on it. The table is opened when the
 * form is shown. The field list from importFelder then serves three purposes: the wizard's
 * targets, the automatic assignment of columns, and the preview, which converts cells with
 * wertLesen. Only after the wizard is accepted does importieren write to the table, with the path,
 * format and mapping taken from the wizard.
 */
#include "exchange/EMSImport1.h"

#include "core/Datenbanken.h"
#include "exchange/DatenImport.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/exchange/ImportWizard.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ProgressDialog.h"

#include <QHBoxLayout>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TEMSImport1::TEMSImport1(const QString& datei, QWidget* owner) : ui::Form(owner), m_datei(datei) {
    setObjectName(QStringLiteral("EMSImport1"));
    setWindowTitle(QStringLiteral("Import"));
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Button2 = ui::button(QStringLiteral("&Weiter"), QStringLiteral("Button2"), this);
    Button1 = ui::button(QStringLiteral("&Zurück"), QStringLiteral("Button1"), this, true);
    auto* l = new QVBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    l->addLayout(ui::buttonRow({Button1, Button2}));
    connect(Button2, &QPushButton::clicked, this, &TEMSImport1::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    tblZiel1.setObjectName(QStringLiteral("tblZiel1"));
    resize(900, 560);
}

TEMSImport1::~TEMSImport1() {
    // The grid outlives the member tblZiel1, being deleted by the base class, so it has to let go
    // of the table first.
    DBGrid1->setDataSet(nullptr);
    tblZiel1.close();
}

bool TEMSImport1::ZielTabelleOeffnen() {
    try {
        tblZiel1.setDatabaseName(QStringLiteral("ADRESSE"));
        tblZiel1.setTableName(m_datei);
        tblZiel1.open();
    } catch (const db::Error&) {
        return false;
    }
    DBGrid1->setDataSet(&tblZiel1);
    // The columns under the names the list gives them, not the table's own.
    if (db::Database* d = tblZiel1.database()) {
        // The titles are only a convenience: if the field list cannot be read, the grid keeps its
        // captions and the table still counts as opened.
        try {
            for (const austausch::Zielfeld& f : austausch::importFelder(*d, m_datei))
                if (const int c = DBGrid1->columnOfField(f.name); c >= 0)
                    DBGrid1->setColumnCaption(c, f.titel);
        } catch (const db::Error&) {
        }
    }
    return true;
}

void TEMSImport1::FormShow() {
    // A target that does not open closes the host at once, without a message.
    if (!tblZiel1.active() && !ZielTabelleOeffnen()) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    Button1->setFocus();
}

void TEMSImport1::Button2Click() {
    db::Database& adressen = OffeneDatenbank("ADRESSE");
    const QList<austausch::Zielfeld> felder = austausch::importFelder(adressen, m_datei);
    QList<exchange::TargetField> ziele;
    for (const auto& f : felder)
        ziele << exchange::TargetField{f.name, f.titel};
    // Previews one row: zuordnung[i] names the target field of source column i, empty for a column
    // that is not imported. The first value that cannot be read ends the row with false and a text
    // in fehler.
    auto vorschau = [felder](const QStringList& zeile, const QStringList& zuordnung, QStringList& gespeichert,
                             QString& fehler) {
        // As long as the row, so positions match: with three cells and only columns 1 and 3
        // assigned, entry 2 stays empty.
        gespeichert = QStringList(zeile.size());
        for (int i = 0; i < zuordnung.size() && i < zeile.size(); ++i) {
            if (zuordnung[i].isEmpty()) continue;
            for (const auto& f : felder) {
                if (f.name != zuordnung[i]) continue;
                QVariant wert;
                QString warum;
                if (!austausch::wertLesen(zeile[i], f, wert, &warum)) {
                    // Columns are counted from 1 for the user, and the value is cut to 60
                    // characters. The three texts go into one arg call, which replaces in a single
                    // pass, so a cell containing "%4" is not filled in by mistake.
                    fehler = QStringLiteral("Spalte %1 (%2): Der Wert \"%3\" %4")
                                 .arg(i + 1)
                                 .arg(f.titel, zeile[i].left(60), warum);
                    return false;
                }
                gespeichert[i] = austausch::wertText(wert, f.typ);
            }
        }
        return true;
    };
    auto* assistent = new exchange::ImportWizard(
        ziele,
        [felder](const QStringList& kopf, bool mitKopf) {
            return austausch::zuordnen(kopf, mitKopf, felder);
        },
        vorschau, this);
    const bool ok = ui::execModal(assistent) == QDialog::Accepted;
    // Copied before the wizard is deleted; after a cancel the settings are not used.
    const exchange::ImportSettings s = assistent->settings();
    delete assistent;
    if (ok) {
        austausch::ImportErgebnis e;
        {
            ui::ProgressDialog fortschritt(this, QStringLiteral("Import in Datei ") + m_datei);
            e = austausch::importieren(adressen, m_datei, {s.path, s.format}, s.mapping, &fortschritt,
                                       austausch::laufNachEinstellung());
        }
        m_importiert = e.importiert;
        // Reloads the grid, so the imported rows stand behind the closing message.
        tblZiel1.refresh();
        const QString text = austausch::abschlussText(e);
        const ui::MsgType art = e.fehler.isEmpty() ? ui::MsgType::Information : ui::MsgType::Error;
        if (!e.details.isEmpty())
            ui::MessageDlgWithDetails(text, e.details, art, ui::mbOk);
        else
            ui::MessageDlg(text, art, ui::mbOk);
    }
    Tag = 1;
    accept();
}
