/*
 * Turns the names a report project prints into text. Constant tables tie a name to a row, a column
 * and a text form; the builder functions string these tables together into one name set per kind
 * of run, in an order that matters. alsDrucknamen() wraps the names in callbacks, and a callback
 * runs druckwert(), which picks the row from Druckzeilen, finds the column and has it formatted.
 * The caller supplies the rows and their found flags and keeps them current from record to record.
 * The date range and the month name come from shared globals instead of a row.
 */
#include "printing/Druckwerte.h"

#include "core/Shared.h"
#include "core/report/Catalogue.h"
#include "platform/db/DataSet.h"
#include "platform/report/Job.h"
#include "platform/text/ValueText.h"

#include <QDateTime>

#include <algorithm>

namespace printing {

namespace {

// One line of the constant tables, in plain C strings. anhaengen() turns it into a Druckname,
// whose position then stays at -1, so these names find their column by name and not by number.
struct Eintrag {
    const char* name;
    Zeile zeile;
    const char* spalte; // null: the name itself
    Form form;
};

constexpr Zeile H = Zeile::Haupt;
constexpr Zeile Z = Zeile::Zusatz;
constexpr Form T = Form::Text;
constexpr Form D = Form::Datum;

// The main address, in the order the runs define it.
// clang-format off
const Eintrag kHauptadresse[] = {
    {"letzter_Besuch", H, "LBesuch", D},         {"erfasst_am", H, "Erfasst", D},
    {"geaendert_am", H, "Geaendert", D},         {"Wiedervorlage", H, "ADKontakt", D},
    {"WiedervorlageGrund", H, "WVLGrund", T},    {"WiedervorlageZeit", H, "WVLZeit", Form::Zeit},
    {"Firma1", H, nullptr, T},                   {"Firma2", H, nullptr, T},
    {"Branche", H, nullptr, T},                  {"Abteilung", H, nullptr, T},
    {"Anrede", H, nullptr, T},                   {"Titel", H, nullptr, T},
    {"Vorname", H, nullptr, T},                  {"Nachname", H, "Name", T},
    {"Vorname-Name", H, nullptr, Form::VornameName}, {"Name-Vorname", H, nullptr, Form::NameVorname},
    {"Briefanrede", H, "BAnrede", T},            {"Land", H, nullptr, T},
    {"Bundesland", H, "BLand", T},               {"Plz", H, nullptr, T},
    {"Ort", H, nullptr, T},                      {"Strasse", H, nullptr, T},
    {"Postfach", H, nullptr, T},                 {"Postfach-Plz", H, "PlzP", T},
    {"Suchwert_A", H, "SuchwertA", T},           {"Suchwert_B", H, "SuchwertB", T},
    {"Gruppe", H, nullptr, T},                   {"Kundennr.", H, "KdNr", T},
    {"Fon1", H, nullptr, T},                     {"Fon2", H, nullptr, T},
    {"Fax1", H, nullptr, T},                     {"Fax2", H, nullptr, T},
    {"Mobil1", H, nullptr, T},                   {"Mobil2", H, nullptr, T},
    {"eMail1", H, "EMail1", T},                  {"eMail2", H, "EMail2", T},
    {"Internet1", H, nullptr, T},                {"Internet2", H, nullptr, T},
    {"GebDat", H, nullptr, D},                   {"GebDat-Heute", H, "GebDat", Form::GebDatHeute},
    {"Sonstiges", Z, "Notiz", T},                {"Notiz", Z, "Notiz2", T},
    {"Bank", H, nullptr, T},                     {"Blz", H, nullptr, T},
    {"KtNr", H, nullptr, T},                     {"IBAN", H, nullptr, T},
    {"BIC", H, nullptr, T},                      {"UstID1", H, nullptr, T},
    {"UstID2", H, nullptr, T},                   {"Kreditkarte", H, nullptr, T},
    {"Kreditkarte-Nr.", H, "KartenNr", T},       {"gueltigbis", H, "GueltigBis", T},
    {"Zahlungsbed.", H, "Zahlungsbed", T},       {"Umsatz", H, nullptr, Form::Waehrung},
    {"lUmsatz", H, "LUmsatz", D},                {"vonDatum", Zeile::DatumVon, nullptr, D},
    {"bisDatum", Zeile::DatumBis, nullptr, D},
};

// The first secondary address: "NebenAdr_" + suffix.
const Eintrag kNebenadresse[] = {
    {"Firma1", Zeile::Neben, nullptr, T},  {"Firma2", Zeile::Neben, nullptr, T},
    {"Branche", Zeile::Neben, nullptr, T}, {"Abteilung", Zeile::Neben, nullptr, T},
    {"Titel", Zeile::Neben, nullptr, T},   {"Anrede", Zeile::Neben, nullptr, T},
    {"Vorname", Zeile::Neben, nullptr, T}, {"Nachname", Zeile::Neben, "Name", T},
    {"Briefanrede", Zeile::Neben, "BAnrede", T}, {"Land", Zeile::Neben, nullptr, T},
    {"Bundesland", Zeile::Neben, "BLand", T}, {"Plz", Zeile::Neben, nullptr, T},
    {"Ort", Zeile::Neben, nullptr, T},     {"Strasse", Zeile::Neben, nullptr, T},
    {"Postfach", Zeile::Neben, nullptr, T}, {"Postfach-Plz", Zeile::Neben, "PlzP", T},
    {"Suchwert_A", Zeile::Neben, "SuchwertA", T}, {"Suchwert_B", Zeile::Neben, "SuchwertB", T},
    {"Gruppe", Zeile::Neben, nullptr, T},  {"Kundennr.", Zeile::Neben, "KdNr", T},
    {"Fon1", Zeile::Neben, nullptr, T},    {"Fon2", Zeile::Neben, nullptr, T},
    {"Fax1", Zeile::Neben, nullptr, T},    {"Fax2", Zeile::Neben, nullptr, T},
    {"Mobil1", Zeile::Neben, nullptr, T},  {"Mobil2", Zeile::Neben, nullptr, T},
    {"eMail1", Zeile::Neben, "EMail1", T}, {"eMail2", Zeile::Neben, "EMail2", T},
    {"Internet1", Zeile::Neben, nullptr, T}, {"Internet2", Zeile::Neben, nullptr, T},
    {"Ansprechp.", Zeile::Neben, "AnsprechP", T}, {"Beruf", Zeile::Neben, nullptr, T},
    {"Position", Zeile::Neben, nullptr, T}, {"Fon (ge.)", Zeile::Neben, "AFonG", T},
    {"Fon (pr.)", Zeile::Neben, "AFonP", T}, {"Fax (ge.)", Zeile::Neben, "AFaxG", T},
    {"Fax (pr.)", Zeile::Neben, "AFaxP", T}, {"Mobil", Zeile::Neben, "AMobil", T},
    {"eMail (ge.)", Zeile::Neben, "EMailG", T}, {"eMail (pr.)", Zeile::Neben, "EMailP", T},
    {"GebDat", Zeile::Neben, nullptr, D},  {"Bank", Zeile::Neben, nullptr, T},
    {"Blz", Zeile::Neben, nullptr, T},     {"KtNr", Zeile::Neben, nullptr, T},
    {"IBAN", Zeile::Neben, nullptr, T},    {"BIC", Zeile::Neben, nullptr, T},
    {"UstID1", Zeile::Neben, nullptr, T},  {"UstID2", Zeile::Neben, nullptr, T},
    {"Kreditkarte", Zeile::Neben, nullptr, T}, {"Kreditkarte-Nr.", Zeile::Neben, "KartenNr", T},
    {"gueltigbis", Zeile::Neben, "GueltigBis", T}, {"Zahlungsbed.", Zeile::Neben, "Zahlungsbed", T},
    {"Umsatz", Zeile::Neben, nullptr, Form::Waehrung}, {"lUmsatz", Zeile::Neben, "LUmsatz", D},
};

// Kept apart from the main address because adressSatz() puts it at a different place for fields
// than for variables. Both names read the same column: the first prints the path as text, the
// second hands it over as a picture.
const Eintrag kBild[] = {
    {"BildPfad", Z, "AdrBild", T},
    {"Bild", Z, "AdrBild", Form::Bild},
};

// The names say more than the forms do: Doku_DatumZeit has Form::Datum, so it prints the date
// without a time.
const Eintrag kDokument[] = {
    {"Doku_Art", Zeile::Doku, "Art", T},           {"Doku_Dokument", Zeile::Doku, "Text", T},
    {"Doku_Dokument_Alternativ", Zeile::Doku, "Text2", T}, {"Doku_Datei", Zeile::Doku, "Datei", T},
    {"Doku_Bemerkung", Zeile::Doku, "Bemerkung", T}, {"Doku_DatumZeit", Zeile::Doku, "Anlage", D},
    {"Doku_Bearbeiter", Zeile::Doku, "Bearbeiter", T},
};

// kontaktlisteNamen() looks for Kont_Datum by its exact name and moves it to the work row, so
// renaming it here means changing it there too.
const Eintrag kKontakt[] = {
    {"Kont_Art", Zeile::Kontakt, "Art", T},       {"Kont_Bemerkung", Zeile::Kontakt, "Bemerkung", T},
    {"Kont_Notiz", Zeile::Kontakt, "Text", T},    {"Kont_Datum", Zeile::Kontakt, "Datum", D},
    {"Kont_Bearbeiter", Zeile::Kontakt, "Bearbeiter", T},
};

// Yes/no columns of the main row, so they print empty when the address was not found, not "nein".
const Eintrag kMerker[] = {
    {"Sperre", H, nullptr, Form::JaNein},        {"Markierung", H, "Marke", Form::JaNein},
    {"Serienbrief", H, "SBrief", Form::JaNein},  {"Serien-eMail", H, "SEMail", Form::JaNein},
};

// Brings its own vonDatum and bisDatum, since an appointment set does not contain the main address
// table that has them otherwise.
const Eintrag kTermin[] = {
    {"Termin_ResourceName", Zeile::Arbeit, "ResName", T}, {"Termin_Grund", Zeile::Arbeit, "Grund", T},
    {"Termin_Ort", Zeile::Arbeit, "Ort", T},
    {"Termin_Startzeit", Zeile::Arbeit, "Startzeit", Form::DatumZeit},
    {"Termin_Endzeit", Zeile::Arbeit, "Endzeit", Form::DatumZeit},
    {"Termin_Text", Zeile::Arbeit, "Text", T},
    {"vonDatum", Zeile::DatumVon, nullptr, D},   {"bisDatum", Zeile::DatumBis, nullptr, D},
};

// Unlike the appointments, the tasks carry no date range names.
const Eintrag kAufgabe[] = {
    {"Aufgabe_Startzeit", Zeile::Arbeit, "Startzeit", Form::DatumZeit},
    {"Aufgabe_Endzeit", Zeile::Arbeit, "Endzeit", Form::DatumZeit},
    {"Aufgabe_Aufgabe", Zeile::Arbeit, "Aufgabe", T}, {"Aufgabe_Prioritaet", Zeile::Arbeit, "Prio", T},
    {"Aufgabe_Status", Zeile::Arbeit, "Status", T},   {"Aufgabe_Kundennr.", Zeile::Arbeit, "KdNr", T},
    {"Aufgabe_Bearbeiter", Zeile::Arbeit, "Bearbeiter", T}, {"Aufgabe_Text", Zeile::Arbeit, "TextM", T},
};
// clang-format on

template <size_t N> void anhaengen(Namensatz& satz, const Eintrag (&tabelle)[N], const char* vorsilbe = "") {
    for (const Eintrag& e : tabelle) {
        // The prefix goes on the print name only. With "NebenAdr_" the entry Firma1 becomes
        // NebenAdr_Firma1 but still reads the column Firma1.
        const QString name = QLatin1String(vorsilbe) + QString::fromUtf8(e.name);
        satz.push_back(
            {name, e.zeile, e.spalte ? QString::fromUtf8(e.spalte) : QString::fromUtf8(e.name), e.form});
    }
}

// Own columns are read by position, with the column name left empty. Entry i stands for column 53
// + i, so the third name reads column 55. The list must therefore start at column 53 and have no
// gaps, as eigeneSpalten() delivers it; a filtered or sorted list would print the values of other
// columns.
void eigeneAnhaengen(Namensatz& satz, const QStringList& eigene) {
    for (int i = 0; i < eigene.size(); ++i)
        satz.push_back({eigene[i], Zeile::Haupt, QString(), Form::Text, kErsteEigene + i});
}

// Birthday runs read the birth date from the work row.
void geburtstagAusArbeitszeile(Namensatz& satz) {
    // Compares whole names, so NebenAdr_GebDat keeps reading the secondary address. The forms stay
    // as they are; just the row and the column change.
    for (Druckname& n : satz)
        if (n.name == QLatin1String("GebDat") || n.name == QLatin1String("GebDat-Heute")) {
            n.zeile = Zeile::Arbeit;
            n.spalte = QStringLiteral("Datum");
        }
}

// The one builder behind all address sets. `felder` moves the picture names in front of the own
// columns, `monat` adds the month name. The order of the calls is the order of definition, and an
// own column that bears the name of an earlier entry relies on coming after it.
Namensatz adressSatz(const QStringList& eigene, bool felder, bool monat) {
    Namensatz satz;
    anhaengen(satz, kHauptadresse);
    if (monat) satz.push_back({QStringLiteral("Monat"), Zeile::Monat, QString(), Form::Text});
    if (felder) anhaengen(satz, kBild);
    eigeneAnhaengen(satz, eigene);
    anhaengen(satz, kNebenadresse, "NebenAdr_");
    // Counterpart of the insertion above: the two conditions exclude each other, so the picture
    // names appear once in either set.
    if (!felder) anhaengen(satz, kBild);
    anhaengen(satz, kDokument);
    anhaengen(satz, kKontakt);
    anhaengen(satz, kMerker);
    return satz;
}

// Formats a single column. The switch has no default, so a compiler can warn when a new Form is
// not handled here; the return at the end covers the forms that break out.
QString feldText(db::Field& f, Form form) {
    switch (form) {
    case Form::Text:
        return f.asString();
    case Form::Datum:
        return text::date(f.asDate());
    case Form::DatumZeit:
        return text::dateTime(f.asDateTime());
    case Form::Zeit:
        return text::time(f.asTime());
    case Form::Waehrung:
        return text::currency(f.asFloat());
    case Form::JaNein:
        return text::yesNo(f.asBoolean());
    case Form::GebDatHeute: {
        const QDate d = f.asDate();
        // An invalid QDate gives 0 for day and month, so without this check an empty birth date
        // would print as "0.0." and the year.
        if (!d.isValid()) return QString();
        // Put together as text without leading zeros, and without building a QDate for this year.
        // 29 February 1980 thus gives "29.2.2026" in 2026, although that year has no such day.
        return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(heute()().year());
    }
    // The text is the path; that it is a picture is told to the report by the type set in
    // alsDrucknamen().
    case Form::Bild:
        return f.asString();
    // These two need two columns and are put together in druckwert() before it gets here. Reached
    // through feldwert(), they give the plain text of the one field.
    case Form::VornameName:
    case Form::NameVorname:
        break;
    }
    return f.asString();
}

QString spaltenText(db::DataSet& ds, const QString& spalte) {
    db::Field* f = ds.findField(spalte);
    return f ? f->asString() : QString();
}

} // namespace

QString feldwert(db::Field& f, Form form) {
    return feldText(f, form);
}

QStringList eigeneSpalten(db::DataSet& haupt) {
    QStringList namen;
    // Stops at whichever comes first, position 76 or the last column of the table. A table with 60
    // columns yields the seven names at 53 to 59, one with 53 or fewer an empty list.
    for (int i = kErsteEigene; i <= kLetzteEigene && i < haupt.fieldCount(); ++i)
        namen << haupt.field(i).fieldName();
    return namen;
}

Namensatz adressVariablen(const QStringList& eigene) {
    return adressSatz(eigene, false, false);
}
Namensatz adressFelder(const QStringList& eigene) {
    return adressSatz(eigene, true, false);
}

Namensatz geburtstagVariablen(const QStringList& eigene) {
    Namensatz satz = adressSatz(eigene, false, true);
    // Must follow the building of the set, since it changes entries that are already in it.
    geburtstagAusArbeitszeile(satz);
    return satz;
}

Namensatz geburtstagFelder(const QStringList& eigene) {
    Namensatz satz = adressSatz(eigene, true, true);
    geburtstagAusArbeitszeile(satz);
    return satz;
}

Namensatz kontaktlisteNamen(const QStringList& eigene) {
    Namensatz satz = adressSatz(eigene, false, false);
    // Only the date moves to the work row, where its column is called Datum as well. The other
    // contact names go on reading the contact row.
    for (Druckname& n : satz)
        if (n.name == QLatin1String("Kont_Datum")) n.zeile = Zeile::Arbeit;
    return satz;
}

Namensatz terminNamen() {
    Namensatz satz;
    anhaengen(satz, kTermin);
    return satz;
}

Namensatz aufgabenNamen() {
    Namensatz satz;
    anhaengen(satz, kAufgabe);
    return satz;
}

// Gives the pointer alone, without asking whether the row was found; da() answers that. The date
// range and the month have no row and give null.
db::DataSet* Druckzeilen::zeile(Zeile z) const {
    switch (z) {
    case Zeile::Haupt:
        return haupt;
    case Zeile::Neben:
        return neben;
    case Zeile::Doku:
        return doku;
    case Zeile::Kontakt:
        return kontakt;
    case Zeile::Zusatz:
        return zusatz;
    case Zeile::Arbeit:
        return arbeit;
    default:
        return nullptr;
    }
}

// A row counts when the run found it and its data set is there; a pointer alone may stand on
// another record's row.
bool Druckzeilen::da(Zeile z) const {
    switch (z) {
    case Zeile::Haupt:
        return hauptDa && haupt;
    case Zeile::Neben:
        return nebenDa && neben;
    case Zeile::Doku:
        return dokuDa && doku;
    case Zeile::Kontakt:
        return kontaktDa && kontakt;
    case Zeile::Zusatz:
        return zusatzDa && zusatz;
    case Zeile::Arbeit:
        return arbeitDa && arbeit;
    default:
        // The values without a row are always available. For them true does not mean that zeile()
        // gives a pointer, so handle them before dereferencing, as druckwert() does.
        return true;
    }
}

void terminKatalog(const QStringList& eigene, int job, int projekttyp) {
    DefineLLVariablenTermin(eigene, job, projekttyp);
    if (projekttyp == 2) DefineLLFelderTermin(eigene, job);
}

QString druckwert(const Druckname& n, const Druckzeilen& z) {
    // Values from the shared globals come first, as they need no row and print even when the
    // address was not found.
    switch (n.zeile) {
    case Zeile::DatumVon:
        return text::date(DatumVon);
    case Zeile::DatumBis:
        return text::date(DatumBis);
    case Zeile::Monat:
        return GeburtsMonatName;
    default:
        break;
    }
    // A row that was not found prints empty text, never the row its table stands on.
    if (!z.da(n.zeile)) return QString();
    // The pointer is not null here: da() has checked it, and the three values without a row have
    // returned above.
    db::DataSet& ds = *z.zeile(n.zeile);
    // Both name forms read Vorname and Name directly. The entry's own column, "Vorname-Name" or
    // "Name-Vorname", is never looked up.
    if (n.form == Form::VornameName)
        return spaltenText(ds, QStringLiteral("Vorname")) + QLatin1Char(' ') +
               spaltenText(ds, QStringLiteral("Name"));
    if (n.form == Form::NameVorname)
        return spaltenText(ds, QStringLiteral("Name")) + QLatin1Char(' ') +
               spaltenText(ds, QStringLiteral("Vorname"));
    db::Field* f = nullptr;
    // A position takes precedence over the column name. It is checked against the row's width, so
    // a position of 70 in a row of 60 columns gives empty text, not an access beyond the last
    // field.
    if (n.position >= 0)
        f = n.position < ds.fieldCount() ? &ds.field(n.position) : nullptr;
    else
        f = ds.findField(n.spalte);
    return f ? feldText(*f, n.form) : QString();
}

std::vector<PrintName> alsDrucknamen(const Namensatz& satz, const Druckzeilen& z) {
    std::vector<PrintName> namen;
    namen.reserve(satz.size());
    // The callback copies the name but holds `z` by reference. `z` must therefore outlive the
    // returned list, and in return a change to its flags or pointers between two records shows in
    // the next value without rebuilding the list.
    for (const Druckname& n : satz)
        namen.push_back(
            {n.name, [n, &z] { return druckwert(n, z); }, n.form == Form::Bild ? report::kTypePicture : 0});
    return namen;
}

std::vector<Zeile> benutzteZeilen(const Namensatz& satz, int job, bool felder) {
    std::vector<Zeile> zeilen;
    report::Job* j = report::job(job);
    // An unknown job gives an empty list, the same answer as a project that uses none of the
    // names.
    if (!j) return zeilen;
    for (const Druckname& n : satz) {
        // A row already listed is not asked about again, so it appears once, in the order of its
        // first used name. The date range and the month can be in the result too, though they have
        // no data set.
        if (std::find(zeilen.begin(), zeilen.end(), n.zeile) != zeilen.end()) continue;
        // Only the answer 1 counts as used; any other number leaves the row out unless a later
        // name brings it in.
        if ((felder ? j->isFieldUsed(n.name) : j->isVariableUsed(n.name)) == 1) zeilen.push_back(n.zeile);
    }
    return zeilen;
}

std::function<QDate()>& heute() {
    // One function for the whole process, handed out by reference: assigning to heute() replaces
    // it for all later calls until it is set back. heute()() fetches it and then calls it.
    static std::function<QDate()> f = [] { return QDate::currentDate(); };
    return f;
}

} // namespace printing
