#pragma once
// Birthday list: the addresses of an address file born in one month, copied into the work table a1aw1.
#include <QDate>
#include <QString>

#include "platform/db/Progress.h"

namespace db {
class Query;
class Table;
} // namespace db

namespace geburtstage {

// Birth dates before 1 February 1902 are not listed.
QDate Untergrenze();

// The quick check before the list: true when an address of the main table `datei` (database
// ADRESSE) has a birth date in `monat` (1..12). `abfrage` is left open on those addresses.
// None found, or a statement the engine rejects (a missing table): "...nichts gefunden...\n" and false.
bool Find(db::Query& abfrage, const QString& datei, int monat);

// Appends to `ziel` (a1aw1, open) one row for every address of `datei` whose birth date lies in
// `monat` and not before the lower limit, in the order the table holds them. Addresses without a
// birth date are never listed. One statement of a worker connection in one transaction: the window
// keeps painting.
// Returns the number of rows appended, or -1 when cancelled through `fortschritt` (nothing written).
// Throws db::Error.
int Build(const QString& datei, int monat, db::Table& ziel, db::Progress* fortschritt = nullptr);

} // namespace geburtstage
