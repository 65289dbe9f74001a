#pragma once
// The day overview: one day's appointments, tasks, resubmissions and birthdays gathered into the
// workstation's work table TgUeSicht, each kind by one statement over its source, all of them in one
// transaction on a worker (the window keeps painting; a failure leaves the table as it was).
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Progress;
}

namespace tagesuebersicht {

inline const QString kTabelle = QStringLiteral("TgUeSicht");

// The kind texts of the rows (column Art); an appointment with a resource found carries its name
// behind "Terminverwaltung, ".
inline const QString kTermin = QStringLiteral("Terminverwaltung");
inline const QString kAufgabe = QStringLiteral("Aufgabenverwaltung");
inline const QString kWiedervorlage = QStringLiteral("Wiedervorlage");
inline const QString kGebAnsprech = QStringLiteral("Geburtstag-Ansprechpartner");
inline const QString kGebAdresse = QStringLiteral("Geburtstag-Adresse");

// Which kinds are gathered (a1stamm2).
struct Arten {
    bool termine = false;        // Tgt
    bool aufgaben = false;       // TgA
    bool wiedervorlagen = false; // TgW
    bool adressGeb = false;      // TgG
    bool ansprechGeb = false;    // TgGA
    bool alleDateien = false;    // STgMD: birthdays of every address file
};

// The rules by kind (stammtermin): 0 everything open / the day, 1 only the chosen day / the month.
// Any other value gathers nothing of that kind.
struct Regeln {
    int termine = 0;        // TAZAOT
    int aufgaben = 0;       // AAZAOT
    int wiedervorlagen = 0; // WAZAOT
    int geburtstage = 0;    // TGebA: 0 day and month, 1 month
};

// Row colours by kind (stammtermin), in the program's colour encoding (0x00BBGGRR).
struct Farben {
    int termine = 0;        // TeC
    int aufgaben = 0;       // AuC
    int wiedervorlagen = 0; // WiC
    int geburtstage = 0;    // GC
};

struct Lauf {
    QDate tag;     // the chosen day
    QDate heute;   // the system date at the build
    QString datei; // the open address file; empty: none open
    // Address birthdays only while an address list is shown.
    bool adressListe = true;
    // Under a log-in with "own addresses only": the editor; resubmissions and birthdays then come from
    // that editor's addresses alone (contact persons through their address). Empty: every address.
    QString nurBearbeiter;
    Arten arten;
    Regeln regeln;
};

// Read from the first rows of a1stamm2 and stammtermin (database A1DAT); defaults when unreadable.
Arten leseArten();
Regeln leseRegeln();
Farben leseFarben();

// A run for `tag` with the workstation's kinds and rules, the log-in in force, today's date and the
// open address file `datei` (address birthdays only when `adressListe`).
Lauf lauf(const QDate& tag, const QString& datei, bool adressListe);

// The address files of database ADRESSE in name order (the birthdays of "all files").
QStringList adressDateien();

// Empties TgUeSicht and fills it for the run: appointments, tasks, resubmissions, then per file its
// contact-person and its address birthdays, each kind in the order of its source table. A source that
// is missing or cannot be read gets "Datei <name> nicht gefunden" and adds nothing; the rest goes on.
// Returns the rows written, -1 when cancelled through `fortschritt` (nothing changed).
// Throws db::Error (nothing changed).
int baue(const Lauf& lauf, db::Progress* fortschritt = nullptr);

// The colour of a row of kind `art` (its Art text, compared exactly); invalid for any other kind.
QColor farbe(const QString& art, const Farben& farben);
// A colour of the program's encoding (0x00BBGGRR).
QColor ausFarbwert(int wert);

} // namespace tagesuebersicht
