#pragma once
// Deleting main addresses of an address file together with every row that hangs off them
// (secondary addresses, documents, contacts, contact persons, supplement, sales).
//
// Both work on a connection of their own with the two databases joined, so that an address and its
// dependent rows go in one transaction: a crash never leaves an address half deleted. The program's
// own cursors on the tables learn of the change afterwards.
#include "platform/db/BatchLoop.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Database;
} // namespace db

namespace adressen {

// Rows of one batch of the "all listed" runs: a batch of addresses with their dependent rows holds
// the write lock for a fraction of a second, and the commits (each one synced to disk for both
// databases) do not outweigh the work.
constexpr int kStapel = 1000;
// The same on a worker thread, where a batch is a few set statements: the commits weigh most, and a
// batch of this size holds the write lock for about a tenth of a second.
constexpr int kStapelImHintergrund = 5000;

// The addresses of one batch that still exist: key and link number (0 when none), in the order of the
// batch's keys (list order, or key order with db::BatchSize::inKeyOrder).
using Stapel = std::vector<std::pair<qint64, qint64>>;

// Walks the main addresses `schluessel` of `datei` (keys, in this order) on `d`, the joined connection,
// with db::inBatches: batches of `stapel` under BEGIN IMMEDIATE, so that a batch writes the main table
// and the dependent tables in one transaction. `arbeit` gets the batch's addresses that still exist (up
// to a cancel) at once, inside the batch's transaction, so that it can do their work in one statement
// per table; a key that is gone counts as skipped. A cancel, asked before each address, keeps the
// addresses done (the batch it stops in included); an exception undoes its own batch and leaves the
// batches before it.
db::WalkResult jedenStapel(db::Database& d, const QString& datei, const std::vector<qint64>& schluessel,
                           db::Progress* fortschritt,
                           const std::function<void(const Stapel& adressen)>& arbeit,
                           db::BatchSize stapel = kStapel);

// Tells the program's own cursors on these tables that another connection writes them: they write
// back what they hold before, and read again after (when this goes). `tabellen` pairs an alias
// ("ADRESSE", "NEBENDAT") with a table name.
class Schreibhinweis {
public:
    explicit Schreibhinweis(const QList<QPair<QString, QString>>& tabellen);
    ~Schreibhinweis();
    Schreibhinweis(const Schreibhinweis&) = delete;
    Schreibhinweis& operator=(const Schreibhinweis&) = delete;

private:
    QList<QPair<QString, QString>> m_tabellen;
};

// A dependent table on the joined connection: "neben"."<datei><suffix>".
QString nebenName(const QString& datei, const QString& suffix);

// Suffixes of the dependent tables whose rows go with their address. Each carries the address's link
// number in Adr1Lfdnr, the column the detail tabs follow.
QStringList LoeschNebentabellen();

// The full name of the first dependent table of `datei` that does not exist, or the empty text.
QString fehlendeNebentabelle(const QString& datei);

// The German message for a missing dependent table: nothing was deleted or copied.
QString fehlendeTabelleText(const QString& tabelle);

// Deletes the main row with the key `lfdnr` of `datei` and, when its link number is 1 or more, every
// dependent row with that number. False when the row is gone already. Throws db::Error, also when a
// dependent table is missing; nothing is deleted then.
bool loescheAdresse(const QString& datei, qint64 lfdnr);

// Deletes the addresses `schluessel` of `datei` (the listed keys) with their dependent rows: batches
// under BEGIN IMMEDIATE, each address with its dependent rows in the same batch. A cancel keeps the
// finished batches. Throws db::Error, also when a dependent table is missing (before anything is
// deleted). Each batch goes in key order: which addresses go does not depend on it, and a batch of a sorted
// list then walks the tables from front to back once.
// `imHintergrund`: the batches (kStapelImHintergrund) run on a connection of a worker thread while the
// window keeps painting (db::onWorker); a cancel then stops at the worker's next address.
db::WalkResult loescheAlle(const QString& datei, const std::vector<qint64>& schluessel,
                           db::Progress* fortschritt, bool imHintergrund = false);

} // namespace adressen
