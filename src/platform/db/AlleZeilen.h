#pragma once
// One loop for all work over many rows: the batch loop (stapelweise), its pull form for readers that ask
// row by row (Stapelleser), the walk over all listed rows built on it, and the worker it can run on.
#include "DataSet.h"
#include "Fortschritt.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace db {

class Database;
namespace worker {
class Connection;
}

struct AlleZeilenErgebnis {
    qint64 erledigt = 0;      // rows handed to the work
    qint64 uebersprungen = 0; // listed rows gone (or no longer listed) when their turn came
    bool abgebrochen = false; // stopped by the progress interface
};

// One batch of a walk (stapelweise), as its work gets it.
class Stapel {
public:
    std::span<const qint64> schluessel; // the batch's keys, in the walk's order
    qint64 bis = 0;                     // keys up to the batch's end, this batch included

    // Walks the batch row by row: asks for a cancel before each row but the first (the walk asked before
    // the batch) and reports each row done. `zeile` answers false for a row that is gone (skipped).
    // Answers the rows done. Without it the batch is reported once, when committed.
    qint64 jedeZeile(const std::function<bool(qint64 schluessel)>& zeile);
    // Runs `danach` once the batch is committed (right after the work when the walk writes nothing); not
    // when it fails.
    void nachCommit(std::function<void()> danach);

private:
    friend AlleZeilenErgebnis stapelweise(const std::vector<qint64>&, int, Fortschritt*, Database*,
                                          const std::function<qint64(Stapel&)>&);
    Fortschritt* m_fortschritt = nullptr;
    qint64 m_gesamt = 0;
    qint64 m_besucht = -1; // rows jedeZeile walked; -1: the work took the batch whole
    bool m_abgebrochen = false;
    std::vector<std::function<void()>> m_danach;
};

// The one loop over many rows: walks `schluessel` in their order in batches of `groesse` and hands each
// batch to `arbeit`, which answers how many of its rows it did (the rest count as skipped). Before each
// batch `fortschritt` (may be null) is asked for a cancel; it hears 0 of the total first, then each
// batch's end once committed (or each row, see Stapel::jedeZeile). With `schreiben` a batch runs under
// BEGIN IMMEDIATE on that connection, so another workstation waits between batches rather than failing,
// and is committed after its work. A cancel keeps the batches done, the one it stopped in included; an
// exception undoes its own batch, leaves the batches before it and is thrown on. Without `schreiben` the
// work only reads. Runs on the calling thread: on a worker through imArbeiter, with connections opened there.
AlleZeilenErgebnis stapelweise(const std::vector<qint64>& schluessel, int groesse, Fortschritt* fortschritt,
                               Database* schreiben, const std::function<qint64(Stapel&)>& arbeit);

// The same walk for a reader that asks for one row after another (a print run's records): the rows of
// `quelle` with `schluessel`, read a batch of `groesse` at a time on a cursor of their own, so `quelle`
// (and a grid on it) never moves. Each batch is read by a worker connection when its first row is asked
// for (the window painting meanwhile), so a row deleted before its batch is skipped. With `groesse` 0, or
// when `quelle` is no live cursor on one table, `quelle` itself is placed on each key.
class Stapelleser {
public:
    Stapelleser() = default;
    Stapelleser(DataSet* quelle, std::vector<qint64> schluessel, int groesse);
    size_t anzahl() const { return m_keys.size(); }
    // Only a live cursor on one table can read rows by key on a cursor of its own.
    static bool liestNachSchluessel(const DataSet& quelle);
    // The row at `pos` of the keys, or null when it is gone (deleted meanwhile) or `pos` lies past the end.
    DataSet* zeile(size_t pos);

private:
    DataSet* m_quelle = nullptr;
    std::vector<qint64> m_keys;
    size_t m_groesse = 0;
    std::unique_ptr<DataSet> m_batch;
    size_t m_start = 0;
    std::shared_ptr<worker::Connection> m_verbindung; // the batches' worker connection, for the whole run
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
