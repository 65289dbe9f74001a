#pragma once
// Pieces of one condition of the filter builder, and the LIKE patterns of the duplicate search.
// Pure text functions: nothing here touches a table.
#include <QString>

// Appends the comparison operator of the operator box's item (1 ">", 2 "<", 3 ">=", 4 "<=", 5 "=",
// 6 "<>") without blanks; any other index appends nothing.
void AppendFilterOperator(QString& filter, int operatorIndex);
// "AND" for the connective "und" exactly, else "OR".
void GetFilterVerknuepfung(QString& ausgabe, const QString& verknuepfung);
// The typed value as an SQL literal of the column's kind: 0 text ('...', quotes inside doubled),
// 1 integer, 2 date ('dd.MM.yyyy'), 3 boolean (true/false, else a message and empty), 4 as typed.
// A value that is no integer or no date throws db::Error with a German message.
void FormatFilterWert(int art, QString& ausgabe, const QString& wert);
void CopySuchtext(const QString& suchtext, QString& ausgabe);

// %-patterns under which two spellings count as the same address.
QString MakeNamensmuster(const QString& text);
QString MakeStrassenmuster(const QString& text);
QString MakeZiffernmuster(const QString& text);
QString MakeTextmuster(const QString& text);
