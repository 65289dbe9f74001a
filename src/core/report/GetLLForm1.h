#pragma once
// The kind chooser: label, index card or list.

#include "core/report/RadioWahl.h"

class TGetLLForm1 : public TRadioWahl {
    Q_OBJECT
public:
    // Items: 0 label, 1 index card, 2 list.
    explicit TGetLLForm1(QWidget* parent = nullptr);
};

extern TGetLLForm1* GetLLForm1;
