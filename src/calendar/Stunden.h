#pragma once
// Working hours per person in the hours database (ADRSTD): the settings row StammStd, the persons and
// one hours table per person. The values of a day row, the persons' rows with their tables, the list
// statements of the hours window and the totals of its lists, as plain functions over the database.
#include "platform/scheduler/Recurrence.h"
#include <QDate>

#include <QDateTime>
#include <QString>

#include <functional>

namespace db {
class Database;
class Query;
} // namespace db

namespace stunden {

// Hours tables are "Stunden" followed by digits; any other name is neither opened nor written.
bool gueltigerTabellenname(const QString& name);
QString tabellenname(qint64 nummer);
// "Die Stundentabelle ... kann nicht verwendet werden ...", for a name that is not one.
QString ungueltigeTabelleText(const QString& name);

// ---- the settings row
struct Stamm {
    qint64 nummer = 0;
    QString name, vorname, datei, user;
    bool normal = true; // StdWin: the window opens normal, else maximized
};
// The first row of StammStd; throws db::Error.
Stamm leseStamm(db::Database& d);
// StdDatei and StdWin as the window leaves them.
void merkeFenster(db::Database& d, const QString& datei, bool normal);

// ---- a day row
// Kind of day as the dialog's radio group: -1 an ordinary working day.
enum Art { Arbeitstag = -1, Feiertag = 0, Urlaub = 1, Krank = 2, Fehltag = 3 };

struct Eingabe {
    scheduler::ClockTime start, ende;
    QString pause; // as typed; not an integer counts as 0
    int art = Arbeitstag;
    QString notiz;
};

struct Tageswerte {
    QDate aDatum;
    int kw = 0, jahr = 0, monat = 0, wochentag = 0; // wochentag 1 Sunday .. 7 Saturday
    QString wTag;
    int feiertag = 0, urlaub = 0, krank = 0, fehltag = 0;
    scheduler::ClockTime anfangszeit, endzeit; // as stored: a skipped time is the time it means
    int pause = 0;
    qint64 minuten = 0; // real minutes from start to end
    double stdmPau = 0, stdoPau = 0;
    QString notiz;
};

// The columns of a day row. Start and end are exchanged when the end lies before the start; the minutes
// are the real minutes between the two moments (a night over a clock change counts what was worked).
// `wochentagLang` gives the long name for 1 Sunday .. 7 Saturday; it is cut to the 12 characters of WTag.
Tageswerte berechne(const Eingabe& e, const std::function<QString(int)>& wochentagLang);

// Writes the row into `tabelle` with the person of `stamm`: appended when `lfdnr` < 1, else the row
// of that number changed. Answers the row's Lfdnr. Throws db::Error.
qint64 speichere(db::Database& d, const QString& tabelle, const Stamm& stamm, const Tageswerte& w,
                 qint64 lfdnr);

// ---- persons
// Why a new person cannot be stored; Ok when it can.
enum class Pruefung {
    Ok,
    NameLeer,
    VornameLeer,
    NummerUngueltig,
    NummerNichtPositiv,
    NummerVorhanden,
    TabelleVorhanden
};
Pruefung pruefeNeu(db::Database& d, const QString& nummer, const QString& name, const QString& vorname);
// Row and hours table together, in one transaction: an error leaves neither. Throws db::Error.
void legeAn(db::Database& d, qint64 nummer, const QString& name, const QString& vorname);
// Name and first name of the person; the number and the rows of its table stay.
void aendere(db::Database& d, qint64 nummer, const QString& name, const QString& vorname);
// The hours table (when there is one) and the row, in one transaction; after the last person the
// standard table is in use again.
void loesche(db::Database& d, qint64 nummer);
// The person's table (or with nummer 0 the standard one) is in use from now on.
void aktiviere(db::Database& d, qint64 nummer, const QString& name, const QString& vorname);
void waehleStandard(db::Database& d);
bool hatPersonen(db::Database& d);

// ---- the list of the hours window
struct Bereich {
    bool an = false; // off: all rows
    QDate von, bis;
};
// The rows of `tabelle` (a valid hours table name), in the range when one is set, ordered by `ordnung`
// (an ORDER BY text of real columns; empty: none). The dates are bound by bindeBereich.
QString listenSql(const QString& tabelle, const Bereich& b, const QString& ordnung = QString());
void bindeBereich(db::Query& q, const Bereich& b);
// Whether the table holds a row.
bool hatZeilen(db::Database& d, const QString& tabelle);

// The seven totals and the period of the printed rows.
struct Summen {
    qint64 pause = 0, feiertag = 0, urlaub = 0, krank = 0, fehltag = 0;
    double stdmPau = 0, stdoPau = 0;
    QDate frueheste, spaeteste;
    qint64 zeilen = 0;
};
Summen summen(db::Database& d, const QString& tabelle, const Bereich& b);

// The print's number texts: two decimals with a point, and hour:minute with two digits each.
QString zweiStellen(double wert);
QString stundeMinute(const QDateTime& zeit);

} // namespace stunden
