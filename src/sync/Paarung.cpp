/*
 * Keeps the pairings of source and target rows in step between DagPaar and memory. Each table has
 * two hashes that mirror each other, from a source to its targets and from a target to its one
 * source, and a change goes to the database first and then to both. laden() has to come before the
 * first change of a table: tab() creates an empty entry, and laden() returns at once when an entry
 * exists, leaving the stored pairings unread. Lookups in a table without an entry find nothing.
 */
#include "sync/Paarung.h"

#include "core/schema/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <QUuid>

#include <utility>

namespace abgleich {

namespace {

const QString kTabelle = schema::abgleichPaarung().name;

QString ort(const QString& schema) {
    return (schema.isEmpty() ? QString() : db::quoteName(schema) + QLatin1Char('.')) +
           db::quoteName(kTabelle);
}

} // namespace

QString Paarung::ordnerKennung(db::Database& quellStamm) {
    const QString sql =
        QStringLiteral("SELECT \"Kennung\" FROM \"DagOrdner\" WHERE COALESCE(\"Kennung\", '') <> '' "
                       "ORDER BY rowid LIMIT 1");
    QString k = quellStamm.scalar(sql).toString();
    if (!k.isEmpty()) return k;
    // A file whose key row was lost gets a new key: its earlier pairings are then not found, which
    // costs copies, never a wrong match.
    db::Database::Transaction tx(quellStamm, true);
    // Asked again inside the write transaction: another workstation may have stored a key since
    // the first read, and replacing it would hide the pairings made under it.
    k = quellStamm.scalar(sql).toString();
    if (k.isEmpty()) {
        k = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Rows still here have an empty or null Kennung; removing them leaves the new key as the
        // only row.
        quellStamm.exec(QStringLiteral("DELETE FROM \"DagOrdner\""));
        quellStamm.insertRow(QStringLiteral("DagOrdner"), {{QStringLiteral("Kennung"), k}});
    }
    tx.commit();
    return k;
}

Paarung::Paarung(db::Database& ziel, QString schema, QString quelle)
    : m_ziel(ziel), m_schema(std::move(schema)), m_quelle(std::move(quelle)) {
    if (!m_ziel.tableExists(kTabelle, m_schema)) {
        const schema::TableSpec paare = schema::abgleichPaarung();
        m_ziel.createTable(paare.name, paare.fields, paare.indexes, QString(), m_schema);
    }
    const QString t = ort(m_schema);
    const db::Database::InsertRest rest =
        m_ziel.insertRest(kTabelle, {"Quelle", "Tabelle", "QLfdnr", "ZLfdnr"}, m_schema);
    m_einfuegen = std::make_unique<db::WriteStatement>(
        m_ziel,
        QStringLiteral("INSERT OR REPLACE INTO %1 (\"Quelle\", \"Tabelle\", \"QLfdnr\", \"ZLfdnr\"%2) "
                       "VALUES (:quelle, :tabelle, :q, :z%3)")
            .arg(t, rest.columns, rest.nulls));
    // A null :z makes the last condition true, so this one statement removes either a single
    // pairing or all those of a source row.
    m_loeschen = std::make_unique<db::WriteStatement>(
        m_ziel, QStringLiteral("DELETE FROM %1 WHERE \"Quelle\" = :quelle AND \"Tabelle\" = :tabelle AND "
                               "\"QLfdnr\" = :q AND (:z IS NULL OR \"ZLfdnr\" = :z)")
                    .arg(t));
}

Paarung::~Paarung() = default;

Paarung::Tabelle& Paarung::tab(const QString& tabelle) {
    // Goes through the const lookup to share its shortcut for the table asked for last.
    if (Tabelle* t = const_cast<Tabelle*>(std::as_const(*this).tab(tabelle))) return *t;
    auto& neu = m_tabellen[tabelle.toLower()];
    neu = std::make_unique<Tabelle>();
    return *neu;
}

const Paarung::Tabelle* Paarung::tab(const QString& tabelle) const {
    if (m_letzte && tabelle == m_letzterName) return m_letzte;
    const auto it = m_tabellen.find(tabelle.toLower());
    if (it == m_tabellen.cend()) return nullptr;
    m_letzterName = tabelle;
    // The pointer stays valid when other tables are added: the map owns each Tabelle through a
    // unique_ptr, and no entry is removed.
    m_letzte = it->second.get();
    return m_letzte;
}

void Paarung::laden(const QString& tabelle, const std::function<void()>& puls) {
    if (std::as_const(*this).tab(tabelle)) return;
    Tabelle& t = tab(tabelle);
    db::RowStream r(m_ziel, QStringLiteral("SELECT \"QLfdnr\", \"ZLfdnr\" FROM %1 WHERE \"Quelle\" = :quelle "
                                           "AND \"Tabelle\" = :tabelle ORDER BY rowid")
                                .arg(ort(m_schema)));
    r.bind(QStringLiteral(":quelle"), m_quelle);
    r.bind(QStringLiteral(":tabelle"), tabelle);
    while (r.next()) {
        const qint64 q = r.asLargeInt(0), z = r.asLargeInt(1);
        t.ziele.insert(q, z);
        t.quellen.insert(z, q);
        if (puls) puls();
    }
}

std::optional<qint64> Paarung::zielVon(const QString& tabelle, qint64 qLfdnr) const {
    const QList<qint64> z = zieleVon(tabelle, qLfdnr);
    if (z.isEmpty()) return std::nullopt;
    return z.first();
}

QList<qint64> Paarung::zieleVon(const QString& tabelle, qint64 qLfdnr) const {
    const Tabelle* t = tab(tabelle);
    if (!t) return {};
    QList<qint64> z = t->ziele.values(qLfdnr);
    // The hash promises no order by number. Sorted, the list makes zielVon() answer the lowest
    // target, such as 8 for the targets 12 and 8.
    std::sort(z.begin(), z.end());
    return z;
}

bool Paarung::gepaart(const QString& tabelle, qint64 zLfdnr) const {
    const Tabelle* t = tab(tabelle);
    return t && t->quellen.contains(zLfdnr);
}

std::optional<qint64> Paarung::quelleVon(const QString& tabelle, qint64 zLfdnr) const {
    const Tabelle* t = tab(tabelle);
    if (!t) return std::nullopt;
    const auto it = t->quellen.constFind(zLfdnr);
    if (it == t->quellen.cend()) return std::nullopt;
    return *it;
}

void Paarung::loesen(const QString& tabelle, Tabelle& t, qint64 q, qint64 z) {
    m_loeschen->bind(QStringLiteral(":quelle"), m_quelle);
    m_loeschen->bind(QStringLiteral(":tabelle"), tabelle);
    m_loeschen->bind(QStringLiteral(":q"), q);
    m_loeschen->bind(QStringLiteral(":z"), z);
    m_loeschen->run();
    t.ziele.remove(q, z);
    t.quellen.remove(z);
}

void Paarung::eintragen(const QString& tabelle, Tabelle& t, qint64 q, qint64 z) {
    // The target row leaves the source row it copied so far.
    if (const auto alt = t.quellen.constFind(z); alt != t.quellen.cend()) {
        if (*alt == q) return;
        // Only ziele needs this, as the insert into quellen below overwrites its entry. If target
        // 9 moves from source 4 to source 7, ziele loses 4 -> 9 and gains 7 -> 9, and quellen[9]
        // becomes 7.
        t.ziele.remove(*alt, z);
    }
    m_einfuegen->bind(QStringLiteral(":quelle"), m_quelle);
    m_einfuegen->bind(QStringLiteral(":tabelle"), tabelle);
    m_einfuegen->bind(QStringLiteral(":q"), q);
    m_einfuegen->bind(QStringLiteral(":z"), z);
    m_einfuegen->run();
    t.ziele.insert(q, z);
    t.quellen.insert(z, q);
}

void Paarung::merken(const QString& tabelle, qint64 qLfdnr, qint64 zLfdnr) {
    Tabelle& t = tab(tabelle);
    // values() returns a copy, so loesen() may shrink ziele during the loop. With source 5 paired
    // to 10 and 11, merken() for 5 and 11 drops 10, and eintragen() then returns without a write.
    for (const qint64 z : t.ziele.values(qLfdnr))
        if (z != zLfdnr) loesen(tabelle, t, qLfdnr, z);
    eintragen(tabelle, t, qLfdnr, zLfdnr);
}

void Paarung::hinzufuegen(const QString& tabelle, qint64 qLfdnr, qint64 zLfdnr) {
    eintragen(tabelle, tab(tabelle), qLfdnr, zLfdnr);
}

void Paarung::vergessen(const QString& tabelle, qint64 qLfdnr) {
    Tabelle& t = tab(tabelle);
    m_loeschen->bind(QStringLiteral(":quelle"), m_quelle);
    m_loeschen->bind(QStringLiteral(":tabelle"), tabelle);
    m_loeschen->bind(QStringLiteral(":q"), qLfdnr);
    m_loeschen->bind(QStringLiteral(":z"), QVariant());
    m_loeschen->run();
    // The targets to clear from quellen are read from ziele, so its own entries go last.
    for (const qint64 z : t.ziele.values(qLfdnr))
        t.quellen.remove(z);
    t.ziele.remove(qLfdnr);
}

void Paarung::vergessen(const QString& tabelle, qint64 qLfdnr, qint64 zLfdnr) {
    Tabelle& t = tab(tabelle);
    if (t.ziele.contains(qLfdnr, zLfdnr)) loesen(tabelle, t, qLfdnr, zLfdnr);
}

} // namespace abgleich
