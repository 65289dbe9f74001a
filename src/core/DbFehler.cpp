/*
 * Turns a failure of the data layer into German text and shows it in one error box. dbFehlerText
 * chooses the wording by the kind of failure and passes refused rows on to abgewiesen, which goes
 * by the SQLite result code. zeigeDbFehler puts that text into a box, and zeigeSpeicherFehler sits
 * on top of it for failed saves, choosing the words by whether a retry can succeed. Both display
 * routines mark the error as reported after their box call.
 */
#include "DbFehler.h"

#include "platform/ui/MessageDlg.h"

#include <QDir>

namespace {

// Gives the subject of a German sentence, with a general one when the error carries no path. The
// caller's text must go on with a singular verb and its own leading blank, as in " ist
// schreibgeschützt".
QString datei(const db::Error& e) {
    return e.file().isEmpty() ? QStringLiteral("Die Datenbank")
                              : QStringLiteral("Die Datei ") + QDir::toNativeSeparators(e.file());
}

// What the engine's words name after the colon: the constraint, a column ("table.column") or a
// trigger's own text.
QString benannt(const db::Error& e) {
    // "UNIQUE constraint failed: adr.nr" gives "adr.nr": the 8 is the length of "failed: ". A
    // message without that marker gives an empty name.
    const qsizetype i = e.message().indexOf(QLatin1String("failed: "));
    return i < 0 ? QString() : e.message().mid(i + 8).trimmed();
}

// Columns as the engine names them ("t.a, t.b") without their table.
QString spalten(const QString& namen) {
    // "adr.nr, adr.ort" becomes "nr, ort"; a name without a dot stays whole, since section -1 then
    // returns all of it.
    QStringList out;
    for (const QString& n : namen.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << n.trimmed().section(QLatin1Char('.'), -1);
    return out.join(QLatin1String(", "));
}

// A row the file's definition refused. The program's own tables carry no constraint but the unique
// indexes of the catalogue: every other refusal comes from a definition another tool put into the file,
// and the same row fails again however often it is saved.
QString abgewiesen(const db::Error& e) {
    const QString tabelle = e.table().isEmpty() ? QStringLiteral("einer Tabelle")
                                                : QStringLiteral("der Tabelle „%1“").arg(e.table());
    const QString wo =
        datei(e) + QStringLiteral(" hat das Speichern in ") + tabelle + QStringLiteral(" abgewiesen");
    const QString fremd = QStringLiteral(
        "\nDie Definition der Datei wurde außerhalb dieses Programms geändert; ein neuer Versuch "
        "hilft deshalb nicht. Lassen Sie die Änderung an der Datei zurücknehmen oder stellen Sie "
        "die Datei aus einer Datensicherung wieder her.");
    const QString name = benannt(e);
    // These are SQLite's extended codes: the low byte 19 is the general constraint code and the
    // higher part tells the rule, so 275 is 1 * 256 + 19 and 2067 is 8 * 256 + 19. A plain 19
    // matches no case and ends in the general sentence at the bottom.
    switch (e.code()) {
    case 275: // SQLITE_CONSTRAINT_CHECK
        return wo + QStringLiteral(": Ihre Bedingung (CHECK) „%1“ ist nicht erfüllt.").arg(name) + fremd;
    case 1299: // SQLITE_CONSTRAINT_NOTNULL
        return wo +
               QStringLiteral(": Das Feld „%1“ darf dort nicht leer sein (NOT NULL).").arg(spalten(name)) +
               fremd;
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
        return wo + QStringLiteral(": Ein Verweis auf eine andere Tabelle (FOREIGN KEY) ist nicht erfüllt.") +
               fremd;
    case 1811: // SQLITE_CONSTRAINT_TRIGGER
        return wo + QStringLiteral(": Ein Trigger der Datei hat die Zeile abgelehnt.") + fremd;
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
        // The catalogue's own unique indexes refuse a twin too: no word of a changed definition.
        return wo +
               QStringLiteral(": Der Wert für „%1“ steht dort schon, und die Datei lässt ihn nur einmal zu "
                              "(UNIQUE).\nEin neuer Versuch mit demselben Wert hilft nicht.")
                   .arg(spalten(name));
    default:
        break;
    }
    // Only the low byte is compared, so the test holds for the plain code 20 and for an extended
    // form of it alike.
    if ((e.code() & 0xff) == 20) // SQLITE_MISMATCH
        return wo +
               QStringLiteral(": Ein Wert passt nicht zu dem Typ, den die Datei für sein Feld verlangt.") +
               fremd;
    return wo + QStringLiteral(": Eine Regel der Datei ist nicht erfüllt.") + fremd;
}

} // namespace

// An empty result is a signal, not a text: zeigeDbFehler then falls back on the error's own
// message. A new kind needs its own case here, or it is treated like Other.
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
        // A lock held inside this program calls for other advice than one from another
        // workstation: the user can end the other work here instead of just waiting.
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
    case K::NotRegular:
        return e.message(); // our own German text
    case K::Constraint:
        return abgewiesen(e);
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
    } else if (e.kind() != db::Error::Kind::TooLarge && e.kind() != db::Error::Kind::Interrupted &&
               e.kind() != db::Error::Kind::NotRegular) {
        // The three kinds left out get no details: TooLarge and NotRegular already show
        // e.message() as their text, and for a cancelled query the one sentence is enough.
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
    // A refused row fails again: the box says why, and no word of trying again.
    if (e.kind() == db::Error::Kind::Constraint) {
        zeigeDbFehler(e, was.endsWith(QLatin1Char('\n')) ? was : was + QLatin1Char('\n'));
        return;
    }
    if (e.kind() != db::Error::Kind::Replaced) {
        // `was` is expected to be a finished sentence, because the request to retry follows it on
        // the same line. As the lead-in is never empty here, a message with code 0 ends up in the
        // details instead of the text.
        zeigeDbFehler(e, was + QStringLiteral(" Bitte versuchen Sie es noch einmal.\n"));
        return;
    }
    // Composed here because the sentence of dbFehlerText says nothing about closing the window.
    // This branch bypasses zeigeDbFehler, so it must pass the details and mark the error itself.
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
