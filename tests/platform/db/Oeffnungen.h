// What a test of the kept connections counts: the connections SQLite opens (through an auto-extension
// the test registers for its span) and the descriptors of this process open on a file.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <sqlite3.h>

namespace oeffnungen {

inline std::atomic<int> g_geoeffnet{0};

inline int zaehleOeffnen(sqlite3*, char**, const sqlite3_api_routines*) {
    ++g_geoeffnet;
    return SQLITE_OK;
}
using Einstieg = void (*)();

// Descriptors of this process open on `datei`.
inline int offeneDateien(const QString& datei) {
    const QString ziel = QFileInfo(datei).canonicalFilePath();
    int n = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == ziel) ++n;
    return n;
}

} // namespace oeffnungen
