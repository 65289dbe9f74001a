#include "search/DublettenBefehl.h"

#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Sql.h"
#include "search/DubletteAnzeige1.h"
#include "search/Dubletten1.h"

namespace dubletten {

namespace {

// True when the file holds no address any more (a file that cannot be read counts as holding some).
bool dateiLeer(const QString& datei) {
    db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE"));
    if (!d || !d->isOpen()) return false;
    try {
        return d->scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT 1)")
                             .arg(db::quoteName(datei)))
                   .toLongLong() == 0;
    } catch (const db::Error&) {
        return false;
    }
}

} // namespace

void doppelteAdressen(Befehlskontext& k) {
    Fensterregister& r = Fensterregister::instanz();
    // -1 unless a field choice was confirmed.
    if (r.zeige(QStringLiteral("TDubletten1"), k.owner(), QString(), -1) != 1) return;
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    aufruf.datei = k.datei();
    aufruf.lfdnr = k.aktuellerSchluessel();
    r.zeige(QStringLiteral("TDubletteAnzeige1"), aufruf);
    if (dateiLeer(aufruf.datei))
        k.listeNeuAufbauen(Befehlskontext::Neuaufbau::Datei);
    else
        k.listeNeu();
    k.menuesFreigeben();
    k.fokusAufListe();
}

} // namespace dubletten

void registriereDubletten(Fensterregister& r, Befehlsregister& befehle) {
    r.add(QStringLiteral("TDubletten1"), [](QWidget* owner) { return new TDubletten1(owner); });
    // The scan over the Aufruf's file with the fields the choice confirmed last.
    r.addOeffner(QStringLiteral("TDubletteAnzeige1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(
            new TDubletteAnzeige1(a.owner, a.datei, dubletten::gewaehlteFelder()), a);
    });
    befehle.add(QStringLiteral("DoppelteAdressen1"), dubletten::doppelteAdressen);
}
