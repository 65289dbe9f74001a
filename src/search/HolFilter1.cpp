/*
 * Adds a take-over button to the shared entry list and reports the choice through Tag: -1 from
 * opening on, 1 once a row is taken. Button, Space and double click all end in BtnOk1Click.
 */
#include "search/HolFilter1.h"

#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"

#include <QPushButton>

THolFilter1::THolFilter1(db::Table& tabelle, QWidget* owner)
    : Eintragsliste(tabelle, QStringLiteral("...wirklich löschen?"), owner) {
    setObjectName(QStringLiteral("HolFilter1"));
    setWindowTitle(QStringLiteral("gespeicherte Filter"));
    BtnOk1 = ui::button(QStringLiteral("Über&nehmen"), QStringLiteral("BtnOk1"), this);
    beobachte(BtnOk1);
    setTabOrder(DBGrid1->view(), BtnOk1);
    setTabOrder(BtnOk1, BtnDel1);
    setTabOrder(BtnDel1, BtnAbr1);
    knoepfe({BtnOk1, BtnDel1, BtnAbr1});
    connect(BtnOk1, &QPushButton::clicked, this, &THolFilter1::BtnOk1Click);
    resize(560, 360);
}

QList<QPair<QString, int>> THolFilter1::spalten() const {
    return eintragsSpalten(tabelle(), 300);
}

void THolFilter1::FormActivate() {
    Tag = -1;
    Eintragsliste::FormActivate();
}

void THolFilter1::UpdateButtons() {
    Eintragsliste::UpdateButtons();
    // The base call above has just set the delete button by the rows; this copies its state, so
    // the order matters.
    BtnOk1->setEnabled(BtnDel1->isEnabled());
}

void THolFilter1::BtnOk1Click() {
    // Space and double click arrive through uebernehmen without passing the button, so its
    // disabled state must be checked here.
    if (!BtnOk1->isEnabled()) return;
    Tag = 1;
    accept();
}

bool THolFilter1::uebernehmen() {
    BtnOk1Click();
    return true;
}
