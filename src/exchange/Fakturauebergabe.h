#pragma once
// Hand-over of addresses to the billing program Kalvors Quiddo: one customer row in kunde1 per
// address, one row per customer number in kunde2, the number drawn from a1stamm1 of the billing
// data when it assigns numbers itself. The billing tables belong to the billing program: nothing is
// created, its two database files must be there.
#include "platform/db/BatchLoop.h"

#include <QString>

#include <vector>

namespace faktura {

inline constexpr const char* kDatei3 = "QDODaten3.tdbd";
inline constexpr const char* kDatei5 = "QDODaten5.tdbd";

// Both billing databases of `ordner` can be opened (neither is created).
bool datenbankenVorhanden(const QString& ordner);

struct Ergebnis {
    qint64 uebergeben = 0; // addresses handed over (committed)
    qint64 gesamt = 0;     // addresses asked for
    qint64 fehlend = 0;    // addresses gone meanwhile
    bool abgebrochen = false;
    QString fehler; // the engine's message when a batch failed (the batches before it stay)
};

// Hands over the addresses `schluessel` (rows of the main table of `datei`) in their order, in
// batches: both billing files joined to one connection, each batch under BEGIN IMMEDIATE, the
// customer numbers drawn and spent in the transaction that writes their customer rows. A failure
// undoes its own batch (no number spent, no half customer) and ends the run. A commit over two files
// (journals, a master journal, their syncs) costs as much as a thousand rows: the batches are large,
// and the run gives way between them (db::kGiveWay), so that the billing program, writing meanwhile,
// waits about a second at most. A customer number's kunde2 row is the one the billing data holds for
// it when the address's turn comes: the billing program may delete or renumber rows meanwhile.
Ergebnis uebergeben(const QString& ordner, const QString& datei, const std::vector<qint64>& schluessel,
                    db::Progress* fortschritt = nullptr, db::BatchSize stapel = 10000);

} // namespace faktura
