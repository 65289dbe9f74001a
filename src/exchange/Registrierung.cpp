/*
 * Calls the registration function of each of the five areas with the same two registers, e-mail
 * first.
 */
#include "exchange/Registrierung.h"

#include "core/Fensterregister.h"
#include "exchange/Bereiche.h"

void registriereExchange(Fensterregister& r, Befehlsregister& befehle) {
    registriereMail(r, befehle);
    registriereSicherung(r, befehle);
    registriereReorganisation(r, befehle);
    registriereDateien(r, befehle);
    registriereAustausch(r, befehle);
}
