#include "AutoIncrement.h"
#include "Database.h"
#include "Sql.h"
#include "internal/SqlText.h"

#include <algorithm>

namespace db {

qint64 advanceAutoIncrement(Database& d, const QString& table, qint64 n) {
    if (n < 0) throw Error(QStringLiteral("Tabelle '%1': die Anzahl der Nummern ist negativ").arg(table));
    const QString name =
        d.scalar(QStringLiteral(
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                 {}, {table})
            .toString();
    if (name.isEmpty()) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(table));
    // Only a key declared AUTOINCREMENT keeps a counter; a plain rowid gives numbers out again.
    const QString createSql =
        d.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {},
                 {name})
            .toString();
    bool autoInc = false;
    for (const sqltext::Token& t : sqltext::tokenize(createSql))
        autoInc = autoInc || (t.kind == sqltext::Token::Word && t.is("AUTOINCREMENT"));
    if (!autoInc) throw Error(QStringLiteral("Tabelle '%1' hat keine fortlaufende Nummer").arg(table));

    Database::Transaction tx(d, true);
    // The engine's counter holds the last number handed out; a table that never had a row has none yet.
    const QVariant seq =
        d.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {}, {name});
    const qint64 highest =
        d.scalar(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(quoteName(name))).toLongLong();
    const qint64 last = std::max(seq.isValid() ? seq.toLongLong() : qint64(0), highest) + n;
    if (seq.isValid())
        d.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {}, {last, name});
    else
        d.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {}, {name, last});
    tx.commit();
    return last;
}

} // namespace db
