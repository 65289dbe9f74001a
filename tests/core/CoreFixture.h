#pragma once
// A program folder and data folders in a temporary directory, with data module 1 and the databases.
#include "core/DM1.h"
#include "core/Datenbanken.h"
#include "basis/Installation.h"
#include "core/Shared.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

struct CoreFixture {
    QTemporaryDir tmp;
    std::unique_ptr<Datenbanken> dbs;

    CoreFixture() {
        QDir(tmp.path()).mkpath("prog");
        QDir(tmp.path()).mkpath("daten");
        QDir(tmp.path()).mkpath("lokal");
        installation::setProgramDir(path("prog"));
        // The installation folder (belvana.ini, BVNDaten1.tdbd) lies in the temporary directory too.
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
    }
    QString path(const QString& rel) const { return QDir(tmp.path()).filePath(rel); }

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
