#include "addresses/Registrierung.h"

#include "addresses/AdrNebenAdr1.h"
#include "addresses/Adressbefehle.h"
#include "addresses/AenderAdresse1.h"
#include "addresses/AenderLfdnr1.h"
#include "addresses/Eingabehilfen.h"
#include "addresses/NeueAdresse1.h"
#include "addresses/VorgabeNeu1.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "platform/db/Table.h"
#include "platform/ui/ProgramStart.h"

void registriereAddresses(Fensterregister& r, Befehlsregister& befehle) {
    registriereAdressbefehle(befehle);
    // The counter dialog opens its table itself, as the main window's command would around it.
    r.addOeffner(QStringLiteral("TAenderLfdnr1"), [](const Fensterregister::Aufruf& a) {
        lfdnrZaehlerZeigen(a.owner);
        return 0;
    });
    // The secondary addresses of the Aufruf's address (file, key, link number); a file without the
    // table <file>Nn is named and the window not shown.
    r.addOeffner(QStringLiteral("TAdrNebenAdr1"), [](const Fensterregister::Aufruf& a) {
        db::Table tabelle;
        if (!OpenTabelle(tabelle, QStringLiteral("NEBENDAT"), a.datei + QStringLiteral("Nn"))) return 0;
        tabelle.close();
        return Fensterregister::zeigeModal(new TAdrNebenAdr1(a.datei, a.lfdnr, a.adr1Lfdnr, a.owner), a);
    });
    // The entry form in the Aufruf's mode (Tag) on its file and address; without them on the open file
    // and the list's current address.
    r.addOeffner(QStringLiteral("TNeueAdresse1"), [](const Fensterregister::Aufruf& a) {
        auto* form = new TNeueAdresse1(a.owner);
        if (!a.datei.isEmpty()) form->setDatei(a.datei);
        if (a.lfdnr > 0) form->setAdresse(a.lfdnr);
        return Fensterregister::zeigeModal(form, a);
    });
    // The duplicate list's change form on the Aufruf's file and address.
    r.addOeffner(QStringLiteral("TAenderAdresse1"), [](const Fensterregister::Aufruf& a) {
        auto* form = new TAenderAdresse1(a.owner);
        if (!a.datei.isEmpty()) form->setDatei(a.datei);
        if (a.lfdnr > 0) form->setAdresse(a.lfdnr);
        return Fensterregister::zeigeModal(form, a);
    });
    r.add(QStringLiteral("TVorgabeNeu1"), [](QWidget* owner) { return new TVorgabeNeu1(owner); });
    ui::afterTheStart(&eingabe::sortierungVorladen);
}
