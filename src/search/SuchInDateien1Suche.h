#pragma once
#include "core/Listenabfrage.h"
// The search over address files without widgets: the field lists of the three kinds, the label
// translation, the telephone pattern, the statement of one file and the run over the ticked files that
// copies each file's hits into its result table (GAdresse, GNebenAdr, GAnsprech).
//
// Field names are quoted; the value, its patterns, the file name and the editor are bound. Each file's
// hits are copied by one statement; the emptying and all files run in one transaction on a worker, so
// the result tables hold one whole search: a cancel or a failure leaves the last search as it was.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Progress;
} // namespace db

namespace dateisuche {

// Statements and the log-in are the list's own: with "own addresses only" only the logged-in editor's
// addresses are searched (secondary addresses and contact persons by their main address).
using Anweisung = liste::Anweisung;
using Anmeldung = liste::Anmeldung;
inline Anmeldung leseAnmeldung() {
    return liste::anmeldung();
}

// The three kinds, by the index of the kind's radio item.
enum Art { kAdressen = 0, kNebenadressen = 1, kAnsprechpartner = 2 };

struct ArtDaten {
    int art;
    const char* suffix;   // of the file's table: "", "Nn", "as"
    const char* alias;    // its database
    const char* ergebnis; // result table in A1DAT
    const char* fenster;  // result window class
    const char* verweis;  // column that links a row to its main address ("" for the main table)
};
// The kind's data; kind 0 for an unknown index.
const ArtDaten& artDaten(int art);
QStringList ergebnisTabellen();

// The table searched for a file.
QString tabelleVon(const QString& datei, int art);

// The names of the 24 own columns (positions 53 to 76) of the file's main table; empty when the file
// has no main table (or none is open).
QStringList eigeneSpalten(const QString& datei);

// The kind's field list from the fields of a table in table order: names of the kind's exclusion list
// and the own-column names left out, display labels for the fields that have one; in German order.
QStringList feldliste(int art, const QStringList& tabellenFelder, const QStringList& eigeneNamen);
// The field a label stands for in the kind; empty for an empty label.
QString feldVonLabel(int art, const QString& label);
// Whether the field is one of the kind's telephone fields.
bool istTelefonfeld(int art, const QString& feld);
// The digits of the value with "%" before each digit that does not stand first in the value.
QString PhoneDigitPattern(const QString& wert);

// What the user asked for.
struct Suche {
    int art = kAdressen;
    int modus = 1;      // 0 at the start, 1 anywhere, 2 whole value
    QString wert;       // as typed: "%" and "_" stay wildcards
    QStringList labels; // the ticked fields, top to bottom
    Anmeldung anmeldung;
};

// The condition over the ticked fields ("(f1 LIKE ?) OR (f2 LIKE ?)"); empty sql when no field gives
// one (none ticked, or only telephone fields and no digit in the value).
Anweisung bedingung(const Suche& s);

// The statement that copies the hits of one file's table into the kind's result table: `quelle` the
// schema of the table's database, `adressen` that of the main tables (for the own-address restriction
// of kinds 1 and 2), `felder` the columns the table has, `basis` what the rowids add to the progress
// (the rows of the files before). Empty sql when no condition.
Anweisung trefferKopie(const Suche& s, const QString& datei, const QString& quelle, const QString& adressen,
                       const QStringList& felder, qint64 basis = 0);

// How one ticked file went.
struct DateiErgebnis {
    QString datei;
    QString tabelle;
    qint64 treffer = 0;
    bool fehlt = false;         // its table is not there
    bool ohneBedingung = false; // nothing to search in it
    QString fehler;             // the engine's message when its statement failed
};
struct Ergebnis {
    QList<DateiErgebnis> dateien; // the ticked files, in order
    bool abgebrochen = false;     // cancelled: nothing written, no hits
    qint64 treffer() const;
};

// Empties the three result tables.
void leereErgebnisse();

// Empties the three result tables and appends each file's hits, in the order of the files, to the kind's
// result table (marked with the file's name), all in one transaction. Progress counts the rows of all
// files. A file whose table is missing or cannot take the condition is said in its DateiErgebnis and the
// others are searched. A cancel writes nothing; throws db::Error when the run fails (nothing written).
Ergebnis sucheDateien(const Suche& s, const QStringList& dateien, db::Progress* fortschritt);

} // namespace dateisuche
