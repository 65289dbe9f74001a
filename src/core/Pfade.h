#pragma once
// The folders of this program copy (installation settings blveinst): the first-start set-up and the
// path command of the File menu.
//
// How the main window uses it:
//   - its first-start step, while FStart of blveinst is true:   SetupPfade();
//   - menu "&Pfadeinstellungen...":                               MDSetPfad1Click(*this);
// where the main window implements PfadeHost.
#include <QList>
#include <QPair>
#include <QString>

class QWidget;
namespace db {
class Table;
}

class PfadeHost {
public:
    virtual ~PfadeHost() = default;
    // The access-right check with its refusal message.
    virtual bool HasZugriffsrecht(int recht) = 0;
    // Workstations other than this one that use the shared data now (throws db::Error).
    virtual int andereArbeitsplaetze() = 0;
    // Owner of the path dialog.
    virtual QWidget* pfadFenster() = 0;
    // Brings the commands in line again after the dialog.
    virtual void EnableMenues() = 0;
};

// Access right of the path command.
inline constexpr int kRechtPfade = 49;

// The first-start values, worked out from the working folder.
struct ErstStartPfade {
    QString NPDaten, NPForm, LPDaten, Backup, Backupfile;
};
ErstStartPfade erstStartPfade(const QString& arbeitsVerzeichnis);

// The message for the first of the values (field of blveinst, path) that its field cannot hold
// whole, or the empty text when all fit. A path is never cut: a cut one points somewhere else.
QString ZuLangerPfad(db::Table& einst, const QList<QPair<QString, QString>>& werte);

// Writes the first-start folders into blveinst (DM1->tblEinst1, open) from ArbeitsVerzeichnis and
// creates those folders, so that the databases can be created in them. Shows nothing; a folder path
// too long to be stored throws db::Error with the message of ZuLangerPfad and writes nothing.
void SetupPfade();

// Shows the path dialog filled from blveinst and stores what the user confirmed; a path too long to
// be stored is refused with a message, and nothing is stored.
void PfadeBearbeiten(PfadeHost& host);

// The menu command: right 49, a warning when other workstations are running, then the dialog.
void MDSetPfad1Click(PfadeHost& host);
