#include "Sql.h"
#include "Database.h"
#include "OffThread.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"

#include <QRandomGenerator>
#include <QThreadPool>
#include <cstring>
#include <mutex>

namespace db {

namespace {
QString escapeLike(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s;
}
} // namespace

QString quoteName(const QString& name) {
    return sql::quote(name);
}

QString likeCondition(const QString& expr, const QString& param) {
    // LIKE folds case for all of Unicode on every connection.
    return QStringLiteral("(%1 LIKE %2 ESCAPE '\\')").arg(expr, param);
}

QString likeStartsWith(const QString& text) {
    return escapeLike(text) + QLatin1Char('%');
}

BoundCondition foldedEquals(const QString& column, const QString& value) {
    const QString c = sql::quote(column);
    QString lowerKey, upperKey;
    if (sql::foldedRange(value, lowerKey, upperKey))
        return {QStringLiteral("(%1 >= ? AND %1 < ? AND bvfold(%1) = bvfold(?))").arg(c),
                {lowerKey, upperKey, value}};
    return {QStringLiteral("(bvfold(%1) = bvfold(?))").arg(c), {value}};
}

QString foldedEquals(const QString& column, const QString& value, const QString& param, QVariantMap& params) {
    const QString c = sql::quote(column);
    params.insert(param, value);
    QString lowerKey, upperKey;
    if (sql::foldedRange(value, lowerKey, upperKey)) {
        params.insert(param + QStringLiteral("_von"), lowerKey);
        params.insert(param + QStringLiteral("_bis"), upperKey);
        return QStringLiteral("(%1 >= %2_von AND %1 < %2_bis AND bvfold(%1) = bvfold(%2))").arg(c, param);
    }
    return QStringLiteral("(bvfold(%1) = bvfold(%2))").arg(c, param);
}

void prepareFoldedEquals() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The pool waits for its work when the program ends.
        QThreadPool::globalInstance()->start([] {
            offthread::guarded("Vergleich vorbereiten", [] {
                QString lower, upper;
                sql::foldedRange(QStringLiteral("a"), lower, upper);
            });
        });
    });
}

QString inKeys(const QString& expr, std::span<const qint64> keys) {
    QString out = expr + QStringLiteral(" IN (");
    out.reserve(out.size() + qsizetype(keys.size()) * 8 + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) out += QLatin1Char(',');
        out += QString::number(keys[i]);
    }
    out += QLatin1Char(')');
    return out;
}

QString jsonKeys(std::span<const qint64> keys) {
    // Written digit by digit into one buffer: a long list builds one of these for every block.
    QString out(qsizetype(keys.size()) * 21 + 2, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    char16_t* const anfang = p;
    *p++ = u'[';
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) *p++ = u',';
        qint64 k = keys[i];
        quint64 u = k < 0 ? 0 - quint64(k) : quint64(k);
        if (k < 0) *p++ = u'-';
        char16_t ziffern[20];
        int n = 0;
        do {
            ziffern[n++] = char16_t(u'0' + u % 10);
            u /= 10;
        } while (u);
        while (n)
            *p++ = ziffern[--n];
    }
    *p++ = u']';
    out.truncate(qsizetype(p - anfang));
    return out;
}

QString emptyAsNo(const QString& expr) {
    return QStringLiteral("IFNULL(%1, 0)").arg(expr);
}

QString monthOf(const QString& expr) {
    // Dates are stored as ISO text.
    return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(expr);
}

SqlParts splitOrderBy(const QString& sql) {
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.chopped(1).trimmed();
    const QList<sqltext::Token> t = sqltext::tokenize(s);
    int order = -1, orderFrom = -1;
    for (int i = 0; i + 1 < t.size(); ++i)
        if (t[i].depth == 0 && t[i].is("ORDER") && t[i + 1].is("BY")) {
            order = t[i].pos;
            orderFrom = i + 2 < t.size() ? t[i + 2].pos : int(s.size());
        }
    int rest = -1;
    for (const auto& tok : t)
        if (tok.depth == 0 && tok.is("LIMIT") && tok.pos > order) {
            rest = tok.pos;
            break;
        }
    SqlParts out;
    const int baseEnd = order >= 0 ? order : (rest >= 0 ? rest : int(s.size()));
    out.base = s.left(baseEnd).trimmed();
    if (order >= 0) out.orderBy = s.mid(orderFrom, (rest >= 0 ? rest : int(s.size())) - orderFrom).trimmed();
    if (rest >= 0) out.rest = s.mid(rest).trimmed();
    return out;
}

namespace {

// What the engine lets a restricted statement do while it is prepared: select, call functions and read
// `table` only inside the expression named `through`, whose name nobody typing the statement knows.
struct ReadGuard {
    QByteArray table;
    QByteArray through;
};

bool isCatalogue(const char* name) {
    for (const char* c : {"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"})
        if (sqlite3_stricmp(name, c) == 0) return true;
    return false;
}

int guardReads(void* arg, int action, const char* a1, const char* a2, const char* dbName,
               const char* inside) {
    const auto* g = static_cast<const ReadGuard*>(arg);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // Functions that reach past the rows: extensions and tokenizer pointers.
        return a2 && (sqlite3_stricmp(a2, "load_extension") == 0 ||
                      sqlite3_stricmp(a2, "fts3_tokenizer") == 0)
                   ? SQLITE_DENY
                   : SQLITE_OK;
    case SQLITE_READ:
        if (!a1) return SQLITE_DENY;
        if (sqlite3_stricmp(a1, g->table.constData()) == 0)
            return dbName && sqlite3_stricmp(dbName, "main") == 0 && inside &&
                           std::strcmp(inside, g->through.constData()) == 0
                       ? SQLITE_OK
                       : SQLITE_DENY;
        // The working table of a recursive expression belongs to no database; of the stored tables only
        // the catalogue of names may be read.
        return !dbName || isCatalogue(a1) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// Prepares the statement under the guard; empty when the engine accepts it, else its reason.
QString checkGuarded(Database* d, const QString& text, const ReadGuard& guard) {
    if (!d || !d->isOpen()) return QStringLiteral("Datenbank ist nicht geöffnet");
    sqlite3* h = d->handle();
    const QByteArray utf8 = text.toUtf8();
    const char* end = utf8.constData() + utf8.size();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    sqlite3_set_authorizer(h, guardReads, const_cast<ReadGuard*>(&guard));
    int rc = sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &st, &tail);
    QString reason = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
    if (rc == SQLITE_OK && !st) reason = QStringLiteral("Leere SQL-Anweisung");
    // Only comments may follow: the text runs as a whole.
    while (reason.isEmpty() && tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        rc = sqlite3_prepare_v2(h, tail, int(end - tail), &next, &rest);
        if (rc != SQLITE_OK || next) reason = QStringLiteral("Mehr als eine SQL-Anweisung");
        sqlite3_finalize(next);
        if (!rest || rest == tail) break;
        tail = rest;
    }
    sqlite3_set_authorizer(h, nullptr, nullptr);
    sqlite3_finalize(st);
    return reason;
}

} // namespace

RestrictedStatement withRestrictedTable(Database* d, const QString& sql, const QString& table,
                                        const QString& condition) {
    using sqltext::Token;
    const QList<Token> t = sqltext::tokenize(sql);
    // The statement reads the table through an expression of that name, which reads the rows from one
    // whose name is new for every statement; only that one may read the table itself.
    const QString through = QStringLiteral("bv_eigene_%1")
                                .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QString rows = sql::quote(through) + QStringLiteral(" AS (SELECT * FROM main.") +
                         sql::quote(table) + QStringLiteral(" WHERE ") + condition + QStringLiteral("), ") +
                         sql::quote(table) + QStringLiteral(" AS (SELECT * FROM ") + sql::quote(through) +
                         QLatin1Char(')');
    // A statement with its own WITH gets the restricted table as the first of its expressions.
    int rest = -1;
    if (!t.isEmpty() && t[0].is("WITH")) rest = (t.size() > 1 && t[1].is("RECURSIVE")) ? 2 : 1;
    const QString restricted =
        rest < 0 ? QStringLiteral("WITH ") + rows + QLatin1Char('\n') + sql
                 : sql.left(t[rest].pos) + rows + QStringLiteral(",\n") + sql.mid(t[rest].pos);
    RestrictedStatement out;
    out.message = checkGuarded(d, restricted, {table.toUtf8(), through.toUtf8()});
    if (!out.message.isEmpty()) return out;

    // A plain select of the table without sub-selects keeps its keyset cursor: the restriction joins its
    // condition. The check above has shown that the statement names the table only as the expression,
    // so here it reads the table alone, and its condition is balanced; the line break ends a comment
    // inside it.
    sqltext::SingleSelect sel;
    int selects = 0;
    for (const Token& tok : t)
        selects += tok.is("SELECT") ? 1 : 0;
    if (selects == 1 && sqltext::parseSingleSelect(sql, sel) &&
        sel.table.compare(table, Qt::CaseInsensitive) == 0) {
        out.sql = QStringLiteral("SELECT ") + sel.selectList + QStringLiteral("\nFROM ") + sel.fromText +
                  QStringLiteral("\nWHERE ");
        out.sql += sel.where.isEmpty()
                       ? condition
                       : QStringLiteral("(") + sel.where + QStringLiteral("\n) AND ") + condition;
        const QString order = splitOrderBy(sql).orderBy;
        if (!order.isEmpty()) out.sql += QStringLiteral("\nORDER BY ") + order;
        return out;
    }
    out.sql = restricted;
    return out;
}

} // namespace db
