#pragma once
// The names under which report projects find the data of a record, one table per name set: name, row,
// column and text form. The print runs of the print centre and of the list windows read them.

#include "printing/PrintRun.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {
class DataSet;
class Field;
} // namespace db

namespace printing {

// The row a value is read from.
enum class Zeile {
    Haupt,    // the address (main table row)
    Neben,    // its first secondary address
    Doku,     // its first document
    Kontakt,  // its first contact (or the contact a run names)
    Zusatz,   // its supplement row
    Arbeit,   // the run's own record (appointment, task, work row)
    DatumVon, // the shared date range
    DatumBis,
    Monat, // the birthday month's name
};

// The text form of a value. Whatever the locale: dd.MM.yyyy, HH:mm:ss, "12.345,67 €", "ja"/"nein";
// empty dates and times print empty text.
enum class Form {
    Text,
    Datum,       // the date alone, also of a date-time
    DatumZeit,   // date and time; the date alone at midnight
    Zeit,        // the time of a time column
    Waehrung,    // amount with two decimals and the euro sign
    JaNein,      // "ja" / "nein"
    VornameName, // Vorname, a blank, Name
    NameVorname, // Name, a blank, Vorname
    GebDatHeute, // day and month of the date with this year: 5.3.2026
    Bild,        // the text as a picture path (typed)
};

struct Druckname {
    QString name;
    Zeile zeile = Zeile::Haupt;
    QString spalte; // column by name; empty: by position
    Form form = Form::Text;
    int position = -1; // own columns: their position in the main row
};

using Namensatz = std::vector<Druckname>;

// Positions of the 24 own columns in a main row.
constexpr int kErsteEigene = 53;
constexpr int kLetzteEigene = 76;

// The current names of the own columns of a main table (the columns at positions 53 to 76 it has).
QStringList eigeneSpalten(db::DataSet& haupt);

// Address names as variables: the main address, the own columns (after it, so they win), the first
// secondary address, the picture, the first document, the first contact and the flags.
Namensatz adressVariablen(const QStringList& eigene);
// The same as list fields, with the picture before the own columns.
Namensatz adressFelder(const QStringList& eigene);
// Birthday runs: `GebDat` and `GebDat-Heute` from the work row's date, and `Monat` before the own columns.
Namensatz geburtstagVariablen(const QStringList& eigene);
Namensatz geburtstagFelder(const QStringList& eigene);
// Contact list: the address names with `Kont_Datum` from the work row's date (variables and fields).
Namensatz kontaktlisteNamen(const QStringList& eigene);
// Appointment list (variables and fields).
Namensatz terminNamen();
// Task list (variables and fields).
Namensatz aufgabenNamen();

// Defines the appointment catalogue on the job: the variables, and for a list (project type 2) the
// fields, with the own columns `eigene`.
void terminKatalog(const QStringList& eigene, int job, int projekttyp);

// The rows of one record as a run found them; a row that was not found gives empty text.
struct Druckzeilen {
    db::DataSet* haupt = nullptr;
    db::DataSet* neben = nullptr;
    db::DataSet* doku = nullptr;
    db::DataSet* kontakt = nullptr;
    db::DataSet* zusatz = nullptr;
    db::DataSet* arbeit = nullptr;
    bool hauptDa = false, nebenDa = false, dokuDa = false, kontaktDa = false, zusatzDa = false,
         arbeitDa = false;

    db::DataSet* zeile(Zeile z) const;
    bool da(Zeile z) const;
};

// The value text of a name for the rows; a column the row lacks gives empty text.
QString druckwert(const Druckname& n, const Druckzeilen& z);
// The text of a column's value in a form of one column (not the two name forms).
QString feldwert(db::Field& f, Form form);

// The names as the run skeleton defines them, each read from `z` only when the project uses it.
std::vector<PrintName> alsDrucknamen(const Namensatz& satz, const Druckzeilen& z);

// The rows whose names the job's project uses (variables, or fields).
std::vector<Zeile> benutzteZeilen(const Namensatz& satz, int job, bool felder);

// Today's date for `GebDat-Heute`; tests put a fixed day in.
std::function<QDate()>& heute();

} // namespace printing
