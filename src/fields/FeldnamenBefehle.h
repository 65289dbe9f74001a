#pragma once
// The File menu's "eigene &Feldnamen ändern" and "Felder in den &Ausgangszustand setzen": both close
// the open address file, change the names of its own columns and open it again under them.
#include <QString>

class AdressDateiHost;
class Befehlskontext;
class Befehlsregister;

// Right 50 (asked by the command's row): the rename dialog over the open file, which is opened again
// afterwards, also when the dialog was left without a rename.
void eigeneFeldnamenAendern(Befehlskontext& k);
// Right 52: Eigene1 .. Eigene24 again, then the file opened again (its list layout neither stored nor
// restored).
void feldnamenZuruecksetzen(Befehlskontext& k);

// Opens the file again after its field names changed: list columns, card labels and card edits take
// the new names, the list its stored layout.
void ReopenNachFeldnamen(AdressDateiHost& host, const QString& datei);

void registriereFeldnamenbefehle(Befehlsregister& r);
