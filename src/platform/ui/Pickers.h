#pragma once
// Pieces the small picker dialogs share (date, date range, calendar, folder); their date fields are
// ui::DateField (newDateField).
#include <QString>

class QDateTimeEdit;
class QWidget;

namespace ui {

// The German buttons under a date field's calendar: "Heute", for date and time "aktuell", and
// "Zurück" to the date shown when the calendar opened.
void addDatePopupButtons(QDateTimeEdit* edit);
// Window frame of the pickers: fixed size, title and close box only; Enter moves on (a button presses).
void setPickerFrame(QWidget* dialog);

} // namespace ui
