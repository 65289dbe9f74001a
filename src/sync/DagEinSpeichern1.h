#pragma once
// "Einstellungen speichern": name and description of a new saved setting. Tag 1: save under the two
// texts; -1 cancelled.
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;
namespace db {
class Database;
}

class TDagEinSpeichern1 : public ui::Form {
    Q_OBJECT
public:
    TDagEinSpeichern1(db::Database& adrdat, QWidget* owner = nullptr);
    QLineEdit *AdvEdit1, *AdvEdit2;
    QPushButton *Button1, *BtnSp1, *BtnAbr1;
    void BtnSp1Click();
    void Button1Click();

protected:
    void FormShow() override;

private:
    db::Database& m_adrdat;
};
