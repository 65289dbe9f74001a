#pragma once
// The address commands of the main window's rows, as handlers of the handler register.
class Befehlsregister;

// Puts the handler of each address command into the register under its row's object name.
void registriereAdressbefehle(Befehlsregister& r);
