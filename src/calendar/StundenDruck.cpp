/*
 * Prints an hours list by giving the report engine a set of named values and a cursor to walk
 * through. The same names exist twice: with fixed samples for the designer, defined by
 * definiereMuster, and with reader functions in drucke that fetch the value from the current row.
 * Totals and period are worked out by the caller and arrive in Druck. Which project file belongs
 * to which list is kept in the first row of drvor, read by vorlage and written by merkeVorlage.
 */
#include "calendar/StundenDruck.h"

#include "core/Datenbanken.h"
#include "core/KalenderTexte.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/Job.h"
#include "platform/text/ValueText.h"
#include "printing/PrintRun.h"

#include <QWidget>

namespace stundendruck {

namespace {

struct Muster {
    const char* name;
    const char* wert;
};

// List projects refer to these names, so renaming one breaks the projects that use it. drucke
// supplies readers for them apart from Seite.
const Muster kVariablen[] = {{"vonDatum", "01.01.2020"}, {"bisDatum", "31.01.2020"}, {"Nummer", "1"},
                             {"Name", "Mustermann"},     {"Vorname", "Erika"},       {"Seite", "1"}};

// Has to stay in step with the field list in drucke, which carries the same names. The samples fit
// together as one day: 08:00 to 16:00 less 30 minutes gives 7,50 of 8,00 hours.
const Muster kFelder[] = {{"Datum", "03.01.2020"},
                          {"WochentagLang", "Freitag"},
                          {"WochentagKurz", "Fr."},
                          {"Anfangszeit", "08:00"},
                          {"Endzeit", "16:00"},
                          {"Pause", "30"},
                          {"StundenMinusPause", "7,50"},
                          {"StundenOhnePause", "8,00"},
                          {"Feiertag", "0"},
                          {"Urlaub", "0"},
                          {"Krank", "0"},
                          {"Fehltag", "0"},
                          {"FeiertagGesamt", "0"},
                          {"UrlaubGesamt", "0"},
                          {"KrankGesamt", "0"},
                          {"FehltagGesamt", "0"},
                          {"PauseGesamt", "30"},
                          {"StundenMinusPauseGesamt", "7,50"},
                          {"StundenOhnePauseGesamt", "8,00"},
                          {"Notiz", "Notizzeile 1"}};

// Indexed by list number minus 1. The names go into the statement as text, since a column cannot
// be a bound parameter.
const QString kSpalten[] = {QStringLiteral("StdVorlage1"), QStringLiteral("StdVorlage2"),
                            QStringLiteral("StdVorlage3"), QStringLiteral("StdVorlage4")};

QString datum(db::DataSet& z, const char* spalte) {
    db::Field& f = z.fieldByName(QLatin1String(spalte));
    return f.isNull() ? QString() : text::date(f.asDate());
}
QString zahl(db::DataSet& z, const char* spalte) {
    return QString::number(z.fieldByName(QLatin1String(spalte)).asLargeInt());
}
QString textVon(db::DataSet& z, const char* spalte) {
    return z.fieldByName(QLatin1String(spalte)).asString();
}

} // namespace

QStringList variablen() {
    QStringList l;
    for (const Muster& m : kVariablen)
        l << QLatin1String(m.name);
    return l;
}

QStringList felder() {
    QStringList l;
    for (const Muster& m : kFelder)
        l << QLatin1String(m.name);
    return l;
}

// Variables and fields are two separate sets, each opened by its own start call before its names
// are defined. An unknown job number defines nothing.
void definiereMuster(int job) {
    report::Job* j = report::job(job);
    if (!j) return;
    j->defineVariableStart();
    for (const Muster& m : kVariablen)
        j->defineVariable(QLatin1String(m.name), QString::fromUtf8(m.wert));
    j->defineFieldStart();
    for (const Muster& m : kFelder)
        j->defineField(QLatin1String(m.name), QString::fromUtf8(m.wert));
}

printing::PrintRunResult drucke(const Druck& d, db::Query& zeilen) {
    const stunden::Summen& s = d.summen;
    // The printed period is that of the rows, not of the chosen range: a range from 1 to 31
    // January with rows from the 3rd to the 20th prints the 3rd and the 20th.
    const QString von = text::date(s.frueheste), bis = text::date(s.spaeteste);
    // The short weekday names come from the appointment settings, read once for the run.
    QString kurz[8];
    try {
        // An error here, such as a missing table, does not stop the print; weekday names not read
        // by then stay empty.
        db::Table termin;
        termin.setDatabase(&OffeneDatenbank("A1DAT"));
        termin.setTableName(QStringLiteral("stammtermin"));
        termin.open();
        termin.first();
        for (int tag = 1; tag <= 7; ++tag)
            GetWochentagKurz(termin, tag, kurz[tag]);
    } catch (const db::Error&) {
        // The field stays empty.
    }
    db::Query& z = zeilen;
    // The readers hold the query by reference and run later, once for whatever row it stands on
    // then. The query therefore has to stay open until the run is over.
    std::vector<printing::PrintName> v = {
        {QStringLiteral("vonDatum"), [von] { return von; }},
        {QStringLiteral("bisDatum"), [bis] { return bis; }},
        {QStringLiteral("Nummer"), [&z] { return zahl(z, "Nummer"); }},
        {QStringLiteral("Name"), [&z] { return textVon(z, "Name"); }},
        {QStringLiteral("Vorname"), [&z] { return textVon(z, "Vorname"); }},
    };
    // Day values are read from the current row when asked for. The totals are turned into text
    // once, here, and kept in their readers, so they are the same on all rows.
    std::vector<printing::PrintName> f = {
        {QStringLiteral("Datum"), [&z] { return datum(z, "ADatum"); }},
        {QStringLiteral("WochentagLang"), [&z] { return textVon(z, "WTag"); }},
        {QStringLiteral("WochentagKurz"),
         [&z, kurz] {
             // The stored weekday serves as the index into kurz; a value outside 1 to 7 prints as
             // empty instead of reading past the array.
             const qint64 tag = z.fieldByName(QStringLiteral("Wochentag")).asLargeInt();
             return tag >= 1 && tag <= 7 ? kurz[tag] : QString();
         }},
        {QStringLiteral("Anfangszeit"),
         [&z] { return stunden::stundeMinute(z.fieldByName(QStringLiteral("Anfangszeit")).asDateTime()); }},
        {QStringLiteral("Endzeit"),
         [&z] { return stunden::stundeMinute(z.fieldByName(QStringLiteral("Endzeit")).asDateTime()); }},
        {QStringLiteral("Pause"), [&z] { return zahl(z, "Pause"); }},
        {QStringLiteral("StundenMinusPause"),
         [&z] { return stunden::zweiStellen(z.fieldByName(QStringLiteral("StdmPau")).asFloat()); }},
        {QStringLiteral("StundenOhnePause"),
         [&z] { return stunden::zweiStellen(z.fieldByName(QStringLiteral("StdoPau")).asFloat()); }},
        {QStringLiteral("Feiertag"), [&z] { return zahl(z, "Feiertag"); }},
        {QStringLiteral("Urlaub"), [&z] { return zahl(z, "Urlaub"); }},
        {QStringLiteral("Krank"), [&z] { return zahl(z, "Krank"); }},
        {QStringLiteral("Fehltag"), [&z] { return zahl(z, "Fehltag"); }},
        {QStringLiteral("FeiertagGesamt"), [n = QString::number(s.feiertag)] { return n; }},
        {QStringLiteral("UrlaubGesamt"), [n = QString::number(s.urlaub)] { return n; }},
        {QStringLiteral("KrankGesamt"), [n = QString::number(s.krank)] { return n; }},
        {QStringLiteral("FehltagGesamt"), [n = QString::number(s.fehltag)] { return n; }},
        {QStringLiteral("PauseGesamt"), [n = QString::number(s.pause)] { return n; }},
        {QStringLiteral("StundenMinusPauseGesamt"), [n = stunden::zweiStellen(s.stdmPau)] { return n; }},
        {QStringLiteral("StundenOhnePauseGesamt"), [n = stunden::zweiStellen(s.stdoPau)] { return n; }},
        {QStringLiteral("Notiz"), [&z] { return textVon(z, "Notiz"); }},
    };

    // Wraps the caller's query for the run. It is a local object, so runPrint has to finish before
    // this function returns.
    printing::ListenQuelle quelle(zeilen);
    // The run writes nothing.
    quelle.liesInBloecken(true);
    printing::PrintRunSetup r = printing::listRunSetup(d.fenster, d.optionswort, 2, d.vorlage, quelle);
    r.defineCatalogue = definiereMuster;
    r.variables = std::move(v);
    r.fields = std::move(f);
    r.focusGrid = d.fokusListe;
    return printing::runPrint(r);
}

// A number outside 1 to 4, a missing row and a NULL column all give an empty text, which
// druckeListe reports as no template set.
QString vorlage(int liste) {
    if (liste < 1 || liste > 4) return QString();
    return OffeneDatenbank("ADRDAT")
        .scalar(QStringLiteral("SELECT %1 FROM drvor ORDER BY rowid LIMIT 1").arg(kSpalten[liste - 1]))
        .toString();
}

void merkeVorlage(int liste, const QString& dateiname) {
    if (liste < 1 || liste > 4) return;
    db::Database& d = OffeneDatenbank("ADRDAT");
    db::Database::Transaction tx(d, true);
    // The UPDATE below needs a row to change, so an empty drvor gets one first. Both steps share
    // the transaction, so a failed UPDATE leaves no blank row behind.
    if (!d.scalar(QStringLiteral("SELECT 1 FROM drvor LIMIT 1")).isValid())
        d.insertRow(QStringLiteral("drvor"), {});
    d.exec(QStringLiteral(
               "UPDATE drvor SET %1 = ? WHERE rowid = (SELECT rowid FROM drvor ORDER BY rowid LIMIT 1)")
               .arg(kSpalten[liste - 1]),
           {}, {dateiname});
    tx.commit();
}

} // namespace stundendruck
