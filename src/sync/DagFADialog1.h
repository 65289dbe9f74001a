#pragma once
// The amount prompt: source and target amount, and the new amount in German form.
#include "platform/ui/Form.h"

#include <QDate>

class QLineEdit;
class QPushButton;
class QToolButton;

class TDagFADialog1 : public ui::Form {
    Q_OBJECT
public:
    TDagFADialog1(double quelle, double ziel, QWidget* owner = nullptr);
    QLineEdit *AdvEdit1, *AdvEdit2, *AdvEdit3;
    QPushButton *BtnOk1, *BtnAbr1;
    double NeuerUmsatz = 0;
    void BtnOk1Click();

protected:
    void FormShow() override;
};
