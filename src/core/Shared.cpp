#include "Shared.h"

QString AuswahlText;
QString AuswahlKurz;
QString MeldungsText;
QString SQLText;
QString MemoText;
qint16 ArtTabelle = 0;
QDate DatumVon;
QDate DatumBis;
QDate EinzelDatum;
qint64 AktAdr1Lfdnr = 0;
qint64 LetzteLfdnr = 0;
bool DateiOffen = false;
int AnzahlAdressen = 0;
bool ListeNichtLeer = false;
bool ListeNichtLeer2 = false;
bool DialogErfolg = false;
bool AbfrageOk = false;
bool HilfsFlag = false;
int HilfsZahl = 0;
int TerminModus = 0;
int TerminHerkunft = 0;
QDate TerminDatum;
int TerminArtVorgabe = 0;
int TabellenLevel = 4;
bool ProgrammStart = false;
int DruckJob = 0;
QString ArbeitsVerzeichnis;
QString DatenVerzeichnis;
QString ProduktTitel;
QString PfadText;
QString TelefonNummer;
QString FormularPfad;
QString FormularVerzeichnis;
bool SQLEingabeOk = false;
bool RTasteAktiv = false;

// --- turnover statistic and birthday list ---
int UmsatzAnsicht = -1;
double UmsatzSumme = 0;
qint16 GeburtsMonat = -1;
QString GeburtsMonatName;
QString SerienKontaktArt;
QString SerienKontaktBemerkung;
QString SerienKontaktText;
QString SerienKontaktBearbeiter;
bool SerienKontaktGeschrieben = false;
// --- end turnover statistic and birthday list ---

TDM1* DM1 = nullptr;
TDM2* DM2 = nullptr;
