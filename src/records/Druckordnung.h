#pragma once
// The order of a list window's print: as the grid is sorted, by a real column of the printed table.
#include <QString>
#include <QStringList>

namespace grid {
class DataGrid;
}

// The ORDER BY term: the grid's first sorted column (sort priority 0) in its direction, else the view's
// first column ascending. Only a column of `spalten` (the table's own, matched without regard to case)
// orders the print; any other gives `ersatz` ascending.
QString druckOrdnung(const grid::DataGrid& g, const QStringList& spalten, const QString& ersatz);
