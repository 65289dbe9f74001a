#include "AdressDatei.h"
#include "DM1.h"
#include "Datenbanken.h"
#include "Globfunk1.h"
#include "HolDatei1.h"
#include "NeuerDateiname1.h"
#include "Shared.h"
#include "platform/db/Database.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "schema/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

const char* const kAdressen = "ADRESSE";
const char* const kNeben = "NEBENDAT";

db::Database& datenbank(const char* alias) {
    db::Database* d = db::Database::byAlias(QString::fromLatin1(alias));
    if (!d || !d->isOpen())
        throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(QString::fromLatin1(alias)));
    return *d;
}

// The definition of one of the ten tables, by the suffix of its name ("" for the main table).
schema::TableSpec tabellenDef(const QString& tabelle, const QString& suffix) {
    const QString datei = tabelle.left(tabelle.size() - suffix.size());
    const QList<schema::TableSpec> specs = schema::adressDateiTables(datei);
    const int i = suffix.isEmpty() ? 0 : AdressDateiSuffixe().indexOf(suffix) + 1;
    return specs.at(i);
}

bool erzeuge(const QString& tabelle, const QString& suffix) {
    schema::create(datenbank(suffix.isEmpty() ? kAdressen : kNeben), tabellenDef(tabelle, suffix));
    return true;
}

void zeigeInfo(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}

} // namespace

QStringList AdressDateiSuffixe() {
    return {QStringLiteral("Nn"), QStringLiteral("gf"), QStringLiteral("do"),
            QStringLiteral("ko"), QStringLiteral("as"), QStringLiteral("zu"),
            QStringLiteral("gs"), QStringLiteral("uz"), QStringLiteral("nr")};
}

bool GueltigerDateiname(const QString& name) {
    if (name.isEmpty() || name.size() > 40 || name.startsWith(QLatin1Char('-'))) return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        const bool ok =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
        if (!ok) return false;
    }
    return true;
}

bool CreateAdressTabelle(const QString& datei) {
    return erzeuge(datei, QString());
}
bool CreateNebenadressTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("Nn"));
}
bool CreateFilterTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("gf"));
}
bool CreateDokumentTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("do"));
}
bool CreateKontaktTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("ko"));
}
bool CreateAnsprechTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("as"));
}
bool CreateZusatzTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("zu"));
}
bool CreateSQLTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("gs"));
}
bool CreateUmsatzTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("uz"));
}
bool CreateNummernTabelle(const QString& t) {
    return erzeuge(t, QStringLiteral("nr"));
}

QString VorhandeneAdressTabelle(const QString& datei) {
    if (datenbank(kAdressen).tableExists(datei)) return datei;
    db::Database& neben = datenbank(kNeben);
    for (const QString& s : AdressDateiSuffixe())
        if (neben.tableExists(datei + s)) return datei + s;
    return QString();
}

void CreateAdressDatei(const QString& datei) {
    if (!GueltigerDateiname(datei)) throw db::Error(QStringLiteral("Ungültiger Dateiname '%1'").arg(datei));
    const QString vorhanden = VorhandeneAdressTabelle(datei);
    if (!vorhanden.isEmpty())
        throw db::Error(QStringLiteral("Tabelle '%1' existiert bereits").arg(vorhanden));
    db::Database& adressen = datenbank(kAdressen);
    db::Database& neben = datenbank(kNeben);
    db::Database::Transaction txNeben(neben, true);
    {
        db::Database::Transaction txAdressen(adressen, true);
        CreateAdressTabelle(datei);
        CreateNebenadressTabelle(datei + QStringLiteral("Nn"));
        CreateFilterTabelle(datei + QStringLiteral("gf"));
        CreateDokumentTabelle(datei + QStringLiteral("do"));
        CreateKontaktTabelle(datei + QStringLiteral("ko"));
        CreateAnsprechTabelle(datei + QStringLiteral("as"));
        CreateZusatzTabelle(datei + QStringLiteral("zu"));
        CreateSQLTabelle(datei + QStringLiteral("gs"));
        CreateUmsatzTabelle(datei + QStringLiteral("uz"));
        CreateNummernTabelle(datei + QStringLiteral("nr"));
        // The dependent tables first: should the main table's commit fail, nothing is left behind.
        txNeben.commit();
        try {
            txAdressen.commit();
        } catch (const db::Error&) {
            for (const QString& s : AdressDateiSuffixe())
                try {
                    neben.deleteTable(datei + s);
                } catch (const db::Error&) {
                }
            throw;
        }
    }
}

bool AdressDateienLesen(QStringList& namen) {
    namen.clear();
    try {
        db::Database verbindung(QStringLiteral("ADRESSE2"));
        verbindung.setLocation(Datenbanken::location(5));
        verbindung.open(true);
        namen = verbindung.tableNames();
        return true;
    } catch (const db::Error&) {
        ui::MessageDlg(QStringLiteral("Kann Datenbank BVNDaten5.tdbd nicht öffnen\n"), ui::MsgType::Error,
                       ui::mbOk);
        return false;
    }
}

// ---- settings read by the commands ------------------------------------------------------------

QString AktuelleAdressDatei() {
    db::Table& t = DM1->tblStamm2;
    if (!t.active()) {
        t.setDatabaseName(QStringLiteral("A1DAT"));
        t.open();
    }
    t.first();
    return t.fieldByName(QStringLiteral("ADatei")).asString();
}

QString ListenLayoutDatei() {
    db::Table& einst = DM1->tblEinst1;
    einst.first();
    const QString lokal = einst.fieldByName(QStringLiteral("LPDaten")).asString();
    const QString datei = AktuelleAdressDatei();
    // The name comes from the data: it must not lead out of the layout folder.
    if (datei.isEmpty() || lokal.isEmpty() || datei.contains(QLatin1Char('/')) ||
        datei.contains(QLatin1Char('\\')) || datei == QLatin1String(".") || datei == QLatin1String(".."))
        return QString();
    return QDir(QDir(lokal).filePath(QStringLiteral("grd"))).filePath(datei + QStringLiteral(".grd"));
}

// ---- commands ---------------------------------------------------------------------------------

void CloseAdressDatei(AdressDateiHost& host) {
    DM1->tblQAdresse1.close();
    DM1->tblAdresse1.close();
    DM1->tblDoku1.close();
    DM1->tblKontakt1.close();
    DM1->tblAdr2.close();
    DateiOffen = false;
    AnzahlAdressen = 0;
    host.Repaint();
}

void MDSchliess1Click(AdressDateiHost& host) {
    host.CloseAdressDatei();
}

void ffnen1Click(AdressDateiHost& host) {
    if (!host.HasZugriffsrecht(43)) return;
    host.Repaint();
    AuswahlText.clear();
    {
        std::unique_ptr<THolDatei1> dlg(new THolDatei1(host.dialogOwner()));
        ui::execModal(dlg.get());
    }
    if (AuswahlText.isEmpty()) return;
    const QString datei = AuswahlText;
    host.SaveListenLayout();
    if (DateiOffen) host.CloseAdressDatei();
    host.ClearEigeneFelder();
    DM1->tblQAdresse1.close();
    DM1->tblAdresse1.close();
    DM1->tblKontakt1.close();
    DM1->tblDoku1.close();
    DM1->tblAdr2.close();
    host.OpenAdressDatei(datei);
    host.RestoreFensterZustand();
    host.EnableMenues();
    host.RestoreListenLayout();
    host.EnableMenues();
}

void Neu1Click(AdressDateiHost& host) {
    if (!host.HasZugriffsrecht(45)) return;
    host.Repaint();
    QString name;
    {
        std::unique_ptr<TNeuerDateiname1> dlg(new TNeuerDateiname1(host.dialogOwner()));
        ui::execModal(dlg.get());
        if (dlg->Tag != 0) name = AuswahlText;
    }
    if (name.isEmpty()) return;
    try {
        // Every one of the ten names must be free, not only the main table's.
        const QString vorhanden = VorhandeneAdressTabelle(name);
        if (!vorhanden.isEmpty()) {
            zeigeInfo(QStringLiteral("Datei ") + vorhanden + QStringLiteral(" ist schon vorhanden.\n"));
            return;
        }
        ui::HourglassGuard hourglass;
        CreateAdressDatei(name);
    } catch (const db::Error& e) {
        ui::MessageDlg(QStringLiteral("Datei ") + name +
                           QStringLiteral(" konnte nicht angelegt werden.\n\n") + e.message(),
                       ui::MsgType::Error, ui::mbOk);
        return;
    }
    host.ShowAlleSpalten(name, true);
    host.EnableMenues();
    MeldungsText = QStringLiteral("Datei ") + name + QStringLiteral(" angelegt");
    zeigeInfo(MeldungsText);
}

void EmptyNebenTabellen(const QString& datei) {
    db::Table& t = DM1->tblTable1;
    // The counter starts again at 0.
    SQLText = datei + QStringLiteral("nr");
    DialogErfolg = OpenTabelle(t, QString::fromLatin1(kNeben), SQLText);
    if (DialogErfolg) {
        t.close();
        t.emptyTable();
        if (OpenTabelle(t, QString::fromLatin1(kNeben), SQLText)) {
            t.append();
            t.fieldByName(QStringLiteral("Nummer")).setAsInteger(0);
            t.post();
        }
    }
    CloseTabelle(t);
    for (const char* s : {"as", "gf", "gs", "Nn", "uz", "zu"}) {
        SQLText = datei + QString::fromLatin1(s);
        DialogErfolg = OpenTabelle(t, QString::fromLatin1(kNeben), SQLText);
        t.close();
        t.emptyTable();
        CloseTabelle(t);
    }
}

void MDLeeren1Click(AdressDateiHost& host) {
    if (!host.HasZugriffsrecht(47)) return;
    if (ui::MessageDlg(QStringLiteral("..alle Datensätze aus der aktuellen Datei entfernen?..."),
                       ui::MsgType::Confirmation, ui::mbOk | ui::mbNo) != ui::mrOk) {
        host.Repaint();
        host.EnableMenues();
        return;
    }
    db::Table& adressen = DM1->tblAdresse1;
    if (!adressen.active() || adressen.recordCount() < 1) return;

    QString datei;
    // A file with a missing table is left as it is: emptying half of it would break the links.
    try {
        datei = AktuelleAdressDatei();
        QString fehlt;
        if (!datenbank(kAdressen).tableExists(datei)) fehlt = datei;
        db::Database& neben = datenbank(kNeben);
        for (const QString& s : AdressDateiSuffixe())
            if (fehlt.isEmpty() && !neben.tableExists(datei + s)) fehlt = datei + s;
        if (!fehlt.isEmpty()) {
            MeldungsText = QStringLiteral("Datei ") + fehlt +
                           QStringLiteral(" nicht gefunden.\n\nDie Datei ") + datei +
                           QStringLiteral(" wurde nicht geleert.");
            zeigeInfo(MeldungsText);
            return;
        }
    } catch (const db::Error& e) {
        ui::MessageDlg(QStringLiteral("Datei ") + datei +
                           QStringLiteral(" konnte nicht geleert werden.\n\n") + e.message(),
                       ui::MsgType::Error, ui::mbOk);
        return;
    }

    host.Repaint();
    DM1->tblQAdresse1.close();
    ui::HourglassGuard hourglass;
    try {
        db::Database& adrDb = datenbank(kAdressen);
        db::Database& nebenDb = datenbank(kNeben);
        db::Database::Transaction txNeben(nebenDb, true);
        db::Database::Transaction txAdressen(adrDb, true);
        adressen.close();
        adrDb.emptyTable(datei);
        DM1->tblDoku1.close();
        nebenDb.emptyTable(datei + QStringLiteral("do"));
        DM1->tblKontakt1.close();
        nebenDb.emptyTable(datei + QStringLiteral("ko"));
        SQLText = datei + QStringLiteral("zu");
        DM1->tblAdr2.close();
        EmptyNebenTabellen(datei);
        // The addresses first: should the second commit fail, no address has lost its dependent rows.
        txAdressen.commit();
        txNeben.commit();
    } catch (const db::Error& e) {
        hourglass.release();
        ui::MessageDlg(QStringLiteral("Datei ") + datei +
                           QStringLiteral(" konnte nicht geleert werden.\n\n") + e.message(),
                       ui::MsgType::Error, ui::mbOk);
    }
    if (DM1->tblStamm1.active()) DM1->tblStamm1.first();
    DM1->tblStamm2.first();
    host.OpenAdressDatei(datei);
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
    hourglass.release();
    host.Repaint();
    host.EnableMenues();
}
