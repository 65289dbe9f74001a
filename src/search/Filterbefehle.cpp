#include "search/Filterbefehle.h"

#include "core/Befehlskontext.h"
#include "core/Fensterregister.h"
#include "platform/ui/Modal.h"
#include "search/SQLEingabe3.h"
#include "search/SQLFilter1.h"
#include "search/ZeigFeldbeschreibung1.h"

#include <memory>

namespace {

// "&Filter...": the builder replaces the list itself; after a filter with hits the list is sorted by
// name and the commands follow it.
void filter(Befehlskontext& k) {
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.datei = k.datei();
    if (Fensterregister::instanz().zeige(QStringLiteral("TSQLFilter1"), a) > 0) {
        k.sortiereListe(QStringLiteral("Name"));
        k.menuesFreigeben();
        k.listeGefiltert();
    }
    k.fokusAufListe();
}

// "S&QL Eingabe": the dialog collects the statement, the main window runs it.
void sqlEingabe(Befehlskontext& k) {
    auto dlg = std::make_unique<TSQLEingabe3>(k.datei(), k.owner());
    ui::execModal(dlg.get());
    const bool ok = dlg->eingabeOk();
    const QString anweisung = dlg->anweisung();
    dlg.reset();
    if (ok) k.sqlEingabeAusfuehren(anweisung);
}

} // namespace

void registriereFilter(Fensterregister& r, Befehlsregister& befehle) {
    r.addOeffner(QStringLiteral("TSQLFilter1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TSQLFilter1(a.datei, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TSQLEingabe3"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TSQLEingabe3(a.datei, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TZeigFeldbeschreibung1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TZeigFeldbeschreibung1(a.datei, a.owner), a);
    });
    befehle.add(QStringLiteral("Filter1"), filter);
    befehle.add(QStringLiteral("SQlEingabe1"), sqlEingabe);
}
