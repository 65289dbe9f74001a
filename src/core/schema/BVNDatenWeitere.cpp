#include "Catalogue.h"

namespace schema {

// Databases whose delivered tables come with the subsystems that use them.
QList<TableSpec> database4() {
    return {};
}
QList<TableSpec> database5() {
    return {};
}
QList<TableSpec> database6() {
    return mailTables6();
}

} // namespace schema
