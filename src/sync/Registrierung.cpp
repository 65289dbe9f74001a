#include "sync/Registrierung.h"

#include "core/Befehlskontext.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "platform/db/Database.h"
#include "platform/ui/Modal.h"
#include "sync/DAbgleich1.h"
#include "sync/DatenAbglHinweis1.h"

namespace {

const QString kSchluessel = QStringLiteral("schluessel");

// "Datenabgleich...": the backup reminder while it is on, then the dialog on the listed addresses.
void datenabgleich(Befehlskontext& k) {
    db::Database& lokal = OffeneDatenbank("A1DAT");
    if (HinweisZeigen(lokal)) {
        auto* hinweis = new TDatenAbglHinweis1(lokal, k.owner());
        ui::execModal(hinweis);
        delete hinweis;
    }
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.datei = k.datei();
    const std::vector<qint64> keys = k.gelisteteSchluessel();
    a.werte.insert(kSchluessel, QVariant::fromValue(QList<qint64>(keys.begin(), keys.end())));
    Fensterregister::instanz().zeige(QStringLiteral("TDAbgleich1"), a);
}

} // namespace

void registriereSync(Fensterregister& r, Befehlsregister& befehle) {
    // The listed addresses travel as keys (a snapshot of the list, in its order).
    r.addOeffner(QStringLiteral("TDAbgleich1"), [](const Fensterregister::Aufruf& a) {
        const QList<qint64> keys = a.werte.value(kSchluessel).value<QList<qint64>>();
        return Fensterregister::zeigeModal(
            new TDAbgleich1(a.datei, std::vector<qint64>(keys.begin(), keys.end()), a.owner), a);
    });
    befehle.add(QStringLiteral("MDDAbgleich1"), datenabgleich);
}
