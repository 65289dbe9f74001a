#pragma once
// "Feldinhalt zurücksetzen": empties one column of the listed addresses (TFeldZur1) or of the listed
// addresses of one group (TFeldGZur1); a column that holds no text is left without a value. No question,
// no message.
#include "fields/FeldDialog.h"

class QComboBox;

class TFeldZurDialog : public FeldDialog {
    Q_OBJECT
public:
    QComboBox* AdvComboBox1; // the group (TFeldGZur1); null otherwise
    QComboBox* AdvComboBox2; // the column

    void BtnSp1Click();

protected:
    TFeldZurDialog(bool gruppe, QWidget* owner);
    void FormActivate() override;

private:
    bool m_gruppe;
};

class TFeldZur1 : public TFeldZurDialog {
    Q_OBJECT
public:
    explicit TFeldZur1(QWidget* owner = nullptr) : TFeldZurDialog(false, owner) {}
};

class TFeldGZur1 : public TFeldZurDialog {
    Q_OBJECT
public:
    explicit TFeldGZur1(QWidget* owner = nullptr) : TFeldZurDialog(true, owner) {}
};
