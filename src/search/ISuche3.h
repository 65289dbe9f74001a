#pragma once
// "Suche nach Datum": narrows the address list to the addresses whose chosen date column lies in a
// range. Tag -1 when opened; 1 after a search that ran (rows found or none), else -1.
#include "platform/ui/Form.h"

class QComboBox;
class QPushButton;
namespace ui {
class DateField;
}

class TISuche3 : public ui::Form {
    Q_OBJECT
public:
    explicit TISuche3(const QString& datei, QWidget* owner = nullptr);

    QComboBox* FeldCombo1;
    ui::DateField* cxDateEdit1;
    ui::DateField* cxDateEdit2;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

    // Puts the addresses whose column (by the list's index) lies in DatumVon..DatumBis on the list;
    // false for an index outside the list and when the statement fails.
    bool SearchDateRange(int feldIndex);

protected:
    void FormActivate() override;
    void done(int r) override;

private:
    void BtnOk1Click();
    QString m_datei;
};
