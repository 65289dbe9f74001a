#include "exchange/HolExportFile1.h"

#include "core/AdressDatei.h"
#include "core/Shared.h"
#include "platform/ui/EnterKey.h"

#include <QListWidget>
#include <QPushButton>

THolExportFile1::THolExportFile1(QWidget* owner)
    : AdressDateiWahl(owner, QStringLiteral("THolExportFile1"), QStringLiteral("Adressdatei wählen")) {
    cxListBox1->setObjectName(QStringLiteral("ListBox1"));
    BtnOk1->setObjectName(QStringLiteral("BtnSp1"));
    // A double click chooses nothing here: only OK does.
    disconnect(cxListBox1, &QListWidget::itemDoubleClicked, this, nullptr);
    ui::enterAlwaysMovesNext(this);
}

void THolExportFile1::FormShow() {
    AuswahlText.clear();
    cxListBox1->clear();
    QStringList namen;
    // Without the database the message is shown and the list stays empty.
    if (AdressDateienLesen(namen)) cxListBox1->addItems(namen);
    cxListBox1->setFocus();
}

void THolExportFile1::BtnOk1Click() {
    auswahlUebernehmen();
    accept();
}
