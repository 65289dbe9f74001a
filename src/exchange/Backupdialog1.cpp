/*
 * Lets the user start a backup from a window that takes its fields, its input check and its run
 * with progress from SicherungsFenster. OK leads to RunBackup(), which has the inputs checked
 * first and then hands the work to lauf(), where sicherung::RunBackup() writes the archive.
 * Failures come back as archive::Error and become a message chosen by the error's kind. The window
 * closes with accept() only after a run without error; after a failed one it stays open for
 * another try.
 */
#include "exchange/Backupdialog1.h"

#include "exchange/Sicherung.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TBackupdialog1::TBackupdialog1(QWidget* owner) : SicherungsFenster(owner) {
    setObjectName(QStringLiteral("Backupdialog1"));
    setWindowTitle(QStringLiteral("Datensicherung"));
    cxLabel1->setText(QStringLiteral("Quellpfad für Datensicherung"));
    cxLabel2->setText(QStringLiteral("Zielpfad für Datensicherung"));
    connect(BtnOk1, &QPushButton::clicked, this, &TBackupdialog1::BtnOk1Click);
}

void TBackupdialog1::BtnOk1Click() {
    RunBackup();
}

void TBackupdialog1::RunBackup() {
    // One message per input, by position: source path, target path, name of the archive file.
    static const char* const meldungen[3] = {"...es wurde kein Datensicherungsquellpfad angegeben...",
                                             "...es wurde kein Datensicherungszielpfad angegeben...",
                                             "...es wurde kein Name für die Sicherungsdatei angegeben..."};
    if (!felderGefuellt(meldungen)) return;
    try {
        lauf([this](db::Progress& p) { sicherung::RunBackup(SicherungsBasis, SicherungsArchiv, &p); });
    } catch (const archive::Error& e) {
        // Goes only into the disk-full and the general message; a cancelled run and an empty
        // source are told without technical details.
        const QString details = QString::fromUtf8(e.what());
        switch (e.kind) {
        case archive::Error::Kind::DiskFull:
            ui::MessageDlgWithDetails(
                QStringLiteral("...nicht genügend Speicherplatz auf dem Ziellaufwerk..."), details,
                ui::MsgType::Error, ui::mbOk);
            break;
        case archive::Error::Kind::Cancelled:
            ui::MessageDlg(
                QStringLiteral("Die Datensicherung wurde abgebrochen.\n\nDie bisherige Sicherungsdatei "
                               "%1 ist unverändert.")
                    .arg(SicherungsArchiv),
                ui::MsgType::Information, ui::mbOk);
            break;
        case archive::Error::Kind::Empty:
            // Both paths go into one arg() call, so a source path that itself contains "%2" is not
            // filled in a second time.
            ui::MessageDlg(
                QStringLiteral("Im Quellpfad %1 liegen keine Dateien.\n\nDie bisherige Sicherungsdatei "
                               "%2 bleibt unverändert.")
                    .arg(SicherungsBasis, SicherungsArchiv),
                ui::MsgType::Information, ui::mbOk);
            break;
        // Takes whatever kind has no case of its own, so that one added later still gets a
        // message.
        default:
            ui::MessageDlgWithDetails(
                QStringLiteral(
                    "Die Datensicherung nach %1 ist fehlgeschlagen.\n\nDie bisherige Sicherungsdatei ist "
                    "unverändert. Prüfen Sie, ob der Zielpfad erreichbar und beschreibbar ist.")
                    .arg(SicherungsArchiv),
                details, ui::MsgType::Error, ui::mbOk);
            break;
        }
        return;
    }
    ui::ShowMessage(QStringLiteral("\t\t\t...Datensicherung beendet...\n\n"));
    accept();
}
