#pragma once
// The UPDATE statements of one table, prepared once per set of changed columns: a run writes the
// same few sets again and again, and preparing costs more than the write of a small row.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

namespace db {
class Database;
class WriteStatement;
} // namespace db

namespace abgleich {

class Aktualisierung {
public:
    // `tabelle`: quoted (and qualified) as it stands in the statement; `schluessel`: the column that
    // finds the row (rowid or Lfdnr).
    Aktualisierung(db::Database& d, QString tabelle, QString schluessel);
    ~Aktualisierung();
    Aktualisierung(const Aktualisierung&) = delete;
    Aktualisierung& operator=(const Aktualisierung&) = delete;

    // Sets the columns `spalten` (names as in the table) of row `zeile` to `werte`, one per column.
    void schreiben(const QStringList& spalten, const QVariantList& werte, qint64 zeile);

private:
    db::Database& m_db;
    const QString m_tabelle, m_schluessel;
    std::map<QString, std::unique_ptr<db::WriteStatement>> m_anweisungen; // by the columns' names
};

} // namespace abgleich
