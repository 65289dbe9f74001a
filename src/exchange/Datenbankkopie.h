#pragma once
// Copying Belvana's databases 2 to 7 into another folder. The copies are made by the engine from one
// connection that holds all six files at one moment (other workstations may go on working), into a
// staging folder inside the target folder, and take the places of the old ones only when all six are
// whole (platform/archive/FileReplace.h): the target holds either the earlier set or the new one, never
// a mix.
#include <QString>
#include <QStringList>

#include <functional>

namespace datenbankkopie {

// The order of the copies.
inline const int kReihenfolge[] = {5, 4, 3, 2, 6, 7};

// The text of a failed copy of database n.
QString fehlerText(int n);

// Whether `ziel` is one of the data folders themselves (a copy there would replace the files the
// program works on).
bool istDatenordner(const QString& ziel, const QString& lpDaten, const QString& npDaten);

// Copies the six databases into `ziel` (which must exist; it is never created), replacing files of
// the same name. Each file that cannot be copied goes to `fehler` (the file's number and the engine's
// text), in copy order; then no file of the target is replaced. Leftovers of earlier copies in `ziel`
// are removed first. A note in `lpDaten` names the copy while it runs, so that the next start can
// finish it after a kill. Answers the number of files copied (6 or 0).
int DatenbankenKopieren(const QString& lpDaten, const QString& npDaten, const QString& ziel,
                        const std::function<void(int n, const QString& details)>& fehler);

// At start: finishes or undoes the copies that `lpDaten` notes as unfinished, where their target
// folders can be reached. Answers what the user is told, in German (empty when there was nothing).
QStringList KopienAufraeumen(const QString& lpDaten);

// At start, for a data folder that another workstation's copy targeted: finishes or undoes what a
// killed copy left in `ordner`. Answers what the user is told; throws filereplace::Error (or
// filereplace::Untrusted) when it can be neither finished nor undone.
QStringList KopieImOrdnerAufraeumen(const QString& ordner);

} // namespace datenbankkopie
