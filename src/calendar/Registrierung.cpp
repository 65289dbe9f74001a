#include "calendar/Registrierung.h"

#include "calendar/Ressourcen.h"
#include "core/Fensterregister.h"

void registriereCalendar(Fensterregister& r) {
    // Resources, calendar display settings, appointment counter.
    registriereRessourcenFenster(r);
}
