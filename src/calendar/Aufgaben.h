#pragma once
// The tasks (Aufgabe1) without widgets: the proposal of a new task, the checks of what was entered,
// saving a task with its reminder row (a1wterm, origin "A") in one transaction, deleting one or all
// tasks with their reminder rows, setting a task to done, the quick search and the print order.
//
// Stored date-times are clock times (see Zeitregeln.h); a skipped time is stored as the time it means.
#include "platform/db/BatchLoop.h"
#include "platform/scheduler/Recurrence.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <vector>

namespace db {
class Database;
class Progress;
} // namespace db

namespace aufgaben {

inline const QString kTabelle = QStringLiteral("Aufgabe1");

// ---- proposal and checks ------------------------------------------------------------------------

// A new task on `tag`: now's clock time rounded down to :00 or :30, seconds cleared; the end 30 minutes
// of clock time later (23:30 gives 00:00 of the next day).
struct Vorschlag {
    QDate anfangsdatum, enddatum;
    QTime anfangszeit, endzeit;
};
Vorschlag vorschlag(const QDate& tag, const QTime& jetzt);

// Dates and times as the edits hold them; an empty date edit gives an invalid date.
struct Zeiten {
    QDate anfangsdatum, enddatum;
    QTime anfangszeit, endzeit;
};

enum class Pruefung { Ok, TextLeer, AnfangsdatumUngueltig, EnddatumUngueltig, Gleich };

// The checks in the dialogs' order: task text not empty; each date valid; start and end, each date with
// its time, exchanged whole when the start lies after the end; start and end not the same clock time.
// Fills start and end (as stored) when Ok.
Pruefung pruefe(const QString& text, const Zeiten& eingabe, scheduler::ClockTime* start,
                scheduler::ClockTime* ende);
// The message of a refused check; the new and the change dialog word the empty text differently.
QString meldung(Pruefung p, bool neu);

// Progress of the entry: a whole number (anything else 0), 100 when the status is "fertig", cut to
// 0..100.
int fortschritt(const QString& text, bool fertig);

// The priority and status texts of the dialogs' lists, by position.
QStringList prioritaeten();
QStringList stati();

// ---- saving -------------------------------------------------------------------------------------

struct Aufgabe {
    scheduler::ClockTime start, ende;
    QString text;       // Aufgabe
    QString notiz;      // TextM
    QString bearbeiter; // empty for "Alle"
    bool alarm = false;
    QString prio, status; // the boxes' texts
    int woZeigen = 0;     // TAwoz, and Tawoz of the reminder row
    QString kdNr, kdDat;
    int fortschritt = 0;
    int vorlaufBetrag = 0;  // AZeit, stored only with a reminder
    int vorlaufEinheit = 0; // AZEt, likewise
};

// Writes the task: appended when `lfdnr` is 0, else that row changed. With a reminder, the task's first
// "A" row of a1wterm is replaced (a new task just gets one); without, a1wterm stays as it is. All in one
// transaction holding the write lock. Answers the row's Lfdnr; 0 when the row to change is gone (nothing
// written). Throws db::Error; then nothing is written.
qint64 speichere(db::Database& adrdat, const Aufgabe& a, qint64 lfdnr = 0);

// Deletes the first a1wterm row (in table order) of task `lfdnr` with origin "A"; appointment reminders
// with the same number stay. Answers whether one was there.
bool loescheErinnerung(db::Database& adrdat, qint64 lfdnr);
// Deletes one task and its first "A" reminder row in one transaction.
void loesche(db::Database& adrdat, qint64 lfdnr);
// Deletes the tasks with these Lfdnr, each with its first "A" reminder row, a batch at a time under
// BEGIN IMMEDIATE; a cancel keeps the batches done.
db::WalkResult loescheAlle(db::Database& adrdat, const std::vector<qint64>& lfdnrs,
                           db::Progress* fortschritt);

// Status "fertig" and progress 100; the reminder row stays.
void erledigt(db::Database& adrdat, qint64 lfdnr);

// ---- quick search and print -----------------------------------------------------------------------

// The column behind an item of the quick search's field box: 0 Prio, 1 Status, 2 Aufgabe, 3 KdNr,
// 4 Bearbeiter; empty for any other index.
QString suchSpalte(int index);
QStringList suchFelder();
// Lfdnr of the first task in table order whose column of `feld` begins with `wert`, letter case aside;
// 0 when none does or the value is empty.
qint64 suche(db::Database& adrdat, int feld, const QString& wert);

// The print's statement: every task ordered by `feld` (a column of Aufgabe1, else Startzeit).
QString druckSql(const QString& feld, bool absteigend);

} // namespace aufgaben
