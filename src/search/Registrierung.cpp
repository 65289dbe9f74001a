#include "search/Registrierung.h"

#include "core/Fensterregister.h"
#include "search/DublettenBefehl.h"
#include "search/KdAuswahlFenster.h"

void registriereSearch(Fensterregister& r, Befehlsregister& befehle) {
    registriereDubletten(r, befehle);
    registriereKdAuswahl(r);
}
