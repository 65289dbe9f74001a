#pragma once
// Stored date-times of the calendar are clock times (scheduler::ClockTime, what the user typed). These
// are its rules for the dialogs that hold a QDateTime (Qt::LocalTime), and the program's "now"; the rules
// themselves are ClockTime's:
//
// - A clock time the clocks skip means the same span after the gap (02:30 -> 03:30).
// - A clock time in the hour repeated in autumn means its first (summer) pass.
// - Steps by whole days keep the clock time; minutes and hours are real time.
// - Comparisons with now compare moments.
#include "platform/scheduler/Recurrence.h"

#include <QDateTime>

namespace zeitregeln {

// The moment (Qt::UTC) a clock time means. An invalid or empty clock time gives an invalid moment.
QDateTime moment(const QDateTime& uhrzeit);
QDateTime moment(const QDate& tag, const QTime& zeit);
// The clock time (Qt::LocalTime) of a moment.
QDateTime uhrzeit(const QDateTime& moment);
// The clock time as it is stored: a skipped time becomes the time it means, everything else stays.
QDateTime gueltig(const QDateTime& uhrzeit);
QDateTime gueltig(const QDate& tag, const QTime& zeit);

// n days later (or earlier), same clock time; a skipped result is the time it means.
QDateTime plusTage(const QDateTime& uhrzeit, int tage);
// Real minutes and seconds later (negative: earlier), as a clock time.
QDateTime plusMinuten(const QDateTime& uhrzeit, qint64 minuten);
QDateTime plusSekunden(const QDateTime& uhrzeit, qint64 sekunden);
// Real time elapsed from a to b (negative when b is earlier).
qint64 sekundenZwischen(const QDateTime& a, const QDateTime& b);

// Lead units of the appointment dialogs: 0 minutes, 1 hours, 2 days.
enum Einheit { Minuten = 0, Stunden = 1, Tage = 2 };
// The clock time a reminder is due: `betrag` units before `beginn` (days keep the clock time).
scheduler::ClockTime vorlauf(scheduler::ClockTime beginn, int betrag, int einheit);

// Now, as a moment and as a clock time.
QDateTime jetzt();
QDateTime jetztUhrzeit();
QDate heute();
// -1, 0, 1 as the clock times a and b lie in real time.
int vergleiche(const QDateTime& a, const QDateTime& b);
// The clock time is now or later.
bool nichtVorJetzt(const QDateTime& uhrzeit);

// Tests set the clock (a moment, or a clock time turned into one); echteUhr() returns to the system's.
void setzeUhr(const QDateTime& jetzt);
void echteUhr();

} // namespace zeitregeln
