#pragma once
// Renaming and deleting whole address files: the main table, its nine companion tables, the file's
// rows of own-column names and captions and the synchronisation's pairing rows change in one
// transaction over the address, companion and shared databases, so a failure changes nothing.
#include <QString>
#include <QStringList>

namespace db {
class Progress;
}

namespace adressdateien {

// The ten table names of a file, main table first.
QStringList tabellenNamen(const QString& datei);

// Why `neu` cannot become the name of an address file: "Ungültige Eingabe" against the name rule,
// "Datei <neu> ist schon vorhanden." when one of its ten table names is taken (letter case aside, as
// the engine compares names); empty when it can.
QString pruefeNeuenNamen(const QString& neu);

// Renames the file `alt` to `neu`: its tables, the fielddef1/fielddef2 rows and the pairing rows.
// All or nothing; throws db::Error (also when the main table is missing or a new name is taken).
// Runs on a worker while the window keeps painting.
void umbenennen(const QString& alt, const QString& neu, db::Progress* fortschritt = nullptr);

// Deletes the file `name`: its tables, field-name and pairing rows in one transaction, then the
// file's row of FZeigen1 in the local database and its list layout <LPDaten>/grd/<name>.grd.
// Tables that are missing are passed over. Throws db::Error when the transaction fails (then nothing
// is deleted).
void loeschen(const QString& name, db::Progress* fortschritt = nullptr);

} // namespace adressdateien
