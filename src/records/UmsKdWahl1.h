#pragma once
// "Umsatzansicht": which kind of sales view the main window builds. The choice goes back in Tag
// (-1 when left without OK); the item shown last is kept in UmsAn of the workstation
// settings, written on every close.
#include "platform/ui/Form.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

class TUmsKdWahl1 : public ui::Form {
    Q_OBJECT
public:
    explicit TUmsKdWahl1(QWidget* owner = nullptr);

    QGroupBox* cxRadioGroup1;
    QPushButton* BtnSp1;
    QPushButton* BtnAbr1;

    // The selected item; -1 none.
    int itemIndex() const;
    void setItemIndex(int index);

    void BtnSp1Click();
    void BtnAbr1Click();

public slots:
    void done(int r) override;

private:
    void FormActivate() override;
    void FormClose();

    QButtonGroup* m_items;
};

extern TUmsKdWahl1* UmsKdWahl1;
