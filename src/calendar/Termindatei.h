#pragma once
// Cleaning the own appointments (a1term), the hidden "Termindatei bereinigen" of the edit menu: the
// appointments without a resource go, the others are numbered 1, 2, 3 ... in table order.
class Befehlsregister;
namespace db {
class Database;
class Progress;
} // namespace db

namespace termindatei {

// Deletes the rows of a1term in `termine` whose ResName is empty and writes the numbers 1, 2, 3 ... as
// text into KeyField of the others, in the order of their Lfdnr. One transaction beside the window,
// reported to `fortschritt`; the cost grows with the rows. False when cancelled: the file stays as it
// was. Throws db::Error (nothing written).
bool bereinige(db::Database& termine, db::Progress* fortschritt = nullptr);

// The handler of "Termindatei bereinigen".
void registriere(Befehlsregister& befehle);

} // namespace termindatei
