#pragma once
// The statement of the address list and the one way to replace it: keep the statement in force, put
// the new one in, and bring the previous one back when the new one finds nothing or fails. The main
// window, the searches and the filter all replace the list through ersetzeListe.
#include <QString>
#include <QVariantMap>

#include <functional>

namespace db {
class Table;
}

namespace liste {

// One list statement and its bound values.
struct Anweisung {
    QString sql;
    QVariantMap parameter;
    bool operator==(const Anweisung& o) const { return sql == o.sql && parameter == o.parameter; }
};

// The log-in record as far as the list needs it: with a log-in in force and "own addresses only"
// the list shows only the addresses whose Bearbeiter is the logged-in editor.
struct Anmeldung {
    bool pwVor = false;
    bool wd = false;
    QString name;
    bool nurEigene() const { return pwVor && wd; }
};

// Reads PwVor, WD and PName from the first row of the log-in cursor (a1pro); nothing when it is closed.
Anmeldung leseAnmeldung(db::Table& pro);
// The same from data module 1's log-in cursor.
Anmeldung anmeldung();

// How the list shows a statement. The main window puts its own in place (its grid's column sort, the
// grid held still while the statement changes); without it the list query of data module 1 is run
// as it stands.
struct Listenanzeige {
    // The statement the list shows (without a sort the grid adds).
    std::function<Anweisung()> aktuelle;
    // Closes the list query, puts the statement in, opens it on its first row; throws db::Error.
    std::function<void(const Anweisung&)> zeige;
    // The previous list could not be opened again either: the list is closed now.
    std::function<void()> geschlossen;
};
// Puts the main window's way in place; `eigner` takes it out again (its destructor).
void setzeListenanzeige(const void* eigner, Listenanzeige anzeige);
void entferneListenanzeige(const void* eigner);

// What one caller of ersetzeListe does differently.
struct Ersetzung {
    // Shown when the statement finds no row; the previous list comes back. Empty: the empty result
    // stays as the list, without a message.
    QString keineZeilen;
    // Shown when the statement fails (the previous list comes back).
    QString fehler;
    // The engine's message follows `fehler` after an empty line: a failed search is not "nothing found".
    bool mitMotorText = true;
    // Hinweiston 27 before the no-rows message.
    bool hinweiston = false;
    // The result when no row was found.
    bool ergebnisOhneZeilen = true;
};

// Runs `neu` as the list. Rows found: they stay, true. No row: `keineZeilen` and the previous list back
// (or the empty list kept), ergebnisOhneZeilen. Failure: `fehler` and the previous list back, false.
// Every way leaves DateiOffen true and AnzahlAdressen the row count of what the list then shows, but
// when the previous list cannot be opened either (the list stays closed, DateiOffen false).
bool ersetzeListe(const Anweisung& neu, const Ersetzung& art);

// The statement the list shows now.
Anweisung aktuelleListe();

// Puts `vorher` back as the list (an empty statement leaves it closed). When that fails too the engine's
// message is shown and the list stays closed (DateiOffen false); false then.
bool stelleWiederHer(const Anweisung& vorher);

} // namespace liste
