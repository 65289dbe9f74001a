#pragma once
// Stored date-times of the calendar are clock times (scheduler::ClockTime, what the user typed) with
// ClockTime's rules:
//
// - A clock time the clocks skip means the same span after the gap (02:30 -> 03:30).
// - A clock time in the hour repeated in autumn means its first (summer) pass.
// - Steps by whole days keep the clock time; minutes and hours are real time.
// - Comparisons with now compare moments.
//
// Here: the leads of the appointment dialogs, and the program's one clock ("now"), which tests set.
#include "platform/scheduler/Recurrence.h"

#include <QDateTime>

namespace zeitregeln {

// Lead units of the appointment dialogs: 0 minutes, 1 hours, 2 days.
enum Einheit { Minuten = 0, Stunden = 1, Tage = 2 };
// The clock time a reminder is due: `betrag` units before `beginn` (days keep the clock time).
scheduler::ClockTime vorlauf(scheduler::ClockTime beginn, int betrag, int einheit);

// Now, as a moment (Qt::UTC) and as a clock time.
QDateTime jetzt();
scheduler::ClockTime jetztUhrzeit();
QDate heute();

// Tests set the clock (a moment, or a clock time turned into one); echteUhr() returns to the system's.
void setzeUhr(const QDateTime& jetzt);
void echteUhr();

} // namespace zeitregeln
