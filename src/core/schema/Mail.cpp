#include "Catalogue.h"

namespace schema {

namespace {

// The eighteen fields of a named SMTP setting, shared by a1eMail and eMailLokal. The password is kept
// sealed (db::sealSecret), never as typed.
db::FieldDefs smtpFelder() {
    return {text("ServerAdr", 100), integer("ServerPort"),  text("Benutzername", 100),
            blob("Passwort"),       text("Absender", 100),  text("Absendername", 100),
            text("ABAnrede", 100),  boolean("SAuth"),       boolean("beMSDlg"),
            boolean("bSSL"),        boolean("ShowMessage"), integer("PiS"),
            integer("iPPort"),      boolean("EanA"),        boolean("KTE"),
            boolean("KOT"),         integer("WFE"),         text("WeMail", 100)};
}

} // namespace

// The SMTP setting in force on this workstation, with the e-mail centre's options (database 2).
QList<TableSpec> mailTables2() {
    TableSpec lokal{"eMailLokal", smtpFelder(), {}, {}};
    lokal.fields << integer("eMailAn") << integer("eMailFeld") << integer("iAnzAdr") << boolean("BPro");
    lokal.rows = {{{"ServerAdr", ""},    {"ServerPort", 587},    {"Benutzername", ""}, {"Absender", ""},
                   {"Absendername", ""}, {"ABAnrede", ""},       {"SAuth", true},      {"beMSDlg", false},
                   {"bSSL", true},       {"ShowMessage", false}, {"PiS", 0},           {"iPPort", 8801},
                   {"EanA", false},      {"KTE", false},         {"KOT", false},       {"WFE", 0},
                   {"WeMail", ""},       {"eMailAn", 0},         {"eMailFeld", 0},     {"iAnzAdr", 0},
                   {"BPro", false}}};
    return {lokal};
}

// The centre's recipient choices for every workstation (database 3).
QList<TableSpec> mailTables3() {
    return {TableSpec{
        "a1eMail2", {integer("eMailAn"), integer("eMailFeld")}, {}, {{{"eMailAn", 0}, {"eMailFeld", 0}}}}};
}

// The e-mail log (database 6): one eMailP1 row and one eProto1 row per message sent, linked by A1Lfdnr.
QList<TableSpec> mailTables6() {
    TableSpec eintrag{"eMailP1",
                      {autoinc("Lfdnr"), integer("A1Lfdnr"), text("Adressdatei", 60), text("Art", 60),
                       text("EMail", 60), datetime("Verschickt"), text("Status", 10), text("KdNr", 20),
                       text("NameVN", 102), text("Firma1", 60), text("Firma2", 60), text("Bearbeiter", 60),
                       text("Betreff", 500)},
                      {{"eMailP1-00", {"Lfdnr"}, true, true}, {"eMailP1-01", {"A1Lfdnr"}}},
                      {}};
    TableSpec text_{"eProto1",
                    {integer("A1Lfdnr"), memo("EMailText"), text("Anhang1", kPfadBreite),
                     text("Anhang2", kPfadBreite), text("Anhang3", kPfadBreite), text("Anhang4", kPfadBreite),
                     text("Anhang5", kPfadBreite), text("Anhang6", kPfadBreite)},
                    {{"eProto1-00", {"A1Lfdnr"}}},
                    {}};
    return {eintrag, text_};
}

} // namespace schema
