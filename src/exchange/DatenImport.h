#pragma once
// Importing a file into the main table of an address file, without widgets: the fields a file column
// may fill, under the names users see, the mapping of the file's columns to them, the values in the
// program's forms ("1.234,50", "31.12.2024", "14:30", "True"/"False", "Null"), and the run: the whole
// file is checked before the first row is written, then the rows go in batches, each under a short
// write lock, on a connection of their own off the window's thread.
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
    QString name;  // the column's current name (own columns under the names users gave them)
    QString titel; // the name users see in the list and the forms ("Firma 1", "eMail 1", "Straße")
    db::FieldType typ = db::FieldType::String;
    int breite = 0; // characters of a text field
};

// The fields of the main table `datei` an import may fill, in the table's order: every field but the
// key Lfdnr and the link number Adr1Lfdnr (imported link numbers would collide with the file's own; the
// numbering after the import gives each new address its own).
QList<Zielfeld> importFelder(db::Database& adressen, const QString& datei);

// The target field of each file column ("" for none). Where the file has a header row, a header names
// a field by the name users see or by its column name, in any letter case, with blanks, "-", "_" and "."
// left out and "ß", "ä", "ö", "ü" as "ss", "ae", "oe", "ue"; a header left over that names the first
// of a numbered pair without its number ("Firma", "eMail") takes that field. Without a header row, or
// when no header names a field, by position. No field is taken twice.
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
std::unique_ptr<exchange::RecordSource> oeffneQuelle(const ImportQuelle& quelle,
                                                     db::Progress* fortschritt = nullptr);

// How the rows are written.
struct ImportLauf {
    // Rows per transaction; 0: as many as a quarter of a second of the writer's processor time writes
    // (at most two seconds on the clock).
    int stapel = 0;
    // On a thread of its own while the caller's thread waits and paints (false: on the caller's thread,
    // where a cancel takes effect at once).
    bool imHintergrund = true;
    // Rows without a customer number get the next free one of the shared counter IKdNr (table a1stamm1
    // in `stammDatei`), as a new address does while "Kundennummer bei Neuanlage automatisch vorgeben"
    // is on; a number the file holds already is passed over.
    bool kundennummern = false;
    QString stammDatei;
};
// The run as the workstation's settings want it: customer numbers while AutoKd of a1stamm2 is on.
ImportLauf laufNachEinstellung();

struct ImportErgebnis {
    qint64 zeilen = 0;     // rows of the file
    qint64 importiert = 0; // rows written
    qint64 gekuerzt = 0;   // texts cut to their field's width
    qint64 nummeriert = 0; // customer numbers drawn
    bool abgebrochen = false;
    QString fehler;  // German: what stopped the import (line, column and value); empty when none
    QString details; // the engine's or a library's own text
};

// Imports the file's rows into the main table `datei` of `adressen` with `zuordnung` (one target field
// name per file column, "" to leave it). The file is read through once to check every value; a fault
// stops the import before anything is written. Then the rows are written in batches, each one
// transaction; a cancel keeps the rows written up to it (the batch it meets is committed there), a
// failure the batches committed before it. The work runs on a thread of its own (the window keeps
// painting, `fortschritt` shows it and may cancel it); open cursors on the table read its rows again
// afterwards.
ImportErgebnis importieren(db::Database& adressen, const QString& datei, const ImportQuelle& quelle,
                           const QStringList& zuordnung, db::Progress* fortschritt,
                           const ImportLauf& lauf = {});

// What the user is told afterwards.
QString abschlussText(const ImportErgebnis& e);

} // namespace austausch
