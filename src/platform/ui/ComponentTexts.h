#pragma once
// German wording of the built-in elements of grids, filters, date edits, the folder browser and
// the scheduler: one table for the whole program.
#include <QString>

// The German text of a built-in element by its identifier ("Grid.SortAscending",
// "DateEdit.Today" ...), or the identifier itself when the table does not hold it.
QString componentText(const QString& id);
