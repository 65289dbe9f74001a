// The open address file of the main window and the File menu commands on address files.
#include "mainwindow/Seite01.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Globfunk1.h"
#include "core/Kundennummer.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Sql.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using ui::info;

} // namespace

bool TSeite01::HasZugriffsrecht(int recht) {
    if (!dm1Bereit()) return false;
    try {
        return ::HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, quint16(recht), true);
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        return false;
    }
}

void TSeite01::ReopenDateiOhneTreffer() {
    if (!dm1Bereit()) return;
    const QString datei = AktuelleAdressDatei();
    DM1->tblQAdresse1.close();
    for (db::Table* t : {&DM1->tblAdresse1, &DM1->tblDoku1, &DM1->tblKontakt1})
        t->close();
    repaint();
    info(QStringLiteral("Es liegen keine entsprechenden Daten vor."));
    OeffneDateiMitAnsicht(datei);
}

void TSeite01::OeffneDateiMitAnsicht(const QString& datei) {
    ApplyAnsichtOptionen();
    ResetListenStatus();
    ApplyListenOptionen();
    OpenAdressDatei(datei);
    RestoreFensterZustand();
    EnableMenues();
    EnableAnmeldeBefehle();
}

void TSeite01::OpenAdressDatei(const QString& datei) {
    schritt(QStringLiteral("OpenAdressDatei"));
    AnzahlAdressen = 0;
    // A file opens whole: the find of the list before, still being read or not, goes with it.
    DBGrid1->find(QString());
    bool pwVor = false, wd = false;
    QString pName;
    db::Table& pro = DM1->tblPro1;
    if (pro.active()) {
        pro.first();
        if (!pro.eof()) {
            pwVor = pro.fieldByName(QStringLiteral("PwVor")).asBoolean();
            wd = pro.fieldByName(QStringLiteral("WD")).asBoolean();
            pName = pro.fieldByName(QStringLiteral("PName")).asString();
        }
    }
    QString caption = QStringLiteral("Kalvors Belvana");

    if (!datei.isEmpty()) {
        if (!CheckDateiVorhanden(QStringLiteral("ADRESSE"), datei)) return;
        db::Query& q = DM1->tblQAdresse1;
        try {
            // The file name is an identifier, the editor's name a bound value.
            QString sql = QStringLiteral("SELECT * FROM ") + db::quoteName(datei);
            const bool nurEigene = pwVor && wd;
            if (nurEigene) sql += QStringLiteral(" WHERE Bearbeiter = :bearbeiter");
            ui::HourglassGuard sanduhr;
            QVariantMap werte;
            if (nurEigene) werte.insert(QStringLiteral(":bearbeiter"), pName);
            // In the order the grid's header shows: a list read anew never keeps an arrow it does not
            // follow. A sort the file cannot give (a column it lacks) is dropped with its arrow.
            try {
                fuehreListeAus(sql, werte);
            } catch (const db::Error&) {
                if (DBGrid1->sortKeys().isEmpty()) throw;
                DBGrid1->clearSorting(false);
                fuehreListeAus(sql, werte);
            }
            ApplyFeldnamen(datei);
            BindKartenansicht();
            db::Table& adr = DM1->tblAdresse1;
            adr.close();
            adr.setDatabaseName(QStringLiteral("ADRESSE"));
            adr.setTableName(datei);
            adr.open();
            adr.first();
            sanduhr.release();
            caption = QStringLiteral("Kalvors Belvana - ") + datei;
            DateiOffen = true;
            // A long list shows its first screen before its last key is read: the count follows then
            // (CreateDatenmodul1 connects it).
            AnzahlAdressen = q.keysComplete() ? q.recordCount() : q.loadedCount();
            OpenDetailTabellen(datei);
            kundennummer::beimOeffnen(datei);
        } catch (const db::Error&) {
            DateiOffen = false;
            info(QStringLiteral("Datei ") + datei + QStringLiteral(" konnte nicht geöffnet werden."));
            for (db::DataSet* t :
                 {static_cast<db::DataSet*>(&q), static_cast<db::DataSet*>(&DM1->tblAdresse1),
                  static_cast<db::DataSet*>(&DM1->tblDoku1), static_cast<db::DataSet*>(&DM1->tblKontakt1),
                  static_cast<db::DataSet*>(&DM1->tblAdr2)})
                t->close();
            return;
        }
    }
    SaveLetzteDatei(datei);
    if (DM1->tblAdresse1.active()) DM1->tblAdresse1.last();
    setCaption(caption);
    BindKartenansicht();
    updateStatus();
}

void TSeite01::CloseAdressDatei() {
    schritt(QStringLiteral("CloseAdressDatei"));
    ::CloseAdressDatei(*this);
    setListenModellLeer();
    updateStatus();
}

bool TSeite01::CheckDateiVorhanden(const QString& alias, const QString& tabelle) {
    db::Table& t = DM1->tblDatei1;
    t.close();
    t.setDatabaseName(alias);
    t.setTableName(tabelle);
    bool vorhanden = false;
    try {
        vorhanden = t.exists();
    } catch (const db::Error&) {
        vorhanden = false;
    }
    if (vorhanden) return true;
    info(QStringLiteral("Datei: ") + alias + QStringLiteral("\\") + tabelle +
         QStringLiteral(" ist nicht vorhanden."));
    SaveLetzteDatei(QString());
    return false;
}

void TSeite01::SaveLetzteDatei(const QString& datei) {
    db::Table& st2 = DM1->tblStamm2;
    if (!st2.active()) return;
    st2.first();
    // Unchanged: no write (a write transaction waits for the disk, on a share for the network).
    if (!st2.eof() && st2.fieldByName(QStringLiteral("ADatei")).asString() == datei) return;
    st2.edit();
    st2.fieldByName(QStringLiteral("ADatei")).setAsString(datei);
    st2.post();
}

// ApplyFeldnamen, BindKartenansicht, OpenDetailTabellen, ClearEigeneFelder: Seite01Karten.cpp

void TSeite01::ShowAlleSpalten(const QString&, bool) {
    auto* m = cxGridDBTableView1->model();
    for (int c = 0; c < m->columnCount(); ++c)
        cxGridDBTableView1->setColumnHidden(c, false);
}

void TSeite01::ffnen1Click() {
    ::ffnen1Click(*this);
}
void TSeite01::SpeedButton1Click() {
    ffnen1Click();
}
void TSeite01::MDSchliess1Click() {
    ::MDSchliess1Click(*this);
}
void TSeite01::Neu1Click() {
    ::Neu1Click(*this);
}
void TSeite01::MDLeeren1Click() {
    ::MDLeeren1Click(*this);
}
