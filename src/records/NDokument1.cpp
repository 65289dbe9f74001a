#include "records/NDokument1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "core/Textlisten.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNDokument1* NDokument1 = nullptr;

TNDokument1::TNDokument1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("NDokument1"));
    cxLabel4 = new QLabel(QStringLiteral("Art"), this);
    cxLabel4->setObjectName(QStringLiteral("cxLabel4"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxLabel4->setBuddy(cxTextEdit1);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* knoepfe = ui::buttonRow({BtnOk1, BtnAbr1});
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(cxLabel4);
    lay->addWidget(cxTextEdit1);
    lay->addLayout(knoepfe);
    setFixedWidth(420);

    ui::enterAlwaysMovesNext(cxTextEdit1);
    connect(BtnOk1, &QPushButton::clicked, this, &TNDokument1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

db::Table* TNDokument1::tabelle() {
    if (!DM1) return nullptr;
    switch (ArtTabelle) {
    case 0:
        return &DM1->tblDArt1;
    case 1:
        return &DM1->tblKoArt1;
    case 2:
        return &DM1->tblDatei2;
    default:
        return nullptr;
    }
}

void TNDokument1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    FormActivate();
}

void TNDokument1::FormActivate() {
    db::Table* t = tabelle();
    if (Tag != 0 && t && t->active() && !t->isEmpty())
        cxTextEdit1->setText(t->fieldByName(QStringLiteral("Text")).asString());
    else
        cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void TNDokument1::BtnOk1Click() {
    db::Table* t = tabelle();
    if (!t) {
        accept();
        return;
    }
    const QString name = cxTextEdit1->text();
    if (name.isEmpty()) {
        cxTextEdit1->clear();
        cxTextEdit1->setFocus();
        return;
    }
    if (Tag == 0 && textlisten::textVorhanden(*t, name) &&
        ui::MessageDlg(textlisten::warnText(nullptr, name), ui::MsgType::Warning, ui::mbOk | ui::mbNo) !=
            ui::mrOk) {
        cxTextEdit1->setFocus();
        return;
    }
    db::EditGuard b(*t, Tag != 0 ? db::EditGuard::Modify : db::EditGuard::Insert);
    t->fieldByName(QStringLiteral("Text")).setAsString(name);
    b.post();
    SQLText = name;
    accept();
}
