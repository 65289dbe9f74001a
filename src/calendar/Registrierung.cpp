#include "calendar/Registrierung.h"

#include "calendar/KontaktTermin.h"
#include "core/Fensterregister.h"

void registriereCalendar(Fensterregister& r) {
    // --- contact appointment dialog ---
    r.addOeffner(QStringLiteral("TNewTgDaten1"), TNewTgDaten1::oeffne);
    // --- end contact appointment dialog ---
}
