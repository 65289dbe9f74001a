#pragma once
// "Lfdnr ändern": sets the counter of link numbers (<file>nr on tblNummer1, opened by the caller) by
// hand. A value below the highest link number in use is refused, so that no number is handed out twice.
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

class TAenderLfdnr1 : public ui::Form {
    Q_OBJECT
public:
    explicit TAenderLfdnr1(QWidget* owner = nullptr);

    QLineEdit* cxTextEdit1; // alte Lfdnr
    QLineEdit* cxTextEdit2; // neue Lfdnr
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

private:
    void FormShow() override;
    void BtnSp1Click();
    void neuEingeben();
};

extern TAenderLfdnr1* AenderLfdnr1;

// What the main window's command does around the dialog: opens tblNummer1 on the open file's
// counter, shows the dialog and closes the table. Nothing is shown when the counter cannot be opened.
void lfdnrZaehlerZeigen(QWidget* owner);
