#pragma once
// The statements of the date, editor, field, customer-number and partial searches, and the settings
// their dialogs remember. Plain functions: names come from the table's real columns (quoted), every
// value is bound, and text compares fold case for all of Unicode. With "own addresses only" every
// statement reads only the logged-in editor's addresses.
#include "core/Listenabfrage.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace suche {

// ---- date and editor searches ----

// The entries of the date search's column list, and the column of an entry (empty outside 0 to 5).
QStringList datumsEintraege();
QString datumsSpalte(int index);

// Rows whose date column lies in the range, both days included.
liste::Anweisung datumsbereich(const QString& datei, const QString& spalte, const QDate& von,
                               const QDate& bis, const liste::Anmeldung& anm);

// Rows that the editor created (PErfasst, Erfasst) or last changed (PGeaendert, Geaendert) within the
// range. The name compares whole, case folded; an empty name finds rows without one.
enum class Stempel { Erfasst, Geaendert };
liste::Anweisung nachBearbeiter(const QString& datei, Stempel stempel, const QString& bearbeiter,
                                const QDate& von, const QDate& bis, const liste::Anmeldung& anm);

// The editors' names (a1bea), in German order.
QStringList bearbeiterNamen();

// ---- field and customer-number search ----

// The entries of the field search's list and the column of an entry (empty outside 0 to 10).
QStringList feldEintraege();
QString feldSpalte(int index);

// The key (Lfdnr) of the first address in key order whose column begins with the value (`anfang`) or
// holds exactly the value, case folded; "%" and "_" in the value are plain characters.
liste::Anweisung ersteAdresse(const QString& datei, const QString& spalte, const QString& wert, bool anfang,
                              const liste::Anmeldung& anm);
// Runs it on the address database: the key, or -1 when no address matches. Throws db::Error.
qint64 findeErsteAdresse(const liste::Anweisung& a);

// ---- partial search ----

// One entry of the partial search's column list: the column and what the list shows for it.
struct Teilspalte {
    QString spalte;
    QString anzeige;
};
// The columns of the main table that the partial search offers (keys, dates, flags and numbers
// left out), labelled, in German order of what they show.
QList<Teilspalte> teilSpalten(const QString& datei);
// Telephone and fax columns compare by their digits alone.
bool istTelefonSpalte(const QString& spalte);
// The digits of the value, each but a leading first one preceded by "%": separators between the
// digits of a stored number match whatever they are. Empty when the value holds no digit.
QString telefonMuster(const QString& wert);

// Match modes of the partial search.
enum Modus { AmAnfang = 0, Teilstring = 1, GanzesWort = 2 };
// Rows in which any of the columns matches the value in the mode; "%" and "_" in the value are
// wildcards. A telephone column whose value holds no digit gives no condition; empty sql when no
// column gave one.
liste::Anweisung teilSuche(const QString& datei, const QStringList& spalten, const QString& wert, int modus,
                           const liste::Anmeldung& anm);

// ---- settings of the dialogs (the one row of a1stamm2) ----

int leseEinstellung(const QString& feld, int vorgabe = 0);
// Keeps the value; a row that cannot be written says why.
void merkeEinstellung(const QString& feld, int wert);

} // namespace suche
