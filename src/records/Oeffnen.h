#pragma once
// The main window's commands that open windows of other subsystems: each opens the tables its
// window works on, shows the window by class name through the window register, closes the tables
// and brings the main window up to date.
class TSeite01;

namespace oeffnen {

void vorgabeNeuanlage(TSeite01& w); // TVorgabeNeu1
void vorgabeKopieren(TSeite01& w);  // TKpVorgabe1
void doppelteAdressen(TSeite01& w); // TDubletten1, then TDubletteAnzeige1
void eMailEinstellungen(TSeite01& w);
void terminverwaltung(TSeite01& w); // TDevTerminverwaltung1
void ressourcen(TSeite01& w);       // TResSourceListe1
void aufgaben(TSeite01& w);         // TAufgabenliste1
void stunden(TSeite01& w);          // TStundenerfassung1

// The user order of the scheduler is set (a1termorder holds rows); otherwise the message that says
// where to set it, and false.
bool CheckTerminReihenfolge(TSeite01& w);

} // namespace oeffnen
