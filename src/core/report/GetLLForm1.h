#pragma once
// The kind chooser: label, index card or list.

#include "platform/ui/Form.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

class TGetLLForm1 : public ui::Form {
    Q_OBJECT
public:
    explicit TGetLLForm1(QWidget* parent = nullptr);

    // The chosen item: 0 label, 1 index card, 2 list; -1 none.
    int itemIndex() const;
    void setItemIndex(int index);

    QGroupBox* RadioGroup1;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QButtonGroup* items_;
};

extern TGetLLForm1* GetLLForm1;
