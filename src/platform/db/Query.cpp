#include "Query.h"
#include "Database.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"

namespace db {

void Query::setSql(const QString& text) {
    requireInactive("SQL");
    m_sql = QStringList{text};
}

void Query::addSql(const QString& line) {
    requireInactive("SQL");
    m_sql << line;
}

void Query::clearSql() {
    requireInactive("SQL");
    m_sql.clear();
}

void Query::bindValue(const QString& name, const QVariant& value) {
    QString n = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    m_params.insert(n, value);
}

DataSet::Source Query::makeSource() {
    const QString text = sql();
    Source s;
    s.params = m_params;
    Database* d = database();
    {
        sql::Stmt probe(d->handle(), text);
        if (probe.columnCount() == 0) throw Error(QStringLiteral("Die Abfrage liefert keine Datenmenge"));
        if (!probe.readOnly()) throw Error(QStringLiteral("Die Abfrage darf nur lesen"));
    }
    sqltext::SingleSelect sel;
    if (sqltext::parseSingleSelect(text, sel) && d->tableExists(sel.table)) {
        s.from = sel.fromText;
        s.base = sel.table;
        s.where = sel.where;
        s.select = sel.selectList;
        s.live = m_requestLive;
        s.lazy = sel.orderParsed;
        for (const auto& t : sel.order)
            s.order.append({t.expr, t.desc});
        if (!sel.orderParsed) s.order.clear(), s.lazy = false;
        s.fallbackSql = text;
        if (!sel.orderParsed) {
            // Keys in the statement's own order, read whole.
            s.staticSql = text;
            s.base.clear();
            s.live = false;
        }
        return s;
    }
    s.staticSql = text;
    return s;
}

int Query::execSql() {
    if (active()) close();
    Database* d = database();
    if (!d || !d->isOpen()) throw Error(QStringLiteral("Datenbank '%1' ist nicht geöffnet").arg(m_alias));
    const QString text = sql();
    const QString table = sqltext::writtenTable(text);
    if (!table.isEmpty()) d->aboutToWrite(table, this);
    const int n = d->exec(text, m_params);
    if (!table.isEmpty()) d->written(table, this, {}, true, -1);
    return n;
}

bool Query::isReadOnlyStatement(Database* d, const QString& text) {
    try {
        sql::Stmt st(d->handle(), text);
        return st.readOnly() && st.columnCount() > 0;
    } catch (const Error&) {
        return false;
    }
}

} // namespace db
