#include "exchange/HolCopyAdrDatei1.h"

#include "core/AdressDatei.h"
#include "core/AdressenKopieren.h"
#include "core/DM1.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/MessageDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

THolCopyAdrDatei1::THolCopyAdrDatei1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("THolCopyAdrDatei1"));
    setWindowTitle(QStringLiteral("Adressen in Datei kopieren"));
    cxListBox1 = new QListWidget(this);
    cxListBox1->setObjectName(QStringLiteral("cxListBox1"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), Panel1, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), Panel1);

    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    bar->addWidget(BtnOk1);
    bar->addWidget(BtnAbr1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(cxListBox1, 1);
    main->addWidget(Panel1);
    resize(340, 380);

    connect(BtnOk1, &QPushButton::clicked, this, &THolCopyAdrDatei1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &THolCopyAdrDatei1::BtnAbr1Click);
    connect(cxListBox1, &QListWidget::itemDoubleClicked, this, &THolCopyAdrDatei1::BtnOk1Click);
}

void THolCopyAdrDatei1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    FormActivate();
}

void THolCopyAdrDatei1::FormActivate() {
    Tag = -1;
    cxListBox1->clear();
    QStringList namen;
    if (!AdressDateienLesen(namen)) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    for (const QString& n : namen)
        if (!n.startsWith(QLatin1Char('~'))) cxListBox1->addItem(n);
    if (cxListBox1->count() > 0) cxListBox1->setCurrentRow(0);
    cxListBox1->setFocus();
}

void THolCopyAdrDatei1::BtnOk1Click() {
    AuswahlText.clear();
    const QList<QListWidgetItem*> sel = cxListBox1->selectedItems();
    if (!sel.isEmpty()) AuswahlText = sel.first()->text();
    QString offen;
    try {
        if (DM1) offen = AktuelleAdressDatei();
    } catch (const db::Error&) {
    }
    if (!AuswahlText.isEmpty()) {
        // The name decides as the database does: without regard to case.
        const QString fehler = adressen::pruefeKopierZiel(offen, AuswahlText);
        if (!fehler.isEmpty()) {
            AuswahlText.clear();
            ui::MessageDlg(fehler, ui::MsgType::Error, ui::mbOk);
            return;
        }
    }
    Tag = 1;
    accept();
}

void THolCopyAdrDatei1::BtnAbr1Click() {
    AuswahlText.clear();
    reject();
}
