#pragma once
// The areas of this library register their own windows and commands, each in its own file.
class Fensterregister;
class Befehlsregister;

void registriereMail(Fensterregister& r, Befehlsregister& befehle);
void registriereSicherung(Fensterregister& r, Befehlsregister& befehle);
void registriereReorganisation(Fensterregister& r, Befehlsregister& befehle);
void registriereDateien(Fensterregister& r, Befehlsregister& befehle);
void registriereAustausch(Fensterregister& r, Befehlsregister& befehle);
