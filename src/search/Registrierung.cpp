/*
 * Calls the registration functions of the search windows and commands one after another; the
 * address pickers need only the window register, the others take both registers.
 */
#include "search/Registrierung.h"

#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "search/DublettenBefehl.h"
#include "search/Filterbefehle.h"
#include "search/KdAuswahlFenster.h"
#include "search/SuchInDateien1.h"
#include "search/Suchbefehle.h"

void registriereSearch(Fensterregister& r, Befehlsregister& befehle) {
    registriereDubletten(r, befehle);
    registriereSuchen(r, befehle);
    registriereDateisuche(r, befehle);
    registriereFilter(r, befehle);
    registriereKdAuswahl(r);
}
