#pragma once
// "Feldinhalt hinzufügen": puts a text in front of or behind one column's content, or into its empty
// contents only, over the listed addresses (TAddFeld1) or the listed addresses of one group
// (TAddGrFeld1). No change stamps are written.
#include "fields/FeldDialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;

class TAddFeldDialog : public FeldDialog {
    Q_OBJECT
public:
    QComboBox* AdvComboBox1; // the column (TAddFeld1) or the group (TAddGrFeld1)
    QComboBox* AdvComboBox2; // the column (TAddGrFeld1); null otherwise
    QLineEdit* AdvEdit1;     // "Text"
    QGroupBox* RadioGroup1;  // the mode, buttons "Modus0" to "Modus2"
    QButtonGroup* modus;

    void BtnSp1Click();

protected:
    TAddFeldDialog(bool gruppe, QWidget* owner);
    void FormActivate() override;

private:
    bool m_gruppe;
};

class TAddFeld1 : public TAddFeldDialog {
    Q_OBJECT
public:
    explicit TAddFeld1(QWidget* owner = nullptr) : TAddFeldDialog(false, owner) {}
};

class TAddGrFeld1 : public TAddFeldDialog {
    Q_OBJECT
public:
    explicit TAddGrFeld1(QWidget* owner = nullptr) : TAddFeldDialog(true, owner) {}
};
