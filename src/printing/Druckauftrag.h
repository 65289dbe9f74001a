#pragma once
// Every print and preview of a registered form: the record source its kind needs, then its run.
//
// Sources prepared here, on data module 1:
//   birthdays (kinds 3-5)   a1aw1 on tblTable1, one row per address born in the asked month
//   serial letters (6-8)    tblQDruck1: the addresses of the file with SBrief set
//   appointments (9)        TAnzeige, and the window's print query over it, newest first
//   contacts (10)           a1aw1 on tblQTable2, one row per contact, by date
//   tasks (13)              Aufgabe1 on tblTable1
//   resubmissions (11)      tblAdresse1 filtered to the resubmissions of the asked range
// The companion tables of the address file (secondary addresses, contacts, documents, contact
// persons) stand open on tblNebenAdr2, tblKontakt2, tblDoku2 and tblAnsprech2 during every run.
#include <QString>

#include <functional>

class QWidget;
namespace db {
class Query;
class Table;
} // namespace db

namespace druckcenter {

// What a run gets of the print-centre window.
struct DruckFenster {
    QWidget* fenster = nullptr;           // owner of the engine's boxes
    std::function<int()> umfang;          // 0 all listed addresses, 1 only the current address
    std::function<void(int)> setzeUmfang; // the contact list prints all addresses
    db::Query* abfrage = nullptr;         // the window's print query (appointments)
    std::function<void()> fokus;          // focus the form list
    std::function<void()> neuZeichnen;    // repaint the window
};

using Lauf = std::function<void(const DruckFenster&, int optionswort, int projekttyp, const QString& datei)>;
using MonatsLauf = std::function<void(const DruckFenster&, int optionswort, int projekttyp,
                                      const QString& datei, int monat)>;

// The runs by kind; an empty one prints nothing.
struct Laeufe {
    Lauf DruckAdressen;          // kinds 0-2, over the listed addresses (tblQAdresse1) and the scope
    MonatsLauf DruckGeburtstage; // kinds 3-5, with the month 1..12
    MonatsLauf DruckSerienbrief; // kinds 6-8, the last argument the contact-entry flag (0)
    Lauf DruckTermine;           // kind 9, DatumVon..DatumBis
    Lauf DruckKontakte;          // kind 10
    Lauf DruckWiedervorlagen;    // kind 11
    Lauf DruckAufgaben;          // kind 13
};
Laeufe& laeufe();
// The print runs of DruckLaeufe on the sources prepared here.
Laeufe standardLaeufe();

// The dispatcher: prepares the kind's source and calls its run. Kinds 11 and 12 belong to other
// windows; the print centre refuses them before (see druckeVorlage).
void DruckNachArt(const DruckFenster& f, int art, int optionswort, int projekttyp, const QString& datei);

// The print centre's print (2048) and preview (512) of one registered form: the right (33, 34), the
// kinds refused here, the appointment table, the companion tables, the dispatch, and the list back
// on the address it stood on. `recht` false: the right was refused.
void druckeVorlage(const DruckFenster& f, int art, const QString& datei, int optionswort);

// ---- the sources, each written in one transaction
// Birthday rows of `monat` from every address of the open file (born after 1901); false after the
// message when none (silently for a file without addresses).
bool FuelleGebTabelle(int monat, const QString& monatsname);
// Contact rows of every contact of the open file; false after its message when none.
bool FuelleKontaktTabelle();
// TAnzeige emptied and refilled from the scheduler; false after a message.
bool FuelleTerminAnzeige();
// The addresses with SBrief set on tblQDruck1; false after "Keine Daten gefunden".
bool HoleSerienbriefAdressen();
// Opens or closes the four companion tables of the open address file.
void OeffneNebenTabellen(bool oeffnen);
// The asked month (TGetMonth1) and its birthday rows.
bool HoleGebMonat(QWidget* owner);
// The date range (TGetDatum1) with that caption.
bool HoleDatumsbereich(const QString& caption);

// The ORDER BY term of a work table: the column in that direction when the table has it, else the
// table's first column ascending.
QString sortierSpalte(const QString& alias, const QString& tabelle, const QString& spalte, bool absteigend);

// The open address file (ADatei of the workstation settings).
QString aktuelleDatei();

} // namespace druckcenter
