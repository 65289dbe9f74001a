#include "basis/Installation.h"

#include "platform/db/Database.h"
#include "platform/db/Secret.h"
#include "platform/db/Table.h"
#include "platform/text/NewFile.h"
#include "platform/text/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

namespace installation {

namespace {
QString& overrideDir() {
    static QString d;
    return d;
}
const char* const kPasswortSchluessel = "Installation/Tabellenpasswort";
// What earlier versions sealed the installation settings with when belvana.ini set nothing.
const char16_t* kFruehererStandard = u"Kv7ÄöüßQ-x3!z";

// A settings file is small: anything larger is no belvana.ini.
constexpr qint64 kIniHoechstens = 1024 * 1024;

QString abhilfeText() {
    return QStringLiteral("Stellen Sie die Datei aus einer Datensicherung wieder her oder kopieren Sie die "
                          "belvana.ini eines Arbeitsplatzes, an dem die Daten geöffnet werden können, in den "
                          "Ordner %1, und starten Sie das Programm neu.")
        .arg(QDir::toNativeSeparators(installationDir()));
}

QString keineDateiText(const QString& pfad) {
    return QStringLiteral("Die Datei %1 ist keine gewöhnliche Datei (sondern ein Ordner, ein Gerät, eine "
                          "Pipe oder ein Verweis auf eines davon) und kann keine Einstellungen enthalten.\n\n"
                          "Das Programm legt deshalb nichts an und verändert nichts. Ersetzen Sie sie durch "
                          "die Datei aus einer Datensicherung.")
        .arg(QDir::toNativeSeparators(pfad));
}

QString speichernFehler(const QString& ini) {
    return QStringLiteral("Das Tabellenpasswort kann nicht in %1 gespeichert werden.\n\n"
                          "Prüfen Sie, ob Sie in diesem Ordner schreiben dürfen.")
        .arg(QDir::toNativeSeparators(ini));
}

QString einstellungsDatenbank() {
    return QDir(installationDir()).filePath(QStringLiteral("BVNDaten1.tdbd"));
}

// Whether the installation settings of BVNDaten1.tdbd open with `pw`: answers 1 (they do, or hold no
// sealed table), 0 (they do not), -1 (the file cannot be asked; its own open says why).
int passtZurEinstellungsdatenbank(const QString& pw) {
    const auto pruefe = [&](db::Database& d) {
        if (!d.tableExists(QStringLiteral("blveinst"))) return 1;
        try {
            d.tableKey(QStringLiteral("blveinst"), pw);
            return 1;
        } catch (const db::Error&) {
            return 0;
        }
    };
    if (db::Database* d = db::Database::byAlias(QStringLiteral("STEUERDAT")); d && d->isOpen())
        return pruefe(*d);
    try {
        db::Database d;
        d.setLocation(einstellungsDatenbank());
        d.open(true);
        const int r = pruefe(d);
        d.close();
        return r;
    } catch (const db::Error&) {
        return -1;
    }
}

// belvana.ini without a table password (missing, empty, or without the line) beside settings that an
// earlier version sealed with its shipped password: that password. Beside settings sealed with any
// other password: the German message, and nothing is written (the settings would stay sealed, and the
// file may be the one place a copy was meant to fill). Else (a first start) an empty text and no
// message: a new password may be made.
struct OhnePasswort {
    QString frueheres;
    QString fehler;
};
OhnePasswort ohnePasswort(bool iniDa) {
    OhnePasswort r;
    bool daten = false;
    if (db::Database* d = db::Database::byAlias(QStringLiteral("STEUERDAT")); d && d->isOpen()) {
        daten = d->tableExists(QStringLiteral("blveinst"));
    } else {
        const QFileInfo einst(einstellungsDatenbank());
        daten = einst.exists() && einst.size() > 0;
    }
    if (!daten) return r;
    const QString frueher = QString::fromUtf16(kFruehererStandard);
    const int passt = passtZurEinstellungsdatenbank(frueher);
    if (passt != 0) {
        r.frueheres = frueher;
        return r;
    }
    const QString ini =
        QDir::toNativeSeparators(QDir(installationDir()).filePath(QStringLiteral("belvana.ini")));
    const QString db1 = QDir::toNativeSeparators(einstellungsDatenbank());
    const QString fehlt =
        !iniDa ? QStringLiteral("Die Datei %1 fehlt").arg(ini)
        : QFileInfo(ini).size() == 0
            ? QStringLiteral("Die Datei %1 ist leer (0 Byte)").arg(ini)
            : QStringLiteral("In der Datei %1 fehlt das Tabellenpasswort (die Zeile \"Tabellenpasswort\" ist "
                             "leer oder fehlt)")
                  .arg(ini);
    r.fehler = fehlt +
               QStringLiteral(", aber die Einstellungen in %1 sind mit einem Tabellenpasswort verschlüsselt. "
                              "Ohne dieses Passwort lassen sie sich nicht öffnen.\n\nDas Programm legt "
                              "deshalb kein neues Passwort an und verändert keine Datei. ")
                   .arg(db1) +
               abhilfeText();
    return r;
}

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
    if (!QFileInfo::exists(ini)) return {};
    const QString wo = QDir::toNativeSeparators(ini);
    const text::RegularFile datei = text::readRegularFile(ini, kIniHoechstens);
    using F = text::RegularFile::Fault;
    switch (datei.fault) {
    case F::None:
        break;
    case F::Missing:
        return {}; // gone meanwhile
    case F::NotRegular:
        return keineDateiText(ini);
    case F::TooLarge:
        return QStringLiteral("Die Datei %1 ist keine Einstellungsdatei: sie ist größer als 1 MB.\n\nDie "
                              "Datei wurde nicht verändert. ")
                   .arg(wo) +
               abhilfeText();
    default:
        return QStringLiteral("Die Datei %1 kann nicht gelesen werden (%2).\n\nPrüfen Sie, ob Sie die Datei "
                              "lesen dürfen. Die Datei wurde nicht verändert.")
            .arg(wo, QString::fromLocal8Bit(strerror(datei.error)));
    }
    // A settings file is text: a zero byte means it was overwritten with something else.
    if (datei.data.contains('\0') || QSettings(ini, QSettings::IniFormat).status() == QSettings::FormatError)
        return QStringLiteral("Die Datei %1 ist beschädigt: sie enthält keine lesbaren Einstellungen, also "
                              "auch nicht das Tabellenpasswort, mit dem die Daten verschlüsselt sind.\n\nDie "
                              "Datei wurde nicht verändert. ")
                   .arg(wo) +
               abhilfeText();
    return {};
}

QString installationsFehler() {
    const QString pfad = einstellungsDatenbank();
    const QFileInfo einst(pfad);
    if (einst.exists()) {
        if (!einst.isFile()) return keineDateiText(pfad);
        if (einst.size() == 0)
            return QStringLiteral(
                       "Die Datei %1 ist leer (0 Byte): die Einstellungen dieses Arbeitsplatzes, "
                       "darunter die Pfade der Datenordner, fehlen.\n\nDas Programm legt deshalb "
                       "keine neuen Einstellungen und keine neuen Daten an. Stellen Sie die Datei aus "
                       "einer Datensicherung wieder her. Wird das Programm hier zum ersten Mal "
                       "eingerichtet, löschen Sie die leere Datei und starten Sie das Programm neu.")
                .arg(QDir::toNativeSeparators(pfad));
    }
    if (const QString fehler = iniFehler(); !fehler.isEmpty()) return fehler;
    // Settings sealed with a password that belvana.ini does not hold.
    const QString ini = iniPath();
    const bool iniDa = QFileInfo::exists(ini);
    if (iniDa &&
        !QSettings(ini, QSettings::IniFormat).value(QLatin1String(kPasswortSchluessel)).toString().isEmpty())
        return {};
    return ohnePasswort(iniDa).fehler;
}

QString tablePassword() {
    const QString ini = iniPath();
    // A damaged file is never written over: it may be the only place the password is kept. Asked
    // before it is read: a pipe or a device in its place would never end.
    if (const QString fehler = iniFehler(); !fehler.isEmpty()) throw db::Error(fehler);
    {
        QSettings s(ini, QSettings::IniFormat);
        const QString pw = s.value(QLatin1String(kPasswortSchluessel)).toString();
        if (!pw.isEmpty()) return pw;
    }
    // Settings written by an earlier version (the database holds its table already) were sealed
    // with the password it shipped with; settings sealed with another password are never given a new
    // one; a first start gets a password of its own.
    const OhnePasswort ohne = ohnePasswort(QFileInfo::exists(ini));
    if (!ohne.fehler.isEmpty()) throw db::Error(ohne.fehler);
    const QString pw = ohne.frueheres.isEmpty() ? db::newTablePassword() : ohne.frueheres;
    if (!QFileInfo::exists(ini) && !QFileInfo(ini).isSymLink()) {
        // A new belvana.ini is written whole under a passing name and then put in place: a start killed
        // meanwhile never leaves one without the password, and one made meanwhile by another start wins.
        text::removeLeftovers(ini);
        const QString neu = text::passingName(ini);
        QFile::remove(neu);
        {
            QSettings s(neu, QSettings::IniFormat);
            s.setValue(QLatin1String(kPasswortSchluessel), pw);
            s.sync();
            if (s.status() != QSettings::NoError) {
                QFile::remove(neu);
                throw db::Error(speichernFehler(ini));
            }
        }
        QFile::setPermissions(neu, QFile::ReadOwner | QFile::WriteOwner);
        text::makingStep();
        const int err = text::moveIntoPlace(neu, ini);
        if (err == EEXIST) return tablePassword();
        if (err != 0) {
            QFile::remove(neu);
            throw db::Error(speichernFehler(ini));
        }
        return pw;
    }
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QLatin1String(kPasswortSchluessel), pw);
        s.sync();
        if (s.status() != QSettings::NoError) throw db::Error(speichernFehler(ini));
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
