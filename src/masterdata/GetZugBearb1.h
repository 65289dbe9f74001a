#pragma once
// "Bearbeiter wählen": picks the editor whose rights are edited; AuswahlText holds the name, or is
// empty when cancelled. Reads a1bea through DM1->tblBearb1, opened by the caller.
#include "platform/ui/Form.h"

class QComboBox;
class QPushButton;

class TGetZugBearb1 : public ui::Form {
    Q_OBJECT
public:
    explicit TGetZugBearb1(QWidget* owner = nullptr);

    QComboBox* ComboBox1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

protected:
    void FormShow() override;

private:
    void FillEditorCombo();
};

extern TGetZugBearb1* GetZugBearb1;
