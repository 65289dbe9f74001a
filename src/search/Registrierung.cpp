#include "search/Registrierung.h"

#include "core/Fensterregister.h"
#include "search/Filterbefehle.h"

void registriereSearch(Fensterregister& r, Befehlsregister& befehle) {
    registriereFilter(r, befehle);
}
