/*
 * Asks for the name of a new address file beside a list of the existing ones. FormShow empties the
 * input and fills the list; BtnOk1Click accepts only a name that is not empty and passes
 * GueltigerDateiname. The caller learns the outcome from Tag and, when that is 1, takes the name
 * from the global AuswahlText, which must be read before something else overwrites it.
 */
#include "NeuerDateiname1.h"
#include "AdressDatei.h"
#include "Shared.h"
#include "platform/ui/MessageDlg.h"

#include "platform/ui/Buttons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TNeuerDateiname1::TNeuerDateiname1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TNeuerDateiname1"));
    setWindowTitle(QStringLiteral("neue Adressdatei anlegen"));
    // Closing a fresh window without either button thus reads as cancelled.
    Tag = 0;
    cxListBox2 = new QListWidget(this);
    cxListBox2->setObjectName(QStringLiteral("cxListBox2"));
    cxListBox2->setAccessibleName(QStringLiteral("vorhandene Adressdateien"));
    // The names come in German alphabetical order from the database.
    cxListBox2->setSelectionMode(QAbstractItemView::NoSelection);
    // Reached with the Tab key only: a click on a name does not take the focus away from the
    // input.
    cxListBox2->setFocusPolicy(Qt::TabFocus);
    dxBevel1 = new QFrame(this);
    dxBevel1->setObjectName(QStringLiteral("dxBevel1"));
    dxBevel1->setFrameShape(QFrame::VLine);
    dxBevel1->setFrameShadow(QFrame::Sunken);
    cxLabel4 = new QLabel(QStringLiteral("neue Adressdatei"), this);
    cxLabel4->setObjectName(QStringLiteral("cxLabel4"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    // The input itself stops at 40 characters, so a longer name never reaches the check in
    // BtnOk1Click.
    cxTextEdit1->setMaxLength(40);
    cxLabel4->setBuddy(cxTextEdit1);
    BtnOk1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnOk1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(cxLabel4);
    rechts->addWidget(cxTextEdit1);
    rechts->addStretch();
    auto* knoepfe = ui::buttonRow({BtnOk1, BtnAbr1});
    rechts->addLayout(knoepfe);
    auto* main = new QHBoxLayout(this);
    main->addWidget(cxListBox2, 1);
    main->addWidget(dxBevel1);
    main->addLayout(rechts, 1);
    resize(480, 280);

    connect(BtnOk1, &QPushButton::clicked, this, &TNeuerDateiname1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &TNeuerDateiname1::BtnAbr1Click);
    connect(cxListBox2, &QListWidget::itemDoubleClicked, this, &TNeuerDateiname1::BtnOk1Click);
}

void TNeuerDateiname1::FormShow() {
    cxListBox2->clear();
    cxTextEdit1->clear();
    QStringList namen;
    if (!AdressDateienLesen(namen)) {
        // The window is still being shown at this point, so the rejection is put off to the next
        // turn of the event loop. With `this` as context the call is dropped if the window is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            Tag = 0;
            reject();
        });
        return;
    }
    // Hidden tables are no address files.
    for (const QString& n : namen)
        if (!n.startsWith(QLatin1Char('~'))) cxListBox2->addItem(n);
    cxTextEdit1->setFocus();
}

void TNeuerDateiname1::BtnOk1Click() {
    const QString name = cxTextEdit1->text();
    // An empty input gets no message, just the focus back.
    if (name.isEmpty()) {
        cxTextEdit1->setFocus();
        return;
    }
    // A rejected name is cleared and the window stays open, with Tag unchanged.
    if (!GueltigerDateiname(name)) {
        ui::MessageDlg(QStringLiteral("Ungültige Eingabe"), ui::MsgType::Error, ui::mbOk);
        cxTextEdit1->clear();
        cxTextEdit1->setFocus();
        return;
    }
    Tag = 1;
    AuswahlText = name;
    accept();
}

void TNeuerDateiname1::BtnAbr1Click() {
    Tag = 0;
    reject();
}
