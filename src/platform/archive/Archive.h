#pragma once
// Zip archives (libzip): a folder written into one archive, an archive checked, extracted or read
// entry by entry. Entry names are relative UTF-8 paths with "/" separators; file modes travel in the
// entries' Unix attributes, but an extracted file gets the mode the program gives the files it makes
// (the user's umask applied), whatever the archive says; only plain files and folders come out of an
// archive.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace db {
class Progress;
}

namespace archive {

class Error : public std::runtime_error {
public:
    enum class Kind {
        Failed,    // any other failure (cannot open, read or write)
        DiskFull,  // the target drive is full
        Damaged,   // the archive is not a readable zip archive, or an entry fails its size or CRC check
        Unsafe,    // an entry's name leaves the folder (absolute, "..") or the entry is a link
        NotPlain,  // an entry is a device, a FIFO or a socket: no plain file or folder
        Cancelled, // the progress asked to stop
        Empty,     // nothing to write: the old archive stays
    };
    Error(Kind kind, const QString& message, int zipError = 0, int systemError = 0, const QString& entry = {})
        : std::runtime_error(message.toStdString()), kind(kind), zipError(zipError), systemError(systemError),
          entry(entry) {}
    Kind kind;
    int zipError;    // libzip's error code (ZIP_ER_*), 0 when none
    int systemError; // errno or zlib's code that came with it, 0 when none
    QString entry;   // the entry or file concerned, when there is one
};

struct Entry {
    QString name;    // relative path; folders end in "/"
    qint64 size = 0; // uncompressed
    bool isDir = false;
};

struct WriteOptions {
    // Absolute paths left out: files, or folders with everything below them.
    QStringList exclude;
};

// Writes every file below `folder` (hidden and read-only ones too, subfolders included, links left
// out) into a new archive at `archivePath`, deflated at the fastest level. The archive is written
// under a temporary name beside it and replaces an old one only when complete: a failure or a cancel
// leaves the old archive and no temporary file. A folder without files never replaces the archive
// (Error::Empty). Progress counts bytes of the files read. Returns the number of files written.
int writeFolder(const QString& folder, const QString& archivePath, const WriteOptions& options = {},
                db::Progress* progress = nullptr);

// The entries as the archive's directory lists them; throws Damaged when it is no zip archive.
QList<Entry> entries(const QString& archivePath);

// Reads every entry through (size and CRC) and refuses unsafe names, links and entries that are no plain
// file or folder. Progress in bytes.
QList<Entry> check(const QString& archivePath, db::Progress* progress = nullptr);

// Extracts every entry below `folder` (created when missing), names checked first, each entry's size
// and CRC checked as it is written; a file of the same name is replaced. On a failure, what was
// written so far stays: extract into an empty folder and move the files on when it succeeded.
// Returns the relative names of the files written.
QStringList extractAll(const QString& archivePath, const QString& folder, db::Progress* progress = nullptr);

// One entry's contents (size and CRC checked); throws Failed when the archive has no such entry.
QByteArray readEntry(const QString& archivePath, const QString& name);

// True when an entry name stays inside the folder it is extracted into: relative, no ".." part, no
// empty name.
bool isSafeName(const QString& name);

} // namespace archive
