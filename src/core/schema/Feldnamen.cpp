#include "Catalogue.h"

namespace schema {

// Database 3: the names users gave the 24 own columns of each address file (fielddef1) and the
// captions the synchronisation shows for them (fielddef2), one row per file, keyed by its name.
// Feldname25 .. Feldname69 are kept for the reset of the own columns, which empties them.
QList<TableSpec> feldnamenTables() {
    TableSpec namen{"fielddef1", {text("Dateiname", 60)}, {}, {}};
    for (int k = 1; k <= 69; ++k)
        namen.fields << text(QStringLiteral("Feldname%1").arg(k).toUtf8().constData(), 60);
    namen.indexes = {{"Dateiname-00", {"Dateiname"}}};

    TableSpec texte{"fielddef2", {text("Dateiname", 60)}, {}, {}};
    for (int k = 1; k <= 24; ++k)
        texte.fields << text(QStringLiteral("LC%1").arg(k).toUtf8().constData(), 60);
    texte.indexes = {{"Dateiname-00", {"Dateiname"}}};
    return {namen, texte};
}

} // namespace schema
