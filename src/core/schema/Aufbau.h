#pragma once
// Whether a database file is one of the program's, judged by the engine's own information on its tables
// and columns (never by the text of its statements), and which code another tool put into it.
#include "Catalogue.h"
#include "platform/db/Types.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace schema {

// The triggers and views of the file. The program makes none; its connections never run them.
QList<db::SchemaObject> fremderCode(db::Database& d);
// The same for a message: Trigger „x“ (Tabelle „y“), Sicht „v“.
QString fremderCodeText(const QList<db::SchemaObject>& code);

// Why the file is not database `database` (1 to 7) of the program, for the details of a message; empty
// when every table is one the program makes in that database (the catalogue's, the address files' by
// their naming, those the program adds while it runs) with the program's columns for it. A file of an
// older catalogue version may lack the columns the start adds.
QString fremderAufbau(db::Database& d, int database);

// Whether the program keeps a table of this name in database `database`.
bool tabelleDesProgramms(int database, const QString& name);

// The definition the program gives a table of this name in database `database` (a catalogue table, an
// address file's table, a person's hours, a pairing), as it would make it afresh; none for the layer's
// bookkeeping tables and for names the program never gives a table there.
std::optional<TableSpec> programmTabelle(int database, const QString& name);

} // namespace schema
