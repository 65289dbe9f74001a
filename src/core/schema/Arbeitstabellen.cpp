#include "Catalogue.h"

namespace schema {

namespace {

// Rows of the turnover statistic: one per sales entry or per group, with the address's texts.
TableSpec aw2() {
    return {"AW2",
            {integer("Adr1Lfdnr"), text("Text3", 60), text("Text4", 60), text("Text5", 60), text("Text6", 40),
             date("Datum"), time("Zeit"), real("Betrag"), text("Bearbeiter", 60), text("Text7", 60),
             text("Text8", 20)},
            {},
            {}};
}

// Birthday rows of one month (main window's birthday list); the print centre also puts contact rows here.
TableSpec aw1() {
    return {"a1aw1",
            {text("Firma1", 60), text("Firma2", 60), text("Vorname", 40), text("Name", 60), datetime("Datum"),
             datetime("Geburtsdatum"), text("Plz", 8), text("Ort", 60), text("Strasse", 60), text("Fon1", 30),
             text("Fon2", 30), text("Mobil1", 30), text("Mobil2", 30), text("EMail1", 60), text("EMail2", 60),
             integer("ALfdnr"), integer("Adr1Lfdnr"), integer("Tag")},
            // Day of the month, then the date: a month's birthdays in calendar order.
            {{"a1aw1-00", {"Tag", "Datum"}}},
            {}};
}

// Appointments of the scheduler copied for the appointment print, with their resource's name.
TableSpec anzeige() {
    return {"TAnzeige",
            {integer("TermLfdnr"), datetime("Startzeit"), datetime("Endzeit"), text("Grund", 255),
             memo("Text"), text("Ort", 255), text("ResName", 255), integer("TLfdnr")},
            {},
            {}};
}

} // namespace

QList<TableSpec> arbeitsTables() {
    return {aw2(), aw1(), anzeige()};
}

} // namespace schema
