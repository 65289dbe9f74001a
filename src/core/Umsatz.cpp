#include "Umsatz.h"
#include "Globfunk1.h"
#include "platform/db/Database.h"
#include "platform/db/Fortschritt.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/text/ValueText.h"

#include <QTime>

namespace umsatz {

QString Titel(int art, const QDate& von, const QDate& bis) {
    static const char* const praefix[] = {"Umsatzdaten einzeln von ", "Umsatzdaten gesamt von ",
                                          "Umsatzdaten Datum von ", "Umsatzdaten Text von "};
    if (art < Einzeln || art > NachText) return {};
    return QString::fromUtf8(praefix[art]) + text::date(von) + QStringLiteral(" bis ") + text::date(bis);
}

QString BetragText(double betrag) {
    return text::currency(betrag);
}

namespace {

// Columns of a statistic row as both statements below deliver them.
enum Spalte { Reihe, Betrag, Adr, Datum, Zeit, Text, Bearbeiter };

// The counted entries of the range, one row each (kind 0) or one per group with the group's sum and
// its last entry (kinds 1 to 3), ordered as the entries or the groups' first entries lie in the table.
// Texts group exactly as spelt; an entry without a date or amount matches no condition.
QString statistik(int art, const QString& tabelle) {
    const QString t = db::quoteName(tabelle);
    const QString gezaehlt = QStringLiteral(" WHERE Betrag <> 0 AND Datum >= :von AND Datum <= :bis");
    if (art == Einzeln)
        return QStringLiteral("SELECT Lfdnr, Betrag, Adr1Lfdnr, Datum, Zeit, Text, Bearbeiter FROM ") + t +
               gezaehlt + QStringLiteral(" ORDER BY Lfdnr");
    QString gruppe = QStringLiteral("Adr1Lfdnr");
    if (art == NachDatum) gruppe += QStringLiteral(", Datum");
    if (art == NachText) gruppe += QStringLiteral(", coalesce(Text, '')");
    return QStringLiteral("SELECT g.erst, g.summe, u.Adr1Lfdnr, u.Datum, u.Zeit, u.Text, u.Bearbeiter FROM "
                          "(SELECT min(Lfdnr) AS erst, max(Lfdnr) AS letzt, sum(Betrag) AS summe FROM ") +
           t + gezaehlt + QStringLiteral(" GROUP BY ") + gruppe + QStringLiteral(") AS g JOIN ") + t +
           QStringLiteral(" AS u ON u.Lfdnr = g.letzt ORDER BY g.erst");
}

db::Database& datenbank(db::Table& t) {
    db::Database* d = t.database();
    if (!d || !d->isOpen())
        throw db::Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(t.databaseName()));
    return *d;
}

} // namespace

bool Build(int art, const QString& umsatzTabelle, const QDate& von, const QDate& bis, db::Table& quelle,
           db::Table& adressen, db::Table& ziel, double& summe, db::Fortschritt* fortschritt) {
    // A copy: the name may live in MeldungsText, which OpenTabelle overwrites with its message.
    const QString tabelle = umsatzTabelle;
    summe = 0;
    if (art < Einzeln || art > NachText) return false;
    if (!OpenTabelle(quelle, QStringLiteral("NEBENDAT"), tabelle)) return false;
    db::Database* nebendat = quelle.database();
    CloseTabelle(quelle);
    if (!nebendat) return false;

    db::RowStream eintraege(*nebendat, statistik(art, tabelle));
    eintraege.bind(QStringLiteral(":von"), von.toString(Qt::ISODate));
    eintraege.bind(QStringLiteral(":bis"), bis.toString(Qt::ISODate));
    // The rows come in the order of their first entry's number: the highest number measures progress.
    const qint64 gesamt =
        nebendat->scalar(QStringLiteral("SELECT max(Lfdnr) FROM ") + db::quoteName(tabelle)).toLongLong();

    // The first address of that number, as a locate in the main table would find it.
    db::RowStream adresse(datenbank(adressen),
                          QStringLiteral("SELECT Firma1, Firma2, Name, Vorname, KdNr FROM ") +
                              db::quoteName(adressen.tableName()) +
                              QStringLiteral(" WHERE Adr1Lfdnr = :a ORDER BY Lfdnr LIMIT 1"));

    // One read transaction for all lookups: the file is locked and checked once, not once per lookup.
    db::Database::Transaction lesen(datenbank(adressen));
    db::Database& a1dat = datenbank(ziel);
    db::Database::Transaction tx(a1dat);
    db::RowAppender aw2(a1dat, ziel.tableName(),
                        {QStringLiteral("Adr1Lfdnr"), QStringLiteral("Text3"), QStringLiteral("Text4"),
                         QStringLiteral("Text5"), QStringLiteral("Text6"), QStringLiteral("Datum"),
                         QStringLiteral("Zeit"), QStringLiteral("Betrag"), QStringLiteral("Bearbeiter"),
                         QStringLiteral("Text7"), QStringLiteral("Text8")});
    double total = 0;
    qint64 gelesen = 0;
    qint64 letzteAdresse = -1;
    bool adresseDa = false;
    QVariantList zeile;
    while (eintraege.next()) {
        if (fortschritt && (++gelesen & 0x3f) == 0) {
            fortschritt->schritt(eintraege.asLargeInt(Reihe), gesamt);
            if (fortschritt->abgebrochen()) return false; // the transaction rolls back
        }
        const qint64 a = eintraege.asLargeInt(Adr);
        if (a != letzteAdresse) {
            adresse.bind(QStringLiteral(":a"), a);
            adresseDa = adresse.next();
            letzteAdresse = a;
        }
        if (!adresseDa) continue;
        const double betrag = eintraege.asFloat(Betrag);
        const QDate datum = eintraege.asDate(Datum);
        const QTime zeit = eintraege.asTime(Zeit);
        zeile = {a,
                 adresse.asString(0),
                 adresse.asString(1),
                 adresse.asString(2),
                 adresse.asString(3),
                 datum,
                 zeit.isValid() ? QVariant(zeit) : QVariant(),
                 betrag,
                 eintraege.asString(Bearbeiter),
                 eintraege.asString(Text),
                 adresse.asString(4)};
        aw2.append(zeile);
        total += betrag;
    }
    tx.commit();
    lesen.commit();
    aw2.done();
    summe = total;
    if (fortschritt) fortschritt->schritt(gesamt, gesamt);

    if (aw2.count() < 1) return false;
    ziel.first();
    return true;
}

} // namespace umsatz
