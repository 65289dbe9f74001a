#pragma once
// Whether a database file is one of the program's, judged by the engine's own information on its tables
// and columns (never by the text of its statements), and which code another tool put into it.
#include "Catalogue.h"
#include "platform/db/Types.h"

#include <QList>
#include <QString>
#include <QStringList>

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
// older catalogue version may lack the columns the start adds. What another tool added to those tables
// (indexes, constraints) does not count: a restore makes the tables afresh and takes only the rows.
QString fremderAufbau(db::Database& d, int database);

// What the start finds in database `database` (1 to 7) before it writes into the folder, from the
// engine's information on the file's structure (no row is read).
struct Befund {
    // Why the file is not the program's, for the details (empty when it is), and the entry that differs.
    QString fremd;
    QString fremdeTabelle;
    // A definition another tool added to that table of the program which acts on the program's writes
    // (a unique index, NOT NULL, a CHECK, a function the program lacks), named for the message.
    QString fremdeFestlegung;
    // Indexes another tool added to the program's tables that only slow its writes, named for the log.
    QStringList fremdeIndexe;
    // A view standing where the program needs a table of that name; the first such.
    QString sichtStattTabelle;
    // The triggers and views of the file; the program's connections run and read none.
    QList<db::SchemaObject> code;
    // Statistics of the engine the program never gathers: they only steer its query plans.
    QStringList statistik;
};
// `adressDateien`: the address files (the tables of database 5), for databases 4 and 5.
Befund pruefeAufbau(db::Database& d, int database, const QStringList& adressDateien);

// The address files of the folder: the tables of database 5, and the files whose dependent tables
// stand in database 4.
QStringList adressDateien(const QStringList& tabellen5, const QStringList& tabellen4);

// Whether the program needs a table of this name in database `database`; in databases 4 and 5 for the
// address files `adressDateien` only.
bool tabelleDesProgramms(int database, const QString& name, const QStringList& adressDateien = {});

// The definition the program gives a table of this name in database `database` (a catalogue table, an
// address file's table, a person's hours, a pairing), as it would make it afresh; none for the layer's
// bookkeeping tables and for names the program never gives a table there.
std::optional<TableSpec> programmTabelle(int database, const QString& name);

} // namespace schema
