// E-mail: the centre, the SMTP settings and the e-mail log, with the commands that open them.
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "exchange/Bereiche.h"
#include "exchange/HeMailEinstellung1.h"
#include "exchange/MailCenter1.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

#include <QWidget>

namespace {

const QString kMailCenter = QStringLiteral("TMailCenter1");
const QString kEinstellung = QStringLiteral("THeMailEinstellung1");

bool oeffneEinstellung(db::Table& t, const QString& alias, const QString& name) {
    try {
        t.setDatabaseName(alias);
        t.setTableName(name);
        t.open();
        t.first();
        return true;
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(QStringLiteral("...kann Datei %1 nicht öffnen...").arg(name), e.message(),
                                  ui::MsgType::Error, ui::mbOk);
        return false;
    }
}

// "e&Mailcenter" and its tool button (right 38 asked by the row): the centre on the open file, when
// the file holds addresses; afterwards the main list shows the whole file.
void eMailcenter(Befehlskontext& k) {
    const QString datei = k.datei();
    if (!DateiOffen || datei.isEmpty()) return;
    qint64 anzahl = 0;
    try {
        anzahl = OffeneDatenbank("ADRESSE").rowCount(datei);
    } catch (const db::Error&) {
        anzahl = 0;
    }
    if (anzahl == 0) {
        ui::MessageDlg(QStringLiteral("...es liegen keine Daten vor..."), ui::MsgType::Information, ui::mbOk);
        return;
    }
    AuswahlText = datei;
    SQLText = datei;
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.datei = datei;
    Fensterregister::instanz().zeige(kMailCenter, a);
    k.listeNeuAufbauen(Befehlskontext::Neuaufbau::Liste);
    k.owner()->update();
}

// "&eMail-Einstellungen...": the setting in force, with the way to the named settings.
void eMailEinstellungen(Befehlskontext& k) {
    Fensterregister::instanz().zeige(kEinstellung, k.owner());
}

} // namespace

void registriereMail(Fensterregister& r, Befehlsregister& befehle) {
    r.addOeffner(kMailCenter, [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TMailCenter1(a.datei, a.owner), a);
    });
    // The view works on its own cursors of a1eMail and eMailLokal.
    r.addOeffner(kEinstellung, [](const Fensterregister::Aufruf& a) {
        db::Table mail, lokal;
        if (!oeffneEinstellung(mail, QStringLiteral("ADRDAT"), QStringLiteral("a1eMail")) ||
            !oeffneEinstellung(lokal, QStringLiteral("A1DAT"), QStringLiteral("eMailLokal")))
            return 0;
        return Fensterregister::zeigeModal(new THeMailEinstellung1(mail, lokal, a.owner), a);
    });
    befehle.add(QStringLiteral("eMailcenter1"), eMailcenter);
    befehle.add(QStringLiteral("SpBtneMail1"), eMailcenter);
    befehle.add(QStringLiteral("eMailEinstellungen1"), eMailEinstellungen);
}
