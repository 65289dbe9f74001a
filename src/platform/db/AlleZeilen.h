#pragma once
// One loop for every command over all listed rows.
#include "DataSet.h"
#include "Fortschritt.h"

#include <QList>
#include <QString>
#include <functional>
#include <thread>
#include <vector>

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

// The same walk for a change one expression makes: every listed row that still exists gets `wert` (SQL
// over the row's own columns) in its column `feld`, one statement per
// batch under BEGIN IMMEDIATE (a statement is quick, a commit is not: the batches are large). The result is
// the same as setting it row by row, without reading the rows. Throws when the list is no live cursor on one
// plain table.
AlleZeilenErgebnis alleZeilenSetzen(DataSet& liste, Fortschritt* fortschritt, const QString& feld,
                                    const QString& wert, int stapel = 5000);
// The same for the rows `keys` of the list's table (the keys a window lists, taken by the caller).
AlleZeilenErgebnis alleZeilenSetzen(DataSet& liste, const std::vector<qint64>& keys, Fortschritt* fortschritt,
                                    const QString& feld, const QString& wert, int stapel = 5000);

// Runs `arbeit` on a thread of its own while this thread waits: the window keeps painting (user input
// waits), `fortschritt` (may be null) shows the steps the worker reports, and its "Abbrechen" reaches the
// worker at the worker's next question. `arbeit` opens its own connections on that thread and reports to
// the interface it is given. An exception of the worker is thrown here, once it has ended.
AlleZeilenErgebnis imArbeiter(Fortschritt* fortschritt,
                              const std::function<AlleZeilenErgebnis(Fortschritt* schritte)>& arbeit);

class Database;

// Test aid: records the statements run while it lives, each with the thread that ran it (every run of a
// prepared statement counts): on the connections given and on every connection opened meanwhile. One
// at a time.
class Anweisungsprotokoll {
public:
    explicit Anweisungsprotokoll(const QList<Database*>& offen = {});
    ~Anweisungsprotokoll();
    Anweisungsprotokoll(const Anweisungsprotokoll&) = delete;
    Anweisungsprotokoll& operator=(const Anweisungsprotokoll&) = delete;

    struct Lauf {
        std::thread::id faden;
        QString text;
    };
    QList<Lauf> laeufe() const;

private:
    QList<Database*> m_offen;
};

} // namespace db
