#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "exchange/Bereiche.h"
#include "exchange/HolCopyAdrDatei1.h"

void registriereDateien(Fensterregister& r, Befehlsregister&) {
    // The copy target picker refuses the Aufruf's file, the one the addresses come from.
    r.addOeffner(QStringLiteral("THolCopyAdrDatei1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new THolCopyAdrDatei1(a.datei, a.owner), a);
    });
}
