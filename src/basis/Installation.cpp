#include "basis/Installation.h"

#include "platform/db/Database.h"
#include "platform/db/Secret.h"
#include "platform/db/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

namespace installation {

namespace {
QString& overrideDir() {
    static QString d;
    return d;
}
const char* const kPasswortSchluessel = "Installation/Tabellenpasswort";
// What earlier versions sealed the installation settings with when belvana.ini set nothing.
const char16_t* kFruehererStandard = u"Kv7ÄöüßQ-x3!z";

QString konfigurationsOrdner() {
    // A relative XDG_CONFIG_HOME is invalid and is ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    return QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
}
} // namespace

QString programDir() {
    if (!overrideDir().isEmpty()) return overrideDir();
    return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString& dir) {
    overrideDir() = dir;
}

QString installationDir(bool anlegen) {
    const QString portabel = programDir();
    if (QFileInfo::exists(QDir(portabel).filePath(QStringLiteral("BVNDaten1.tdbd")))) return portabel;
    const QString ordner = QDir(konfigurationsOrdner()).filePath(QStringLiteral("belvana"));
    if (anlegen && !QFileInfo::exists(ordner) && QDir().mkpath(ordner))
        QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return ordner;
}

QString iniPath() {
    return QDir(installationDir()).filePath(QStringLiteral("belvana.ini"));
}

QString iniFehler() {
    const QString ini = iniPath();
    QFile f(ini);
    if (!f.exists()) return {};
    const QString wo = QDir::toNativeSeparators(ini);
    const QString abhilfe =
        QStringLiteral(
            "Stellen Sie die Datei aus einer Datensicherung wieder her oder kopieren Sie die belvana.ini "
            "eines "
            "Arbeitsplatzes, an dem die Daten geöffnet werden können, in den Ordner %1, und starten Sie das "
            "Programm neu.")
            .arg(QDir::toNativeSeparators(installationDir()));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden (%2).\n\nPrüfen Sie, ob Sie die Datei "
                              "lesen dürfen. Die Datei wurde nicht verändert.")
            .arg(wo, f.errorString());
    // A settings file is text: a zero byte means it was overwritten with something else.
    const bool binaer = f.readAll().contains('\0');
    f.close();
    if (binaer || QSettings(ini, QSettings::IniFormat).status() == QSettings::FormatError)
        return QStringLiteral("Die Datei %1 ist beschädigt: sie enthält keine lesbaren Einstellungen, also "
                              "auch nicht das Tabellenpasswort, mit dem die Daten verschlüsselt sind.\n\nDie "
                              "Datei wurde nicht verändert. ")
                   .arg(wo) +
               abhilfe;
    return {};
}

QString installationsFehler() {
    const QFileInfo einst(QDir(installationDir()).filePath(QStringLiteral("BVNDaten1.tdbd")));
    if (einst.exists() && einst.isFile() && einst.size() == 0)
        return QStringLiteral("Die Datei %1 ist leer (0 Byte): die Einstellungen dieses Arbeitsplatzes, "
                              "darunter die Pfade der Datenordner, fehlen.\n\nDas Programm legt deshalb "
                              "keine neuen Einstellungen und keine neuen Daten an. Stellen Sie die Datei aus "
                              "einer Datensicherung wieder her. Wird das Programm hier zum ersten Mal "
                              "eingerichtet, löschen Sie die leere Datei und starten Sie das Programm neu.")
            .arg(QDir::toNativeSeparators(einst.filePath()));
    return iniFehler();
}

QString tablePassword() {
    const QString ini = iniPath();
    {
        QSettings s(ini, QSettings::IniFormat);
        const QString pw = s.value(QLatin1String(kPasswortSchluessel)).toString();
        if (!pw.isEmpty()) return pw;
    }
    // A damaged file is never written over: it may be the only place the password is kept.
    if (const QString fehler = iniFehler(); !fehler.isEmpty()) throw db::Error(fehler);
    // Settings written by an earlier version (the database holds its table already) were sealed
    // with the password it shipped with; everything else gets a password of its own.
    bool frueher = false;
    if (db::Database* d = db::Database::byAlias(QStringLiteral("STEUERDAT")); d && d->isOpen()) {
        frueher = d->tableExists(QStringLiteral("blveinst"));
    } else {
        const QFileInfo einst(QDir(installationDir()).filePath(QStringLiteral("BVNDaten1.tdbd")));
        frueher = einst.exists() && einst.size() > 0;
    }
    const QString pw = frueher ? QString::fromUtf16(kFruehererStandard) : db::newTablePassword();
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QLatin1String(kPasswortSchluessel), pw);
        s.sync();
        if (s.status() != QSettings::NoError)
            throw db::Error(QStringLiteral("Das Tabellenpasswort kann nicht in %1 gespeichert werden.\n\n"
                                           "Prüfen Sie, ob Sie in diesem Ordner schreiben dürfen.")
                                .arg(QDir::toNativeSeparators(ini)));
    }
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    return pw;
}

QString falschesTabellenpasswortText() {
    return QStringLiteral("Das Tabellenpasswort in %1 passt nicht zu den Daten.\n\n"
                          "Jeder Arbeitsplatz, der einen gemeinsamen Datenordner nutzt, braucht dieselbe "
                          "Datei belvana.ini. Kopieren Sie die belvana.ini eines Arbeitsplatzes, an dem "
                          "die Daten geöffnet werden können, in den Ordner %2 und starten Sie das Programm "
                          "neu.")
        .arg(QDir::toNativeSeparators(iniPath()), QDir::toNativeSeparators(installationDir()));
}

void oeffneEinstellungen(db::Table& einst) {
    einst.close();
    einst.setDatabaseName(QStringLiteral("STEUERDAT"));
    einst.setTableName(QStringLiteral("blveinst"));
    const QString pw = tablePassword();
    einst.setPassword(pw);
    if (db::Database* d = db::Database::byAlias(QStringLiteral("STEUERDAT")); d && d->isOpen()) {
        try {
            d->tableKey(QStringLiteral("blveinst"), pw);
        } catch (const db::Error&) {
            throw db::Error(falschesTabellenpasswortText());
        }
    }
    einst.open();
    einst.first();
}

QString workstationName() {
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty()) host = QStringLiteral("Arbeitsplatz");
    return host;
}

} // namespace installation
