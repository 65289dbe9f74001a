#pragma once
// The postcode register as the forms use it, on masterdata's own cursors: the register list to pick a
// row, the lookup of a typed postcode (one row taken at once, several offered in "Plz/Ort auswählen",
// a missing one offered for the register) and the take-over of a row into a form. Callers hand values
// and get values back; the cursors are opened here and closed again however the window ends.
#include <QString>

class Fensterregister;
class QWidget;

// A row of the register handed back.
struct PlzTreffer {
    bool genommen = false; // false: nothing taken (cancelled, no row, not added)
    QString land, plz, ort, vorwahl;
};

// The register list "Plz/Orte". With `uebernehmen` false (the main window) "&Übernehmen" is hidden and
// nothing is taken.
PlzTreffer plzListeZeigen(QWidget* owner, bool uebernehmen);

// What the lookup of a typed postcode needs.
struct PlzSuche {
    QWidget* owner = nullptr; // the calling form: owner of the chooser and of the entry dialog
    QString land;             // the country's short code the rows must have (letter case ignored)
    QString plz;              // the postcode as typed
    QString landText;         // the country as the question for a missing row names it
    QString neuLand;          // "Land" of the entry dialog when the missing row is added
    QString titel;            // the caption of that entry dialog
};
// One row: taken at once. Several: the chooser, and the row the user took there. None: the question
// whether to add it; on OK the entry dialog in mode add, and the row it appended.
PlzTreffer plzSuchen(const PlzSuche& suche);

// Take-over into a form by the forms' control names: "Plz" AdvEdit65, "Ort" AdvEdit7, "Fon 1", "Fon 2",
// "Fax 1", "Fax 2" AdvEdit14 to AdvEdit17, "Straße" AdvEdit8; a control the form lacks is skipped.
// "..." beside "Plz": the register list over `form`; a row taken fills "Plz" and "Ort" and, for a new
// record (`neu`), the four telephone and fax entries with its dialling code, then focuses "Straße".
void plzAusRegister(QWidget* form, bool neu);
// A looked-up row: "Ort" and the four telephone and fax entries; the postcode stays as typed.
void plzOrtVorwahlSetzen(QWidget* form, const QString& ort, const QString& vorwahl);

// The three windows in the window register, each on the register's cursors opened for it: "TPlOrt1"
// for maintenance, "TNewPlOrt1" in the Aufruf's mode (0 new, 1 change of the row whose Lfdnr is the
// Aufruf's key, 2 add), "TPlzMehrfach1" over the whole register.
void registrierePlz(Fensterregister& r);
