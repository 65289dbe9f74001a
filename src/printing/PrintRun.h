#pragma once
// The sequence every print run follows: one report job over one record
// source, with options dialog, copies, page range, progress, abort, the
// repeat at a page break, and the preview.

#include "platform/db/BatchLoop.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace db {
class Field;
}

namespace db {
class DataSet;
}

// The forms folder as the settings hold it (NPForm) and the one the print runs and designers work in.
extern QString FormularPfad;
extern QString FormularVerzeichnis;

namespace printing {

// The records of a run.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual int count() = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    // The run's skip test for the current record.
    virtual bool skip() { return false; }
    // The run has read its last record (also when it ends early).
    virtual void done() {}
};

// The records of a list cursor, through a snapshot of its keys taken when the run counts them: a row
// deleted during the run (here or at another workstation) is skipped, never printed empty.
class ListenQuelle : public RecordSource {
public:
    // `auslassen`: the run's own skip test for the current record (may be empty).
    explicit ListenQuelle(db::DataSet& liste, std::function<bool()> auslassen = {});
    ~ListenQuelle() override;
    // For a run that writes nothing while it prints: the rows are read a block at a time under one
    // read transaction of the list's file, so a long list does not take and drop the file's lock for
    // every statement. Another workstation's write waits at most for one block.
    void liesInBloecken(bool an) { m_bloecke = an; }
    // The same, for a run that reads the rows it prints itself: `leser` reads the rows of the snapshot's
    // positions `von` to before `bis` under the block's read transaction and sets da[i] for the row at
    // `von` + i when it exists. Answers false when it could not read them: the source then asks itself.
    using Blockleser = std::function<bool(const std::vector<qint64>& schluessel, size_t von, size_t bis,
                                          std::vector<char>& da)>;
    void liesBloeckeMit(Blockleser leser) {
        m_bloecke = true;
        m_blockleser = std::move(leser);
    }
    int count() override;
    void first() override;
    void next() override;
    bool skip() override;
    void done() override;

private:
    void stelle();
    void pruefeBlock();
    bool stelleImBlock();

    db::DataSet& m_liste;
    std::shared_ptr<const std::vector<qint64>> m_schluessel;
    QSet<qint64> m_vorhanden; // the keys of the current block that still exist
    Blockleser m_blockleser;
    std::vector<char> m_daImBlock; // of the block the reader read: which of its rows exist
    size_t m_blockStart = 0;
    bool m_gelesen = false; // the current block was read by m_blockleser
    bool m_blockGeprueft = false;
    std::function<bool()> m_auslassen;
    db::BatchReader m_leser;
    size_t m_pos = 0;
    bool m_da = false;
    bool m_bloecke = false;
    db::Database* m_lesend = nullptr; // the file whose read transaction this source holds
};

// A name the run defines for each record (variable) or row (field), read
// only when the project uses it.
struct PrintName {
    QString name;
    std::function<QString()> value;
    int type = 0; // 0 text; else the typed code (barcode, picture)
};

struct PrintRunSetup {
    int optionWord = 0;  // 2048 printer, 512 preview
    int projectType = 2; // 1 label, 2 list, 3 index card
    QString formsFolder; // empty: the run reads the forms folder of the installation settings
    QString projectFile; // file name as registered, without folder
    RecordSource* source = nullptr;
    // Count before the job with the message for none; otherwise count after
    // the options dialog, without a message.
    bool countFirst = true;
    bool extensions = true;
    std::function<void(int job)> defineCatalogue;
    std::vector<PrintName> variables;
    std::vector<PrintName> fields;
    // Called before the variables of a record and before the fields of a row
    // are read (e.g. to position companion rows).
    std::function<void()> beforeRecord;
    std::function<void()> beforeRow;
    // Called after a record (labels, cards) or a list row printed with 0, with the copy number from 1.
    std::function<void(int copy)> afterPrinted;
    QWidget* window = nullptr;
    std::function<void()> repaint;
    std::function<void()> focusGrid;
};

enum class PrintRunResult { NoRecords, NoJob, StartFailed, Cancelled, Aborted, Failed, Done };

// Carries out the run. The job is ended and closed on every path once opened,
// an exception thrown by a value included.
PrintRunResult runPrint(const PrintRunSetup& setup);

// What a list window's run sets alike: the chosen options word, project kind and project file over
// `source`, counted after the options dialog, with `window` owning the dialogs and repainted while
// the run shows them.
PrintRunSetup listRunSetup(QWidget* window, int optionWord, int projectType, const QString& projectFile,
                           RecordSource& source);

// The project path: the registered name inside the forms folder.
QString projectPath(const QString& formsFolder, const QString& projectFile);

// Reads the forms folder (NPForm, first row of the installation settings) into FormularPfad and
// FormularVerzeichnis and returns it; empty when the settings are not open.
QString leseFormularVerzeichnis();

// Copies the shipped projects `namen` that the forms folder lacks from the resource folder
// ":/formulare/" (the caller's library loads its resource first); answers the names written.
QStringList legeMitgelieferteProjekteAn(const QString& formularOrdner, const QStringList& namen);

// The layout menu of a list window: edit, delete or new under the print centre's layout rights
// (36, 37, 35), then the project kind. Answers the designer mode (0 edit, 2 delete, 1 new) with
// `projekttyp` and `maske` set, or -1 when the user stops or lacks the right.
int waehleLayoutAktion(QWidget* owner, int& projekttyp, QString& maske);

// A column's value as print variables and fields carry it: texts as they are, date-times as short
// date and long time (the date alone at midnight), dates as short date; empty for NULL.
QString druckText(const db::Field& feld);

// ---- the designer half: one report job that opens the designer on a project.
struct DesignerSetup {
    int mode = 0;        // 0 edit, 1 new, 2 delete
    int projectType = 2; // 1 label, 2 list, 3 index card
    QString formsFolder; // empty: the forms folder of the installation settings
    QString projectFile; // file name, or with fileDialog the pattern ("*.lst")
    // The project-file dialog first (from the forms folder and the pattern); in mode 1 a new
    // name may be typed. Without it the project is projectFile in the forms folder.
    bool fileDialog = false;
    bool extensions = true;
    bool option100 = false;                       // job option 100, before everything else
    std::function<void(int job)> defineCatalogue; // variable and field sets with samples
    std::vector<int> prohibitedActions;           // designer actions, in this order
    bool startFailureAsError = true;              // "Kann Designer nicht starten!" as error box
    // The window's own texts for a failed project-file dialog and a failed designer start.
    QString dialogFailedMessage = QStringLiteral("Es wird schon gedruckt!");
    QString startFailedMessage = QStringLiteral("Kann Designer nicht starten!");
    QWidget* window = nullptr;
};

enum class DesignerResult { NoJob, Cancelled, DialogFailed, Deleted, StartFailed, Done };

// Opens the job, sets it up, asks for the project when wanted, deletes it (mode 2) or defines the
// sets and runs the designer; the job is closed on every path once opened. The chosen project path
// is left in *chosenPath when given.
DesignerResult runDesigner(const DesignerSetup& setup, QString* chosenPath = nullptr);

// What a list window's designer sets alike: `mode` on `projectFile` (the pattern or the proposed
// name) in `formsFolder`, through the project-file dialog, job option 100 first.
DesignerSetup listDesignerSetup(QWidget* window, int mode, int projectType, const QString& formsFolder,
                                const QString& projectFile);

} // namespace printing
