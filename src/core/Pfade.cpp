/*
 * Puts the program's folder paths into the settings table, either as defaults under the working
 * directory or as edited in a dialog. Both routes run ZuLangerPfad before they call edit, so a
 * path that is too long leaves the stored row as it was; SetupPfade throws the text as a
 * db::Error, PfadeBearbeiten shows it in a message. MDSetPfad1Click guards the dialog: first the
 * user's right, then the count of other workplaces, then a question if there are any.
 */
#include "Pfade.h"
#include "DM1.h"
#include "DbFehler.h"
#include "Einstellung1.h"
#include "Shared.h"
#include "platform/db/Error.h"
#include "platform/db/Table.h"
#include "platform/text/ValueText.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QDir>
#include <QLineEdit>
#include <QWidget>
#include <memory>

// Only builds the strings and touches nothing on disk. For the working directory C:/Prog it gives
// C:/Prog/Daten for both NPDaten and LPDaten, C:/Prog/Daten/Formular for NPForm and
// C:/Prog/Backup/ for Backup.
ErstStartPfade erstStartPfade(const QString& arbeitsVerzeichnis) {
    const QDir base(arbeitsVerzeichnis);
    ErstStartPfade p;
    p.NPDaten = base.filePath(QStringLiteral("Daten"));
    p.NPForm = base.filePath(QStringLiteral("Daten/Formular"));
    p.LPDaten = p.NPDaten;
    // The backup target keeps its closing separator.
    p.Backup = base.filePath(QStringLiteral("Backup")) + QLatin1Char('/');
    p.Backupfile = QStringLiteral("BkUpNelv.ZIP");
    return p;
}

// Returns the message for the first value that does not fit, or an empty string when all fit;
// later values are then not looked at. In a field of 80 characters a path of 80 passes and one of
// 81 is refused. A field that reports size 0 or less is taken as having no limit.
QString ZuLangerPfad(db::Table& einst, const QList<QPair<QString, QString>>& werte) {
    for (const auto& [feld, wert] : werte) {
        const int breite = einst.fieldByName(feld).size();
        if (breite > 0 && wert.size() > breite)
            return QStringLiteral("Der Pfad\n\n%1\n\nist zu lang: %2 Zeichen, gespeichert werden können "
                                  "höchstens %3 Zeichen. Die Pfade wurden nicht gespeichert.\n\n"
                                  "Wählen Sie einen Ordner mit einem kürzeren Pfad.")
                .arg(wert, text::count(wert.size()), text::count(breite));
    }
    return QString();
}

void SetupPfade() {
    const ErstStartPfade p = erstStartPfade(ArbeitsVerzeichnis);
    db::Table& t = DM1->tblEinst1;
    // Read afresh, so that the edit below starts from the row as it is stored now.
    t.refresh();
    // A path is stored whole or not at all: a cut one would point somewhere else.
    const QString zuLang = ZuLangerPfad(t, {{QStringLiteral("NPDaten"), p.NPDaten},
                                            {QStringLiteral("NPForm"), p.NPForm},
                                            {QStringLiteral("LPDaten"), p.LPDaten},
                                            {QStringLiteral("Backup"), p.Backup},
                                            {QStringLiteral("WDir"), ArbeitsVerzeichnis}});
    // Thrown before edit and before a folder is made, so neither the row nor the disk has changed.
    if (!zuLang.isEmpty()) throw db::Error(zuLang);
    t.edit();
    t.fieldByName(QStringLiteral("NPDaten")).setAsString(p.NPDaten);
    t.fieldByName(QStringLiteral("NPForm")).setAsString(p.NPForm);
    t.fieldByName(QStringLiteral("LPDaten")).setAsString(p.LPDaten);
    t.fieldByName(QStringLiteral("Backup")).setAsString(p.Backup);
    t.fieldByName(QStringLiteral("WDir")).setAsString(ArbeitsVerzeichnis);
    t.fieldByName(QStringLiteral("Flag")).setAsBoolean(true);
    t.fieldByName(QStringLiteral("FStart")).setAsBoolean(false);
    t.fieldByName(QStringLiteral("Backupfile")).setAsString(p.Backupfile);
    t.fieldByName(QStringLiteral("DoPfad")).setAsString(QString());
    t.fieldByName(QStringLiteral("ADoPfad")).setAsString(QString());
    t.post();
    t.refresh();
    t.first();
    // Nothing is delivered on disk: the databases are created in these folders right after.
    for (const QString& dir : {p.NPDaten, p.NPForm, p.LPDaten, p.Backup})
        QDir().mkpath(dir);
}

// The dialog is filled from the table's current row, and its fields are read again after it
// closes. It therefore has to live until the values are posted and is freed by hand only after
// that.
void PfadeBearbeiten(PfadeHost& host) {
    db::Table& t = DM1->tblEinst1;
    auto dlg = std::make_unique<TEinstellung1>(host.pfadFenster());
    dlg->setWindowTitle(QStringLiteral("Pfadangaben für netzwerkfähige Programmversion"));
    auto wert = [&t](const char* f) { return t.fieldByName(QString::fromLatin1(f)).asString(); };
    dlg->Edit1->setText(wert("NPDaten"));
    dlg->Edit2->setText(wert("NPForm"));
    dlg->Edit3->setText(wert("LPDaten"));
    dlg->Edit4->setText(wert("Backup"));
    dlg->Edit5->setText(wert("QDPfad"));
    dlg->AdvEdit1->setText(wert("Backupfile"));
    dlg->Edit6->setText(wert("DoPfad"));
    dlg->Edit7->setText(wert("ADoPfad"));
    ui::execModal(dlg.get());
    // Tag decides, not the result of execModal; with another value nothing is written and only the
    // menus are updated.
    if (dlg->Tag == 1) {
        // A new field that is saved below belongs in this list too, or its length goes unchecked.
        const QString zuLang = ZuLangerPfad(t, {{QStringLiteral("NPDaten"), dlg->Edit1->text()},
                                                {QStringLiteral("NPForm"), dlg->Edit2->text()},
                                                {QStringLiteral("LPDaten"), dlg->Edit3->text()},
                                                {QStringLiteral("Backup"), dlg->Edit4->text()},
                                                {QStringLiteral("WDir"), QDir::currentPath()},
                                                {QStringLiteral("QDPfad"), dlg->Edit5->text()},
                                                {QStringLiteral("Backupfile"), dlg->AdvEdit1->text()},
                                                {QStringLiteral("DoPfad"), dlg->Edit6->text()},
                                                {QStringLiteral("ADoPfad"), dlg->Edit7->text()}});
        if (!zuLang.isEmpty()) {
            // The dialog goes before the message opens; the text is a string of its own and
            // outlives it.
            dlg.reset();
            ui::MessageDlg(zuLang, ui::MsgType::Error, ui::mbOk);
            host.EnableMenues();
            return;
        }
        t.first();
        t.edit();
        try {
            auto setze = [&t](const char* f, const QString& v) {
                t.fieldByName(QString::fromLatin1(f)).setAsString(v);
            };
            setze("NPDaten", dlg->Edit1->text());
            setze("NPForm", dlg->Edit2->text());
            setze("LPDaten", dlg->Edit3->text());
            setze("Backup", dlg->Edit4->text());
            // The dialog has no input for WDir: the process's current directory is stored, the
            // same value the length check was given.
            setze("WDir", QDir::currentPath());
            t.fieldByName(QStringLiteral("Flag")).setAsBoolean(true);
            t.fieldByName(QStringLiteral("FStart")).setAsBoolean(false);
            setze("QDPfad", dlg->Edit5->text());
            setze("Backupfile", dlg->AdvEdit1->text());
            setze("DoPfad", dlg->Edit6->text());
            setze("ADoPfad", dlg->Edit7->text());
            t.post();
        } catch (...) {
            // Takes the row out of edit state and drops the half-set values. The exception then
            // travels on, and MDSetPfad1Click shows it if it is a db::Error.
            t.cancel();
            throw;
        }
    }
    dlg.reset();
    host.EnableMenues();
}

void MDSetPfad1Click(PfadeHost& host) {
    if (!host.HasZugriffsrecht(kRechtPfade)) return;
    int andere = 0;
    try {
        // When the count cannot be read the command ends here, instead of going on as if nobody
        // else were working.
        andere = host.andereArbeitsplaetze();
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
        return;
    }
    // With 0 others no question is asked; from 1 on, only OK leads on to the dialog, and any other
    // answer leaves the paths alone.
    if (andere > 0) {
        AuswahlText =
            QStringLiteral(
                "Pfade sollten nur dann geändert werden, wenn nur Sie das Programm zur Zeit nutzen.") +
            QStringLiteral("\n\nSind sich sicher, klicken Sie auf OK");
        if (ui::MessageDlg(AuswahlText, ui::MsgType::Confirmation, ui::mbOk | ui::mbNo) != ui::mrOk) return;
    }
    if (QWidget* w = host.pfadFenster()) w->repaint();
    try {
        PfadeBearbeiten(host);
    } catch (const db::Error& e) {
        zeigeDbFehler(e);
    }
    // Reached after saving, after cancelling and after a reported database error alike, so the
    // cursor is back on the first row each time.
    DM1->tblEinst1.first();
}
