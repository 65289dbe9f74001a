#include "Catalogue.h"
#include "core/Zugriff.h"

namespace schema {

// Database 3: the editors and their access rights. Both start empty: without editors nobody needs
// to log in, and without a log-in every right is granted.
QList<TableSpec> rechteTables() {
    // PW holds an Argon2id hash string (up to 127 characters), never the password itself. The editor
    // list shows the editors by first name.
    TableSpec bearbeiter{
        "a1bea",
        {autoinc("Lfdnr"), text("VName", 40), text("NName", 40), text("BName", 40), text("PW", 128)},
        {{"Lfdnr-00", {"Lfdnr"}, true, true}, {"VName-00", {"VName"}}},
        {}};

    TableSpec rechte{"zugr1", {text("Bearbeiter", 40)}, {}, {}};
    for (const Zugriffsrecht& r : Zugriffsrechte())
        rechte.fields << boolean(r.feld);
    rechte.fields << boolean(kNurEigeneAdressenFeld);
    return {bearbeiter, rechte};
}

} // namespace schema
