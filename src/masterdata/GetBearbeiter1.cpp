/*
 * Logs an editor in by name and password. FormShow fills the names from DM1->tblBearb1; OK runs
 * CheckEditorPassword, which moves that cursor to the chosen editor and tests the password there,
 * and only then RecordEditorLogin. A failed check leaves the dialog open for another try.
 */
#include "masterdata/GetBearbeiter1.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "masterdata/Bearbeiter.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TGetBearbeiter1* GetBearbeiter1 = nullptr;

TGetBearbeiter1::TGetBearbeiter1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TGetBearbeiter1"));
    setWindowTitle(QStringLiteral("Bearbeiter anmelden"));
    auto* label1 = new QLabel(QStringLiteral("Bearbeiter"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    label1->setBuddy(ComboBox1);
    auto* label2 = new QLabel(QStringLiteral("Passwort"), this);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setEchoMode(QLineEdit::Password);
    label2->setBuddy(AdvEdit1);
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label1);
    lay->addWidget(ComboBox1);
    lay->addWidget(label2);
    lay->addWidget(AdvEdit1);
    lay->addStretch();
    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    lay->addLayout(knoepfe);
    resize(320, 180);

    connect(BtnSp1, &QPushButton::clicked, this, &TGetBearbeiter1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    // activated comes only from a choice by the user, not from setCurrentIndex in FormShow.
    connect(ComboBox1, &QComboBox::activated, this, [this] { AdvEdit1->setFocus(); });
}

void TGetBearbeiter1::FormShow() {
    FillEditorCombo();
    // With no editors the index is -1 and the current text empty, which CheckEditorPassword
    // answers with its message.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}

void TGetBearbeiter1::FillEditorCombo() {
    ComboBox1->clear();
    ComboBox1->addItems(bearbeiter::namenSortiert(DM1->tblBearb1));
}

bool TGetBearbeiter1::CheckEditorPassword() {
    const QString name = ComboBox1->currentText();
    if (name.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Es muss ein Bearbeiter angegeben werden."), ui::MsgType::Information,
                       ui::mbOk);
        return false;
    }
    // Filling the list left the cursor on the first row, so the chosen editor must be found before
    // passwortStimmt reads the current row. A name no longer in the table ends here without a
    // message.
    if (!bearbeiter::suche(DM1->tblBearb1, name)) return false;
    if (!bearbeiter::passwortStimmt(DM1->tblBearb1, AdvEdit1->text())) {
        ui::MessageDlg(QStringLiteral("falsches Passwort"), ui::MsgType::Information, ui::mbOk);
        AdvEdit1->clear();
        return false;
    }
    return true;
}

// Does no checking of its own and relies on CheckEditorPassword having returned true for the same
// choice.
void TGetBearbeiter1::RecordEditorLogin() {
    bearbeiter::anmelden(DM1->tblPro1, DM1->tblZgr3, ComboBox1->currentText());
}

void TGetBearbeiter1::BtnSp1Click() {
    if (CheckEditorPassword()) {
        RecordEditorLogin();
        // Set after the log-in was written, so an error in RecordEditorLogin leaves DialogErfolg
        // unset by this click.
        DialogErfolg = true;
        accept();
        return;
    }
    // Another try for the same editor: the password again, the choice stays.
    AdvEdit1->clear();
    AdvEdit1->setFocus();
}
