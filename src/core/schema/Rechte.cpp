#include "Catalogue.h"

namespace schema {

QList<TableSpec> rechteTables() { return {}; }

} // namespace schema
