#pragma once
// Pieces the small picker dialogs share (date, date range, calendar, folder).
#include <QString>

class QDateEdit;
class QDateTimeEdit;
class QWidget;

namespace ui {

// A date field as every picker shows it: dd.MM.yyyy, centred, German drop-down calendar with week
// numbers and the buttons of addDatePopupButtons.
QDateEdit* newDateEdit(QWidget* parent, const QString& name);
// The German buttons under a date field's calendar: "Heute", for date and time "aktuell", and
// "Zurück" to the date shown when the calendar opened.
void addDatePopupButtons(QDateTimeEdit* edit);
// Window frame of the pickers: fixed size, title and close box only; Enter moves on (a button presses).
void setPickerFrame(QWidget* dialog);

} // namespace ui
