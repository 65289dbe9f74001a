#pragma once
// Building blocks for SQL text outside the data layer. Windows and core code build statements only
// from these (and bound values), so that nothing engine-specific leaks out of the data layer.
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>
#include <span>

namespace db {

class Database;

// A table or column name in SQL text: "name", embedded quotes doubled. Every name goes through it.
QString quoteName(const QString& name);

// Condition: the text expression matches the LIKE pattern bound as `param` (":name"), folding case for
// all of Unicode ("MÜLLER" matches "müller%"). Build the pattern with likeStartsWith.
QString likeCondition(const QString& expr, const QString& param);
// Pattern values for likeCondition: `text` is a value, LIKE's own wildcards (% _) in it match themselves.
QString likeStartsWith(const QString& text);

// Condition with its values (bound positionally, in this order): the text column `column` equals
// `value` with case folded for all of Unicode ("MÜLLER" = "müller", "Ä" is not "A"). An index on the
// column narrows the rows read to those that start with the value's letters.
struct BoundCondition {
    QString sql;
    QVariantList values;
};
BoundCondition foldedEquals(const QString& column, const QString& value);
// The same for a statement bound by name: its values go into `params` as `param` (":name") and, for
// the index range, `param` + "_von" and `param` + "_bis".
QString foldedEquals(const QString& column, const QString& value, const QString& param, QVariantMap& params);
// Builds beside the calling thread what foldedEquals needs at its first use (a table over all of
// Unicode), so that a window about to compare folded texts (a save checking a number) does not wait
// for it. Returns at once.
void prepareFoldedEquals();

// Condition: `expr` (a key column such as rowid or Adr1Lfdnr) is one of `keys`. The keys are numbers of
// the program's own (row or link numbers read from the file), written into the text: a number cannot
// change what the statement does, and thousands of them are read faster than bound.
QString inKeys(const QString& expr, std::span<const qint64> keys);
// The keys as a JSON array ("[1,2,3]"), for a statement that reads them with json_each from one bound
// text: the same statement serves every block of keys.
QString jsonKeys(std::span<const qint64> keys);

// A yes/no or number expression where an empty value counts as no (0).
QString emptyAsNo(const QString& expr);

// The month (1 to 12) of a stored date expression; empty for an empty date.
QString monthOf(const QString& expr);

// The parts of a statement around its outer ORDER BY (the last one outside brackets) and the LIMIT
// behind it: base text, the order terms (without "ORDER BY"), and the rest from LIMIT on.
struct SqlParts {
    QString base;
    QString orderBy;
    QString rest;
};
SqlParts splitOrderBy(const QString& sql);

// A statement checked as one statement that reads (Query::checkSingleRead), run so that `table` holds only
// the rows that meet `condition` (on the table's columns, values bound). The statement reads the table
// through an expression of those rows; the engine then checks it while it is prepared: reading the table
// in any other way (with a database name, from a view, through an expression of the statement's own)
// and reading any other table are refused, whatever the text looks like. A plain select of the table
// without sub-selects that passes gets the condition added instead (and stays a live keyset cursor).
struct RestrictedStatement {
    QString sql;     // empty when refused
    QString message; // when refused: the engine's reason
};
RestrictedStatement withRestrictedTable(Database* d, const QString& sql, const QString& table,
                                        const QString& condition);

} // namespace db
