#pragma once
// Shared values that windows and routines hand to each other, under their classic names.
#include <QDate>
#include <QString>

class TDM1;
class TDM2;

extern QString AuswahlText;  // chosen text handed into dialogs and back from pick lists
extern QString AuswahlKurz;  // a country's short code, a previous statement, a field name
extern QString MeldungsText; // message buffer
extern QString SQLText;      // SQL text and table names
extern QString MemoText;     // multi-line text handed back from the reason-text list
extern qint16 ArtTabelle;    // table of the kind-name entry: 0 document kinds, 1 contact kinds, 2 tblDatei2
extern QDate DatumVon;
extern QDate DatumBis;
extern QDate EinzelDatum;
extern qint64 AktAdr1Lfdnr;
extern qint64 LetzteLfdnr;
extern bool DateiOffen;
extern int AnzahlAdressen;
extern bool ListeNichtLeer;
extern bool ListeNichtLeer2;
extern bool DialogErfolg;
extern bool AbfrageOk;
extern bool HilfsFlag;
extern int HilfsZahl;
extern int TerminModus;
extern int TerminHerkunft;
extern QDate TerminDatum;
extern int TerminArtVorgabe;
extern int TabellenLevel;
extern bool ProgrammStart;
extern int DruckJob;
extern QString ArbeitsVerzeichnis;
extern QString DatenVerzeichnis;
extern QString ProduktTitel;
extern QString PfadText;
extern QString TelefonNummer;       // number of a menu dial, while it runs
extern QString FormularPfad;        // the forms folder as the settings hold it (NPForm)
extern QString FormularVerzeichnis; // the forms folder the print runs and designers work in
extern bool SQLEingabeOk;
extern bool RTasteAktiv;

// --- turnover statistic and birthday list ---
extern int UmsatzAnsicht;        // kind of turnover statistic: -1 none, 0 single, 1 address, 2 day, 3 text
extern double UmsatzSumme;       // grand total of the last turnover statistic
extern qint16 GeburtsMonat;      // month of the birthday list 1..12, -1 while none is chosen
extern QString GeburtsMonatName; // its name from the appointment settings
// --- end turnover statistic and birthday list ---

// Texts of the contact row a serial letter may write, and whether the current pass wrote it.
extern QString SerienKontaktArt;
extern QString SerienKontaktBemerkung;
extern QString SerienKontaktText;
extern QString SerienKontaktBearbeiter;
extern bool SerienKontaktGeschrieben;

extern TDM1* DM1;
extern TDM2* DM2;
