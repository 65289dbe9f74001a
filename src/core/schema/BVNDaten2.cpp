#include "Catalogue.h"

namespace schema {

namespace {

// Workstation settings and the state the main window remembers.
TableSpec stamm2() {
    return {"a1stamm2",
            {text("ADatei", 60), integer("KBox"), boolean("WsState"), boolean("PwStart"), boolean("StartTg"),
             boolean("STgMD"), boolean("RTaste"), boolean("NKdVor"), boolean("AutoKd"), boolean("BSWA"),
             boolean("BSWB"), text("SWA", 30), text("SWB", 30), boolean("BPlz"), boolean("GVor"),
             boolean("BZB"), boolean("CAlarm"), boolean("BBLeiste"), boolean("ZDLeiste"), boolean("SLeiste"),
             boolean("FPPos"), boolean("FPAutoSearch"), boolean("FPButton"), integer("GMBC"),
             integer("AdColor"), boolean("ELogo"), text("ELPfad", 255), boolean("DAgMsg"), boolean("ImpMsg"),
             boolean("CBPEnde"), boolean("BAutoBackup"), boolean("CBSortIdx"), boolean("BGFa"),
             integer("GFa1"), integer("GFa2"), boolean("DCState"), integer("DCColor"), integer("DruckAlles"),
             integer("DCSort"), boolean("WSGeb"), boolean("WSAVL"), boolean("WSAKo"), boolean("WSADo"),
             // the five lines of the clipboard composer: an entry of its lists, -1 none
             integer("ClbCB1"), integer("ClbCB2"), integer("ClbCB3"), integer("ClbCB4"), integer("ClbCB5"),
             // the sales views' window states (true: not maximised) and the last kind chosen
             boolean("AUmsE"), boolean("AUmsG"), boolean("AUmsD"), boolean("AUmsT"), integer("UmsAn"),
             // the last column of the field search and of the date search, the partial search's match mode
             integer("ISuche2"), integer("ISuche3"), integer("TeilSWo"),
             // the e-mail centre's and the e-mail log's window states (true: not maximised), the
             // centre's address grid colour
             boolean("WSeMail"), boolean("EPState"), integer("EMailAdGrid")},
            {},
            // Colours are Windows colour values (0x00BBGGRR).
            {{{"ADatei", ""},
              {"KBox", 0},
              {"WsState", true},
              {"PwStart", false},
              {"StartTg", false},
              {"STgMD", false},
              {"RTaste", true},
              {"NKdVor", false},
              {"AutoKd", true},
              {"BSWA", false},
              {"BSWB", false},
              {"SWA", "Nachname"},
              {"SWB", "Firma1"},
              {"BPlz", true},
              {"GVor", false},
              {"BZB", true},
              {"CAlarm", false},
              {"BBLeiste", true},
              {"ZDLeiste", true},
              {"SLeiste", true},
              {"FPPos", true},
              {"FPAutoSearch", true},
              {"FPButton", true},
              {"GMBC", 500},
              {"AdColor", 0xFFFFFF},
              {"ELogo", false},
              {"ELPfad", ""},
              {"DAgMsg", true},
              {"ImpMsg", true},
              {"CBPEnde", true},
              {"BAutoBackup", false},
              {"CBSortIdx", false},
              {"BGFa", false},
              {"GFa1", 0xFFFFFF},
              {"GFa2", 0xF0F0F0},
              {"DCState", true},
              {"DCColor", 0xFFFFFF},
              {"DruckAlles", 0},
              {"DCSort", 0},
              {"WSGeb", true},
              {"WSAVL", true},
              {"ClbCB1", 1},
              {"ClbCB2", 18},
              {"ClbCB3", 13},
              {"ClbCB4", 17},
              {"ClbCB5", -1},
              {"AUmsE", true},
              {"AUmsG", true},
              {"AUmsD", true},
              {"AUmsT", true},
              {"UmsAn", 0},
              {"WSAKo", true},
              {"WSADo", true},
              {"ISuche2", 0},
              {"ISuche3", 0},
              {"TeilSWo", 0},
              {"WSeMail", true},
              {"EPState", true},
              {"EMailAdGrid", 0xFFFFFF}}}};
}

// The log-in record of this workstation.
TableSpec pro() {
    return {"a1pro",
            {boolean("PwVor"), text("PName", 40), boolean("WD"), integer("LLfdnr"), boolean("Status")},
            {},
            {{{"PwVor", false}, {"PName", ""}, {"WD", false}, {"LLfdnr", 0}, {"Status", false}}}};
}

// Appointment, day-overview and hours defaults with the calendar texts.
TableSpec stammTermin() {
    TableSpec t{"stammtermin",
                {integer("TAZAOT"), integer("AAZAOT"), integer("WAZAOT"), integer("TGebA"), integer("TeC"),
                 integer("AuC"), integer("WiC"), integer("GC"), time("VorAnfT"), time("VorEndT"),
                 integer("TEr")},
                {},
                {}};
    QVariantMap row{{"TAZAOT", 0},           {"AAZAOT", 0},           {"WAZAOT", 0},     {"TGebA", 0},
                    {"TeC", 0xFFE0C0},       {"AuC", 0xC0FFC0},       {"WiC", 0xC0E0FF}, {"GC", 0xE0C0FF},
                    {"VorAnfT", "08:00:00"}, {"VorEndT", "17:00:00"}, {"TEr", 0}};
    static const char* const months[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const char* const days[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                       "Freitag", "Samstag",  "Sonntag"};
    static const char* const shortDays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    auto add = [&](const QString& name, int size, const char* value) {
        t.fields << db::FieldDef{name, db::FieldType::String, size};
        row.insert(name, QString::fromUtf8(value));
    };
    for (int i = 0; i < 12; ++i)
        add(QStringLiteral("M%1").arg(i + 1), 20, months[i]);
    for (int i = 0; i < 7; ++i)
        add(QStringLiteral("TL%1").arg(i + 1), 20, days[i]);
    for (int i = 0; i < 7; ++i)
        add(QStringLiteral("TK%1").arg(i + 1), 5, shortDays[i]);
    t.rows = {row};
    return t;
}

// The list columns this workstation shows per address file, found by the file's name. Its rows are
// written by the list; the deletion of an address file removes the file's row.
TableSpec zeigen() {
    return {"FZeigen1", {text("Dateiname", 60)}, {}, {}};
}

} // namespace

// Database 2, the local data folder: workstation settings, log-in record, calendar texts, work tables.
QList<TableSpec> database2() {
    QList<TableSpec> tabellen = QList<TableSpec>{stamm2(), pro(), stammTermin(), zeigen()} + arbeitsTables() +
                                suchergebnisTables() + kalenderTables2() + abgleichTables2() + mailTables2();
    kalenderEinstellungen(tabellen);
    stundenEinstellungen(tabellen);
    return tabellen;
}

} // namespace schema
