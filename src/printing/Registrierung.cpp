#include "printing/Registrierung.h"

#include "core/Fensterregister.h"
#include "printing/Auswahl.h"
#include "printing/DruckCenter1.h"
#include "printing/NewDCForm1.h"
#include "printing/ZeigGebDaten1.h"

void registrierePrinting(Fensterregister& r) {
    r.add(QStringLiteral("TDruckCenter1"), [](QWidget* owner) { return new TDruckCenter1(owner); });
    r.add(QStringLiteral("TNewDCForm1"), [](QWidget* owner) { return new TNewDCForm1(owner); });
    r.add(QStringLiteral("TZeigGebDaten1"), [](QWidget* owner) { return new TZeigGebDaten1(owner); });
    r.add(QStringLiteral("TDCAnsicht1"), [](QWidget* owner) { return new TDCAnsicht1(owner); });
    r.add(QStringLiteral("TDokuDruckvorlage1"), [](QWidget* owner) { return new TDokuDruckvorlage1(owner); });
    r.add(QStringLiteral("TGetGebMonat1"), [](QWidget* owner) { return new TGetGebMonat1(owner); });
    r.add(QStringLiteral("TGetMonth1"), [](QWidget* owner) { return new TGetMonth1(owner); });
    r.add(QStringLiteral("TKontaktDrWahl1"), [](QWidget* owner) { return new TKontaktDrWahl1(owner); });
    r.add(QStringLiteral("TLLFormMen1"), [](QWidget* owner) { return new TLLFormMen1(owner); });
    r.add(QStringLiteral("TLLDr1"), [](QWidget* owner) { return new TLLDr1(owner); });
}
