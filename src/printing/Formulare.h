#pragma once
// The form kinds of the print centre and the rules of its form registry (a1dc): file names by kind,
// the forms folder, registration, and the view filter's items.
#include <QList>
#include <QString>

namespace db {
class DataSet;
class Table;
} // namespace db

namespace formulare {

// The kinds the new-form dialog offers, in the order of its items.
const QList<int>& neueFormularArten();

// The view filter's items: item 0 lists every kind, item n the kind ansichtArt(n).
int ansichtAnzahl();
int ansichtArt(int item);
// The caption of a view item ("alle" for item 0 and any unknown item).
QString ZeigeAnsichtText(int item);

// The file name of a form: the name with the kind's project extension; false for a kind without one.
bool ErweiterungNachArt(const QString& name, int art, QString& dateiname);

// The forms folder (NPForm of the installation settings), also set into FormularPfad and
// FormularVerzeichnis.
QString formularVerzeichnis();

// Whether the file is in the forms folder; a missing folder says so (in both modes) and answers false.
// With `mitMeldung` an existing file is reported too. The process's directory is never changed.
bool FormularDateiVorhanden(const QString& dateiname, bool mitMeldung);
// Whether the forms folder exists (false after its message).
bool formularVerzeichnisVorhanden(bool mitMeldung);

// Appends the registry row of a form designed just now: today, kind name, the logged-in editor.
void FormularEintragen(db::Table& registry, const QString& dateiname, const QString& bezeichnung, int art);

// The editor's name while log-in is in force, else empty (a1pro on tblPro1).
QString angemeldeterBearbeiter();

} // namespace formulare
