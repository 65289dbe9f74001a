#pragma once
// Customer numbers (`KdNr`) as every writer stores and compares them.
#include "platform/db/Types.h"

#include <QString>

namespace db {
class Database;
}

namespace kundennummer {

// A customer number as it is stored: without blanks around it, in composed form (NFC).
QString form(const QString& kdNr);

// Whether any address of `datei` on `d` carries this number: blanks around it do not count, and
// letters compare in composed form with case ignored; other scripts stay other letters. Empty: false.
bool vorhanden(db::Database& d, const QString& datei, const QString& kdNr);

// The index of the numbers not stored as plain printable ASCII (blanks around them, decomposed letters:
// older rows, imports), part of every address file's main table: the check above reads only those.
db::IndexDef andereIndex();

// An address file made before that index gets it, built in the background (the check reads the whole
// table until it is there). Called when a file is opened; returns at once.
void indexNachholen(db::Database& d, const QString& datei);
// The same for a file of the address database ADRESSE.
void beimOeffnen(const QString& datei);

} // namespace kundennummer
