/*
 * Holds the fixed facts about the three kinds of search result and derives from them what the
 * windows and the print run need. The two lookups and the list of supplied projects all walk
 * arten(), and satz() picks the print names for addresses or contacts. druckSql() turns the grid's
 * sorting into a query, with ordnungsSpalte() replacing a column the table lacks.
 */
#include "search/AdrFound1Druck.h"

#include "platform/db/Database.h"
#include "platform/db/Sql.h"
#include "printing/PrintRun.h"

// The shipped projects live in a resource of this library.
static void ladeSuchlistenRessource() {
    // The macro declares an outside function and so has to be used outside any namespace, which is
    // why this helper stands before fundliste.
    Q_INIT_RESOURCE(suchlisten);
}

namespace fundliste {

// Built once on the first call and never changed, so pointers and references to its entries hold
// until the program ends. The kind number also picks the grid's accessible name in TAdrFound1, so
// a new row needs an entry there as well.
const std::vector<Art>& arten() {
    // clang-format off
    static const std::vector<Art> a = {
        // kind  class              table        layout          project                  buttons contacts size
        {0, "TAdrFound1",      "GAdresse",  "AdrFound1",    "AdrSuchliste1.lst",     false, false, 892, 494},
        {1, "TNebenAdrFound1", "GNebenAdr", "NbnAdrFound1", "NebenSuchliste1.lst",   true,  false, 892, 494},
        {2, "TAnsprechFound1", "GAnsprech", "AdrAnsprech1", "AnsprechSuchliste1.lst", true, true,  809, 494},
    };
    // clang-format on
    return a;
}

// The whole name has to match, case included: TNebenAdrFound1 finds the row with GNebenAdr,
// nebenadrfound1 gives null.
const Art* artVonKlasse(const QString& klasse) {
    for (const Art& a : arten())
        if (klasse == QLatin1String(a.klasse)) return &a;
    return nullptr;
}

// Compares the stored kind number and not the position in the list; 3 or -1 gives null.
const Art* artVon(int art) {
    for (const Art& a : arten())
        if (a.art == art) return &a;
    return nullptr;
}

// Each row gives the name used in layouts, the column it is read from and a sample value, followed
// by flags for the address and the contact set. Straße, for example, reads the column Strasse and
// belongs to both sets, while Firma_1 is for addresses only. A renamed entry no longer matches
// layouts that use the old name.
std::vector<Name> satz(bool ansprech) {
    struct Zeile {
        Name n;
        bool adresse, kontakt;
    };
    // clang-format off
    static const Zeile kZeilen[] = {
        {{"Dateiname",         "Dateiname",   "Kunden"},               true, true},
        {{"Bearbeiter",        "Bearbeiter",  "Eva Muster"},           true, true},
        {{"Firma_1",           "Firma1",      "Muster GmbH"},          true, false},
        {{"Firma_2",           "Firma2",      "Vertrieb"},             true, false},
        {{"Branche",           "Branche",     "Handel"},               true, false},
        {{"Abteilung",         "Abteilung",   "Einkauf"},              true, true},
        {{"Anrede",            "Anrede",      "Frau"},                 true, true},
        {{"Titel",             "Titel",       "Dr."},                  true, true},
        {{"Vorname",           "Vorname",     "Eva"},                  true, true},
        {{"Name",              "Name",        "Muster"},               true, true},
        {{"Briefanrede",       "BAnrede",     "Sehr geehrte Frau Dr. Muster"}, true, true},
        {{"Land",              "Land",        "Deutschland"},          true, true},
        {{"Bundesland",        "BLand",       "Nordrhein-Westfalen"},  true, false},
        {{"Plz",               "Plz",         "50667"},                true, true},
        {{"Ort",               "Ort",         "Köln"},                 true, true},
        {{"Straße",            "Strasse",     "Domstraße 1"},          true, true},
        {{"Postfach",          "Postfach",    "10 20 30"},             true, true},
        {{"Postfach_Plz",      "PlzP",        "50668"},                true, false},
        {{"Suchwert_A",        "SuchwertA",   "MUSTER"},               true, false},
        {{"Suchwert_B",        "SuchwertB",   "KOELN"},                true, false},
        {{"Gruppe",            "Gruppe",      "Kunde"},                true, false},
        {{"Fon_1",             "Fon1",        "0221 123456"},          true, true},
        {{"Fon_2",             "Fon2",        "0221 654321"},          true, true},
        {{"Fax_1",             "Fax1",        "0221 123457"},          true, true},
        {{"Fax_2",             "Fax2",        "0221 654322"},          true, true},
        {{"Mobil_1",           "Mobil1",      "0171 1234567"},         true, true},
        {{"Mobil_2",           "Mobil2",      "0172 7654321"},         true, true},
        {{"Internet_1",        "Internet1",   "www.muster.de"},        true, true},
        {{"Internet_2",        "Internet2",   "www.muster-shop.de"},   true, true},
        {{"Bank",              "Bank",        "Sparkasse Köln"},       true, false},
        {{"Blz",               "Blz",         "37050198"},             true, false},
        {{"Kontonummer",       "KtNr",        "1234567890"},           true, false},
        {{"IBAN",              "IBAN",        "DE02370501980001802057"}, true, false},
        {{"BIC",               "BIC",         "COLSDE33XXX"},          true, false},
        {{"UstId1",            "UstID1",      "DE123456789"},          true, false},
        {{"UstId2",            "UstID2",      "DE987654321"},          true, false},
        {{"Kreditkarte",       "Kreditkarte", "Visa"},                 true, false},
        {{"Kartennummer",      "KartenNr",    "4111 1111 1111 1111"},  true, false},
        {{"gueltig_bis",       "GueltigBis",  "12/28"},                true, false},
        {{"Zahlungsbedingung", "Zahlungsbed", "30 Tage netto"},        true, false},
        {{"Kundennummer",      "KdNr",        "K-1001"},               true, false},
        {{"eMail_1",           "EMail1",      "eva@muster.de"},        true, true},
        {{"eMail_2",           "EMail2",      "info@muster.de"},       true, true},
    };
    // clang-format on
    std::vector<Name> l;
    // The flag for the wanted set decides, and the order of the table is kept.
    for (const Zeile& z : kZeilen)
        if (ansprech ? z.kontakt : z.adresse) l.push_back(z.n);
    return l;
}

// Returns the table's own spelling and never the caller's text, so ORDER BY gets a column found in
// the table or Dateiname: ort becomes Ort. A missing database, an empty name and an unknown one
// all end at Dateiname.
QString ordnungsSpalte(const QString& tabelle, const QString& feld) {
    const db::Database* d = db::Database::byAlias(QStringLiteral("A1DAT"));
    if (d && !feld.isEmpty())
        for (const db::FieldDef& f : d->fieldDefs(tabelle))
            if (f.name.compare(feld, Qt::CaseInsensitive) == 0) return f.name;
    return QStringLiteral("Dateiname");
}

// For GAdresse, plz and true this gives SELECT * FROM GAdresse ORDER BY Plz DESC, with both names
// passed through quoteName(). The direction survives the fallback: an unknown column with true
// sorts by Dateiname descending.
QString druckSql(const QString& tabelle, const QString& feld, bool absteigend) {
    return QStringLiteral("SELECT * FROM ") + db::quoteName(tabelle) + QStringLiteral(" ORDER BY ") +
           db::quoteName(ordnungsSpalte(tabelle, feld)) +
           (absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

// Taken from arten(), so the project of a new kind is included without a second list to maintain.
QStringList mitgelieferteProjekte() {
    QStringList l;
    for (const Art& a : arten())
        l << QLatin1String(a.projekt);
    return l;
}

QStringList legeProjekteAn(const QString& formularOrdner) {
    // The resource has to be registered before the projects stored in it can be read.
    ladeSuchlistenRessource();
    return printing::legeMitgelieferteProjekteAn(formularOrdner, mitgelieferteProjekte());
}

} // namespace fundliste
