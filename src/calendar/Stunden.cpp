/*
 * Turns day entries, persons and settings into rows of the hours database and reads them back,
 * through free functions that work on the database passed in. A day travels from Eingabe through
 * berechne, which derives the column values, to speichere, which appends or changes the row. The
 * settings row names the table in use: aktiviere, waehleStandard and loesche rewrite it and
 * leseStamm returns it. Lists come from listenSql followed by bindeBereich, while summen repeats
 * the same date condition so that totals and rows agree.
 */
#include "calendar/Stunden.h"

#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"

#include <QRegularExpression>

namespace stunden {

namespace {

const QString kStamm = QStringLiteral("StammStd");
const QString kPersonen = QStringLiteral("Personen");
constexpr int kWTagBreite = 12;

// Picks the same row that leseStamm reads, so a write changes what the next read returns even if
// the table holds several rows.
QString erstesStamm() {
    return QStringLiteral("(SELECT rowid FROM \"StammStd\" ORDER BY rowid LIMIT 1)");
}

} // namespace

// A table name cannot be a bound parameter and ends up in the statement text, so it is checked
// against this pattern first. Stunden0 and Stunden12 pass; Stunden without digits and stunden5
// with a small s do not.
bool gueltigerTabellenname(const QString& name) {
    static const QRegularExpression muster(QStringLiteral("^Stunden[0-9]{1,18}$"));
    return muster.match(name).hasMatch();
}

QString tabellenname(qint64 nummer) {
    return QStringLiteral("Stunden") + QString::number(nummer);
}

QString ungueltigeTabelleText(const QString& name) {
    return QStringLiteral(
               "Die Stundentabelle \"%1\" kann nicht verwendet werden.\n\nStundentabellen heißen "
               "\"Stunden\" mit der Nummer der Person (Stunden0 für die Standarddatei). Wählen Sie "
               "in der Personenverwaltung eine Person oder die Standarddatei aus.")
        .arg(name);
}

Stamm leseStamm(db::Database& d) {
    db::Query q;
    q.setDatabase(&d);
    q.setSql(QStringLiteral("SELECT StdNummer, StdName, StdVorname, StdDatei, StdUser, StdWin FROM "
                            "\"StammStd\" ORDER BY rowid LIMIT 1"));
    q.open();
    Stamm s;
    if (q.isEmpty()) throw db::Error(QStringLiteral("Die Tabelle StammStd hat keine Zeile"));
    s.nummer = q.field(0).asLargeInt();
    s.name = q.field(1).asString();
    s.vorname = q.field(2).asString();
    s.datei = q.field(3).asString();
    s.user = q.field(4).asString();
    // A StdWin without a value is NULL and counts as a normal window.
    s.normal = q.field(5).isNull() ? true : q.field(5).asBoolean();
    return s;
}

void merkeFenster(db::Database& d, const QString& datei, bool normal) {
    d.exec(QStringLiteral("UPDATE \"StammStd\" SET StdDatei = ?, StdWin = ? WHERE rowid = ") + erstesStamm(),
           {}, {datei, normal});
}

namespace {

QVariant oderNull(scheduler::ClockTime t) {
    return t.isValid() ? QVariant(t.text()) : QVariant();
}

} // namespace

// Works on plain values without touching the database. From 08:00 to 16:00 with a pause of 30,
// minuten is 480, stdoPau 8.0 and stdmPau (480 - 30) / 60 = 7.5.
Tageswerte berechne(const Eingabe& e, const std::function<QString(int)>& wochentagLang) {
    Tageswerte w;
    bool ok = false;
    const int pause = e.pause.trimmed().toInt(&ok);
    w.pause = ok ? pause : 0;
    // Both times are resolved before they are compared. The exchange then keeps the minutes from
    // going negative: start 16:00 and end 08:00 on one day count as 08:00 to 16:00.
    scheduler::ClockTime start = e.start.resolved(), ende = e.ende.resolved();
    if (ende.moment() < start.moment()) std::swap(start, ende);
    // Real minutes between the moments, whole minutes only.
    w.minuten = start.moment().secsTo(ende.moment()) / 60;
    const QDate tag = start.date();
    w.aDatum = tag;
    w.jahr = tag.year();
    w.monat = tag.month();
    // weekNumber gives the ISO week while jahr is the calendar year: 1 January 2021 gets week 53
    // with year 2021.
    w.kw = tag.weekNumber();
    // Qt counts Monday 1 to Sunday 7. The remainder moves Sunday to the front: Sunday 7 % 7 + 1 =
    // 1, Monday 2, Saturday 7.
    w.wochentag = tag.dayOfWeek() % 7 + 1;
    w.wTag = wochentagLang ? wochentagLang(w.wochentag).left(kWTagBreite) : QString();
    w.stdoPau = double(w.minuten) * (1.0 / 60.0);
    // A pause of zero or below is not subtracted, so both hour values are then equal.
    w.stdmPau = w.pause > 0 ? double(w.minuten - w.pause) * (1.0 / 60.0) : w.stdoPau;
    w.anfangszeit = start;
    w.endzeit = ende;
    w.feiertag = e.art == Feiertag;
    w.urlaub = e.art == Urlaub;
    w.krank = e.art == Krank;
    w.fehltag = e.art == Fehltag;
    // A holiday is left out of this branch and keeps its times, pause and hours.
    if (e.art == Urlaub || e.art == Krank || e.art == Fehltag) {
        // A day of absence: midnight of both days, no pause, no hours.
        w.anfangszeit = scheduler::ClockTime(start.date(), QTime(0, 0));
        w.endzeit = scheduler::ClockTime(ende.date(), QTime(0, 0));
        w.pause = 0;
        w.stdoPau = 0;
        w.stdmPau = 0;
    }
    w.notiz = e.notiz;
    return w;
}

qint64 speichere(db::Database& d, const QString& tabelle, const Stamm& stamm, const Tageswerte& w,
                 qint64 lfdnr) {
    if (!gueltigerTabellenname(tabelle)) throw db::Error(ungueltigeTabelleText(tabelle));
    const QStringList spalten{"Nummer",      "Art",       "Name",  "Vorname",  "ADatum",  "KW",    "Jahr",
                              "Monat",       "Wochentag", "WTag",  "Feiertag", "Urlaub",  "Krank", "Fehltag",
                              "Anfangszeit", "Endzeit",   "Pause", "StdoPau",  "StdmPau", "Notiz"};
    // Same order as spalten: the two lists are matched by position alone, so a new column needs
    // its entry at the same place in both.
    const QVariantList werte{stamm.nummer,
                             QString(),
                             stamm.name,
                             stamm.vorname,
                             w.aDatum,
                             w.kw,
                             w.jahr,
                             w.monat,
                             w.wochentag,
                             w.wTag,
                             w.feiertag,
                             w.urlaub,
                             w.krank,
                             w.fehltag,
                             oderNull(w.anfangszeit),
                             oderNull(w.endzeit),
                             w.pause,
                             w.stdoPau,
                             w.stdmPau,
                             w.notiz};
    const QString name = db::quoteName(tabelle);
    if (lfdnr < 1) {
        QStringList marken;
        for (int i = 0; i < spalten.size(); ++i)
            marken << QStringLiteral("?");
        // insertRest supplies further column names and the nulls for them. Both texts stand
        // directly behind the lists in the pattern below, so they have to bring their own leading
        // comma.
        const db::Database::InsertRest rest = d.insertRest(tabelle, spalten);
        d.exec(QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)")
                   .arg(name, spalten.join(QLatin1String(", ")), rest.columns,
                        marken.join(QLatin1String(", ")), rest.nulls),
               {}, werte);
        return d.lastInsertId();
    }
    QStringList setzen;
    for (const QString& s : spalten)
        setzen << s + QStringLiteral(" = ?");
    QVariantList alle = werte;
    // The row number goes last because its mark in WHERE follows the marks of the columns. If no
    // row was changed, the row is gone, and this is reported instead of inserting it anew.
    alle << lfdnr;
    if (d.exec(QStringLiteral("UPDATE %1 SET %2 WHERE Lfdnr = ?").arg(name, setzen.join(QLatin1String(", "))),
               {}, alle) == 0)
        throw db::Error(QStringLiteral("Der Datensatz %1 ist nicht mehr vorhanden").arg(lfdnr));
    return lfdnr;
}

Pruefung pruefeNeu(db::Database& d, const QString& nummerText, const QString& name, const QString& vorname) {
    if (name.trimmed().isEmpty()) return Pruefung::NameLeer;
    if (vorname.trimmed().isEmpty()) return Pruefung::VornameLeer;
    bool ok = false;
    const qint64 nummer = nummerText.trimmed().toLongLong(&ok);
    if (!ok) return Pruefung::NummerUngueltig;
    if (nummer < 1) return Pruefung::NummerNichtPositiv;
    if (d.scalar(QStringLiteral("SELECT 1 FROM \"Personen\" WHERE Nummer = ? LIMIT 1"), {}, {nummer})
            .isValid())
        return Pruefung::NummerVorhanden;
    if (d.tableExists(tabellenname(nummer))) return Pruefung::TabelleVorhanden;
    return Pruefung::Ok;
}

// Does not test for duplicates itself, so pruefeNeu has to have answered Ok beforehand. An error
// from the insert or from creating the table leaves before commit and drops both steps.
void legeAn(db::Database& d, qint64 nummer, const QString& name, const QString& vorname) {
    db::Database::Transaction tx(d, true);
    d.insertRow(kPersonen, {{QStringLiteral("Nummer"), nummer},
                            {QStringLiteral("Name"), name},
                            {QStringLiteral("Vorname"), vorname}});
    schema::create(d, schema::stundenTabelle(tabellenname(nummer)));
    tx.commit();
}

void aendere(db::Database& d, qint64 nummer, const QString& name, const QString& vorname) {
    d.exec(QStringLiteral("UPDATE \"Personen\" SET Name = ?, Vorname = ? WHERE Nummer = ?"), {},
           {name, vorname, nummer});
}

void loesche(db::Database& d, qint64 nummer) {
    db::Database::Transaction tx(d, true);
    const QString tabelle = tabellenname(nummer);
    if (d.tableExists(tabelle)) d.deleteTable(tabelle);
    d.exec(QStringLiteral("DELETE FROM \"Personen\" WHERE Nummer = ?"), {}, {nummer});
    // Asked after the DELETE and within the same transaction, so the person just removed no longer
    // counts.
    if (!hatPersonen(d))
        d.exec(QStringLiteral(
                   "UPDATE \"StammStd\" SET StdDatei = 'Stunden0', StdUser = 'Standard', StdNummer = 0 "
                   "WHERE rowid = ") +
               erstesStamm());
    tx.commit();
}

void aktiviere(db::Database& d, qint64 nummer, const QString& name, const QString& vorname) {
    d.exec(QStringLiteral("UPDATE \"StammStd\" SET StdDatei = ?, StdUser = ?, StdNummer = ?, StdName = ?, "
                          "StdVorname = ? WHERE rowid = ") +
               erstesStamm(),
           {}, {tabellenname(nummer), vorname + QLatin1Char(' ') + name, nummer, name, vorname});
}

void waehleStandard(db::Database& d) {
    d.exec(
        QStringLiteral("UPDATE \"StammStd\" SET StdDatei = 'Stunden0', StdUser = 'Standard', StdNummer = 0, "
                       "StdName = 'Standard' WHERE rowid = ") +
        erstesStamm());
}

bool hatPersonen(db::Database& d) {
    return d.scalar(QStringLiteral("SELECT 1 FROM \"Personen\" LIMIT 1")).isValid();
}

// tabelle and ordnung become part of the statement text and must not hold unchecked input. With a
// range set, bindeBereich has to follow with the same Bereich before the query is opened.
QString listenSql(const QString& tabelle, const Bereich& b, const QString& ordnung) {
    QString sql = QStringLiteral("SELECT * FROM ") + db::quoteName(tabelle);
    if (b.an) sql += QStringLiteral(" WHERE ADatum >= :von AND ADatum <= :bis");
    if (!ordnung.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordnung;
    return sql;
}

// Clears first, because a query reused for all rows must not carry dates for marks its new
// statement lacks.
void bindeBereich(db::Query& q, const Bereich& b) {
    q.clearBindings();
    if (!b.an) return;
    q.bindValue(QStringLiteral(":von"), b.von);
    q.bindValue(QStringLiteral(":bis"), b.bis);
}

bool hatZeilen(db::Database& d, const QString& tabelle) {
    return d.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteName(tabelle))).isValid();
}

// The date condition has to stay the same as in listenSql, or the printed totals would cover other
// rows than the list.
Summen summen(db::Database& d, const QString& tabelle, const Bereich& b) {
    QString sql =
        QStringLiteral("SELECT COUNT(*), SUM(Pause), SUM(Feiertag), SUM(Urlaub), SUM(Krank), "
                       "SUM(Fehltag), TOTAL(StdmPau), TOTAL(StdoPau), MIN(ADatum), MAX(ADatum) FROM ") +
        db::quoteName(tabelle);
    if (b.an) sql += QStringLiteral(" WHERE ADatum >= :von AND ADatum <= :bis");
    db::Query q;
    q.setDatabase(&d);
    q.setSql(sql);
    bindeBereich(q, b);
    q.open();
    Summen s;
    // An aggregate without GROUP BY returns one row even for an empty table, so no isEmpty test is
    // needed.
    s.zeilen = q.field(0).asLargeInt();
    s.pause = q.field(1).asLargeInt();
    s.feiertag = q.field(2).asLargeInt();
    s.urlaub = q.field(3).asLargeInt();
    s.krank = q.field(4).asLargeInt();
    s.fehltag = q.field(5).asLargeInt();
    s.stdmPau = q.field(6).asFloat();
    s.stdoPau = q.field(7).asFloat();
    // The date is read from the first ten characters of the text: 2020-01-31 00:00:00 becomes
    // 2020-01-31. Without rows the result is an invalid date.
    s.frueheste = QDate::fromString(q.field(8).asString().left(10), Qt::ISODate);
    s.spaeteste = QDate::fromString(q.field(9).asString().left(10), Qt::ISODate);
    return s;
}

QString zweiStellen(double wert) {
    return QString::asprintf("%.2f", wert);
}

QString stundeMinute(const QDateTime& zeit) {
    if (!zeit.isValid()) return QString();
    return QString::asprintf("%02d:%02d", zeit.time().hour(), zeit.time().minute());
}

} // namespace stunden
