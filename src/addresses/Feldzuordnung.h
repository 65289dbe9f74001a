#pragma once
// The one vocabulary of the address forms: which control shows which column of an address row, and
// how its value moves between the two. The entry form, its variants and the prefills all work through
// these tables; values travel keyed by the control's object name.
#include "platform/db/Types.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QWidget;

namespace db {
class DataSet;
}

namespace adressfelder {

// How a value moves. Text, choice and memo carry a QString, check a bool, date a QDate (null: no
// date), amount a double. None: the column has a control that moves nothing.
enum class Art { Text, Auswahl, Haken, Datum, Betrag, Memo, Keine };

struct Paar {
    QString control; // object name of the control
    QString spalte;  // column name; empty for the own fields, which go by position
    Art art;
    QString seite; // caption of the page
    QString label; // caption shown beside the control
    int laenge;    // the form's own limit of typed characters; 0: none
};

// Pairs of the main address row, in the order the form writes them (Serienfax included, as None).
const QList<Paar>& hauptzeile();
// Pairs of the supplement row <file>zu: Sonstiges, Notiz, picture path.
const QList<Paar>& zusatzzeile();
// The 24 own-field edits, own field 1 to 24.
const QStringList& eigeneControls();
// The pair of a control (own fields included, as Text without column), or null.
const Paar* paar(const QString& control);

constexpr int kAnzahlEigene = 24;
constexpr int kErsteEigene = 53; // position of own field 1 among the columns, counted from 0

// The current names of the own columns: the columns at positions 53 to 76 of a row's column list.
// Missing positions give empty names.
QStringList eigeneSpalten(const QStringList& spalten);

using Werte = QHash<QString, QVariant>; // control name -> value

// The value a control of this kind shows when its column is empty.
QVariant leerwert(Art art);
// The value a control starts with in a new address: its empty value, the last visit today.
QVariant startwert(const Paar& p);

// A row's values for the main pairs and the own fields (by position); controls listed in `ohne` are
// left out. Unreadable amounts read as 0.
Werte ausZeile(db::DataSet& zeile, const QStringList& ohne = {});
// A supplement row's values (Notiz, Notiz2, AdrBild).
Werte ausZusatz(db::DataSet& zeile);

// The column values of `werte` for the main pairs and the own fields: column name -> value, in the
// types the pairs carry. Controls without a value in `werte` and pairs of kind None are left out.
QVariantMap spaltenwerte(const Werte& werte, const QStringList& eigeneSpaltennamen);
// The supplement columns of `werte`.
QVariantMap zusatzwerte(const Werte& werte);

// The values of the form's controls that carry the pairs' object names (main, own and supplement).
Werte ausFormular(const QWidget* form);
// Puts values into the form's controls; controls without a value keep theirs.
void insFormular(QWidget* form, const Werte& werte);

// Limits every edit of the form to its column's width (and to the form's own limit where smaller);
// `spalten` are the column definitions of the table the form writes, `eigene` its own column names.
void laengenBegrenzen(QWidget* form, const db::FieldDefs& spalten, const QStringList& eigene);

// Amount text as the form shows it (two decimals, German) and back; a text that is no number is 0.
QString betragText(double wert);
double betragWert(const QString& text);

} // namespace adressfelder
