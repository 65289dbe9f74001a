#pragma once
// Built-in German texts of the grid, its find panel, the filter box, filter row and filter dialog,
// and the date editor popup. Every grid of the program shows these words.
#include <QString>

namespace grid::texts {

// Grid and its column menu.
inline const QString ColumnCustomizeHint =
    QStringLiteral("Klicken Sie hier, um Spalten zu verschieben oder anzuzeigen");
inline const QString SortAscending = QStringLiteral("aufsteigend");
inline const QString SortDescending = QStringLiteral("absteigend");
inline const QString RemoveColumn = QStringLiteral("Spalte entfernen");
inline const QString Alignment = QStringLiteral("Ausrichtung");
inline const QString AlignLeft = QStringLiteral("linksbündig");
inline const QString AlignRight = QStringLiteral("rechtsbündig");
inline const QString AlignCenter = QStringLiteral("Blocksatz");
inline const QString Today = QStringLiteral("Heute");

// Find panel.
inline const QString FindButton = QStringLiteral("Suchen");
inline const QString ClearButton = QStringLiteral("Löschen");

// Filter box and filter row.
inline const QString FilterCustom = QStringLiteral("Filter anwenden");
inline const QString FilterAll = QStringLiteral("Alle Daten zeigen");
inline const QString FilterBlanks = QStringLiteral("Leerzeichen");
inline const QString FilterToday = QStringLiteral("Heute");
inline const QString And = QStringLiteral("und");
inline const QString Or = QStringLiteral("oder");
inline const QString Not = QStringLiteral("nicht");
inline const QString OpEqual = QStringLiteral("gleich");
inline const QString OpNotEqual = QStringLiteral("ungleich");
inline const QString OpLess = QStringLiteral("kleiner");
inline const QString OpLessEqual = QStringLiteral("kleiner gleich");
inline const QString OpGreater = QStringLiteral("größer");
inline const QString OpGreaterEqual = QStringLiteral("größer gleich");

// Filter dialog.
inline const QString FilterDialogCaption = QStringLiteral("Filter");
inline const QString FilterDialogAnd = QStringLiteral("und");
inline const QString FilterDialogOr = QStringLiteral("oder");
inline const QString FilterDialogRows = QStringLiteral("Filtern im Feld");
inline const QString WildcardOne = QStringLiteral("für einzelnes Zeichen");
inline const QString WildcardMany = QStringLiteral("für beliebige Zeichenfolge");

// Date editor popup.
inline const QString DateToday = QStringLiteral("Heute");
inline const QString DateClear = QStringLiteral("Zurück");
inline const QString DateNow = QStringLiteral("aktuell");

// Navigator: the default mask of its information panel.
inline const QString NavigatorInfoMask = QStringLiteral("[RecordIndex] von [RecordCount]");

} // namespace grid::texts
