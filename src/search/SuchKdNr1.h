#pragma once
// "Suche nach Kundennummer": finds the address whose customer number is the value, case folded. Tag -1
// when opened; 1 when an address was found (its key in AktAdr1Lfdnr).
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

class TSuchKdNr1 : public ui::Form {
    Q_OBJECT
public:
    explicit TSuchKdNr1(const QString& datei, QWidget* owner = nullptr);

    QLineEdit* AdvEdit1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void FormActivate() override;

private:
    void BtnOk1Click();
    QString m_datei;
};
