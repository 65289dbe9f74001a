#pragma once
// Importing a file into the main table of an address file, without widgets: the fields a file column
// may fill, the mapping of the file's columns to them, the values in the program's forms ("1.234,50",
// "31.12.2024", "14:30", "True"/"False", "Null"), and the run: the whole file is checked before the
// first row is written, then the rows go in batches, each under a short write lock.
#include "platform/db/Types.h"
#include "platform/exchange/Records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace db {
class Database;
class Progress;
} // namespace db

namespace austausch {

struct Zielfeld {
    QString name; // the column's current name (own columns under the names users gave them)
    db::FieldType typ = db::FieldType::String;
    int breite = 0; // characters of a text field
};

// The fields of the main table `datei` an import may fill, in the table's order: every field but the
// key Lfdnr and the link number Adr1Lfdnr (imported link numbers would collide with the file's own; the
// numbering after the import gives each new address its own).
QList<Zielfeld> importFelder(db::Database& adressen, const QString& datei);

// The target field of each file column ("" for none): by the header's names ignoring case where the
// file has a header row and any of its names is a field's, else by position. No field is taken twice.
QStringList zuordnen(const QStringList& kopf, bool mitKopfzeile, const QList<Zielfeld>& felder);

// A file's text as the field stores it. "Null" and an empty text are empty (null). False with the
// reason in `fehler` when the text is no value of the field's type; `gekuerzt` tells that a text was
// longer than the field and is cut to its width.
bool wertLesen(const QString& text, const Zielfeld& feld, QVariant& wert, QString* fehler = nullptr,
               bool* gekuerzt = nullptr);

// The value's text as the preview shows it (the forms of the program).
QString wertText(const QVariant& wert, db::FieldType typ);

struct ImportQuelle {
    QString pfad;
    exchange::TextFormat format;
};
std::unique_ptr<exchange::RecordSource> oeffneQuelle(const ImportQuelle& quelle);

struct ImportErgebnis {
    qint64 zeilen = 0;     // rows of the file
    qint64 importiert = 0; // rows written
    qint64 gekuerzt = 0;   // texts cut to their field's width
    bool abgebrochen = false;
    QString fehler;  // German: what stopped the import (line, column and value); empty when none
    QString details; // the engine's text
};

// Imports the file's rows into the main table `datei` of `adressen` with `zuordnung` (one target field
// name per file column, "" to leave it). The file is read through once to check every value; a fault
// stops the import before anything is written. Then the rows are written in batches of `stapel`, each
// one transaction; a cancel or a failure keeps the batches committed before it.
ImportErgebnis importieren(db::Database& adressen, const QString& datei, const ImportQuelle& quelle,
                           const QStringList& zuordnung, db::Progress* fortschritt, int stapel = 5000);

// What the user is told afterwards.
QString abschlussText(const ImportErgebnis& e);

} // namespace austausch
