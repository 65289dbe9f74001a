#pragma once
// "neue Adressdatei anlegen": asks the name of a new address file and checks its characters.
// Tag 1 and the name, as typed, in AuswahlText when accepted; Tag 0 otherwise. Creates nothing.
#include "platform/ui/Form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TNeuerDateiname1 : public ui::Form {
    Q_OBJECT
public:
    explicit TNeuerDateiname1(QWidget* owner = nullptr);

    QListWidget* cxListBox2;
    QFrame* dxBevel1;
    QLabel* cxLabel4;
    QLineEdit* cxTextEdit1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

private:
    void FormShow() override;
    void BtnOk1Click();
    void BtnAbr1Click();
};
