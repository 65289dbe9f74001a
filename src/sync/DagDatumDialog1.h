#pragma once
// The date prompt: source and target date, and the new date, preset with today.
#include "platform/ui/Form.h"

#include <QDate>

class QLineEdit;
class QPushButton;
class QToolButton;

class TDagDatumDialog1 : public ui::Form {
    Q_OBJECT
public:
    TDagDatumDialog1(const QDate& quelle, const QDate& ziel, QWidget* owner = nullptr);
    QLineEdit *AdvEdit1, *AdvEdit2, *AdvEdit3;
    QToolButton* SpeedButton1;
    QPushButton *BtnOk1, *BtnAbr1;
    QDate NeuesDatum;
    void BtnOk1Click();
    void SpeedButton1Click();

protected:
    void FormShow() override;
};
