#pragma once
// The statements of the address list: the plain list, the letter bar, the flag and date views,
// sorting and the SQL entry. Plain functions, so that every statement is tested without a window.
//
// Names (file, fields) are quoted identifiers; every value (letter, editor, dates, flags) is a bound
// parameter of the returned statement.
#include "core/Listenabfrage.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace db {
class Database;
class Table;
} // namespace db

namespace liste {

// "SELECT * FROM file", restricted to the editor's addresses when that applies, ordered by `ordnung`
// (a field name) when it is given.
Anweisung plainListe(const QString& datei, const Anmeldung& anm, const QString& ordnung = QString());

// Rows whose column begins with the letter in upper or lower case (German case mapping).
Anweisung buchstabe(const QString& datei, const QString& spalte, const QString& buchstabe,
                    const Anmeldung& anm);

// Rows whose yes/no field has the value (an empty field counts as no).
Anweisung kennzeichen(const QString& datei, const QString& feld, bool wert, const Anmeldung& anm);

// Field of the date views by their code: 9 resubmission, 10 entered, 11 changed; empty for others.
QString datumsFeld(int code);
// Rows whose date lies in the range (both days included), newest first; the date views list every
// address of the file, whoever is logged in.
Anweisung datumsbereich(const QString& datei, const QString& feld, const QDate& von, const QDate& bis);

// The statement without its outer ORDER BY (a LIMIT behind it stays); trailing semicolons are dropped.
QString ohneOrderBy(const QString& sql);

// The view re-sorted by one field: the view's statement without its own ORDER BY, then
// "ORDER BY field ASC|DESC". An empty view sorts the plain list of the file.
Anweisung sortiert(const Anweisung& ansicht, const QString& datei, const QString& feld, bool absteigend,
                   const Anmeldung& anm);

// The statement as the list runs it under the grid's column sort: that field first, then the
// statement's own order terms.
QString mitSpaltenSortierung(const QString& sql, const QString& feld, bool absteigend);
// The same with several sorted columns, in their sort priority (field, descending).
QString mitSpaltenSortierung(const QString& sql, const QList<QPair<QString, bool>>& spalten);

// A statement typed in the SQL entry, checked already as one statement that reads (without trailing
// semicolons and comments). Under the editor restriction the file's table is read through a common
// table expression of the same name that holds only the editor's addresses, and the database `d`
// refuses the statement when it reads the table or any other table in another way. Empty sql when
// refused; `fehler` then holds the engine's reason.
Anweisung sqlEingabe(db::Database* d, const QString& sql, const QString& datei, const Anmeldung& anm,
                     QString* fehler = nullptr);

} // namespace liste
