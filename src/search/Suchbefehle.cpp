#include "search/Suchbefehle.h"

#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "search/ISuche2.h"
#include "search/ISuche3.h"
#include "search/SuchErfasst1.h"
#include "search/SuchGeaendert1.h"
#include "search/SuchKdNr1.h"
#include "search/Suchanweisungen.h"
#include "search/TeilSuche2.h"

namespace {

int zeige(Befehlskontext& k, const char* klasse, const QString& caption = QString()) {
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.datei = k.datei();
    a.caption = caption;
    return Fensterregister::instanz().zeige(QLatin1String(klasse), a);
}

// After a search that chose one address: the list sorted by the searched column, standing on it. The
// search looks through the whole file: AbfrageOk says whether the list shows the address (else the list
// stays on its first row). Without a column the list keeps its order, from its first row too.
void zeigeGefundene(Befehlskontext& k, const QString& spalte) {
    if (!spalte.isEmpty())
        k.sortiereListe(spalte);
    else if (DM1 && DM1->tblQAdresse1.active())
        DM1->tblQAdresse1.first();
    AbfrageOk = k.positioniere(AktAdr1Lfdnr);
    k.menuesFreigeben();
    k.fokusAufListe();
}

// After a search that narrowed the list: sorted by name, from its first row.
void zeigeErgebnis(Befehlskontext& k) {
    k.sortiereListe(QStringLiteral("Name"));
    k.menuesFreigeben();
    k.fokusAufListe();
}

void feldSuche(Befehlskontext& k) {
    // Asked for its right first; without a list it does nothing.
    if (!DM1 || !DM1->tblQAdresse1.active()) return;
    const int tag = zeige(k, "TISuche2");
    if (tag < 0) return;
    // A number outside the field list (empty column) sorts nothing.
    zeigeGefundene(k, suche::feldSpalte(tag));
}

void teilSuche(Befehlskontext& k) {
    const int tag = zeige(k, "TTeilSuche2");
    // Found, not found or cancelled: the list stands on its first row afterwards.
    if (DM1 && DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
    if (tag < 1) return;
    zeigeErgebnis(k);
}

void datumsSuche(Befehlskontext& k) {
    if (zeige(k, "TISuche3") == -1) return;
    zeigeErgebnis(k);
}

void erfasstVon(Befehlskontext& k) {
    if (zeige(k, "TSuchErfasst1", QStringLiteral("Suche - erfasst von")) < 1) return;
    zeigeErgebnis(k);
}

void geaendertVon(Befehlskontext& k) {
    if (zeige(k, "TSuchGeaendert1", QStringLiteral("Suche - geändert von")) < 1) return;
    zeigeErgebnis(k);
}

void kundennummer(Befehlskontext& k) {
    if (zeige(k, "TSuchKdNr1") < 0) return;
    zeigeGefundene(k, QStringLiteral("KdNr"));
}

template <class Fenster> void fenster(Fensterregister& r, const char* klasse) {
    r.addOeffner(QLatin1String(klasse), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new Fenster(a.datei, a.owner), a);
    });
}

} // namespace

void registriereSuchen(Fensterregister& r, Befehlsregister& befehle) {
    fenster<TISuche2>(r, "TISuche2");
    fenster<TISuche3>(r, "TISuche3");
    fenster<TSuchErfasst1>(r, "TSuchErfasst1");
    fenster<TSuchGeaendert1>(r, "TSuchGeaendert1");
    fenster<TSuchKdNr1>(r, "TSuchKdNr1");
    fenster<TTeilSuche2>(r, "TTeilSuche2");
    befehle.add(QStringLiteral("Suche1"), feldSuche);
    befehle.add(QStringLiteral("SucheinverschiedenenFeldern1"), teilSuche);
    befehle.add(QStringLiteral("SuchenachDatum1"), datumsSuche);
    befehle.add(QStringLiteral("erfasstvon1"), erfasstVon);
    befehle.add(QStringLiteral("gendertvon1"), geaendertVon);
    befehle.add(QStringLiteral("SuchenachKundennummer1"), kundennummer);
}
