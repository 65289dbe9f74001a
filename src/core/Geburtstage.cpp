#include "Geburtstage.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

namespace geburtstage {

namespace {

// The month of the stored ISO date; NULL (no birth date) matches no month.
const char* const kMonatGleich = "CAST(strftime('%m', GebDat) AS INTEGER) = :monat";

QString auswahl(const QString& datei, const QString& extra = QString()) {
    QString sql = QStringLiteral("SELECT * FROM ") + db::sql::quote(datei) + QStringLiteral(" WHERE ") +
                  QLatin1String(kMonatGleich);
    if (!extra.isEmpty()) sql += QStringLiteral(" AND ") + extra;
    return sql;
}

} // namespace

QDate Untergrenze() {
    return QDate(1902, 2, 1);
}

bool Find(db::Query& abfrage, const QString& datei, int monat) {
    bool gefunden = false;
    try {
        abfrage.close();
        abfrage.setDatabaseName(QStringLiteral("ADRESSE"));
        abfrage.setRequestLive(true);
        abfrage.clearSql();
        abfrage.clearBindings();
        abfrage.setSql(auswahl(datei));
        abfrage.bindValue(QStringLiteral(":monat"), monat);
        abfrage.open();
        abfrage.first();
        gefunden = !abfrage.eof();
    } catch (const db::Error&) {
        abfrage.close();
        gefunden = false;
    }
    if (!gefunden) {
        ui::MessageDlg(QStringLiteral("...nichts gefunden...\n"), ui::MsgType::Information, ui::mbOk);
        return false;
    }
    abfrage.refresh();
    return true;
}

int Build(const QString& datei, int monat, db::Table& ziel) {
    db::Query quelle;
    quelle.setDatabaseName(QStringLiteral("ADRESSE"));
    quelle.setSql(auswahl(datei, QStringLiteral("GebDat >= :grenze")));
    quelle.bindValue(QStringLiteral(":monat"), monat);
    quelle.bindValue(QStringLiteral(":grenze"), Untergrenze());
    quelle.open();

    static const char* const texte[] = {"Firma1", "Firma2", "Vorname", "Name",   "Plz",    "Ort",   "Strasse",
                                        "Fon1",   "Fon2",   "Mobil1",  "Mobil2", "EMail1", "EMail2"};
    db::Database* d = ziel.database();
    if (!d) throw db::Error(QStringLiteral("Tabelle a1aw1 ist nicht geöffnet"));
    db::Database::Transaction tx(*d);
    int n = 0;
    for (quelle.first(); !quelle.eof(); quelle.next()) {
        const QDate geb = quelle.fieldByName(QStringLiteral("GebDat")).asDate();
        ziel.append();
        for (const char* f : texte) {
            const QString name = QLatin1String(f);
            ziel.fieldByName(name).setAsString(quelle.fieldByName(name).asString());
        }
        ziel.fieldByName(QStringLiteral("Datum")).setAsDateTime(geb.startOfDay());
        ziel.fieldByName(QStringLiteral("Geburtsdatum")).setAsDateTime(geb.startOfDay());
        ziel.fieldByName(QStringLiteral("ALfdnr"))
            .setAsInteger(quelle.fieldByName(QStringLiteral("Lfdnr")).asLargeInt());
        ziel.fieldByName(QStringLiteral("Adr1Lfdnr"))
            .setAsInteger(quelle.fieldByName(QStringLiteral("Adr1Lfdnr")).asLargeInt());
        ziel.post();
        ++n;
    }
    tx.commit();
    quelle.close();
    return n;
}

} // namespace geburtstage
