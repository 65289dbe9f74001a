#pragma once
// A month calendar to pick a day: "Kalender". A double click, Enter or Esc closes it.
//
// Caller: create with itself as owner, set MonthCalendar1's date, ui::execModal(), then read
// MonthCalendar1->selectedDate() however the window was closed.
#include "platform/ui/Form.h"

class QCalendarWidget;

class TGetKalDat1 : public ui::Form {
    Q_OBJECT
public:
    explicit TGetKalDat1(QWidget* parent = nullptr);

    QCalendarWidget* MonthCalendar1;

protected:
    void FormShow() override;
};

extern TGetKalDat1* GetKalDat1;
