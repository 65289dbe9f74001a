#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

enum class FieldType { String, Memo, SmallInt, Integer, AutoInc, Boolean, Float, Date, Time, DateTime, Blob };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters, for String
    bool required = false;
};

struct IndexDef {
    QString name;       // the index name as the program knows it; unique per table
    QStringList fields; // "Feld" or "Feld DESC"
    bool unique = false;
    bool primary = false; // documentation only: the key of every table is its rowid
    // A partial index: the rows it holds, as SQL over the table's own columns; empty: every row.
    // A query uses it only where its WHERE clause holds the same term.
    QString condition = {};
};

using FieldDefs = QList<FieldDef>;
using IndexDefs = QList<IndexDef>;

// One entry of a file's structure as the engine keeps it: type ("table", "view", "trigger", "index"),
// its name and the table it belongs to.
struct SchemaObject {
    QString type;
    QString name;
    QString table;
};

// An index of a table as the engine describes it.
struct IndexShape {
    QString name;
    QString origin; // "c": made by CREATE INDEX; "u": a UNIQUE constraint of the table; "pk": its PRIMARY KEY
    bool unique = false;
    bool partial = false;
    bool expressions = false;     // a key column is an expression
    QStringList fields = {};      // the key columns: "Feld" or "Feld DESC"
    bool columnCollations = true; // each key column compares by its column's own collation
};

// A table of a file as the engine describes it (its table and column information, never the text of
// the statement that made it).
struct TableShape {
    QString name;
    QString kind; // "table", "view", "virtual" or "shadow"
    bool withoutRowid = false;
    bool strict = false;
    FieldDefs fields;          // the ordinary columns of a table; none for the other kinds
    bool otherColumns = false; // hidden or generated columns besides them
    // Collations its columns or its indexes name that the connection does not have: every statement
    // that compares such a column, or writes a row into such an index, fails.
    QStringList unknownCollations;
    QList<IndexShape> indexes;
    QStringList notNull; // columns declared NOT NULL
    QStringList checks;  // CHECK constraints, by name or else by their text
    // Why the engine cannot make the statement that writes a row into it (a function it lacks, say), in
    // its words; empty when it can.
    QString writeFault;
};

enum LocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
using LocateOptions = int;

enum FilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
using FilterOptions = int;

QString declaredType(const FieldDef& def);
FieldDef fieldDefFromDeclared(const QString& name, const QString& declared, bool primaryKey);

} // namespace db
