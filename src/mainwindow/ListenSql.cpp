#include "mainwindow/ListenSql.h"

#include "platform/db/SqlText.h"
#include "platform/db/Sqlite.h"
#include "platform/db/Table.h"

#include <QLocale>

namespace liste {

namespace {

const QString kBearbeiter = QStringLiteral(":bearbeiter");

QString q(const QString& name) {
    return db::sql::quote(name);
}

// Adds the editor restriction to a condition (empty: none yet).
QString mitEinschraenkung(const QString& bedingung, const Anmeldung& anm, QVariantMap& p) {
    if (!anm.nurEigene()) return bedingung;
    p.insert(kBearbeiter, anm.name);
    const QString b = QStringLiteral("\"Bearbeiter\" = ") + kBearbeiter;
    return bedingung.isEmpty() ? b : bedingung + QStringLiteral(" AND ") + b;
}

QString auswahl(const QString& datei, const QString& bedingung) {
    QString s = QStringLiteral("SELECT * FROM ") + q(datei);
    if (!bedingung.isEmpty()) s += QStringLiteral(" WHERE ") + bedingung;
    return s;
}

QString richtung(bool absteigend) {
    return absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
}

} // namespace

Anmeldung leseAnmeldung(db::Table& pro) {
    Anmeldung a;
    if (!pro.active()) return a;
    pro.first();
    if (pro.eof()) return a;
    a.pwVor = pro.fieldByName(QStringLiteral("PwVor")).asBoolean();
    a.wd = pro.fieldByName(QStringLiteral("WD")).asBoolean();
    a.name = pro.fieldByName(QStringLiteral("PName")).asString();
    return a;
}

Anweisung plainListe(const QString& datei, const Anmeldung& anm, const QString& ordnung) {
    Anweisung a;
    a.sql = auswahl(datei, mitEinschraenkung(QString(), anm, a.parameter));
    if (!ordnung.isEmpty()) a.sql += QStringLiteral(" ORDER BY ") + q(ordnung);
    return a;
}

Anweisung buchstabe(const QString& datei, const QString& spalte, const QString& buchstabe,
                    const Anmeldung& anm) {
    Anweisung a;
    const QLocale de(QLocale::German, QLocale::Germany);
    // The letter is a value: LIKE's own wildcards in it match themselves.
    QString b = buchstabe;
    b.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    a.parameter.insert(QStringLiteral(":gross"), de.toUpper(b) + QLatin1Char('%'));
    a.parameter.insert(QStringLiteral(":klein"), de.toLower(b) + QLatin1Char('%'));
    const QString s = q(spalte);
    const QString bed =
        QStringLiteral("((%1 LIKE :gross ESCAPE '\\') OR (%1 LIKE :klein ESCAPE '\\'))").arg(s);
    a.sql = auswahl(datei, mitEinschraenkung(bed, anm, a.parameter));
    return a;
}

Anweisung kennzeichen(const QString& datei, const QString& feld, bool wert, const Anmeldung& anm) {
    Anweisung a;
    a.parameter.insert(QStringLiteral(":wert"), wert ? 1 : 0);
    // An empty yes/no field reads as no.
    const QString bed = QStringLiteral("IFNULL(%1, 0) = :wert").arg(q(feld));
    a.sql = auswahl(datei, mitEinschraenkung(bed, anm, a.parameter));
    return a;
}

QString datumsFeld(int code) {
    switch (code) {
    case 9:
        return QStringLiteral("ADKontakt");
    case 10:
        return QStringLiteral("Erfasst");
    case 11:
        return QStringLiteral("Geaendert");
    default:
        return QString();
    }
}

Anweisung datumsbereich(const QString& datei, const QString& feld, const QDate& von, const QDate& bis,
                        const Anmeldung& anm) {
    Anweisung a;
    // Dates are stored as ISO text, so the range compares as text.
    a.parameter.insert(QStringLiteral(":von"), von.toString(Qt::ISODate));
    a.parameter.insert(QStringLiteral(":bis"), bis.toString(Qt::ISODate));
    const QString f = q(feld);
    const QString bed = QStringLiteral("%1 >= :von AND %1 <= :bis").arg(f);
    a.sql = auswahl(datei, mitEinschraenkung(bed, anm, a.parameter)) + QStringLiteral(" ORDER BY ") + f +
            QStringLiteral(" DESC");
    return a;
}

Teile teile(const QString& sql) {
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    const QList<db::sqltext::Token> t = db::sqltext::tokenize(s);
    // The outer ORDER BY (the last one outside brackets), and the LIMIT behind it.
    int order = -1, ordnungAb = -1;
    for (int i = 0; i + 1 < t.size(); ++i)
        if (t[i].depth == 0 && t[i].is("ORDER") && t[i + 1].is("BY")) {
            order = t[i].pos;
            ordnungAb = i + 2 < t.size() ? t[i + 2].pos : int(s.size());
        }
    int rest = -1;
    for (const auto& tok : t)
        if (tok.depth == 0 && tok.is("LIMIT") && tok.pos > order) {
            rest = tok.pos;
            break;
        }
    Teile out;
    const int basisEnde = order >= 0 ? order : (rest >= 0 ? rest : int(s.size()));
    out.basis = s.left(basisEnde).trimmed();
    if (order >= 0) out.ordnung = s.mid(ordnungAb, (rest >= 0 ? rest : int(s.size())) - ordnungAb).trimmed();
    if (rest >= 0) out.rest = s.mid(rest).trimmed();
    return out;
}

QString ohneOrderBy(const QString& sql) {
    const Teile t = teile(sql);
    return t.rest.isEmpty() ? t.basis : t.basis + QLatin1Char(' ') + t.rest;
}

Anweisung sortiert(const Anweisung& ansicht, const QString& datei, const QString& feld, bool absteigend,
                   const Anmeldung& anm) {
    Anweisung a = ansicht.sql.trimmed().isEmpty() ? plainListe(datei, anm) : ansicht;
    const Teile t = teile(a.sql);
    a.sql = t.basis + QStringLiteral("\nORDER BY ") + q(feld) + richtung(absteigend);
    if (!t.rest.isEmpty()) a.sql += QLatin1Char(' ') + t.rest;
    return a;
}

QString mitSpaltenSortierung(const QString& sql, const QString& feld, bool absteigend) {
    const Teile t = teile(sql);
    QString s = t.basis + QStringLiteral("\nORDER BY ") + q(feld) + richtung(absteigend);
    if (!t.ordnung.isEmpty()) s += QStringLiteral(", ") + t.ordnung;
    if (!t.rest.isEmpty()) s += QLatin1Char(' ') + t.rest;
    return s;
}

bool istAbfrage(const QString& sql) {
    const QList<db::sqltext::Token> t = db::sqltext::tokenize(sql);
    if (t.isEmpty()) return false;
    // A bracketed query begins with its brackets.
    for (const auto& tok : t) {
        if (tok.kind == db::sqltext::Token::Punct && tok.text == QLatin1String("(")) continue;
        return tok.is("SELECT") || tok.is("WITH") || tok.is("VALUES");
    }
    return false;
}

Anweisung sqlEingabe(const QString& sql, const Anmeldung& anm) {
    Anweisung a;
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    if (!anm.nurEigene()) {
        a.sql = s;
        return a;
    }
    a.parameter.insert(kBearbeiter, anm.name);
    a.sql =
        QStringLiteral("SELECT * FROM (\n") + s + QStringLiteral("\n) WHERE \"Bearbeiter\" = ") + kBearbeiter;
    return a;
}

} // namespace liste
