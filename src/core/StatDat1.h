#pragma once
// The date-range question of the statistics and list views, with the small pieces all date
// pickers share.
//
// Callers use AskDatumsbereich(caption); on true the range is in DatumVon and DatumBis.
#include "platform/ui/Form.h"

class QDateEdit;
class QDateTimeEdit;
class QKeyEvent;
class QLabel;
class QPushButton;

// The range dialog: "von" and "bis"; OK leaves DatumVon <= DatumBis.
class TStatDat1 : public ui::Form {
    Q_OBJECT
public:
    explicit TStatDat1(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QDateEdit* DateEdit1;
    QDateEdit* DateEdit2;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void BtnOk1Click();
};

extern TStatDat1* StatDat1;

// Asks for a date range under the caption; false when cancelled (DatumVon and DatumBis unchanged).
bool AskDatumsbereich(const QString& caption);

// The keys a date field takes: digits, ".", backspace, tab and carriage return.
bool IsDatumTaste(QChar taste);

namespace picker {
// A date field as every picker shows it: dd.MM.yyyy, centred, drop-down calendar with week numbers.
QDateEdit* neuesDatumsfeld(QWidget* parent, const QString& name);
// The German buttons under a date field's calendar: "Heute", for date and time "aktuell", and
// "Zurück" to the date shown when the calendar opened.
void datumsPopupKnoepfe(QDateTimeEdit* feld);
// Window frame of the pickers: fixed size, title and close box only; Enter moves on (a button presses).
void festerRahmen(QWidget* dialog);
// Widgets and layout of the two date-range windows: "von", "bis", two date fields, OK and Abbruch.
void baueDatumsbereich(QWidget* dialog, QLabel*& label1, QLabel*& label2, QDateEdit*& von, QDateEdit*& bis,
                       QPushButton*& ok, QPushButton*& abbruch);
} // namespace picker
