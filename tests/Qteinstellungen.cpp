// Qt's own settings (the file dialog's last folder, in QtProject.conf) go nowhere in a test program. Qt
// takes their folder from XDG_CONFIG_HOME once, at first use, and writes them whenever a file dialog
// closes; the fixtures point XDG_CONFIG_HOME at their temporary folders, so Qt wrote into the first
// fixture's folder long after the fixture had removed it.
#include <QCoreApplication>
#include <QSettings>

namespace {

void qtEinstellungenNirgends() {
    // Below a file that is no folder nothing can be made: a write fails quietly, a read finds nothing.
    for (const QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(f, QSettings::UserScope, QStringLiteral("/dev/null"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(qtEinstellungenNirgends)
