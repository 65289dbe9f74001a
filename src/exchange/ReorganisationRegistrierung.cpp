// Reorganisation and database copy: the dialogs' openers and the handlers of "&Reorganisieren..." and
// "Datenbanken &kopieren...".
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "exchange/Bereiche.h"
#include "exchange/DBKopieren1.h"
#include "exchange/ReorgForm1.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"

#include <QFileInfo>

namespace {

const QString kLokal = QStringLiteral("lpDaten");
const QString kNetz = QStringLiteral("npDaten");

// The data folders as the settings name them; read before the settings database closes.
void ordnerEintragen(Fensterregister::Aufruf& a) {
    a.werte.insert(kLokal, QFileInfo(Datenbanken::location(2)).path());
    a.werte.insert(kNetz, QFileInfo(Datenbanken::location(3)).path());
}

void ordnerLesen(const Fensterregister::Aufruf& a, QString& lp, QString& np) {
    if (!a.werte.contains(kLokal)) {
        Fensterregister::Aufruf mitOrdnern = a;
        ordnerEintragen(mitOrdnern);
        return ordnerLesen(mitOrdnern, lp, np);
    }
    lp = a.werte.value(kLokal).toString();
    np = a.werte.value(kNetz).toString();
}

// "&Reorganisieren...": only while no other workstation uses the data (asked when the log-in table
// says otherwise); every connection closed, the dialog, then the start sequence again.
void reorganisieren(Befehlskontext& k) {
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    try {
        db::Database& adrdat = OffeneDatenbank("ADRDAT");
        const qint64 angemeldet = adrdat.rowCount(QStringLiteral("netLogIn"));
        if (angemeldet > 1 &&
            !ui::confirmDestructive(QStringLiteral(
                "eine Reorganisation sollte nur dann ausgeführt werden, wenn nur Sie das Programm zur Zeit "
                "nutzen.\n\nSind sich sicher, klicken Sie auf OK")))
            return;
        ordnerEintragen(aufruf);
        adrdat.emptyTable(QStringLiteral("netLogIn"));
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(QStringLiteral("...Reorganisation: kann netLogIn nicht öffnen..."),
                                  e.message(), ui::MsgType::Error, ui::mbOk);
        return;
    }
    k.wartung([&aufruf] { Fensterregister::instanz().zeige(QStringLiteral("TReorgForm1"), aufruf); }, false);
}

// "Datenbanken &kopieren...": the program keeps its databases open meanwhile.
void datenbankenKopieren(Befehlskontext& k) {
    Fensterregister::Aufruf aufruf;
    aufruf.owner = k.owner();
    ordnerEintragen(aufruf);
    Fensterregister::instanz().zeige(QStringLiteral("TDBKopieren1"), aufruf);
}

} // namespace

void registriereReorganisation(Fensterregister& r, Befehlsregister& befehle) {
    r.addOeffner(QStringLiteral("TReorgForm1"), [](const Fensterregister::Aufruf& a) {
        QString lp, np;
        ordnerLesen(a, lp, np);
        return Fensterregister::zeigeModal(new TReorgForm1(lp, np, a.owner), a);
    });
    r.addOeffner(QStringLiteral("TDBKopieren1"), [](const Fensterregister::Aufruf& a) {
        QString lp, np;
        ordnerLesen(a, lp, np);
        return Fensterregister::zeigeModal(new TDBKopieren1(lp, np, a.owner), a);
    });
    befehle.add(QStringLiteral("Reorganisieren1"), reorganisieren);
    befehle.add(QStringLiteral("Datenbankenkopieren1"), datenbankenKopieren);
}
