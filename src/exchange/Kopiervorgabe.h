#pragma once
// The copy preset: which fields a copied address takes over from its source, one row of flags in
// a1kovg1 of the shared database.
#include <QHash>
#include <QString>
#include <QStringList>

namespace kopiervorgabe {

// The 73 flag columns in the order the dialog shows them (the own columns last).
const QStringList& spalten();
// Captions of the first 49 boxes; the own columns show their current names.
const QStringList& festeBeschriftungen();

// The flags of the first row; all false without a row (an empty value reads false).
QHash<QString, bool> laden();
// Writes the flags into the first row, appended when the table has none.
void speichern(const QHash<QString, bool>& flags);

// The current names of the 24 own columns of `datei` (fields 53 to 76 of its main table); the
// default names when the file is unknown.
QStringList eigeneFeldnamen(const QString& datei);

} // namespace kopiervorgabe
