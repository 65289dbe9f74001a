#include "Catalogue.h"

namespace schema {

namespace {

// A pick list: one text per row, sorted for the lists by the index on Text. Width 0: no limit (the
// entry dialogs of the preset texts set none).
TableSpec liste(const char* name, int breite, const QStringList& texte, const char* index = "Text-00") {
    TableSpec t{QString::fromUtf8(name),
                {breite > 0 ? text("Text", breite) : memo("Text")},
                {{QString::fromUtf8(index), {"Text"}}},
                {}};
    for (const QString& s : texte)
        t.rows << QVariantMap{{"Text", s}};
    return t;
}

} // namespace

// Database 3: the pick lists of the address forms, the preset texts of contacts, tasks and appointments,
// and the postcode register. First rows only in a new table; the users' own rows are never touched.
QList<TableSpec> stammlistenTables() {
    TableSpec laender{"a1lan", {text("Text", 40), text("Kurz", 5)}, {{"Text-00", {"Text"}}}, {}};
    const char* const land[][2] = {
        {"Deutschland", "DE"}, {"Österreich", "AT"}, {"Schweiz", "CH"},        {"Liechtenstein", "LI"},
        {"Luxemburg", "LU"},   {"Belgien", "BE"},    {"Niederlande", "NL"},    {"Frankreich", "FR"},
        {"Italien", "IT"},     {"Spanien", "ES"},    {"Dänemark", "DK"},       {"Polen", "PL"},
        {"Tschechien", "CZ"},  {"Schweden", "SE"},   {"Großbritannien", "GB"}, {"USA", "US"},
    };
    for (const auto& l : land)
        laender.rows << QVariantMap{{"Text", QString::fromUtf8(l[0])}, {"Kurz", QString::fromUtf8(l[1])}};

    TableSpec orte{"a1ort",
                   {autoinc("Lfdnr"), text("Land", 5), text("Plz", 8), text("Ort", 40), text("Vorwahl", 30)},
                   {{"Lfdnr-00", {"Lfdnr"}, true, true}, {"Plz-00", {"Plz", "Ort"}}},
                   {}};
    // A few sample rows; the register is filled by import.
    const char* const ort[][4] = {
        {"DE", "10115", "Berlin", "030"},
        {"DE", "20095", "Hamburg", "040"},
        {"DE", "80331", "München", "089"},
        {"DE", "50667", "Köln", "0221"},
        {"DE", "60311", "Frankfurt am Main", "069"},
        {"DE", "01945", "Ruhland", "035752"},
        {"DE", "01945", "Guteborn", "035752"},
        {"AT", "1010", "Wien", "01"},
        {"CH", "8001", "Zürich", "044"},
    };
    for (const auto& o : ort)
        orte.rows << QVariantMap{{"Land", QString::fromUtf8(o[0])},
                                 {"Plz", QString::fromUtf8(o[1])},
                                 {"Ort", QString::fromUtf8(o[2])},
                                 {"Vorwahl", QString::fromUtf8(o[3])}};

    return {
        liste("a1an", 40, {"Herr", "Frau", "Firma", "Familie", "Eheleute"}),
        liste("a1ban", 60,
              {"Sehr geehrter Herr", "Sehr geehrte Frau", "Sehr geehrte Damen und Herren",
               "Sehr geehrte Familie", "Lieber", "Liebe", "Hallo"}),
        laender,
        liste("a1blan", 40,
              {"Baden-Württemberg", "Bayern", "Berlin", "Brandenburg", "Bremen", "Hamburg", "Hessen",
               "Mecklenburg-Vorpommern", "Niedersachsen", "Nordrhein-Westfalen", "Rheinland-Pfalz",
               "Saarland", "Sachsen", "Sachsen-Anhalt", "Schleswig-Holstein", "Thüringen"}),
        liste("a1gr", 40, {"Kunde", "Interessent", "Lieferant", "Partner", "Privat"}),
        liste("a1zbd", 60,
              {"sofort ohne Abzug", "14 Tage netto", "30 Tage netto", "10 Tage 2 % Skonto, 30 Tage netto",
               "Vorkasse", "Lastschrift"}),
        liste("TitelVor", 40, {"Dr.", "Prof.", "Prof. Dr.", "Dipl.-Ing.", "Dipl.-Kfm."}, "TitelVor-00"),
        liste("gvor", 40, {}, "gvor-00"),
        liste("TGWahl", 0, {}, "TGWahl-00"),
        liste("AWahl", 0, {}, "TGWahl-00"),
        liste("AbtWahl", 0, {"Geschäftsführung", "Einkauf", "Vertrieb", "Buchhaltung", "Technik"},
              "TGWahl-00"),
        liste("KtWahl", 0, {}, "TGWahl-00"),
        liste("WVLWahl", 0, {}, "TGWahl-00"),
        liste("a1tart", 20, {"Besprechung", "Telefonat", "Kundenbesuch", "Urlaub"}),
        // Kinds of contacts and documents; contacts and documents keep the name itself.
        liste("a1kat", 60, {"Telefonat", "Besuch", "Besprechung", "Brief", "E-Mail", "Fax"}),
        liste("a1da", 60,
              {"Angebot", "Auftragsbestätigung", "Rechnung", "Lieferschein", "Vertrag", "Schriftverkehr"}),
        TableSpec{"GWMemo", {memo("Text")}, {}, {}},
        orte,
    };
}

} // namespace schema
