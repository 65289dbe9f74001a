/*
 * Builds the table definitions of database 3 as plain values: fields, indexes and the rows a new
 * table starts with. Nothing is written here; tablesOf(3) hands the list to ensure(), which
 * creates missing tables with their rows and, in a file of a lower catalogue version, adds missing
 * fields and indexes. A file already at kVersion has only its tables looked up by name, so a field
 * added here reaches it only once kVersion is raised.
 */
#include "Catalogue.h"
#include "basis/Installation.h"

namespace schema {

// Database 3, the shared data folder: shared settings, editors, rights, pick lists, appointments ...
QList<TableSpec> database3() {
    // The row is more than the content of a new file: when upgrade() adds a field to an existing
    // table, it writes the first row's value for it into all rows there. The key must match the
    // field name exactly, including case; a field without an entry stays empty.
    TableSpec stamm1{
        "a1stamm1",
        {integer("IKdNr"), integer("PBuffer"), text("WHilfe", 255), text("PZiffer", 10)},
        {},
        {{{"IKdNr", 1}, {"PBuffer", 1}, {"WHilfe", ""}, {"PZiffer", installation::kDatenKennung}}}};
    // One row per running workstation.
    TableSpec netLogIn{"netLogIn",
                       {autoinc("Lfdnr"), text("Arbeitsplatz", 100), datetime("Start"), integer("Prozess")},
                       {{"Lfdnr-00", {"Lfdnr"}, true, true}, {"Arbeitsplatz-01", {"Arbeitsplatz"}}},
                       {}};
    // Named SMTP settings; the first row is also edited by the program settings dialog.
    // The password is kept sealed (db::sealSecret), never as typed.
    TableSpec eMail{"a1eMail",
                    {text("ServerAdr", 100), integer("ServerPort"), text("Benutzername", 100),
                     blob("Passwort"), text("Absender", 100), text("Absendername", 100),
                     text("ABAnrede", 100), boolean("SAuth"), boolean("beMSDlg"), boolean("bSSL"),
                     boolean("ShowMessage"), integer("PiS"), integer("iPPort"), boolean("EanA"),
                     boolean("KTE"), boolean("KOT"), integer("WFE"), text("WeMail", 100), boolean("BAnrede")},
                    {},
                    {{{"ServerAdr", ""},
                      {"ServerPort", 587},
                      {"Benutzername", ""},
                      {"Absender", ""},
                      {"Absendername", ""},
                      {"ABAnrede", ""},
                      {"SAuth", true},
                      {"beMSDlg", false},
                      {"bSSL", true},
                      {"ShowMessage", false},
                      {"PiS", 0},
                      {"iPPort", 0},
                      {"EanA", false},
                      {"KTE", false},
                      {"KOT", false},
                      {"WFE", 0},
                      {"WeMail", ""},
                      {"BAnrede", true}}}};
    // The registered report forms of the print centre.
    TableSpec dc{"a1dc",
                 {text("Dateiname", 44), text("Bezeichnung", 120), text("Art1", 22), integer("Art2"),
                  date("Datum"), text("Bearbeiter", 40), text("VA", 40), text("VB", 40)},
                 {{"a1dc-00", {"Dateiname"}}, {"a1dc-01", {"Art2", "Dateiname"}}, {"a1dc-02", {"Datum"}}},
                 {}};
    // The order counts, because fingerprint() hashes the tables in list order: moving one changes
    // the result even if its definition stays the same. Starting rows are not hashed.
    return QList<TableSpec>{stamm1, netLogIn, eMail, dc} + rechteTables() + feldnamenTables() +
           stammlistenTables() + vorgabenTables() + nebenadressVorgabeTables() + kalenderTables3() +
           QList<TableSpec>{stundenVorlagen()} + abgleichTables3();
}

} // namespace schema
