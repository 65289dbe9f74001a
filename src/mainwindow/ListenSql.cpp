/*
 * Builds the statements of the address list as text together with their bound values. The views
 * form a condition, pass it through mitEinschraenkung, which adds the editor restriction when the
 * login calls for it, and let auswahl write the SELECT; datumsbereich leaves the restriction out.
 * The sorting functions work on finished statements: db::splitOrderBy takes them apart, and base,
 * order and rest are joined again.
 */
#include "mainwindow/ListenSql.h"

#include "platform/db/Sql.h"
#include "platform/db/Table.h"

namespace liste {

namespace {

const QString kBearbeiter = QStringLiteral(":bearbeiter");

QString q(const QString& name) {
    return db::quoteName(name);
}

// Adds the editor restriction to a condition (empty: none yet).
QString mitEinschraenkung(const QString& bedingung, const Anmeldung& anm, QVariantMap& p) {
    // The value goes into `p` only together with its placeholder, so statement and parameters
    // agree. The two conditions are joined by a bare AND: a `bedingung` with an OR at its top
    // level must bring its own brackets, or the restriction would bind to its last part alone.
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

Anweisung plainListe(const QString& datei, const Anmeldung& anm, const QString& ordnung) {
    Anweisung a;
    a.sql = auswahl(datei, mitEinschraenkung(QString(), anm, a.parameter));
    if (!ordnung.isEmpty()) a.sql += QStringLiteral(" ORDER BY ") + q(ordnung);
    return a;
}

Anweisung buchstabe(const QString& datei, const QString& spalte, const QString& buchstabe,
                    const Anmeldung& anm) {
    Anweisung a;
    // The letter is a value: LIKE's own wildcards in it match themselves.
    a.parameter.insert(QStringLiteral(":buchstabe"), db::likeStartsWith(buchstabe));
    const QString bed = db::likeCondition(q(spalte), QStringLiteral(":buchstabe"));
    a.sql = auswahl(datei, mitEinschraenkung(bed, anm, a.parameter));
    return a;
}

Anweisung kennzeichen(const QString& datei, const QString& feld, bool wert, const Anmeldung& anm) {
    Anweisung a;
    a.parameter.insert(QStringLiteral(":wert"), wert ? 1 : 0);
    // An empty yes/no field reads as no.
    const QString bed = db::emptyAsNo(q(feld)) + QStringLiteral(" = :wert");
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

Anweisung datumsbereich(const QString& datei, const QString& feld, const QDate& von, const QDate& bis) {
    Anweisung a;
    // Dates are stored as ISO text, so the range compares as text.
    a.parameter.insert(QStringLiteral(":von"), von.toString(Qt::ISODate));
    a.parameter.insert(QStringLiteral(":bis"), bis.toString(Qt::ISODate));
    const QString f = q(feld);
    // ISO text puts the year first, so text order is date order: 2024-02-09 lies before
    // 2024-02-10. This holds for plain days; a value with a time behind the last day would compare
    // greater than :bis and drop out.
    const QString bed = QStringLiteral("%1 >= :von AND %1 <= :bis").arg(f);
    a.sql = auswahl(datei, bed) + QStringLiteral(" ORDER BY ") + f + QStringLiteral(" DESC");
    return a;
}

QString ohneOrderBy(const QString& sql) {
    const db::SqlParts t = db::splitOrderBy(sql);
    return t.rest.isEmpty() ? t.base : t.base + QLatin1Char(' ') + t.rest;
}

Anweisung sortiert(const Anweisung& ansicht, const QString& datei, const QString& feld, bool absteigend,
                   const Anmeldung& anm) {
    // A view that is given keeps its own parameters; `datei` and `anm` count only when its text is
    // blank.
    Anweisung a = ansicht.sql.trimmed().isEmpty() ? plainListe(datei, anm) : ansicht;
    const db::SqlParts t = db::splitOrderBy(a.sql);
    a.sql = t.base + QStringLiteral("\nORDER BY ") + q(feld) + richtung(absteigend);
    if (!t.rest.isEmpty()) a.sql += QLatin1Char(' ') + t.rest;
    return a;
}

QString mitSpaltenSortierung(const QString& sql, const QString& feld, bool absteigend) {
    return mitSpaltenSortierung(sql, QList<QPair<QString, bool>>{{feld, absteigend}});
}

QString mitSpaltenSortierung(const QString& sql, const QList<QPair<QString, bool>>& spalten) {
    // Sorting by Ort descending turns an order by Firma1 with LIMIT 5 into Ort DESC, Firma1, LIMIT
    // 5: the old terms decide among equal rows. `spalten` must not be empty, since the words ORDER
    // BY are written in any case.
    const db::SqlParts t = db::splitOrderBy(sql);
    QStringList begriffe;
    for (const auto& sp : spalten)
        begriffe << q(sp.first) + richtung(sp.second);
    QString s = t.base + QStringLiteral("\nORDER BY ") + begriffe.join(QStringLiteral(", "));
    if (!t.orderBy.isEmpty()) s += QStringLiteral(", ") + t.orderBy;
    if (!t.rest.isEmpty()) s += QLatin1Char(' ') + t.rest;
    return s;
}

Anweisung sqlEingabe(db::Database* d, const QString& sql, const QString& datei, const Anmeldung& anm,
                     QString* fehler) {
    Anweisung a;
    // Without the restriction the typed text runs as it is, and `fehler` is left untouched.
    if (!anm.nurEigene()) {
        a.sql = sql;
        return a;
    }
    const db::RestrictedStatement r =
        db::withRestrictedTable(d, sql, datei, QStringLiteral("\"Bearbeiter\" = ") + kBearbeiter);
    a.sql = r.sql;
    // A refused statement stays empty and gets no value, as it has no placeholder to bind.
    if (!a.sql.isEmpty()) a.parameter.insert(kBearbeiter, anm.name);
    if (fehler) *fehler = r.message;
    return a;
}

} // namespace liste
