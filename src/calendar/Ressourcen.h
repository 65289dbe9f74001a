#pragma once
// The scheduler's resources (ResourcesDev1) and their numbers (RessourceNr): the statements behind the
// resource windows, without widgets. Every function works on the shared database (ADRDAT) it is given
// and throws db::Error with the engine's message when a statement fails.
#include <QString>
#include <QtGlobal>

namespace db {
class Database;
}
class Fensterregister;

namespace ressourcen {

struct Ressource {
    qint64 id = 0; // ResourceID
    QString name;  // ResourceName
    int farbe = 0; // ResourceColor, 0x00BBGGRR
};

// How many numbers above the counter are tried before giving up.
constexpr int kVersuche = 20000;

int anzahl(db::Database& d);
// The resource with that number; an id of 0 when there is none.
Ressource lies(db::Database& d, qint64 id);
// A resource bears the name already: compared whole, case folded for all of Unicode.
bool nameVergeben(db::Database& d, const QString& name);
// Another resource than `ausser` has the colour.
bool farbeVergeben(db::Database& d, int farbe, qint64 ausser = 0);
// The first colour of the appointment labels that no resource has yet; the first one when all are used.
int freieFarbe(db::Database& d);

// Draws the number of a new resource under the write lock, so that two workstations never draw the
// same one: the first of Nummer + 1 ... Nummer + kVersuche that no resource holds becomes the new
// Nummer and the answer. 0 when all of them are taken (Nummer stays).
qint64 naechsteNummer(db::Database& d);

// Appends the resource under the write lock; false (nothing written) when a resource bears its name
// meanwhile.
bool anlegen(db::Database& d, const Ressource& r);
// Writes name and colour of resource r.id; false when it is no longer there.
bool aendern(db::Database& d, const Ressource& r);

struct Loeschung {
    enum Ergebnis {
        Geloescht, // the resource (and with it its appointments, when asked) is gone
        Letzte,    // it is the last one: nothing deleted
        Fehlt      // it was not there any more
    } ergebnis = Fehlt;
    int termine = 0; // appointments deleted with it
};
// Deletes the resource and, with `mitTerminen`, every event of TerminDev1 booked for it, in one
// transaction under the write lock: a failure deletes nothing.
Loeschung loeschen(db::Database& d, qint64 id, bool mitTerminen);

} // namespace ressourcen

// Puts the resource windows, the calendar display settings and the appointment counter dialog into
// the register.
void registriereRessourcenFenster(Fensterregister& r);
