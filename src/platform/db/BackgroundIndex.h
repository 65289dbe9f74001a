#pragma once
// An index added to an existing table without making the window wait: building it reads the whole
// table (a second or so at a million rows).
#include "Types.h"

#include <QString>

namespace db {

class Database;

// Creates the index on `table` of `d`'s file, when it is missing, on a connection of its own in a
// thread of its own, and returns at once. The build waits its turn like every writer and writes in
// one transaction. When another writer holds the file (another workstation at work, or building the
// same index), it gives up and leaves the file as it was: the caller asks again another time.
// Failures are not reported: until the index is there, queries read the table as before.
void createIndexInBackground(Database& d, const QString& table, const IndexDef& index);

// Waits until the builds started so far have ended. When the program ends, running builds are
// stopped instead (they write nothing then).
void waitForBackgroundIndexes();

} // namespace db
