#include "Catalogue.h"

namespace schema {

TableSpec stundenTabelle(const QString& name) {
    // No field is required and no index kept: the window filters and sorts the few hundred rows
    // of a person itself.
    return {name,
            {autoinc("Lfdnr"),      integer("Nummer"),   text("Name", 60),        text("Vorname", 40),
             date("ADatum"),        smallint("KW"),      integer("Jahr"),         smallint("Monat"),
             smallint("Wochentag"), text("WTag", 12),    smallint("Feiertag"),    smallint("Urlaub"),
             smallint("Krank"),     smallint("Fehltag"), datetime("Anfangszeit"), datetime("Endzeit"),
             smallint("Pause"),     real("StdmPau"),     real("StdoPau"),         memo("Notiz"),
             text("Art", 60)},
            {},
            {}};
}

// Database 7, the hours: which person's table is in use, the persons, the standard table.
QList<TableSpec> database7() {
    TableSpec stamm{"StammStd",
                    {integer("StdNummer"), text("StdName", 60), text("StdVorname", 40), text("StdDatei", 60),
                     text("StdUser", 102), boolean("StdWin")},
                    {},
                    {{{"StdNummer", 0},
                      {"StdName", "Standard"},
                      {"StdVorname", ""},
                      {"StdDatei", "Stunden0"},
                      {"StdUser", "Standard"},
                      {"StdWin", true}}}};
    TableSpec personen{"Personen",
                       {integer("Nummer"), text("Name", 60), text("Vorname", 40)},
                       {{"Personen-00", {"Nummer"}, true}},
                       {}};
    return {stamm, personen, stundenTabelle(QStringLiteral("Stunden0"))};
}

// The project files of the four hours lists (database 3), one row with empty names.
TableSpec stundenVorlagen() {
    return {"drvor",
            {text("StdVorlage1", 255), text("StdVorlage2", 255), text("StdVorlage3", 255),
             text("StdVorlage4", 255)},
            {},
            {{{"StdVorlage1", ""}, {"StdVorlage2", ""}, {"StdVorlage3", ""}, {"StdVorlage4", ""}}}};
}

void stundenEinstellungen(QList<TableSpec>& database2) {
    for (TableSpec& t : database2)
        if (t.name == QLatin1String("a1stamm2")) {
            // The notice of the hours window suppressed, and the hours list chosen last.
            t.fields += {boolean("StdMeldung"), integer("StdDrWahl1")};
            if (t.rows.isEmpty()) t.rows.append(QVariantMap{});
            t.rows.first().insert({{"StdMeldung", false}, {"StdDrWahl1", 0}});
        }
}

} // namespace schema
