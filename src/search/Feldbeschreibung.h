#pragma once
// The rows of the field description for typed SQL: label, column name and kind of each field of an
// address file's main table, the fixed fields first, then the 24 own columns under their current names.
#include <QList>
#include <QString>
#include <QStringList>

namespace feldbeschreibung {

struct Zeile {
    QString feld; // the label the program shows
    QString name; // the column name to use
    QString typ;  // "Datum", "alphanumerisch", "numerisch", "logisch"
    bool operator==(const Zeile& o) const { return feld == o.feld && name == o.name && typ == o.typ; }
};

// The rows for a main table with these columns in table order: each fixed field the table has (a
// column it lacks, such as Notiz and Notiz2 that live in the supplement table, is left out), then the
// own columns at positions 53 to 76, as far as the table reaches.
QList<Zeile> zeilen(const QStringList& spalten);

} // namespace feldbeschreibung
