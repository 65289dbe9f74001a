/*
 * Copies the program's databases into a folder the user picks, so that either all of them arrive
 * there or none does, and clears up copies that were cut short. A copy first leaves a note in the
 * local data folder, then builds the new files in a staging folder inside the target, and finally
 * puts them in place in one commit. The note and the staging folder share the prefix kStaging, by
 * which a later start finds the target folder again and has filereplace finish or undo what is
 * left there. The note therefore has to exist before the staging folder does, and to stay as long
 * as that folder does.
 */
#include "exchange/Datenbankkopie.h"

#include "exchange/Reorganisation.h"
#include "platform/archive/FileReplace.h"
#include "platform/db/Database.h"
#include "platform/db/Maintenance.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <signal.h>

namespace datenbankkopie {

namespace {

const QString kStaging = QStringLiteral(".Datenbankkopie-");
const QString kNotizEndung = QStringLiteral(".ziel");

// Signal 0 delivers nothing and only asks whether the process exists; EPERM means that it does but
// belongs to another user. Zero and negative numbers are kept from kill because there they address
// whole process groups.
bool prozessLaeuft(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// What copies of earlier versions left: ".BVNDatenN.tdbd.kopie-<pid>" of processes that have ended.
void alteResteEntfernen(const QString& ziel) {
    static const QRegularExpression rest(QStringLiteral("^\\.BVNDaten[2-7]\\.tdbd\\.kopie-(\\d+)$"));
    // The names start with a dot, so without QDir::Hidden the listing would leave them out.
    for (const QString& n : QDir(ziel).entryList(QDir::Files | QDir::Hidden)) {
        const auto m = rest.match(n);
        if (m.hasMatch() && !prozessLaeuft(m.captured(1).toLongLong())) QFile::remove(QDir(ziel).filePath(n));
    }
}

// The number in a database's file name, "/daten/BVNDaten4.tdbd" giving 4, or 0 when the name holds
// none. The error handlers below rely on 0 meaning that the failure names no particular database.
int nummerVon(const QString& datei) {
    static const QRegularExpression name(QStringLiteral("BVNDaten([2-7])\\.tdbd"));
    const auto m = name.match(QFileInfo(datei).fileName());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The note in the local data folder, written before the copy touches the target: the folder where a
// copy runs, so that the next start finds what a kill left there.
QString notieren(const QString& lpDaten, const QString& ziel) {
    // Process number and milliseconds keep the notes of several copies apart; prefix and ending
    // are the pattern KopienAufraeumen lists, so both places must change together.
    const QString notiz = QDir(lpDaten).filePath(QStringLiteral("%1%2-%3%4")
                                                     .arg(kStaging)
                                                     .arg(QCoreApplication::applicationPid())
                                                     .arg(QDateTime::currentMSecsSinceEpoch())
                                                     .arg(kNotizEndung));
    // QSaveFile puts the file under its name only at commit, so a kill while writing leaves no
    // half-written path to be read later.
    QSaveFile f(notiz);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // The path is stored absolute because the start that reads it may have another working
    // directory.
    f.write(QDir::cleanPath(QFileInfo(ziel).absoluteFilePath()).toUtf8());
    return f.commit() ? notiz : QString();
}

QString ausgangText(filereplace::Outcome a, const QString& ziel) {
    return (a == filereplace::Outcome::Completed
                ? QStringLiteral("Ein unterbrochenes Kopieren der Datenbanken wurde beim Start "
                                 "abgeschlossen.\n\nIn %1 liegen jetzt alle kopierten Datenbanken.")
                : QStringLiteral("Ein unterbrochenes Kopieren der Datenbanken wurde beim Start "
                                 "zurückgenommen.\n\nIn %1 liegen die Datenbanken wie vor dem Kopieren. "
                                 "Kopieren Sie die Datenbanken bei Bedarf erneut."))
        .arg(QDir::toNativeSeparators(ziel));
}

} // namespace

QString fehlerText(int n) {
    return QStringLiteral("Datenbank BVNDaten%1.tdbd konnte nicht kopiert werden").arg(n);
}

// Compares canonical paths, so a symbolic link or a ".." leading to one of the data folders is
// recognised too. A target that does not exist has no canonical path and gives false.
bool istDatenordner(const QString& ziel, const QString& lpDaten, const QString& npDaten) {
    const QString z = QFileInfo(ziel).canonicalFilePath();
    if (z.isEmpty()) return false;
    for (const QString& o : {lpDaten, npDaten})
        if (!o.isEmpty() && QFileInfo(o).canonicalFilePath() == z) return true;
    return false;
}

// Returns the number of databases copied, which is either all of them or 0. Each failure reaches
// `fehler` with the database's number, and it may be called several times in one run.
int DatenbankenKopieren(const QString& lpDaten, const QString& npDaten, const QString& ziel,
                        const std::function<void(int n, const QString& details)>& fehler) {
    if (!QFileInfo(ziel).isDir()) {
        const QString text = QStringLiteral("Ordner %1 nicht gefunden").arg(QDir::toNativeSeparators(ziel));
        for (int n : kReihenfolge)
            fehler(n, text);
        return 0;
    }
    bool vollstaendig = true;
    // Goes through all sources before giving up, so that every missing one is reported at once and
    // the target is still untouched.
    for (int n : kReihenfolge) {
        const QString quelle = reorganisation::datenbankPfad(n, lpDaten, npDaten);
        if (!QFileInfo(quelle).isFile()) {
            fehler(n, QStringLiteral("Datenbank %1 nicht gefunden").arg(QDir::toNativeSeparators(quelle)));
            vollstaendig = false;
        }
    }
    if (!vollstaendig) return 0;

    // The database being opened, to be blamed when an exception names no file.
    int aktuell = kReihenfolge[0];
    int kopiert = 0;
    // An empty result means the note could not be written; the copy goes on without it.
    const QString notiz = notieren(lpDaten, ziel);
    try {
        alteResteEntfernen(ziel);
        try {
            filereplace::recover(ziel, kStaging);
        } catch (const filereplace::Error&) {
            // A leftover that cannot be cleared does not hold up this copy.
        }
        // Lives outside the session's block because the commit follows it, and ends with the try
        // block, before the staging folders are looked for below.
        filereplace::Replacement wechsel(ziel, kStaging);
        QStringList namen;
        QList<std::pair<QString, QString>> kopien;
        {
            // This inner block ends the session and its connection before the finished copies are
            // moved into place.
            db::Session sitzung(QStringLiteral("Kopie"));
            db::Database d(sitzung, QStringLiteral("KOPIE"));
            for (int n : kReihenfolge) {
                aktuell = n;
                const QString quelle = reorganisation::datenbankPfad(n, lpDaten, npDaten);
                // The first database is opened as the main one with an empty schema name, the
                // others are attached to the same connection, number 5 as "q5" for instance. One
                // connection over all of them lets copyAtOneMoment take them together.
                const QString schema = n == kReihenfolge[0] ? QString() : QStringLiteral("q%1").arg(n);
                if (schema.isEmpty()) {
                    d.setLocation(quelle);
                    d.open(true);
                } else {
                    d.attachFile(schema, quelle);
                }
                namen << QFileInfo(quelle).fileName();
                kopien.append({schema, QDir(wechsel.newFolder()).filePath(namen.last())});
            }
            db::copyAtOneMoment(d, kopien);
            d.close();
        }
        // From here on a failure concerns the whole set, no longer the database opened last.
        aktuell = 0;
        wechsel.commit(namen);
        // Set only after the commit, so any failure caught below leaves the result at 0.
        kopiert = int(namen.size());
    } catch (const db::Error& e) {
        const int n = nummerVon(e.file());
        // The file named by the error comes first, then the database being opened, then the first
        // of the order, so that `fehler` gets a number in any case.
        fehler(n ? n : aktuell ? aktuell : kReihenfolge[0], e.message());
    } catch (const filereplace::Error& e) {
        // The copies were whole but could not take their places; none did.
        const int n = nummerVon(e.file);
        if (n)
            fehler(n, e.details);
        else
            for (int k : kReihenfolge)
                fehler(k, e.details);
    }
    // The note stays only while a staging folder is left for the next start.
    if (!notiz.isEmpty() &&
        QDir(ziel).entryList({kStaging + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden).isEmpty())
        QFile::remove(notiz);
    return kopiert;
}

// Clears up a single folder without needing a note. Errors of recover are not caught here and
// reach the caller, unlike in KopienAufraeumen.
QStringList KopieImOrdnerAufraeumen(const QString& ordner) {
    QStringList meldungen;
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) return meldungen;
    for (const filereplace::Recovered& a : filereplace::recover(ordner, kStaging))
        meldungen << ausgangText(a.outcome, ordner);
    // Several leftovers with the same outcome give the same text, which the user should read once.
    meldungen.removeDuplicates();
    return meldungen;
}

// Works through the notes in the local data folder. Every `continue` keeps its note, so the next
// start tries that folder again; a note whose loop pass reaches the end is deleted.
QStringList KopienAufraeumen(const QString& lpDaten) {
    QStringList meldungen;
    if (lpDaten.isEmpty()) return meldungen;
    const QDir lp(lpDaten);
    for (const QString& name :
         lp.entryList({kStaging + QLatin1Char('*') + kNotizEndung}, QDir::Files | QDir::Hidden)) {
        QFile f(lp.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString ziel = QString::fromUtf8(f.readAll()).trimmed();
        f.close();
        if (!ziel.isEmpty() && QFileInfo(ziel).isDir()) {
            try {
                for (const filereplace::Recovered& a : filereplace::recover(ziel, kStaging))
                    meldungen << ausgangText(a.outcome, ziel);
            } catch (const filereplace::Untrusted& e) {
                meldungen << QStringLiteral(
                                 "Ein unterbrochenes Kopieren der Datenbanken nach %1 kann nicht "
                                 "sicher abgeschlossen oder zurückgenommen werden: sein Protokoll "
                                 "ist unvollständig, beschädigt oder nennt fremde Dateien.\n\nEs "
                                 "wurde nichts gelöscht. Was beiseitegelegt war, liegt im Ordner %2.")
                                 .arg(QDir::toNativeSeparators(ziel), QDir::toNativeSeparators(e.staging));
                // Since the note stays, the message comes back at each start until recover gets
                // through.
                continue;
            } catch (const filereplace::Error&) {
                meldungen << QStringLiteral("Ein unterbrochenes Kopieren der Datenbanken nach %1 kann nicht "
                                            "abgeschlossen werden.\n\nPrüfen Sie, ob der Ordner "
                                            "beschreibbar ist, und kopieren Sie die Datenbanken erneut.")
                                 .arg(QDir::toNativeSeparators(ziel));
                continue;
            }
        } else if (!ziel.isEmpty()) {
            continue; // not reachable now: the next start tries again
        }
        // Reached when recover went through, even if it found nothing, and for an empty note,
        // which leads to no folder.
        QFile::remove(lp.filePath(name));
    }
    meldungen.removeDuplicates();
    return meldungen;
}

} // namespace datenbankkopie
