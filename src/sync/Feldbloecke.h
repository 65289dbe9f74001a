#pragma once
// The fields of an address that the synchronisation merges, one row each, in the order the merge
// runs them: which column (or own-column position), which transfer-mode column of FDag1, the label
// the change prompt shows, the kind of value, and the combo of the field settings that edits the
// mode. Merge, field settings and saved settings all read this one table.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace abgleich {

// The transfer modes, by their index in every combo.
enum Modus { NurWennNichtLeer = 0, Automatisch = 1, Anhaengen = 2, ViaDialog = 3, NichtVeraendern = 4 };
QStringList modusTexte();

enum class Art {
    Text,   // compared exactly; modes 0 to 4
    Datum,  // compared by the date; mode 2 as 0
    Betrag, // compared as a number; modes 0 to 2 write the source's
    Zeit,   // the supplement's time; modes 0 to 3 write the source's, no prompt
    Keine   // a mode without a field of the address (dependent records, unused columns)
};

struct Feldblock {
    const char* spalte; // column of the address or supplement row; null for an own column or none
    int eigene;         // own column 1 .. 24 (position 52 + k), else 0
    bool zusatz;        // a column of the supplement row <file>zu
    int fdag;           // mode column FDag<n>; 0: none
    const char* titel;  // label of the change prompt
    Art art;
    int kombi;             // LUCombo<n> of the field settings
    const char* kombiText; // its label there ("Eigene k" for the own columns until relabelled)
    bool sichtbar;         // the combo is shown
    bool einstellbar;      // the combo loads and writes its column
};

// All 76 rows: the merge's blocks in merge order, then the combos that govern no field of the address.
const std::vector<Feldblock>& feldbloecke();

// The mode columns that a saved setting carries: FDag1 .. FDag71 and FDag76 .. FDag79.
std::vector<int> gespeicherteModi();

// The modes of FDag1, index 1 .. 80; an empty table or a null column reads 0.
using Modi = std::array<int, 81>;
// A stored value as the merge takes it: outside 0 to 4 acts as "nicht verändern".
int wirksam(int modus);

// Mode 2 of a text: the target, one blank, the source; nothing when the target holds the source as
// one of its blank-separated parts already, so that a re-run or a second address of the same key
// does not append it again.
std::optional<QString> angehaengt(const QString& ziel, const QString& quelle);

} // namespace abgleich
