#pragma once
// Exporting a table of an address file (the main table, or its secondary addresses or contact
// persons) into an exchange file, without widgets: its columns as the export writers know them, and
// the run over its rows in the table's order.
#include "platform/exchange/Export.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Progress;
} // namespace db

namespace austausch {

// Every column of `tabelle` under its current name, with the kind its values are written as.
QList<exchange::ExportColumn> exportSpalten(db::Database& d, const QString& tabelle);

// Writes the columns `spalten` (names; empty: all) of every row of `tabelle` into `pfad`. The rows are
// read and written on a thread of their own with a connection of its own while the caller's thread waits
// and paints (`imHintergrund` false: on the caller's thread and connection). Throws
// exchange::ExportError.
exchange::ExportResult exportieren(db::Database& d, const QString& tabelle, const QStringList& spalten,
                                   const QString& pfad, exchange::ExportFormat format,
                                   db::Progress* fortschritt, bool imHintergrund = true);

// What the user is told afterwards.
QString exportText(const exchange::ExportResult& r, const QString& pfad);

} // namespace austausch
