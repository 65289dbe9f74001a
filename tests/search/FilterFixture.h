#pragma once
// An address file "Kunden-Nord" with its dependent tables, the settings and the log-in record, the
// main table open on data module 1 and its list query showing every address ordered by name.
#include "Kundendatei.h"
#include "Tippen.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QtTest>

struct FilterFixture : CoreFixture {
    FilterFixture() {
        openAll();
        CreateAdressDatei(kDatei);
        for (auto [t, alias] : {std::pair{&DM1->tblStamm2, "A1DAT"}, std::pair{&DM1->tblPro1, "A1DAT"},
                                std::pair{&DM1->tblZgr3, "ADRDAT"}}) {
            t->setDatabaseName(alias);
            t->open();
            t->first();
        }
        setStamm2("ADatei", kDatei);
        DM1->tblAdresse1.setDatabaseName("ADRESSE");
        DM1->tblAdresse1.setTableName(kDatei);
        DM1->tblAdresse1.open();
        DM1->tblQAdresse1.setDatabaseName("ADRESSE");
        DM1->tblQAdresse1.setRequestLive(true);
        DM1->tblQAdresse1.setSql("SELECT * FROM \"" + kDatei + "\" ORDER BY Name");
        DM1->tblQAdresse1.open();
        DateiOffen = true;
        AnzahlAdressen = DM1->tblQAdresse1.recordCount();
    }
    ~FilterFixture() { DateiOffen = false; }

    static db::Database& datenbank(const char* alias) { return *db::Database::byAlias(alias); }

    static void setStamm2(const QString& field, const QVariant& value) {
        db::Table& t = DM1->tblStamm2;
        t.first();
        t.edit();
        t.fieldByName(field).setValue(value);
        t.post();
    }
    // The log-in record: PwVor, WD and the editor's name.
    static void anmelden(const QString& name, bool nurEigene) {
        db::Table& p = DM1->tblPro1;
        p.first();
        p.edit();
        p.fieldByName("PwVor").setAsBoolean(true);
        p.fieldByName("WD").setAsBoolean(nurEigene);
        p.fieldByName("PName").setAsString(name);
        p.post();
    }
    // A row of a table of the dependent database.
    static void neben(const QString& tabelle, const QVariantMap& werte) {
        datenbank("NEBENDAT").insertRow(tabelle, werte);
    }
    static qint64 anzahl(const char* alias, const QString& tabelle) {
        return datenbank(alias).rowCount(tabelle);
    }
    static void listeNeu() {
        if (DM1->tblAdresse1.active()) DM1->tblAdresse1.refresh();
        if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
        AnzahlAdressen = DM1->tblQAdresse1.recordCount();
    }
};
