#include "addresses/Registrierung.h"

#include "addresses/AdrNebenAdr1.h"
#include "addresses/Adressbefehle.h"
#include "addresses/AenderAdresse1.h"
#include "addresses/AenderLfdnr1.h"
#include "addresses/NeueAdresse1.h"
#include "addresses/VorgabeNeu1.h"
#include "core/Fensterregister.h"

void registriereAddresses(Fensterregister& r, Befehlsregister& befehle) {
    registriereAdressbefehle(befehle);
    // The counter dialog opens its table itself, as the main window's command would around it.
    r.addOeffner(QStringLiteral("TAenderLfdnr1"), [](const Fensterregister::Aufruf& a) {
        lfdnrZaehlerZeigen(a.owner);
        return 0;
    });
    // The secondary-address command of this library prepares NebenTabellenName, AktAdr1Lfdnr and the
    // list query before it.
    r.add(QStringLiteral("TAdrNebenAdr1"), [](QWidget* owner) { return new TAdrNebenAdr1(owner); });
    r.add(QStringLiteral("TNeueAdresse1"), [](QWidget* owner) { return new TNeueAdresse1(owner); });
    r.add(QStringLiteral("TAenderAdresse1"), [](QWidget* owner) { return new TAenderAdresse1(owner); });
    r.add(QStringLiteral("TVorgabeNeu1"), [](QWidget* owner) { return new TVorgabeNeu1(owner); });
}
