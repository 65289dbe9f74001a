/*
 * Reads, deletes and prints the appointments of a1term whose start falls in a range of days.
 * bereichsSql only leaves the placeholders :von and :nach, which bindeBereich has to fill before
 * the query is opened. For the print, gemeinsameNamen and feldNamen pair each name with a function
 * that reads the current row, so drucke can hand the run one set of functions that serves row
 * after row. The name lists of druckVariablen and druckFelder come from the same two tables, which
 * keeps them in step with what a print defines.
 */
#include "calendar/TerminListe.h"

#include "core/Datenbanken.h"
#include "core/KalenderTexte.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/text/ValueText.h"
#include "printing/Druckwerte.h"
#include "printing/PrintRun.h"

#include <QWidget>

namespace terminliste {

namespace {

// Keys per DELETE statement: 4500 keys make batches of 2000, 2000 and 500.
constexpr int kStapel = 2000;

// The range as bound values: from the first day's midnight to the midnight after the last day, so that
// an appointment in the evening of the last day is listed too.
QString vonText(const QDate& von) {
    return von.isValid() ? von.toString(Qt::ISODate) : QString();
}
QString nachText(const QDate& bis) {
    // The bound is exclusive. For a range ending on 31 March it is 1 April: an appointment at
    // 23:30 on the 31st is listed, one at 00:00 on the 1st is not.
    return bis.isValid() ? bis.addDays(1).toString(Qt::ISODate) : QString();
}

// This helper and the next two give empty text both for a NULL value and for a column the data set
// does not have, so a print over fewer columns still runs.
QString datumVon(db::DataSet& z, const char* spalte) {
    db::Field* f = z.findField(QLatin1String(spalte));
    return f && !f->isNull() ? text::date(f->asDateTime().date()) : QString();
}
QString zeitVon(db::DataSet& z, const char* spalte) {
    db::Field* f = z.findField(QLatin1String(spalte));
    return f && !f->isNull() ? text::time(f->asDateTime().time()) : QString();
}
QString datumZeitVon(db::DataSet& z, const char* spalte) {
    db::Field* f = z.findField(QLatin1String(spalte));
    return f && !f->isNull() ? text::dateTime(f->asDateTime()) : QString();
}
QString textVon(db::DataSet& z, const char* spalte) {
    db::Field* f = z.findField(QLatin1String(spalte));
    return f ? f->asString() : QString();
}
// A NULL list position reads as none (-1), never as the first entry.
int positionVon(db::DataSet& z, const char* spalte) {
    // A missing column gives -1 as well, the same as NULL.
    db::Field* f = z.findField(QLatin1String(spalte));
    return f && !f->isNull() ? f->asInteger() : -1;
}

// `wert` holds no row of its own; it reads whatever row the data set passed to it stands on when
// it is called.
struct Name {
    const char* name;
    std::function<QString(db::DataSet&)> wert;
};

// The names of variables and fields alike, in the order the run defines them.
const std::vector<Name>& gemeinsameNamen() {
    // Built once on first use and kept for the rest of the program, so callers may hold on to the
    // reference and to the name pointers.
    static const std::vector<Name> namen = {
        {"Termin_Bearbeiter", [](db::DataSet& z) { return textVon(z, "User"); }},
        {"Termin_Art", [](db::DataSet& z) { return textVon(z, "Art"); }},
        {"Termin_Grund", [](db::DataSet& z) { return textVon(z, "Subject"); }},
        {"Termin_AnfangDatum", [](db::DataSet& z) { return datumVon(z, "Starttime"); }},
        {"Termin_AnfangZeit", [](db::DataSet& z) { return zeitVon(z, "Starttime"); }},
        {"Termin_EndeDatum", [](db::DataSet& z) { return datumVon(z, "Endtime"); }},
        {"Termin_EndeZeit", [](db::DataSet& z) { return zeitVon(z, "Endtime"); }},
        {"Termin_Notiz", [](db::DataSet& z) { return textVon(z, "Notes"); }},
    };
    return namen;
}

// Names only the list fields carry.
const std::vector<Name>& feldNamen() {
    static const std::vector<Name> namen = {
        {"Termin_Anfang", [](db::DataSet& z) { return datumZeitVon(z, "Starttime"); }},
        {"Termin_Ende", [](db::DataSet& z) { return datumZeitVon(z, "Endtime"); }},
        {"Termin_Prioritaet",
         [](db::DataSet& z) {
             QString t;
             // The text comes back through the reference parameter, hence the local variable.
             GetPrioritaetText(positionVon(z, "TPrio"), t);
             return t;
         }},
        {"Termin_Status",
         [](db::DataSet& z) {
             QString t;
             GetStatusText(positionVon(z, "TSta"), t);
             return t;
         }},
        {"Termin_Woher", [](db::DataSet& z) { return textVon(z, "TermA"); }},
    };
    return namen;
}

} // namespace

// The order is joined into the text because column names cannot be bound like values: "Starttime
// DESC" gives "... ORDER BY Starttime DESC". The range condition is repeated in bereichHatTermine
// and has to be changed in both places.
QString bereichsSql(const QString& ordnung) {
    QString sql = QStringLiteral("SELECT * FROM a1term WHERE Starttime >= :von AND Starttime < :nach");
    if (!ordnung.isEmpty()) sql += QStringLiteral(" ORDER BY ") + ordnung;
    return sql;
}

// Old bindings are cleared first because the windows reuse their queries. Callers set the
// statement, then bind, then open.
void bindeBereich(db::Query& q, const QDate& von, const QDate& bis) {
    q.clearBindings();
    q.bindValue(QStringLiteral(":von"), vonText(von));
    q.bindValue(QStringLiteral(":nach"), nachText(bis));
}

// Asks the table itself, not the list's query, so appointments hidden by a column filter count
// too. LIMIT 1 ends the search at the first hit, and a result without a row comes back as an
// invalid value.
bool bereichHatTermine(const QDate& von, const QDate& bis) {
    db::Database& d = OffeneDatenbank("ADRDAT");
    return d
        .scalar(QStringLiteral("SELECT 1 FROM a1term WHERE Starttime >= :von AND Starttime < :nach LIMIT 1"),
                {{QStringLiteral(":von"), vonText(von)}, {QStringLiteral(":nach"), nachText(bis)}})
        .isValid();
}

db::WalkResult loesche(const std::vector<qint64>& lfdnrs, db::Progress* fortschritt) {
    db::Database& d = OffeneDatenbank("ADRDAT");
    // Each batch reports the rows really deleted, not the keys it was given: with 3 of 2000
    // already gone it answers 1997.
    return db::inBatches(lfdnrs, kStapel, fortschritt, &d, [&](db::Batch& b) {
        // Appointments another workstation deleted meanwhile count as skipped.
        return qint64(d.exec(QStringLiteral("DELETE FROM a1term WHERE ") +
                             db::inKeys(QStringLiteral("Lfdnr"), b.keys)));
    });
}

// Eight shared names and the two range dates, in the order in which drucke builds its variables.
QStringList druckVariablen() {
    QStringList l;
    for (const Name& n : gemeinsameNamen())
        l << QLatin1String(n.name);
    return l << QStringLiteral("vonDatum") << QStringLiteral("bisDatum");
}

// Everything from druckVariablen, then the five names only fields carry, then the own columns.
// With three own columns that makes 10 + 5 + 3 = 18 names.
QStringList druckFelder(const QStringList& eigene) {
    QStringList l = druckVariablen();
    for (const Name& n : feldNamen())
        l << QLatin1String(n.name);
    return l + eigene;
}

printing::PrintRunResult drucke(const Druck& d, db::DataSet& zeilen, db::DataSet* adressen) {
    // The address current in the main list gives the own columns, once for the whole run.
    QStringList eigene, eigeneWerte;
    // Without an open address set `eigene` stays empty, and the print defines no own columns at
    // all.
    if (adressen && adressen->active()) {
        eigene = printing::eigeneSpalten(*adressen);
        // An open set without a current row still supplies its column names, with empty values, so
        // a form that uses them finds them.
        const bool da = !adressen->isEmpty() && !adressen->eof();
        for (const QString& n : eigene)
            eigeneWerte << (da ? adressen->fieldByName(n).asString() : QString());
    }
    const QString von = text::date(d.von);
    const QString bis = text::date(d.bis);
    std::vector<printing::PrintName> variablen;
    // Each function refers to `zeilen` but copies its reader, so the value is fetched when the run
    // asks for it, from the row current at that time. The range dates and own columns below are
    // fixed copies, the same on every row.
    for (const Name& n : gemeinsameNamen())
        variablen.push_back({QLatin1String(n.name), [&zeilen, w = n.wert] { return w(zeilen); }});
    variablen.push_back({QStringLiteral("vonDatum"), [von] { return von; }});
    variablen.push_back({QStringLiteral("bisDatum"), [bis] { return bis; }});
    // Copied before `variablen` is moved into the setup further down; the other way round the
    // fields would lack the shared names.
    std::vector<printing::PrintName> felder = variablen;
    for (const Name& n : feldNamen())
        felder.push_back({QLatin1String(n.name), [&zeilen, w = n.wert] { return w(zeilen); }});
    for (int i = 0; i < eigene.size(); ++i)
        felder.push_back({eigene[i], [w = eigeneWerte[i]] { return w; }});

    // A local object the setup is built over, so it has to live until runPrint returns at the end
    // of this function.
    printing::ListenQuelle quelle(zeilen);
    // The run writes nothing.
    quelle.liesInBloecken(true);
    printing::PrintRunSetup s =
        printing::listRunSetup(d.fenster, d.optionswort, d.projekttyp, d.vorlage, quelle);
    const int typ = d.projekttyp;
    // Captures copies only, so the catalogue does not depend on the locals of this function.
    s.defineCatalogue = [eigene, typ](int job) { printing::terminKatalog(eigene, job, typ); };
    s.variables = std::move(variablen);
    // Only project type 2 gets fields; other types print with the variables alone.
    if (d.projekttyp == 2) s.fields = std::move(felder);
    s.focusGrid = d.fokusListe;
    return printing::runPrint(s);
}

} // namespace terminliste
