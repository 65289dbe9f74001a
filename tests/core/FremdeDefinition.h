#pragma once
// A table's definition in a file changed as another tool would change it: a DEFAULT or a CHECK put on
// one column. The program's own connections can write no definition as text; a connection opened
// beside them for the test can, and the program's connections read the new definition at their next
// statement.
#include "platform/db/Database.h"
#include "platform/db/FileCode.h"
#include "platform/db/Sql.h"

#include <QString>

namespace fremd {

// Puts `zusatz` (a column constraint, "DEFAULT 'x'" or "CONSTRAINT c CHECK (...)") behind the type of
// column `spalte` of table `tabelle` in the file at `pfad`. False when the column was not found.
inline bool spalteErgaenzen(const QString& pfad, const QString& tabelle, const QString& spalte,
                            const QString& zusatz) {
    db::testing::runFileCode(true);
    db::Database d(QStringLiteral("FREMDES_WERKZEUG"));
    d.setLocation(pfad);
    d.open();
    db::testing::runFileCode(false);
    const QString typ =
        d.scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {},
                 {tabelle, spalte})
            .toString();
    const QString alt = db::quoteName(spalte) + QLatin1Char(' ') + typ;
    const int version = d.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
    d.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    const int n =
        d.exec(QStringLiteral("UPDATE sqlite_schema SET sql = replace(sql, ?, ?) WHERE type = 'table' "
                              "AND name = ? COLLATE NOCASE AND instr(sql, ?) > 0"),
               {}, {alt, alt + QLatin1Char(' ') + zusatz, tabelle, alt});
    d.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    d.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
    d.close();
    return n == 1 && !typ.isEmpty();
}

} // namespace fremd
