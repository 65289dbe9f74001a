#include "exchange/Restoredialog1.h"

#include "exchange/Sicherung.h"
#include "platform/archive/Archive.h"
#include "platform/archive/FileReplace.h"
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
    // A failure of the archive, or of moving the restored files into place (told as the archive's).
    const auto melde = [this](archive::Error::Kind art, const QString& eintrag, const QString& details,
                              int zipFehler, int systemFehler) {
        switch (art) {
        case archive::Error::Kind::DiskFull:
            ui::MessageDlgWithDetails(QStringLiteral("nicht genügend Speicherplatz auf dem Ziellaufwerk"),
                                      details, ui::MsgType::Error, ui::mbOk);
            break;
        case archive::Error::Kind::Unsafe:
            ui::MessageDlgWithDetails(
                QStringLiteral("Die Sicherungsdatei %1 enthält den ungültigen Eintrag „%2“, der aus dem "
                               "Datenordner hinausführt.\n\nDie Datenrücksicherung wurde nicht ausgeführt; "
                               "die Daten in %3 sind unverändert.")
                    .arg(SicherungsArchiv, eintrag, SicherungsBasis),
                details, ui::MsgType::Error, ui::mbOk);
            break;
        case archive::Error::Kind::Damaged:
            ui::MessageDlgWithDetails(
                QStringLiteral("Die Sicherungsdatei %1 ist beschädigt und kann nicht gelesen werden.\n\n"
                               "Die Datenrücksicherung wurde nicht ausgeführt; die Daten in %2 sind "
                               "unverändert. Wählen Sie eine andere Sicherungsdatei.")
                    .arg(QDir::toNativeSeparators(SicherungsArchiv),
                         QDir::toNativeSeparators(SicherungsBasis)),
                QStringLiteral("NativeError = %1, ErrorCode = %2: ").arg(systemFehler).arg(zipFehler) +
                    details,
                ui::MsgType::Error, ui::mbOk);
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
    };
    QStringList behalten;
    try {
        lauf([this, &behalten](db::Progress& p) {
            behalten = sicherung::RunRestore(SicherungsBasis, SicherungsArchiv, NPDaten, &p);
        });
    } catch (const sicherung::Abgelehnt& e) {
        if (e.details.isEmpty())
            ui::MessageDlg(e.text, ui::MsgType::Error, ui::mbOk);
        else
            ui::MessageDlgWithDetails(e.text, e.details, ui::MsgType::Error, ui::mbOk);
        return;
    } catch (const archive::Error& e) {
        melde(e.kind, e.entry, QString::fromUtf8(e.what()), e.zipError, e.systemError);
        return;
    } catch (const filereplace::Error& e) {
        using K = filereplace::Error::Kind;
        melde(e.kind == K::DiskFull                           ? archive::Error::Kind::DiskFull
              : e.kind == K::Unsafe || e.kind == K::Untrusted ? archive::Error::Kind::Unsafe
                                                              : archive::Error::Kind::Failed,
              e.file, e.details, 0, e.systemError);
        return;
    }
    QString text = QStringLiteral("\t\t\t...Datenrücksicherung beendet...\n\n") +
                   QStringLiteral("\tdamit alle Daten verfügbar sind,\n") +
                   QStringLiteral("\tbitte das Programm beenden und neu starten\n");
    if (behalten.size() == 1)
        text += QStringLiteral("\nDie Sicherungsdatei enthält die Datenbank %1 nicht. Die bisherige Datei in "
                               "%2 wurde beibehalten; sie ist nicht auf dem Stand der Sicherung.\n")
                    .arg(behalten.first(), QDir::toNativeSeparators(SicherungsBasis));
    else if (behalten.size() > 1)
        text +=
            QStringLiteral("\nDie Sicherungsdatei enthält die Datenbanken %1 und %2 nicht. Die bisherigen "
                           "Dateien in %3 wurden beibehalten; sie sind nicht auf dem Stand der "
                           "Sicherung.\n")
                .arg(behalten.mid(0, behalten.size() - 1).join(QStringLiteral(", ")), behalten.last(),
                     QDir::toNativeSeparators(SicherungsBasis));
    ui::ShowMessage(text);
    accept();
}
