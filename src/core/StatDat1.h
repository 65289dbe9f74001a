#pragma once
// The date-range question of the statistics and list views, with the small pieces all date
// pickers share.
//
// Callers use AskDatumsbereich(caption); on true the range is in DatumVon and DatumBis.
#include "platform/ui/Form.h"

namespace ui {
class DateField;
}
class QKeyEvent;
class QLabel;
class QPushButton;

// What the two date-range windows share: "von", "bis", two date fields, OK and Abbruch (which
// cancels), in the frame of the pickers.
class TDatumsbereich : public ui::Form {
    Q_OBJECT
public:
    QLabel* Label1;
    QLabel* Label2;
    ui::DateField* DateEdit1;
    ui::DateField* DateEdit2;
    QPushButton* BtnOk1;
    QPushButton* BtnAbr1;

protected:
    TDatumsbereich(QWidget* parent, const char* objectName, const QString& caption);
    // Takes what is typed into both fields; a text that is no date is refused with the field's message
    // and the dialog stays open (false).
    bool nimmGetippte();
};

// The range dialog: "von" and "bis"; OK leaves DatumVon <= DatumBis.
class TStatDat1 : public TDatumsbereich {
    Q_OBJECT
public:
    explicit TStatDat1(QWidget* parent = nullptr);

protected:
    void FormShow() override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void BtnOk1Click();
};

extern TStatDat1* StatDat1;

// Asks for a date range under the caption; false when cancelled (DatumVon and DatumBis unchanged).
bool AskDatumsbereich(const QString& caption);

// The keys a date field takes: digits, ".", backspace, tab and carriage return.
bool IsDatumTaste(QChar taste);
