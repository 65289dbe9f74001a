#pragma once
// Entry of one row of the postcode register on masterdata's cursors: Tag 0 new, 1 change (the current
// row of tblPlz1), 2 add (the fields as the opener filled them). After a save in the modes new and add
// Tag is 10. Other subsystems reach mode add through plzSuchen (masterdata/Plz.h).
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

class TNewPlOrt1 : public ui::Form {
    Q_OBJECT
public:
    explicit TNewPlOrt1(QWidget* owner = nullptr);

    QLineEdit* Edit1; // Land
    QLineEdit* Edit2; // Plz
    QLineEdit* Edit3; // Ort
    QLineEdit* Edit4; // Vorwahl
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

    // Mode add: the opener's values.
    void setzeFelder(const QString& land, const QString& plz, const QString& ort, const QString& vorwahl);

private:
    void FormShow() override;
    void BtnSp1Click();
    void WriteEntry();
};

extern TNewPlOrt1* NewPlOrt1;
