#pragma once
// The lookup behind the field and customer-number searches: the first address in key order whose
// column matches. Found: AktAdr1Lfdnr holds its key. Not found: "...nichts gefunden..." and the value
// is emptied for another try. A lookup that fails (a column the file lacks) says so with the engine's
// message; it is not "nothing found".
#include <QString>

class QLineEdit;

namespace suche {
bool sucheAdresse(const QString& datei, const QString& spalte, QLineEdit* wert, bool anfang);
}
