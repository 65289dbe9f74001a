#pragma once
// Several files of a folder replaced whole or not at all, as the next start sees it (the restore, the
// database copy). The new files are made in a staging folder inside the target folder. Then a journal,
// written in one step, names what goes and what comes: from that moment on the change is finished,
// whatever happens, by the run itself or, after a kill, by the next `aufraeumen`. Before it the target
// is untouched and `aufraeumen` just drops the staging folder. When a file cannot be moved, the run
// turns the journal to "undo" first and then puts everything back.
// The journal is read back as untrusted: it names plain file names below the folder only, and records
// each new file's identity, so that a file counts as moved in only when the target is that very file.
// A journal that is missing, damaged or names anything else, while old files sit aside, stops the
// clean-up with nothing moved or deleted.
// Failures come as archive::Error (DiskFull when the drive is full).
#include "platform/archive/Archive.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dateiwechsel {

class Wechsel {
public:
    // Creates `<ordner>/<praefix>XXXXXX` with the folder `neu` in it, held by this run until it ends.
    Wechsel(const QString& ordner, const QString& praefix);
    // Without a finished einspielen() the staging folder goes and the target stays as it was.
    ~Wechsel();
    Wechsel(const Wechsel&) = delete;
    Wechsel& operator=(const Wechsel&) = delete;

    // Where the new files are made.
    QString neuOrdner() const;
    QString stagingOrdner() const { return m_staging; }

    // The files `neu` (names relative to neuOrdner(), subfolders allowed) take the place of the files
    // of the same names in the folder; `auchWeg` (names in the folder) go as well, and so do the
    // engine's journals beside each replaced file. Whole or not at all: a failure has put everything
    // back before it is thrown.
    void einspielen(const QStringList& neu, const QStringList& auchWeg = {});

private:
    QString m_ordner;
    QString m_praefix;
    QString m_staging;
    int m_sperre = -1;
    bool m_fertig = false;
};

enum class Ausgang {
    Verworfen,       // stopped before its files were complete: the target was never touched
    Fertiggestellt,  // the new files are in place
    Zurueckgenommen, // stopped while undoing a failure, or a new file was missing: the old files are back
};

struct Aufgeraeumt {
    QString staging;
    Ausgang ausgang;
};

// What a stopped run left cannot be trusted: its journal is missing while old files sit aside, cut
// short, unreadable, or names a file outside the folder; or the change can be neither finished nor
// undone without overwriting a file that is not its own. Nothing was moved or deleted; `staging` stays.
class Unvertraut : public archive::Error {
public:
    Unvertraut(const QString& staging, const QString& grund)
        : archive::Error(archive::Error::Kind::Unsafe, grund), staging(staging) {}
    QString staging;
};

// Finishes or undoes what stopped runs left in `ordner`: every staging folder of that prefix that no
// running process holds. A folder of that prefix that is not one of ours stays. A change whose new files
// are not all there (or not all its own) is undone rather than finished. Throws Unvertraut (see there),
// or archive::Error when a file cannot be moved; that staging folder then stays for the next try.
QList<Aufgeraeumt> aufraeumen(const QString& ordner, const QString& praefix);

// The staging folders in `ordner` (of any prefix) that a running change holds right now, on this
// machine or another one on the same shared folder. Takes no lock.
QStringList laufende(const QString& ordner);

// Test seam: called at every step of a change (staging made, before and after the journal, after each
// file moved, after the staging folder went). A test stops the process there, or throws.
void setzeSchrittHaken(std::function<void()> haken);

} // namespace dateiwechsel
