#include "exchange/Restoredialog1.h"

#include "exchange/Sicherung.h"
#include "platform/archive/Archive.h"
#include "platform/ui/MessageDlg.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TRestoredialog1::TRestoredialog1(QWidget* owner) : SicherungsFenster(owner) {
    setObjectName(QStringLiteral("Restoredialog1"));
    setWindowTitle(QStringLiteral("Datenrücksicherung"));
    cxLabel1->setText(QStringLiteral("Zielpfad für Datenrücksicherung"));
    cxLabel2->setText(QStringLiteral("Quellpfad für Datenrücksicherung"));
    connect(BtnOk1, &QPushButton::clicked, this, &TRestoredialog1::BtnOk1Click);
}

void TRestoredialog1::BtnAbr1Click() {
    if (!laeuft()) Tag = 0;
    SicherungsFenster::BtnAbr1Click();
}

bool TRestoredialog1::CheckDatabaseFilesPresent() const {
    return sicherung::CheckDatabaseFilesPresent(SicherungsBasis, NPDaten);
}

void TRestoredialog1::BtnOk1Click() {
    if (!CheckDatabaseFilesPresent()) return;
    RunRestore();
}

void TRestoredialog1::RunRestore() {
    static const char* const meldungen[3] = {"...es wurde kein Datenrücksicherungsquellpfad angegeben...",
                                             "...es wurde kein Datenrücksicherungszielpfad angegeben...",
                                             "...es wurde kein Name für die Sicherungsdatei angegeben..."};
    if (!felderGefuellt(meldungen)) return;
    try {
        lauf([this](db::Progress& p) {
            sicherung::RunRestore(SicherungsBasis, SicherungsArchiv, NPDaten, &p);
        });
    } catch (const sicherung::Abgelehnt& e) {
        if (e.details.isEmpty())
            ui::MessageDlg(e.text, ui::MsgType::Error, ui::mbOk);
        else
            ui::MessageDlgWithDetails(e.text, e.details, ui::MsgType::Error, ui::mbOk);
        return;
    } catch (const archive::Error& e) {
        const QString details = QString::fromUtf8(e.what());
        switch (e.kind) {
        case archive::Error::Kind::DiskFull:
            ui::MessageDlgWithDetails(QStringLiteral("nicht genügend Speicherplatz auf dem Ziellaufwerk"),
                                      details, ui::MsgType::Error, ui::mbOk);
            break;
        case archive::Error::Kind::Unsafe:
            ui::MessageDlgWithDetails(
                QStringLiteral("Die Sicherungsdatei %1 enthält den ungültigen Eintrag „%2“, der aus dem "
                               "Datenordner hinausführt.\n\nDie Datenrücksicherung wurde nicht ausgeführt; "
                               "die Daten in %3 sind unverändert.")
                    .arg(SicherungsArchiv, e.entry, SicherungsBasis),
                details, ui::MsgType::Error, ui::mbOk);
            break;
        case archive::Error::Kind::Damaged:
            ui::MessageDlgWithDetails(
                QStringLiteral("Es ist ein Fehler aufgetreten:\n\nNativeError = %1\nErrorCode = "
                               "%2\n\nSenden Sie die Fehlermeldung bitte an ")
                        .arg(e.systemError)
                        .arg(e.zipError) +
                    supportAdresse,
                details, ui::MsgType::Information, ui::mbOk);
            break;
        case archive::Error::Kind::Cancelled:
            ui::MessageDlg(QStringLiteral("Die Datenrücksicherung wurde abgebrochen.\n\nDie Daten in %1 sind "
                                          "unverändert.")
                               .arg(SicherungsBasis),
                           ui::MsgType::Information, ui::mbOk);
            break;
        default:
            // Should the files not all have gone back, the journal left in the folder lets the start
            // that follows this dialog take them back.
            ui::MessageDlgWithDetails(
                QDir(SicherungsBasis)
                        .entryList({QStringLiteral(".Ruecksicherung-*")}, QDir::Dirs | QDir::Hidden)
                        .isEmpty()
                    ? QStringLiteral("Die Datenrücksicherung aus %1 ist fehlgeschlagen.\n\nDie Daten in %2 "
                                     "sind unverändert.")
                          .arg(SicherungsArchiv, SicherungsBasis)
                    : QStringLiteral("Die Datenrücksicherung aus %1 ist fehlgeschlagen.\n\nDie Daten in %2 "
                                     "werden beim Neustart des Programms auf den Stand vor der "
                                     "Datenrücksicherung zurückgesetzt.")
                          .arg(SicherungsArchiv, SicherungsBasis),
                details, ui::MsgType::Error, ui::mbOk);
            break;
        }
        return;
    }
    ui::ShowMessage(QStringLiteral("\t\t\t...Datenrücksicherung beendet...\n\n") +
                    QStringLiteral("\tdamit alle Daten verfügbar sind,\n") +
                    QStringLiteral("\tbitte das Programm beenden und neu starten\n"));
    accept();
}
