#include "printing/PrintRun.h"

#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "core/report/LLJob.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/OffThread.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"
#include "platform/report/Job.h"
#include "platform/text/ValueText.h"
#include "platform/ui/MessageDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

QString FormularPfad;
QString FormularVerzeichnis;

namespace printing {

namespace {

constexpr int kDialogMode = 0x200A;
constexpr int kCompatibility = 1124;
// How long the run works before the window gets its events (user input still waits).
constexpr qint64 kPaintEveryMs = 40;

// Keeps the window painting through a long run, whatever box the job shows: user input waits, so no
// other command starts meanwhile.
class Painting {
public:
    // Made when the options dialog closes: its modal loop served the window until then.
    Painting() {
        QCoreApplication* app = QCoreApplication::instance();
        on_ = app && QThread::currentThread() == app->thread();
        since_.start();
    }
    // Not at once at the first row: a preview serves the window while its first page is drawn, so the
    // repaint that the dialog's closing asks for does not come before that page.
    void now() {
        if (!on_ || since_.elapsed() < kPaintEveryMs) return;
        // Paints; user input only to a cancel control (the run's progress box), through the one rule.
        db::offthread::serveWindow();
        since_.start();
    }

private:
    bool on_ = false;
    QElapsedTimer since_;
};

// Ends and closes the job on every way out.
class JobGuard {
public:
    explicit JobGuard(int handle) : handle_(handle) {}
    ~JobGuard() {
        if (report::Job* j = report::job(handle_)) {
            if (started_ && !ended_) j->printEnd(0);
            report::closeJob(handle_);
        }
    }
    void started() { started_ = true; }
    void ended() { ended_ = true; }

private:
    int handle_;
    bool started_ = false;
    bool ended_ = false;
};

} // namespace

ListenQuelle::ListenQuelle(db::DataSet& liste, std::function<bool()> auslassen)
    : m_liste(liste), m_auslassen(std::move(auslassen)) {}

int ListenQuelle::count() {
    // Batch size 0: the list itself is placed on each record, for the run reads the list's fields.
    m_schluessel = m_liste.sharedKeySnapshot();
    m_leser = db::BatchReader(&m_liste, m_schluessel, 0);
    m_blockGeprueft = false;
    return int(m_leser.size());
}

ListenQuelle::~ListenQuelle() {
    done();
}

namespace {
constexpr size_t kLeseblock = 500;
}

void ListenQuelle::stelle() {
    if (m_bloecke && (m_pos % kLeseblock == 0 || !m_lesend)) {
        done();
        db::Database* d = m_liste.database();
        // Inside a caller's transaction the rows are read under it already.
        if (m_pos < m_leser.size() && d && d->isOpen() && !d->inTransaction()) {
            d->begin();
            m_lesend = d;
        }
        pruefeBlock();
    }
    if (m_bloecke && m_blockGeprueft) {
        m_da = stelleImBlock();
        return;
    }
    m_da = m_leser.row(m_pos) != nullptr;
}

void ListenQuelle::pruefeBlock() {
    // The block's rows cannot go while its read transaction holds, and the run writes nothing: which of
    // them still exist is asked once for the block, not once for every row.
    m_blockGeprueft = false;
    m_gelesen = false;
    m_vorhanden.clear();
    const QString tabelle = m_liste.baseTable();
    db::Database* d = m_liste.database();
    if (!m_lesend || tabelle.isEmpty() || !d || !d->isOpen() || m_pos >= m_leser.size() || !m_schluessel)
        return;
    const std::vector<qint64>& alle = *m_schluessel;
    const size_t ende = qMin(alle.size(), m_pos - m_pos % kLeseblock + kLeseblock);
    if (m_blockleser) {
        m_daImBlock.assign(ende - m_pos, 0);
        if (m_blockleser(alle, m_pos, ende, m_daImBlock)) {
            m_blockStart = m_pos;
            m_gelesen = true;
            m_blockGeprueft = true;
            return;
        }
    }
    try {
        // The list drives the join: one seek per key, no temporary index over the keys.
        db::RowStream st(*d,
                         QStringLiteral("SELECT t.rowid FROM json_each(:schluessel) AS j CROSS JOIN %1 AS t "
                                        "ON t.rowid = j.value")
                             .arg(db::quoteName(tabelle)));
        st.bind(QStringLiteral(":schluessel"),
                db::jsonKeys(std::span<const qint64>(alle.data() + m_pos, ende - m_pos)));
        while (st.next())
            m_vorhanden.insert(st.asLargeInt(0));
    } catch (const db::Error&) {
        m_vorhanden.clear();
        return;
    }
    m_blockGeprueft = true;
}

bool ListenQuelle::stelleImBlock() {
    const std::vector<qint64>& alle = *m_schluessel;
    if (m_pos >= alle.size() || !m_liste.active()) return false;
    const qint64 key = alle[m_pos];
    if (m_gelesen) {
        const size_t i = m_pos - m_blockStart;
        if (m_pos < m_blockStart || i >= m_daImBlock.size() || !m_daImBlock[i]) return false;
    } else if (!m_vorhanden.contains(key)) {
        return false;
    }
    // The list's own keys stand as in the snapshot while nothing writes: its position is the snapshot's.
    if (m_pos < size_t(m_liste.recordCount())) {
        m_liste.setRecNo(int(m_pos) + 1);
        if (m_liste.currentKey() == key) return true;
    }
    return m_leser.row(m_pos) != nullptr;
}

void ListenQuelle::first() {
    m_pos = 0;
    stelle();
}

void ListenQuelle::next() {
    ++m_pos;
    stelle();
}

void ListenQuelle::done() {
    db::Database* d = m_lesend;
    m_lesend = nullptr;
    if (!d) return;
    try {
        d->commit();
    } catch (const db::Error&) {
        // Nothing was written: a failed end of a reading changes nothing.
    }
}

bool ListenQuelle::skip() {
    return !m_da || (m_auslassen && m_auslassen());
}

QString leseFormularVerzeichnis() {
    QString ordner;
    if (DM1 && DM1->tblEinst1.active()) {
        DM1->tblEinst1.first();
        ordner = DM1->tblEinst1.fieldByName(QStringLiteral("NPForm")).asString();
    }
    FormularPfad = ordner;
    FormularVerzeichnis = ordner;
    return ordner;
}

QStringList legeMitgelieferteProjekteAn(const QString& formularOrdner, const QStringList& namen) {
    QStringList geschrieben;
    if (formularOrdner.isEmpty()) return geschrieben;
    const QDir ordner(formularOrdner);
    if (!ordner.exists() && !QDir().mkpath(formularOrdner)) return geschrieben;
    for (const QString& name : namen) {
        const QString ziel = ordner.filePath(name);
        if (QFileInfo::exists(ziel)) continue;
        if (!QFile::copy(QStringLiteral(":/formulare/") + name, ziel)) continue;
        // The resource's copy is read-only; the user's copy is theirs to edit.
        QFile::setPermissions(ziel,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        geschrieben << name;
    }
    return geschrieben;
}

int waehleLayoutAktion(QWidget* owner, int& projekttyp, QString& maske) {
    const int wahl = Fensterregister::instanz().zeige(QStringLiteral("TLLFormMen1"), owner, QString(), -1);
    if (wahl < 0 || wahl > 2) return -1;
    static const int kRecht[] = {36, 37, 35};
    if (!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, kRecht[wahl], true)) return -1;
    projekttyp = ChooseLLFormularart(maske);
    if (projekttyp < 0) return -1;
    static const int kModus[] = {0, 2, 1};
    return kModus[wahl];
}

QString druckText(const db::Field& feld) {
    // The field's own text is the value text of grid, cards and print alike.
    return feld.asString();
}

// The forms folder of a run: the caller's, or the settings' (both become the shared texts).
static QString formularOrdner(const QString& vorgabe) {
    if (vorgabe.isEmpty()) return leseFormularVerzeichnis();
    FormularPfad = vorgabe;
    FormularVerzeichnis = vorgabe;
    return vorgabe;
}

QString projectPath(const QString& formsFolder, const QString& projectFile) {
    // The registered name is a file name: it never leads out of the forms folder.
    return QDir(formsFolder).filePath(QFileInfo(projectFile).fileName());
}

PrintRunResult runPrint(const PrintRunSetup& s) {
    RecordSource& src = *s.source;
    const bool list = s.projectType == 2;
    const bool label = s.projectType == 1;
    auto repaint = [&] {
        if (s.repaint) s.repaint();
    };
    auto focus = [&] {
        if (s.focusGrid) s.focusGrid();
    };

    int n = 0;
    if (s.countFirst) {
        n = src.count();
        src.first();
        if (n < 1) {
            ui::MessageDlg(QStringLiteral("es liegen keine druckbaren Daten vorn"), ui::MsgType::Information,
                           ui::mbOk);
            return PrintRunResult::NoRecords;
        }
    }
    const QString path = projectPath(formularOrdner(s.formsFolder), s.projectFile);

    int handle = 0;
    if (!OpenLLJob(handle, -1)) return PrintRunResult::NoJob;
    JobGuard guard(handle);
    report::Job& job = *report::job(handle);
    if (s.extensions) SetLLErweiterungen(handle);
    report::setDialogMode(kDialogMode);
    job.setCompatibility(kCompatibility);
    job.setOption(0, 1);
    if (list) job.setOption(20, 1);
    if (s.defineCatalogue) s.defineCatalogue(handle);

    if (job.printWithBoxStart(s.projectType, path, s.optionWord, 1, s.window, QStringLiteral("Drucken...")) <
        0) {
        guard.started();
        return PrintRunResult::StartFailed;
    }
    guard.started();
    if (job.printOptionsDialog(s.window, QString()) < 0) return PrintRunResult::Cancelled;
    Painting painting;
    if (!s.countFirst) {
        n = src.count();
        src.first();
    }

    int status = 0;
    QString printer, port;
    job.printerName(&printer, &port);
    const QString boxText = QStringLiteral("Druck auf %1 %2").arg(printer, port);
    const int lastPage = job.printGetOption(report::kPrintOptionLastPage);
    const int copies = job.printGetOption(report::kPrintOptionCopies);
    // The run makes every copy itself, so the job prints each page once.
    if (job.printGetOption(report::kPrintOptionCopiesSupported) < 0)
        job.printSetOption(report::kPrintOptionCopies, 1);
    repaint();

    // The project is loaded: the names it uses stay the same for the whole run, so they are asked once,
    // not for every record and row.
    std::vector<const PrintName*> usedVariables, usedFields;
    for (const PrintName& v : s.variables)
        if (job.isVariableUsed(v.name) == 1) usedVariables.push_back(&v);
    for (const PrintName& f : s.fields)
        if (job.isFieldUsed(f.name) == 1) usedFields.push_back(&f);
    const bool pageVariable = !label && job.isVariableUsed(QStringLiteral("Seite")) == 1;
    auto defineVariables = [&] {
        if (s.beforeRecord) s.beforeRecord();
        for (const PrintName* v : usedVariables) {
            if (v->type)
                job.defineVariableExt(v->name, v->value(), v->type, 0);
            else
                job.defineVariable(v->name, v->value());
        }
    };
    auto defineFields = [&] {
        if (s.beforeRow) s.beforeRow();
        for (const PrintName* f : usedFields) {
            if (f->type)
                job.defineFieldExt(f->name, f->value(), f->type, 0);
            else
                job.defineField(f->name, f->value());
        }
    };
    auto abort = [&](bool rewind) {
        job.printEnd(0);
        guard.ended();
        if (rewind) src.first();
        focus();
        return PrintRunResult::Aborted;
    };

    // The source lets go of what it holds for reading once the rows are printed, whichever way.
    struct Gelesen {
        RecordSource& s;
        ~Gelesen() { s.done(); }
    } gelesen{src};
    for (int copy = 1; copy <= copies; ++copy) {
        src.first();
        int remaining = n;
        int done = 0;
        const int base = n;
        int pageCounter = 0;
        if (copy > 1) job.printBeginCopy();
        auto advance = [&] {
            --remaining;
            ++done;
            src.next();
        };

        while (remaining != 0 && job.printCurrentPage() <= lastPage &&
               (status == 0 || status == report::kPageFull)) {
            painting.now();
            if (src.skip()) {
                advance();
                continue;
            }
            defineVariables();
            if (pageVariable) job.defineVariable(QStringLiteral("Seite"), QString::number(++pageCounter));
            if (!list) {
                status = job.printSetBoxText(boxText, done * 100 / base);
                if (status == report::kUserAbort) return abort(false);
            }
            status = job.print();
            if (!list) {
                if (status == 0) {
                    if (s.afterPrinted) s.afterPrinted(copy);
                    advance();
                }
                continue;
            }
            // The rows of the page; the last page itself gets its rows too.
            while (remaining != 0 && status == 0 && job.printCurrentPage() <= lastPage) {
                painting.now();
                if (src.skip()) {
                    advance();
                    continue;
                }
                status = job.printSetBoxText(boxText, done * 100 / base);
                if (status == report::kUserAbort) return abort(true);
                defineFields();
                status = job.printFields();
                if (status == 0) {
                    if (s.afterPrinted) s.afterPrinted(copy);
                    advance();
                }
            }
        }
    }

    src.done();
    const bool failed = status != 0 && status != report::kPageFull;
    if (job.printFieldsEnd() == report::kPageFull) job.printFieldsEnd();
    const int endResult = job.printEnd(0);
    guard.ended();
    repaint();
    if (s.optionWord == report::kPrintToPreview) {
        // A broken print shows no half preview; its files go all the same.
        if (!failed && endResult >= 0) job.previewDisplay(path, QString(), s.window);
        job.previewDeleteFiles(path, QString());
    }
    report::closeJob(handle);
    repaint();
    focus();
    return failed || endResult < 0 ? PrintRunResult::Failed : PrintRunResult::Done;
}

PrintRunSetup listRunSetup(QWidget* window, int optionWord, int projectType, const QString& projectFile,
                           RecordSource& source) {
    PrintRunSetup s;
    s.optionWord = optionWord;
    s.projectType = projectType;
    s.projectFile = projectFile;
    s.source = &source;
    s.countFirst = false;
    s.window = window;
    s.repaint = [window] {
        if (window) window->repaint();
    };
    return s;
}

DesignerSetup listDesignerSetup(QWidget* window, int mode, int projectType, const QString& formsFolder,
                                const QString& projectFile) {
    DesignerSetup d;
    d.mode = mode;
    d.projectType = projectType;
    d.formsFolder = formsFolder;
    d.projectFile = projectFile;
    d.fileDialog = true;
    d.option100 = true;
    d.window = window;
    return d;
}

DesignerResult runDesigner(const DesignerSetup& s, QString* chosenPath) {
    const QString ordner = formularOrdner(s.formsFolder);
    QString path = s.fileDialog ? QDir(ordner).filePath(s.projectFile) : projectPath(ordner, s.projectFile);

    int handle = 0;
    if (!OpenLLJob(handle, -1)) return DesignerResult::NoJob;
    JobGuard guard(handle);
    report::Job& job = *report::job(handle);
    if (s.option100) job.setOption(100, 1);
    if (s.extensions) SetLLErweiterungen(handle);
    report::setDialogMode(kDialogMode);
    job.setCompatibility(kCompatibility);
    job.setOption(0, 1);
    job.setOption(9, 1);
    if (s.projectType == 2) job.setOption(20, 1);
    job.setOption(22, 1);

    if (s.fileDialog) {
        const int typ = s.projectType | (s.mode == 1 ? report::kFileDialogAllowNew : 0);
        const int r =
            job.selectFileDialog(s.window, s.mode == 2 ? QStringLiteral("Löschen") : QString(), typ, &path);
        if (r == report::kUserAbort) return DesignerResult::Cancelled;
        if (r < 0) {
            ui::MessageDlg(s.dialogFailedMessage, ui::MsgType::Error, ui::mbOk);
            return DesignerResult::DialogFailed;
        }
    }
    if (chosenPath) *chosenPath = path;
    if (s.mode == 2) {
        DeleteLLProjekt(s.projectType, path);
        return DesignerResult::Deleted;
    }
    if (s.defineCatalogue) s.defineCatalogue(handle);
    for (int aktion : s.prohibitedActions)
        job.prohibitDesignerAction(aktion);
    if (job.designer(s.window, QStringLiteral("Designer"), s.projectType, path) != 0) {
        ui::MessageDlg(s.startFailedMessage,
                       s.startFailureAsError ? ui::MsgType::Error : ui::MsgType::Information, ui::mbOk);
        return DesignerResult::StartFailed;
    }
    return DesignerResult::Done;
}

} // namespace printing
