#include "records/Registrierung.h"

#include "core/Fensterregister.h"
#include "records/NDokument1.h"
#include "records/Nebendaten.h"
#include "records/Oeffnen.h"

void registriereRecords(Fensterregister& r, Befehlsregister& befehle) {
    registriereNebendatenbefehle(befehle);
    registriereOeffner(befehle);
    r.add(QStringLiteral("TNDokument1"), [](QWidget* owner) { return new TNDokument1(owner); });
}
