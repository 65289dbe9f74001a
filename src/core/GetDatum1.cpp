/*
 * Asks for a date range, both ends starting at today, and hands it over in order whichever way
 * round the two dates were entered.
 */
#include "GetDatum1.h"
#include "Globfunk1.h"
#include "Shared.h"
#include "StatDat1.h"

#include "platform/ui/DateField.h"

#include <QPushButton>
#include <QShowEvent>

TGetDatum1* GetDatum1 = nullptr;

TGetDatum1::TGetDatum1(QWidget* parent) : TDatumsbereich(parent, "GetDatum1", QStringLiteral("Datum")) {
    connect(BtnOk1, &QPushButton::clicked, this, &TGetDatum1::BtnOk1Click);
}

void TGetDatum1::FormShow() {
    DatumVon = QDate::currentDate();
    DatumBis = DatumVon;
    DateEdit1->setDate(DatumVon);
    DateEdit2->setDate(DatumBis);
    DateEdit1->setFocus();
}

void TGetDatum1::BtnOk1Click() {
    if (!nimmGetippte()) return;
    const QDate von = DateEdit1->value(), bis = DateEdit2->value();
    if (!von.isValid() || !bis.isValid()) {
        Hinweiston(10);
        reject();
        return;
    }
    // Entering 10 March and 3 March gives DatumVon 3 March and DatumBis 10 March; equal dates give
    // a one-day range.
    DatumVon = qMin(von, bis);
    DatumBis = qMax(von, bis);
    accept();
}
