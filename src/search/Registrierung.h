#pragma once
// Puts the windows of this subsystem into the window register; main() calls it once at start.
class Fensterregister;

void registriereSearch(Fensterregister& r);
