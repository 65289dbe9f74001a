/*
 * Turns a filter text into an SQL condition with bound values. translate() tokenizes the text and
 * runs a recursive-descent Parser over it: expr(), andExpr() and notExpr() build the logic,
 * primary() builds one comparison, and operand() reads one side of it. Literals other than null go
 * into out.values through param(), which names each parameter by its place in that list. The
 * filter's own words therefore reach the SQL only as column names found in the map and as known
 * operators. A token the grammar does not expect ends the parse with an Error.
 */
#include "internal/FilterText.h"
#include "Error.h"
#include "internal/SqlText.h"
#include "internal/Sqlite.h"

namespace db::filtertext {

using sqltext::Token;

namespace {

struct Parser {
    // Tokens and columns are held by reference: both must outlive the parser, as they do within
    // translate().
    const QList<Token>& t;
    const QHash<QString, QString>& cols;
    FilterOptions opts;
    int i = 0;
    Condition out;

    [[noreturn]] void fail() { throw Error(QStringLiteral("Ungültiger Filterausdruck")); }
    const Token& cur() const { return t[i]; }
    bool punct(const char* p) const { return cur().kind == Token::Punct && cur().text == QLatin1String(p); }
    QString param(const QVariant& v) {
        // The name is taken before the value is appended, so the first value is :__f0 and
        // values[n] belongs to :__fn. Whoever binds the condition relies on this order.
        const QString name = QStringLiteral(":__f%1").arg(out.values.size());
        out.values.append(v);
        return name;
    }

    // Lowest precedence: A = 1 or B = 2 and C = 3 groups as A or (B and C), since both sides of an
    // OR are complete andExpr() results.
    QString expr() {
        QString s = andExpr();
        while (cur().is("or")) {
            ++i;
            s = QStringLiteral("(%1 OR %2)").arg(s, andExpr());
        }
        return s;
    }
    QString andExpr() {
        QString s = notExpr();
        while (cur().is("and")) {
            ++i;
            // Both arguments go in with one arg() call: chained calls would also replace a %2 that
            // stands inside a column name already in s.
            s = QStringLiteral("(%1 AND %2)").arg(s, notExpr());
        }
        return s;
    }
    // NOT binds tighter than AND: it takes one comparison or one parenthesised group, so not A = 1
    // and B = 2 negates only the first part.
    QString notExpr() {
        if (cur().is("not")) {
            ++i;
            return QStringLiteral("(NOT %1)").arg(notExpr());
        }
        return primary();
    }

    struct Operand {
        bool isField = false;
        QString sql;
        QVariant value;
        bool isText = false;
    };

    Operand operand() {
        const Token& x = cur();
        Operand o;
        // The literal words are tested before the columns, so a column called true, false or null
        // can only be named as a quoted identifier.
        if (x.kind == Token::Word && (x.is("true") || x.is("false"))) {
            o.value = x.is("true") ? 1 : 0;
        } else if (x.kind == Token::Word && x.is("null")) {
            o.value = QVariant();
        } else if (x.kind == Token::Word || x.kind == Token::QuotedIdent) {
            const QString name = sqltext::unquoteIdent(x.text);
            // The keys of the map must be in lower case; the value is the name that goes into the
            // SQL.
            auto it = cols.find(name.toLower());
            if (it == cols.end()) throw Error(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
            o.isField = true;
            o.sql = sql::quote(it.value());
        } else if (x.kind == Token::String) {
            QString v = x.text.mid(1, x.text.size() - 2);
            v.replace(QLatin1String("''"), QLatin1String("'"));
            o.value = v;
            o.isText = true;
        } else if (x.kind == Token::Number) {
            bool ok = false;
            qlonglong n = x.text.toLongLong(&ok);
            if (ok)
                o.value = n;
            else {
                // Reached for a fraction and also for a whole number beyond 64 bits, which is kept
                // as a double with its rounding.
                double d = x.text.toDouble(&ok);
                if (!ok) fail();
                o.value = d;
            }
        } else if (x.kind == Token::Punct && x.text == QLatin1String("-") && t[i + 1].kind == Token::Number) {
            ++i;
            o.value = -t[i].text.toDouble();
        } else {
            fail();
        }
        ++i;
        return o;
    }

    QString primary() {
        // A parenthesis opens a whole condition, not a value: (A = 1) parses, (A) = 1 fails.
        if (punct("(")) {
            ++i;
            QString s = expr();
            if (!punct(")")) fail();
            ++i;
            return s;
        }
        Operand a = operand();
        if (cur().is("is")) {
            ++i;
            bool neg = false;
            if (cur().is("not")) {
                neg = true;
                ++i;
            }
            if (!cur().is("null") || !a.isField) fail();
            ++i;
            return QStringLiteral("(%1 IS %2NULL)").arg(a.sql, neg ? QStringLiteral("NOT ") : QString());
        }
        bool like = false;
        QString op;
        if (cur().is("like")) {
            like = true;
            ++i;
        } else if (cur().kind == Token::Punct) {
            static const QStringList ops = {"=", "<>", "!=", "<", "<=", ">", ">=", "=="};
            op = cur().text;
            if (!ops.contains(op)) fail();
            if (op == QLatin1String("==")) op = QStringLiteral("=");
            if (op == QLatin1String("!=")) op = QStringLiteral("<>");
            ++i;
        } else {
            fail();
        }
        Operand b = operand();
        // The column has to stand on the left for the code below, so 5 < A becomes A > 5. Equality
        // and LIKE read the same both ways and keep their operator.
        if (!a.isField && b.isField) {
            std::swap(a, b);
            if (op == QLatin1String("<"))
                op = QStringLiteral(">");
            else if (op == QLatin1String(">"))
                op = QStringLiteral("<");
            else if (op == QLatin1String("<="))
                op = QStringLiteral(">=");
            else if (op == QLatin1String(">="))
                op = QStringLiteral("<=");
        }
        if (!a.isField) fail();
        if (b.isField)
            return QStringLiteral("(%1 %2 %3)").arg(a.sql, like ? QStringLiteral("LIKE") : op, b.sql);
        // A comparison with = NULL is never true in SQL, so = null and <> null become IS tests.
        // Other operators, LIKE among them (its op is empty), have no meaning with null and fail.
        if (!b.value.isValid()) {
            if (op == QLatin1String("=")) return QStringLiteral("(%1 IS NULL)").arg(a.sql);
            if (op == QLatin1String("<>")) return QStringLiteral("(%1 IS NOT NULL)").arg(a.sql);
            fail();
        }
        const bool ci = opts & foCaseInsensitive;
        if (b.isText) {
            QString v = b.value.toString();
            // An asterisk or question mark makes even = and <> a pattern match, unless
            // foNoPartialCompare is set; LIKE is a match regardless of it.
            const bool wild = like || ((op == QLatin1String("=") || op == QLatin1String("<>")) &&
                                       !(opts & foNoPartialCompare) &&
                                       (v.contains(QLatin1Char('*')) || v.contains(QLatin1Char('?'))));
            if (like) {
                v.replace(QLatin1Char('%'), QLatin1Char('*'));
                v.replace(QLatin1Char('_'), QLatin1Char('?'));
            }
            if (wild) {
                const QString m = QStringLiteral("bvmatch(%1, %2)").arg(a.sql, param(v));
                return op == QLatin1String("<>") ? QStringLiteral("(NOT %1)").arg(m)
                                                 : QStringLiteral("(%1)").arg(m);
            }
            // Case is folded for equality only; < and > on text compare the stored values even
            // with foCaseInsensitive.
            if (ci && (op == QLatin1String("=") || op == QLatin1String("<>")))
                return QStringLiteral("(bvfold(%1) %2 bvfold(%3))").arg(a.sql, op, param(v));
        }
        return QStringLiteral("(%1 %2 %3)").arg(a.sql, op, param(b.value));
    }
};

} // namespace

Condition translate(const QString& filter, const QHash<QString, QString>& columns, FilterOptions options) {
    const QList<Token> toks = sqltext::tokenize(filter);
    Parser p{toks, columns, options, 0, {}};
    // A filter without tokens holds just the End token and gives an empty condition rather than an
    // error.
    if (toks.size() <= 1) return {};
    p.out.sql = p.expr();
    // Anything left after a complete condition is refused: A = 1 B = 2 would otherwise silently
    // lose its second half.
    if (p.cur().kind != Token::End) p.fail();
    return p.out;
}

} // namespace db::filtertext
