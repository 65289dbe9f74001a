#include "Catalogue.h"

namespace schema {

QList<TableSpec> adressDateiTables(const QString&) { return {}; }

} // namespace schema
