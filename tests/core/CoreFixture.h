#pragma once
// A program folder and data folders in a temporary directory, with data module 1 and the databases.
#include "basis/Installation.h"
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "core/Ordnerende.h"
#include "core/Shared.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

struct CoreFixture {
    QTemporaryDir tmp;
    std::unique_ptr<Datenbanken> dbs;

    QString ordner; // the fixture's folder: the temporary one, or one a parent process made
    QByteArray configVorher;

    CoreFixture() : CoreFixture(QString()) {}
    // On the folder of another fixture (a child process works on its parent's data).
    explicit CoreFixture(const QString& vorhanden) : ordner(vorhanden.isEmpty() ? tmp.path() : vorhanden) {
        QDir(ordner).mkpath("prog");
        QDir(ordner).mkpath("daten");
        QDir(ordner).mkpath("lokal");
        // A child on its parent's folder makes no folder of its own: killed, it would leave one behind.
        if (!vorhanden.isEmpty()) tmp.remove();
        installation::setProgramDir(path("prog"));
        // The installation folder (belvana.ini, BVNDaten1.tdbd) lies in the temporary directory too, and
        // goes back where it was at the end (Qt's own settings never follow XDG_CONFIG_HOME in a test:
        // Qteinstellungen.cpp).
        configVorher = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        dbs = std::make_unique<Datenbanken>();
        dbs->freeDatenmodul1 = [] {
            delete DM1;
            DM1 = nullptr;
        };
        DM1 = new TDM1();
    }
    ~CoreFixture() {
        dbs.reset();
        delete DM1;
        DM1 = nullptr;
        if (configVorher.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configVorher);
        ordnerEntfernen(tmp);
    }
    QString path(const QString& rel) const { return QDir(ordner).filePath(rel); }

    // Database 1 and the installation settings with the folders of this fixture.
    void openSettings(const QString& shared = "daten", const QString& local = "lokal") {
        dbs->OpenSteuerDatenbank();
        db::Table& e = DM1->tblEinst1;
        e.setDatabaseName("STEUERDAT");
        e.setPassword(installation::tablePassword());
        e.open();
        e.first();
        e.edit();
        e.fieldByName("NPDaten").setAsString(path(shared));
        e.fieldByName("LPDaten").setAsString(path(local));
        e.post();
    }
    void openAll() {
        openSettings();
        dbs->OpenLokaleDatenbank();
        dbs->OpenAdressDatenbank();
        dbs->OpenNebenDatenbank();
        dbs->OpenAdressDateienDatenbank();
    }
};
