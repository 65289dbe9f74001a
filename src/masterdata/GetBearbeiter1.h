#pragma once
// "Bearbeiter anmelden": the editor chooses the name and types the password; a right pair records
// the log-in in a1pro (DM1->tblPro1) and sets DialogErfolg. Reads a1bea through DM1->tblBearb1 and
// the rights rows through DM1->tblZgr3, both opened by the caller.
#include "platform/ui/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TGetBearbeiter1 : public ui::Form {
    Q_OBJECT
public:
    explicit TGetBearbeiter1(QWidget* owner = nullptr);

    QComboBox* ComboBox1;
    QLineEdit* AdvEdit1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

protected:
    void FormShow() override;

private:
    void FillEditorCombo();
    bool CheckEditorPassword();
    void RecordEditorLogin();
    void BtnSp1Click();
};

extern TGetBearbeiter1* GetBearbeiter1;
