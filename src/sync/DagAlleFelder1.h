#pragma once
// "alle Felder ändern": one mode for every field. Tag 0 .. 4 the mode, -1 cancelled.
#include "platform/ui/Form.h"

class QPushButton;
class QRadioButton;

class TDagAlleFelder1 : public ui::Form {
    Q_OBJECT
public:
    explicit TDagAlleFelder1(QWidget* owner = nullptr);
    QRadioButton* AdvOfficeRadioButton[5];
    QPushButton *BtnSp1, *BtnAbr1;
    void AuswahlZuruecksetzen();
    void BtnSp1Click();

protected:
    void FormShow() override;
};
