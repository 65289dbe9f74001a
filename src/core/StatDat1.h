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
// Widgets and layout of the two date-range windows: "von", "bis", two date fields, OK and Abbruch.
void baueDatumsbereich(QWidget* dialog, QLabel*& label1, QLabel*& label2, QDateEdit*& von, QDateEdit*& bis,
                       QPushButton*& ok, QPushButton*& abbruch);
} // namespace picker
