// Import and export: the notice, the two hosts, and the handlers of "Daten&import...",
// "Datene&xport..." and "Datenexp&ort (aktuelle Datei)".
#include "addresses/AdressDateiNummer.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "exchange/Bereiche.h"
#include "exchange/EMSExport1.h"
#include "exchange/EMSImport1.h"
#include "exchange/ImpHinweis1.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/ui/MessageDlg.h"

#include <QLineEdit>

namespace {

const QString kAlias = QStringLiteral("alias");

qint64 zeilenDer(const QString& datei) {
    try {
        return OffeneDatenbank("ADRESSE").rowCount(datei);
    } catch (const db::Error&) {
        return -1;
    }
}

// The export host on `tabelle` of `alias` (ADRESSE: a main table; NEBENDAT: a dependent table, whose
// caption the caller gives).
void exportiere(QWidget* owner, const QString& tabelle, const QString& alias = QStringLiteral("ADRESSE"),
                const QString& caption = QString()) {
    Fensterregister::Aufruf a;
    a.owner = owner;
    a.tabelle = tabelle;
    a.caption = caption.isEmpty() ? QStringLiteral("Export von ") + tabelle : caption;
    AuswahlText = QStringLiteral("Export von ") + tabelle;
    a.werte.insert(kAlias, alias);
    Fensterregister::instanz().zeige(QStringLiteral("TEMSExport1"), a);
}

void datenimport(Befehlskontext& k) {
    const QString datei = k.datei();
    if (datei.isEmpty()) return;
    db::Database& lokal = OffeneDatenbank("A1DAT");
    if (ImportHinweisZeigen(lokal))
        Fensterregister::instanz().zeige(QStringLiteral("TImpHinweis1"), k.owner());
    // The rows of the file, not of the list: imported rows need their numbers also when a filter hides them.
    const qint64 vorher = zeilenDer(datei);
    Fensterregister::Aufruf a;
    a.owner = k.owner();
    a.datei = datei;
    a.caption = QStringLiteral("Import in Datei ") + datei;
    AuswahlText = a.caption;
    Fensterregister::instanz().zeige(QStringLiteral("TEMSImport1"), a);
    if (zeilenDer(datei) != vorher) {
        ui::MessageDlg(
            QStringLiteral("Nach dem Import werden noch die Kennzahlen für die Nebendaten eingetragen,\n"
                           " was ein wenig Zeit in Anspruch nehmen kann.\n\n"),
            ui::MsgType::Information, ui::mbOk);
        if (AdressDateiHost* host = k.dateiHost()) {
            const auto fortschritt = k.fortschritt(QStringLiteral("Kennzahlen für die Nebendaten"));
            ImportNummerieren(*host, fortschritt.get());
        }
        // The list shows the imported rows.
        k.listeNeu();
    }
    k.menuesFreigeben();
    k.fokusAufListe();
}

void datenexport(Befehlskontext& k) {
    AuswahlText.clear();
    Fensterregister::instanz().zeige(QStringLiteral("THolExportFile1"), k.owner());
    if (!AuswahlText.isEmpty()) exportiere(k.owner(), AuswahlText);
}

void datenexportAktuelleDatei(Befehlskontext& k) {
    if (k.datei().isEmpty()) return;
    exportiere(k.owner(), k.datei());
    const std::vector<qint64> keys = k.gelisteteSchluessel();
    if (!keys.empty()) k.positioniere(keys.front());
}

} // namespace

void registriereAustausch(Fensterregister& r, Befehlsregister& befehle) {
    r.addOeffner(QStringLiteral("TImpHinweis1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TImpHinweis1(OffeneDatenbank("A1DAT"), a.owner), a);
    });
    r.addOeffner(QStringLiteral("TEMSImport1"), [](const Fensterregister::Aufruf& a) {
        return Fensterregister::zeigeModal(new TEMSImport1(a.datei, a.owner), a);
    });
    // The caller's table opens before the host shows; when it does not, the host goes unshown and silent.
    r.addOeffner(QStringLiteral("TEMSExport1"), [](const Fensterregister::Aufruf& a) {
        auto* host = new TEMSExport1(a.owner);
        host->Edit1->setText(a.tabelle);
        try {
            host->tblQuelle1.setDatabaseName(a.werte.value(kAlias, QStringLiteral("ADRESSE")).toString());
            host->tblQuelle1.setTableName(a.tabelle);
            host->tblQuelle1.open();
        } catch (const db::Error&) {
            delete host;
            return 0;
        }
        host->zeigeQuelle();
        return Fensterregister::zeigeModal(host, a);
    });
    befehle.add(QStringLiteral("Datenimport1"), datenimport);
    befehle.add(QStringLiteral("Datenexport1"), datenexport);
    befehle.add(QStringLiteral("DatenexportaktuelleDatei1"), datenexportAktuelleDatei);
}
