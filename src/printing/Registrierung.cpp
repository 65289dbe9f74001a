#include "printing/Registrierung.h"

#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Table.h"
#include "platform/report/Windows.h"
#include "platform/ui/ProgramStart.h"
#include "printing/Auswahl.h"
#include "printing/DruckCenter1.h"
#include "printing/NewDCForm1.h"
#include "printing/ZeigGebDaten1.h"

namespace {

// The print centre works on the form registry, the editors and the Aufruf's file's supplement and
// secondary-address tables; they are open while it is shown and closed afterwards.
int druckcenterZeigen(const Fensterregister::Aufruf& a) {
    struct Schliessen {
        ~Schliessen() {
            if (!DM1) return;
            DM1->tblDruckCenter1.close();
            DM1->tblBearb1.close();
            CloseTabelle(DM1->tblAdresse2);
            CloseTabelle(DM1->tblNebenAdr2);
        }
    } schliessen;
    for (db::Table* t : {&DM1->tblDruckCenter1, &DM1->tblBearb1}) {
        t->close();
        t->setDatabaseName(QStringLiteral("ADRDAT"));
        t->open();
        t->first();
    }
    OpenTabelle(DM1->tblAdresse2, QStringLiteral("NEBENDAT"), a.datei + QStringLiteral("zu"));
    OpenTabelle(DM1->tblNebenAdr2, QStringLiteral("NEBENDAT"), a.datei + QStringLiteral("Nn"));
    return Fensterregister::zeigeModal(new TDruckCenter1(a.owner), a);
}

} // namespace

void registrierePrinting(Fensterregister& r) {
    r.addOeffner(QStringLiteral("TDruckCenter1"), druckcenterZeigen);
    r.add(QStringLiteral("TNewDCForm1"), [](QWidget* owner) { return new TNewDCForm1(owner); });
    // The birthday list on the Aufruf's address file.
    r.addOeffner(QStringLiteral("TZeigGebDaten1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigGebDaten1(a.datei, a.owner), a);
    });
    r.add(QStringLiteral("TDCAnsicht1"), [](QWidget* owner) { return new TDCAnsicht1(owner); });
    // The template chooser on the registered forms it reads itself; the kind comes in the Aufruf's Tag.
    r.addOeffner(QStringLiteral("TDokuDruckvorlage1"), zeigeDruckvorlagen);
    r.add(QStringLiteral("TGetGebMonat1"), [](QWidget* owner) { return new TGetGebMonat1(owner); });
    r.add(QStringLiteral("TGetMonth1"), [](QWidget* owner) { return new TGetMonth1(owner); });
    r.add(QStringLiteral("TKontaktDrWahl1"), [](QWidget* owner) { return new TKontaktDrWahl1(owner); });
    r.add(QStringLiteral("TLLFormMen1"), [](QWidget* owner) { return new TLLFormMen1(owner); });
    r.add(QStringLiteral("TLLDr1"), [](QWidget* owner) { return new TLLDr1(owner); });
    ui::afterTheStart(&report::loadPrinterSupportAhead);
}
