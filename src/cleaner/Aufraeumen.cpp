/*
 * Deletes scratch files from the local data folder and empties the log-in table of the shared
 * data. aufraeumen() drives the run: it opens the control database, reads both folder paths from
 * the settings, then calls DeleteTempFiles and EmptyNetLogIn in that order. Until both paths are
 * read nothing has been changed, so an early failure leaves everything as it was. When
 * EmptyNetLogIn stops the run, the scratch files are already gone.
 */
#include "cleaner/Aufraeumen.h"

#include "basis/Dateimaske.h"
#include "basis/Installation.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

#include <QDir>

namespace vennor {

int DeleteTempFiles(const QString& ordner) {
    // A relative path would be resolved against the program's current folder and could delete
    // files there, so it is refused like an empty one.
    if (ordner.trimmed().isEmpty() || QDir::isRelativePath(ordner)) return -1;
    int geloescht = 0;
    for (const QString& maske : kMasken)
        geloescht += qMax(0, DeleteFilesByMask(ordner, QDir(ordner).filePath(maske)));
    return geloescht;
}

bool EmptyNetLogIn(const QString& npDaten) {
    if (npDaten.trimmed().isEmpty()) return true;
    const QString pfad = QDir(npDaten).filePath(QStringLiteral("BVNDaten3.tdbd"));
    db::Database adrdat(QStringLiteral("ADRDAT"));
    try {
        adrdat.setLocation(pfad);
        adrdat.open(true);
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(QStringLiteral("Kann Datenbank BVNDaten3.tdbd nicht öffnen\n\n%1")
                                      .arg(QDir::toNativeSeparators(pfad)),
                                  e.message(), ui::MsgType::Error, ui::mbOk);
        return true;
    }
    try {
        if (!adrdat.tableExists(QStringLiteral("netLogIn")))
            throw db::Error(QStringLiteral("Tabelle 'netLogIn' nicht gefunden"));
        adrdat.emptyTable(QStringLiteral("netLogIn"));
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Anmeldetabelle netLogIn in %1 kann nicht geleert werden.\n\n"
                           "Prüfen Sie, ob Belvana an einem Arbeitsplatz noch läuft, und starten Sie "
                           "Vennor erneut.")
                .arg(QDir::toNativeSeparators(pfad)),
            e.message(), ui::MsgType::Error, ui::mbOk);
        return false;
    }
    return true;
}

bool aufraeumen() {
    const QString ordner = installation::installationDir(false);
    const QString pfad = QDir(ordner).filePath(QStringLiteral("BVNDaten1.tdbd"));
    db::Database steuer(QStringLiteral("STEUERDAT"));
    try {
        steuer.setLocation(pfad);
        // Opening the database here first gives a missing or unreadable one its own message,
        // before the settings are read.
        steuer.open(true);
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Kann Datenbank BVNDaten1.tdbd nicht öffnen.\n\n"
                           "Vennor sucht sie im Ordner %1. Starten Sie Vennor auf einem Arbeitsplatz, an "
                           "dem Belvana eingerichtet ist. Es wurde nichts gelöscht.")
                .arg(QDir::toNativeSeparators(ordner)),
            e.message(), ui::MsgType::Error, ui::mbOk);
        return false;
    }
    // Declared outside the try because both paths are needed after the settings table is closed.
    QString lpDaten, npDaten;
    try {
        db::Table einst;
        installation::oeffneEinstellungen(einst);
        lpDaten = einst.fieldByName(QStringLiteral("LPDaten")).asString();
        npDaten = einst.fieldByName(QStringLiteral("NPDaten")).asString();
        einst.close();
    } catch (const db::Error& e) {
        ui::MessageDlgWithDetails(
            QStringLiteral("Die Einstellungen in %1 können nicht gelesen werden. Es wurde nichts gelöscht.")
                .arg(QDir::toNativeSeparators(pfad)),
            e.message(), ui::MsgType::Error, ui::mbOk);
        return false;
    }
    steuer.close();

    // Only a refused folder gets this message, and the run goes on to the log-in table. Finding no
    // files to delete is not reported.
    if (DeleteTempFiles(lpDaten) < 0)
        ui::MessageDlg(QStringLiteral("Für diesen Arbeitsplatz ist kein lokales Datenverzeichnis "
                                      "eingestellt; es wurden keine temporären Dateien gelöscht.\n\n"
                                      "Stellen Sie es in Belvana unter Datei, Pfadeinstellungen ein."),
                       ui::MsgType::Information, ui::mbOk);
    // EmptyNetLogIn has already shown its box, so no second message follows.
    if (!EmptyNetLogIn(npDaten)) return false;
    ui::MessageDlg(QStringLiteral("...Fertig..."), ui::MsgType::Information, ui::mbOk);
    return true;
}

} // namespace vennor
