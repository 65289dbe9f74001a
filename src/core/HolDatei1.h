#pragma once
// "Adressdatei öffnen": picks the address file to open. Leaves the chosen name in AuswahlText,
// the empty text after "&Abbruch" or OK without a choice; Esc leaves AuswahlText as the caller set it.
#include "platform/ui/Form.h"

class QListWidget;
class QPushButton;
class QWidget;

class THolDatei1 : public ui::Form {
    Q_OBJECT
public:
    explicit THolDatei1(QWidget* owner = nullptr);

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
