#pragma once
// What the main window's scheduler command does around the window: the check of the user order of
// the resources before it (a1termorder, which follows the resources when it is empty) and the
// rebuild of the pending reminders of the scheduler's events after it.
#include <QDateTime>

class QWidget;

namespace db {
class Database;
}

namespace kalender {

// a1termorder (workstation database) follows ResourcesDev1 (shared database): one row per resource,
// ResNr = ResourceID, its name and colour; rows keep their order, rows of deleted resources go, new
// resources follow by their number. Writes nothing when it is in step already. Answers the rows it
// holds afterwards. Throws db::Error.
int folgeRessourcen(db::Database& reihenfolge, db::Database& termine);
// The same on the program's open databases A1DAT and ADRDAT, for the resource window when it closes;
// false after the error message.
bool folgeRessourcen();

// The check before the scheduler opens: true when a1termorder holds rows, after it followed the
// resources when it was empty. Otherwise the notice that says where to set the order, and false.
bool CheckTerminReihenfolge(db::Database& reihenfolge, db::Database& termine);
// The same on the program's open databases A1DAT and ADRDAT.
bool CheckTerminReihenfolge(QWidget* owner = nullptr);

// Replaces the reminder rows of the scheduler's events (a1wterm rows without origin) in one
// transaction: one row per event whose reminder is at or after `jetzt` (a moment); a series gets the
// reminder of its first occurrence whose reminder is at or after `jetzt`. Rows of tasks ("A") and of
// the own appointments ("W") stay. Answers the rows written. Throws db::Error (nothing changed then).
qint64 erinnerungenNeuAufbauen(db::Database& termine, const QDateTime& jetzt);
// The same on the program's shared database, on a worker connection under the hourglass, at the
// program's clock; a failure is shown.
void LoadTerminErinnerungen(QWidget* owner = nullptr);

// Puts the two into the scheduler command's hooks.
void registriereTerminhaken();

} // namespace kalender
