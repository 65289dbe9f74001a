/*
 * Supplies the program folder, the table password and the workstation name. A folder set by
 * setProgramDir replaces the real one, and tablePassword looks for its ini file there as well.
 */
#include "Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSysInfo>

namespace installation {

namespace {
QString& overrideDir() {
    // Built on first use, so the folder can be set or read even while other static objects are
    // being initialised.
    static QString d;
    return d;
}
// Shipped default; an installation may set its own in belvana.ini.
const char16_t* kDefaultTablePassword = u"Kv7ÄöüßQ-x3!z";
} // namespace

QString programDir() {
    if (!overrideDir().isEmpty()) return overrideDir();
    return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString& dir) {
    overrideDir() = dir;
}

QString tablePassword() {
    QSettings ini(QDir(programDir()).filePath(QStringLiteral("belvana.ini")), QSettings::IniFormat);
    const QString pw = ini.value(QStringLiteral("Installation/Tabellenpasswort")).toString();
    return pw.isEmpty() ? QString::fromUtf16(kDefaultTablePassword) : pw;
}

QString workstationName() {
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty()) host = QStringLiteral("Arbeitsplatz");
    return host;
}

} // namespace installation
