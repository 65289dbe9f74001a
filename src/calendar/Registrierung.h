#pragma once
// Puts the windows of this subsystem into the window register and the handlers of its commands into
// the handler register; main() calls it once at start.
#include "core/Befehlsregister.h"

class Fensterregister;

void registriereCalendar(Fensterregister& r, Befehlsregister& befehle = Befehlsregister::instanz());
