#include "internal/SqlText.h"

namespace db::sqltext {

bool Token::is(const char* word) const {
    return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    int depth = 0;
    const int n = int(s.size());
    int i = 0;
    auto push = [&](Token::Kind k, int from, int to) {
        out.append(Token{k, s.mid(from, to - from), from, depth});
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int e = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = e < 0 ? n : e + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            const QChar close = (c == QLatin1Char('[')) ? QLatin1Char(']') : c;
            int j = i + 1;
            for (;;) {
                if (j >= n) break;
                if (s[j] == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            push(c == QLatin1Char('\'') ? Token::String : Token::QuotedIdent, i, j);
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('$')))
                ++j;
            push(Token::Word, i, j);
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('.')))
                ++j;
            push(Token::Number, i, j);
            i = j;
        } else if (c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$') ||
                   c == QLatin1Char('?')) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                ++j;
            push(Token::Param, i, j);
            i = j;
        } else {
            if (c == QLatin1Char(')')) --depth;
            int j = i + 1;
            static const QStringList two = {"<=", ">=", "<>", "!=", "==", "||"};
            if (i + 1 < n && two.contains(s.mid(i, 2))) j = i + 2;
            push(Token::Punct, i, j);
            if (c == QLatin1Char('(')) ++depth;
            i = j;
        }
    }
    out.append(Token{Token::End, QString(), n, depth});
    return out;
}

QString unquoteIdent(const QString& t) {
    if (t.size() >= 2) {
        const QChar a = t.front(), b = t.back();
        if ((a == QLatin1Char('"') && b == QLatin1Char('"')) ||
            (a == QLatin1Char('`') && b == QLatin1Char('`'))) {
            QString inner = t.mid(1, t.size() - 2);
            inner.replace(QString(2, a), QString(a));
            return inner;
        }
        if (a == QLatin1Char('[') && b == QLatin1Char(']')) return t.mid(1, t.size() - 2);
    }
    return t;
}

namespace {

bool isAggregate(const Token& t) {
    static const char* names[] = {"count", "sum", "avg", "min", "max", "total", "group_concat"};
    for (const char* n : names)
        if (t.is(n)) return true;
    return false;
}

QList<OrderTerm> splitOrder(const QString& src, const QList<Token>& toks, int from, int to, bool& ok) {
    QList<OrderTerm> terms;
    ok = true;
    int start = from;
    auto finish = [&](int end) {
        if (end <= start) {
            ok = false;
            return;
        }
        int last = end - 1;
        OrderTerm t;
        if (toks[last].is("desc") || toks[last].is("asc")) {
            t.desc = toks[last].is("desc");
            --last;
        }
        if (last < start) {
            ok = false;
            return;
        }
        for (int k = start; k <= last; ++k)
            if (toks[k].is("nulls")) ok = false;
        const int a = toks[start].pos;
        const int b = toks[last].pos + int(toks[last].text.size());
        t.expr = src.mid(a, b - a).trimmed();
        // A number refers to a column by position: its value cannot be read back as an expression.
        if (last == start && toks[start].kind == Token::Number) ok = false;
        terms.append(t);
    };
    const int base = toks[from].depth;
    for (int k = from; k < to; ++k) {
        if (toks[k].kind == Token::Punct && toks[k].text == QLatin1String(",") && toks[k].depth == base) {
            finish(k);
            start = k + 1;
        }
    }
    finish(to);
    return terms;
}

} // namespace

bool parseSingleSelect(const QString& sql, SingleSelect& out) {
    const QList<Token> t = tokenize(sql);
    int end = int(t.size()) - 1; // End token
    while (end > 0 && t[end - 1].kind == Token::Punct && t[end - 1].text == QLatin1String(";"))
        --end;
    if (end < 4 || !t[0].is("select")) return false;
    int i = 1;
    if (t[i].is("distinct")) return false;
    if (t[i].is("all")) ++i;
    const int listStart = i;
    int fromAt = -1;
    for (int k = i; k < end; ++k) {
        if (t[k].depth != 0) continue;
        if (t[k].is("from")) {
            fromAt = k;
            break;
        }
        if (isAggregate(t[k]) && k + 1 < end && t[k + 1].text == QLatin1String("(")) return false;
    }
    if (fromAt < 0 || fromAt == listStart) return false;
    int whereAt = -1, orderAt = -1;
    for (int k = fromAt + 1; k < end; ++k) {
        if (t[k].depth != 0) continue;
        const Token& x = t[k];
        if (x.is("group") || x.is("having") || x.is("limit") || x.is("union") || x.is("intersect") ||
            x.is("except") || x.is("join") || x.is("window") || x.is("natural") || x.is("cross") ||
            x.is("inner") || x.is("left") || x.is("outer") || x.is("offset"))
            return false;
        if (x.kind == Token::Punct && (x.text == QLatin1String(",") || x.text == QLatin1String("(")) &&
            whereAt < 0 && orderAt < 0)
            return false;
        if (x.is("where") && whereAt < 0 && orderAt < 0) whereAt = k;
        if (x.is("order") && k + 1 < end && t[k + 1].is("by")) {
            orderAt = k;
            break;
        }
    }
    // A LIMIT or OFFSET behind the order terms: the keys cannot follow it, the statement is read whole.
    for (int k = orderAt + 1; orderAt >= 0 && k < end; ++k)
        if (t[k].depth == 0 && (t[k].is("limit") || t[k].is("offset"))) return false;
    const int fromEnd = whereAt >= 0 ? whereAt : (orderAt >= 0 ? orderAt : end);
    if (fromEnd - fromAt < 2 || fromEnd - fromAt > 4) return false;
    const Token& tableTok = t[fromAt + 1];
    if (tableTok.kind != Token::Word && tableTok.kind != Token::QuotedIdent) return false;
    // "schema.table" is not supported as a live source.
    if (fromAt + 2 < fromEnd && t[fromAt + 2].text == QLatin1String(".")) return false;

    auto textBetween = [&](int a, int b) {
        if (b <= a) return QString();
        const int p0 = t[a].pos;
        const int p1 = t[b - 1].pos + int(t[b - 1].text.size());
        return sql.mid(p0, p1 - p0).trimmed();
    };
    out = SingleSelect{};
    out.selectList = textBetween(listStart, fromAt);
    out.star = out.selectList == QLatin1String("*");
    out.fromText = textBetween(fromAt + 1, fromEnd);
    out.table = unquoteIdent(tableTok.text);
    if (whereAt >= 0) out.where = textBetween(whereAt + 1, orderAt >= 0 ? orderAt : end);
    if (whereAt >= 0 && out.where.isEmpty()) return false;
    if (orderAt >= 0) {
        bool ok = true;
        out.order = splitOrder(sql, t, orderAt + 2, end, ok);
        out.orderParsed = ok;
    }
    return true;
}

QStringList identifiers(const QString& text) {
    QStringList out;
    for (const Token& t : tokenize(text)) {
        if (t.kind == Token::Word || t.kind == Token::QuotedIdent) out.append(unquoteIdent(t.text).toLower());
    }
    return out;
}

bool writeTarget(const QString& sql, QString& schema, QString& table) {
    const QList<Token> t = tokenize(sql);
    int i = 0;
    const auto word = [&](const char* w) { return i < t.size() && t[i].kind == Token::Word && t[i].is(w); };
    if (word("INSERT") || word("REPLACE")) {
        ++i;
        if (word("OR")) i += 2;
        if (!word("INTO")) return false;
        ++i;
    } else if (word("UPDATE")) {
        ++i;
        if (word("OR")) i += 2;
    } else if (word("DELETE")) {
        ++i;
        if (!word("FROM")) return false;
        ++i;
    } else {
        return false;
    }
    const auto name = [&](int k) {
        return k < t.size() && (t[k].kind == Token::Word || t[k].kind == Token::QuotedIdent);
    };
    if (!name(i)) return false;
    schema.clear();
    table = unquoteIdent(t[i].text);
    if (i + 2 < t.size() && t[i + 1].kind == Token::Punct && t[i + 1].text == QLatin1String(".") &&
        name(i + 2)) {
        schema = table;
        table = unquoteIdent(t[i + 2].text);
    }
    return true;
}

} // namespace db::sqltext
