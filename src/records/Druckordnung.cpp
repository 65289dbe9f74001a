/*
 * Turns the grid's sort state into an ORDER BY term, built only from names in the caller's list or
 * its substitute.
 */
#include "records/Druckordnung.h"

#include "platform/db/Sql.h"
#include "platform/grid/DataGrid.h"

QString druckOrdnung(const grid::DataGrid& g, const QStringList& spalten, const QString& ersatz) {
    QString feld = g.sortField();
    bool absteigend = g.sortOrder() == Qt::DescendingOrder;
    if (feld.isEmpty()) {
        // value(0) is an empty text when the view has no columns, which leads to `ersatz`.
        feld = g.fieldNamesInViewOrder().value(0);
        absteigend = false;
    }
    for (const QString& s : spalten)
        if (s.compare(feld, Qt::CaseInsensitive) == 0)
            return db::quoteName(s) + (absteigend ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return db::quoteName(ersatz) + QStringLiteral(" ASC");
}
