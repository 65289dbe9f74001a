#include "Umsatz.h"
#include "Datenbanken.h"
#include "Globfunk1.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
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

// One statement writes the statistic: the counted entries of the range, one row each (kind 0) or
// one per group with the group's sum and its last entry (kinds 1 to 3), in the order of the entries
// or of the groups' first entries, each with the first address of its link number; entries without
// such an address are left out. Texts group exactly as spelt; an entry without a date or amount
// matches no condition. Values take the forms a posted row stores.
QString statistik(int art, const QString& ziel, const db::FieldDefs& felder, const QString& eintraege,
                  const QString& adressen) {
    const QString gezaehlt = QStringLiteral(" Betrag <> 0 AND Datum >= :von AND Datum <= :bis");
    auto text = [&](const QString& spalte, const char* feld) {
        return TextFuerFeld(spalte, felder, QLatin1String(feld));
    };
    QString quelle, reihe;
    if (art == Einzeln) {
        // The entries in table order; progress is the entry's number.
        quelle = QStringLiteral("(SELECT Lfdnr AS reihe, Betrag AS summe, Adr1Lfdnr, Datum, Zeit, Text, "
                                "Bearbeiter FROM ") +
                 eintraege + QStringLiteral(" WHERE bvstep(Lfdnr) AND") + gezaehlt + QStringLiteral(") AS u");
        reihe = QStringLiteral("u.reihe");
    } else {
        // A scan in table order feeds the grouping (three quarters of the progress), not the link
        // number's index: reading the entries in that order jumps all over the file.
        QString gruppe = QStringLiteral("+Adr1Lfdnr");
        if (art == NachDatum) gruppe += QStringLiteral(", Datum");
        if (art == NachText) gruppe += QStringLiteral(", coalesce(Text, '')");
        quelle =
            QStringLiteral("(SELECT min(Lfdnr) AS erst, max(Lfdnr) AS letzt, sum(Betrag) AS summe FROM ") +
            eintraege + QStringLiteral(" WHERE bvstep(Lfdnr * 3 / 4) AND") + gezaehlt +
            QStringLiteral(" GROUP BY ") + gruppe + QStringLiteral(") AS g JOIN ") + eintraege +
            QStringLiteral(" AS u ON u.Lfdnr = g.letzt");
        reihe = QStringLiteral("g.erst");
    }
    const QString nr = QStringLiteral("ifnull(CAST(u.Adr1Lfdnr AS INTEGER), 0)");
    return QStringLiteral("INSERT INTO main.") + db::quoteName(ziel) +
           QStringLiteral(" (Adr1Lfdnr, Text3, Text4, Text5, Text6, Datum, Zeit, Betrag, Bearbeiter, Text7, "
                          "Text8) SELECT ") +
           QStringList{nr,
                       text(QStringLiteral("a.Firma1"), "Text3"),
                       text(QStringLiteral("a.Firma2"), "Text4"),
                       text(QStringLiteral("a.Name"), "Text5"),
                       text(QStringLiteral("a.Vorname"), "Text6"),
                       QStringLiteral("bvdate(u.Datum)"),
                       QStringLiteral("bvtime(u.Zeit)"),
                       QStringLiteral("CAST(%1 AS REAL)")
                           .arg(art == Einzeln ? QStringLiteral("u.summe") : QStringLiteral("g.summe")),
                       text(QStringLiteral("u.Bearbeiter"), "Bearbeiter"),
                       text(QStringLiteral("u.Text"), "Text7"),
                       text(QStringLiteral("a.KdNr"), "Text8")}
               .join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ") + quelle + QStringLiteral(" JOIN ") + adressen +
           QStringLiteral(" AS a ON a.Lfdnr = (SELECT min(x.Lfdnr) FROM ") + adressen +
           QStringLiteral(" AS x WHERE x.Adr1Lfdnr = ") + nr + QStringLiteral(") ORDER BY ") + reihe;
}

} // namespace

bool Build(int art, const QString& umsatzTabelle, const QDate& von, const QDate& bis, db::Table& quelle,
           db::Table& adressen, db::Table& ziel, double& summe, db::Progress* fortschritt) {
    // A copy: the name may live in MeldungsText, which OpenTabelle overwrites with its message.
    const QString tabelle = umsatzTabelle;
    summe = 0;
    if (art < Einzeln || art > NachText) return false;
    if (!OpenTabelle(quelle, QStringLiteral("NEBENDAT"), tabelle)) return false;
    db::Database* nebendat = quelle.database();
    CloseTabelle(quelle);
    if (!nebendat) return false;
    db::Database& adrdat = OffeneDatenbank(adressen);
    db::Database& a1dat = OffeneDatenbank(ziel);
    VerlangeUnverschluesselt(*nebendat, tabelle);
    VerlangeUnverschluesselt(adrdat, adressen.tableName());
    VerlangeUnverschluesselt(a1dat, ziel.tableName());

    // The entries are read in the order of their numbers: the highest number measures progress.
    const qint64 gesamt =
        nebendat->scalar(QStringLiteral("SELECT max(Lfdnr) FROM ") + db::quoteName(tabelle)).toLongLong();

    // Emptying, writing and totalling in one transaction of a worker: a cancel leaves AW2 as it was.
    db::BackgroundWork arbeit(a1dat);
    const QString eintraege = arbeit.read(*nebendat) + QLatin1Char('.') + db::quoteName(tabelle);
    const QString adr = arbeit.read(adrdat) + QLatin1Char('.') + db::quoteName(adressen.tableName());
    const QString aw2 = db::quoteName(ziel.tableName());
    arbeit.writes(ziel.tableName());
    arbeit.add(QStringLiteral("DELETE FROM main.") + aw2);
    arbeit.add(statistik(art, ziel.tableName(), a1dat.fieldDefs(ziel.tableName()), eintraege, adr),
               {{QStringLiteral(":von"), von.toString(Qt::ISODate)},
                {QStringLiteral(":bis"), bis.toString(Qt::ISODate)}});
    // The total of the written amounts, added up in the order of the rows.
    arbeit.add(QStringLiteral("SELECT total(Betrag) FROM main.") + aw2);
    if (!arbeit.run(fortschritt, gesamt)) return false;

    if (arbeit.changed(1) < 1) return false;
    summe = arbeit.value(2).toDouble();
    ziel.first();
    return true;
}

} // namespace umsatz
