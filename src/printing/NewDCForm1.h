#pragma once
// "neues Formular anlegen": name, description and kind of a new form; OK opens the designer on the
// new project in the forms folder and registers it once the designer has saved it. Tag 1 after the
// designer ran, 0 otherwise.
#include "platform/ui/Form.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TNewDCForm1 : public ui::Form {
    Q_OBJECT
public:
    explicit TNewDCForm1(QWidget* owner = nullptr);

    QLineEdit* AdvEdit1;
    QLineEdit* AdvEdit2;
    QLineEdit* AdvEdit3;
    QGroupBox* RadioGroup1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

    // The chosen form kind.
    int art() const;
    void setArt(int art);

    void BtnSp1Click();

private:
    void FormShow() override;
    QButtonGroup* m_arten;
};

extern TNewDCForm1* NewDCForm1;
