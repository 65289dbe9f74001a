#include "Geburtstage.h"
#include "Globfunk1.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

namespace geburtstage {

namespace {

// The month of the stored ISO date; NULL (no birth date) matches no month.
QString monatGleich() {
    return db::monthOf(db::quoteName(QStringLiteral("GebDat"))) + QStringLiteral(" = :monat");
}

QString auswahl(const QString& datei, const QString& extra = QString()) {
    QString sql =
        QStringLiteral("SELECT * FROM ") + db::quoteName(datei) + QStringLiteral(" WHERE ") + monatGleich();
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
    // No refresh: the query was opened just now, and a refresh would wait for all its keys.
    return true;
}

int Build(const QString& datei, int monat, db::Table& ziel, db::Progress* fortschritt) {
    db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database* a1dat = ziel.database();
    if (!adressen || !adressen->isOpen())
        throw db::Error(QStringLiteral("Datenbank 'ADRESSE' ist nicht geöffnet"));
    if (!a1dat || !a1dat->isOpen()) throw db::Error(QStringLiteral("Tabelle a1aw1 ist nicht geöffnet"));
    VerlangeUnverschluesselt(*adressen, datei);
    VerlangeUnverschluesselt(*a1dat, ziel.tableName());

    // The texts are copied as a posted row stores them; the birth date as the day's start, the row's
    // own number and link number follow.
    static const char* const texte[] = {"Firma1", "Firma2", "Vorname", "Name",   "Plz",    "Ort",   "Strasse",
                                        "Fon1",   "Fon2",   "Mobil1",  "Mobil2", "EMail1", "EMail2"};
    const db::FieldDefs felder = a1dat->fieldDefs(ziel.tableName());
    QStringList ziele, werte;
    for (const char* f : texte) {
        const QString name = QLatin1String(f);
        ziele << db::quoteName(name);
        werte << TextFuerFeld(db::quoteName(name), felder, name);
    }
    ziele << QStringLiteral("Datum") << QStringLiteral("Geburtsdatum") << QStringLiteral("ALfdnr")
          << QStringLiteral("Adr1Lfdnr");
    werte << QStringLiteral("bvdate(GebDat, 'T00:00:00')") << QStringLiteral("bvdate(GebDat, 'T00:00:00')")
          << QStringLiteral("Lfdnr") << QStringLiteral("ifnull(CAST(Adr1Lfdnr AS INTEGER), 0)");

    // Rows come in the order of their numbers: the highest number measures progress.
    const qint64 gesamt =
        adressen->scalar(QStringLiteral("SELECT max(Lfdnr) FROM ") + db::quoteName(datei)).toLongLong();

    // One statement of a worker in one transaction: the window keeps painting, a cancel writes nothing.
    db::BackgroundWork arbeit(*a1dat);
    const QString quelle = arbeit.read(*adressen) + QLatin1Char('.') + db::quoteName(datei);
    arbeit.writes(ziel.tableName());
    arbeit.add(QStringLiteral("INSERT INTO main.") + db::quoteName(ziel.tableName()) + QStringLiteral(" (") +
                   ziele.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                   werte.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quelle +
                   QStringLiteral(" WHERE bvstep(Lfdnr) AND ") + monatGleich() +
                   QStringLiteral(" AND GebDat >= :grenze ORDER BY Lfdnr"),
               {{QStringLiteral(":monat"), monat},
                {QStringLiteral(":grenze"), Untergrenze().toString(Qt::ISODate)}});
    if (!arbeit.run(fortschritt, gesamt)) return -1;
    return int(arbeit.changed(0));
}

} // namespace geburtstage
