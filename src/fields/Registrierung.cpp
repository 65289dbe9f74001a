#include "fields/Registrierung.h"

#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "fields/AddFeld1.h"
#include "fields/CNFeld1.h"
#include "fields/FeldZur1.h"
#include "fields/FeldnamenBefehle.h"

void registriereFields(Fensterregister& r) {
    registriereFeldnamenbefehle(Befehlsregister::instanz());
    // The field-content dialogs: the main window's commands prepare the list, the group table or the
    // documents table on data module 1 and open them by class name.
    r.add(QStringLiteral("TCNFeld1"), [](QWidget* o) { return new TCNFeld1(o); });
    r.add(QStringLiteral("TChangeNGruppe1"), [](QWidget* o) { return new TChangeNGruppe1(o); });
    r.add(QStringLiteral("TCNFeld2"), [](QWidget* o) { return new TCNFeld2(o); });
    r.add(QStringLiteral("TAddFeld1"), [](QWidget* o) { return new TAddFeld1(o); });
    r.add(QStringLiteral("TAddGrFeld1"), [](QWidget* o) { return new TAddGrFeld1(o); });
    r.add(QStringLiteral("TFeldZur1"), [](QWidget* o) { return new TFeldZur1(o); });
    r.add(QStringLiteral("TFeldGZur1"), [](QWidget* o) { return new TFeldGZur1(o); });
}
