#pragma once
// Re-linking the dependent rows of an address file: every main address gets its key Lfdnr as its link
// number Adr1Lfdnr, and the rows hanging off it (contact persons, documents, contacts, secondary
// addresses, sales, the supplement row with note, picture and resubmission) go with it. Dependent rows
// above the highest link number (their address is gone) are deleted, and the file's counter is raised
// to that number. A supplement row left under a number by an address gone since is deleted when an
// address takes that number, so that every address keeps exactly its own.
//
// The run never puts the rows of two addresses together: every move is worked out from the numbers as
// they stood before the run and carried out at once, so a new number that another address still used
// as its old one takes no rows of that address. The address with key 1 keeps its link number unless
// another address has that number as its key. Rows under a link number below 1 belong to no address
// and stay where they are. It all happens in one transaction over both database files: a failure or a
// cancel leaves the file as it was.
#include <QString>
#include <QStringList>

namespace db {
class Progress;
}

namespace nebensync {

struct Ergebnis {
    qint64 adressen = 0;   // main addresses whose link number changed
    qint64 verschoben = 0; // dependent rows carried to a new number
    qint64 geloescht = 0;  // dependent rows above the highest link number, deleted
    qint64 hoechste = 0;   // the highest link number of the file afterwards
    bool abgebrochen = false;
};

// The dependent tables the run needs that the file lacks (their names); empty when none is missing.
QStringList fehlendeTabellen(const QString& datei);

// Runs on the open databases ADRESSE and NEBENDAT. Throws db::Error; nothing is changed then.
Ergebnis verknuepfeNeu(const QString& datei, db::Progress* fortschritt = nullptr);

} // namespace nebensync
