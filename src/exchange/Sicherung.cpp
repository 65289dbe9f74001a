#include "exchange/Sicherung.h"

#include "basis/Installation.h"
#include "exchange/Dateiwechsel.h"
#include "platform/archive/Archive.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sicherung {

namespace {

const QString kStaging = QStringLiteral(".Ruecksicherung-");

QString sauber(const QString& pfad) {
    return QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
}

bool istDatei(const QString& pfad) {
    return QFileInfo(pfad).isFile();
}

bool gleicherOrdner(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && sauber(a) == sauber(b);
}

// The old database files with every companion (BVNDaten2..6.*).
QStringList alteDatenbankdateien(const QString& basis) {
    static const QRegularExpression datenbank(QStringLiteral("^BVNDaten[2-6]\\."));
    QStringList namen;
    for (const QString& n : QDir(basis).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (datenbank.match(n).hasMatch()) namen << n;
    return namen;
}

// Empty when the file opens as a sound database of this program; otherwise why not (engine text).
QString pruefeDatenbank(const QString& datei, int n, db::Progress* progress) {
    try {
        db::Session sitzung(QStringLiteral("Ruecksicherung"));
        db::Database d(sitzung, QStringLiteral("PRUEFUNG"));
        d.setLocation(datei);
        const db::CancelCheckScope abbrechbar([progress] { return progress && progress->cancelled(); });
        d.open(true);
        const QString befund = d.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (befund != QLatin1String("ok")) return befund;
        // Every file the program opened carries the version of its table catalogue.
        if (d.schemaVersion() <= 0) return QStringLiteral("no table catalogue of the program");
        if (n == 3) {
            const QString kennung =
                d.tableExists(QStringLiteral("a1stamm1"))
                    ? d.scalar(QStringLiteral("SELECT PZiffer FROM a1stamm1 LIMIT 1")).toString()
                    : QString();
            if (kennung != QLatin1String(installation::kDatenKennung))
                return QStringLiteral("data marker '%1' is not the program's").arg(kennung);
        }
        d.close();
        return {};
    } catch (const db::Error& e) {
        if (e.kind() == db::Error::Kind::Interrupted)
            throw archive::Error(archive::Error::Kind::Cancelled, QStringLiteral("cancelled"));
        return e.message().isEmpty() ? QStringLiteral("not a database") : e.message();
    }
}

void pruefeArchivDatenbanken(const QString& neu, const QStringList& dateien, const QString& basis,
                             const QString& npDaten, const QString& archiv, db::Progress* progress) {
    const bool gemeinsam = gleicherOrdner(npDaten, basis);
    const QString wo = QDir::toNativeSeparators(basis);
    const QString was = QDir::toNativeSeparators(archiv);
    for (int n = 2; n <= 7; ++n) {
        const QString name = QStringLiteral("BVNDaten%1.tdbd").arg(n);
        if (!dateien.contains(name)) {
            if (n == 2 || (gemeinsam && n <= 5))
                throw Abgelehnt(QStringLiteral("Die Sicherungsdatei %1 enthält die Datenbank %2 nicht.\n\n"
                                               "Die Datenrücksicherung wurde nicht ausgeführt; die Daten in "
                                               "%3 sind unverändert. Wählen Sie eine vollständige "
                                               "Sicherungsdatei.")
                                    .arg(was, name, wo),
                                QString());
            continue;
        }
        const QString grund = pruefeDatenbank(neu + QLatin1Char('/') + name, n, progress);
        if (!grund.isEmpty())
            throw Abgelehnt(QStringLiteral("Die Datenbank %2 in der Sicherungsdatei %1 ist keine Datenbank "
                                           "von Belvana oder ist beschädigt.\n\nDie Datenrücksicherung "
                                           "wurde nicht ausgeführt; die Daten in %3 sind unverändert.")
                                .arg(was, name, wo),
                            grund);
    }
}

QStringList dateienUnter(const QString& ordner) {
    QStringList namen;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        namen << it.next().mid(ordner.size() + 1);
    return namen;
}

// Staging folders of earlier versions (".Ruecksicherung-neu-*", ".Ruecksicherung-alt-*"), which kept
// no journal. Old files set aside while new ones still waited: the move was under way, the old ones go
// back (the oldest run's last). Old files set aside and nothing waiting: only their deletion was left.
// Answers -1 when there were none, otherwise the Ausgang.
int altesFormatAufraeumen(const QString& basis) {
    const QDir ordner(basis);
    const auto dirs = [&](const char* muster) {
        return ordner.entryInfoList({QLatin1String(muster)}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Time);
    };
    const QFileInfoList alte = dirs(".Ruecksicherung-alt-*"); // newest first
    const QFileInfoList neue = dirs(".Ruecksicherung-neu-*");
    if (alte.isEmpty() && neue.isEmpty()) return -1;
    bool beiseite = false, wartend = false;
    for (const QFileInfo& a : alte)
        beiseite = beiseite || !dateienUnter(a.absoluteFilePath()).isEmpty();
    for (const QFileInfo& n : neue)
        wartend = wartend || !dateienUnter(n.absoluteFilePath()).isEmpty();
    int ausgang = int(dateiwechsel::Ausgang::Verworfen);
    if (beiseite && wartend) {
        for (const QFileInfo& a : alte)
            for (const QString& n : dateienUnter(a.absoluteFilePath())) {
                const QString nach = basis + QLatin1Char('/') + n;
                QDir().mkpath(QFileInfo(nach).path());
                if (std::rename(QFile::encodeName(a.absoluteFilePath() + QLatin1Char('/') + n).constData(),
                                QFile::encodeName(nach).constData()) != 0) {
                    const int err = errno;
                    throw archive::Error(archive::Error::Kind::Failed,
                                         QStringLiteral("cannot move %1 back: %2")
                                             .arg(n, QString::fromLocal8Bit(strerror(err))),
                                         0, err, n);
                }
            }
        ausgang = int(dateiwechsel::Ausgang::Zurueckgenommen);
    } else if (beiseite) {
        ausgang = int(dateiwechsel::Ausgang::Fertiggestellt);
    }
    for (const QFileInfo& d : alte + neue)
        QDir(d.absoluteFilePath()).removeRecursively();
    return ausgang;
}

} // namespace

QString SicherungsArchiv(const QString& backup, const QString& backupfile) {
    return QDir::cleanPath(backup + QLatin1Char('/') + backupfile + QStringLiteral(".zip"));
}

bool CheckDatabaseFilesPresent(const QString& basis, const QString& npDaten) {
    if (basis.isEmpty()) return false;
    const QDir ordner(basis);
    if (!istDatei(ordner.filePath(QStringLiteral("BVNDaten2.tdbd")))) return false;
    if (npDaten.isEmpty() || sauber(npDaten) != sauber(basis)) return true;
    for (int n = 3; n <= 5; ++n)
        if (!istDatei(ordner.filePath(QStringLiteral("BVNDaten%1.tdbd").arg(n)))) return false;
    return true;
}

int RunBackup(const QString& basis, const QString& archiv, db::Progress* progress) {
    archive::WriteOptions optionen;
    const QString quelle = sauber(basis);
    const QString zielordner = sauber(QFileInfo(archiv).path());
    // A backup folder inside the data folder would hold the old archives and temporary files.
    if (zielordner != quelle && zielordner.startsWith(quelle + QLatin1Char('/')))
        optionen.exclude << zielordner;
    return archive::writeFolder(quelle, sauber(archiv), optionen, progress);
}

void RunRestore(const QString& basis, const QString& archiv, const QString& npDaten, db::Progress* progress) {
    const QString ziel = sauber(basis);
    // The staging folder lies in the data folder, so that moving the files in is a rename on one drive.
    dateiwechsel::Wechsel wechsel(ziel, kStaging);
    const QStringList dateien = archive::extractAll(archiv, wechsel.neuOrdner(), progress);
    if (progress && progress->cancelled())
        throw archive::Error(archive::Error::Kind::Cancelled, QStringLiteral("cancelled"));
    pruefeArchivDatenbanken(wechsel.neuOrdner(), dateien, ziel, npDaten, archiv, progress);
    // Folders the archive holds without files.
    QDirIterator rest(wechsel.neuOrdner(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    QStringList ordner;
    while (rest.hasNext())
        ordner << rest.next().mid(wechsel.neuOrdner().size() + 1);
    wechsel.einspielen(dateien, alteDatenbankdateien(ziel));
    for (const QString& o : ordner)
        QDir().mkpath(ziel + QLatin1Char('/') + o);
}

QStringList RuecksicherungAufraeumen(const QString& basis) {
    if (basis.isEmpty() || !QFileInfo(basis).isDir()) return {};
    const QString ziel = sauber(basis);
    QList<int> ausgaenge;
    if (const int alt = altesFormatAufraeumen(ziel); alt >= 0) ausgaenge << alt;
    for (const dateiwechsel::Aufgeraeumt& a : dateiwechsel::aufraeumen(ziel, kStaging))
        ausgaenge << int(a.ausgang);
    QStringList meldungen;
    const QString wo = QDir::toNativeSeparators(ziel);
    for (int a : ausgaenge) {
        if (a == int(dateiwechsel::Ausgang::Fertiggestellt))
            meldungen << QStringLiteral("Eine unterbrochene Datenrücksicherung wurde beim Start "
                                        "abgeschlossen.\n\nDie Daten in %1 sind vollständig auf dem Stand "
                                        "der Sicherungsdatei.")
                             .arg(wo);
        else
            meldungen << QStringLiteral("Eine unterbrochene Datenrücksicherung wurde beim Start "
                                        "zurückgenommen.\n\nDie Daten in %1 sind auf dem Stand vor der "
                                        "Datenrücksicherung. Starten Sie die Datenrücksicherung bei Bedarf "
                                        "erneut.")
                             .arg(wo);
    }
    meldungen.removeDuplicates();
    return meldungen;
}

} // namespace sicherung
