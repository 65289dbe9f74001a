#pragma once
// The commands of the detail tabs on the records of the current address: documents, contacts,
// contact persons, and the note in the supplement row. The window classes of the entry dialogs are
// opened by name through the window register.
#include <QString>

class Befehlskontext;
class Befehlsregister;
namespace db {
class DataSet;
class Table;
} // namespace db

// The highest link number the last synchronisation of the dependent files reached.
extern int HilfsZahl;

namespace nebendaten {

// One detail tab.
enum class Tab { Dokumente, Kontakte, Ansprechpartner };

// "Neu", "Bearbeiten", "Löschen" of a tab; "Aufrufen" and "Aufruf altern." of the documents; the note.
void neu(Befehlskontext& k, Tab tab);
void bearbeiten(Befehlskontext& k, Tab tab);
void loeschen(Befehlskontext& k, Tab tab);
void aufrufen(Befehlskontext& k);
void aufrufAlternativ(Befehlskontext& k);
void notiz(Befehlskontext& k);

// The document's file: with no documents folder its full path `text`; otherwise its name `datei`
// in that folder. Empty when there is none, or when `datei` would lead out of the folder.
QString dokumentPfad(const QString& doPfad, const QString& text, const QString& datei);
// The alternative file: with no alternative folder `text2` itself; otherwise the last part of
// `text2` (after "/" or "\") in that folder. Empty when there is none.
QString alternativPfad(const QString& aDoPfad, const QString& text2);

// Puts the supplement table `zu` on the row of link number `adr1`, appending one with both notes
// empty when there is none.
void notizZeile(db::Table& zu, qint64 adr1);

// The detail row is a record of the address with link number `adr1`: it belongs to it, and with
// `mitALfdnr` its own number `ALfdnr` is at least 1.
bool gehoertZurAdresse(db::DataSet& detail, qint64 adr1, bool mitALfdnr);

} // namespace nebendaten

// Puts the handlers of the detail tabs' commands and of the note into the handler register, each under
// its row's object name.
void registriereNebendatenbefehle(Befehlsregister& r);
