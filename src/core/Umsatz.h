#pragma once
// Turnover statistic: the sales entries of an address file over a date range, written into the
// work table AW2 in one of four kinds. Amounts are summed in double and shown with two decimals.
#include <QDate>
#include <QString>

#include "platform/db/Progress.h"

namespace db {
class Table;
}

namespace umsatz {

// Kinds of the statistic, as the kind chooser answers them.
enum Art : int {
    Einzeln = 0,   // every entry on its own
    Gesamt = 1,    // one total per address
    NachDatum = 2, // one total per address and day
    NachText = 3,  // one total per address and sales text
};

// Caption of the sales view: "Umsatzdaten <kind> von dd.MM.yyyy bis dd.MM.yyyy"; empty for an unknown kind.
QString Titel(int art, const QDate& von, const QDate& bis);
// An amount as the sales views show it: German currency text with two decimals ("1.234,50 €").
QString BetragText(double betrag);

// Builds the statistic of kind `art` from the sales table `umsatzTabelle` (database NEBENDAT) into
// `ziel` (AW2, open), emptying it first. Counted are the entries with an amount other than 0, a date
// from `von` to `bis` (both included) and an address in `adressen` (the main table; the first address
// of the entry's Adr1Lfdnr). The grouped kinds keep one row per group, appended in the order the
// groups first appear, with the group's sum and the date, time, editor and text of its last entry.
// `quelle` is opened on the sales table through OpenTabelle (its message when the table is missing)
// and released afterwards. `summe` is set to the total of the counted amounts.
// The engine does the whole work in one statement on a worker connection, in one transaction with
// the emptying, while the window keeps painting. A cancel through `fortschritt` writes nothing
// (AW2 stays as it was), sets `summe` to 0 and answers false.
// Returns true when AW2 holds rows; `ziel` then stands on the first. Throws db::Error.
bool Build(int art, const QString& umsatzTabelle, const QDate& von, const QDate& bis, db::Table& quelle,
           db::Table& adressen, db::Table& ziel, double& summe, db::Progress* fortschritt = nullptr);

} // namespace umsatz
