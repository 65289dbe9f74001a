#pragma once
// Built-in German texts of the grid, its find panel, the filter box, filter row and filter dialog,
// and the date editor popup, from the program's one table. Every grid shows these words.
#include "platform/ui/ComponentTexts.h"

#include <QString>

namespace grid::texts {

// Grid and its column menu.
inline const QString ColumnCustomizeHint = componentText(QStringLiteral("Grid.CustomizeHint"));
inline const QString SortAscending = componentText(QStringLiteral("Grid.SortAscending"));
inline const QString SortDescending = componentText(QStringLiteral("Grid.SortDescending"));
inline const QString RemoveColumn = componentText(QStringLiteral("Grid.RemoveColumn"));
inline const QString Alignment = componentText(QStringLiteral("Grid.Alignment"));
inline const QString AlignLeft = componentText(QStringLiteral("Grid.AlignLeft"));
inline const QString AlignRight = componentText(QStringLiteral("Grid.AlignRight"));
inline const QString AlignCenter = componentText(QStringLiteral("Grid.AlignCenter"));
inline const QString Today = componentText(QStringLiteral("Grid.Today"));

// Find panel.
inline const QString FindButton = componentText(QStringLiteral("FindPanel.Find"));
inline const QString ClearButton = componentText(QStringLiteral("FindPanel.Clear"));

// Filter box and filter row.
inline const QString FilterCustom = componentText(QStringLiteral("Filter.Custom"));
inline const QString FilterAll = componentText(QStringLiteral("Filter.All"));
inline const QString FilterBlanks = componentText(QStringLiteral("Filter.Blanks"));
inline const QString FilterToday = componentText(QStringLiteral("Filter.Today"));
inline const QString And = componentText(QStringLiteral("Filter.And"));
inline const QString Or = componentText(QStringLiteral("Filter.Or"));
inline const QString Not = componentText(QStringLiteral("Filter.Not"));
inline const QString OpEqual = componentText(QStringLiteral("Filter.Equal"));
inline const QString OpNotEqual = componentText(QStringLiteral("Filter.NotEqual"));
inline const QString OpLess = componentText(QStringLiteral("Filter.Less"));
inline const QString OpLessEqual = componentText(QStringLiteral("Filter.LessEqual"));
inline const QString OpGreater = componentText(QStringLiteral("Filter.Greater"));
inline const QString OpGreaterEqual = componentText(QStringLiteral("Filter.GreaterEqual"));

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
inline const QString FilterDialogCaption = componentText(QStringLiteral("FilterDialog.Caption"));
inline const QString FilterDialogAnd = componentText(QStringLiteral("Filter.And"));
inline const QString FilterDialogOr = componentText(QStringLiteral("Filter.Or"));
inline const QString FilterDialogRows = componentText(QStringLiteral("FilterDialog.Rows"));
inline const QString WildcardOne = componentText(QStringLiteral("FilterDialog.AnyChar"));
inline const QString WildcardMany = componentText(QStringLiteral("FilterDialog.AnyChars"));

// Date editor popup.
inline const QString DateToday = componentText(QStringLiteral("DateEdit.Today"));
inline const QString DateClear = componentText(QStringLiteral("DateEdit.Clear"));
inline const QString DateNow = componentText(QStringLiteral("DateEdit.Now"));

// Navigator: the default mask of its information panel.
inline const QString NavigatorInfoMask = QStringLiteral("[RecordIndex] von [RecordCount]");

} // namespace grid::texts
