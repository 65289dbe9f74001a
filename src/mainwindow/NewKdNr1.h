#pragma once
// "neue Nummer": the customer number of the current address. A number another address of the file
// (or this one) carries already is refused, whatever its letter case.
//
// Caller: the list stands on the address and the file's main table is open on tblAdresse1.
#include "platform/ui/Form.h"

class QLineEdit;
class QPushButton;

class TNewKdNr1 : public ui::Form {
    Q_OBJECT
public:
    explicit TNewKdNr1(QWidget* owner = nullptr);

    QLineEdit* AdvEdit1;  // alte Nummer
    QLineEdit* AdvEdit2;  // neue Nummer
    QPushButton* BtnSp1;  // &OK
    QPushButton* BtnAbr1; // &Abbruch

    void FormShow() override;
    void BtnSp1Click();
};

extern TNewKdNr1* NewKdNr1;

// Writes `nummer` into KdNr of the list's current row unless a row of the file's main table
// carries it (case-insensitive). Check and write hold the write lock together, so that two
// workstations never give one number twice. False when the number is taken.
bool SetzeKundennummer(const QString& nummer);
