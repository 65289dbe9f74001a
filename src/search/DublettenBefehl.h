#pragma once
// The main window's command "do&ppelte Adressen" and the two windows of the duplicate scan.
class Befehlskontext;
class Befehlsregister;
class Fensterregister;

namespace dubletten {
// The field choice, then, when it was confirmed, the scan over the open file; afterwards the list is
// read again (the file opened again when no address is left).
void doppelteAdressen(Befehlskontext& k);
} // namespace dubletten

// Puts TDubletten1 and TDubletteAnzeige1 into the window register and the command's handler into the
// handler register.
void registriereDubletten(Fensterregister& r, Befehlsregister& befehle);
