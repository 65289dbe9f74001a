#pragma once
// The counter of a table's auto-increment key.
#include <QString>
#include <QtGlobal>

namespace db {

class Database;

// Uses up the next n numbers of the table's auto-increment key without writing a row: the next row gets
// a number n higher than it would have. Under the write lock, in the caller's transaction when it holds
// one with it, else in one of its own. Answers the last number used up. Throws Error when the table is
// missing or its key gives numbers out again (no AUTOINCREMENT).
qint64 advanceAutoIncrement(Database& d, const QString& table, qint64 n);

} // namespace db
