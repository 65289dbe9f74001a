#pragma once
// Entry dialog of one named SMTP setting: new (Tag 1) or the current row of a1eMail changed (Tag 0).
#include "platform/ui/Form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace db {
class Table;
}

class TEMailEinstNAe1 : public ui::Form {
    Q_OBJECT
public:
    TEMailEinstNAe1(db::Table& a1eMail, int tag, QWidget* owner = nullptr);

    QLineEdit *AdvEdit7, *AdvEdit8, *AdvEdit9, *AdvEdit10, *AdvEdit11, *AdvEdit12, *AdvEdit13, *AdvEdit1;
    QSpinBox* cxSpinEdit1;
    QCheckBox *cxCheckBox1, *cxCheckBox2, *cxCheckBox3, *cxCheckBox4;
    QPushButton *BtnOk1, *BtnAbr1;

    void SetMailSettingDefaults();
    void LoadMailSetting();
    // False after its message when nothing could be written; the dialog then stays open.
    bool SaveMailSetting();

protected:
    void FormActivate() override;

private:
    void BtnOk1Click();
    db::Table& m_tabelle;
    bool m_passwortNeu = false;
};
