#pragma once
// "Tagesübersicht - Einstellung": which of the five kinds the day overview gathers, in the first row of
// a1stamm2. "&OK" stores them; "&Abbruch", Esc and the close box leave them as they were.
#include "platform/db/Table.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QPushButton;

class TTagesUeEinstellung1 : public ui::Form {
    Q_OBJECT
public:
    explicit TTagesUeEinstellung1(QWidget* owner = nullptr);

    QCheckBox* cxCheckBox1; // Tgt
    QCheckBox* cxCheckBox2; // TgA
    QCheckBox* cxCheckBox3; // TgW
    QCheckBox* cxCheckBox4; // TgG
    QCheckBox* cxCheckBox5; // TgGA
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

    void LoadSettings();
    // False when nothing was written (its message shown).
    bool SaveSettings();

protected:
    void FormActivate() override;

private:
    void BtnOk1Click();
    db::Table tblStamm2; // a1stamm2, its own cursor
};
