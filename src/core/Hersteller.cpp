/*
 * Reads the six contact fields afresh from the installation's ini file on each call; a missing key
 * gives an empty string, so callers have to cope with blanks in any of them.
 */
#include "core/Hersteller.h"

#include "basis/Installation.h"

#include <QDir>
#include <QSettings>

Hersteller Hersteller::lesen() {
    QSettings ini(installation::iniPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Hersteller"));
    Hersteller h;
    h.name = ini.value(QStringLiteral("Name"), QString()).toString();
    h.anschrift = ini.value(QStringLiteral("Anschrift"), QString()).toString();
    h.land = ini.value(QStringLiteral("Land"), QString()).toString();
    h.telefon = ini.value(QStringLiteral("Telefon"), QString()).toString();
    h.email = ini.value(QStringLiteral("EMail"), QString()).toString();
    h.internet = ini.value(QStringLiteral("Internet"), QString()).toString();
    return h;
}
