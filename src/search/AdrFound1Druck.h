#pragma once
// What the result windows of the search over address files print: their three kinds, the address
// and contact-person sets of print names with their columns and sample values, the print order, and
// the built-in list projects shipped with the program.
#include <QString>
#include <QStringList>

#include <vector>

namespace fundliste {

// How the three result windows differ.
struct Art {
    int art;              // kind of the search (0 main addresses, 1 secondary, 2 contact persons)
    const char* klasse;   // window class
    const char* tabelle;  // result table
    const char* layout;   // layout file name, without ".grd"
    const char* projekt;  // built-in list project
    bool knoepfeSichtbar; // print, preview and layout buttons shown
    bool ansprech;        // the contact-person columns and set
    int breite, hoehe;    // client area
};
const std::vector<Art>& arten();
const Art* artVonKlasse(const QString& klasse);
const Art* artVon(int art);

// A print name: the name the report library sees, the column it reads and a sample value.
struct Name {
    const char* name;
    const char* spalte;
    const char* muster;
};
// The set of the kind in its order, without "Seite".
std::vector<Name> satz(bool ansprech);

// The column a print order may use: a real column of the result table (case as stored), else
// "Dateiname".
QString ordnungsSpalte(const QString& tabelle, const QString& feld);
// "SELECT * FROM <table> ORDER BY <column> ASC|DESC".
QString druckSql(const QString& tabelle, const QString& feld, bool absteigend);

// The built-in list projects.
QStringList mitgelieferteProjekte();
// Puts each built-in project into the forms folder when it is not there; answers the names written.
QStringList legeProjekteAn(const QString& formularOrdner);

} // namespace fundliste
