#pragma once
// Backup of the local data folder into one zip archive and its restore, without windows. Failures
// come as archive::Error; the dialogs turn them into messages.
#include <QString>

namespace db {
class Progress;
}

namespace sicherung {

// The archive's full path: the backup folder, the file name as set, and ".zip" appended all the same
// (the proposed name "BkUpNelv.ZIP" gives BkUpNelv.ZIP.zip).
QString SicherungsArchiv(const QString& backup, const QString& backupfile);

// The local data folder holds its database: BVNDaten2.tdbd, and BVNDaten3 to 5 when the shared data
// folder is the same folder. False: the restore does nothing.
bool CheckDatabaseFilesPresent(const QString& basis, const QString& npDaten);

// Writes every file of `basis` with its subfolders into the archive (never the archive itself nor a
// backup folder inside `basis`). The old archive is replaced only by a complete new one. Answers the
// number of files.
int RunBackup(const QString& basis, const QString& archiv, db::Progress* progress = nullptr);

// Brings the archive back into `basis`. The archive is extracted whole into a folder beside the data
// first (every entry's name, size and CRC checked); only then are the old database files
// (BVNDaten2..6.*) and the files the archive replaces moved aside, the new ones moved in and the old
// ones deleted. Any failure or cancel leaves `basis` as it was. Files of `basis` the archive does not
// hold stay.
void RunRestore(const QString& basis, const QString& archiv, db::Progress* progress = nullptr);

} // namespace sicherung
