/*
 * Creates an editor in DM1->tblBearb1 or changes its two names, depending on Tag, which the opener
 * sets before showing. OK checks the fields, then WriteEditor posts the row. For a new editor
 * control goes on to AskFirstPassword, which works on the row just posted: with a stored password
 * CreateAllRights adds the rights row, without one the editor row is deleted again. The table must
 * therefore be open while the dialog shows and, for a change, stand on the editor concerned.
 */
#include "masterdata/NewBearb1.h"

#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/Bearbeiter.h"
#include "masterdata/ChangePw1.h"
#include "masterdata/Modul.h"
#include "masterdata/NewPW1.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TNewBearb1* NewBearb1 = nullptr;

namespace {
// Widths of the columns of a1bea.
constexpr int kNamenBreite = 40;
} // namespace

TNewBearb1::TNewBearb1(QWidget* owner) : ui::Form(owner) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QStringLiteral("TNewBearb1"));
    auto feld = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(kNamenBreite);
        return e;
    };
    AdvEdit1 = feld("AdvEdit1");
    AdvEdit2 = feld("AdvEdit2");
    AdvEdit4 = feld("AdvEdit4");
    SpPwBt1 = new QToolButton(this);
    SpPwBt1->setObjectName(QStringLiteral("SpPwBt1"));
    SpPwBt1->setText(QStringLiteral("Passwort ändern"));
    BtnSp1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnSp1->setObjectName(QStringLiteral("BtnSp1"));
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    ui::enterAlwaysMovesNext(this);

    auto* felder = new QFormLayout;
    felder->addRow(QStringLiteral("Vorname"), AdvEdit1);
    felder->addRow(QStringLiteral("Name"), AdvEdit2);
    felder->addRow(QStringLiteral("Bearbeitername"), AdvEdit4);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(SpPwBt1);
    knoepfe->addStretch();
    knoepfe->addWidget(BtnSp1);
    knoepfe->addWidget(BtnAbr1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(felder);
    lay->addStretch();
    lay->addLayout(knoepfe);
    resize(400, 180);

    connect(BtnSp1, &QPushButton::clicked, this, &TNewBearb1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpPwBt1, &QToolButton::clicked, this, &TNewBearb1::SpPwBt1Click);
}

void TNewBearb1::FormShow() {
    db::Table& bearb = DM1->tblBearb1;
    // Tag 0 starts with empty fields; any other value fills them from the current row, so the
    // opener has to position the table first.
    if (Tag == 0) {
        AdvEdit1->clear();
        AdvEdit2->clear();
        AdvEdit4->clear();
        AdvEdit4->setEnabled(true);
        SpPwBt1->setVisible(false);
    } else {
        AdvEdit1->setText(bearb.fieldByName(QStringLiteral("VName")).asString());
        AdvEdit2->setText(bearb.fieldByName(QStringLiteral("NName")).asString());
        AdvEdit4->setText(bearb.fieldByName(QStringLiteral("BName")).asString());
        // The editor name is the key of the rights row and the stamps: it never changes.
        AdvEdit4->setEnabled(false);
        SpPwBt1->setVisible(true);
    }
    AdvEdit1->setFocus();
}

void TNewBearb1::BtnSp1Click() {
    auto hinweis = [](const QString& text, QLineEdit* feld) {
        ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
        feld->setFocus();
    };
    // The first failing check ends the method with the focus on its field, so one click gives one
    // message. The lambda returns void, which is why it can stand behind return.
    if (AdvEdit2->text().isEmpty())
        return hinweis(QStringLiteral("Ein Name muss eingetragen werden."), AdvEdit2);
    if (AdvEdit4->text().isEmpty())
        return hinweis(QStringLiteral("Ein Bearbeitername muss angegeben werden."), AdvEdit4);
    // Tested only for a new editor: in a change the locked name would find its own row.
    if (Tag == 0 && bearbeiter::suche(DM1->tblBearb1, AdvEdit4->text())) {
        // Built before the field is cleared, because the message quotes the rejected name.
        const QString text = QStringLiteral("Ihr gewählter Bearbeitername\n\n\t") + AdvEdit4->text() +
                             QStringLiteral("\n\nist schon vorhanden.");
        AdvEdit4->clear();
        return hinweis(text, AdvEdit4);
    }
    WriteEditor();
    accept();
}

void TNewBearb1::WriteEditor() {
    db::Table& bearb = DM1->tblBearb1;
    {
        // The block ends the guard before the password is asked, since the password is written to
        // the same row in an edit of its own.
        db::EditGuard b(bearb, Tag == 0 ? db::EditGuard::Insert : db::EditGuard::Modify);
        bearb.fieldByName(QStringLiteral("VName")).setAsString(AdvEdit1->text());
        bearb.fieldByName(QStringLiteral("NName")).setAsString(AdvEdit2->text());
        // Written on insert only; a change leaves the stored name untouched.
        if (Tag == 0) bearb.fieldByName(QStringLiteral("BName")).setAsString(AdvEdit4->text());
        b.post();
    }
    if (Tag == 0) AskFirstPassword();
}

void TNewBearb1::AskFirstPassword() {
    db::Table& bearb = DM1->tblBearb1;
    // Kept so that the deletion below hits this row even if the cursor has moved in the meantime.
    const qint64 neu = bearb.currentKey();
    int tag = 0;
    {
        // The block ends the dialog's wrapper before rights are written or the row is deleted. If
        // dlg tests false, tag stays 0 and counts as cancelled.
        ModalFenster<TNewPW1> dlg(NewPW1, new TNewPW1(this));
        dlg.zeige();
        if (dlg) tag = dlg->Tag;
    }
    // Rights are created only once a password is stored, so a cancel has just the editor row to
    // take back.
    if (tag == 1) {
        CreateAllRights();
        return;
    }
    // No editor stays without a password.
    if (bearb.findKey(neu)) bearb.del();
}

void TNewBearb1::CreateAllRights() {
    db::Table& rechte = stammdatenModul().tblZgr2;
    if (!OpenTabelle(rechte, QStringLiteral("ADRDAT"), QStringLiteral("zugr1"))) return;
    // The cursor belongs to the shared module and is opened for this one write, so it is closed on
    // success and on error alike; the error is then passed on. The name comes from the same field
    // that WriteEditor stored as BName, which ties the rights row to the editor.
    try {
        bearbeiter::rechteAnlegen(rechte, AdvEdit4->text(), true);
    } catch (...) {
        CloseTabelle(rechte);
        throw;
    }
    CloseTabelle(rechte);
}

// Reached only for an existing editor, because FormShow hides the button with Tag 0.
void TNewBearb1::SpPwBt1Click() {
    ModalFenster<TChangePw1> dlg(ChangePw1, new TChangePw1(this));
    dlg.zeige();
}
