#pragma once
// Reading and writing many rows without cursors: what builders of work tables use, so that a run
// over a million rows holds one row at a time and prepares each statement once. Each of the three
// has one job: RowStream reads, WriteStatement changes rows, RowAppender appends them.
#include "Error.h"
#include "Types.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {

class Database;

// The rows of one statement in the order it delivers them, one at a time. Reads plain tables
// (values as stored). The statement can be run again with new values (a lookup in a loop). Only a
// statement that reads is taken: one that writes throws Error (use WriteStatement).
class RowStream {
public:
    RowStream(Database& d, const QString& sql);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Binds ":name" (ignored when the statement has no such name); starts the statement anew.
    void bind(const QString& name, const QVariant& value);
    // Binds the parameter at `position` (from 1: "?", or "?NNN"); starts the statement anew.
    void bind(int position, const QVariant& value);
    void restart(); // starts the statement anew with the values bound
    bool next();    // true: a row is ready
    bool isNull(int column) const;
    qint64 asLargeInt(int column) const;
    double asFloat(int column) const;
    QString asString(int column) const;
    // The text that asString() decodes, in UTF-8 as the engine holds it, without a copy: valid until
    // the statement moves on (next, bind, restart). For comparing many values as stored.
    QByteArrayView utf8(int column) const;
    QDate asDate(int column) const; // ISO text; null when empty
    QTime asTime(int column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One statement that changes rows (INSERT, UPDATE, DELETE), prepared once and run many times with
// new values: every value is bound anew before each run. A statement that only reads throws Error.
class WriteStatement {
public:
    WriteStatement(Database& d, const QString& sql);
    ~WriteStatement();
    WriteStatement(const WriteStatement&) = delete;
    WriteStatement& operator=(const WriteStatement&) = delete;

    void bind(const QString& name, const QVariant& value); // ":name"; ignored when the statement has none
    void bind(int position, const QVariant& value);        // "?" or "?NNN", from 1: cheaper in a hot loop
    int run();                                             // rows changed

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Appends rows to one plain table through one prepared INSERT; the table's other columns get NULL.
// Values are converted and cut to the field widths as a posted record is. Open cursors on the table learn of
// the new rows from done().
class RowAppender {
public:
    RowAppender(Database& d, const QString& table, const QStringList& fields);
    ~RowAppender();
    RowAppender(const RowAppender&) = delete;
    RowAppender& operator=(const RowAppender&) = delete;

    void append(const QVariantList& values); // one value per field, in the order given
    qint64 count() const;                    // rows appended
    void done();                             // tells the table's open cursors to read again

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
