#pragma once
// "Programm beenden": the quit question. Tag 1 quit, -1 stay, 0 closed otherwise.
#include "platform/ui/Form.h"

class QPushButton;

class TEndMeldung1 : public ui::Form {
    Q_OBJECT
public:
    explicit TEndMeldung1(QWidget* owner = nullptr);

    QPushButton* cxButton1; // "&Programm beenden"
    QPushButton* cxButton2; // "Programm &nicht beenden"

protected:
    void FormShow() override;
};

extern TEndMeldung1* EndMeldung1; // the shown quit question, else null
