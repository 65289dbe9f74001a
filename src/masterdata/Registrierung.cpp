#include "masterdata/Registrierung.h"

#include "core/Fensterregister.h"
#include "masterdata/Auswahlliste1.h"
#include "masterdata/NewPlOrt1.h"
#include "masterdata/PlOrt1.h"
#include "masterdata/PlzMehrfach1.h"
#include "masterdata/Stammlisten.h"

void registriereMasterdata(Fensterregister& r) {
    // The pick lists work on the table their caller opened.
    for (const stammlisten::Stammliste& s : stammlisten::alle())
        r.add(QLatin1String(s.klasse), [&s](QWidget* owner) { return new TAuswahlliste1(s, owner); });
    // From the main window: the register to maintain, without take-over.
    r.addOeffner(QStringLiteral("TPlOrt1"), [](const Fensterregister::Aufruf& a) {
        plzListeZeigen(a.owner, false);
        return 0;
    });
    r.add(QStringLiteral("TNewPlOrt1"), [](QWidget* owner) { return new TNewPlOrt1(owner); });
    r.add(QStringLiteral("TPlzMehrfach1"), [](QWidget* owner) { return new TPlzMehrfach1(owner); });
}
