#pragma once
// Maintenance of a whole database file: checking a table, rebuilding one index, copying the file.
#include <QString>

namespace db {

class Database;

// Checks the table and its indexes (this table only, not the whole file); throws Error when it is
// missing or damaged.
void checkTable(Database& d, const QString& table);

// Builds one index of the table anew, by the name the program gave it; the table's key needs none.
// Throws Error when the table has no index of that name.
void rebuildIndex(Database& d, const QString& table, const QString& index);

// Writes the whole file as it stands at one moment (other connections may go on writing) to
// `target`, first under a passing name beside it, which takes the target's name only when complete:
// a failure leaves an old target as it was. The target's folder must exist; it is never created.
void copyDatabase(Database& d, const QString& target);

} // namespace db
