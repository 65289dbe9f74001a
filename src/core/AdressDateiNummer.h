#pragma once
// Link numbers (Adr1Lfdnr) of main addresses, drawn from the counter table <file>nr.
//
// The main window calls
//   bool TSeite01::NextAdr1Lfdnr() { return ::NextAdr1Lfdnr(); }
//   void TSeite01::ImportNummerieren() { ::ImportNummerieren(*this); }
// The copy command sets AuswahlText to the target file before every NextAdr1Lfdnr() and takes
// the number from LetzteLfdnr after a true result.
#include <QtGlobal>

class AdressDateiHost;

namespace db {
class Table;
}

struct Adr1Nummer {
    qint64 nummer = 0;        // the number drawn
    bool folgeBelegt = false; // counter + 1 was taken already, a later number was drawn
};

// Draws the next free link number: counter + 1, or the next number above it that no main address
// carries, and advances the counter to it. Counter read and write happen under one write lock on the
// counter's database, so two workstations never draw the same number. Both cursors are bound and
// open: `zaehler` on <file>nr, `adressen` on the file's main table. Throws db::Error.
Adr1Nummer ZieheAdr1Lfdnr(db::Table& zaehler, db::Table& adressen);

// Draws the next link number of the file named in AuswahlText into LetzteLfdnr. False after a message
// when the counter or the main table cannot be opened; nothing is written then.
bool NextAdr1Lfdnr();

// Gives every main address of the open file (tblAdresse1) whose Adr1Lfdnr is 0 a link number.
// Sets AuswahlText to the open file's name.
void ImportNummerieren(AdressDateiHost& host);
