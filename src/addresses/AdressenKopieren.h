#pragma once
// Copying main addresses of the open address file into another address file of the installation,
// with or without their dependent rows. Each copy gets a new link number drawn from the target's
// counter under the write lock, and its dependent rows are linked to that number. The source file
// is only read.
#include "platform/db/BatchLoop.h"

#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace adressen {

enum class Nebendaten {
    Keine,      // the main rows alone
    OhneUmsatz, // secondary addresses, documents, contacts, contact persons, supplement
    Alle,       // the same and the sales rows
};

// Why `ziel` cannot take copies of the addresses of `quelle`, as a German message; empty when it can.
// Refuses an empty or invalid name, a hidden file ("~"), the source itself (names compare without
// case, as the database does), a target that does not exist, and a missing dependent table of either.
QString pruefeKopierZiel(const QString& quelle, const QString& ziel);

// The next link number of `ziel`: counter + 1, or the next number above it that no main address of
// `ziel` holds; the counter advances to it. The caller holds a transaction with the write lock on the
// joined connection `d` (VerbundeneAdressDatenbanken). Throws db::Error.
qint64 zieheZielnummer(db::Database& d, const QString& ziel);

// Copies the main row with the key `lfdnr` of `quelle` into `ziel` in one transaction; answers the
// copy's link number, 0 when the row is gone. Throws db::Error; nothing is copied then.
qint64 kopiereAdresse(const QString& quelle, const QString& ziel, qint64 lfdnr, Nebendaten nebendaten);

// Copies the addresses `schluessel` of `quelle` (the listed keys, in list order, which the copies'
// link numbers follow): the numbers are drawn first, then the addresses are copied in key order in
// batches under BEGIN IMMEDIATE, each copy with its dependent rows in the same batch. A cancel keeps
// the finished batches; the numbers drawn for the rest stay unused. Throws db::Error.
// `imHintergrund`: on a worker thread's connection, as loescheAlle.
db::WalkResult kopiereAlle(const QString& quelle, const QString& ziel, const std::vector<qint64>& schluessel,
                           Nebendaten nebendaten, db::Progress* fortschritt, bool imHintergrund = false);

} // namespace adressen
