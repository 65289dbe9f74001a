#pragma once
// German messages for failures of the data layer: the file, what happened and what to do; the
// engine's own (English) message goes into the box's details.
#include "platform/db/Error.h"

#include <QString>

// The German text for a failure the user can act on (damaged file, write-protected, replaced at
// another workstation, locked, disk full, cancelled, too large, a row the file's definition refused:
// file, table and constraint); empty for any other failure.
QString dbFehlerText(const db::Error& e);

// One error box for the failure: `vorspann` (the caller's own text, may be empty) and the German text
// of dbFehlerText; the failure's own message goes into the details (without `vorspann`, a message of
// our own, German already, is the text itself). Marks the failure as reported.
void zeigeDbFehler(const db::Error& e, const QString& vorspann = QString());

// One error box for a window's save that failed; `was` says what was not saved. A file replaced at
// another workstation (a restore or a copy there) fails every retry while the window is open: the box
// says so and what helps (close the window; the program then opens the data anew), and the typing
// stays in the window until then. A row the file's definition refused says which rule of which table
// and that a retry fails too. Any other failure asks to try again, as zeigeDbFehler shows it.
void zeigeSpeicherFehler(const db::Error& e, const QString& was);
