/*
 * Edits the column Text of one row of a pick-list table, with the widgets and checks chosen by the
 * Eintragsart handed to the constructor. The opener sets Tag before showing; FormShow then loads
 * the current row or clears the field, and BtnSp1Click checks, writes and closes. Either Memo1 or
 * Edit1 exists, and feld, text and setText hide from the other methods which one it is.
 */
#include "masterdata/NeuerEintrag1.h"

#include "core/Shared.h"
#include "masterdata/Stammlisten.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/UnsavedInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNeuerEintrag1::TNeuerEintrag1(const stammlisten::Eintragsart& art, db::Table& tabelle, QWidget* owner)
    : ui::Form(owner), m_art(art), m_tabelle(tabelle) {
    ui::askBeforeDroppingInput(this);
    setObjectName(QLatin1String(art.name));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Just one of the two editors is created; the other pointer stays null, and the later methods
    // choose by testing Memo1.
    if (art.mehrzeilig) {
        Memo1 = new QPlainTextEdit(this);
        Memo1->setObjectName(QLatin1String(art.feld));
        Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
        Label1->hide();
    } else {
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName(QLatin1String(art.feld));
        if (art.laenge > 0) Edit1->setMaxLength(art.laenge);
        Label1->setBuddy(Edit1);
    }
    BtnSp1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnSp1->setObjectName(QLatin1String(art.ok));
    BtnSp1->setAutoDefault(false);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* knoepfe = ui::buttonRow({BtnSp1, BtnAbr1});
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(feld(), 1);
    lay->addLayout(knoepfe);
    // For one-line fields a limit from 1 to 40 gives a width of 380; 41, or 0 for no limit, gives
    // 460.
    if (art.mehrzeilig)
        resize(460, 300);
    else
        setFixedWidth(art.laenge > 0 && art.laenge <= 40 ? 380 : 460);

    // Enter in the field moves on to OK; the field of the federal states keeps it.
    if (Edit1 && !art.enterBleibt) ui::enterAlwaysMovesNext(Edit1);
    if (Edit1 && art.enterBleibt) ui::keepEnter(Edit1);
    connect(BtnSp1, &QPushButton::clicked, this, &TNeuerEintrag1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TNeuerEintrag1::feld() const {
    return Memo1 ? static_cast<QWidget*>(Memo1) : static_cast<QWidget*>(Edit1);
}

void TNeuerEintrag1::setLabel(const QString& text) {
    Label1->setText(text);
}

QString TNeuerEintrag1::text() const {
    return Memo1 ? Memo1->toPlainText() : Edit1->text();
}

void TNeuerEintrag1::setText(const QString& t) {
    if (Memo1)
        Memo1->setPlainText(t);
    else
        Edit1->setText(t);
}

void TNeuerEintrag1::FormShow() {
    // Cleared on show, so that after a cancel MemoText holds no text from an earlier entry.
    if (m_art.merktMemo) MemoText.clear();
    // A change on an empty table has no row to show; the list does not open it then.
    if (Tag != 0 && !m_tabelle.isEmpty())
        setText(m_tabelle.fieldByName(QStringLiteral("Text")).asString());
    else
        setText(QString());
    feld()->setFocus();
}

void TNeuerEintrag1::BtnSp1Click() {
    const QString t = text();
    // An empty text is not written, neither as a new row nor as a change; the dialog stays open.
    if (t.isEmpty()) {
        setText(QString());
        feld()->setFocus();
        return;
    }
    // Only a new row is tested, because an unchanged text in a change would match its own row. Any
    // answer but OK returns to the field with the input kept.
    if (Tag == 0 && stammlisten::textVorhanden(m_tabelle, t) &&
        ui::MessageDlg(stammlisten::warnText(m_art.warnung, t), ui::MsgType::Warning, ui::mbOk | ui::mbNo) !=
            ui::mrOk) {
        feld()->setFocus();
        return;
    }
    // The guard puts the table into edit or insert state, so the field is set between it and the
    // post.
    db::EditGuard b(m_tabelle, Tag != 0 ? db::EditGuard::Modify : db::EditGuard::Insert);
    m_tabelle.fieldByName(QStringLiteral("Text")).setAsString(t);
    b.post();
    // Set after the post, so a post that throws leaves it empty.
    if (m_art.merktMemo) MemoText = t;
    accept();
}
