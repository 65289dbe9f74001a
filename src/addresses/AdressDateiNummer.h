#pragma once
// Link numbers (Adr1Lfdnr) of main addresses, drawn from the counter table <file>nr.
//
// The main window calls
//   bool TSeite01::NextAdr1Lfdnr() { return ::NextAdr1Lfdnr(); }
//   void TSeite01::ImportNummerieren() { ::ImportNummerieren(*this); }
// The copy command sets AuswahlText to the target file before every NextAdr1Lfdnr() and takes
// the number from LetzteLfdnr after a true result.
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class AdressDateiHost;

namespace db {
class DataSet;
class Database;
class Progress;
class Table;
} // namespace db

struct Adr1Nummer {
    qint64 nummer = 0;        // the number drawn
    bool folgeBelegt = false; // counter + 1 was taken already, a later number was drawn
};

// The first number from `ab` upwards that no main address of `tabelle` (a quoted name on `d`) carries,
// found through the Adr1Lfdnr index in a few dozen statements however long the run of taken numbers.
qint64 ersteFreieAdr1Lfdnr(db::Database& d, const QString& tabelle, qint64 ab);
// The same above `belegt`, a number the caller knows to be taken.
qint64 naechsteFreieAdr1Lfdnr(db::Database& d, const QString& tabelle, qint64 belegt);
// The same, given up (db::Error) between two statements once `halt` is set.
qint64 naechsteFreieAdr1Lfdnr(db::Database& d, const QString& tabelle, qint64 belegt,
                              const std::atomic<bool>* halt);

// Draws the next free link number: counter + 1, or the next number above it that no main address
// carries, and advances the counter to it. Counter read and write happen under one write lock on the
// counter's database, so two workstations never draw the same number. Both cursors are bound and
// open: `zaehler` on <file>nr, `adressen` on the file's main table. Throws db::Error.
Adr1Nummer ZieheAdr1Lfdnr(db::Table& zaehler, db::Table& adressen);
// The same for the main table `datei` of `adressen`, asked without a cursor.
Adr1Nummer ZieheAdr1Lfdnr(db::Table& zaehler, db::Database& adressen, const QString& datei);
// The number a draw on `verbunden` would give, looked for before the write lock is taken (outside any
// transaction of `verbunden`): counter + 1 when no address carries it, else the search for the next
// free number runs on a connection of its own in a worker thread while the window keeps painting.
struct Adr1Vorschau {
    bool gueltig = false; // false: nothing found beforehand, the draw searches under the lock
    qint64 zaehler = 0;   // the counter the number was found from
    qint64 nummer = 0;
};
Adr1Vorschau vorschauAdr1Lfdnr(db::Database& verbunden, const QString& datei, const QString& nebenSchema);

// The same looked for from the moment a new address's form opens, in a thread of its own on a
// connection of its own (VerbundeneDateien), while the user types: when the form saves, a search
// through a counter behind the file's numbers is done, and under the lock the draw only confirms it.
// Destroying it stops the search at its next statement and waits for it.
class Adr1Vorsuche {
public:
    // Null when the address or the dependent-table database is not open. On the window's thread.
    static std::shared_ptr<Adr1Vorsuche> starte(const QString& datei);
    // The search for `datei` that is still held (a command started it before building the form),
    // else a new one. On the window's thread.
    static std::shared_ptr<Adr1Vorsuche> fuer(const QString& datei);
    ~Adr1Vorsuche();
    Adr1Vorsuche(const Adr1Vorsuche&) = delete;
    Adr1Vorsuche& operator=(const Adr1Vorsuche&) = delete;

    const QString& datei() const { return m_datei; }
    // What the search found, waited for with the window painting (user input waits); not valid when
    // the search failed.
    Adr1Vorschau ergebnis();

private:
    explicit Adr1Vorsuche(const QString& datei) : m_datei(datei) {}
    bool fertig();

    QString m_datei;
    std::atomic<bool> m_halt{false};
    std::mutex m_sperre;
    std::condition_variable m_fertigSignal;
    bool m_fertig = false;
    Adr1Vorschau m_ergebnis;
    std::thread m_faden;
};

// The same on one connection that holds the main table and has the dependent-table database joined
// under `nebenSchema`, inside the caller's transaction, which holds the write lock: the number, the
// row that takes it and whatever else the caller writes are committed together or not at all. With a
// `vorschau` taken before the lock, the draw only confirms it (two index reads) and searches again
// only when another workstation drew or numbered meanwhile.
Adr1Nummer ZieheAdr1Lfdnr(db::Database& verbunden, const QString& datei, const QString& nebenSchema,
                          const Adr1Vorschau& vorschau = {});

// Draws the next link number of the file named in AuswahlText into LetzteLfdnr. False after a message
// when the counter or the main table cannot be opened; nothing is written then.
bool NextAdr1Lfdnr();

// The keys of the rows of `liste` (a cursor on a main table) whose Adr1Lfdnr is 0 or empty, in the
// list's order. One statement finds them by the Adr1Lfdnr index; `fortschritt` (may be null) lets the
// window paint meanwhile.
std::vector<qint64> unnummerierteSchluessel(db::DataSet& liste, db::Progress* fortschritt);

struct Nummerierung {
    qint64 nummeriert = 0;    // rows that got a number
    qint64 letzte = 0;        // the last number given (0: none)
    bool folgeBelegt = false; // as Adr1Nummer, for the last number given
    bool abgebrochen = false; // stopped by the progress interface
};

// Gives each row `schluessel` of the main table `datei` that still has no link number (0 or empty)
// the next free number, in this order: the same numbers as ZieheAdr1Lfdnr row by row. Works in
// batches of `stapel` rows, each one transaction over counter and rows together (a connection on the
// address database with the counter's database joined), so a kill leaves the counter with its rows,
// and another workstation drawing meanwhile waits between batches and never gets a number twice. `ergebnis`
// counts what is committed: a cancel (asked before each batch) or an error keeps the batches before it; an
// error undoes its own batch and is thrown (db::Error). Open cursors on the table are not told; the caller
// tells them once at the end.
void nummeriereAdressen(db::Table& zaehler, db::Database& adressen, const QString& datei,
                        const std::vector<qint64>& schluessel, db::Progress* fortschritt,
                        Nummerierung& ergebnis, int stapel = 1000);

// Gives every main address of the open file (tblAdresse1) whose Adr1Lfdnr is 0 a link number, in the
// list's order, with a progress box ("Abbrechen" keeps the rows numbered so far). Sets AuswahlText
// to the open file's name; the list is read again once at the end and stands on its first row.
void ImportNummerieren(AdressDateiHost& host);
// The same with a progress interface of the caller's (may be null).
void ImportNummerieren(AdressDateiHost& host, db::Progress* fortschritt);
