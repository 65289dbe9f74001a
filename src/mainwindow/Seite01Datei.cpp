// The open address file of the main window and the File menu commands on address files.
#include "mainwindow/Seite01.h"

#include "core/AdressDatei.h"
#include "core/DM1.h"
#include "core/Globfunk1.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace {

void info(const QString& text) { ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk); }

// The list shows at most this many rows until the list grid with its lazy model comes.
constexpr int kListenVorschau = 1000;

} // namespace

bool TSeite01::HasZugriffsrecht(int recht) {
    if (!dm1Bereit()) return false;
    try {
        return ::HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, quint16(recht), true);
    } catch (const db::Error& e) {
        ui::MessageDlg(e.message(), ui::MsgType::Error, ui::mbOk);
        return false;
    }
}

void TSeite01::OpenAdressDatei(const QString& datei) {
    schritt(QStringLiteral("OpenAdressDatei"));
    AnzahlAdressen = 0;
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
            QString sql = QStringLiteral("SELECT * FROM ") + db::sql::quote(datei);
            const bool nurEigene = pwVor && wd;
            if (nurEigene) sql += QStringLiteral(" WHERE Bearbeiter = :bearbeiter");
            ui::HourglassGuard sanduhr;
            q.close();
            q.setDatabaseName(QStringLiteral("ADRESSE"));
            q.setRequestLive(true);
            q.clearSql();
            q.clearBindings();
            q.setSql(sql);
            if (nurEigene) q.bindValue(QStringLiteral(":bearbeiter"), pName);
            q.open();
            q.first();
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
            AnzahlAdressen = q.recordCount();
            OpenDetailTabellen(datei);
        } catch (const db::Error&) {
            DateiOffen = false;
            info(QStringLiteral("Datei ") + datei + QStringLiteral(" konnte nicht geöffnet werden."));
            for (db::DataSet* t : {static_cast<db::DataSet*>(&q), static_cast<db::DataSet*>(&DM1->tblAdresse1),
                                   static_cast<db::DataSet*>(&DM1->tblDoku1),
                                   static_cast<db::DataSet*>(&DM1->tblKontakt1),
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
    info(QStringLiteral("Datei: ") + alias + QStringLiteral("\\") + tabelle + QStringLiteral(" ist nicht vorhanden."));
    SaveLetzteDatei(QString());
    return false;
}

void TSeite01::SaveLetzteDatei(const QString& datei) {
    db::Table& st2 = DM1->tblStamm2;
    if (!st2.active()) return;
    st2.first();
    st2.edit();
    st2.fieldByName(QStringLiteral("ADatei")).setAsString(datei);
    st2.post();
}

void TSeite01::RestoreListenLayout() {
    // Stored list layouts come with the grid component.
}

void TSeite01::ApplyFeldnamen(const QString&) {
    // The own columns carry the names the user gave them as their field names (positions 53 to 76).
    const db::Query& q = DM1->tblQAdresse1;
    const QStringList felder = q.fieldNames();
    for (int k = 1; k <= 24; ++k) {
        const int pos = 52 + k;
        const QString name = pos < felder.size() ? felder.at(pos) : QStringLiteral("Eigene %1").arg(k);
        DBGrid1DBTableView1->setHeaderData(43 + k, Qt::Horizontal, name);
        eigeneLabels.at(k - 1)->setText(name);
        eigeneFelder.at(k - 1)->setProperty("feld", name);
    }
}

void TSeite01::BindKartenansicht() {
    // The list grid with lazy loading comes with the list views; until then the first rows are shown.
    DBGrid1DBTableView1->removeRows(0, DBGrid1DBTableView1->rowCount());
    db::Query& q = DM1->tblQAdresse1;
    if (!q.active()) return;
    static const QStringList listenFelder = [] {
        QStringList f = {"Firma1",    "Firma2",     "Branche",     "Land",      "BLand",       "Plz",
                         "Ort",       "Strasse",    "SuchwertA",   "SuchwertB", "Gruppe",      "KdNr",
                         "Abteilung", "Titel",      "Anrede",      "Vorname",   "Name",        "BAnrede",
                         "Postfach",  "PlzP",       "GebDat",      "LBesuch",   "Fon1",        "Fon2",
                         "Fax1",      "Fax2",       "Mobil1",      "Mobil2",    "EMail1",      "EMail2",
                         "Internet1", "Internet2",  "UstID1",      "UstID2",    "Bank",        "Blz",
                         "KtNr",      "IBAN",       "BIC",         "Kreditkarte", "KartenNr",  "GueltigBis",
                         "Zahlungsbed", "LUmsatz"};
        return f;
    }();
    const QStringList felder = q.fieldNames();
    QList<int> spalteZuFeld;
    for (const QString& f : listenFelder) spalteZuFeld << int(felder.indexOf(f));
    for (int k = 1; k <= 24; ++k) spalteZuFeld << (52 + k < felder.size() ? 52 + k : -1);
    const int zeilen = qMin(q.recordCount(), kListenVorschau);
    for (int r = 0; r < zeilen; ++r) {
        QList<QStandardItem*> zeile;
        for (int idx : spalteZuFeld) {
            QVariant v = idx >= 0 ? q.valueAt(r, idx) : QVariant();
            if (v.typeId() == QMetaType::QDate) v = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            zeile << new QStandardItem(v.toString());
        }
        DBGrid1DBTableView1->appendRow(zeile);
    }
}

void TSeite01::OpenDetailTabellen(const QString& datei) {
    // The detail tables follow the current row of the list; their grids come with the list views.
    const std::pair<db::Table*, const char*> details[] = {
        {&DM1->tblDoku1, "do"}, {&DM1->tblKontakt1, "ko"}, {&DM1->tblAnsprech1, "as"}, {&DM1->tblAdr2, "zu"}};
    for (const auto& [t, suffix] : details) {
        t->close();
        t->setDatabaseName(QStringLiteral("NEBENDAT"));
        t->setTableName(datei + QLatin1String(suffix));
        try {
            t->open();
        } catch (const db::Error&) {
            // A missing dependent table leaves its tab empty; the list itself is open.
        }
    }
}

void TSeite01::ClearEigeneFelder() {
    for (int k = 0; k < eigeneFelder.size(); ++k) {
        eigeneFelder.at(k)->setProperty("feld", QString());
        eigeneFelder.at(k)->clear();
        eigeneLabels.at(k)->clear();
    }
}

void TSeite01::ShowAlleSpalten(const QString&, bool) {
    auto* m = cxGridDBTableView1->model();
    for (int c = 0; c < m->columnCount(); ++c) cxGridDBTableView1->setColumnHidden(c, false);
}

void TSeite01::ffnen1Click() { ::ffnen1Click(*this); }
void TSeite01::SpeedButton1Click() { ffnen1Click(); }
void TSeite01::MDSchliess1Click() { ::MDSchliess1Click(*this); }
void TSeite01::Neu1Click() { ::Neu1Click(*this); }
void TSeite01::MDLeeren1Click() { ::MDLeeren1Click(*this); }
void TSeite01::Lschen1Click() {}
void TSeite01::Umbenennen1Click() {}
