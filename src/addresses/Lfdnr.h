#pragma once
// The running link number Adr1Lfdnr of a main address: the number that ties its dependent rows
// (secondary addresses, contacts, documents, supplement, sales) to it, drawn from the counter table
// <file>nr of the address file.
#include <QString>
#include <QtGlobal>

namespace db {
class Database;
class Table;
} // namespace db

struct Adr1Vorschau;

// Key (Lfdnr) of the row the entry form saved last, or the link number a numbering drew last: written
// by the address windows and numbering; read by the address commands after them.
extern qint64 LetzteLfdnr;

// Gives the main address with the key `schluessel` of `datei` its link number unless it has one (not
// 0 or empty; then that one is answered, as read under the lock): counter + 1 when no
// address holds that number, else the next number above it that none holds; the counter advances to
// it. `verbunden` is a connection on the address database with the dependent-table database joined
// under NebenSchema() (VerbundeneAdressDatenbanken): counter and row are written in one transaction
// over both files, so that a crash or a failed commit leaves both or neither, and two workstations
// never hand out one number twice. Runs in the caller's transaction when it holds one with the write
// lock (a rollback then takes the number back too), else in one of its own; a `vorschau` taken before
// the lock (vorschauAdr1Lfdnr) spares the search under it. Throws db::Error (also when the row is
// gone); nothing is written then.
qint64 nummeriereAdresse(db::Database& verbunden, const QString& datei, qint64 schluessel,
                         const Adr1Vorschau& vorschau);
qint64 nummeriereAdresse(db::Database& verbunden, const QString& datei, qint64 schluessel);

// The same on a joined connection of its own, the search done before the lock; the program's cursors
// on the table and on its counter learn of the change. Safe on any thread whose connections hold no
// transaction on the two files.
qint64 nummeriereAdresse(const QString& datei, qint64 schluessel);

// The same for the file open in the list (tblAdresse1), leaving the number in LetzteLfdnr.
qint64 AssignAdr1Lfdnr(qint64 schluessel);

// The highest link number that a main address of `datei` holds; 0 when none holds one.
qint64 hoechsteAdr1Lfdnr(db::Database& adressen, const QString& datei);

// Sets the counter by hand (first row of `zaehler`) under its write lock, unless `neu` lies below
// the highest link number in use in `datei`, or, while a copy into `datei` runs, below the counter
// (the copy holds numbers up to it). Answers that limit when it refused, else -1 (set).
qint64 setzeAdr1Zaehler(db::Table& zaehler, db::Database& adressen, const QString& datei, qint64 neu);
