// Views of data related to the open address file (View menu): contacts and documents of a date range,
// the resubmissions (the contact persons and secondary addresses of the current address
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
#include "platform/ui/MessageDlg.h"

#include <QAction>

namespace {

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
void zeigeZeitraum(TSeite01& w, db::Table& detail, const QString& bereich, const QString& fenster,
                   const QString& titel) {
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
    zeigeZeitraum(*this, DM1->tblDoku1, QStringLiteral("Dokumentdaten"), QStringLiteral("TZeigAllKdDoku1"),
                  QStringLiteral("Dokumentdaten von "));
}

void TSeite01::Wiedervorlagedaten1Click() {
    repaint();
    if (!DM1) return;
    // The window's opener reads the file's resubmissions and its supplement table itself.
    zeige(QStringLiteral("TZeigWVLGrund1"), this, QString(), aktuelleDatei());
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
}
