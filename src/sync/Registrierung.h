#pragma once
// Puts the windows of this subsystem into the window register and the handler of "Datenabgleich..."
// into the handler register; main() calls it once at start.
#include "core/Befehlsregister.h"

class Fensterregister;

void registriereSync(Fensterregister& r, Befehlsregister& befehle = Befehlsregister::instanz());
