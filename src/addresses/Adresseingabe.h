#pragma once
// What the address entry forms read and write, without widgets: the address row and its supplement
// row, the defaults record and the copy preset, the customer-number check and the saves.
//
// A save is one transaction over the address, dependent-table and shared databases (one connection
// with the other two files joined): the address row, its link number, the counter, the supplement row
// and the next customer number are written together, or nothing is when a step fails or the program
// is killed. Under its write lock two workstations never store the same customer number or link
// number; a save that finds the lock held waits its turn for the busy timeout.
#include "addresses/Feldzuordnung.h"

#include <QHash>
#include <QString>
#include <memory>

class Adr1Vorsuche;

namespace adresseingabe {

using adressfelder::Werte;

// The name stamped into PErfasst/PGeaendert: PName of a1pro while PwVor is on, else empty.
QString stempelName();
// The name stamped into Bearbeiter: PName of a1pro unless empty or "kein Bearbeiter".
QString bearbeiterName();

// The workstation's and the shared settings the form reads.
struct Einstellungen {
    bool mitVorgabe = false;   // NKdVor: new addresses start from the defaults record
    bool kdNrVorgeben = false; // AutoKd: propose and count customer numbers
    qint64 naechsteKdNr = 0;   // IKdNr
};
Einstellungen einstellungen();

// The column names of the file's main table, in their order.
QStringList spalten(const QString& datei);

// One address row by its key: the values of the form's controls (main pairs and own fields), its link
// number and its country short code. False when there is no such row.
struct Adresse {
    Werte werte;
    qint64 lfdnr = 0;
    qint64 adr1Lfdnr = 0;
    QString kLand;
};
bool adresseLesen(const QString& datei, qint64 lfdnr, Adresse& a);
// The supplement row of a link number (Memo1, Memo2, AdvEdit29); empty when there is none or the
// number is 0 (numberless addresses have no row of their own).
Werte zusatzLesen(const QString& datei, qint64 adr1Lfdnr);

// The defaults record (first row of a1vbn) as control values: every main pair except customer number
// and amount, the own fields by position and the two notes. Empty values when the table has no row.
Werte vorgabe();
// The copy preset (first row of a1kovg1): flag -> on. All off when the table has no row.
QHash<QString, bool> kopieVorgabe();
// The flags of the copy preset with the control each governs, in the preset's order.
QList<QPair<QString, QString>> kopieFlags();
// The values a copy starts with: per flag the source's value, else the default's when `mitVorgabe`,
// else what a new address starts with (empty; the last visit today).
Werte kopieWerte(const Werte& quelle, const Werte& vorgaben, const QHash<QString, bool>& flags,
                 bool mitVorgabe);

// Whether any address of the file carries this customer number: blanks around it do not count, and
// letters compare in composed form (NFC) with case ignored; other scripts stay other letters.
// Empty: false.
bool kdNrVorhanden(const QString& datei, const QString& kdNr);

struct Neu {
    Werte werte;              // control values (main pairs, own fields, supplement)
    bool kopie = false;       // a copy: stamps as new, customer number counted only when proposed
    QString vorschlag;        // the customer number the form proposed (empty: none)
    bool kdNrZaehlen = false; // AutoKd
    // The link number looked for since the form opened (null: looked for at the save).
    std::shared_ptr<Adr1Vorsuche> vorsuche;
};
struct Ergebnis {
    bool kdNrVorhanden = false; // refused: nothing written
    qint64 lfdnr = 0;           // key of the row written
    qint64 adr1Lfdnr = 0;       // its link number
    QString kdNr;               // the customer number stored (or refused)
};
// Inserts a new address with its link number and supplement row; advances IKdNr for a new address
// when counting, for a copy when it keeps the proposed number. The customer number is stored without
// blanks around it, in composed form; a proposal left untouched is drawn again from IKdNr under the
// write lock, since another workstation may have taken it meanwhile. Throws db::Error; then nothing
// is written.
Ergebnis neueAdresse(const QString& datei, const Neu& n);

// Writes the changed address `lfdnr` and its supplement row (created when missing). The country's
// short code follows the country when it changed (`landVorher`). An address without link number gets
// one, so that its notes never land in a row other addresses share. Throws db::Error.
Ergebnis adresseAendern(const QString& datei, qint64 lfdnr, const Werte& werte, const QString& landVorher);

// Writes only the columns of `werte` plus KLand and the change stamps (the duplicate list's form).
void adresseKorrigieren(const QString& datei, qint64 lfdnr, const Werte& werte, const QString& kLand);

// The defaults record: read from / written to its first row (appended when the table is empty).
Werte vorgabeLesen();
void vorgabeSchreiben(const Werte& werte);

} // namespace adresseingabe
