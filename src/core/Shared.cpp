#include "Shared.h"

QString AuswahlText;
QString AuswahlKurz;
QString MeldungsText;
QString SQLText;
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
bool GeaendertFlag = false;
bool HilfsFlag = false;
int HilfsZahl = 0;
QString NebenTabellenName;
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
bool SQLEingabeOk = false;
bool RTasteAktiv = false;

TDM1* DM1 = nullptr;
TDM2* DM2 = nullptr;
