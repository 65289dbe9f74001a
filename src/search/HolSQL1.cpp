/*
 * Lists saved statements by their remark and shows the text of the current one in a read-only
 * memo. The memo is filled by zeigeAnweisung, which runs on opening, on each currentChanged of the
 * table and after the buttons are updated. Taking a row over sets Tag to 1 and closes; otherwise
 * Tag keeps the -1 set on opening.
 */
#include "search/HolSQL1.h"

#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Buttons.h"

#include <QPlainTextEdit>
#include <QPushButton>

THolSQL1::THolSQL1(db::Table& tabelle, QWidget* owner)
    : Eintragsliste(tabelle, QStringLiteral("...wirklich löschen..."), owner) {
    setObjectName(QStringLiteral("HolSQL1"));
    setWindowTitle(QStringLiteral("gespeicherte SQL-Anweisungen"));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    // Tab passes the memo by, yet a click still allows selecting and copying text.
    DBMemo1->setFocusPolicy(Qt::ClickFocus);
    DBMemo1->setMaximumHeight(140);
    BtnOk1 = ui::button(QStringLiteral("&Übernehmen"), QStringLiteral("BtnOk1"), this);
    beobachte(BtnOk1);
    setTabOrder(DBGrid1->view(), BtnOk1);
    setTabOrder(BtnOk1, BtnAbr1);
    setTabOrder(BtnAbr1, BtnDel1);
    knoepfe({BtnOk1, BtnAbr1, BtnDel1}, DBMemo1);
    m_enterAufKnoepfenWeiter = true;
    connect(BtnOk1, &QPushButton::clicked, this, &THolSQL1::BtnOk1Click);
    connect(&tabelle, &db::DataSet::currentChanged, this, &THolSQL1::zeigeAnweisung);
    resize(560, 420);
}

QList<QPair<QString, int>> THolSQL1::spalten() const {
    return {{QStringLiteral("Bemerkung"), 400}};
}

void THolSQL1::FormActivate() {
    Tag = -1;
    Eintragsliste::FormActivate();
    zeigeAnweisung();
}

void THolSQL1::zeigeAnweisung() {
    db::Table& t = tabelle();
    // A closed or empty table, or one without the column, clears the memo so that no deleted
    // statement stays visible.
    db::Field* f = t.active() && !t.isEmpty() ? t.findField(QStringLiteral("Anweisung")) : nullptr;
    DBMemo1->setPlainText(f ? f->asString() : QString());
}

void THolSQL1::UpdateButtons() {
    Eintragsliste::UpdateButtons();
    BtnOk1->setEnabled(BtnDel1->isEnabled());
    zeigeAnweisung();
}

void THolSQL1::BtnOk1Click() {
    // Needed because uebernehmen calls this directly, even while the button is disabled.
    if (!BtnOk1->isEnabled()) return;
    Tag = 1;
    accept();
}

bool THolSQL1::uebernehmen() {
    BtnOk1Click();
    return true;
}
