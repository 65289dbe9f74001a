/*
 * Sets up the shared entry list for saved filters: it supplies the delete question, a window
 * title, the order of the two buttons and the columns shown.
 */
#include "search/ZeigFilter1.h"

#include "platform/grid/DataGrid.h"

#include <QPushButton>

TZeigFilter1::TZeigFilter1(db::Table& tabelle, QWidget* owner)
    : Eintragsliste(tabelle, QStringLiteral("...wirklich löschen?..."), owner) {
    setObjectName(QStringLiteral("ZeigFilter1"));
    setWindowTitle(QStringLiteral("gespeicherte Filter"));
    setTabOrder(BtnDel1, BtnAbr1);
    knoepfe({BtnDel1, BtnAbr1});
    resize(480, 360);
}

QList<QPair<QString, int>> TZeigFilter1::spalten() const {
    return eintragsSpalten(tabelle(), 220);
}
