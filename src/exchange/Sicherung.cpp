#include "exchange/Sicherung.h"

#include "basis/Installation.h"
#include "core/schema/Aufbau.h"
#include "core/schema/Catalogue.h"
#include "exchange/SicherungNeuaufbau.h"
#include "platform/archive/Archive.h"
#include "platform/archive/FileReplace.h"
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

// Names of the working folders and notes that a restore or a database copy keeps in a data folder while
// it runs. The start acts on what it finds under these names, so they never come from an archive and
// never go into one.
const QStringList kArbeitsnamen{kStaging, QStringLiteral(".Datenbankkopie-")};

bool istArbeitsname(const QString& name) {
    for (const QString& p : kArbeitsnamen)
        if (name.startsWith(p, Qt::CaseInsensitive)) return true;
    return false;
}

// The first part of the entry's path that is such a name; empty when there is none.
QString arbeitsteil(const QString& eintrag) {
    for (const QString& teil : eintrag.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (istArbeitsname(teil)) return teil;
    return {};
}

QString datenbankName(int n) {
    return QStringLiteral("BVNDaten%1.tdbd").arg(n);
}

// The old database files with every companion (BVNDaten2..6.*), of the databases the archive brings.
QStringList alteDatenbankdateien(const QString& basis, const QStringList& mitgebracht) {
    static const QRegularExpression datenbank(QStringLiteral("^BVNDaten([2-6])\\."));
    QStringList namen;
    for (const QString& n : QDir(basis).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto m = datenbank.match(n);
        if (m.hasMatch() && mitgebracht.contains(datenbankName(m.captured(1).toInt()))) namen << n;
    }
    return namen;
}

// What the check of an archive's database found.
struct Befund {
    QString grund; // why it is not a sound database of the program (engine text); empty: it is
    QString code;  // the triggers and views it holds, for the message
    int neuer = 0; // the version of its table catalogue, when it is newer than the program's
};

// Whether the file opens as a sound database of this program: its structure, not its text, says so.
Befund pruefeDatenbank(const QString& datei, int n, db::Progress* progress) {
    try {
        db::Session sitzung(QStringLiteral("Ruecksicherung"));
        db::Database d(sitzung, QStringLiteral("PRUEFUNG"));
        d.setLocation(datei);
        const db::CancelCheckScope abbrechbar([progress] { return progress && progress->cancelled(); });
        d.open(true);
        // Damaged pages need no pass of their own: making the database afresh reads every row.
        // The program makes no trigger and no view; a file that holds one was changed by another tool.
        if (const auto code = schema::fremderCode(d); !code.isEmpty())
            return {QStringLiteral("triggers or views"), schema::fremderCodeText(code)};
        // Every file the program opened carries the version of its table catalogue.
        if (d.schemaVersion() <= 0) return {QStringLiteral("no table catalogue of the program"), {}};
        // A later version's file: what its tables mean is not this program's to know.
        if (const int v = d.schemaVersion(); v > schema::version())
            return {QStringLiteral("table catalogue version %1, the program knows up to %2")
                        .arg(v)
                        .arg(schema::version()),
                    {},
                    v};
        if (const QString fremd = schema::fremderAufbau(d, n); !fremd.isEmpty()) return {fremd, {}};
        // The settings tables have been in their databases since the first version.
        if (n == 2 && !d.tableExists(QStringLiteral("a1stamm2")))
            return {QStringLiteral("no table a1stamm2"), {}};
        if (n == 3) {
            const QString kennung =
                d.tableExists(QStringLiteral("a1stamm1"))
                    ? d.scalar(QStringLiteral("SELECT PZiffer FROM a1stamm1 LIMIT 1")).toString()
                    : QString();
            if (kennung != QLatin1String(installation::kDatenKennung))
                return {QStringLiteral("data marker '%1' is not the program's").arg(kennung), {}};
        }
        d.close();
        return {};
    } catch (const db::Error& e) {
        if (e.kind() == db::Error::Kind::Interrupted)
            throw archive::Error(archive::Error::Kind::Cancelled, QStringLiteral("cancelled"));
        return {e.message().isEmpty() ? QStringLiteral("not a database") : e.message(), {}};
    }
}

void pruefeArchivDatenbanken(const QString& neu, const QStringList& dateien, const QString& basis,
                             const QString& npDaten, const QString& archiv, db::Progress* progress) {
    const bool gemeinsam = gleicherOrdner(npDaten, basis);
    const QString wo = QDir::toNativeSeparators(basis);
    const QString was = QDir::toNativeSeparators(archiv);
    // The engine's journal of a database the archive does not bring would be played into the one that
    // stays here at its next open.
    static const QRegularExpression begleiter(QStringLiteral("^BVNDaten([2-7])\\.tdbd-(journal|wal)$"));
    for (const QString& datei : dateien)
        if (const auto m = begleiter.match(datei);
            m.hasMatch() && !dateien.contains(datenbankName(m.captured(1).toInt())))
            throw Abgelehnt(
                QStringLiteral("Die Sicherungsdatei %1 enthält die Datei %2 ohne die Datenbank %3, "
                               "zu der sie gehört.\n\nDie Datenrücksicherung wurde nicht "
                               "ausgeführt; die Daten in %4 sind unverändert.")
                    .arg(was, datei, datenbankName(m.captured(1).toInt()), wo),
                QString());
    for (int n = 2; n <= 7; ++n) {
        const QString name = datenbankName(n);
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
        const Befund befund = pruefeDatenbank(neu + QLatin1Char('/') + name, n, progress);
        if (!befund.code.isEmpty())
            throw Abgelehnt(
                QStringLiteral("Die Datenbank %2 in der Sicherungsdatei %1 enthält Programmcode, den "
                               "Belvana nie anlegt: %3. Eine Datensicherung von Belvana enthält so "
                               "etwas nie.\n\nDie Datenrücksicherung wurde nicht ausgeführt; die "
                               "Daten in %4 sind unverändert.")
                    .arg(was, name, befund.code, wo),
                befund.grund);
        if (befund.neuer > 0)
            throw Abgelehnt(
                QStringLiteral(
                    "Die Datenbank %2 in der Sicherungsdatei %1 stammt aus einer neueren Version "
                    "von Belvana, die ihre Tabellen anders anlegt, als dieses Programm sie kennt.\n\n"
                    "Die Datenrücksicherung wurde nicht ausgeführt; die Daten in %3 sind "
                    "unverändert. Spielen Sie die Sicherungsdatei mit der neueren Version von "
                    "Belvana zurück.")
                    .arg(was, name, wo),
                befund.grund);
        if (!befund.grund.isEmpty())
            throw Abgelehnt(QStringLiteral("Die Datenbank %2 in der Sicherungsdatei %1 ist keine Datenbank "
                                           "von Belvana oder ist beschädigt.\n\nDie Datenrücksicherung "
                                           "wurde nicht ausgeführt; die Daten in %3 sind unverändert.")
                                .arg(was, name, wo),
                            befund.grund);
    }
}

// Each database the archive brings is made afresh from the program's catalogue in the staging folder,
// with the archive's rows only, and takes the extracted file's place there; the engine's journals that
// came with it go (they belong to the extracted file). Answers the files that still come.
QStringList neuAufbauen(const QString& neu, QStringList dateien, const QString& basis, const QString& archiv,
                        db::Progress* progress) {
    const QString wo = QDir::toNativeSeparators(basis);
    const QString was = QDir::toNativeSeparators(archiv);
    for (int n = 2; n <= 7; ++n) {
        const QString name = datenbankName(n);
        if (!dateien.contains(name)) continue;
        const QString entpackt = neu + QLatin1Char('/') + name;
        // A name no archive entry can have (the archive's working names are refused).
        const QString frisch = neu + QLatin1Char('/') + kStaging + QStringLiteral("aufbau-") + name;
        try {
            NeuAufbauen(entpackt, frisch, n, progress);
        } catch (const ZeileAbgelehnt& z) {
            throw Abgelehnt(
                QStringLiteral("Die Datenbank %2 in der Sicherungsdatei %1 enthält in der Tabelle „%3“ "
                               "einen Datensatz (Zeile %4), den Belvana so nicht speichern kann: Pflichtfeld "
                               "leer, Nummer doppelt vergeben oder keine Zahl.\n\nDie Datenrücksicherung "
                               "wurde nicht ausgeführt; die Daten in %5 sind unverändert.")
                    .arg(was, name, z.tabelle)
                    .arg(z.zeile)
                    .arg(wo),
                z.details);
        } catch (const db::Error& e) {
            switch (e.kind()) {
            case db::Error::Kind::Interrupted:
                throw archive::Error(archive::Error::Kind::Cancelled, QStringLiteral("cancelled"));
            case db::Error::Kind::Full:
                throw archive::Error(archive::Error::Kind::DiskFull, e.message(), 0, ENOSPC, name);
            case db::Error::Kind::ReadOnly:
            case db::Error::Kind::CantOpen:
            case db::Error::Kind::Busy:
                throw archive::Error(archive::Error::Kind::Failed, e.message(), 0, 0, name);
            default:
                throw Abgelehnt(
                    QStringLiteral("Die Datenbank %2 in der Sicherungsdatei %1 ist keine Datenbank "
                                   "von Belvana oder ist beschädigt.\n\nDie Datenrücksicherung "
                                   "wurde nicht ausgeführt; die Daten in %3 sind unverändert.")
                        .arg(was, name, wo),
                    e.message());
            }
        }
        for (const QString& begleiter :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(entpackt + begleiter);
            if (!begleiter.isEmpty()) dateien.removeAll(name + begleiter);
        }
        if (std::rename(QFile::encodeName(frisch).constData(), QFile::encodeName(entpackt).constData()) !=
            0) {
            const int err = errno;
            throw archive::Error(err == ENOSPC ? archive::Error::Kind::DiskFull
                                               : archive::Error::Kind::Failed,
                                 QStringLiteral("cannot move %1 to %2: %3")
                                     .arg(frisch, entpackt, QString::fromLocal8Bit(strerror(err))),
                                 0, err, name);
        }
    }
    return dateien;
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
    int ausgang = int(filereplace::Outcome::Discarded);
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
        ausgang = int(filereplace::Outcome::RolledBack);
    } else if (beiseite) {
        ausgang = int(filereplace::Outcome::Completed);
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
    // What a running or stopped restore or copy keeps here belongs to this folder's moment, not to its
    // data (a restore refuses an archive that brings it).
    QDirIterator it(quelle, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        if (istArbeitsname(it.fileName())) optionen.exclude << pfad;
    }
    return archive::writeFolder(quelle, sauber(archiv), optionen, progress);
}

QStringList RunRestore(const QString& basis, const QString& archiv, const QString& npDaten,
                       db::Progress* progress) {
    const QString ziel = sauber(basis);
    const QString was = QDir::toNativeSeparators(archiv);
    // A working folder or note of a restore or copy in the archive would be taken up by the next start
    // as if it had stopped here.
    for (const archive::Entry& e : archive::entries(archiv))
        if (const QString teil = arbeitsteil(e.name); !teil.isEmpty())
            throw Abgelehnt(QStringLiteral("Die Sicherungsdatei %1 enthält „%2“, einen Arbeitsordner oder "
                                           "eine Notiz einer laufenden Datenrücksicherung oder Kopie der "
                                           "Datenbanken. Eine Datensicherung enthält so etwas nie.\n\n"
                                           "Die Datenrücksicherung wurde nicht ausgeführt; die Daten in %3 "
                                           "sind unverändert.")
                                .arg(was, e.name, QDir::toNativeSeparators(ziel)),
                            QString());
    // The staging folder lies in the data folder, so that moving the files in is a rename on one drive.
    filereplace::Replacement wechsel(ziel, kStaging);
    QStringList dateien = archive::extractAll(archiv, wechsel.newFolder(), progress);
    if (progress && progress->cancelled())
        throw archive::Error(archive::Error::Kind::Cancelled, QStringLiteral("cancelled"));
    pruefeArchivDatenbanken(wechsel.newFolder(), dateien, ziel, npDaten, archiv, progress);
    // Only rows cross from the archive: every definition is the program's own.
    dateien = neuAufbauen(wechsel.newFolder(), dateien, ziel, archiv, progress);
    // Folders the archive holds without files.
    QDirIterator rest(wechsel.newFolder(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    QStringList ordner;
    while (rest.hasNext())
        ordner << rest.next().mid(wechsel.newFolder().size() + 1);
    // The databases in use here that the archive does not bring stay as they are: an archive made
    // before the e-mail log or the hours existed would otherwise leave them empty at the next start.
    const bool gemeinsam = gleicherOrdner(npDaten, ziel);
    QStringList behalten;
    for (int n = 2; n <= 7; ++n)
        if ((n == 2 || gemeinsam) && !dateien.contains(datenbankName(n)) &&
            istDatei(ziel + QLatin1Char('/') + datenbankName(n)))
            behalten << datenbankName(n);
    wechsel.commit(dateien, alteDatenbankdateien(ziel, dateien));
    for (const QString& o : ordner)
        QDir().mkpath(ziel + QLatin1Char('/') + o);
    return behalten;
}

QList<filereplace::Left> RuecksicherungOffen(const QString& basis) {
    if (basis.isEmpty() || !QFileInfo(basis).isDir()) return {};
    return filereplace::pending(sauber(basis), kStaging);
}

QStringList RuecksicherungAufraeumen(const QString& basis) {
    if (basis.isEmpty() || !QFileInfo(basis).isDir()) return {};
    const QString ziel = sauber(basis);
    QList<int> ausgaenge;
    if (const int alt = altesFormatAufraeumen(ziel); alt >= 0) ausgaenge << alt;
    for (const filereplace::Recovered& a : filereplace::recover(ziel, kStaging))
        ausgaenge << int(a.outcome);
    QStringList meldungen;
    const QString wo = QDir::toNativeSeparators(ziel);
    for (int a : ausgaenge) {
        if (a == int(filereplace::Outcome::Completed))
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
