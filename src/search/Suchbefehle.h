#pragma once
// The main window's search commands of this library: the field, partial, date, editor and
// customer-number searches, their windows in the window register and their handlers.
class Befehlsregister;
class Fensterregister;

void registriereSuchen(Fensterregister& r, Befehlsregister& befehle);
