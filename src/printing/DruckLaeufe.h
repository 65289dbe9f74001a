#pragma once
// The print runs of the print centre. Each run names its record source, its names and its departures
// and hands them to runPrint; the print centre's dispatcher prepares the sources and calls them.

#include "printing/PrintRun.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace db {
class DataSet;
}

// Texts of the contact row a serial letter writes, and whether the current pass wrote it.
extern QString SerienKontaktArt;
extern QString SerienKontaktBemerkung;
extern QString SerienKontaktText;
extern QString SerienKontaktBearbeiter;
extern bool SerienKontaktGeschrieben;

namespace printing {

// What a run takes of the window that starts it and of the open address file. Null tables stand for
// the components of data module 1 named beside them.
struct Druckumgebung {
    QWidget* fenster = nullptr;        // parent of the engine's boxes
    std::function<int()> umfang;       // print scope: 0 "alle sichtbaren…", 1 "nur die aktuelle Adresse…"
    std::function<void()> neuZeichnen; // repaint of the window
    std::function<void()> fokusListe;  // focus to the form list when a run ends or is aborted
    QString formularOrdner;            // empty: the forms folder of the installation settings
    // Current names of the 24 own columns (the file's field names); empty: the main table's column names.
    QStringList eigeneNamen;

    db::DataSet* liste = nullptr; // the address list (tblQAdresse1); its current row is "the current address"
    db::DataSet* haupt = nullptr; // the address file's main table (tblAdresse1)
    db::DataSet* neben = nullptr; // secondary addresses, "Nn" (tblNebenAdr2)
    db::DataSet* doku = nullptr;  // documents, "do" (tblDoku2)
    db::DataSet* kontakt = nullptr; // contacts, "Ko" (tblKontakt2)
    db::DataSet* zusatz = nullptr;  // supplement rows, "zu" (tblAdresse2)
};

// Address lists, index cards and labels (kinds 0 to 2) over the listed addresses, or the current one.
PrintRunResult DruckAdressen(const Druckumgebung& u, int druckoptionswort, int projekttyp,
                             const QString& datei);

// Serial letters (kinds 6 to 8) over `auswahl`, the addresses with the serial-letter mark. With
// `mitKontakt` the first copy writes a contact row per letter (per page for lists) and stamps the address.
PrintRunResult DruckSerienbrief(const Druckumgebung& u, db::DataSet& auswahl, int druckoptionswort,
                                int projekttyp, const QString& datei, bool mitKontakt);

// Birthdays (kinds 3 to 5) over the birthday rows `geburtstage` (a1aw1), in their order; the month's name
// is GeburtsMonatName.
PrintRunResult DruckGeburtstage(const Druckumgebung& u, db::DataSet& geburtstage, int druckoptionswort,
                                int projekttyp, const QString& datei, int monat);

// Appointments (kind 9) over `termine` (TAnzeige, newest first) whose start lies in DatumVon..DatumBis,
// the whole last day included.
PrintRunResult DruckTermine(const Druckumgebung& u, db::DataSet& termine, int druckoptionswort,
                            int projekttyp, const QString& datei);

// Contacts (kind 10) over the contact rows `kontaktzeilen` (a1aw1 by date), each with its address.
PrintRunResult DruckKontakte(const Druckumgebung& u, db::DataSet& kontaktzeilen, int druckoptionswort,
                             int projekttyp, const QString& datei);

// Tasks (kind 13) over `aufgaben` (Aufgabe1) in its order.
PrintRunResult DruckAufgaben(const Druckumgebung& u, db::DataSet& aufgaben, int druckoptionswort,
                             int projekttyp, const QString& datei);

// Resubmissions (kind 11) over the main table as it stands (the dispatcher filters it to the range).
PrintRunResult DruckWiedervorlagen(const Druckumgebung& u, int druckoptionswort, int projekttyp,
                                   const QString& datei);

// Positions `tabelle` on its first row (in its order) whose `spalte` holds `nummer`; false when none.
bool SucheNachAdresse(db::DataSet& tabelle, const QString& spalte, qint64 nummer);

// The serial-letter contact of one printed address: a row in `kontakte` and the address's stamp in
// `haupt` (found by its own Lfdnr), once per pass (SerienKontaktGeschrieben).
void SchreibeSerienbriefKontakt(db::DataSet& kontakte, db::DataSet* haupt, qint64 adr1Lfdnr, qint64 lfdnr);
void StempleAdresse(db::DataSet& haupt, qint64 lfdnr);

// A companion table named for the open file and left closed: the first run that looks a row up in it
// opens it (`bereit`), or no run does any more (false). Opening a table lists all its rows, which for
// a million contacts is a long reading beside every print that never asks for one.
void NebenTabelleBereit(db::DataSet& tabelle, bool bereit);

} // namespace printing
