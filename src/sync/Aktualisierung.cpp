/*
 * Runs the UPDATEs of one table through prepared statements kept per list of changed columns.
 * schreiben() looks the list up, prepares its statement at the first use and afterwards only binds
 * new values and runs it.
 */
#include "sync/Aktualisierung.h"

#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

namespace abgleich {

Aktualisierung::Aktualisierung(db::Database& d, QString tabelle, QString schluessel)
    : m_db(d), m_tabelle(std::move(tabelle)), m_schluessel(std::move(schluessel)) {}

Aktualisierung::~Aktualisierung() = default;

void Aktualisierung::schreiben(const QStringList& spalten, const QVariantList& werte, qint64 zeile) {
    if (spalten.isEmpty()) return;
    // The names hold no control character, so the unit separator keeps two sets apart.
    const QString art = spalten.join(QChar(0x1f));
    // The order of the names is part of the key: the same columns in another order get a statement
    // of their own, so ?1, ?2 and so on match `werte` by position.
    auto it = m_anweisungen.find(art);
    if (it == m_anweisungen.end()) {
        QStringList set;
        for (int i = 0; i < spalten.size(); ++i)
            set << db::quoteName(spalten[i]) + QStringLiteral(" = ?%1").arg(i + 1);
        // Two columns give SET a = ?1, b = ?2 WHERE key = ?3: the row's parameter follows the last
        // column's.
        it = m_anweisungen
                 .emplace(art, std::make_unique<db::WriteStatement>(
                                   m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                             .arg(m_tabelle, set.join(QStringLiteral(", ")), m_schluessel)
                                             .arg(spalten.size() + 1)))
                 .first;
    }
    db::WriteStatement& st = *it->second;
    for (int i = 0; i < spalten.size(); ++i)
        st.bind(i + 1, werte.value(i));
    st.bind(int(spalten.size()) + 1, zeile);
    st.run();
}

} // namespace abgleich
