#pragma once
// The address pickers' list: every address of the open file (own addresses only where that applies),
// ordered by one of the picker's columns. The one statement of the pickers and of the dialogs that
// open them.
#include "search/DublettenSuche.h"

#include <QString>
#include <QStringList>

namespace kdauswahl {

using Anweisung = dubletten::Anweisung;
using Anmeldung = dubletten::Anmeldung;

// The picker's columns, in their order (column names of the address table).
const QStringList& spalten();
// Column caption in, column name out: "Kundennr." KdNr, "Firma" Firma1, "Straße" Strasse; any other
// caption is the column name itself.
QString feldVonTitel(const QString& titel);
// The search dialog's fields by their item index: 0 KdNr, 1 Firma1, 2 Name, 3 Plz; empty otherwise.
QString suchFeld(int index);

// "SELECT * FROM file", the editor's addresses only when that applies, ordered by `feld` (one of the
// picker's columns; any other gives the key order) and then by key.
Anweisung liste(const QString& datei, const Anmeldung& anm, const QString& feld = QString(),
                bool absteigend = false);

} // namespace kdauswahl
