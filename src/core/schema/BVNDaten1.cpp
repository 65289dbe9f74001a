#include "Catalogue.h"

namespace schema {

// Database 1, beside the program: the installation settings, encrypted. The delivered row asks for
// the first-start set-up, which writes the folders.
QList<TableSpec> database1() {
    TableSpec einst{"blveinst",
                    {text("NPDaten", kPfadBreite), text("NPForm", kPfadBreite), text("LPDaten", kPfadBreite),
                     text("Backup", kPfadBreite), text("Backupfile", 255), text("QDPfad", kPfadBreite),
                     text("DoPfad", kPfadBreite), text("ADoPfad", kPfadBreite), boolean("FStart"),
                     text("WDir", kPfadBreite), boolean("Flag"), text("Version", 40)},
                    {},
                    {{{"NPDaten", ""},
                      {"NPForm", ""},
                      {"LPDaten", ""},
                      {"Backup", ""},
                      {"Backupfile", "BkUpNelv.ZIP"},
                      {"QDPfad", ""},
                      {"DoPfad", ""},
                      {"ADoPfad", ""},
                      {"FStart", true},
                      {"WDir", ""},
                      {"Flag", false},
                      {"Version", "1.0"}}},
                    true};
    return {einst};
}

} // namespace schema
