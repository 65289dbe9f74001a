#pragma once
// Maintenance of a whole database file: checking a table, rebuilding one index, copying the file.
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace db {

class Database;

// Checks the table and its indexes (this table only, not the whole file); throws Error when it is
// missing or damaged.
void checkTable(Database& d, const QString& table);

// Builds one index of the table anew, by the name the program gave it; the table's key needs none.
// Throws Error when the table has no index of that name.
void rebuildIndex(Database& d, const QString& table, const QString& index);

// Copies files of one connection as they all stand at one moment: the database's own file (schema
// empty) and files joined to it with attachFile, each to its target. One read transaction holds every
// file while the copies are made, so no commit of another connection falls between two of them (a
// writer waits until the copies are done). Each copy is a whole database written by the engine; an
// existing target is replaced, the engine's journals beside it go. No transaction may be open.
// `afterEach` (may be empty) is called after each copy with its index; true stops (Kind::Interrupted).
// A failure names the file concerned in Error::file().
void copyAtOneMoment(Database& d, const QList<std::pair<QString, QString>>& schemaAndTarget,
                     const std::function<bool(int done)>& afterEach = {});

// Removes the engine's super-journals ("<file>-mj…", written when one commit spans several attached
// files) that nothing needs any more: the engine deletes one when the commit ends, or when it rolls back
// the last journal that names it; a process killed after writing it but before any journal named it
// leaves it behind for good. One goes only when no "*-journal" file in `folders` names it and it is at
// least `minAgeSeconds` old (a commit running elsewhere writes its journals' names a moment after it).
// Answers the files removed.
QStringList removeStaleSuperJournals(const QStringList& folders, int minAgeSeconds);

} // namespace db
