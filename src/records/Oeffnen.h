#pragma once
// The main window's commands that open windows of other subsystems: each opens the tables its
// window works on, shows the window by class name through the window register, closes the tables
// and brings the main window up to date.
class Befehlskontext;
class Befehlsregister;

namespace oeffnen {

void vorgabeNeuanlage(Befehlskontext& k); // TVorgabeNeu1
void vorgabeKopieren(Befehlskontext& k);  // TKpVorgabe1
void terminverwaltung(Befehlskontext& k); // TDevTerminverwaltung1
void ressourcen(Befehlskontext& k);       // TResSourceListe1
void aufgaben(Befehlskontext& k);         // TAufgabenliste1

// The user order of the scheduler is set (a1termorder holds rows); otherwise the message that says
// where to set it, and false.
bool CheckTerminReihenfolge(Befehlskontext& k);

} // namespace oeffnen

// Puts the openers into the handler register under their rows' object names.
void registriereOeffner(Befehlsregister& r);
