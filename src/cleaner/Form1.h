#pragma once
// Vennor's only window: what the run does, the warning to use it only while Belvana runs nowhere, and
// Start. A run that got through closes the window, which ends the program.
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

class TForm1 : public ui::Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void BitBtn1Click();
};
