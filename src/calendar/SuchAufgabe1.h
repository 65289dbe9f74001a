#pragma once
// "Schnellsuche" of the task list: a field and the beginning of its value; the first task in table order
// whose field begins with it (letter case aside). Tag: the field's index after a find, else -1;
// gefunden(): the task's Lfdnr. The field chosen last is kept per workstation (SAufgabe of a1stamm2).
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TSuchAufgabe1 : public ui::Form {
    Q_OBJECT
public:
    explicit TSuchAufgabe1(QWidget* owner = nullptr);

    QComboBox* FeldCombo1;
    QLineEdit* AdvEdit1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbbruch1;

    void BtnOk1Click();
    qint64 gefunden() const { return m_gefunden; }

public slots:
    void done(int r) override;

protected:
    void FormActivate() override;

private:
    qint64 m_gefunden = 0;
    bool m_geschlossen = false;
};
