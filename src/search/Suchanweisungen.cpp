/*
 * Builds the SELECT statements of the address searches by date, editor, field and partial text,
 * and supplies the entries and column names for choosing among them. Each builder puts its values
 * into the parameter map, forms a condition and passes both to auswahl, which adds the restriction
 * to the editor's own addresses. Most of the builders only return a statement; findeErsteAdresse
 * runs one and returns the key. The last functions read and store settings in the first record of
 * DM1's tblStamm2.
 */
#include "search/Suchanweisungen.h"

#include "core/DM1.h"
#include "core/DbFehler.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace suche {

namespace {

// The same name stands in the SQL text and in the parameter map, so it is kept in one place.
const QString kBearbeiter = QStringLiteral(":bearbeiter");

QString q(const QString& name) {
    return db::quoteName(name);
}

// A value that LIKE compares as it stands.
QString wortlich(const QString& text) {
    // The backslash has to be doubled first; done later, it would also double the ones added for
    // "%" and "_". The text 50%_a becomes 50\%\_a.
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s;
}

// A pattern whose "%" and "_" stay wildcards; only the escape character itself is taken literally.
QString mitPlatzhaltern(const QString& text) {
    QString s = text;
    return s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

// "SELECT * FROM file WHERE (condition)", and the editor's own addresses only when that applies.
QString auswahl(const QString& datei, const QString& bedingung, const liste::Anmeldung& anm, QVariantMap& p,
                const QString& spalten = QStringLiteral("*")) {
    QString s = QStringLiteral("SELECT ") + spalten + QStringLiteral(" FROM ") + q(datei);
    QString wo = bedingung;
    if (anm.nurEigene()) {
        // The editor is bound only when the condition below uses it.
        p.insert(kBearbeiter, anm.name);
        const QString eigene = QStringLiteral("\"Bearbeiter\" = ") + kBearbeiter;
        // The brackets keep an OR in the given condition from escaping the restriction: without
        // them a OR b AND own would let each row matching a through.
        wo = wo.isEmpty() ? eigene : QStringLiteral("(") + wo + QStringLiteral(") AND ") + eigene;
    }
    if (!wo.isEmpty()) s += QStringLiteral(" WHERE ") + wo;
    return s;
}

QCollator deutsch() {
    QCollator c{QLocale(QLocale::German, QLocale::Germany)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

// Columns the partial search leaves out: keys, dates, times, flags, numbers and stamps.
const QSet<QString>& ohneTeilsuche() {
    // Matching is exact, including case, so a column whose spelling differs from the entry stays
    // searchable.
    static const QSet<QString> s{
        "Lfdnr",     "Erfasst",   "Geaendert", "LDKontakt", "LTKontakt", "LGKontakt",  "ADKontakt",
        "ATKontakt", "AGKontakt", "GebDat",    "Umsatz",    "Bild",      "DNr",        "LNr",
        "KNr",       "Marke",     "Sperre",    "KdLfdnr",   "NebenAdr",  "GebTagA",    "DatTagB",
        "KLand",     "LUmsatz",   "SFax",      "SBrief",    "PErfasst",  "PGeaendert", "WVLGrund",
        "Adr1Lfdnr", "SEMail",    "LBesuch",   "WVLDa",     "WVLZeit",   "XLfdnr",     "Erledigt"};
    return s;
}

const QHash<QString, QString>& beschriftungen() {
    static const QHash<QString, QString> h{{"AnsprechP", "Ansprechpartner"},
                                           {"BAnrede", "Briefanrede"},
                                           {"BLand", "Bundesland"},
                                           {"PlzP", "Postfach-Plz"},
                                           {"AFonG", "Fon (geschäftlich)"},
                                           {"AFaxG", "Fax (geschäftlich)"},
                                           {"AFaxP", "Fax (privat)"},
                                           {"AMobil", "Mobil"},
                                           {"EMailG", "eMail (geschäftlich)"},
                                           {"KartenNr", "Kreditkarte-Nr."},
                                           {"GueltigBis", "gültig bis"},
                                           {"Zahlungsbed", "Zahlungsbedingung"},
                                           {"AFonP", "Fon (privat)"},
                                           {"EMailP", "eMail (privat)"},
                                           {"Notiz2", "Sonstiges"}};
    return h;
}

} // namespace

// ---- date and editor searches ----

QStringList datumsEintraege() {
    // The order is tied to datumsSpalte, which maps the same index to a column: "letzter Besuch"
    // at 3 belongs to LBesuch, "Wiedervorlage" at 5 to ADKontakt.
    return {QStringLiteral("erfaßt am"),      QStringLiteral("Geburtsdatum"),
            QStringLiteral("geändert am"),    QStringLiteral("letzter Besuch"),
            QStringLiteral("letzter Umsatz"), QStringLiteral("Wiedervorlage")};
}

QString datumsSpalte(int index) {
    static const char* const spalten[] = {"Erfasst", "GebDat",  "Geaendert",
                                          "LBesuch", "LUmsatz", "ADKontakt"};
    return index >= 0 && index < 6 ? QLatin1String(spalten[index]) : QString();
}

// Both end dates belong to the range. A row whose date is NULL satisfies neither comparison and is
// left out.
liste::Anweisung datumsbereich(const QString& datei, const QString& spalte, const QDate& von,
                               const QDate& bis, const liste::Anmeldung& anm) {
    liste::Anweisung a;
    // Dates are stored as ISO text, so the range compares as text.
    a.parameter.insert(QStringLiteral(":von"), von.toString(Qt::ISODate));
    a.parameter.insert(QStringLiteral(":bis"), bis.toString(Qt::ISODate));
    a.sql = auswahl(datei, QStringLiteral("%1 >= :von AND %1 <= :bis").arg(q(spalte)), anm, a.parameter);
    return a;
}

liste::Anweisung nachBearbeiter(const QString& datei, Stempel stempel, const QString& bearbeiter,
                                const QDate& von, const QDate& bis, const liste::Anmeldung& anm) {
    // The stamp selects a pair of columns, who and when, so the name and the date range refer to
    // the same event: entry or change.
    const bool erfasst = stempel == Stempel::Erfasst;
    const QString wer = erfasst ? QStringLiteral("PErfasst") : QStringLiteral("PGeaendert");
    const QString wann = erfasst ? QStringLiteral("Erfasst") : QStringLiteral("Geaendert");
    liste::Anweisung a;
    // No "%" is added and wildcards are escaped, so the whole name has to match.
    a.parameter.insert(QStringLiteral(":wer"), wortlich(bearbeiter));
    a.parameter.insert(QStringLiteral(":von"), von.toString(Qt::ISODate));
    a.parameter.insert(QStringLiteral(":bis"), bis.toString(Qt::ISODate));
    // An empty name stands for rows without one, whether they hold NULL or an empty text.
    const QString name =
        db::likeCondition(QStringLiteral("coalesce(%1, '')").arg(q(wer)), QStringLiteral(":wer"));
    a.sql = auswahl(datei, name + QStringLiteral(" AND %1 >= :von AND %1 <= :bis").arg(q(wann)), anm,
                    a.parameter);
    return a;
}

QStringList bearbeiterNamen() {
    QStringList namen;
    db::Query b;
    b.setDatabaseName(QStringLiteral("ADRDAT"));
    b.setSql(QStringLiteral("SELECT ") + q(QStringLiteral("BName")) + QStringLiteral(" FROM ") +
             q(QStringLiteral("a1bea")));
    b.open();
    // Names are taken as they come, so empty and repeated ones stay in the list.
    for (b.first(); !b.eof(); b.next())
        namen << b.fieldByName(QStringLiteral("BName")).asString();
    b.close();
    const QCollator c = deutsch();
    std::sort(namen.begin(), namen.end(),
              [&c](const QString& x, const QString& y) { return c.compare(x, y) < 0; });
    return namen;
}

// ---- field and customer-number search ----

QStringList feldEintraege() {
    // Same order as the columns in feldSpalte: "Straße" at 7 stands for Strasse, "Kundennr." at 10
    // for KdNr. A new entry needs its column there and a higher upper bound.
    return {QStringLiteral("Firma 1"),    QStringLiteral("Firma 2"),  QStringLiteral("Branche"),
            QStringLiteral("Gruppe"),     QStringLiteral("Name"),     QStringLiteral("Plz"),
            QStringLiteral("Ort"),        QStringLiteral("Straße"),   QStringLiteral("Suchwert A"),
            QStringLiteral("Suchwert B"), QStringLiteral("Kundennr.")};
}

QString feldSpalte(int index) {
    static const char* const spalten[] = {"Firma1", "Firma2",  "Branche",   "Gruppe",    "Name", "Plz",
                                          "Ort",    "Strasse", "SuchwertA", "SuchwertB", "KdNr"};
    return index >= 0 && index < 11 ? QLatin1String(spalten[index]) : QString();
}

liste::Anweisung ersteAdresse(const QString& datei, const QString& spalte, const QString& wert, bool anfang,
                              const liste::Anmeldung& anm) {
    liste::Anweisung a;
    // With `anfang` the value need only begin the column; otherwise the whole column must match,
    // with "%" and "_" taken as plain characters.
    a.parameter.insert(QStringLiteral(":wert"), anfang ? db::likeStartsWith(wert) : wortlich(wert));
    // Only the key is selected, because findeErsteAdresse reads a single value. Of several matches
    // the one with the lowest Lfdnr wins.
    a.sql = auswahl(datei, db::likeCondition(q(spalte), QStringLiteral(":wert")), anm, a.parameter,
                    q(QStringLiteral("Lfdnr"))) +
            QStringLiteral(" ORDER BY ") + q(QStringLiteral("Lfdnr")) + QStringLiteral(" LIMIT 1");
    return a;
}

qint64 findeErsteAdresse(const liste::Anweisung& a) {
    db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE"));
    if (!d) return -1;
    const QVariant k = d->scalar(a.sql, a.parameter);
    // No matching row and a NULL key both end as -1, like a missing database.
    return k.isValid() && !k.isNull() ? k.toLongLong() : -1;
}

// ---- partial search ----

QList<Teilspalte> teilSpalten(const QString& datei) {
    QList<Teilspalte> l;
    db::Database* d = db::Database::byAlias(QStringLiteral("ADRESSE"));
    if (!d || datei.isEmpty() || !d->tableExists(datei)) return l;
    for (const db::FieldDef& f : d->fieldDefs(datei)) {
        if (ohneTeilsuche().contains(f.name)) continue;
        // A column without a label is shown under its own name; the real name stays beside it for
        // the statement.
        l.append({f.name, beschriftungen().value(f.name, f.name)});
    }
    const QCollator c = deutsch();
    // The order follows the displayed text, so BLand is sorted under "Bundesland".
    std::stable_sort(l.begin(), l.end(), [&c](const Teilspalte& x, const Teilspalte& y) {
        return c.compare(x.anzeige, y.anzeige) < 0;
    });
    return l;
}

bool istTelefonSpalte(const QString& spalte) {
    static const QSet<QString> s{"Fax1",  "Fax2",  "Fon1",   "Fon2",   "AFaxP",
                                 "AFaxG", "AFonG", "AMobil", "Mobil1", "Mobil2"};
    return s.contains(spalte);
}

QString telefonMuster(const QString& wert) {
    QString m;
    for (int i = 0; i < wert.size(); ++i) {
        const QChar c = wert.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
        // What counts is the place in the typed value: "030" gives "0%3%0", but "+49 30" gives
        // "%4%9%3%0", since the plus sign holds position 0. The gaps let the stored number contain
        // blanks, slashes or further digits.
        if (i > 0) m += QLatin1Char('%');
        m += c;
    }
    return m;
}

liste::Anweisung teilSuche(const QString& datei, const QStringList& spalten, const QString& wert, int modus,
                           const liste::Anmeldung& anm) {
    liste::Anweisung a;
    // A mode out of range yields a statement with empty sql.
    if (modus < AmAnfang || modus > GanzesWort) return a;
    QStringList bedingungen;
    for (const QString& spalte : spalten) {
        QString vergleich = wert;
        if (istTelefonSpalte(spalte)) {
            vergleich = telefonMuster(wert);
            // A value without digits says nothing about a telephone number; with a "%" added it
            // would match any stored number, so the column is left out.
            if (vergleich.isEmpty()) continue;
        } else {
            vergleich = mitPlatzhaltern(wert);
        }
        // For "Weg", AmAnfang compares with "Weg%", Teilstring with "%Weg%", and GanzesWort with
        // "Weg" unchanged.
        if (modus == AmAnfang) vergleich += QLatin1Char('%');
        if (modus == Teilstring) vergleich = QLatin1Char('%') + vergleich + QLatin1Char('%');
        // The number is the count of conditions so far, so names start at :w0 and skipped columns
        // leave no gap.
        const QString p = QStringLiteral(":w%1").arg(bedingungen.size());
        a.parameter.insert(p, vergleich);
        bedingungen << db::likeCondition(q(spalte), p);
    }
    // Has to return before auswahl, which drops the WHERE for an empty condition and would then
    // select the whole file.
    if (bedingungen.isEmpty()) return {};
    a.sql = auswahl(datei, bedingungen.join(QStringLiteral(" OR ")), anm, a.parameter);
    return a;
}

// ---- settings ----

namespace {

// Gives the table placed on its first record, or null when the data module is missing, the table
// is closed or it has no record. The call moves the record position of the table in DM1.
db::Table* stamm2() {
    if (!DM1) return nullptr;
    db::Table& t = DM1->tblStamm2;
    if (!t.active()) return nullptr;
    t.first();
    return t.isEmpty() ? nullptr : &t;
}

} // namespace

int leseEinstellung(const QString& feld, int vorgabe) {
    db::Table* st = stamm2();
    // The default applies only when there is no record to read from, not when the record holds 0.
    return st ? st->fieldByName(feld).asInteger() : vorgabe;
}

void merkeEinstellung(const QString& feld, int wert) {
    db::Table* st = stamm2();
    // With no record to write to, the setting is dropped without a message.
    if (!st) return;
    try {
        st->edit();
        st->fieldByName(feld).setAsInteger(wert);
        st->post();
    } catch (const db::Error& e) {
        // A setting that cannot be kept is said; the dialog closes all the same.
        st->cancel();
        // The edit has been cancelled by now, so the table is not left in edit state while the
        // error is reported.
        zeigeDbFehler(e);
    }
}

} // namespace suche
