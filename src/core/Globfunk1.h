#pragma once
// Shared function library: table and query helpers every window uses.
#include "platform/db/BatchLoop.h"

#include <QString>
#include <QVariantMap>

namespace db {
class Database;
class Progress;
class Table;
class Query;
class DataSet;
} // namespace db

// Binds the table to alias and name and opens it; on failure "Datei <name> nicht gefunden" and false.
bool OpenTabelle(db::Table& table, const QString& alias, const QString& tableName);
// Closes the table and clears its alias and index name; the table name stays.
void CloseTabelle(db::Table& table);
// Binds the component to alias and name (not opened) and asks whether the table exists.
bool ExistsTabelle(db::Table& table, const QString& alias, const QString& tableName);

// Opens `sql` afresh on the database `alias` as a live result, with `werte` bound by name (":name"),
// and stands on its first row. Throws db::Error.
void OeffneAbfrage(db::Query& query, const QString& alias, const QString& sql, const QVariantMap& werte = {});

// Runs one statement under the hourglass; true when at least one record came back. An empty result stays
// open.
bool RunAbfrage(db::Query& query, const QString& sql, const QString& alias);
// As RunAbfrage, but an empty result is closed.
bool RunAbfrageOderSchliessen(db::Query& query, const QString& sql, const QString& alias);
// As RunAbfrageOderSchliessen without the hourglass; a query that is not active after opening counts as
// success.
bool RunAbfrageLeise(db::Query& query, const QString& sql, const QString& alias);

// Positions on the first record whose field matches, case-insensitively; kind 0 text, 1 date, 2 integer.
bool LocateFeldwert(db::Table& table, const QString& field, const QString& value, bool partial, int kind);
bool LocateFeldwertQuery(db::Query& query, const QString& field, const QString& value, bool partial,
                         int kind);

// Filters the table case-insensitively; true when at least one record passes, else the filter is removed.
bool SetTabellenfilter(db::Table& table, const QString& filter);
void ClearTabellenfilter(db::DataSet& dataSet);

// Over all records of the query: inverts the boolean field, or sets it false when reset is true.
// Both walk the listed rows with db::forAllRows and end on the first record; a cancel keeps the
// batches done.
db::WalkResult ToggleBoolFeld(db::Query& query, const QString& field, bool reset,
                              db::Progress* fortschritt = nullptr);
// Over all records of the query: sets the boolean field true.
db::WalkResult SetBoolFeld(db::Query& query, const QString& field, db::Progress* fortschritt = nullptr);
// The same two for the rows `schluessel` of the query's table (the keys its window lists).
db::WalkResult ToggleBoolFeld(db::Query& query, const std::vector<qint64>& schluessel, const QString& field,
                              bool reset, db::Progress* fortschritt);
db::WalkResult SetBoolFeld(db::Query& query, const std::vector<qint64>& schluessel, const QString& field,
                           db::Progress* fortschritt);

// For statements that copy values by SQL alone, which cannot read or write encrypted ones: throws
// db::Error naming `tabelle` of `d` when it is encrypted.
void VerlangeUnverschluesselt(db::Database& d, const QString& tabelle);
// The SQL text of `spalte` as posting it into the field `feld` of `felder` stores it: bvtext with the
// field's declared width. Throws db::Error when there is no such field.
QString TextFuerFeld(const QString& spalte, const db::FieldDefs& felder, const QString& feld);

void ShowHinweis(const QString& text);
void Hinweiston(int code);
void ShowRechner();
void ShowKalender();
