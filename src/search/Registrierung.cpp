#include "search/Registrierung.h"

#include "core/Fensterregister.h"
#include "search/Suchbefehle.h"

void registriereSearch(Fensterregister& r, Befehlsregister& befehle) {
    registriereSuchen(r, befehle);
}
