#pragma once
// Work of many rows done by the engine alone (INSERT ... SELECT, DELETE of a whole table) on a
// connection of its own beside the window (offthread::run), so that the window keeps painting and
// "Abbrechen" stops the statement at once. All statements run in one transaction: a cancel or a failure
// writes nothing.
#include "Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace db {

class Database;
class Progress;

class BackgroundWork {
public:
    // The statements write into the file of `target` (schema "main").
    explicit BackgroundWork(Database& target);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Joins the file of `source` for the statements and answers the quoted schema name its tables go
    // by ("main" when it is the target's own file).
    QString read(Database& source);
    // A table of the target that the statements change: its open cursors read it again afterwards.
    void writes(const QString& table);
    // The next statement, values bound by name (":name").
    void add(const QString& sql, const QVariantMap& values = {});

    // Runs the statements; the calling thread waits, reporting to `progress` (or only painting the
    // windows when there is none). `total` is the scale of progress: statements report how far they
    // are by calling bvstep(x) (answers 1) with x rising towards `total`. The last report before
    // the commit asks once more for a cancel. Returns false when cancelled: nothing is written.
    // Throws Error when a statement fails (nothing written), and whatever else the worker met (memory
    // running out). Can run once.
    bool run(Progress* progress = nullptr, qint64 total = 0);

    // After the run: rows changed by statement `i` (0-based), and the first column of the first row
    // statement `i` read (a SELECT at the end reads a total of what was written).
    qint64 changed(int i) const;
    QVariant value(int i) const;

    // Empties a table of `d` on a worker: the window keeps painting while a million rows go.
    static void clearTable(Database& d, const QString& table);

    // Functions the statements can use besides the connection's usual ones, giving values in the form
    // a posted record stores them (so that rows written by SQL equal rows written through a cursor):
    //   bvtext(x, n)      text, NULL as '', cut to n characters as posting does
    //   bvdate(x [, s])  the date at the start of x as 'YYYY-MM-DD' (+ s), '' when none
    //   bvtime(x)         'HH:MM:SS' from 'HH:MM:SS' or 'HH:MM', NULL when none

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
