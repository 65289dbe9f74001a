/*
 * Shows the rows of `DagEin` in a two-column list and deletes the selected one after a question.
 * `FormShow` fills the grid through `lesen`; a deletion writes to the database and then reads the
 * list anew, so the grid is not edited in place. The state of the delete button follows the row
 * count and has to be refreshed after each reading.
 */
#include "sync/ZeigDagEin1.h"

#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TZeigDagEin1::TZeigDagEin1(db::Database& adrdat, QWidget* owner) : ui::Form(owner), m_adrdat(adrdat) {
    setObjectName(QStringLiteral("ZeigDagEin1"));
    setWindowTitle(QStringLiteral("gespeicherte Datenübernahmeeinstellung"));
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 200);
    BtnDel1 = ui::button(QStringLiteral("&Löschen"), QStringLiteral("BtnDel1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(DBGrid1);
    l->addLayout(ui::buttonRow({BtnDel1, BtnAbr1}));
    connect(BtnDel1, &QPushButton::clicked, this, &TZeigDagEin1::BtnDel1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 340);
}

void TZeigDagEin1::lesen() {
    DBGrid1->setRowCount(0);
    db::RowStream r(m_adrdat,
                    QStringLiteral("SELECT rowid, \"Bezeichnung\", \"Beschreibung\" FROM \"DagEin\" "
                                   "ORDER BY \"Bezeichnung\""));
    while (r.next()) {
        const int z = DBGrid1->rowCount();
        DBGrid1->insertRow(z);
        auto* name = new QTableWidgetItem(r.asString(1));
        // The rowid travels with the name cell, so a deletion hits exactly this row even if two
        // settings share a name.
        name->setData(Qt::UserRole, r.asLargeInt(0));
        DBGrid1->setItem(z, 0, name);
        DBGrid1->setItem(z, 1, new QTableWidgetItem(r.asString(2)));
    }
    // Clearing the grid dropped the selection; without this the list would open with no row
    // marked.
    if (DBGrid1->rowCount() > 0) DBGrid1->selectRow(0);
}

void TZeigDagEin1::FormShow() {
    lesen();
    LoeschenFreigeben();
    DBGrid1->setFocus();
}

void TZeigDagEin1::LoeschenFreigeben() {
    BtnDel1->setEnabled(DBGrid1->rowCount() > 0);
}

void TZeigDagEin1::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete) {
        // The key takes the same path as the button, including its enabled test and the question.
        BtnDel1Click();
        return;
    }
    ui::Form::keyPressEvent(e);
}

void TZeigDagEin1::BtnDel1Click() {
    // The key arrives here even with the button disabled; on an empty list `item(z, 0)` below
    // would be null.
    if (!BtnDel1->isEnabled()) return;
    // Taken before the question, so the answer applies to the row that was current when it was
    // asked.
    const int z = DBGrid1->currentRow() >= 0 ? DBGrid1->currentRow() : 0;
    if (!ui::confirmDestructive(QStringLiteral("...wirklich löschen?..."))) {
        DBGrid1->selectRow(0);
        DBGrid1->setFocus();
        return;
    }
    m_adrdat.exec(QStringLiteral("DELETE FROM \"DagEin\" WHERE rowid = ?"), {},
                  {DBGrid1->item(z, 0)->data(Qt::UserRole)});
    m_adrdat.written(QStringLiteral("DagEin"), nullptr, {}, true, -1);
    lesen();
    LoeschenFreigeben();
    DBGrid1->setFocus();
}
