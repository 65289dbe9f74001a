#pragma once
// The runs of the field dialogs over many rows: add a text to, replace text in, or clear one column of
// the listed addresses (or of the documents). Each walks a snapshot of the keys it is given, reading and
// writing row by row through statements prepared once, in transactions that hold the file's write lock for
// a moment at a time; the rows done before a cancel or a database error stay written. No transaction is
// open while a hit waits for its confirmation: the rows before it are committed first. A run over a text
// column works on a connection of its own, whose commits wait for the disk beside the window; a long one,
// and every one that asks, in a worker, so the window keeps painting (its questions are asked in the
// window, the worker waiting for the answer).
#include "platform/db/BatchLoop.h"
#include "platform/db/DataSet.h"
#include "platform/db/Progress.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace feldlauf {

// Rows between two looks at the cancel and the transaction's age.
constexpr int kBatch = 2000;
// A transaction is committed once it has held the write lock this long (and at the end, at a cancel, and
// before a question): another workstation waits no longer than that, and the commits, each one synced to
// disk, do not outweigh the work.
constexpr int kHaltenMs = 250;

// Runs of at least this many rows that cannot ask go to a worker.
constexpr int kImHintergrundAb = 5000;

// What the run does with one row: leave it, or write `wert` (after asking, when `fragen`).
struct Schritt {
    bool schreiben = false;
    bool fragen = false;
    QString wert;
};
// The row the run stands on: its key and, as text, the columns the run read.
struct Zeile {
    qint64 schluessel = 0;
    QStringList spalten; // the columns read, as the table names them
    QStringList werte;   // their values, in that order
    // The value of a column read (letter case aside); empty for one not read.
    QString text(const QString& spalte) const {
        for (qsizetype i = 0; i < spalten.size(); ++i)
            if (spalten.at(i).compare(spalte, Qt::CaseInsensitive) == 0) return werte.value(i);
        return QString();
    }
};
// Decides for the row the run stands on.
using Pruefung = std::function<Schritt(const Zeile& zeile)>;
// Asked for a hit that needs a confirmation; true: write it.
using Frage = std::function<bool(const Zeile& zeile, const QString& wert)>;

// The one loop: the rows of `quelle` with `schluessel`, in that order, each read with `spalte` and the
// columns `auchLesen` (those the table has); `spalte` is written as the
// Pruefung says (an empty value leaves a column that holds no text without a value). A row gone
// meanwhile is skipped. A db::Error ends the run at its row, the rows before it committed, and is
// thrown on. `fragen`: the Pruefung may ask for a confirmation (through `frage`, always on this thread).
// A text column of a plain table is worked on by a worker (db::onWorker) when the run asks or is long, the
// rest here; the Pruefung then runs on the worker and must touch no window. `fragtNoch` (read beside the
// window): false once no question can come any more; the rest of the rows then goes in key order.
db::WalkResult lauf(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                    const QStringList& auchLesen, db::Progress* fortschritt, const Pruefung& pruefung,
                    const Frage& frage = {}, int batch = kBatch, bool fragen = true,
                    const std::function<bool()>& fragtNoch = {});

// Only rows whose `Gruppe` equals the group exactly (letter case counts) take part; none: every row.
using Gruppe = std::optional<QString>;

enum class Hinzufuegen { Anfang = 0, Ende = 1, NurLeere = 2 };
// Puts `text` in front of or behind the content, or into empty contents only; no separator.
db::WalkResult hinzufuegen(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                           const QString& text, Hinzufuegen modus, const Gruppe& gruppe,
                           db::Progress* fortschritt);

struct Ersetzen {
    QString spalte;
    QString suche;
    QString neu;
    bool komplett = true;   // whole content, else a part of it
    bool grossKlein = true; // letter case counts
    Gruppe gruppe;
    // Read before each hit: write without asking (the confirmation may switch it on during the run).
    std::function<bool()> ohneFragen;
    Frage frage;
    // Only rows whose `Adr1Lfdnr` is among these take part (documents under "own addresses only").
    std::optional<std::vector<qint64>> nurVerweise;
};
// Replaces by trefferregel::pruefe; a hit is written even when its value equals the content.
db::WalkResult ersetzen(db::DataSet& quelle, const std::vector<qint64>& schluessel, const Ersetzen& e,
                        db::Progress* fortschritt);

// Empties the column (a column that holds no text: no value).
db::WalkResult leeren(db::DataSet& quelle, const std::vector<qint64>& schluessel, const QString& spalte,
                      const Gruppe& gruppe, db::Progress* fortschritt);

} // namespace feldlauf
