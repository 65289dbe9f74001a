#pragma once
// The clean-up run of Vennor, without its window: the engine's scratch files of the local data folder
// go and the network log-in table of the shared data is emptied. Meant for a moment when no
// workstation runs Belvana; nothing here checks that.
#include <QString>
#include <QStringList>

namespace vennor {

// The scratch files of the database engine Belvana once used; SQLite's own journals (-journal, -wal,
// -shm) never match, since deleting a hot journal would damage its database.
inline const QStringList kMasken = {QStringLiteral("*.net"), QStringLiteral("*.mov"), QStringLiteral("*.rnt"),
                                    QStringLiteral("*.rmv"), QStringLiteral("*.bak")};

// Deletes what the masks match in the folder itself (not below it); the number of files deleted, or
// -1 when the folder is empty or relative and nothing was touched.
int DeleteTempFiles(const QString& ordner);

// Empties netLogIn of <npDaten>/BVNDaten3.tdbd, never creating the file. Nothing when npDaten is
// empty. A database that cannot be opened gets its box and the run goes on (true); a missing or
// locked table gets its box and the run stops (false).
bool EmptyNetLogIn(const QString& npDaten);

// The whole run: settings from BVNDaten1.tdbd of the installation folder (never created), the
// scratch files, netLogIn, then "...Fertig...". True when it got through; false after a box that
// said why (the window stays open then).
bool aufraeumen();

} // namespace vennor
