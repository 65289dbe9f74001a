/*
 * Lets the user pick one of five transfer modes for all fields at once. A radio button's position,
 * its id in the group and the returned Tag are the same number, so Tag 3 stands for the fourth
 * text of modusTexte. The dialog stores no setting itself; the caller reads Tag after it has
 * closed.
 */
#include "sync/DagAlleFelder1.h"

#include "platform/ui/Buttons.h"
#include "sync/Feldbloecke.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDagAlleFelder1::TDagAlleFelder1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("DagAlleFelder1"));
    setWindowTitle(QStringLiteral("alle Felder ändern"));
    auto* l = new QVBoxLayout(this);
    auto* gruppe = new QButtonGroup(this);
    const QStringList texte = abgleich::modusTexte();
    for (int i = 0; i < 5; ++i) {
        AdvOfficeRadioButton[i] = new QRadioButton(texte[i], this);
        AdvOfficeRadioButton[i]->setObjectName(QStringLiteral("AdvOfficeRadioButton%1").arg(i + 1));
        gruppe->addButton(AdvOfficeRadioButton[i], i);
        l->addWidget(AdvOfficeRadioButton[i]);
    }
    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this, true);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    l->addSpacing(8);
    l->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    connect(BtnSp1, &QPushButton::clicked, this, &TDagAlleFelder1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

void TDagAlleFelder1::FormShow() {
    // Mode 0 is a real choice, so a cancelled dialog needs -1; reject leaves this value in place.
    Tag = -1;
    AuswahlZuruecksetzen();
}

void TDagAlleFelder1::AuswahlZuruecksetzen() {
    AdvOfficeRadioButton[0]->setChecked(true);
}

void TDagAlleFelder1::BtnSp1Click() {
    for (int i = 0; i < 5; ++i)
        if (AdvOfficeRadioButton[i]->isChecked()) {
            Tag = i;
            accept();
            return;
        }
    // Reached only when no button is checked: the first one is checked again and the dialog stays
    // open.
    AuswahlZuruecksetzen();
    AdvOfficeRadioButton[0]->setFocus();
}
