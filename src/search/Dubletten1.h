#pragma once
// "doppelte Kunden": the choice of the fields the duplicate scan compares. Tag 1 when at least one field
// was ticked and confirmed (the fields are then in dubletten::gewaehlteFelder()), -1 otherwise.
#include "platform/ui/Form.h"
#include "search/DublettenSuche.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

class TDubletten1 : public ui::Form {
    Q_OBJECT
public:
    explicit TDubletten1(QWidget* owner = nullptr);

    QLabel* Label1;
    std::array<QCheckBox*, dubletten::kFelder>
        CheckBoxen;       // "CheckBox1" to "CheckBox16", in the fields' order
    QPushButton* BtnSp1;  // "&OK"
    QPushButton* BtnAbr1; // "&Abbruch"

    void FormActivate() override;
    void BtnSp1Click();

    // All boxes unticked, no field chosen.
    void ResetFieldFlags();
    bool CheckFieldChoice() const;
    void StoreFieldFlags();
};
