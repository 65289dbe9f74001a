#pragma once
// Several files of a folder replaced whole or not at all, as the next start sees it (the restore, the
// database copy). The new files are made in a staging folder inside the target folder. Then a journal,
// written in one step, names what goes and what comes: from that moment on the change is finished,
// whatever happens, by the run itself or, after a kill, by the next `recover`. Before it the target
// is untouched and `recover` just drops the staging folder. When a file cannot be moved, the run
// turns the journal to "undo" first and then puts everything back.
// The journal is read back as untrusted: it names plain file names below the folder only, and records
// each new file's identity, so that a file counts as moved in only when the target is that very file.
// A journal that is missing, damaged or names anything else, while old files sit aside, stops the
// clean-up with nothing moved or deleted.
// Failures come as filereplace::Error (DiskFull when the drive is full).
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace filereplace {

class Error : public std::runtime_error {
public:
    enum class Kind {
        Failed,    // a folder cannot be made, a file cannot be moved or the journal written
        DiskFull,  // the drive is full
        Unsafe,    // a name leaves the folder, or a folder on the way is a link
        Untrusted, // what a stopped run left cannot be trusted (see Untrusted)
    };
    // `text`: German, for the user (it is what()). `details`: the system's English text, for the
    // box's details only.
    Error(Kind kind, const QString& text, const QString& details, int systemError = 0,
          const QString& file = {})
        : std::runtime_error(text.toStdString()), kind(kind), text(text), details(details),
          systemError(systemError), file(file) {}
    Kind kind;
    QString text;
    QString details;
    int systemError; // errno, 0 when none
    QString file;    // the file concerned (a name below the folder), when there is one
};

class Replacement {
public:
    // Creates `<folder>/<prefix>XXXXXX` with the folder `neu` in it, held by this run until it ends. It is
    // made and locked under a passing name (`<prefix>anlage-XXXXXX`) and only then renamed into place,
    // so that no start ever finds it unlocked while this run lives.
    Replacement(const QString& folder, const QString& prefix);
    // Without a finished commit() the staging folder goes and the target stays as it was.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Where the new files are made.
    QString newFolder() const;
    QString stagingFolder() const { return m_staging; }

    // The files `newFiles` (names relative to newFolder(), subfolders allowed) take the place of the
    // files of the same names in the folder; `alsoRemove` (names in the folder) go as well, and so do
    // the engine's journals beside each replaced file. Whole or not at all: a failure has put
    // everything back before it is thrown, or left a journal by which the next start finishes or undoes
    // it (pending() says which). Once every new file is in place the change counts as made: should the
    // closing journal or the clearing fail then, the next start only clears up.
    void commit(const QStringList& newFiles, const QStringList& alsoRemove = {});

private:
    QString m_folder;
    QString m_prefix;
    QString m_staging;
    int m_lock = -1;
    bool m_done = false;
};

enum class Outcome {
    Discarded,  // stopped before its files were complete: the target was never touched
    Completed,  // the new files are in place
    RolledBack, // stopped while undoing a failure, or a new file was missing: the old files are back
};

struct Recovered {
    QString staging;
    Outcome outcome;
};

// What a stopped run left cannot be trusted: its journal is missing while old files sit aside, cut
// short, unreadable, or names a file outside the folder; or the change can be neither finished nor
// undone without overwriting a file that is not its own. Nothing was moved or deleted; `staging` stays.
class Untrusted : public Error {
public:
    Untrusted(const QString& staging, const QString& text, const QString& details)
        : Error(Kind::Untrusted, text, details), staging(staging) {}
    QString staging;
};

// Finishes or undoes what stopped runs left in `folder`: every staging folder of that prefix that no
// running process holds. A folder of that prefix that is not one of ours stays. A change whose new
// files are not all there (or not all its own) is undone rather than finished; one whose new files all
// moved in, with the old ones aside, is only cleared up (a file changed since stays as it is). A folder
// still under its passing name goes only when its lock proves that its maker has ended. Throws Untrusted (see
// there), or Error when a file cannot be moved; that staging folder then stays for the next try.
QList<Recovered> recover(const QString& folder, const QString& prefix);

// What the next recover() will do with a staging folder that stopped runs left (nothing is moved).
enum class Next {
    ClearUp,   // every new file is in place: only the staging folder goes
    Finish,    // the rest of the new files move in
    Undo,      // the old files come back
    Unchanged, // the old files are in place: only the staging folder goes
    Stop,      // it can be neither trusted nor finished nor undone: the start stops, nothing moves
};
struct Left {
    QString staging;
    Next next;
};
QList<Left> pending(const QString& folder, const QString& prefix);

// The staging folders in `folder` (of any prefix) that a running change holds right now, on this
// machine or another one on the same shared folder. Takes no lock.
QStringList running(const QString& folder);

// Test seam: called at every step of a change (staging made, before and after the journal, after each
// file moved, after the staging folder went). A test stops the process there, or throws.
void setStepHook(std::function<void()> hook);
// Test seam: called at each step of making a staging folder before it is in place (passing folder made,
// lock file made, locked and renamed).
void setMakingHook(std::function<void()> hook);
// Test seam: called before a journal of that state ("einspielen", "zuruecknehmen", "fertig", "zurueck")
// is written; a non-zero errno answered makes the write fail with it.
void setJournalHook(std::function<int(const QString& state)> hook);

} // namespace filereplace
