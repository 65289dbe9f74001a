#pragma once
// "Suche": finds the first address of the file, in key order, whose chosen column begins with the
// value, whatever the list shows. Tag -1 when opened; the index of the searched column when an
// address was found (its key in AktAdr1Lfdnr).
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TISuche2 : public ui::Form {
    Q_OBJECT
public:
    explicit TISuche2(const QString& datei, QWidget* owner = nullptr);

    QComboBox* FeldCombo1;
    QLineEdit* AdvEdit1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void FormActivate() override;
    void done(int r) override;

private:
    void BtnOk1Click();
    QString m_datei;
};
