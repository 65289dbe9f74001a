#pragma once
// Puts the windows and command handlers of this subsystem into the registers; main() calls it once
// at start.
#include "core/Befehlsregister.h"

class Fensterregister;

void registriereExchange(Fensterregister& r, Befehlsregister& befehle = Befehlsregister::instanz());
