/*
 * Opens report jobs, asks for a kind of project, deletes project files and looks up print kinds. A
 * job is passed around as an integer handle: OpenLLJob stores it and SetLLErweiterungen resolves
 * it again. Project types share one numbering, 1 label, 2 list and 3 index card, in the chooser's
 * result and in the print kind table. OpenLLJob and DeleteLLProjekt tell the user about a failure
 * themselves, so a caller needs no message of its own.
 */
#include "core/report/LLJob.h"

#include "core/report/GetLLForm1.h"
#include "platform/report/Job.h"
#include "platform/report/Project.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QFile>
#include <QFileInfo>

bool OpenLLJob(int& job, int language) {
    job = report::openJob(language);
    if (job == report::kNoJob) {
        ui::MessageDlg(QStringLiteral("Druckauftrag kann nicht initialisiert werden!"), ui::MsgType::Error,
                       ui::mbOk);
        return false;
    }
    return true;
}

void SetLLErweiterungen(int job) {
    report::Job* j = report::job(job);
    if (!j) return;
    for (const char* module :
         {"CMLL25EX.LLX", "CMLL25OC.LLX", "CMLL25HT.LLX", "CMLL25PW.LLX", "CMLL25PR.LLX"})
        j->setOptionString(report::kOptionStringExtension, QLatin1String(module));
}

// The global GetLLForm1 is set only while the dialog runs. The item index is read before the
// delete and mapped by hand, because the item order is not the type order: item 1 gives type 3,
// item 2 gives type 2.
int ChooseLLFormularart(QString& filter) {
    GetLLForm1 = new TGetLLForm1(nullptr);
    filter.clear();
    const int result = ui::execModal(GetLLForm1);
    const int index = GetLLForm1->itemIndex();
    delete GetLLForm1;
    GetLLForm1 = nullptr;
    if (result != QDialog::Accepted) return -1;
    switch (index) {
    case 0:
        filter = QStringLiteral("*.lbl");
        return 1;
    case 1:
        filter = QStringLiteral("*.crd");
        return 3;
    case 2:
        filter = QStringLiteral("*.lst");
        return 2;
    }
    return -1;
}

void DeleteLLProjekt(int projectType, const QString& path) {
    // Only the file name's extension goes: dots in folders and earlier in the name stay.
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    // A dot counts only behind the last slash. "/a.b/x.y.lst" has nameStart 5 and dot 8, so base
    // is "/a.b/x.y"; "/a.b/liste" has no dot from 5 on and stays whole.
    const qsizetype dot = path.indexOf(u'.', nameStart) < 0 ? -1 : path.lastIndexOf(u'.');
    const QString base = dot >= nameStart ? path.left(dot) : path;
    QString project, first, second;
    // An unknown type leaves project empty, which ends in the "nicht gefunden" message below
    // before anything is deleted.
    if (const auto type = report::projectTypeFromInt(projectType)) {
        const QStringList companions = report::companionExtensions(*type);
        project = base + report::projectExtension(*type);
        first = base + companions[0];
        second = base + companions[1];
    }
    if (project.isEmpty() || !QFileInfo(project).isFile()) {
        ui::MessageDlg(QStringLiteral("Datei <") + project + QStringLiteral("> nicht gefunden!"),
                       ui::MsgType::Error, ui::mbOk);
        return;
    }
    if (!QFile::remove(project)) {
        ui::MessageDlg(QStringLiteral("Kann Datei <") + project + QStringLiteral("> nicht löschen!"),
                       ui::MsgType::Error, ui::mbOk);
        return;
    }
    // Reached only once the project file is gone, so a refused deletion leaves the companions in
    // place. A companion that does not exist is passed over without a message.
    for (const QString& companion : {first, second})
        if (QFileInfo(companion).isFile()) QFile::remove(companion);
}

namespace {

struct PrintKind {
    int kind;
    const char* name;
    int projectType;
};

const PrintKind kPrintKinds[] = {
    {0, "Adressliste", 2},
    {1, "Adresskarteikarte", 3},
    {2, "Adressetikett", 1},
    {3, "Geburtstagsliste", 2},
    {4, "Geburtstagskarteikarte", 3},
    {5, "Geburtstagsetikett", 1},
    {6, "Serienbriefliste", 2},
    {7, "Serienbriefkarteikarte", 3},
    {8, "Serienbriefetikett", 1},
    {9, "Terminliste", 2},
    {10, "Kontaktliste", 2},
    {11, "Wiedervorlageliste", 2},
    {12, "Tagesübersichtsliste", 2},
    {13, "Aufgabenliste", 2},
    {16, "Dokumentenliste", 2},
    {17, "Ansprechpartnerliste", 2},
    {21, "eMail", 3},
};

// Searches by number instead of indexing, since the kinds have gaps: 13 is followed by 16, and 17
// by 21.
const PrintKind* findKind(int kind) {
    for (const auto& k : kPrintKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

} // namespace

QString GetDruckartName(int printKind) {
    const PrintKind* k = findKind(printKind);
    return k ? QString::fromUtf8(k->name) : QString();
}

int GetDruckartProjekttyp(int printKind) {
    const PrintKind* k = findKind(printKind);
    return k ? k->projectType : -1;
}
