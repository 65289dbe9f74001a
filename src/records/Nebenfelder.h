#pragma once
// Work on the dependent rows of the listed addresses: emptying a text of their supplement rows and
// deleting their contacts. The rows are found by the addresses' link numbers (Adr1Lfdnr); an address
// without one (below 1) has no rows of its own and is left out, so that the rows of other unnumbered
// addresses are never touched. The listed addresses go in batches, each one statement under the write
// lock over both database files; a cancel keeps the batches done.
#include <QString>

#include <vector>

namespace db {
class Progress;
} // namespace db

namespace nebenfelder {

struct Lauf {
    qint64 erledigt = 0;   // listed addresses done
    qint64 gesamt = 0;     // listed addresses
    qint64 zeilen = 0;     // dependent rows changed or deleted
    qint64 ohneNummer = 0; // addresses done that have no link number (left out)
    bool abgebrochen = false;
};

// Empties `feld` (Notiz, Notiz2) in the supplement rows (<datei>zu) of the listed addresses.
// `schluessel` are the listed addresses' keys in the main table of `datei`.
Lauf leereZusatzfeld(const std::vector<qint64>& schluessel, const QString& datei, const QString& feld,
                     db::Progress* fortschritt = nullptr);
// Deletes the contacts (<datei>ko) of the listed addresses, with `nurMarkierte` of those whose Marke is set.
Lauf loescheKontakte(const std::vector<qint64>& schluessel, const QString& datei, bool nurMarkierte,
                     db::Progress* fortschritt = nullptr);
// Deletes the contacts of the address with this link number (1 or more); answers how many.
qint64 loescheKontakteEiner(const QString& datei, qint64 nummer);

} // namespace nebenfelder
