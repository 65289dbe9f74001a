#include "Maintenance.h"

#include "Database.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace db {

void checkTable(Database& d, const QString& table) {
    if (!d.tableExists(table)) throw Error(QStringLiteral("Tabelle '%1' nicht gefunden").arg(table));
    const QString check = d.scalar(QStringLiteral("PRAGMA quick_check(%1)").arg(quoteName(table))).toString();
    if (check != QLatin1String("ok"))
        throw Error(QStringLiteral("Tabelle '%1' beschädigt: %2").arg(table, check), Error::Kind::Corrupt,
                    d.location());
}

void rebuildIndex(Database& d, const QString& table, const QString& index) {
    for (const IndexDef& i : d.indexDefs(table)) {
        if (i.name.compare(index, Qt::CaseInsensitive) != 0) continue;
        // The program's indexes are stored as "<table>.<index>"; the key is the row number itself.
        if (!i.primary)
            d.exec(QStringLiteral("REINDEX %1").arg(quoteName(table + QLatin1Char('.') + i.name)));
        return;
    }
    throw Error(QStringLiteral("Index '%1' der Tabelle '%2' nicht gefunden").arg(index, table));
}

void copyDatabase(Database& d, const QString& target) {
    const QFileInfo ziel(target);
    const QString pfad = ziel.absoluteFilePath();
    if (!ziel.absoluteDir().exists())
        throw Error(
            QStringLiteral("Ordner %1 nicht gefunden").arg(QDir::toNativeSeparators(ziel.absolutePath())),
            Error::Kind::CantOpen, pfad);
    if (ziel.exists() && ziel.canonicalFilePath() == QFileInfo(d.location()).canonicalFilePath())
        throw Error(QStringLiteral("Die Datenbank %1 kann nicht auf sich selbst kopiert werden")
                        .arg(QDir::toNativeSeparators(pfad)),
                    Error::Kind::Other, pfad);
    const QString temp =
        ziel.absoluteDir().filePath(QStringLiteral(".%1.kopie-%2").arg(ziel.fileName()).arg(::getpid()));
    QFile::remove(temp);
    try {
        d.exec(QStringLiteral("VACUUM INTO ?"), {}, {temp});
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // A journal left beside the old target belongs to the old file: it must never meet the new one.
    for (const char* rest : {"-journal", "-wal", "-shm"})
        QFile::remove(pfad + QLatin1String(rest));
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(pfad).constData()) != 0) {
        const int fehler = errno;
        QFile::remove(temp);
        throw Error(QStringLiteral("%1 kann nicht ersetzt werden: %2")
                        .arg(QDir::toNativeSeparators(pfad), QString::fromLocal8Bit(std::strerror(fehler))),
                    Error::Kind::ReadOnly, pfad);
    }
}

} // namespace db
