/*
 * Gives the shared values declared in Shared.h their one definition and start value: numbers at 0,
 * -1 for no chosen month, flags false, module pointers null.
 */
#include "Shared.h"

QString AuswahlText;
QString AuswahlKurz;
QString MeldungsText;
QString SQLText;
qint16 ArtTabelle = 0;
QDate DatumVon;
QDate DatumBis;
QDate EinzelDatum;
qint64 AktAdr1Lfdnr = 0;
bool DateiOffen = false;
int AnzahlAdressen = 0;
bool DialogErfolg = false;
bool AbfrageOk = false;
QString ArbeitsVerzeichnis;
QString ProduktTitel;
QString PfadText;
bool RTasteAktiv = false;

// --- birthday list ---
qint16 GeburtsMonat = -1;
QString GeburtsMonatName;
// --- end birthday list ---

TDM1* DM1 = nullptr;
TDM2* DM2 = nullptr;
