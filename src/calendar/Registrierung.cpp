#include "calendar/Registrierung.h"

#include "calendar/Ressourcen.h"
#include "calendar/TermXListe.h"
#include "calendar/TerminListe.h"
#include "core/Fensterregister.h"

void registriereCalendar(Fensterregister& r, Befehlsregister& befehle) {
    // Resources, calendar display settings, appointment counter.
    registriereRessourcenFenster(r);
    // Appointment lists: the data list of the own appointments and the scheduler's list.
    terminliste::registriere(r, befehle);
    termxliste::registriere(r);
}
