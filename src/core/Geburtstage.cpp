#include "Geburtstage.h"
#include "platform/db/Database.h"
#include "platform/db/Fortschritt.h"
#include "platform/db/Query.h"
#include "platform/db/RowStream.h"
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
    abfrage.refresh();
    return true;
}

int Build(const QString& datei, int monat, db::Table& ziel, db::Fortschritt* fortschritt) {
    db::Database* adressen = db::Database::byAlias(QStringLiteral("ADRESSE"));
    db::Database* a1dat = ziel.database();
    if (!adressen || !adressen->isOpen())
        throw db::Error(QStringLiteral("Datenbank 'ADRESSE' ist nicht geöffnet"));
    if (!a1dat || !a1dat->isOpen()) throw db::Error(QStringLiteral("Tabelle a1aw1 ist nicht geöffnet"));

    // The texts are copied as they stand; the row's own number and link number follow.
    static const char* const texte[] = {"Firma1", "Firma2", "Vorname", "Name",   "Plz",    "Ort",   "Strasse",
                                        "Fon1",   "Fon2",   "Mobil1",  "Mobil2", "EMail1", "EMail2"};
    constexpr int nTexte = int(std::size(texte));
    QString spalten;
    QStringList ziele;
    for (const char* f : texte) {
        spalten += db::quoteName(QLatin1String(f)) + QStringLiteral(", ");
        ziele << QLatin1String(f);
    }
    db::RowStream quelle(*adressen, QStringLiteral("SELECT ") + spalten +
                                        QStringLiteral("GebDat, Lfdnr, Adr1Lfdnr FROM ") +
                                        db::quoteName(datei) + QStringLiteral(" WHERE ") + monatGleich() +
                                        QStringLiteral(" AND GebDat >= :grenze ORDER BY Lfdnr"));
    quelle.bind(QStringLiteral(":monat"), monat);
    quelle.bind(QStringLiteral(":grenze"), Untergrenze().toString(Qt::ISODate));
    // Rows come in the order of their numbers: the highest number measures progress.
    const qint64 gesamt =
        adressen->scalar(QStringLiteral("SELECT max(Lfdnr) FROM ") + db::quoteName(datei)).toLongLong();

    ziele << QStringLiteral("Datum") << QStringLiteral("Geburtsdatum") << QStringLiteral("ALfdnr")
          << QStringLiteral("Adr1Lfdnr");
    db::Database::Transaction tx(*a1dat);
    db::RowAppender liste(*a1dat, ziel.tableName(), ziele);
    QVariantList zeile;
    qint64 gelesen = 0;
    while (quelle.next()) {
        if (fortschritt && (++gelesen & 0x3f) == 0) {
            fortschritt->schritt(quelle.asLargeInt(nTexte + 1), gesamt);
            if (fortschritt->abgebrochen()) return -1; // the transaction rolls back
        }
        zeile.clear();
        for (int i = 0; i < nTexte; ++i)
            zeile << quelle.asString(i);
        const QDateTime geb = quelle.asDate(nTexte).startOfDay();
        zeile << geb << geb << quelle.asLargeInt(nTexte + 1) << quelle.asLargeInt(nTexte + 2);
        liste.append(zeile);
    }
    tx.commit();
    liste.done();
    if (fortschritt) fortschritt->schritt(gesamt, gesamt);
    return int(liste.count());
}

} // namespace geburtstage
