#pragma once
// "neues Passwort": the first password of a new editor, stored as a hash in the current row of
// DM1->tblBearb1. Tag 1 when stored, 0 when cancelled.
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TNewPW1 : public ui::Form {
    Q_OBJECT
public:
    explicit TNewPW1(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* AdvEdit1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

protected:
    void FormShow() override;

private:
    void BtnSp1Click();
};

extern TNewPW1* NewPW1;
