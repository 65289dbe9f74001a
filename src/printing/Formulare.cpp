/*
 * Holds the rules for report forms: which kinds there are, what their files are called, whether
 * folder and file exist, and how a new form is entered in the registry. A kind number leads to a
 * project type and so to the file extension. The folder setting is read again at each check, and
 * messages pass through the shared AuswahlText, which keeps the last one.
 */
#include "printing/Formulare.h"

#include "core/DM1.h"
#include "core/Shared.h"
#include "core/report/LLJob.h"
#include "platform/db/Table.h"
#include "platform/report/Project.h"
#include "platform/ui/MessageDlg.h"
#include "printing/PrintRun.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace formulare {

namespace {

// The lists of documents and of contact persons of an address follow the task list.
const QList<int> kNeueArten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17};

// clang-format off
const char* const kAnsichtTexte[] = {
    "alle", "nur Liste", "nur Karteikarte", "nur Etikett", "nur Geburtstagsliste",
    "nur Geburtstagskarteikarte", "nur Geburtstagsetikett", "nur Serienbriefliste",
    "nur Serienbriefkarteikarte", "nur Serienbriefetikett", "nur Terminliste", "nur Kontaktliste",
    "nur Wiedervorlageliste", "nur Tagesübersichtsliste", "nur Aufgabenliste", "nur Dokumentenliste",
    "nur Ansprechpartnerliste",
};
// clang-format on

} // namespace

const QList<int>& neueFormularArten() {
    return kNeueArten;
}

int ansichtAnzahl() {
    return int(std::size(kAnsichtTexte));
}

int ansichtArt(int item) {
    // Item 0 gives -1 like an unknown item, so -1 means no single kind.
    if (item < 1 || item >= ansichtAnzahl()) return -1;
    // The captions start with "alle" and are thus one longer than the kinds; both lists must keep
    // the same order. Item 15, "nur Dokumentenliste", takes entry 14, which is kind 16.
    return kNeueArten.value(item - 1, -1);
}

QString ZeigeAnsichtText(int item) {
    if (item < 0 || item >= ansichtAnzahl()) item = 0;
    return QString::fromUtf8(kAnsichtTexte[item]);
}

bool ErweiterungNachArt(const QString& name, int art, QString& dateiname) {
    const auto typ = report::projectTypeFromInt(GetDruckartProjekttyp(art));
    if (!typ) {
        // Cleared so that a caller ignoring the result does not go on with an old name.
        dateiname.clear();
        return false;
    }
    dateiname = name + report::projectExtension(*typ);
    return true;
}

QString formularVerzeichnis() {
    return printing::leseFormularVerzeichnis();
}

bool formularVerzeichnisVorhanden(bool mitMeldung) {
    const QString ordner = formularVerzeichnis();
    if (!ordner.isEmpty() && QFileInfo(ordner).isDir()) return true;
    if (mitMeldung) {
        AuswahlText = QStringLiteral("Kann Pfad ") + ordner + QStringLiteral(" nicht finden.\n\n") +
                      QStringLiteral("Prüfen Sie, ob der angegeben Pfad existiert.\n") +
                      QStringLiteral("Prüfen Sie auch in den Pfadeinstellungen unter\n") +
                      QStringLiteral("<Pfad für gemeinsame Formulare> nach,\nob die hier gemachte Eintragung "
                                     "richtig ist.\n");
        ui::MessageDlg(AuswahlText, ui::MsgType::Information, ui::mbOk);
    }
    return false;
}

bool FormularDateiVorhanden(const QString& dateiname, bool mitMeldung) {
    // Asks for the message whatever `mitMeldung` says. The call also refreshes
    // FormularVerzeichnis, which the next line uses, so it has to come first. False can mean a
    // missing folder as well as a missing file.
    if (!formularVerzeichnisVorhanden(true)) return false;
    const bool da = QFileInfo::exists(printing::projectPath(FormularVerzeichnis, dateiname));
    if (da && mitMeldung) {
        AuswahlText = QStringLiteral("Formular ") + dateiname + QStringLiteral(" ist schon vorhanden.\n\n") +
                      QStringLiteral("Geben Sie Ihrem neuen Formular einen anderen Namen.\n");
        ui::MessageDlg(AuswahlText, ui::MsgType::Information, ui::mbOk);
    }
    return da;
}

QString angemeldeterBearbeiter() {
    if (!DM1 || !DM1->tblPro1.active()) return QString();
    db::Table& pro = DM1->tblPro1;
    pro.first();
    // PwVor switches the log-in on; while it is off the name is left out even if PName is filled.
    if (pro.isEmpty() || !pro.fieldByName(QStringLiteral("PwVor")).asBoolean()) return QString();
    return pro.fieldByName(QStringLiteral("PName")).asString();
}

void FormularEintragen(db::Table& registry, const QString& dateiname, const QString& bezeichnung, int art) {
    // Looked up before append(), so that no half-filled registry row is open while the other table
    // is moved.
    const QString bearbeiter = angemeldeterBearbeiter();
    registry.append();
    registry.fieldByName(QStringLiteral("Datum")).setAsDate(QDate::currentDate());
    registry.fieldByName(QStringLiteral("Dateiname")).setAsString(dateiname);
    registry.fieldByName(QStringLiteral("Bezeichnung")).setAsString(bezeichnung);
    registry.fieldByName(QStringLiteral("Art1")).setAsString(GetDruckartName(art));
    registry.fieldByName(QStringLiteral("Art2")).setAsInteger(art);
    registry.fieldByName(QStringLiteral("VA")).setAsString(QString());
    registry.fieldByName(QStringLiteral("VB")).setAsString(QString());
    registry.fieldByName(QStringLiteral("Bearbeiter")).setAsString(bearbeiter);
    // Completes the row begun by append(); fields set after this would no longer belong to that
    // insertion.
    registry.post();
}

} // namespace formulare
