#include "basis/Dateimaske.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int DeleteFilesByMask(const QString& ordner, const QString& maske) {
    if (ordner.trimmed().isEmpty() || QDir::isRelativePath(ordner)) return -1;
    const QString muster = QFileInfo(maske).fileName();
    if (muster.isEmpty()) return 0;
    QDir dir(ordner);
    if (!dir.exists()) return 0;
    // Names first, deletes after: the listing is not disturbed by what goes.
    const QStringList namen =
        dir.entryList({muster}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    int geloescht = 0;
    for (const QString& name : namen) {
        const QString pfad = dir.filePath(name);
        // The owner's write bit, as the read-only attribute: root may delete anything, yet keeps it.
        if (!(QFileInfo(pfad).permissions() & QFile::WriteOwner)) continue;
        if (QFile::remove(pfad)) ++geloescht;
    }
    return geloescht;
}
