#pragma once
#ifndef BV_DB_INTERNAL
#error "internal to the data layer: use the public headers of platform/db"
#endif
// Small SQL text analysis: enough to recognise single-table SELECTs and split their parts.
#include <QList>
#include <QString>
#include <QStringList>

namespace db::sqltext {

struct Token {
    enum Kind { Word, QuotedIdent, String, Number, Param, Punct, End } kind;
    QString text;  // as written
    int pos = 0;   // offset in the source
    int depth = 0; // parenthesis depth at the token
    bool is(const char* word) const;
};

QList<Token> tokenize(const QString& sql);

struct OrderTerm {
    QString expr; // as written, COLLATE included
    bool desc = false;
};

// A SELECT over one table without grouping, DISTINCT, joins, LIMIT or compound parts.
struct SingleSelect {
    QString selectList; // text between SELECT and FROM
    QString fromText;   // table name (and alias) as written
    QString table;      // the table's name, unquoted
    QString where;      // condition text, empty when none
    QList<OrderTerm> order;
    bool orderParsed = true; // false: the ORDER BY part could not be split into plain terms
    bool star = false;       // the select list is "*"
};

// Returns true and fills `out` when the statement is a single-table SELECT.
bool parseSingleSelect(const QString& sql, SingleSelect& out);

// Identifier-like words of a condition text (for deciding whether an edit can move a row).
QStringList identifiers(const QString& text);

// The table an INSERT, REPLACE, UPDATE or DELETE writes to, unquoted, and its schema (empty when the
// statement names none); false for any other statement.
bool writeTarget(const QString& sql, QString& schema, QString& table);

// Unquotes "x", [x] or `x`.
QString unquoteIdent(const QString& t);

} // namespace db::sqltext
