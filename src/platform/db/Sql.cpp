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
    // The engine's LIKE folds ASCII only; folding both sides first covers the rest.
    return QStringLiteral("(bvfold(%1) LIKE bvfold(%2) ESCAPE '\\')").arg(expr, param);
}

QString likeStartsWith(const QString& text) {
    return escapeLike(text) + QLatin1Char('%');
}

QString likeContains(const QString& text) {
    return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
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

bool isQueryText(const QString& sql) {
    const QList<sqltext::Token> t = sqltext::tokenize(sql);
    for (const auto& tok : t) {
        // A bracketed query begins with its brackets.
        if (tok.kind == sqltext::Token::Punct && tok.text == QLatin1String("(")) continue;
        return tok.is("SELECT") || tok.is("WITH") || tok.is("VALUES");
    }
    return false;
}

} // namespace db
