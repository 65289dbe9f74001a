// Views of data related to the open address file (View menu): contacts, documents and appointments of
// a date range, the resubmissions (the contact persons and secondary addresses of the current address
// are the address commands'). The windows belong to other subsystems and are opened through the window
// register.
#include "mainwindow/Seite01.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "core/StatDat1.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QAction>

namespace {

void info(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}

// The current address file, from the first row of the workstation settings.
QString aktuelleDatei() {
    db::Table& st2 = DM1->tblStamm2;
    if (!st2.active()) return QString();
    st2.first();
    return st2.fieldByName(QStringLiteral("ADatei")).asString();
}

void zeige(const QString& fenster, QWidget* owner, const QString& caption, const QString& datei = QString(),
           const QDate& von = QDate(), const QDate& bis = QDate()) {
    Fensterregister::Aufruf aufruf;
    aufruf.owner = owner;
    aufruf.caption = caption;
    aufruf.datei = datei;
    aufruf.von = von;
    aufruf.bis = bis;
    Fensterregister::instanz().zeige(fenster, aufruf);
}

} // namespace

void TSeite01::agesbersichtseinstellung1Click() {
    zeige(QStringLiteral("TTagesUeEinstellung1"), this, QString());
}

namespace {

// Contacts or documents of the whole file within a date range.
void zeigeZeitraum(TSeite01& w, db::Table& detail, const QString& bereich,
                   const QString& fenster, const QString& titel) {
    w.repaint();
    if (!DM1) return;
    if (!DateiOffen || !detail.active()) return;
    DialogErfolg = AskDatumsbereich(bereich);
    if (!DialogErfolg) return;
    w.repaint();
    // The window reads the file's rows of the range itself.
    const QString datei = aktuelleDatei();
    const QString caption = titel + text::date(DatumVon) + QStringLiteral(" - bis ") + text::date(DatumBis);
    detail.close();
    zeige(fenster, &w, caption, datei, DatumVon, DatumBis);
    // The detail tab shows the current address's rows again.
    try {
        detail.open();
    } catch (const db::Error&) {
    }
    if (detail.active()) detail.refresh();
}

} // namespace

void TSeite01::Kontaktdaten1Click() {
    if (!DM1) return;
    zeigeZeitraum(*this, DM1->tblKontakt1, QStringLiteral("Kontaktdaten"),
                  QStringLiteral("TZeigAllKdKontakt1"), QStringLiteral("Kontaktdaten von "));
}

void TSeite01::Dokumentdaten1Click() {
    if (!DM1) return;
    zeigeZeitraum(*this, DM1->tblDoku1, QStringLiteral("Dokumentdaten"),
                  QStringLiteral("TZeigAllKdDoku1"), QStringLiteral("Dokumentdaten von "));
}

void TSeite01::ermindaten1Click() {
    repaint();
    if (!DM1) return;
    if (!DateiOffen || !DM1->tblKontakt1.active()) return;
    DialogErfolg = AskDatumsbereich(QStringLiteral("Termindaten"));
    if (!DialogErfolg) return;
    repaint();
    zeige(QStringLiteral("TZeigAllTermin1"), this,
          QStringLiteral("Termindaten von ") + text::date(DatumVon) + QStringLiteral(" - bis ") +
              text::date(DatumBis),
          QString(), DatumVon, DatumBis);
}

void TSeite01::Wiedervorlagedaten1Click() {
    if (!DM1) return;
    const QString datei = aktuelleDatei();
    if (!OpenWiedervorlagen(datei)) {
        DM1->tblQTable1.close();
        return;
    }
    bool offen = true;
    for (db::Table* t : {&DM1->tblAdr22, &DM1->tblNebenAdr2}) {
        try {
            t->close();
            t->setDatabaseName(QStringLiteral("NEBENDAT"));
            t->setTableName(datei + QStringLiteral("zu"));
            t->open();
            t->first();
        } catch (const db::Error& e) {
            zeigeDbFehler(e);
            offen = false;
            break;
        }
    }
    if (offen) zeige(QStringLiteral("TZeigWVLGrund1"), this, QString(), datei);
    DM1->tblAdr22.close();
    DM1->tblNebenAdr2.close();
    DM1->tblQTable1.close();
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
}

bool TSeite01::OpenWiedervorlagen(const QString& datei) {
    repaint();
    if (datei.isEmpty() || !DM1) return false;
    if (!CheckDateiVorhanden(QStringLiteral("ADRESSE"), datei)) return false;
    db::Query& q = DM1->tblQTable1;
    bool gefunden = false;
    try {
        ui::HourglassGuard sanduhr;
        // The file name is an identifier; every address flagged for resubmission, whoever entered it.
        OeffneAbfrage(q, QStringLiteral("ADRESSE"),
                      QStringLiteral("SELECT * FROM ") + db::quoteName(datei) +
                          QStringLiteral(" WHERE WVLDa = 1"));
        gefunden = !q.isEmpty();
    } catch (const db::Error&) {
        gefunden = false;
    }
    if (!gefunden) {
        info(QStringLiteral("...keine Wiedervorlagen gefunden..."));
        q.close();
    }
    return gefunden;
}
