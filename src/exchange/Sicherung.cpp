#include "exchange/Sicherung.h"

#include "platform/archive/Archive.h"
#include "platform/db/Progress.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sicherung {

namespace {

QString sauber(const QString& pfad) {
    return QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
}

bool istDatei(const QString& pfad) {
    return QFileInfo(pfad).isFile();
}

// Renames within the data folder; parents of the target are created.
void verschiebe(const QString& von, const QString& nach) {
    QDir().mkpath(QFileInfo(nach).path());
    if (std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) != 0) {
        const int err = errno;
        throw archive::Error(
            err == ENOSPC ? archive::Error::Kind::DiskFull : archive::Error::Kind::Failed,
            QStringLiteral("cannot move %1 to %2: %3").arg(von, nach, QString::fromLocal8Bit(strerror(err))),
            0, err, QFileInfo(von).fileName());
    }
}

// What a restore replaces: the old database files with every companion (BVNDaten2..6.*), each file the
// archive brings, and the engine's journals beside them.
QStringList zuErsetzen(const QString& basis, const QStringList& neu) {
    QSet<QString> namen;
    static const QRegularExpression datenbank(QStringLiteral("^BVNDaten[2-6]\\."));
    const QDir ordner(basis);
    for (const QString& n : ordner.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (datenbank.match(n).hasMatch()) namen.insert(n);
    for (const QString& n : neu)
        for (const QString& endung :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString pfad = basis + QLatin1Char('/') + n + endung;
            if (QFileInfo(pfad).exists() || QFileInfo(pfad).isSymLink()) namen.insert(n + endung);
        }
    QStringList liste(namen.begin(), namen.end());
    liste.sort();
    return liste;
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

void RunRestore(const QString& basis, const QString& archiv, db::Progress* progress) {
    const QString ziel = sauber(basis);
    // The staging folder lies in the data folder, so that moving the files in is a rename on one drive.
    QTemporaryDir neu(ziel + QStringLiteral("/.Ruecksicherung-neu-XXXXXX"));
    if (!neu.isValid())
        throw archive::Error(archive::Error::Kind::Failed,
                             QStringLiteral("cannot create a folder in %1: %2").arg(ziel, neu.errorString()),
                             0, errno);
    const QStringList dateien = archive::extractAll(archiv, neu.path(), progress);
    if (progress && progress->cancelled())
        throw archive::Error(archive::Error::Kind::Cancelled, QStringLiteral("cancelled"));

    QTemporaryDir alt(ziel + QStringLiteral("/.Ruecksicherung-alt-XXXXXX"));
    if (!alt.isValid())
        throw archive::Error(archive::Error::Kind::Failed,
                             QStringLiteral("cannot create a folder in %1: %2").arg(ziel, alt.errorString()),
                             0, errno);
    const QStringList weg = zuErsetzen(ziel, dateien);
    QStringList weggestellt, eingestellt;
    try {
        for (const QString& n : weg) {
            verschiebe(ziel + QLatin1Char('/') + n, alt.path() + QLatin1Char('/') + n);
            weggestellt << n;
        }
        for (const QString& n : dateien) {
            verschiebe(neu.path() + QLatin1Char('/') + n, ziel + QLatin1Char('/') + n);
            eingestellt << n;
        }
    } catch (...) {
        // Everything back as it was; the staging folders go when they leave scope.
        for (auto i = eingestellt.crbegin(); i != eingestellt.crend(); ++i)
            std::rename(QFile::encodeName(ziel + QLatin1Char('/') + *i).constData(),
                        QFile::encodeName(neu.path() + QLatin1Char('/') + *i).constData());
        for (auto i = weggestellt.crbegin(); i != weggestellt.crend(); ++i)
            std::rename(QFile::encodeName(alt.path() + QLatin1Char('/') + *i).constData(),
                        QFile::encodeName(ziel + QLatin1Char('/') + *i).constData());
        throw;
    }
    // Folders the archive holds without files.
    QDirIterator rest(neu.path(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (rest.hasNext())
        QDir().mkpath(ziel + QLatin1Char('/') + rest.next().mid(neu.path().size() + 1));
}

} // namespace sicherung
