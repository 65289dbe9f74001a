/*
 * Shows the rows that the caller left on tblPlz2 in a grid and lets the user take one. The answer
 * goes back through shared state: Tag tells whether a row was taken, and the cursor of tblPlz2
 * stands on it. The table must therefore be open, and filtered if need be, before the window is
 * shown, and must stay so until the caller has read the row.
 */
#include "masterdata/PlzMehrfach1.h"

#include "core/GridLayoutDatei.h"
#include "core/Shared.h"
#include "masterdata/Modul.h"
#include "masterdata/PlOrt1.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TPlzMehrfach1* PlzMehrfach1 = nullptr;

namespace {
const char* const kLayoutMehrfach = "Plz1";
}

TPlzMehrfach1::TPlzMehrfach1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("PlzMehrfach1"));
    setWindowTitle(QStringLiteral("Plz/Ort auswählen"));
    DBGrid1 = new grid::DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    plzSpalten(DBGrid1, 250, 90);
    BtnUeber1 = ui::button(QStringLiteral("&Übernehmen"), QStringLiteral("BtnUeber1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* knoepfe = ui::buttonRow({BtnUeber1, BtnAbr1});
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(knoepfe);
    resize(600, 320);

    connect(BtnUeber1, &QPushButton::clicked, this, &TPlzMehrfach1::BtnUeber1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &grid::DataGrid::rowActivated, this, &TPlzMehrfach1::BtnUeber1Click);
}

void TPlzMehrfach1::FormShow() {
    LadeGridLayout(DBGrid1, QLatin1String(kLayoutMehrfach));
    // Cleared on each show, so that closing by Abbruch reads as 0.
    Tag = 0;
    DBGrid1->setDataSet(&stammdatenModul().tblPlz2);
    UpdateButtons();
    DBGrid1->view()->setFocus();
}

void TPlzMehrfach1::UpdateButtons() {
    BtnUeber1->setEnabled(stammlisten::zeilen(stammdatenModul().tblPlz2) > 0);
}

void TPlzMehrfach1::BtnUeber1Click() {
    // Activating a grid row also lands here, past the disabled button, so an empty table has to be
    // caught again.
    if (!BtnUeber1->isEnabled()) return;
    Tag = 1;
    accept();
}

void TPlzMehrfach1::done(int r) {
    // accept and reject both end in done, so the column layout is kept whichever way the window is
    // closed.
    SpeichereGridLayout(DBGrid1, QLatin1String(kLayoutMehrfach));
    ui::Form::done(r);
}
