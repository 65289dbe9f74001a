#pragma once
// "Tagesübersicht": asks for the day of the day overview. "&OK" leaves it in DatumVon with Tag 1;
// "&Abbruch", Esc and the close box leave Tag 0 and DatumVon at today.
#include "platform/ui/Form.h"

class QPushButton;
namespace ui {
class DateField;
}

class TTgUebersichtWahl1 : public ui::Form {
    Q_OBJECT
public:
    explicit TTgUebersichtWahl1(QWidget* owner = nullptr);

    ui::DateField* DateTimePicker1;
    QPushButton* cxButton1; // "&Einstellungen"
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

    void BtnOk1Click();
    void cxButton1Click();

protected:
    void FormActivate() override;
};
