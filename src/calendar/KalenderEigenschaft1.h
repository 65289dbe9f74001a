#pragma once
// "Kalendereigenschaft": nine display settings of a month calendar in the first row of stammtermin.
// They are only stored here; "&OK" writes them, "&Abbruch" and Esc leave them as they were.
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QPushButton;
class TFarbBox;

class TKalenderEigenschaft1 : public ui::Form {
    Q_OBJECT
public:
    explicit TKalenderEigenschaft1(QWidget* owner = nullptr);

    QCheckBox* cxCheckBox1;     // KWZeigen
    QCheckBox* cxCheckBox2;     // VMonat
    QCheckBox* cxCheckBox3;     // NMonat
    QCheckBox* cxCheckBox4;     // ZuHeute
    QCheckBox* cxCheckBox5;     // DreiD
    TFarbBox* cxColorComboBox1; // KWahlFarbe
    TFarbBox* cxColorComboBox2; // KWahlFarbeV
    TFarbBox* cxColorComboBox3; // KHgFarbeA
    TFarbBox* cxColorComboBox4; // KHgFarbeB
    QPushButton* BitBtnSpn1;    // "&OK"
    QPushButton* BitBtnAbr1;    // "&Abbruch"

    void LoadSettings();
    // False when nothing was written (its message shown).
    bool SaveSettings();

protected:
    void FormActivate() override;

private:
    void BitBtnSpn1Click();
    db::Table tblStammT1; // stammtermin, its own cursor
};

extern TKalenderEigenschaft1* KalenderEigenschaft1;
