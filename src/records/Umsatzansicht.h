#pragma once
// The three sales views over the work table AW2 differ only by the rows in this table: which window,
// which setting keeps its window state, which layout file, which built-in list project, which
// columns and print fields, and which messages its designer start shows. Here are also the print
// names with their values, the print order and the shipped list projects.
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class DataSet;
}

namespace umsatzansicht {

// The columns a view shows and the fields its prints define.
enum class Spalten {
    Gesamt,  // totals per address, per day
    Einzeln, // every entry, with time, text and an empty last column
    Text,    // totals per entry text
};

struct Art {
    int art;                 // the kind, as the chooser answers it
    const char* klasse;      // window class
    const char* einstellung; // a1stamm2 boolean: last closed not maximised
    const char* layout;      // grid layout file, without ".grd"
    const char* projekt;     // built-in list project in the forms folder
    Spalten spalten;
    const char* dialogMeldung;   // the project-file dialog failed
    const char* designerMeldung; // the designer failed
    bool positionsText;          // "[RecordIndex] von [RecordCount]" in the navigator
};

// What the caller hands a view with the rows of AW2: the statistic's range and its grand total.
struct Kopf {
    QDate von, bis;
    double summe = 0;
};

// The four kinds, by their number 0..3.
const std::vector<Art>& arten();
// The kind's row; nullptr for any other number.
const Art* artVon(int umsatzAnsicht);
// The window classes, each once.
QStringList klassen();

// Names as the prints compose them from Text6 (first name) and Text5 (name).
QString vornameName(const QString& vorname, const QString& name);
QString nameVorname1(const QString& vorname, const QString& name);
QString nameVorname2(const QString& vorname, const QString& name);

// A name of the print sets with its sample value for the designer.
struct Name {
    QString name;
    QString muster;
};
// Variables in their order of definition; "Seite" only when the project is no label project.
std::vector<Name> variablen(int projekttyp);
// List fields of the view's columns, in their order of definition.
std::vector<Name> felder(Spalten spalten);
// The real value of a variable or field for the current row of `zeile` (a row of AW2) of the statistic
// `kopf`.
QString wert(const QString& name, db::DataSet& zeile, const Kopf& kopf);

// The order of a print: the grid's first sorted column, else its first column bound to a field,
// ascending. A sort on a column bound to no field, or to a field the view does not show, counts as
// none.
struct Ordnung {
    QString feld;
    bool absteigend = false;
};
Ordnung druckOrdnung(const QString& sortFeld, bool absteigend, const QStringList& felderInAnsicht);
// "SELECT * FROM AW2 ORDER BY <column> ASC|DESC", the column taken from AW2's real columns.
QString druckSql(const Ordnung& ordnung);

// The built-in list projects shipped with the program.
QStringList mitgelieferteProjekte();
// Puts every shipped project that is missing into the forms folder; a file that is there (a user's
// edited copy) is never replaced. Answers the names written.
QStringList legeProjekteAn(const QString& formularOrdner);

} // namespace umsatzansicht
