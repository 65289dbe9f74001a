#pragma once
// The pick lists of the shared vocabularies and preset texts: what each list dialog and its entry
// dialog show and where they differ, and the plain routines they share (row count, duplicate test,
// warning texts, postcode search). The dialogs work on whatever table their caller opened on the
// component; they never open or close it.
#include "core/Textlisten.h"

#include <QString>
#include <QStringList>

namespace db {
class DataSet;
class Table;
} // namespace db

// The reason text the pick list of reason texts hands back (lines kept): written and read by the
// pick lists and their entry dialog.
extern QString MemoText;

namespace stammlisten {

// The entry dialog of one row.
struct Eintragsart {
    const char* name;   // objectName (the instance variable of the class)
    const char* klasse; // class name
    const char* feld;   // the text field
    const char* ok;     // the OK button
    int laenge = 0;     // characters at most, 0: no limit
    bool mehrzeilig = false;
    // Opening of the duplicate warning ("Das Land\n\n"); nullptr: "...schon vorhanden...\n\n".
    const char* warnung = nullptr;
    bool merktMemo = false;   // clears MemoText when shown and leaves the saved text in it
    bool enterBleibt = false; // Enter in the field does not move on to OK
};

enum Art : int {
    kKurz = 0x1,              // the country list: also AuswahlKurz
    kNachAendernErste = 0x2,  // a change ends on the first row
    kUnsortiert = 0x4,        // rows in the order of the caller's index, not by Text
    kAblehnenBleibt = 0x8,    // a declined deletion leaves the current row where it was
    kMemo = 0x20,             // the taken text goes to MemoText (lines kept)
    kSucheNachEintrag = 0x40, // after new and change: the saved text becomes the current row
    kKeinDoppelklick = 0x80,  // a double click takes nothing over
    kNDokument = 0x100,       // the entry dialog is the kind-name dialog (remark texts)
    kEnterWeiter = 0x200,     // Enter in the grid moves the focus on
};

struct Stammliste {
    const char* name;    // objectName of the list ("ChangeLand1")
    const char* klasse;  // class name ("TChangeLand1")
    const char* caption; // window caption
    const char* label;   // label of the entry field
    db::Table& (*tabelle)();
    Eintragsart eintrag;
    int art = 0;
    const char* loeschFrage = "...wirklich löschen?...";
    const char* neu = "BtnNeu1";
    const char* uebernehmen = "Button1";
    const char* zurueck = "BtnAbr1";
    const char* layout = nullptr; // grid layout under <LPDaten>/grd/ (name without ".grd"), nullptr: none
    const char* entryLabel = "Label1";
};

// Every list, the pick lists of the address forms first, then the preset-text lists.
const QList<Stammliste>& alle();
// The list of that class name, or nullptr.
const Stammliste* liste(const QString& klasse);

using textlisten::textVorhanden;
using textlisten::warnText;
using textlisten::zeilen;

// The postcode register: a row with exactly this country and postcode exists (cursor ends on the
// first row).
bool plzVorhanden(db::DataSet& t, const QString& land, const QString& plz);
QString plzWarnText(const QString& land, const QString& plz);
// Narrows the cursor to the rows of one country and postcode (values bound, whole values, letter
// case ignored); answers their number. 0 leaves the cursor unfiltered.
int orteZurPlz(db::Table& t, const QString& land, const QString& plz);

} // namespace stammlisten
