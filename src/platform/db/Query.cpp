/*
 * Holds an SQL text with its named values and describes how its rows are to be read. Lines and
 * values gather in the object; makeSource() joins the lines, probes the statement, then hands on
 * either a single-table SELECT split into its parts or the text as it stands. The two static
 * checks keep no state: they prepare a text on the given database and judge it without running it.
 */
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
    // sql() puts each entry on a line of its own, so a "--" comment ending the entry before cannot
    // swallow this one.
    m_sql << line;
}

void Query::clearSql() {
    requireInactive("SQL");
    m_sql.clear();
}

void Query::bindValue(const QString& name, const QVariant& value) {
    // Stored with the colon, so "id" and ":id" are one key and a later value replaces the earlier
    // one. setSql() and clearSql() leave the values in place.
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
        // An INSERT without RETURNING has no columns and ends here; with RETURNING it has some,
        // and the readOnly() test stops it.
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
        for (const auto& t : sel.order)
            s.order.append({t.expr, t.desc});
        if (!sel.orderParsed) s.order.clear();
        s.fallbackSql = text;
        // An ORDER BY that was not parsed takes back base and live as well as the order, while
        // from, where and select stay filled.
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

bool Query::isReadOnlyStatement(Database* d, const QString& text) {
    try {
        sql::Stmt st(d->handle(), text);
        // The column count is needed because SQLite also calls BEGIN and COMMIT read-only. A text
        // that cannot be prepared gives false instead of an error.
        return st.readOnly() && st.columnCount() > 0;
    } catch (const Error&) {
        return false;
    }
}

} // namespace db

namespace db {

Query::Check Query::checkSingleRead(Database* d, const QString& text) {
    Check out;
    if (!d || !d->isOpen()) {
        out.result = Check::Invalid;
        out.message = QStringLiteral("Datenbank ist nicht geöffnet");
        return out;
    }
    sqlite3* h = d->handle();
    const QByteArray utf8 = text.toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // Leading comments and semicolons prepare to nothing.
    const char* at = begin;
    for (;;) {
        if (sqlite3_prepare_v2(h, at, int(end - at), &st, &tail) != SQLITE_OK) {
            out.result = Check::Invalid;
            out.message = QString::fromUtf8(sqlite3_errmsg(h));
            return out;
        }
        if (st || !tail || tail == at || tail >= end) break;
        at = tail;
    }
    if (!st) {
        out.result = Check::Invalid;
        out.message = QStringLiteral("Leere SQL-Anweisung");
        return out;
    }
    const bool reads = sqlite3_stmt_readonly(st) && sqlite3_column_count(st) > 0;
    sqlite3_finalize(st);
    if (!reads) {
        out.result = Check::Writes;
        return out;
    }
    // tail counts UTF-8 bytes, so the cut is made in utf8 and decoded afterwards; the same offset
    // in `text` would be wrong after an umlaut.
    const qsizetype firstEnd = tail ? tail - begin : utf8.size();
    // What follows may be comments, semicolons and whitespace only.
    for (const char* p = tail; p && p < end;) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(h, p, int(end - p), &next, &rest) != SQLITE_OK) {
            out.result = Check::Invalid;
            out.message = QString::fromUtf8(sqlite3_errmsg(h));
            return out;
        }
        if (next) {
            // The first further statement decides: "SELECT 1; SELECT 2" gives Several, "SELECT 1;
            // DELETE FROM t" gives Writes.
            const bool nextReads = sqlite3_stmt_readonly(next) != 0;
            sqlite3_finalize(next);
            out.result = nextReads ? Check::Several : Check::Writes;
            return out;
        }
        if (!rest || rest == p) break;
        p = rest;
    }
    // Cut after the statement's last word: nothing built around it can fall into a trailing comment.
    const QString first = QString::fromUtf8(begin, firstEnd);
    const QList<sqltext::Token> tokens = sqltext::tokenize(first);
    qsizetype cut = 0;
    for (const auto& t : tokens) {
        if (t.kind == sqltext::Token::End) break;
        if (t.kind == sqltext::Token::Punct && t.text == QLatin1String(";")) continue;
        // In "SELECT a FROM t;" the word t starts at 14, so cut becomes 15; the semicolon is
        // passed over without moving it.
        cut = t.pos + t.text.size();
    }
    out.statement = first.left(cut).trimmed();
    return out;
}

} // namespace db
