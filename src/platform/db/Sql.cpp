#include "Sql.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"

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
    QString unten, oben;
    if (sql::foldedRange(value, unten, oben))
        return {QStringLiteral("(%1 >= ? AND %1 < ? AND bvfold(%1) = bvfold(?))").arg(c),
                {unten, oben, value}};
    return {QStringLiteral("(bvfold(%1) = bvfold(?))").arg(c), {value}};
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

QString withRestrictedTable(const QString& sql, const QString& table, const QString& condition) {
    using sqltext::Token;
    const QList<Token> t = sqltext::tokenize(sql);
    auto name = [&](int i) {
        return (t[i].kind == Token::Word || t[i].kind == Token::QuotedIdent)
                   ? sqltext::unquoteIdent(t[i].text)
                   : QString();
    };
    for (int i = 2; i < t.size(); ++i) {
        const QString schema = name(i - 2);
        if (t[i - 1].kind == Token::Punct && t[i - 1].text == QLatin1String(".") &&
            (schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ||
             schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0) &&
            name(i).compare(table, Qt::CaseInsensitive) == 0)
            return QString();
    }
    // A plain select of the table without sub-selects keeps its keyset cursor: the restriction joins its
    // condition. The statement is complete and checked, so its condition is balanced; the line break
    // ends a comment inside it.
    sqltext::SingleSelect sel;
    int selects = 0;
    for (const Token& tok : t)
        selects += tok.is("SELECT") ? 1 : 0;
    if (selects == 1 && sqltext::parseSingleSelect(sql, sel) &&
        sel.table.compare(table, Qt::CaseInsensitive) == 0) {
        QString out = QStringLiteral("SELECT ") + sel.selectList + QStringLiteral("\nFROM ") + sel.fromText +
                      QStringLiteral("\nWHERE ");
        out += sel.where.isEmpty() ? condition
                                   : QStringLiteral("(") + sel.where + QStringLiteral("\n) AND ") + condition;
        const QString order = splitOrderBy(sql).orderBy;
        if (!order.isEmpty()) out += QStringLiteral("\nORDER BY ") + order;
        return out;
    }
    // A name qualified with its database never means the expression: the body reads the table itself.
    const QString rows = sql::quote(table) + QStringLiteral(" AS (SELECT * FROM main.") + sql::quote(table) +
                         QStringLiteral(" WHERE ") + condition + QLatin1Char(')');
    // A statement with its own WITH gets the restricted table as the first of its expressions.
    int rest = -1;
    if (!t.isEmpty() && t[0].is("WITH")) rest = (t.size() > 1 && t[1].is("RECURSIVE")) ? 2 : 1;
    if (rest < 0) return QStringLiteral("WITH ") + rows + QLatin1Char('\n') + sql;
    return sql.left(t[rest].pos) + rows + QStringLiteral(",\n") + sql.mid(t[rest].pos);
}

} // namespace db
