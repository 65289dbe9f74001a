#pragma once
// "Löschen": whether the appointments of a resource go with it. Tag answers the index of the choice
// (0 the resource alone, 1 with its appointments), -1 when cancelled.
#include "platform/ui/Form.h"

class QPushButton;
class QRadioButton;

class TTermResDel1 : public ui::Form {
    Q_OBJECT
public:
    explicit TTermResDel1(QWidget* owner = nullptr);

    QRadioButton* RadioButton1; // "aktuelle Ressource löschen"
    QRadioButton* RadioButton2; // "aktuelle Ressource mit zugehörigen Terminen löschen"
    QPushButton* BtnSp1;        // "&OK"
    QPushButton* BtnAbr1;       // "&Abbruch"

protected:
    void FormActivate() override;

private:
    void BtnSp1Click();
};

extern TTermResDel1* TermResDel1;
