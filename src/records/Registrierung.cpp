#include "records/Registrierung.h"

#include "core/Fensterregister.h"
#include "records/NDokument1.h"
#include "records/Nebendaten.h"
#include "records/Oeffnen.h"
#include "records/WVorlage1.h"
#include "records/ZeigWVLGrund1.h"

void registriereRecords(Fensterregister& r, Befehlsregister& befehle) {
    registriereNebendatenbefehle(befehle);
    registriereOeffner(befehle);
    r.add(QStringLiteral("TNDokument1"), [](QWidget* owner) { return new TNDokument1(owner); });
    r.add(QStringLiteral("TWVorlage1"), [](QWidget* owner) { return new TWVorlage1(owner); });
    r.add(QStringLiteral("TZeigWVLGrund1"), [](QWidget* owner) { return new TZeigWVLGrund1(owner); });
}
