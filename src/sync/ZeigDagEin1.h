#pragma once
// The saved synchronisation settings, sorted by name, with "&Löschen" (also Entf).
#include "platform/ui/Form.h"

class QPushButton;
class QTableWidget;
namespace db {
class Database;
}

class TZeigDagEin1 : public ui::Form {
    Q_OBJECT
public:
    TZeigDagEin1(db::Database& adrdat, QWidget* owner = nullptr);
    QTableWidget* DBGrid1;
    QPushButton *BtnDel1, *BtnAbr1;
    void LoeschenFreigeben();
    void BtnDel1Click();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void lesen();
    db::Database& m_adrdat;
};
