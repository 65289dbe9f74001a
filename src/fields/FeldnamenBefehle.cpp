#include "fields/FeldnamenBefehle.h"

#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/DbFehler.h"
#include "core/Feldnamen.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "fields/AenderFName1.h"
#include "fields/Feldumbenennung.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <memory>

namespace {

using ui::info;

// The address table holds a row (the list may show none under a filter). EXISTS, not a count: a
// million rows are not counted to learn that there is one.
bool hatAdressen(const QString& datei) {
    try {
        return OffeneDatenbank("ADRESSE")
            .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(db::quoteName(datei)))
            .toBool();
    } catch (const db::Error&) {
        return false;
    }
}

// Other workstations may be using the file: netLogIn holds a row per running workstation. False when
// the table does not open (its message is shown) or the user does not answer OK.
bool alleinOderBestaetigt(const QString& was) {
    db::Table t;
    DialogErfolg = OpenTabelle(t, QStringLiteral("ADRDAT"), QStringLiteral("netLogIn"));
    if (!DialogErfolg) return false;
    qint64 anzahl = 0;
    try {
        t.last();
        anzahl = t.recordCount();
    } catch (const db::Error& e) {
        CloseTabelle(t);
        zeigeDbFehler(e);
        return false;
    }
    CloseTabelle(t);
    if (anzahl <= 1) return true;
    AuswahlText = QStringLiteral("Feldnamen sollten nur dann ") + was +
                  QStringLiteral(" werden, wenn nur Sie das Programm zur Zeit nutzen.\n\nSind sich sicher, "
                                 "klicken Sie auf OK");
    return ui::confirmDestructive(AuswahlText);
}

bool dateiBereit(Befehlskontext& k, QString& datei) {
    datei = k.datei();
    return k.dateiHost() && DM1 && DateiOffen && !datei.isEmpty();
}

QString layoutDatei() {
    try {
        return ListenLayoutDatei();
    } catch (const db::Error&) {
        return QString();
    }
}

void schliesseDateiTabellen(AdressDateiHost& h) {
    if (DateiOffen) h.CloseAdressDatei();
    DM1->tblQAdresse1.close();
    DM1->tblAdresse1.close();
    DM1->tblKontakt1.close();
    DM1->tblDoku1.close();
    DM1->tblAdr2.close();
}

} // namespace

void ReopenNachFeldnamen(AdressDateiHost& h, const QString& datei) {
    h.Repaint();
    if (datei.isEmpty()) return;
    // The list's layout was stored before the file closed: a closed list has no columns to store.
    schliesseDateiTabellen(h);
    h.ClearEigeneFelder();
    h.OpenAdressDatei(datei);
    h.RestoreFensterZustand();
    h.EnableMenues();
    h.RestoreListenLayout();
    h.EnableMenues();
}

void eigeneFeldnamenAendern(Befehlskontext& k) {
    QString datei;
    if (!dateiBereit(k, datei)) return;
    AdressDateiHost& h = *k.dateiHost();
    if (!hatAdressen(datei)) {
        info(QStringLiteral("...um einen Feldnamen zu ändern, muss min. eine Adresse vorhanden sein...\n\n"));
        return;
    }
    h.Repaint();
    if (!alleinOderBestaetigt(QStringLiteral("geändert"))) return;
    h.Repaint();

    // Nothing of this program may hold the table while its columns change.
    h.SaveListenLayout();
    schliesseDateiTabellen(h);

    QStringList vorher, nachher;
    if (!feldnamen::Oeffnen(datei)) {
        info(QStringLiteral("Datei fielddef1 nicht gefunden"));
    } else {
        QStringList namen;
        try {
            for (int k = 1; k <= feldumbenennung::kAnzahl; ++k)
                namen << DM2->tblFieldDef1.fieldByName(QStringLiteral("Feldname%1").arg(k)).asString();
        } catch (const db::Error& e) {
            namen.clear();
            zeigeDbFehler(e);
        }
        feldnamen::Schliessen();
        if (!namen.isEmpty()) {
            DialogErfolg = true;
            std::unique_ptr<TAenderFName1> dlg(new TAenderFName1(datei, namen, k.owner()));
            ui::execModal(dlg.get());
            vorher = dlg->spaltenVorher();
            nachher = dlg->spaltenNachher();
        }
    }
    if (!nachher.isEmpty()) feldumbenennung::layoutNachziehen(layoutDatei(), vorher, nachher);
    // Always opened again, also after "&Abbruch" and after a failed OK: the list was closed above.
    ReopenNachFeldnamen(h, datei);
    k.zeigeListe();
    h.Repaint();
}

void feldnamenZuruecksetzen(Befehlskontext& k) {
    QString datei;
    if (!dateiBereit(k, datei)) return;
    AdressDateiHost& h = *k.dateiHost();
    if (!hatAdressen(datei)) return;
    h.Repaint();
    if (!alleinOderBestaetigt(QStringLiteral("zurückgesetzt"))) return;
    h.Repaint();
    h.ShowAlleSpalten(datei, true);

    QStringList vorher;
    bool zurueckgesetzt = false;
    if (!feldnamen::Oeffnen(datei)) {
        info(QStringLiteral("Datei fielddef1 nicht gefunden"));
    } else {
        feldnamen::Schliessen();
        schliesseDateiTabellen(h);
        try {
            ui::HourglassGuard sanduhr;
            vorher = feldumbenennung::eigeneSpalten(feldumbenennung::spalten(datei));
            feldumbenennung::zuruecksetzen(datei);
            zurueckgesetzt = true;
        } catch (const db::Error& e) {
            zeigeDbFehler(e, QStringLiteral("Die eigenen Felder der Datei ") + datei +
                                 QStringLiteral(" konnten nicht in den Ausgangszustand gesetzt werden.\n"));
        }
    }
    // The layout is neither stored nor restored here; its entries follow the columns to their names.
    if (zurueckgesetzt)
        feldumbenennung::layoutNachziehen(layoutDatei(), vorher, feldumbenennung::standardNamen());

    schliesseDateiTabellen(h);
    h.ClearEigeneFelder();
    k.eigeneKartenfelderZeigen();
    h.OpenAdressDatei(datei);
    h.EnableMenues();
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
    if (DM1->tblAdresse1.active()) DM1->tblAdresse1.first();
    h.EnableMenues();
    h.Repaint();
}

void registriereFeldnamenbefehle(Befehlsregister& r) {
    r.add(QStringLiteral("eigeneFeldnamenndern1"), eigeneFeldnamenAendern);
    r.add(QStringLiteral("MDFZurueck1"), feldnamenZuruecksetzen);
}
