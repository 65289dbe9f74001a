#pragma once
// Texts of the appointment, task, hours and birthday windows: month and weekday names from the
// appointment settings record, priority and status texts, and the free-time test of appointments.
#include <QDateTime>
#include <QString>

namespace db {
class Table;
}

// Month name 1..12 from M1..M12 of the first row of stammtermin; any other number gives M1.
QString GetMonatsname(db::Table& stammtermin, int monat);
// The birthday month chosen by its index 0..11: sets GeburtsMonat and GeburtsMonatName from the
// appointment settings. Any other index (a cancelled chooser) leaves them unset and gives false.
bool SetzeGeburtsMonat(int index);
// Weekday names of the current row of stammtermin, for the Sunday-first day number 1..7
// (TL1/TK1 hold Monday). Any other number leaves `ausgabe` as it was.
void GetWochentagLang(db::Table& stammtermin, int tag, QString& ausgabe);
void GetWochentagKurz(db::Table& stammtermin, int tag, QString& ausgabe);
// Texts of task priority 0..5 and task status 0..5; empty for any other number.
void GetPrioritaetText(int prioritaet, QString& ausgabe);
void GetStatusText(int status, QString& ausgabe);
// The sound of a new alarm that uses the standard sound.
QString GetStandardAlarmton();
// True when no row of the open appointment table starts at this date and time (to the second).
// When one does, the table stands on it.
bool IsTerminZeitFrei(db::Table& termine, const QDateTime& start);
