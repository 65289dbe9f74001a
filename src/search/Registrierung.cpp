#include "search/Registrierung.h"

#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "search/SuchInDateien1.h"

void registriereSearch(Fensterregister& r) {
    registriereDateisuche(r, Befehlsregister::instanz());
}
