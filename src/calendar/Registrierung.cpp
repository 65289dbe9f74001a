#include "calendar/Registrierung.h"

#include "calendar/KontaktTermin.h"
#include "calendar/NewTgDaten12.h"
#include "core/Fensterregister.h"

void registriereCalendar(Fensterregister& r) {
    // The own appointment dialog, opened from a resubmission with the open address file and what the
    // resubmission holds; answers 1 after a saved appointment.
    r.addOeffner(QStringLiteral("TNewTgDaten12"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TNewTgDaten12(a, a.owner), a);
    });
    // --- contact appointment dialog ---
    r.addOeffner(QStringLiteral("TNewTgDaten1"), TNewTgDaten1::oeffne);
    // --- end contact appointment dialog ---
}
