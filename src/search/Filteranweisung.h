#pragma once
// The filter builder's statements: the field list of the open address file, and the statement that
// ten rows of field, comparison and value make. Every value is bound; column names come only from the
// table's own columns.
#include "core/Listenabfrage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace suchfilter {

// "(Ihre Wahl": the field list's first entry, no field chosen.
QString keineWahl();

// The column and value kind of a field label: 0 text, 1 integer, 2 date, 3 truth value, 4 number.
// `spalten`: the table's columns; a label whose column the table lacks stands for the column of its
// own name (an own column named like a label).
struct Feld {
    QString spalte;
    int typ = 0;
};
Feld FieldOfLabel(const QString& label, const QStringList& spalten = {});
// The label of a column: its label of the table, else its own name.
QString labelVon(const QString& spalte);
// Columns the field list never offers (keys, contact and resubmission columns, notes).
bool angeboten(const QString& spalte);

// The field list of a main table with these columns: "(Ihre Wahl" first, then the labels of the
// offered columns in German order (case and umlauts folded, "ä" with "a"). Saved filters keep the
// positions in this list.
QStringList feldliste(const QStringList& spalten);

// One row of the builder as its boxes stand: positions (-1 when a box shows no entry) and the value.
struct Zeile {
    int verknuepfung = 0; // 0 "und", 1 "oder"; row 1 has none
    int feld = 0;         // in the field list; 0 "(Ihre Wahl"
    int vergleich = 0;    // 0 "(Ihre Wahl)", 1 ">", 2 "<", 3 ">=", 4 "<=", 5 "=", 6 "<>"
    QString wert;         // as typed
    bool operator==(const Zeile& o) const {
        return verknuepfung == o.verknuepfung && feld == o.feld && vergleich == o.vergleich && wert == o.wert;
    }
    // A row counts when a field, a comparison and a value (a blank is one) are there.
    bool benutzt() const { return feld > 0 && vergleich > 0 && !wert.isEmpty(); }
};

struct Ergebnis {
    enum Art {
        Anweisung, // `anweisung` is the list's new statement
        Leer,      // no row counts: nothing to do
        Abgelehnt, // a truth value that is neither true nor false: its message was shown
        KeineZahl, // a number that does not read as one: `fehler` says which
    } art = Leer;
    liste::Anweisung anweisung;
    QString fehler;
};

// The statement of the rows over the file `datei` whose main table has `spalten` and whose field
// list is `felder`: "SELECT * FROM file WHERE (conditions)", and with own addresses only " AND
// Bearbeiter = editor" after the brackets. The first row that counts drops its connector; the later
// ones join by their own ("und" AND, anything else OR). Text compares with case folded for "gleich"
// and "ungleich" (an empty field is unequal to every value), in German order otherwise; dates are read
// as German dates, truth values as 0/1 with an empty field as no, numbers as German numbers ("1000,50").
// A value that is no date throws db::Error with the conversion's message.
Ergebnis anweisung(const QString& datei, const QStringList& spalten, const QStringList& felder,
                   const QList<Zeile>& zeilen, const liste::Anmeldung& anmeldung);

// A number as Germans type it ("1000,50", "1.000,5"); one in the program's notation ("1000.5") is
// read too when it reads no other way.
bool leseZahl(const QString& text, double& zahl);

} // namespace suchfilter
