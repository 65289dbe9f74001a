/*
 * Replaces a password after three checks in a fixed order: the old password, the rules for the new
 * one, then its confirmation. The first check that fails shows its message, puts the focus into
 * the field concerned and leaves the dialog open. Checking and storing both use the current row of
 * DM1->tblBearb1, so nothing may move that cursor while the dialog is open.
 */
#include "masterdata/ChangePw1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "masterdata/Bearbeiter.h"
#include "masterdata/Passwortfeld.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TChangePw1* ChangePw1 = nullptr;

TChangePw1::TChangePw1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TChangePw1"));
    setWindowTitle(QStringLiteral("Passwort ändern"));
    AdvEdit1 = passwortfeld(this, QStringLiteral("AdvEdit1"));
    AdvEdit2 = passwortfeld(this, QStringLiteral("AdvEdit2"));
    AdvEdit3 = passwortfeld(this, QStringLiteral("AdvEdit3"));
    BtnSp1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnSp1->setObjectName(QStringLiteral("BtnSp1"));
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    ui::enterAlwaysMovesNext(this);

    auto* felder = new QFormLayout;
    felder->addRow(QStringLiteral("altes Passwort"), AdvEdit1);
    felder->addRow(QStringLiteral("neues Passwort"), AdvEdit2);
    felder->addRow(QStringLiteral("neues Passwort bestätigen"), AdvEdit3);
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(felder);
    lay->addStretch();
    lay->addLayout(knoepfe);
    resize(380, 170);

    connect(BtnSp1, &QPushButton::clicked, this, &TChangePw1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TChangePw1::FormShow() {
    AdvEdit1->clear();
    AdvEdit2->clear();
    AdvEdit3->clear();
    AdvEdit1->setFocus();
}

void TChangePw1::BtnSp1Click() {
    // Returns nothing, so "return hinweis(...)" shows the message and leaves the click handler in
    // one statement.
    auto hinweis = [](const char* text, QLineEdit* feld) {
        ui::MessageDlg(QString::fromUtf8(text), ui::MsgType::Information, ui::mbOk);
        feld->setFocus();
    };
    if (AdvEdit1->text().isEmpty()) return hinweis("Das alte Passwort muss angegeben werden.", AdvEdit1);
    if (!bearbeiter::passwortStimmt(DM1->tblBearb1, AdvEdit1->text())) {
        AdvEdit1->clear();
        return hinweis("Das alte Passwort ist falsch.", AdvEdit1);
    }
    const QString fehler =
        passwortFehler(AdvEdit2->text(), QStringLiteral("Ein neues Passwort muss angegeben werden."));
    // An empty text means the new password was accepted. The bytes from toUtf8() live until the
    // call returns, and hinweis turns them into a QString at once.
    if (!fehler.isEmpty()) return hinweis(fehler.toUtf8().constData(), AdvEdit2);
    // Compared exactly, so "Abcd1" and "abcd1" differ. Only the confirmation is cleared; the new
    // password stays for another try.
    if (AdvEdit3->text() != AdvEdit2->text()) {
        AdvEdit3->clear();
        return hinweis("Die Bestätigung für das neue Passwort ist nicht richtig.", AdvEdit3);
    }
    // Stored before accept(), so an error while writing does not close the dialog as a success.
    bearbeiter::passwortSetzen(DM1->tblBearb1, AdvEdit2->text());
    accept();
}
