#pragma once
// The target file for copying addresses: lists the address files of the installation except hidden
// ones ("~") and refuses the open file. OK or a double click leaves the chosen name in AuswahlText
// with Tag 1; "&Abbruch" empties AuswahlText; Esc closes with Tag -1.
#include "platform/ui/Form.h"

class QListWidget;
class QPushButton;
class QWidget;

class THolCopyAdrDatei1 : public ui::Form {
    Q_OBJECT
public:
    explicit THolCopyAdrDatei1(QWidget* owner = nullptr);

    QListWidget* cxListBox1;
    QWidget* Panel1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormActivate();
    void BtnOk1Click();
    void BtnAbr1Click();
};
