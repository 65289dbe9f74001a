#pragma once
// "Passwort ändern": changes the password of the editor in the current row of DM1->tblBearb1, who
// need not be the editor logged in; the old password is asked first.
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TChangePw1 : public ui::Form {
    Q_OBJECT
public:
    explicit TChangePw1(QWidget* owner = nullptr);

    QLineEdit* AdvEdit1; // altes Passwort
    QLineEdit* AdvEdit2; // neues Passwort
    QLineEdit* AdvEdit3; // neues Passwort bestätigen
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

protected:
    void FormShow() override;

private:
    void BtnSp1Click();
};

extern TChangePw1* ChangePw1;
