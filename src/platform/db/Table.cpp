#include "Table.h"
#include "Database.h"
#include "internal/Sqlite.h"

namespace db {

void Table::setTableName(const QString& name) {
    if (name == m_table) return;
    requireInactive("Tabellenname");
    m_table = name;
}

void Table::setIndexName(const QString& name) {
    if (name == m_index) return;
    m_index = name;
    if (active()) {
        const qint64 key = currentKey();
        close();
        open();
        if (key >= 0) findKey(key);
    }
}

void Table::setReadOnly(bool on) {
    requireInactive("Schreibschutz");
    m_readOnly = on;
}

void Table::setMasterSource(DataSet* master, const QString& masterField, const QString& detailField) {
    if (m_masterConn) disconnect(m_masterConn);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    m_listed.reset(); // another link: listed anew
    if (master) m_masterConn = connect(master, &DataSet::currentChanged, this, &Table::masterMoved);
    if (active()) masterMoved();
}

QVariant Table::masterValue() const {
    QVariant v;
    // A master list still arriving without its record lists no rows here until the record is there
    // (its currentChanged brings it): the detail never holds the window for the master's keys.
    if (m_master && m_master->recordPending()) return v;
    if (m_master && m_master->active() && !m_master->isEmpty())
        if (Field* f = m_master->findField(m_masterField)) v = f->value();
    if (v.typeId() == QMetaType::Bool) v = qint64(v.toBool());
    return v;
}

void Table::masterMoved() {
    // Also while opening: the rows of the master's former record must not be listed.
    if (!active() && !opening()) return;
    // The master moved to a record of the same value (its list opened or read on): the rows stay.
    if (active() && m_listed && masterValue() == *m_listed) return;
    close();
    open();
}

DataSet::Source Table::makeSource() {
    Database* d = database();
    if (m_table.isEmpty()) throw Error(QStringLiteral("Kein Tabellenname angegeben"));
    if (!d->tableExists(m_table)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(m_table));
    Source s;
    s.from = sql::quote(m_table);
    s.base = m_table;
    s.select = QStringLiteral("*");
    s.live = !m_readOnly;
    if (!m_index.isEmpty()) {
        const IndexDefs defs = d->indexDefs(m_table);
        const IndexDef* found = nullptr;
        for (const IndexDef& i : defs)
            if (i.name.compare(m_index, Qt::CaseInsensitive) == 0) found = &i;
        if (!found) throw Error(QStringLiteral("Index '%1' nicht gefunden").arg(m_index));
        for (const QString& f : found->fields) {
            const bool desc = f.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
            s.order.append({sql::quote(desc ? f.left(f.size() - 5).trimmed() : f), desc});
        }
    }
    m_listed.reset();
    if (m_master && !m_detailField.isEmpty()) {
        const QVariant v = masterValue();
        s.where = QStringLiteral("%1 = :__master").arg(sql::quote(m_detailField));
        s.params.insert(QStringLiteral(":__master"), v);
        m_listed = v;
    }
    return s;
}

bool Table::exists() {
    Database* d = database();
    if (!d || !d->isOpen()) throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(m_alias));
    return d->tableExists(m_table);
}

void Table::createTable(const FieldDefs& fields, const IndexDefs& indexes) {
    requireInactive("Tabelle");
    database()->createTable(m_table, fields, indexes, m_password);
}

void Table::emptyTable() {
    Database* d = database();
    d->emptyTable(m_table);
    if (active()) refresh();
}

void Table::deleteTable() {
    requireInactive("Tabelle");
    database()->deleteTable(m_table);
}

void Table::renameTable(const QString& newName) {
    requireInactive("Tabelle");
    database()->renameTable(m_table, newName);
    m_table = newName;
}

} // namespace db
