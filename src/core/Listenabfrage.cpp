/*
 * Swaps the statement behind the address list and undoes the swap when the new one fails or finds
 * nothing. A statement is shown either through the functions a window has registered or, without
 * them, directly on data module 1's query; the row counts are read from that query in both cases.
 * ersetzeListe notes the statement in force before it shows the new one, and its failure path ends
 * in stelleWiederHer. DateiOffen and AnzahlAdressen are globals updated along the way.
 */
#include "core/Listenabfrage.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <utility>

namespace liste {

namespace {

struct Eingesetzt {
    const void* eigner = nullptr;
    Listenanzeige anzeige;
};

// One registration for the whole program, made on the first call, so it does not depend on the
// order in which static objects are set up.
Eingesetzt& eingesetzt() {
    static Eingesetzt e;
    return e;
}

Anweisung abfrageAnweisung() {
    if (!DM1) return {};
    const db::Query& q = DM1->tblQAdresse1;
    return {q.sql(), q.bindings()};
}

void zeigeAufAbfrage(const Anweisung& a) {
    db::Query& q = DM1->tblQAdresse1;
    q.close();
    q.setDatabaseName(QStringLiteral("ADRESSE"));
    q.setRequestLive(true);
    q.clearSql();
    q.clearBindings();
    q.setSql(a.sql);
    for (auto it = a.parameter.begin(); it != a.parameter.end(); ++it)
        q.bindValue(it.key(), it.value());
    q.open();
    q.first();
}

void zeige(const Anweisung& a) {
    const Listenanzeige& h = eingesetzt().anzeige;
    if (h.zeige)
        h.zeige(a);
    else
        zeigeAufAbfrage(a);
}

using ui::info;

} // namespace

Anmeldung leseAnmeldung(db::Table& pro) {
    Anmeldung a;
    if (!pro.active()) return a;
    pro.first();
    if (pro.eof()) return a;
    a.pwVor = pro.fieldByName(QStringLiteral("PwVor")).asBoolean();
    a.wd = pro.fieldByName(QStringLiteral("WD")).asBoolean();
    a.name = pro.fieldByName(QStringLiteral("PName")).asString();
    return a;
}

Anmeldung anmeldung() {
    return DM1 ? leseAnmeldung(DM1->tblPro1) : Anmeldung{};
}

void setzeListenanzeige(const void* eigner, Listenanzeige anzeige) {
    eingesetzt() = {eigner, std::move(anzeige)};
}

void entferneListenanzeige(const void* eigner) {
    // A window destroyed late must not take out the registration that another one has made since,
    // hence the comparison of owners.
    if (eingesetzt().eigner == eigner) eingesetzt() = {};
}

bool stelleWiederHer(const Anweisung& vorher) {
    db::Query& q = DM1->tblQAdresse1;
    q.close();
    if (vorher.sql.trimmed().isEmpty()) return true;
    try {
        ui::HourglassGuard sanduhr;
        zeige(vorher);
        DateiOffen = true;
        AnzahlAdressen = q.recordCount();
        return true;
    } catch (const db::Error& e) {
        // The previous list cannot be shown either: say why, and leave the list closed.
        q.close();
        DateiOffen = false;
        AnzahlAdressen = 0;
        zeigeDbFehler(e);
        if (eingesetzt().anzeige.geschlossen) eingesetzt().anzeige.geschlossen();
        return false;
    }
}

Anweisung aktuelleListe() {
    const Listenanzeige& h = eingesetzt().anzeige;
    return h.aktuelle ? h.aktuelle() : abfrageAnweisung();
}

bool ersetzeListe(const Anweisung& neu, const Ersetzung& art) {
    if (!DM1) return false;
    db::Query& q = DM1->tblQAdresse1;
    // Has to be read before zeige runs: after that the query holds the new statement and the old
    // values are gone.
    const Anweisung vorher = aktuelleListe();
    try {
        {
            // The block ends the hourglass before a message box can open further down.
            ui::HourglassGuard sanduhr;
            zeige(neu);
        }
        // An empty result with an empty keineZeilen counts as a success: the list stays with 0
        // rows and the result is true, whatever ergebnisOhneZeilen says.
        if (!q.isEmpty() || art.keineZeilen.isEmpty()) {
            DateiOffen = true;
            AnzahlAdressen = q.recordCount();
            return true;
        }
        if (art.hinweiston) Hinweiston(27);
        info(art.keineZeilen);
        // A previous list that cannot be opened again takes the failure path below.
        if (vorher.sql.trimmed().isEmpty()) {
            q.close();
        } else {
            ui::HourglassGuard sanduhr;
            zeige(vorher);
        }
        DateiOffen = true;
        AnzahlAdressen = q.recordCount();
        return art.ergebnisOhneZeilen;
    } catch (const db::Error& e) {
        DateiOffen = false;
        if (art.mitMotorText && !e.message().isEmpty())
            ui::MessageDlgWithDetails(art.fehler, e.message(), ui::MsgType::Information, ui::mbOk);
        else
            info(art.fehler);
        // The result is not needed here: the new statement has failed, so the caller gets false
        // even when the old list is back.
        stelleWiederHer(vorher);
        return false;
    }
}

} // namespace liste
