#include "GetDatum1.h"
#include "Globfunk1.h"
#include "Shared.h"
#include "StatDat1.h"

#include "platform/ui/Pickers.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TGetDatum1* GetDatum1 = nullptr;

TGetDatum1::TGetDatum1(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("GetDatum1"));
    setWindowTitle(QStringLiteral("Datum"));

    picker::baueDatumsbereich(this, Label1, Label2, DateEdit1, DateEdit2, BtnOk1, BtnAbr1);
    connect(BtnOk1, &QPushButton::clicked, this, &TGetDatum1::BtnOk1Click);
    connect(BtnAbr1, &QPushButton::clicked, this, &QDialog::reject);
    ui::setPickerFrame(this);
}

void TGetDatum1::showEvent(QShowEvent* e) {
    ui::Form::showEvent(e);
    DatumVon = QDate::currentDate();
    DatumBis = DatumVon;
    DateEdit1->setDate(DatumVon);
    DateEdit2->setDate(DatumBis);
    DateEdit1->setFocus();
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
