#pragma once
// "letzter Besuch": the date of the last visit of the current address, typed or picked from the
// calendar. A text that is no date is refused with a message; the dialog stays open.
//
// Caller: the list stands on the address and tblAdresse1 on the same address (located by Lfdnr).
#include "platform/ui/Form.h"

#include <QDate>

class QLineEdit;
class QPushButton;
class QToolButton;

class TChangeLBesuch1 : public ui::Form {
    Q_OBJECT
public:
    explicit TChangeLBesuch1(QWidget* owner = nullptr);

    QLineEdit* AdvEdit1;       // altes Datum
    QLineEdit* AdvEdit2;       // neues Datum
    QToolButton* SpeedButton2; // calendar
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

    void FormShow() override;
    void SpeedButton2Click();
    void BtnOk1Click();
};

extern TChangeLBesuch1* ChangeLBesuch1;

// A typed date, read as the date field reads one (ui::parseTypedDate); invalid for anything else.
QDate LeseDatum(const QString& text);
