#include "calendar/Registrierung.h"

#include "calendar/AenderAufgabe1.h"
#include "calendar/Aufgabenliste1.h"
#include "calendar/KontaktTermin.h"
#include "calendar/NewAufgabe1.h"
#include "calendar/NewTgDaten12.h"
#include "calendar/Ressourcen.h"
#include "calendar/Stundenerfassung1.h"
#include "calendar/TagesuebersichtFenster.h"
#include "calendar/TermXListe.h"
#include "calendar/TerminListe.h"
#include "calendar/Termindatei.h"
#include "calendar/Terminhaken.h"
#include "calendar/Terminverwaltung.h"
#include "calendar/Zeitregeln.h"
#include "core/Fensterregister.h"
#include "platform/db/Database.h"
#include "platform/scheduler/Recurrence.h"

void registriereCalendar(Fensterregister& r, Befehlsregister& befehle) {
    // The scheduler window and the steps of its command around it.
    kalender::registriereTerminhaken();
    // The scheduler's "today" is the program's clock.
    scheduler::setTodaySource(zeitregeln::heute);
    r.addOeffner(QStringLiteral("TDevTerminverwaltung1"), [](const Fensterregister::Aufruf& a) {
        db::Database* termine = db::Database::byAlias(QStringLiteral("ADRDAT"));
        db::Database* lokal = db::Database::byAlias(QStringLiteral("A1DAT"));
        if (!termine || !lokal) return 0;
        auto* fenster = new TDevTerminverwaltung1(*termine, *lokal, a.owner);
        if (!fenster->OpenSchedulerTables()) {
            delete fenster;
            return 0;
        }
        fenster->SetupScheduler();
        return Fensterregister::zeigeModal(fenster, a);
    });
    // Resources, calendar display settings, appointment counter.
    registriereRessourcenFenster(r);
    // Appointment lists: the data list of the own appointments and the scheduler's list.
    terminliste::registriere(r, befehle);
    termxliste::registriere(r);
    // The hidden clean-up of the own appointments.
    termindatei::registriere(befehle);
    // The own appointment dialog, opened from a resubmission with the open address file and what the
    // resubmission holds; answers 1 after a saved appointment.
    r.addOeffner(QStringLiteral("TNewTgDaten12"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TNewTgDaten12(a, a.owner), a);
    });
    // --- contact appointment dialog ---
    r.addOeffner(QStringLiteral("TNewTgDaten1"), TNewTgDaten1::oeffne);
    // --- end contact appointment dialog ---
    // --- working hours ---
    r.addOeffner(QStringLiteral("TStundenerfassung1"), TStundenerfassung1::oeffne);
    // --- end working hours ---
    // The day overview with its day choice and settings.
    tagesuebersicht::registriere(r, befehle);
    // --- tasks: the list (its command opens it by name) and its two dialogs ---
    r.addOeffner(QStringLiteral("TAufgabenliste1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TAufgabenliste1(a.owner), a);
    });
    r.addOeffner(QStringLiteral("TNewAufgabe1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TNewAufgabe1(a, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TAenderAufgabe1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TAenderAufgabe1(a, a.owner), a);
    });
    // --- end tasks ---
}
