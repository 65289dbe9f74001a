#pragma once
// The serial-letter and serial-e-mail flags of contact persons (<file>as): a flag and its text form
// ("ja"/"nein") are always written together, on every row of the file or on those of one address.
#include "platform/db/BatchLoop.h"

#include <QString>

namespace db {
class DataSet;
class Progress;
} // namespace db

namespace ansprechserie {

enum class Flag { Serienbrief, SerienEMail };

// The flag column and its text column.
QString flagSpalte(Flag flag);
QString textSpalte(Flag flag);

// One choice of the eight: which flag, set or cleared, all rows or the current address's.
struct Wahl {
    Flag flag = Flag::Serienbrief;
    bool wert = true;
    bool nurAdresse = false;
};
// The choice behind item `index` (0 to 7) of the eight-item dialog.
Wahl wahl(int index);

// From this many rows on, the window thread's run writes on a worker connection (db::onWorker).
constexpr int kImHintergrundAb = 5000;

// Sets `flag` to `wert` (text form "ja" or "nein") on the rows of `tabelle`, an open live cursor on
// the contact-person table: all of them, or with `adr1Lfdnr` >= 1 only those linked to that address.
// The keys are taken first and written in batches under BEGIN IMMEDIATE; a cancel keeps the batches
// done. A long run (kImHintergrundAb rows) on the window thread writes on a worker connection while the
// window keeps painting. `tabelle` is read again afterwards.
db::WalkResult setze(db::DataSet& tabelle, Flag flag, bool wert, qint64 adr1Lfdnr, db::Progress* fortschritt);

} // namespace ansprechserie
