/*
 * Asks for a password and has bearbeiter::passwortSetzen store it through DM1->tblBearb1, which
 * the opener must have placed on the right editor. The result travels in Tag, which FormShow
 * resets and BtnSp1Click sets once the password is stored. TNewBearb1 reads it after the window
 * closes and deletes the new editor unless it is 1.
 */
#include "masterdata/NewPW1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "masterdata/Bearbeiter.h"
#include "masterdata/Passwortfeld.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewPW1* NewPW1 = nullptr;

TNewPW1::TNewPW1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TNewPW1"));
    setWindowTitle(QStringLiteral("neues Passwort"));
    Label1 = new QLabel(QStringLiteral("Passwort"), this);
    AdvEdit1 = passwortfeld(this, QStringLiteral("AdvEdit1"));
    Label1->setBuddy(AdvEdit1);
    BtnSp1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnSp1->setObjectName(QStringLiteral("BtnSp1"));
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    ui::enterAlwaysMovesNext(this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(AdvEdit1);
    lay->addStretch();
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    lay->addLayout(knoepfe);
    resize(300, 140);

    connect(BtnSp1, &QPushButton::clicked, this, &TNewPW1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewPW1::FormShow() {
    // Reset on show, so leaving by Abbruch reports nothing stored.
    Tag = 0;
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TNewPW1::BtnSp1Click() {
    const QString pw = AdvEdit1->text();
    const QString fehler = passwortFehler(pw, QStringLiteral("Ein Passwort muss angegeben werden."));
    // An empty message means the password passed. A refused one stays in the field for correction,
    // and nothing is stored.
    if (!fehler.isEmpty()) {
        ui::MessageDlg(fehler, ui::MsgType::Information, ui::mbOk);
        AdvEdit1->setFocus();
        return;
    }
    // Tag changes only after this call, so an exception here does not report a stored password.
    bearbeiter::passwortSetzen(DM1->tblBearb1, pw);
    Tag = 1;
    accept();
}
