#include "DbFehler.h"

#include "platform/ui/MessageDlg.h"

#include <QDir>

namespace {

QString datei(const db::Error& e) {
    return e.file().isEmpty() ? QStringLiteral("Die Datenbank")
                              : QStringLiteral("Die Datei ") + QDir::toNativeSeparators(e.file());
}

} // namespace

QString dbFehlerText(const db::Error& e) {
    using K = db::Error::Kind;
    switch (e.kind()) {
    case K::Corrupt:
    case K::NotADatabase:
        return datei(e) + QStringLiteral(" ist beschädigt oder keine Datenbank dieses Programms.\n"
                                         "Stellen Sie die Datei aus einer Datensicherung wieder her.");
    case K::ReadOnly:
        return datei(e) +
               QStringLiteral(" ist schreibgeschützt.\n"
                              "Sorgen Sie dafür, dass Sie die Datei und ihren Ordner ändern dürfen, "
                              "und versuchen Sie es noch einmal.");
    case K::Busy:
        if (e.heldHere())
            return datei(e) +
                   QStringLiteral(" wird gerade von einer anderen Arbeit dieses Programms benutzt.\n"
                                  "Versuchen Sie es noch einmal, wenn sie beendet ist.");
        return datei(e) + QStringLiteral(" ist gerade von einem anderen Arbeitsplatz gesperrt.\n"
                                         "Versuchen Sie es in einigen Sekunden noch einmal.");
    case K::CantOpen:
        return datei(e) + QStringLiteral(" kann nicht geöffnet werden.\n"
                                         "Prüfen Sie, ob der Ordner erreichbar ist und Sie darin lesen und "
                                         "schreiben dürfen.");
    case K::Full:
        return datei(e) + QStringLiteral(" kann nicht geschrieben werden: der Datenträger ist voll.\n"
                                         "Schaffen Sie Platz und versuchen Sie es noch einmal.");
    case K::Replaced:
        return datei(e) +
               QStringLiteral(" wurde an einer anderen Arbeitsstation zurückgesichert oder ersetzt, "
                              "seit dieses Programm sie geöffnet hat.\n"
                              "Die Änderung wurde nicht gespeichert.");
    case K::Interrupted:
        return QStringLiteral("Die Abfrage wurde abgebrochen.");
    case K::TooLarge:
        return e.message(); // our own German text
    case K::Other:
        break;
    }
    return QString();
}

void zeigeDbFehler(const db::Error& e, const QString& vorspann) {
    QString erklaerung = dbFehlerText(e);
    QString details;
    if (erklaerung.isEmpty()) {
        if (e.code() == 0 && vorspann.isEmpty()) {
            erklaerung = e.message(); // our own check, German already
        } else {
            details = e.message();
            if (vorspann.isEmpty()) erklaerung = QStringLiteral("Die Datenbank meldet einen Fehler.");
        }
    } else if (e.kind() != db::Error::Kind::TooLarge && e.kind() != db::Error::Kind::Interrupted) {
        details = e.message();
    }
    QString text = vorspann;
    if (!text.isEmpty() && !erklaerung.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    text += erklaerung;
    if (details.isEmpty())
        ui::MessageDlg(text, ui::MsgType::Error, ui::mbOk);
    else
        ui::MessageDlgWithDetails(text, details, ui::MsgType::Error, ui::mbOk);
    e.setReported();
}

void zeigeSpeicherFehler(const db::Error& e, const QString& was) {
    if (e.kind() != db::Error::Kind::Replaced) {
        zeigeDbFehler(e, was + QStringLiteral(" Bitte versuchen Sie es noch einmal.\n"));
        return;
    }
    const QString text =
        was +
        QStringLiteral("\nDie Daten wurden an einer anderen Arbeitsstation zurückgesichert oder ersetzt: ") +
        datei(e) +
        QStringLiteral(" ist nicht mehr die, mit der dieses Fenster arbeitet. Ein neuer Versuch hier gelingt "
                       "deshalb nicht.\nSchließen Sie das Fenster; das Programm öffnet die Daten dann neu. "
                       "Ihre Eingaben stehen bis dahin noch im Fenster.");
    ui::MessageDlgWithDetails(text, e.message(), ui::MsgType::Error, ui::mbOk);
    e.setReported();
}
