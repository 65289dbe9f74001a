#pragma once
// One date: "Datum holen". Tag 1 after OK with the date in EinzelDatum; Tag -1 when cancelled.
//
// Caller (the scheduler's go-to-date command): create with itself as owner, ui::execModal(), read Tag.
#include "platform/ui/Form.h"

namespace ui {
class DateField;
}
class QLabel;
class QPushButton;

class TDatumHolen1 : public ui::Form {
    Q_OBJECT
public:
    explicit TDatumHolen1(QWidget* parent = nullptr);

    QLabel* Label1;
    ui::DateField* DateEdit1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void FormShow() override;
};

extern TDatumHolen1* DatumHolen1;
