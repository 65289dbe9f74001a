#pragma once
// Date range under the caller's caption; on OK the range is in DatumVon and DatumBis.
//
// Caller: create without owner, set the caption, ui::execModal(); take DatumVon/DatumBis when it
// returns QDialog::Accepted.
#include "platform/ui/Form.h"

class QDateEdit;
class QLabel;
class QPushButton;

class TGetDatum1 : public ui::Form {
    Q_OBJECT
public:
    explicit TGetDatum1(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BtnOk1Click();
};

extern TGetDatum1* GetDatum1;
