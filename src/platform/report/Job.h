#pragma once
// The report job: the calls print runs and designers make on one job.
//
// Jobs are known to callers by an integer handle, as the program keeps them
// in plain integer variables. openJob() creates one (through a replaceable
// factory, so tests can put a recording job in its place).

#include <QString>

#include <functional>
#include <limits>
#include <memory>

class QWidget;

namespace report {

// Results and codes the callers rely on.
constexpr int kOk = 0;
constexpr int kNoJob = -1;
constexpr int kUserAbort = -99; // progress box cancelled; also project-file dialog cancelled
constexpr int kPageFull = -998; // print the same record or row again on the next page
constexpr int kFailed = -2;     // a call the job could not carry out

constexpr int kPrintToPrinter = 2048;
constexpr int kPrintToPreview = 512;

constexpr int kTypePicture = 0x20000000;
constexpr int kTypeBarcode = 0x40000000;

// Options of print-option get/set.
constexpr int kPrintOptionCopies = 0;
constexpr int kPrintOptionCopiesSupported = 3;
constexpr int kPrintOptionLastPage = 6;
constexpr int kPrintOptionFirstPage = 5;
// Last page when the user sets no range: no limit, every row prints.
constexpr int kAllPages = std::numeric_limits<int>::max();

// Option-string number that makes an extension module available.
constexpr int kOptionStringExtension = 12;
// Flag on the project type of the file dialog: a new name may be typed.
constexpr int kFileDialogAllowNew = 0x8000;

class Job {
public:
    virtual ~Job() = default;

    // Setup. Option numbers the job does not know are accepted and ignored.
    virtual void setOptionString(int option, const QString& value) = 0;
    virtual void setOption(int option, int value) = 0;
    virtual void setCompatibility(int value) = 0;
    virtual void prohibitDesignerAction(int action) = 0;

    // Variables and fields.
    virtual void defineVariableStart() = 0;
    virtual void defineFieldStart() = 0;
    virtual void defineVariable(const QString& name, const QString& contents) = 0;
    virtual void defineField(const QString& name, const QString& contents) = 0;
    virtual void defineVariableExt(const QString& name, const QString& contents, int type, int hint = 0) = 0;
    virtual void defineFieldExt(const QString& name, const QString& contents, int type, int hint = 0) = 0;
    // 1 when the loaded project uses the name, else 0.
    virtual int isVariableUsed(const QString& name) = 0;
    virtual int isFieldUsed(const QString& name) = 0;

    // Printing.
    virtual int printWithBoxStart(int projectType, const QString& projectPath, int optionWord, int boxStyle,
                                  QWidget* window, const QString& title) = 0;
    virtual int printOptionsDialog(QWidget* window, const QString& title) = 0;
    virtual int printerName(QString* printer, QString* port) = 0;
    virtual int printGetOption(int option) = 0;
    virtual int printSetOption(int option, int value) = 0;
    virtual int printCurrentPage() = 0;
    virtual int printSetBoxText(const QString& text, int percent) = 0;
    virtual int print() = 0;
    virtual int printFields() = 0;
    virtual int printFieldsEnd() = 0;
    // The next page begins a new copy: page numbers count from 1 again.
    virtual int printBeginCopy() = 0;
    virtual int printEnd(int pages) = 0;
    virtual int previewDisplay(const QString& projectPath, const QString& title, QWidget* window) = 0;
    virtual int previewDeleteFiles(const QString& projectPath, const QString& text) = 0;

    // Design.
    // path: in the proposed path, out the chosen one; -99 cancelled.
    virtual int selectFileDialog(QWidget* window, const QString& title, int projectType, QString* path) = 0;
    virtual int designer(QWidget* window, const QString& title, int projectType,
                         const QString& projectPath) = 0;
};

// Creates jobs for openJob(); nullptr means no job could be created.
using JobFactory = std::function<std::unique_ptr<Job>(int language)>;

// Opens a job: a positive handle, or kNoJob.
int openJob(int language);
// The job of a handle, or nullptr for a closed or unknown handle.
Job* job(int handle);
// Releases the job; unknown handles are ignored.
void closeJob(int handle);
// Number of jobs currently open.
int openJobCount();
// Library-wide dialog mode; accepted and kept, not used.
void setDialogMode(int mode);

// Replaces the factory; returns the previous one. An empty factory restores the engine.
JobFactory setJobFactory(JobFactory factory);

// Gives back what a finished run freed: the layout's measured texts, and the heap pages the C library
// would keep after a long list freed its rows and pages in many small pieces. For the end of a run: with
// an event loop it happens once, a moment after control is back there (the run's rows are gone too, the
// window has painted), the heap's pages on a thread of their own.
void releaseFreedMemory();

} // namespace report
