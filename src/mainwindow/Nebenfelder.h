#pragma once
// Work on the dependent rows of the listed addresses: emptying a text of their supplement rows and
// deleting their contacts. The rows are found by the addresses' link numbers (Adr1Lfdnr); an address
// without one (below 1) has no rows of its own and is left out, so that the rows of other unnumbered
// addresses are never touched.
#include <QString>

#include <vector>

namespace db {
class DataSet;
class Fortschritt;
} // namespace db

namespace nebenfelder {

// The link numbers (1 or more, each once) of the listed rows in list order; with `nurMarkierte` only
// those of rows whose Marke is set. `ohneNummer` counts the rows left out for having none. Reports the
// rows read; a cancel stops the reading (the work after it then stops at once too).
std::vector<qint64> verknuepfungen(db::DataSet& liste, bool nurMarkierte = false,
                                   qint64* ohneNummer = nullptr, db::Fortschritt* fortschritt = nullptr);

struct Lauf {
    qint64 erledigt = 0; // link numbers done
    qint64 zeilen = 0;   // rows changed or deleted
    bool abgebrochen = false;
};

// Empties `feld` (Notiz, Notiz2) in the supplement rows (<datei>zu) of these addresses. Batches under
// the write lock; a cancel keeps the batches done.
Lauf leereZusatzfeld(const QString& datei, const QString& feld, const std::vector<qint64>& nummern,
                     db::Fortschritt* fortschritt = nullptr);
// Deletes the contacts (<datei>ko) of these addresses, the same way; `zeilen` are the contacts deleted.
Lauf loescheKontakte(const QString& datei, const std::vector<qint64>& nummern,
                     db::Fortschritt* fortschritt = nullptr);

} // namespace nebenfelder
