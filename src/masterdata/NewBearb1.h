#pragma once
// One editor: Tag 0 creates a new one (with its first password and a rights row granting
// everything), Tag 1 changes the names of the editor in the current row of DM1->tblBearb1.
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TNewBearb1 : public ui::Form {
    Q_OBJECT
public:
    explicit TNewBearb1(QWidget* owner = nullptr);

    QLineEdit* AdvEdit1; // Vorname
    QLineEdit* AdvEdit2; // Name
    QLineEdit* AdvEdit4; // Bearbeitername
    QToolButton* SpPwBt1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

protected:
    void FormShow() override;

private:
    void BtnSp1Click();
    void SpPwBt1Click();
    void WriteEditor();
    void AskFirstPassword();
    void CreateAllRights();
};

extern TNewBearb1* NewBearb1;
