/*
 * Describes the sales views as table rows and supplies what their prints need. A caller finds its
 * row through artVon, gets the names for the designer from variablen and felder, and at print time
 * asks wert for each name's real value from the current AW2 row and the header data. druckOrdnung
 * picks the sort column and druckSql turns it into the statement that reads AW2. The names in
 * variablen and felder and the comparisons in wert have to match letter for letter.
 */
#include "records/Umsatzansicht.h"

#include "core/Umsatz.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "platform/text/ValueText.h"
#include "printing/PrintRun.h"

// The shipped projects live in a resource of this library.
static void ladeFormularRessource() {
    // Q_INIT_RESOURCE must not be used inside a namespace, which is why this helper stands outside
    // umsatzansicht.
    Q_INIT_RESOURCE(formulare);
}

namespace umsatzansicht {

// Kinds 1 and 2 share window class, layout and columns, and differ in the setting that keeps their
// window state and in their list project.
const std::vector<Art>& arten() {
    // clang-format off
    static const std::vector<Art> a = {
        // kind  class              setting  layout      project        columns           file-dialog message              designer message                         position text
        {0, "TZeigUmsGesEin1", "AUmsE", "UmsatzA1", "Umsatz4.lst", Spalten::Einzeln, "Es wird schon gedruckt!",       "...kann Designer nicht starten!...",     true},
        {1, "TZeigUmsGes1",    "AUmsG", "UmsatzA2", "Umsatz5.lst", Spalten::Gesamt,  "...es wird schon gedruckt...", "...kann Designer nicht starten...",      true},
        {2, "TZeigUmsGes1",    "AUmsD", "UmsatzA2", "Umsatz6.lst", Spalten::Gesamt,  "...es wird schon gedruckt...", "...kann Designer nicht starten...",      true},
        {3, "TZeigUmsText1",   "AUmsT", "UmsatzA3", "Umsatz7.lst", Spalten::Text,    "Es wird schon gedruckt!",       "Kann Designer nicht starten!",           false},
    };
    // clang-format on
    return a;
}

// The pointer leads into the static table, so it stays valid after the call and must not be
// deleted.
const Art* artVon(int umsatzAnsicht) {
    for (const Art& a : arten())
        if (a.art == umsatzAnsicht) return &a;
    return nullptr;
}

// Four rows give three names, since TZeigUmsGes1 serves two kinds.
QStringList klassen() {
    QStringList k;
    for (const Art& a : arten())
        if (!k.contains(QLatin1String(a.klasse))) k << QLatin1String(a.klasse);
    return k;
}

// "Eva" and "Muster" give "Eva Muster"; without a first name the name stands alone, with no
// leading blank.
QString vornameName(const QString& vorname, const QString& name) {
    return vorname.isEmpty() ? name : vorname + QLatin1Char(' ') + name;
}

// Gives "Muster, Eva", or "Muster" without a first name; an empty name gives an empty text even
// when a first name is there.
QString nameVorname1(const QString& vorname, const QString& name) {
    if (name.isEmpty()) return QString();
    return vorname.isEmpty() ? name : name + QStringLiteral(", ") + vorname;
}

QString nameVorname2(const QString& vorname, const QString& name) {
    return name.isEmpty() ? QString() : name + QLatin1Char(' ') + vorname;
}

std::vector<Name> variablen(int projekttyp) {
    std::vector<Name> v = {
        {"vonDatum", "01.03.2026"},
        {"bisDatum", "31.03.2026"},
        {"VornameName", "Eva Muster"},
        {"NameVorname1", "Muster, Eva"},
        {"NameVorname2", "Muster Eva"},
        {"Vorname", "Eva"},
        {"Name", "Muster"},
        {"Firma1", "Muster GmbH"},
        {"Firma2", "Vertrieb"},
        {"Gesamtbetrag", umsatz::BetragText(1234.5)},
        {"Kundennr.", "K-1001"},
    };
    // "Seite" has no branch in wert, which answers an empty string for it.
    if (projekttyp != 1) v.push_back({"Seite", "1"});
    return v;
}

// Gesamt gets neither "Zeit" nor "Text", Text gets "Text" only, and Einzeln gets both, which makes
// 14, 15 and 16 fields. The order in which they are pushed is the order of definition.
std::vector<Name> felder(Spalten spalten) {
    const bool einzeln = spalten == Spalten::Einzeln;
    std::vector<Name> f = {{"vonDatum", "01.03.2026"}, {"bisDatum", "31.03.2026"}, {"Datum", "15.03.2026"}};
    if (einzeln) f.push_back({"Zeit", "10:30:00"});
    f.push_back({"Betrag", umsatz::BetragText(123.45)});
    if (spalten != Spalten::Gesamt) f.push_back({"Text", "Beratung"});
    const std::vector<Name> rest = {
        {"Bearbeiter", "Eva"},
        {"Gesamtbetrag", umsatz::BetragText(1234.5)},
        {"Firma1", "Muster GmbH"},
        {"Firma2", "Vertrieb"},
        {"Vorname", "Eva"},
        {"Name", "Muster"},
        {"VornameName", "Eva Muster"},
        {"NameVorname1", "Muster, Eva"},
        {"NameVorname2", "Muster Eva"},
        {"Kundennr.", "K-1001"},
    };
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
}

// Names are compared case-sensitively, and an unknown one gives an empty string instead of an
// error. Range and grand total come from `kopf` and are the same on every row; the rest is read
// from the row on which `zeile` stands, so the caller moves the cursor.
QString wert(const QString& name, db::DataSet& zeile, const Kopf& kopf) {
    auto spalte = [&](const char* feld) { return zeile.fieldByName(QLatin1String(feld)).asString(); };
    if (name == QLatin1String("vonDatum")) return text::date(kopf.von);
    if (name == QLatin1String("bisDatum")) return text::date(kopf.bis);
    if (name == QLatin1String("Gesamtbetrag")) return umsatz::BetragText(kopf.summe);
    if (name == QLatin1String("VornameName")) return vornameName(spalte("Text6"), spalte("Text5"));
    if (name == QLatin1String("NameVorname1")) return nameVorname1(spalte("Text6"), spalte("Text5"));
    if (name == QLatin1String("NameVorname2")) return nameVorname2(spalte("Text6"), spalte("Text5"));
    if (name == QLatin1String("Vorname")) return spalte("Text6");
    if (name == QLatin1String("Name")) return spalte("Text5");
    if (name == QLatin1String("Firma1")) return spalte("Text3");
    if (name == QLatin1String("Firma2")) return spalte("Text4");
    if (name == QLatin1String("Kundennr.")) return spalte("Text8");
    if (name == QLatin1String("Datum"))
        return text::date(zeile.fieldByName(QStringLiteral("Datum")).asDate());
    if (name == QLatin1String("Zeit")) return text::time(zeile.fieldByName(QStringLiteral("Zeit")).asTime());
    if (name == QLatin1String("Betrag"))
        return umsatz::BetragText(zeile.fieldByName(QStringLiteral("Betrag")).asFloat());
    if (name == QLatin1String("Text")) return spalte("Text7");
    if (name == QLatin1String("Bearbeiter")) return spalte("Bearbeiter");
    return QString();
}

// With a descending sort on "Betrag" but a view showing only "" and "Datum", the result is "Datum"
// ascending: the direction is dropped together with the sort it belonged to. If no column is bound
// to a field, the returned order is empty and druckSql falls back to rowid.
Ordnung druckOrdnung(const QString& sortFeld, bool absteigend, const QStringList& felderInAnsicht) {
    if (!sortFeld.isEmpty() && felderInAnsicht.contains(sortFeld, Qt::CaseInsensitive))
        return {sortFeld, absteigend};
    for (const QString& f : felderInAnsicht)
        if (!f.isEmpty()) return {f, false};
    return {};
}

QString druckSql(const Ordnung& ordnung) {
    const QString aw2 = QStringLiteral("AW2");
    const db::Database* d = db::Database::byAlias(QStringLiteral("A1DAT"));
    QString spalte;
    // A column name cannot be bound as a parameter, so the name is looked up without regard to
    // case and the table's own spelling is quoted into the statement. If the database is not
    // found, the list is empty and no column matches.
    for (const db::FieldDef& f : d ? d->fieldDefs(aw2) : db::FieldDefs())
        if (f.name.compare(ordnung.feld, Qt::CaseInsensitive) == 0) spalte = db::quoteName(f.name);
    // A name AW2 does not have never reaches the statement: the stored order then.
    if (spalte.isEmpty()) spalte = QStringLiteral("rowid");
    return QStringLiteral("SELECT * FROM AW2 ORDER BY ") + spalte +
           (ordnung.absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

// Taken from the same table as the views, so a new row there also adds its project to the files to
// be put in place.
QStringList mitgelieferteProjekte() {
    QStringList l;
    for (const Art& a : arten())
        l << QLatin1String(a.projekt);
    return l;
}

QStringList legeProjekteAn(const QString& formularOrdner) {
    // The resource has to be registered before the projects are copied out of it.
    ladeFormularRessource();
    return printing::legeMitgelieferteProjekteAn(formularOrdner, mitgelieferteProjekte());
}

} // namespace umsatzansicht
