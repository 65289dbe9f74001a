#pragma once
// Saving an appointment of the own appointment dialogs, without widgets: the checks of what was
// entered, the rows of a span of days, the pending reminder rows, the start-slot check and the
// customer's last visit. The dialogs read their controls into these values, call these functions and
// show the messages.
//
// Stored date-times are clock times (scheduler::ClockTime): a start the clocks skip is stored as the
// time it means, the days of a span keep the clock time, leads of minutes and hours are real
// time and leads of days keep the clock time.
#include "platform/scheduler/Recurrence.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace db {
class Database;
}

namespace terminspeichern {

// ---- checks -------------------------------------------------------------------------------------

// Dates and times as the edits hold them; an empty date edit gives an invalid date.
struct Zeiten {
    QDate anfangsdatum, enddatum;
    QTime anfangszeit, endzeit;
};

// Start and end after the checks, as clock times (not yet made valid for storage).
struct Zeitraum {
    scheduler::ClockTime start;         // start date with start time
    scheduler::ClockTime ende;          // end date with end time
    scheduler::ClockTime endeErsterTag; // start date with end time
    int tage = 1;                       // one row for every day from the start date to the end date
    bool serie() const { return tage > 1; }
};

enum class Pruefung { Ok, GrundLeer, AnfangsdatumUngueltig, EnddatumUngueltig, Gleich };

// The checks in the dialogs' order: reason not empty; the dates exchanged when the start date lies
// after the end date and, independently, the times when the start time lies after the end time; each
// date valid; start and end not the same moment. Fills `zeitraum` when Ok.
Pruefung pruefe(const QString& grund, const Zeiten& eingabe, Zeitraum* zeitraum);

// The own appointment dialog's message for a refused check (empty for Ok).
QString meldung(Pruefung p);

// "Der Termin <start> ist schon belegt".
QString belegtMeldung(scheduler::ClockTime start);

// ---- values of a row ----------------------------------------------------------------------------

// Reminder flags by the radio button selected: 0 "Erinnerung mit Terminanzeige", 1 "nur Erinnerung",
// 2 "keine Erinnerung", anything else none selected.
struct Erinnerung {
    bool alarm = false;
    bool alZei = false;
    int aArt = 0; // 1, 2, 3; 0 none chosen
};
Erinnerung erinnerungFuer(int auswahl);

// The user value of the editor box: empty for exactly "Alle", otherwise the text ("alle" stays).
QString benutzerWert(const QString& bearbeiterText);

// Lead in minutes: amount in minutes (unit 0), hours (1) or days (2); 0 for any other unit.
qint64 vorlaufMinuten(int betrag, int einheit);

// When a reminder is due: the start minus the lead (hours and minutes real time, days keeping the
// clock time), seconds cleared. An unknown unit counts as no lead.
scheduler::ClockTime faelligAm(scheduler::ClockTime start, int betrag, int einheit);

// For whom a reminder shows (`AZeigen`): the user value where it shows only to the current editor
// (1), else empty.
QString anzeigeFuer(int woZeigen, const QString& benutzer);

// ---- saving -------------------------------------------------------------------------------------

// Everything of an appointment row but its times.
struct Termin {
    QString grund;    // Subject
    QString notizen;  // Notes
    int farbe = 0;    // Color
    QString benutzer; // User: the user value (benutzerWert)
    QString art;      // Art
    int prioritaet = -1;
    int status = -1;
    int woZeigen = 0; // TAwoz, and Tawoz of the reminder rows
    Erinnerung erinnerung;
    int vorlaufBetrag = 0;  // AZeit: stored only with a reminder
    int vorlaufEinheit = 0; // AZEt: likewise
    bool erledigt = false;  // TE
    QString herkunft;       // TermA of the rows and of their reminders ("W")
    QString kdNr, kdDat;
    bool ressourceGefunden = false; // ResNr and ResName are written only for a found resource
    int resNr = 0;
    QString resName;
};

// The address whose last visit is stamped once the appointment is stored.
struct LetzterBesuch {
    db::Database* adressen = nullptr; // database ADRESSE; null: no stamp
    QString datei;                    // main table of the address file
    qint64 lfdnr = 0;                 // the address's key; 0: no stamp
};

struct Ergebnis {
    bool belegt = false;  // the start was taken: nothing written, no stamp
    QList<qint64> lfdnrn; // rows of a1term written, the first day first
    int erinnerungen = 0; // rows of a1wterm written
};

// Writes the appointment into a1term on `adrdat`: one row for every day of the span (Serie: the first
// row's Lfdnr, 0 for one day; KeyField: each row's Lfdnr), and with a reminder one a1wterm row per
// row. All in one transaction holding the write lock, so that with `startEinmal` no other workstation
// takes the start between the check and the write. The last visit is stamped after the commit.
// Throws db::Error; then nothing is written.
Ergebnis speichere(db::Database& adrdat, const Termin& t, const Zeitraum& z, bool startEinmal,
                   const LetzterBesuch& besuch = {});

// The contact appointment dialog's row of TerminMain: start, the start date with the end time, reason,
// note. Same transaction rules, slot check on TerminMain.Start; answers the row's Lfdnr, 0 when the
// start was taken (nothing written, no stamp).
struct Kontakttermin {
    scheduler::ClockTime start;
    scheduler::ClockTime finish;
    QString caption;
    QString message;
};
qint64 speichereKontakttermin(db::Database& adrdat, const Kontakttermin& t, bool startEinmal,
                              const LetzterBesuch& besuch = {});

// Whether a row of `tabelle` starts (column `spalte`) at this clock time, to the second. Reads inside
// the caller's transaction when there is one.
bool startBelegt(db::Database& d, const QString& tabelle, const QString& spalte, scheduler::ClockTime start);

// ---- customer -----------------------------------------------------------------------------------

// Key (Lfdnr) of the first address of the main table `datei` whose customer number equals `kdNr`
// with case ignored; 0 when there is none or the number is empty.
qint64 kunde(db::Database& adressen, const QString& datei, const QString& kdNr);

// LBesuch := today (the date alone) on that address; the program's lists show the change.
void setzeLetztenBesuch(db::Database& adressen, const QString& datei, qint64 lfdnr);

} // namespace terminspeichern
