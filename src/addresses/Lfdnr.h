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

// Key (Lfdnr) of the row the entry form saved last, or the link number a numbering drew last: written
// by the address windows and numbering; read by the address commands after them.
extern qint64 LetzteLfdnr;

// Gives the main address with the key `schluessel` its link number: counter + 1 when no address
// holds that number, else the next number above it that none holds; the counter advances to it.
// The number is drawn under the counter database's write lock and written on the row in the same
// step, so two workstations never hand out one number twice, and never the row's own key as a
// fallback. Leaves the number in LetzteLfdnr and answers it.
//
// `zaehler` is open on <file>nr, `pruefung` and `adressen` on the file's main table (`pruefung` may
// be `adressen`). Callable inside the caller's transactions: the one on the counter's database must
// hold the write lock (Transaction(d, true)), and a caller that writes both databases takes the
// address database's lock first, as every writer does. Throws db::Error; nothing is written then.
qint64 AssignAdr1Lfdnr(db::Table& zaehler, db::Table& pruefung, db::Table& adressen, qint64 schluessel);

// The same on the components the main window opens around the entry form: tblNummer1, tblCheckNr1
// and tblAdresse1.
qint64 AssignAdr1Lfdnr(qint64 schluessel);

// The work of AssignAdr1Lfdnr without LetzteLfdnr, for connections of other threads.
qint64 nummeriereAdresse(db::Table& zaehler, db::Table& pruefung, db::Table& adressen, qint64 schluessel);

// The highest link number that a main address of `datei` holds; 0 when none holds one.
qint64 hoechsteAdr1Lfdnr(db::Database& adressen, const QString& datei);

// Sets the counter by hand (first row of `zaehler`) under its write lock, unless `neu` lies below
// the highest link number in use in `datei`. Answers that number when it refused, else -1 (set).
qint64 setzeAdr1Zaehler(db::Table& zaehler, db::Database& adressen, const QString& datei, qint64 neu);
