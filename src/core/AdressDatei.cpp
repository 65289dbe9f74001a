#include "AdressDatei.h"
#include "DM1.h"
#include "Datenbanken.h"
#include "DbFehler.h"
#include "Globfunk1.h"
#include "GridLayoutDatei.h"
#include "HolDatei1.h"
#include "NeuerDateiname1.h"
#include "Shared.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "schema/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <memory>

namespace {

const char* const kAdressen = "ADRESSE";
const char* const kNeben = "NEBENDAT";

// The definition of one of the ten tables, by the suffix of its name ("" for the main table).
schema::TableSpec tabellenDef(const QString& tabelle, const QString& suffix) {
    const QString datei = tabelle.left(tabelle.size() - suffix.size());
    const QList<schema::TableSpec> specs = schema::adressDateiTables(datei);
    const int i = suffix.isEmpty() ? 0 : AdressDateiSuffixe().indexOf(suffix) + 1;
    return specs.at(i);
}

bool erzeuge(const QString& tabelle, const QString& suffix) {
    schema::create(OffeneDatenbank(suffix.isEmpty() ? kAdressen : kNeben), tabellenDef(tabelle, suffix));
    return true;
}

void zeigeInfo(const QString& text) {
    ui::MessageDlg(text, ui::MsgType::Information, ui::mbOk);
}

// The dependent-table database joined to a connection of its own on the address database: one
// transaction then writes the main table and its nine dependent tables together, so that a crash
// leaves either all of the change or none of it.
const QString kNebenSchema = QStringLiteral("neben");

std::unique_ptr<db::Database> verbundeneDatenbanken() {
    return VerbundeneAdressDatenbanken();
}

QStringList feldNamen(const db::FieldDefs& defs) {
    QStringList out;
    for (const db::FieldDef& f : defs)
        out << f.name.toLower();
    return out;
}

// A dependent table left behind by an interrupted creation: the right fields and no rows (the
// counter with at most its first row). Such a table may become part of the file of its name.
bool leererRest(db::Database& d, const schema::TableSpec& def, const QString& schemaName) {
    if (feldNamen(d.fieldDefs(def.name, schemaName)) != feldNamen(def.fields)) return false;
    return d.rowCount(def.name, schemaName) <= def.rows.size();
}

// Creates the missing tables of the file on the joined connection; the caller holds the transaction.
QStringList ergaenze(db::Database& d, const QString& datei, bool mitHaupttabelle) {
    const QList<schema::TableSpec> defs = schema::adressDateiTables(datei);
    QStringList angelegt;
    for (int i = 0; i < defs.size(); ++i) {
        const schema::TableSpec& def = defs[i];
        const QString schemaName = i == 0 ? QString() : kNebenSchema;
        if (i == 0 && !mitHaupttabelle) continue;
        if (d.tableExists(def.name, schemaName)) {
            // A leftover counter without its row gets it; every other table stays as it is.
            if (!def.rows.isEmpty() && d.rowCount(def.name, schemaName) == 0)
                for (const QVariantMap& row : def.rows)
                    d.insertRow(def.name, row, schemaName);
            continue;
        }
        d.createTable(def.name, def.fields, def.indexes, QString(), schemaName);
        for (const QVariantMap& row : def.rows)
            d.insertRow(def.name, row, schemaName);
        angelegt << def.name;
    }
    return angelegt;
}

} // namespace

std::unique_ptr<db::Database> VerbundeneAdressDatenbanken() {
    return VerbundeneDateien().oeffnen();
}

VerbundeneDateien::VerbundeneDateien() {
    const db::Database& adressen = OffeneDatenbank(kAdressen);
    const db::Database& neben = OffeneDatenbank(kNeben);
    m_adressen = adressen.location();
    m_neben = neben.location();
    m_warten = qMax(adressen.busyTimeout(), neben.busyTimeout());
}

std::unique_ptr<db::Database> VerbundeneDateien::oeffnen() const {
    auto d = db::ConnectionTarget(m_adressen, m_warten).open();
    d->attachFile(kNebenSchema, m_neben);
    return d;
}

QString NebenSchema() {
    return kNebenSchema;
}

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

namespace {
// The first table of the family that stands in the way of a new file of this name: the main table,
// or a dependent table that is more than an empty leftover of an interrupted creation.
QString imWeg(db::Database& d, const QString& datei) {
    const QList<schema::TableSpec> defs = schema::adressDateiTables(datei);
    if (d.tableExists(datei)) return datei;
    for (int i = 1; i < defs.size(); ++i)
        if (d.tableExists(defs[i].name, kNebenSchema) && !leererRest(d, defs[i], kNebenSchema))
            return defs[i].name;
    return QString();
}
} // namespace

QString VorhandeneAdressTabelle(const QString& datei) {
    auto d = verbundeneDatenbanken();
    return imWeg(*d, datei);
}

void CreateAdressDatei(const QString& datei) {
    if (!GueltigerDateiname(datei)) throw db::Error(QStringLiteral("Ungültiger Dateiname '%1'").arg(datei));
    auto d = verbundeneDatenbanken();
    db::Database::Transaction tx(*d, true);
    const QString vorhanden = imWeg(*d, datei);
    if (!vorhanden.isEmpty())
        throw db::Error(QStringLiteral("Tabelle '%1' existiert bereits").arg(vorhanden));
    // Empty leftovers of an interrupted creation become part of the file.
    ergaenze(*d, datei, true);
    tx.commit();
}

QStringList FehlendeNebenTabellenAnlegen(const QString& datei) {
    auto d = verbundeneDatenbanken();
    db::Database::Transaction tx(*d, true);
    if (!d->tableExists(datei)) return {};
    const QStringList angelegt = ergaenze(*d, datei, false);
    tx.commit();
    return angelegt;
}

QStringList AdressDateienErgaenzen() {
    QSet<QString> vorhanden;
    for (const QString& t : OffeneDatenbank(kNeben).tableNames())
        vorhanden.insert(t.toLower());
    QStringList angelegt;
    for (const QString& datei : OffeneDatenbank(kAdressen).tableNames()) {
        if (datei.startsWith(QLatin1Char('~'))) continue;
        bool vollstaendig = true;
        for (const QString& s : AdressDateiSuffixe())
            vollstaendig = vollstaendig && vorhanden.contains((datei + s).toLower());
        // Only a file with a gap takes the write lock.
        if (!vollstaendig) angelegt << FehlendeNebenTabellenAnlegen(datei);
    }
    return angelegt;
}

void NebenTabellenBeimStartErgaenzen() {
    QStringList angelegt;
    try {
        angelegt = AdressDateienErgaenzen();
    } catch (const db::Error&) {
        // Opening the file reports what is still missing.
        return;
    }
    if (angelegt.isEmpty()) return;
    zeigeInfo(QStringLiteral("Fehlende Nebendateien wurden leer neu angelegt:\n\n") +
              angelegt.join(QLatin1Char('\n')));
}

void LeereAdressDatei(const QString& datei) {
    db::Database& adressen = OffeneDatenbank(kAdressen);
    db::Database& neben = OffeneDatenbank(kNeben);
    const QStringList suffixe = AdressDateiSuffixe();
    // Cursors of the program's own connections write back what they hold before the change.
    adressen.aboutToWrite(datei, nullptr);
    for (const QString& s : suffixe)
        neben.aboutToWrite(datei + s, nullptr);
    {
        auto d = verbundeneDatenbanken();
        db::Database::Transaction tx(*d, true);
        if (!d->tableExists(datei)) throw db::Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(datei));
        for (const QString& s : suffixe)
            if (!d->tableExists(datei + s, kNebenSchema))
                throw db::Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(datei + s));
        d->emptyTable(datei);
        for (const QString& s : suffixe)
            d->emptyTable(datei + s, kNebenSchema);
        // The counter starts again at 0.
        d->insertRow(datei + QStringLiteral("nr"), {{QStringLiteral("Nummer"), 0}}, kNebenSchema);
        tx.commit();
    }
    adressen.written(datei, nullptr, {}, true, -1);
    for (const QString& s : suffixe)
        neben.written(datei + s, nullptr, {}, true, -1);
}

bool AdressDateienLesen(QStringList& namen, const QString& fehlermeldung) {
    namen.clear();
    try {
        // A connection of its own, closed again at once: nothing stays locked while a dialog is open.
        db::Database verbindung;
        verbindung.setLocation(Datenbanken::location(5));
        verbindung.open(true);
        namen = verbindung.tableNames();
        return true;
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(fehlermeldung.isEmpty()
                                      ? QStringLiteral("Kann Datenbank BVNDaten5.tdbd nicht öffnen\n")
                                      : fehlermeldung,
                                  e.message(), ui::MsgType::Error, ui::mbOk);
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
    const QString datei = AktuelleAdressDatei();
    // The name comes from the data: it must not lead out of the layout folder.
    if (datei.isEmpty() || datei.contains(QLatin1Char('/')) || datei.contains(QLatin1Char('\\')) ||
        datei == QLatin1String(".") || datei == QLatin1String(".."))
        return QString();
    return GridLayoutDatei(datei);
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
        zeigeDbFehler(e,
                      QStringLiteral("Datei ") + name + QStringLiteral(" konnte nicht angelegt werden.\n"));
        return;
    }
    host.ShowAlleSpalten(name, true);
    host.EnableMenues();
    MeldungsText = QStringLiteral("Datei ") + name + QStringLiteral(" angelegt");
    zeigeInfo(MeldungsText);
}

void MDLeeren1Click(AdressDateiHost& host) {
    if (!host.HasZugriffsrecht(47)) return;
    if (!ui::confirmDestructive(QStringLiteral("..alle Datensätze aus der aktuellen Datei entfernen?..."))) {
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
        if (!OffeneDatenbank(kAdressen).tableExists(datei)) fehlt = datei;
        db::Database& neben = OffeneDatenbank(kNeben);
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
        zeigeDbFehler(e,
                      QStringLiteral("Datei ") + datei + QStringLiteral(" konnte nicht geleert werden.\n"));
        return;
    }

    host.Repaint();
    DM1->tblQAdresse1.close();
    ui::HourglassGuard hourglass;
    try {
        adressen.close();
        DM1->tblDoku1.close();
        DM1->tblKontakt1.close();
        SQLText = datei + QStringLiteral("zu");
        DM1->tblAdr2.close();
        // All ten tables in one step: a crash leaves the file full or empty, never half.
        LeereAdressDatei(datei);
    } catch (const db::Error& e) {
        hourglass.release();
        zeigeDbFehler(e,
                      QStringLiteral("Datei ") + datei + QStringLiteral(" konnte nicht geleert werden.\n"));
    }
    if (DM1->tblStamm1.active()) DM1->tblStamm1.first();
    DM1->tblStamm2.first();
    host.OpenAdressDatei(datei);
    if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.first();
    hourglass.release();
    host.Repaint();
    host.EnableMenues();
}
