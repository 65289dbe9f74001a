#include "Catalogue.h"

namespace schema {

namespace {

// The columns the search copies from a main or secondary address, with the widths of the address
// tables, so that every hit arrives whole.
db::FieldDefs adressSpalten() {
    return {text("Dateiname", 60),   text("Bearbeiter", 40),  text("Firma1", 60),    text("Firma2", 60),
            text("Branche", 40),     text("Abteilung", 40),   text("Anrede", 30),    text("Vorname", 40),
            text("Name", 60),        text("BAnrede", 60),     text("Land", 40),      text("BLand", 40),
            text("Plz", 8),          text("Ort", 60),         text("Strasse", 60),   text("Postfach", 20),
            text("PlzP", 8),         text("SuchwertA", 60),   text("SuchwertB", 60), text("Gruppe", 40),
            text("Fon1", 30),        text("Fon2", 30),        text("Fax1", 30),      text("Fax2", 30),
            text("Mobil1", 30),      text("Mobil2", 30),      text("EMail1", 60),    text("EMail2", 60),
            text("Internet1", 120),  text("Internet2", 120),  text("Bank", 40),      text("Blz", 10),
            text("KtNr", 16),        text("IBAN", 40),        text("BIC", 40),       text("UstID1", 30),
            text("UstID2", 30),      text("Kreditkarte", 40), text("KartenNr", 20),  text("GueltigBis", 10),
            text("Zahlungsbed", 60), text("Titel", 20),       text("KdNr", 20)};
}

// A contact person's columns with the widths of the contact-person table; Bearbeiter stays empty.
db::FieldDefs ansprechSpalten() {
    return {text("Dateiname", 60), text("Vorname", 40),   text("Name", 60),      text("Anrede", 20),
            text("Land", 40),      text("Plz", 8),        text("Ort", 60),       text("Strasse", 40),
            text("Postfach", 10),  text("Fon1", 20),      text("Fon2", 20),      text("Fax1", 20),
            text("Fax2", 20),      text("Mobil1", 20),    text("Mobil2", 20),    text("eMail1", 40),
            text("eMail2", 40),    text("Internet1", 80), text("Internet2", 80), text("BAnrede", 60),
            text("Abteilung", 40), text("Titel", 20),     text("Bearbeiter", 40)};
}

} // namespace

QList<TableSpec> suchergebnisTables() {
    return {{"GAdresse", adressSpalten(), {}, {}},
            {"GNebenAdr", adressSpalten(), {}, {}},
            {"GAnsprech", ansprechSpalten(), {}, {}}};
}

} // namespace schema
