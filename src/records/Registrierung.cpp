#include "records/Registrierung.h"

#include "core/Fensterregister.h"
#include "records/NDokument1.h"
#include "records/Nebendaten.h"
#include "records/Oeffnen.h"
#include "records/UmsKdWahl1.h"
#include "records/Umsatzansicht.h"
#include "records/ZeigUmsatz.h"

void registriereRecords(Fensterregister& r, Befehlsregister& befehle) {
    registriereNebendatenbefehle(befehle);
    registriereOeffner(befehle);
    r.add(QStringLiteral("TNDokument1"), [](QWidget* owner) { return new TNDokument1(owner); });
    r.add(QStringLiteral("TUmsKdWahl1"), [](QWidget* owner) { return new TUmsKdWahl1(owner); });
    for (const QString& klasse : umsatzansicht::klassen())
        r.add(klasse, [klasse](QWidget* owner) { return neueUmsatzansicht(klasse, owner); });
}
