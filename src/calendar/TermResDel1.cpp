/*
 * Asks how far the deletion of a resource should reach and leaves the answer in Tag, which the
 * caller reads after the dialog has closed. Tag starts at -1 and only OK replaces it, so every
 * other way out leaves the cancelled value standing.
 */
#include "calendar/TermResDel1.h"

#include "platform/ui/Buttons.h"
#include "platform/ui/EnterKey.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TTermResDel1* TermResDel1 = nullptr;

TTermResDel1::TTermResDel1(QWidget* owner) : ui::Form(owner) {
    setObjectName(QStringLiteral("TTermResDel1"));
    setWindowTitle(QStringLiteral("Löschen"));
    Tag = -1;
    auto* gruppe = new QGroupBox(this);
    gruppe->setObjectName(QStringLiteral("RadioGroup1"));
    RadioButton1 = new QRadioButton(QStringLiteral("aktuelle Ressource löschen"), gruppe);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 =
        new QRadioButton(QStringLiteral("aktuelle Ressource mit zugehörigen Terminen löschen"), gruppe);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    auto* knoepfe = new QButtonGroup(this);
    // The ids equal the values Tag can take, but BtnSp1Click reads the radio button and not the
    // group, so the two places must be changed together.
    knoepfe->addButton(RadioButton1, 0);
    knoepfe->addButton(RadioButton2, 1);
    auto* gl = new QVBoxLayout(gruppe);
    gl->addWidget(RadioButton1);
    gl->addWidget(RadioButton2);
    for (QWidget* w : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2)})
        ui::enterAlwaysMovesNext(w);

    BtnSp1 = ui::button(QStringLiteral("&OK"), QStringLiteral("BtnSp1"), this);
    BtnAbr1 = ui::button(QStringLiteral("&Abbruch"), QStringLiteral("BtnAbr1"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(gruppe);
    lay->addSpacing(6);
    lay->addLayout(ui::buttonRow({BtnSp1, BtnAbr1}));
    adjustSize();

    connect(BtnSp1, &QPushButton::clicked, this, &TTermResDel1::BtnSp1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
}

// Discards an earlier answer when the dialog is used again and preselects the choice that spares
// the appointments.
void TTermResDel1::FormActivate() {
    Tag = -1;
    RadioButton1->setChecked(true);
    RadioButton1->setFocus();
}

void TTermResDel1::BtnSp1Click() {
    // Set before accept, which ends the dialog: the second button gives 1, anything else 0.
    Tag = RadioButton2->isChecked() ? 1 : 0;
    accept();
}
