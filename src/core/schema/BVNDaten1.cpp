#include "Catalogue.h"

namespace schema {

// Database 1, beside the program: the installation settings, encrypted. The delivered row asks for
// the first-start set-up, which writes the folders.
QList<TableSpec> database1() {
    TableSpec einst{"blveinst",
                    {text("NPDaten", 255), text("NPForm", 255), text("LPDaten", 255), text("Backup", 255),
                     text("Backupfile", 255), text("QDPfad", 255), text("DoPfad", 255), text("ADoPfad", 255),
                     boolean("FStart"), text("WDir", 255), boolean("Flag"), text("Version", 40)},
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
