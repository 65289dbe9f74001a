#pragma once
// Shared values that windows and routines of several libraries hand to each other, under their classic
// names. Each says who writes and who reads it; a value one library alone uses lives in that library,
// and what a registered window needs travels in Fensterregister::Aufruf.
#include <QDate>
#include <QString>

class TDM1;
class TDM2;

// Chosen text handed back from pick lists, file pickers and the template chooser, and a message buffer:
// written and read by masterdata, exchange, addresses, printing, records, the main window and core's
// dialogs. No registered window reads its file or picture from it (the Aufruf carries them).
extern QString AuswahlText;
// A country's short code, a previous statement, a field name: written and read by masterdata's country
// list, printing and the main window.
extern QString AuswahlKurz;
// Message buffer: written and read by core, addresses, records and the main window.
extern QString MeldungsText;
// SQL text and table names: written by core, addresses, records, printing and the main window; read by
// addresses, records, printing and masterdata's entry dialogs.
extern QString SQLText;
// Table of the kind-name entry (0 document kinds, 1 contact kinds, 2 tblDatei2): written by
// masterdata's pick lists; read by records' TNDokument1.
extern qint16 ArtTabelle;
// A date range: written by core's range dialog and the main window; read by core, the main window and
// printing. The date-range lists and the sales views get their range in the Aufruf (von, bis).
extern QDate DatumVon;
extern QDate DatumBis;
// One date: written by core's date dialog and the main window's last-visit dialog; read by core.
extern QDate EinzelDatum;
// Link number or key of the address a window worked on: written by the address entry form and copy
// commands (addresses) and the search dialogs; read by addresses and the main window's search commands.
extern qint64 AktAdr1Lfdnr;
// Whether an address file is open: written by core and the main window; read by them and records.
extern bool DateiOffen;
// Rows of the open list: written by core and the main window; read by the main window.
extern int AnzahlAdressen;
// Whether the last dialog or step succeeded: written and read by core, addresses, masterdata, printing
// and the main window.
extern bool DialogErfolg;
// Whether a question or a preparation went through: written by addresses, printing and the main
// window; read by printing and the main window.
extern bool AbfrageOk;
// The program's working folder: written by the main window at start; read by core and the main window.
extern QString ArbeitsVerzeichnis;
// The product name: written by the main window at start; read by core.
extern QString ProduktTitel;
// A path handed to and from core's folder dialogs: written and read by core and the main window.
extern QString PfadText;
// Whether Enter moves to the next field (RTaste of the workstation settings): written by the main window
// at start; read by it and printing's selection dialogs.
extern bool RTasteAktiv;

// --- birthday list ---
// Month of the birthday list 1..12, -1 while none is chosen, and its name from the appointment
// settings: written and read by core, printing and the main window.
extern qint16 GeburtsMonat;
extern QString GeburtsMonatName;
// --- end birthday list ---

// The data modules: written by their owners in core at start and end; read by every library.
extern TDM1* DM1;
extern TDM2* DM2;
