#pragma once
// The reminder to back up before a synchronisation; "Hinweis nicht mehr zeigen" with "&OK" switches
// it off for this workstation (DAgMsg of a1stamm2).
#include "platform/ui/Form.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
namespace db {
class Database;
}

class TDatenAbglHinweis1 : public ui::Form {
    Q_OBJECT
public:
    TDatenAbglHinweis1(db::Database& lokal, QWidget* owner = nullptr);
    QPushButton* BtnSp1;
    QPlainTextEdit* cxMemo1;
    QCheckBox* CheckBox1;
    void BtnSp1Click();

protected:
    void FormShow() override;

private:
    db::Database& m_lokal;
};

// Whether the reminder is to be shown on this workstation.
bool HinweisZeigen(db::Database& lokal);
