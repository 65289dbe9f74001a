#pragma once
// Data module 1 with the databases in a temporary folder, the log-in record and the check's rights
// table open as the start sequence leaves them, and the windows of this subsystem registered.
#include "core/CoreFixture.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "masterdata/Bearbeiter.h"
#include "masterdata/Modul.h"
#include "masterdata/Registrierung.h"
#include "platform/db/Database.h"
#include "platform/db/Secret.h"

struct RechteFixture : CoreFixture {
    RechteFixture() {
        db::setPasswordHashCheap(true);
        openAll();
        for (db::Table* t : {&DM1->tblPro1, &DM1->tblPro2}) {
            t->setDatabaseName("A1DAT");
            t->open();
        }
        DM1->tblZgr3.setDatabaseName("ADRDAT");
        DM1->tblZgr3.open();
        registriereMasterdata(Fensterregister::instanz());
    }
    db::Database& adrdat() { return dbs->TdbDatabase3; }
    int anzahl(const QString& tabelle) {
        return adrdat().scalar("SELECT COUNT(*) FROM \"" + tabelle + "\"").toInt();
    }
    // An editor made as the dialogs make one: row, password hash, rights row (all granted unless
    // `rechte` is false: then none).
    void bearbeiter(const QString& name, const QString& passwort, bool rechte = true) {
        db::Table& b = DM1->tblBearb1;
        OpenTabelle(b, "ADRDAT", "a1bea");
        b.append();
        b.fieldByName("NName").setAsString(name + "mann");
        b.fieldByName("BName").setAsString(name);
        b.post();
        bearbeiter::passwortSetzen(b, passwort);
        CloseTabelle(b);
        if (!rechte) return;
        OpenTabelle(stammdatenModul().tblZgr2, "ADRDAT", "zugr1");
        bearbeiter::rechteAnlegen(stammdatenModul().tblZgr2, name, true);
        CloseTabelle(stammdatenModul().tblZgr2);
        DM1->tblZgr3.refresh();
    }
    void leeren() {
        adrdat().exec("DELETE FROM a1bea");
        adrdat().exec("DELETE FROM zugr1");
        DM1->tblZgr3.refresh();
        DM1->tblPro1.first();
        DM1->tblPro1.edit();
        DM1->tblPro1.fieldByName("PwVor").setAsBoolean(false);
        DM1->tblPro1.fieldByName("PName").setAsString("");
        DM1->tblPro1.fieldByName("WD").setAsBoolean(false);
        DM1->tblPro1.post();
        DM1->tblPro2.refresh();
    }
    bearbeiter::Anmeldung anmeldung() { return bearbeiter::lese(DM1->tblPro1); }
    // A field of the rights row of `name`, read from the file.
    QVariant recht(const QString& name, const QString& feld) {
        return adrdat().scalar("SELECT \"" + feld + "\" FROM zugr1 WHERE Bearbeiter = :n", {{":n", name}});
    }
};
