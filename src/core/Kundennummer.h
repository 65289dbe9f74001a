#pragma once
// Customer numbers (`KdNr`) as every writer stores and compares them.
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

} // namespace kundennummer
