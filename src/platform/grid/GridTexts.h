#pragma once
// Built-in German texts of the grid, its find panel, the filter box, filter row and filter dialog,
// and the date editor popup, from the program's one table. Every grid shows these words.
#include "platform/ui/KomponentenTexte.h"

#include <QString>

namespace grid::texts {

// Grid and its column menu.
inline const QString ColumnCustomizeHint = DeutscherText(QStringLiteral("Grid.CustomizeHint"));
inline const QString SortAscending = DeutscherText(QStringLiteral("Grid.SortAscending"));
inline const QString SortDescending = DeutscherText(QStringLiteral("Grid.SortDescending"));
inline const QString RemoveColumn = DeutscherText(QStringLiteral("Grid.RemoveColumn"));
inline const QString Alignment = DeutscherText(QStringLiteral("Grid.Alignment"));
inline const QString AlignLeft = DeutscherText(QStringLiteral("Grid.AlignLeft"));
inline const QString AlignRight = DeutscherText(QStringLiteral("Grid.AlignRight"));
inline const QString AlignCenter = DeutscherText(QStringLiteral("Grid.AlignCenter"));
inline const QString Today = DeutscherText(QStringLiteral("Grid.Today"));

// Find panel.
inline const QString FindButton = DeutscherText(QStringLiteral("FindPanel.Find"));
inline const QString ClearButton = DeutscherText(QStringLiteral("FindPanel.Clear"));

// Filter box and filter row.
inline const QString FilterCustom = DeutscherText(QStringLiteral("Filter.Custom"));
inline const QString FilterAll = DeutscherText(QStringLiteral("Filter.All"));
inline const QString FilterBlanks = DeutscherText(QStringLiteral("Filter.Blanks"));
inline const QString FilterToday = DeutscherText(QStringLiteral("Filter.Today"));
inline const QString And = DeutscherText(QStringLiteral("Filter.And"));
inline const QString Or = DeutscherText(QStringLiteral("Filter.Or"));
inline const QString Not = DeutscherText(QStringLiteral("Filter.Not"));
inline const QString OpEqual = DeutscherText(QStringLiteral("Filter.Equal"));
inline const QString OpNotEqual = DeutscherText(QStringLiteral("Filter.NotEqual"));
inline const QString OpLess = DeutscherText(QStringLiteral("Filter.Less"));
inline const QString OpLessEqual = DeutscherText(QStringLiteral("Filter.LessEqual"));
inline const QString OpGreater = DeutscherText(QStringLiteral("Filter.Greater"));
inline const QString OpGreaterEqual = DeutscherText(QStringLiteral("Filter.GreaterEqual"));

// Column filters: the hint over the drop-downs; the first entry lifts the filter, the last one picks the rows
// without a value.
inline const QString FilterRowHint = QStringLiteral("Klicken Sie hier, um einen Filter festzulegen");
inline QString filterRowHint() {
    return FilterRowHint;
}
inline QString filterAll() {
    return QStringLiteral("(") + FilterAll + QStringLiteral(")");
}
inline QString filterEmpty() {
    return QStringLiteral("(") + FilterBlanks + QStringLiteral(")");
}

// Filter dialog.
inline const QString FilterDialogCaption = DeutscherText(QStringLiteral("FilterDialog.Caption"));
inline const QString FilterDialogAnd = DeutscherText(QStringLiteral("Filter.And"));
inline const QString FilterDialogOr = DeutscherText(QStringLiteral("Filter.Or"));
inline const QString FilterDialogRows = DeutscherText(QStringLiteral("FilterDialog.Rows"));
inline const QString WildcardOne = DeutscherText(QStringLiteral("FilterDialog.AnyChar"));
inline const QString WildcardMany = DeutscherText(QStringLiteral("FilterDialog.AnyChars"));

// Date editor popup.
inline const QString DateToday = DeutscherText(QStringLiteral("DateEdit.Today"));
inline const QString DateClear = DeutscherText(QStringLiteral("DateEdit.Clear"));
inline const QString DateNow = DeutscherText(QStringLiteral("DateEdit.Now"));

// Navigator: the default mask of its information panel.
inline const QString NavigatorInfoMask = QStringLiteral("[RecordIndex] von [RecordCount]");

} // namespace grid::texts
