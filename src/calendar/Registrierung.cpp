#include "calendar/Registrierung.h"

#include "calendar/TermXListe.h"
#include "calendar/TerminListe.h"
#include "core/Fensterregister.h"

void registriereCalendar(Fensterregister& r, Befehlsregister& befehle) {
    // Appointment lists: the data list of the own appointments and the scheduler's list.
    terminliste::registriere(r, befehle);
    termxliste::registriere(r);
}
