/*
 * Does the reading, parsing and stamping behind the entry dialogs. Each database function opens a
 * cursor of its own that ends with the call, so no state is kept between calls. Database errors
 * are not caught here; the caller decides whether they matter. Both stamp functions go through
 * stemple and differ only in the column they search.
 */
#include "records/Eingabe.h"

#include "addresses/Adresseingabe.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/ui/DateField.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace eingabe {

QString datumZeitText(const QDateTime& zeit) {
    return zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Extra blanks are folded first, so "03.02.2024   9:05" splits into two parts and gives 9:05:00 on
// that day; the date alone gives 00:00:00, and three parts are refused. On false, `ergebnis` is
// left unchanged.
bool leseDatumZeit(const QString& text, QDateTime& ergebnis, const QDateTime& jetzt) {
    const QString t = text.simplified();
    if (t.isEmpty()) {
        ergebnis = jetzt;
        return true;
    }
    const QStringList teile = t.split(QLatin1Char(' '));
    if (teile.size() > 2) return false;
    // The date as the date field reads a typed one.
    const QDate datum = ui::parseTypedDate(teile.first(), jetzt.date()).date;
    if (!datum.isValid()) return false;
    QTime zeit(0, 0);
    if (teile.size() == 2) {
        // H takes hours with or without a leading zero. The form with seconds is tried first;
        // "9:05" fails it and is then read by the shorter one.
        zeit = QTime::fromString(teile.at(1), QStringLiteral("H:mm:ss"));
        if (!zeit.isValid()) zeit = QTime::fromString(teile.at(1), QStringLiteral("H:mm"));
        if (!zeit.isValid()) return false;
    }
    ergebnis = QDateTime(datum, zeit);
    return true;
}

QStringList texte(const QString& tabelle, const QString& spalte) {
    db::Table t;
    t.setDatabaseName(QStringLiteral("ADRDAT"));
    t.setTableName(tabelle);
    t.open();
    QStringList l;
    for (t.first(); !t.eof(); t.next())
        l << t.fieldByName(spalte).asString();
    return l;
}

void sortiere(QStringList& liste) {
    QCollator c(QLocale(QLocale::German, QLocale::Germany));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps entries that differ only in letter case in their previous order.
    std::stable_sort(liste.begin(), liste.end(),
                     [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
}

Anmeldung anmeldung() {
    Anmeldung a;
    db::Table t;
    t.setDatabaseName(QStringLiteral("A1DAT"));
    t.setTableName(QStringLiteral("a1pro"));
    t.open();
    t.first();
    // An empty table is no error: the name stays empty and no log-in is in force.
    if (t.eof()) return a;
    a.name = t.fieldByName(QStringLiteral("PName")).asString();
    a.aktiv = t.fieldByName(QStringLiteral("PwVor")).asBoolean();
    return a;
}

namespace {

// Stamps the match with the lowest Lfdnr, so a number carried by several addresses changes just
// one. `spalte` goes into the SQL unquoted and must be a fixed column name, never input.
bool stemple(const QString& datei, const char* spalte, qint64 wert) {
    db::Query q;
    q.setDatabaseName(QStringLiteral("ADRESSE"));
    q.setRequestLive(true);
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :n ORDER BY Lfdnr")
                 .arg(db::quoteName(datei), QLatin1String(spalte)));
    q.bindValue(QStringLiteral(":n"), wert);
    q.open();
    q.first();
    if (q.eof()) return false;
    db::EditGuard b(q);
    q.fieldByName(QStringLiteral("Geaendert")).setAsDate(QDate::currentDate());
    q.fieldByName(QStringLiteral("PGeaendert")).setAsString(adresseingabe::stempelName());
    b.post();
    return true;
}

} // namespace

// A number below 1 is refused before any query is made.
bool stempleAdresse(const QString& datei, qint64 lfdnr) {
    return lfdnr >= 1 && stemple(datei, "Lfdnr", lfdnr);
}

bool stempleAdresseMitNummer(const QString& datei, qint64 adr1Lfdnr) {
    // Link number 0 belongs to every unnumbered address at once.
    return adr1Lfdnr >= 1 && stemple(datei, "Adr1Lfdnr", adr1Lfdnr);
}

} // namespace eingabe
