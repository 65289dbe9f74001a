#include "Catalogue.h"

namespace schema {

// Database 2, the local data folder: workstation settings, log-in record, calendar texts, work tables.
QList<TableSpec> database2() {
    TableSpec stamm2{"a1stamm2",
                     {text("ADatei", 60), integer("KBox"), boolean("WsState"), boolean("PwStart"), boolean("StartTg"),
                      boolean("STgMD"), boolean("RTaste"), boolean("NKdVor"), boolean("AutoKd"), boolean("BSWA"),
                      boolean("BSWB"), text("SWA", 30), text("SWB", 30), boolean("BPlz"), boolean("GVor"),
                      boolean("BZB"), boolean("CAlarm"), boolean("BBLeiste"), boolean("ZDLeiste"), boolean("SLeiste"),
                      boolean("FPPos"), boolean("FPAutoSearch"), boolean("FPButton"), integer("GMBC"),
                      integer("AdColor"), boolean("ELogo"), text("ELPfad", 255), boolean("DAgMsg"), boolean("ImpMsg"),
                      boolean("CBPEnde"), boolean("BAutoBackup"), boolean("CBSortIdx"), boolean("BGFa"),
                      integer("GFa1"), integer("GFa2")},
                     {},
                     {{{"ADatei", ""},         {"KBox", 0},           {"WsState", true},      {"PwStart", false},
                       {"StartTg", false},     {"STgMD", false},      {"RTaste", true},       {"NKdVor", false},
                       {"AutoKd", true},       {"BSWA", false},       {"BSWB", false},        {"SWA", "Nachname"},
                       {"SWB", "Firma1"},      {"BPlz", true},        {"GVor", false},        {"BZB", true},
                       {"CAlarm", false},      {"BBLeiste", true},    {"ZDLeiste", false},    {"SLeiste", true},
                       {"FPPos", true},        {"FPAutoSearch", true}, {"FPButton", true},    {"GMBC", 500},
                       {"AdColor", 0xFFFFFF},  {"ELogo", false},      {"ELPfad", ""},         {"DAgMsg", true},
                       {"ImpMsg", true},       {"CBPEnde", true},     {"BAutoBackup", false}, {"CBSortIdx", false},
                       {"BGFa", false},        {"GFa1", 0xFFFFFF},    {"GFa2", 0xF0F0F0}}}};

    TableSpec pro{"a1pro",
                  {boolean("PwVor"), text("PName", 40), boolean("WD"), integer("LLfdnr"), boolean("Status")},
                  {},
                  {{{"PwVor", false}, {"PName", ""}, {"WD", false}, {"LLfdnr", 0}, {"Status", false}}}};

    TableSpec termin{"stammtermin", {}, {}, {{}}};
    termin.fields = {integer("TAZAOT"), integer("AAZAOT"), integer("WAZAOT"), integer("TGebA"), integer("TeC"),
                     integer("AuC"),    integer("WiC"),    integer("GC"),     time("VorAnfT"),  time("VorEndT"),
                     integer("TEr")};
    static const char* months[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const char* days[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    static const char* shortDays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    QVariantMap& row = termin.rows[0];
    row = {{"TAZAOT", 0}, {"AAZAOT", 0}, {"WAZAOT", 0}, {"TGebA", 0},  {"TeC", 0xFFE0C0}, {"AuC", 0xC0FFC0},
           {"WiC", 0xC0E0FF}, {"GC", 0xE0C0FF}, {"VorAnfT", "08:00:00"}, {"VorEndT", "17:00:00"}, {"TEr", 0}};
    for (int i = 0; i < 12; ++i) {
        termin.fields << text(QStringLiteral("M%1").arg(i + 1).toUtf8().constData(), 20);
        row.insert(QStringLiteral("M%1").arg(i + 1), QString::fromUtf8(months[i]));
    }
    for (int i = 0; i < 7; ++i) {
        termin.fields << text(QStringLiteral("TL%1").arg(i + 1).toUtf8().constData(), 20)
                      << text(QStringLiteral("TK%1").arg(i + 1).toUtf8().constData(), 5);
        row.insert(QStringLiteral("TL%1").arg(i + 1), QString::fromUtf8(days[i]));
        row.insert(QStringLiteral("TK%1").arg(i + 1), QString::fromUtf8(shortDays[i]));
    }
    return {stamm2, pro, termin};
}

} // namespace schema
