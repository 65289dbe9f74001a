#pragma once
// Copying Belvana's databases 2 to 7 into another folder. Each copy is made by the engine from a
// connection of its own, so that it holds what the database held at one moment even while other
// workstations write; it is written under a passing name and takes the target's name only when
// complete.
#include <QString>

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
// the same name. Each failure goes to `fehler` (the file's text and the engine's) and the next file
// follows. Answers the number of files copied.
int DatenbankenKopieren(const QString& lpDaten, const QString& npDaten, const QString& ziel,
                        const std::function<void(int n, const QString& details)>& fehler);

} // namespace datenbankkopie
