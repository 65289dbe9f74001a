#pragma once
// One loop for every command over all listed rows.
#include "DataSet.h"
#include "Fortschritt.h"

#include <functional>

namespace db {

struct AlleZeilenErgebnis {
    qint64 erledigt = 0;      // rows handed to the work
    qint64 uebersprungen = 0; // listed rows gone (or no longer listed) when their turn came
    bool abgebrochen = false; // stopped by the progress interface
};

// Walks a snapshot of the list's keys in the list's order and hands each row that still exists to
// `arbeit`, in edit mode (the loop posts it; `arbeit` may delete the row instead). Rows are committed
// in batches of `stapel` under BEGIN IMMEDIATE, so another workstation waits between batches rather
// than failing. A cancel keeps the rows done so far; an exception undoes the batch it happened in and
// leaves the batches before it. `fortschritt` may be null.
AlleZeilenErgebnis alleZeilen(DataSet& liste, Fortschritt* fortschritt,
                              const std::function<void(DataSet& zeile)>& arbeit, int stapel = 300);

} // namespace db
