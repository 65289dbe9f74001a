/*
 * Restores a backup archive into the data folder SicherungsBasis and tells the user how the data
 * stands afterwards. OK first checks the database files, then RunRestore checks the fields, lets
 * sicherung::RunRestore work inside lauf() and turns its result or exception into one box. Where a
 * failure may have left files half moved, the box does not assume a state but reads from the
 * folder what the next program start will do. The dialog closes with accept() only after a
 * successful restore; each failure returns before that and leaves it open.
 */
#include "exchange/Restoredialog1.h"

#include "exchange/Sicherung.h"
#include "platform/archive/Archive.h"
#include "platform/archive/FileReplace.h"
#include "platform/ui/MessageDlg.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The widgets come from SicherungsFenster; this class gives them the captions of a restore, where
// the first label names the target and the second the source, and connects OK.
TRestoredialog1::TRestoredialog1(QWidget* owner) : SicherungsFenster(owner) {
    setObjectName(QStringLiteral("Restoredialog1"));
    setWindowTitle(QStringLiteral("Datenrücksicherung"));
    cxLabel1->setText(QStringLiteral("Zielpfad für Datenrücksicherung"));
    cxLabel2->setText(QStringLiteral("Quellpfad für Datenrücksicherung"));
    connect(BtnOk1, &QPushButton::clicked, this, &TRestoredialog1::BtnOk1Click);
}

void TRestoredialog1::BtnAbr1Click() {
    // Tag is set to 0 only while nothing runs; a click during a run goes to the base class with
    // Tag as it was.
    if (!laeuft()) Tag = 0;
    SicherungsFenster::BtnAbr1Click();
}

bool TRestoredialog1::CheckDatabaseFilesPresent() const {
    return sicherung::CheckDatabaseFilesPresent(SicherungsBasis, NPDaten);
}

void TRestoredialog1::BtnOk1Click() {
    // A false result ends the click here, before any field is checked or file touched.
    if (!CheckDatabaseFilesPresent()) return;
    RunRestore();
}

void TRestoredialog1::RunRestore() {
    // Handed to felderGefuellt as an array, so the texts count by position: source path, target
    // path, file name.
    static const char* const meldungen[3] = {"...es wurde kein Datenrücksicherungsquellpfad angegeben...",
                                             "...es wurde kein Datenrücksicherungszielpfad angegeben...",
                                             "...es wurde kein Name für die Sicherungsdatei angegeben..."};
    if (!felderGefuellt(meldungen)) return;
    // What the next start does with what the restore left, read from the folder: the box says that.
    using filereplace::Next;
    const auto naechsterStart = [this] {
        const QList<filereplace::Left> reste = sicherung::RuecksicherungOffen(SicherungsBasis);
        filereplace::Left wichtigster{QString(), Next::Unchanged};
        // The outer loop sets the rank, gravest first, and Unchanged doubles as "nothing found
        // yet", so the first hit stays. With ClearUp and Undo left in the folder, Undo is returned
        // whichever of them is listed first. Without leftovers the result stays Unchanged with an
        // empty staging path.
        for (Next n : {Next::Stop, Next::Finish, Next::Undo, Next::ClearUp})
            for (const filereplace::Left& r : reste)
                if (r.next == n && wichtigster.next == Next::Unchanged) wichtigster = r;
        return wichtigster;
    };
    // Puts a leftover into a sentence about the data. The staging folder is named only for Stop,
    // where somebody has to look into it, and for ClearUp, where it is all that remains.
    const auto stand = [this](const filereplace::Left& rest) {
        const QString wo = QDir::toNativeSeparators(SicherungsBasis);
        switch (rest.next) {
        case Next::Stop:
            return QStringLiteral(
                       "Die Daten in %1 sind nicht vollständig zurückgesichert. Beim Neustart des "
                       "Programms kann die Datenrücksicherung weder abgeschlossen noch "
                       "zurückgenommen werden: der Start hält an, ohne etwas zu verschieben oder zu "
                       "löschen. Was beiseitegelegt war, liegt im Ordner %2. Lassen Sie den Ordner "
                       "prüfen, bevor Sie das Programm erneut starten.")
                .arg(wo, QDir::toNativeSeparators(rest.staging));
        case Next::Finish:
            return QStringLiteral(
                       "Die Daten in %1 werden beim Neustart des Programms vollständig auf den Stand "
                       "der Sicherungsdatei gebracht.")
                .arg(wo);
        case Next::Undo:
            return QStringLiteral("Die Daten in %1 werden beim Neustart des Programms auf den Stand vor der "
                                  "Datenrücksicherung zurückgesetzt.")
                .arg(wo);
        case Next::ClearUp:
            return QStringLiteral("Die Daten in %1 sind vollständig auf dem Stand der Sicherungsdatei; beim "
                                  "Neustart des Programms wird nur noch der Arbeitsordner %2 entfernt.")
                .arg(wo, QDir::toNativeSeparators(rest.staging));
        case Next::Unchanged:
            break;
        }
        // Reached by Unchanged through its break; it also gives the lambda a result for a value
        // without a case of its own.
        return QStringLiteral("Die Daten in %1 sind unverändert.").arg(SicherungsBasis);
    };
    // A failure of the archive, or of moving the restored files into place (told as the archive's).
    const auto melde = [&](archive::Error::Kind art, const QString& eintrag, const QString& details,
                           int zipFehler, int systemFehler) {
        // DiskFull and the default case ask the folder through naechsterStart(), since files may
        // have been moved by then. The other kinds carry the fixed statement that the data is
        // unchanged; a kind that can occur after files have begun to move needs stand() instead.
        switch (art) {
        case archive::Error::Kind::DiskFull:
            ui::MessageDlgWithDetails(
                QStringLiteral("nicht genügend Speicherplatz auf dem Ziellaufwerk\n\n") +
                    stand(naechsterStart()),
                details, ui::MsgType::Error, ui::mbOk);
            break;
        case archive::Error::Kind::Unsafe:
            // All strings go into one arg() call, which replaces the markers in a single pass. In
            // chained calls a "%2" within a file name would be taken for a marker and filled with
            // the next value.
            ui::MessageDlgWithDetails(
                QStringLiteral("Die Sicherungsdatei %1 enthält den ungültigen Eintrag „%2“, der aus dem "
                               "Datenordner hinausführt.\n\nDie Datenrücksicherung wurde nicht ausgeführt; "
                               "die Daten in %3 sind unverändert.")
                    .arg(SicherungsArchiv, eintrag, SicherungsBasis),
                details, ui::MsgType::Error, ui::mbOk);
            break;
        case archive::Error::Kind::NotPlain:
            ui::MessageDlgWithDetails(
                QStringLiteral("Die Sicherungsdatei %1 enthält den Eintrag „%2“, der keine gewöhnliche Datei "
                               "ist, sondern ein Gerät, eine Pipe oder ein Socket. Eine Datensicherung "
                               "enthält so etwas nie.\n\nDie Datenrücksicherung wurde nicht ausgeführt; die "
                               "Daten in %3 sind unverändert. Wählen Sie eine andere Sicherungsdatei.")
                    .arg(QDir::toNativeSeparators(SicherungsArchiv), eintrag,
                         QDir::toNativeSeparators(SicherungsBasis)),
                details, ui::MsgType::Error, ui::mbOk);
            break;
        case archive::Error::Kind::Damaged:
            // The numbers go in front of the details: system error 5 and archive error 19 give
            // "NativeError = 5, ErrorCode = 19: ". The chained arg() calls do no harm here, as
            // numbers contain no markers.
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
            // The user's own decision, so an information box without details.
            ui::MessageDlg(QStringLiteral("Die Datenrücksicherung wurde abgebrochen.\n\nDie Daten in %1 sind "
                                          "unverändert.")
                               .arg(SicherungsBasis),
                           ui::MsgType::Information, ui::mbOk);
            break;
        default:
            // Takes Failed and each kind without a case above, so a new kind still gets a box with
            // the state read from the folder.
            ui::MessageDlgWithDetails(QStringLiteral("Die Datenrücksicherung aus %1 ist fehlgeschlagen.\n\n")
                                              .arg(SicherungsArchiv) +
                                          stand(naechsterStart()),
                                      details, ui::MsgType::Error, ui::mbOk);
            break;
        }
    };
    // Declared outside the try: the lambda fills it by reference during the run, and the closing
    // text reads it afterwards. It holds the names of the databases that the archive lacks and
    // whose present files were kept.
    QStringList behalten;
    try {
        lauf([this, &behalten](db::Progress& p) {
            behalten = sicherung::RunRestore(SicherungsBasis, SicherungsArchiv, NPDaten, &p);
        });
    } catch (const sicherung::Abgelehnt& e) {
        // A refusal brings its own finished text, shown without a sentence from stand(); the box
        // with details is used only when there are some.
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
        // Only DiskFull and Unsafe have a counterpart with a text of its own; every other kind
        // becomes Failed and ends in the default case of melde. The file takes the place of the
        // archive entry. The archive error is passed as 0, and neither number is shown for these
        // three kinds, as only the Damaged text prints them.
        melde(e.kind == K::DiskFull ? archive::Error::Kind::DiskFull
              : e.kind == K::Unsafe ? archive::Error::Kind::Unsafe
                                    : archive::Error::Kind::Failed,
              e.file, e.details, 0, e.systemError);
        return;
    }
    QString text = QStringLiteral("\t\t\t...Datenrücksicherung beendet...\n\n") +
                   QStringLiteral("\tdamit alle Daten verfügbar sind,\n") +
                   QStringLiteral("\tbitte das Programm beenden und neu starten\n");
    // One name and several need different German sentences; with an empty list nothing is added.
    // For several, the last name is split off to follow "und": A, B and C give "A, B und C".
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
    // Every new file is in place, but the closing journal could not be written or the staging folder not
    // cleared: the next start only clears up.
    if (const filereplace::Left rest = naechsterStart(); rest.next == Next::ClearUp)
        text +=
            QStringLiteral("\nDie Daten sind vollständig auf dem Stand der Sicherungsdatei. Beim Neustart "
                           "des Programms wird nur noch der Arbeitsordner %1 entfernt.\n")
                .arg(QDir::toNativeSeparators(rest.staging));
    // The box comes before accept(), so the request to restart is read while the dialog is still
    // open.
    ui::ShowMessage(text);
    accept();
}
