#include "GetDatum1.h"
#include "Globfunk1.h"
#include "Shared.h"
#include "StatDat1.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TGetDatum1* GetDatum1 = nullptr;

TGetDatum1::TGetDatum1(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("GetDatum1"));
    setWindowTitle(QStringLiteral("Datum"));

    Label1 = new QLabel(QStringLiteral("von"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("bis"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateEdit1 = picker::neuesDatumsfeld(this, QStringLiteral("DateEdit1"));
    DateEdit2 = picker::neuesDatumsfeld(this, QStringLiteral("DateEdit2"));
    Label1->setBuddy(DateEdit1);
    Label2->setBuddy(DateEdit2);

    BtnOk1 = new QPushButton(QStringLiteral("&OK"), this);
    BtnOk1->setObjectName(QStringLiteral("BtnOk1"));
    BtnAbr1 = new QPushButton(QStringLiteral("&Abbruch"), this);
    BtnAbr1->setObjectName(QStringLiteral("BtnAbr1"));
    connect(BtnOk1, &QPushButton::clicked, this, &TGetDatum1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);

    auto* felder = new QGridLayout;
    felder->addWidget(Label1, 0, 0);
    felder->addWidget(DateEdit1, 0, 1);
    felder->addWidget(Label2, 1, 0);
    felder->addWidget(DateEdit2, 1, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(BtnOk1);
    knoepfe->addWidget(BtnAbr1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(felder);
    root->addSpacing(8);
    root->addLayout(knoepfe);
    picker::festerRahmen(this);
}

void TGetDatum1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    DatumVon = QDate::currentDate();
    DatumBis = DatumVon;
    DateEdit1->setDate(DatumVon);
    DateEdit2->setDate(DatumBis);
    DateEdit1->setFocus();
}

void TGetDatum1::keyPressEvent(QKeyEvent* e) {
    if (picker::enterGehtWeiter(this, e)) {
        focusNextChild();
        e->accept();
        return;
    }
    ui::Form::keyPressEvent(e);
}

void TGetDatum1::BtnOk1Click() {
    const QDate von = DateEdit1->date(), bis = DateEdit2->date();
    if (!von.isValid() || !bis.isValid()) {
        Hinweiston(10);
        reject();
        return;
    }
    DatumVon = qMin(von, bis);
    DatumBis = qMax(von, bis);
    accept();
}
