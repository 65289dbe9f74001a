#include "core/Befehlsschutz.h"
#include "core/DbFehler.h"

#include "platform/db/Error.h"
#include "platform/ui/MessageDlg.h"

#include <QRegularExpression>

namespace schutz {

namespace {

// "S&uche..." -> "Suche": the caption as the user reads it.
QString lesbar(QString titel) {
    titel.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    while (titel.endsWith(QLatin1Char('.')))
        titel.chop(1);
    return titel.trimmed();
}

QString anfang(const QString& titel) {
    const QString t = lesbar(titel);
    return t.isEmpty() ? QStringLiteral("Die Aktion")
                       : QStringLiteral("Der Befehl „") + t + QStringLiteral("“");
}

} // namespace

QString fehlerText(const QString& titel, std::exception_ptr fehler) {
    try {
        if (fehler) std::rethrow_exception(fehler);
    } catch (const db::Error& e) {
        // Another workstation holds the lock, or another work of this program.
        if (e.kind() == db::Error::Kind::Busy && e.heldHere())
            return anfang(titel) +
                   QStringLiteral(
                       " wurde abgebrochen: Die Daten werden gerade von einer anderen Arbeit dieses "
                       "Programms benutzt.\nBitte versuchen Sie es noch einmal, wenn sie beendet ist.");
        if (e.kind() == db::Error::Kind::Busy)
            return anfang(titel) +
                   QStringLiteral(" wurde abgebrochen: Die Daten sind gerade von einem anderen Arbeitsplatz "
                                  "gesperrt.\nBitte versuchen Sie es in einem Augenblick noch einmal.");
        // A damaged, write-protected or full file: the file and what to do.
        const QString klasse = dbFehlerText(e);
        if (!klasse.isEmpty()) return anfang(titel) + QStringLiteral(" wurde abgebrochen.\n") + klasse;
        return anfang(titel) +
               QStringLiteral(" wurde abgebrochen: Beim Zugriff auf die Daten ist ein Fehler aufgetreten.\n"
                              "Das Programm läuft weiter; bitte versuchen Sie es noch einmal.");
    } catch (const std::exception& e) {
        return anfang(titel) +
               QStringLiteral(
                   " wurde wegen eines unerwarteten Fehlers abgebrochen. Das Programm läuft weiter.");
    } catch (...) {
    }
    return anfang(titel) +
           QStringLiteral(" wurde wegen eines unerwarteten Fehlers abgebrochen. Das Programm läuft weiter.");
}

QString fehlerDetails(std::exception_ptr fehler) {
    try {
        if (fehler) std::rethrow_exception(fehler);
    } catch (const db::Error& e) {
        return e.message().trimmed();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what()).trimmed();
    } catch (...) {
    }
    return QString();
}

void meldeFehler(const QString& titel, std::exception_ptr fehler) {
    // A failure a window has shown already is not shown twice.
    try {
        if (fehler) std::rethrow_exception(fehler);
    } catch (const db::Error& e) {
        if (e.reported()) return;
    } catch (...) {
    }
    const QString text = fehlerText(titel, fehler);
    const QString details = fehlerDetails(fehler);
    try {
        if (details.isEmpty())
            ui::MessageDlg(text, ui::MsgType::Error, ui::mbOk);
        else
            ui::MessageDlgWithDetails(text, details, ui::MsgType::Error, ui::mbOk);
    } catch (...) {
        // The box itself failed: nothing more can be said, and the program still runs on.
    }
}

bool ausfuehren(const QString& titel, const std::function<void()>& befehl) {
    std::exception_ptr fehler;
    try {
        befehl();
        return true;
    } catch (...) {
        fehler = std::current_exception();
    }
    // The box runs its own event loop: show it outside the handler.
    meldeFehler(titel, fehler);
    return false;
}

} // namespace schutz
