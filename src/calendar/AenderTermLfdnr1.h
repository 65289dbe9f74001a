#pragma once
// "Lfdnr für Termin ändern": raises the running number of the own appointments (a1term) by a count, so
// that the next appointment starts that much higher. No row is written; the numbers are used up in one
// step under the write lock.
#include "platform/ui/Form.h"

class QPushButton;
class QSpinBox;

class TAenderTermLfdnr1 : public ui::Form {
    Q_OBJECT
public:
    explicit TAenderTermLfdnr1(QWidget* owner = nullptr);

    QSpinBox* cxSpinEdit1; // the count, from 50 in steps of 50
    QPushButton* BtnSp1;   // "&OK"
    QPushButton* BtnAbr1;  // "&Abbruch"

    void BtnSp1Click();
    // Uses up the numbers; false after its message when nothing was changed.
    bool AdvanceLfdnr();

protected:
    void FormActivate() override;
};

extern TAenderTermLfdnr1* AenderTermLfdnr1;
