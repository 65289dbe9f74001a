#pragma once
// Backup of the local data folder into one zip archive and its restore, without windows. Failures
// come as archive::Error, those of moving the restored files into place as filereplace::Error; the
// dialogs turn them into messages.
#include "platform/archive/FileReplace.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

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

// Writes every file of `basis` with its subfolders into the archive (never the archive itself, a backup
// folder inside `basis`, nor the working folders and notes of a restore or a database copy). The old
// archive is replaced only by a complete new one. Answers the number of files.
int RunBackup(const QString& basis, const QString& archiv, db::Progress* progress = nullptr);

// An archive that cannot take the place of the data: it brings a working folder or note of a restore or
// copy, a database the folder needs is missing from it, or one it brings is no database of this program
// or is damaged. `text` is the German message (it names the archive, the entry or database and the
// folder); `details` the engine's text, if any.
class Abgelehnt : public std::runtime_error {
public:
    Abgelehnt(const QString& text, const QString& details)
        : std::runtime_error(text.toStdString()), text(text), details(details) {}
    QString text;
    QString details;
};

// Brings the archive back into `basis`. An archive with a working folder or note of a restore or copy
// in it is refused first. The archive is then extracted whole into a staging folder in `basis` (every
// entry's name, size and CRC checked) and its databases are checked: BVNDaten2.tdbd, and BVNDaten3 to 5
// when `npDaten` is `basis`, must be there, and every BVNDatenN.tdbd it brings must open as a sound
// database of this program (its catalogue version, neither unknown nor later than the program's, tables
// made by the program, the data marker); otherwise Abgelehnt. Each database it brings is then made
// afresh in the staging folder from the program's catalogue, with the archive's rows only (see
// SicherungNeuaufbau.h): a row the program's definitions refuse makes it Abgelehnt too. Only then do
// the old files of the databases it brings (BVNDatenN.*) and the
// files the archive replaces go and the new ones come, whole or not at all (see
// platform/archive/FileReplace.h); a failure there comes as filereplace::Error. Any
// failure or cancel leaves `basis` as it was. Files of `basis` the archive does not hold stay, the
// databases among them too. Answers the names of the databases in use from `basis` (2, and 3 to 7
// when `npDaten` is `basis`) that stayed because the archive does not bring them.
QStringList RunRestore(const QString& basis, const QString& archiv, const QString& npDaten,
                       db::Progress* progress = nullptr);

// At start, before any database of `basis` opens: finishes or undoes what an interrupted restore left
// there (also the staging folders of earlier versions). Answers what the user is told, in German (empty
// when there was nothing). Throws filereplace::Error (filereplace::Untrusted when what was left cannot
// be trusted) when a file cannot be moved back or in, archive::Error when one of an earlier version's
// staging folders cannot go back.
QStringList RuecksicherungAufraeumen(const QString& basis);

// What the next start will do with what a restore left in `basis` (nothing moves), for the restore's
// closing message.
QList<filereplace::Left> RuecksicherungOffen(const QString& basis);

} // namespace sicherung
