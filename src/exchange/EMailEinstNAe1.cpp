/*
 * Lets the user enter one SMTP setting and writes it to the table handed in, as a new setting or
 * over the current row. Activation fills the fields with defaults and then, for a change, puts the
 * stored values over them. OK gathers the fields into one Einstellung, has the ports checked and
 * saves; the dialog closes only when that succeeds. The password goes its own way: a flag records
 * whether it was typed, and the stored one is never shown.
 */
#include "exchange/EMailEinstNAe1.h"

#include "core/DbFehler.h"
#include "exchange/MailEinstellungen.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"
#include "platform/ui/MessageDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

// The table is kept by reference, so it must outlive the dialog.
TEMailEinstNAe1::TEMailEinstNAe1(db::Table& a1eMail, int tag, QWidget* owner)
    : ui::Form(owner), m_tabelle(a1eMail) {
    setObjectName(QStringLiteral("EMailEinstNAe1"));
    setWindowTitle(QStringLiteral("aktuelle eMail-Einstellungen"));
    Tag = tag;
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    auto edit = [&](const char* name, const QString& label, int laenge) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(laenge);
        e->setMinimumWidth(280);
        form->addRow(label, e);
        return e;
    };
    // One validator serves both port fields; the dialog owns it, since setValidator takes no
    // ownership. It accepts an empty field, and five digits still allow 99999, so the ports are
    // checked again on saving.
    auto* ziffern = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    AdvEdit7 = edit("AdvEdit7", QStringLiteral("SMTP-Serveradresse"), 100);
    AdvEdit8 = edit("AdvEdit8", QStringLiteral("Serverport"), 5);
    AdvEdit8->setValidator(ziffern);
    AdvEdit9 = edit("AdvEdit9", QStringLiteral("Benutzername"), 100);
    AdvEdit10 = edit("AdvEdit10", QStringLiteral("Absender"), 100);
    AdvEdit11 = edit("AdvEdit11", QStringLiteral("Passwort"), 100);
    // The stored password is never loaded: only what is typed here replaces it.
    AdvEdit11->setEchoMode(QLineEdit::Password);
    // textEdited fires for user input only, not for clear() or setText(), so filling the form
    // never marks the password as changed. Typing and erasing it again does.
    connect(AdvEdit11, &QLineEdit::textEdited, this, [this] { m_passwortNeu = true; });
    AdvEdit12 = edit("AdvEdit12", QStringLiteral("Absendername"), 100);
    AdvEdit13 = edit("AdvEdit13", QStringLiteral("alternative Briefanrede"), 100);
    AdvEdit1 = edit("AdvEdit1", QStringLiteral("Proxy Port"), 5);
    AdvEdit1->setValidator(ziffern);
    cxSpinEdit1 = new QSpinBox(this);
    cxSpinEdit1->setObjectName(QStringLiteral("cxSpinEdit1"));
    cxSpinEdit1->setRange(0, 999);
    form->addRow(QStringLiteral("Pause in Sekunden"), cxSpinEdit1);
    auto haken = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QLatin1String(name));
        form->addRow(QString(), c);
        return c;
    };
    cxCheckBox1 = haken("cxCheckBox1", QStringLiteral("Server erfordert Authentifizierung"));
    cxCheckBox2 = haken("cxCheckBox2", QStringLiteral("vorm Versenden nachfragen"));
    cxCheckBox3 = haken("cxCheckBox3", QStringLiteral("SSL/TLS"));
    cxCheckBox4 = haken("cxCheckBox4", QStringLiteral("Meldung nach dem Versenden zeigen"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    lay->addLayout(ui::buttonRow({BtnOk1, BtnAbr1}));
    ui::enterAlwaysMovesNext(this);
    connect(BtnOk1, &QPushButton::clicked, this, &TEMailEinstNAe1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TEMailEinstNAe1::FormActivate() {
    // The defaults come first because LoadMailSetting returns early when there is no row and sets
    // the password hint only when a password is stored.
    SetMailSettingDefaults();
    if (Tag == 0) LoadMailSetting();
    AdvEdit7->setFocus();
}

void TEMailEinstNAe1::SetMailSettingDefaults() {
    const maileinstellung::Einstellung v = maileinstellung::vorgaben();
    for (QLineEdit* e : {AdvEdit7, AdvEdit8, AdvEdit9, AdvEdit10, AdvEdit11, AdvEdit12, AdvEdit13})
        e->clear();
    AdvEdit1->setText(v.proxyPort);
    cxCheckBox1->setChecked(v.sAuth);
    cxCheckBox3->setChecked(v.bSSL);
    cxSpinEdit1->setValue(v.pause);
    AdvEdit11->setPlaceholderText(QString());
    m_passwortNeu = false;
}

void TEMailEinstNAe1::LoadMailSetting() {
    if (!m_tabelle.active() || m_tabelle.isEmpty()) return;
    const maileinstellung::Einstellung e = maileinstellung::lade(m_tabelle);
    AdvEdit7->setText(e.server);
    AdvEdit8->setText(e.port);
    AdvEdit9->setText(e.benutzer);
    AdvEdit10->setText(e.absender);
    AdvEdit12->setText(e.absendername);
    AdvEdit13->setText(e.abAnrede);
    AdvEdit1->setText(e.proxyPort);
    cxSpinEdit1->setValue(e.pause);
    cxCheckBox1->setChecked(e.sAuth);
    cxCheckBox2->setChecked(e.beMSDlg);
    cxCheckBox3->setChecked(e.bSSL);
    cxCheckBox4->setChecked(e.showMessage);
    AdvEdit11->clear();
    if (maileinstellung::hatPasswort(m_tabelle))
        AdvEdit11->setPlaceholderText(QStringLiteral("(unverändert)"));
    m_passwortNeu = false;
}

bool TEMailEinstNAe1::SaveMailSetting() {
    // Any other Tag writes nothing but counts as success, so OK just closes the dialog.
    if (Tag != 0 && Tag != 1) return true;
    maileinstellung::Einstellung e;
    e.server = AdvEdit7->text();
    e.port = AdvEdit8->text();
    e.benutzer = AdvEdit9->text();
    e.absender = AdvEdit10->text();
    // On a change, an untouched password field says nothing about the stored password and is not
    // copied. A new setting has none stored, so the field counts even when empty.
    if (m_passwortNeu || Tag == 1) e.passwort = AdvEdit11->text();
    e.absendername = AdvEdit12->text();
    e.abAnrede = AdvEdit13->text();
    e.proxyPort = AdvEdit1->text();
    e.pause = cxSpinEdit1->value();
    e.sAuth = cxCheckBox1->isChecked();
    e.beMSDlg = cxCheckBox2->isChecked();
    e.bSSL = cxCheckBox3->isChecked();
    e.showMessage = cxCheckBox4->isChecked();
    // One message covers both ports, so the server port decides the focus: if it is valid, the
    // proxy port must be the faulty one and AdvEdit1 gets the cursor; if both are wrong, AdvEdit8
    // does.
    const QString fehler = maileinstellung::portFehler(e);
    if (!fehler.isEmpty()) {
        ui::MessageDlg(fehler, ui::MsgType::Information, ui::mbOk);
        (maileinstellung::istPort(e.port) ? AdvEdit1 : AdvEdit8)->setFocus();
        return false;
    }
    try {
        maileinstellung::speichere(m_tabelle, e, Tag == 1);
    } catch (const db::Error& err) {
        // The fields and the password flag stay as they are, so the user can press OK again.
        zeigeDbFehler(err, QStringLiteral("Die eMail-Einstellung konnte nicht gespeichert werden.\n\n"));
        return false;
    }
    // The flag is reset together with the field; otherwise a further save would take the emptied
    // field for a new password.
    AdvEdit11->clear();
    m_passwortNeu = false;
    return true;
}

void TEMailEinstNAe1::BtnOk1Click() {
    if (SaveMailSetting()) accept();
}
