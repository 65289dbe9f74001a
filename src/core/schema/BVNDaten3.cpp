#include "Catalogue.h"
#include "core/Installation.h"

namespace schema {

// Database 3, the shared data folder: shared settings, editors, rights, pick lists, appointments ...
QList<TableSpec> database3() {
    TableSpec stamm1{"a1stamm1",
                     {integer("IKdNr"), integer("PBuffer"), text("WHilfe", 255), text("PZiffer", 10)},
                     {},
                     {{{"IKdNr", 1}, {"PBuffer", 1}, {"WHilfe", ""}, {"PZiffer", installation::kDatenKennung}}}};
    // One row per running workstation.
    TableSpec netLogIn{"netLogIn",
                       {autoinc("Lfdnr"), text("Arbeitsplatz", 100), datetime("Start"), integer("Prozess")},
                       {{"Lfdnr-00", {"Lfdnr"}, true, true}, {"Arbeitsplatz-01", {"Arbeitsplatz"}}},
                       {}};
    return QList<TableSpec>{stamm1, netLogIn} + rechteTables();
}

} // namespace schema
