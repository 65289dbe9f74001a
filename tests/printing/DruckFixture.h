/*
 * Builds the state the print centre expects and leaves it open for a test. The constructor opens
 * the tables, stores the forms folder in the settings, creates and fills the address file, and
 * then opens the registry, the work tables, the main table and the list. The static helpers write
 * to the same global data module, so they need a living fixture. Form files are written and looked
 * up by name in the forms folder.
 */
#pragma once
// An address file with addresses, the form registry and the settings the print centre reads, in a
// temporary data folder; the forms folder is <tmp>/formulare.
#include "Kundendatei.h"
#include "core/AdressDatei.h"
#include "core/Anmeldung.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QFile>
#include <QtTest>

struct DruckFixture : CoreFixture {
    QString formulare;

    // `adressen` addresses: Name "Name<i>", Firma1 "Firma <i>", Adr1Lfdnr 1000 + i.
    explicit DruckFixture(int adressen = 0) {
        openAll();
        formulare = path("formulare");
        QDir().mkpath(formulare);
        db::Table& e = DM1->tblEinst1;
        e.first();
        e.edit();
        e.fieldByName("NPForm").setAsString(formulare);
        e.post();
        CreateAdressDatei(kDatei);
        fuelle(adressen);
        for (auto [t, alias] :
             {std::pair{&DM1->tblStamm2, "A1DAT"}, std::pair{&DM1->tblPro1, "A1DAT"},
              std::pair{&DM1->tblZgr3, "ADRDAT"}, std::pair{&DM1->tblDruckCenter1, "ADRDAT"}}) {
            t->setDatabaseName(alias);
            t->open();
            t->first();
        }
        // tblStamm2 must be open by now, because setStamm2 edits its first row.
        setStamm2("ADatei", kDatei);
        DM1->tblAdresse1.setDatabaseName("ADRESSE");
        DM1->tblAdresse1.setTableName(kDatei);
        DM1->tblAdresse1.open();
        DM1->tblQAdresse1.setDatabaseName("ADRESSE");
        DM1->tblQAdresse1.setRequestLive(true);
        DM1->tblQAdresse1.setSql("SELECT * FROM \"" + kDatei + "\" ORDER BY Name");
        DM1->tblQAdresse1.open();
        DateiOffen = true;
    }
    // DateiOffen is global and would otherwise stay true after the fixture is gone.
    ~DruckFixture() { DateiOffen = false; }

    static db::Database& datenbank(const char* alias) { return *db::Database::byAlias(alias); }

    // Adds n addresses numbered from ab: fuelle(3, 11) writes Name00011 to Name00013 with
    // Adr1Lfdnr 1011 to 1013. The zero padding makes ORDER BY Name the numeric order. With n = 0
    // nothing is inserted.
    static void fuelle(int n, int ab = 1) {
        db::Database& d = datenbank("ADRESSE");
        db::Database::Transaction tx(d);
        for (int i = ab; i < ab + n; ++i)
            d.exec(
                "INSERT INTO \"" + kDatei + "\" (Name, Firma1, Ort, Adr1Lfdnr) VALUES (?, ?, ?, ?)", {},
                {QString("Name%1").arg(i, 5, 10, QChar('0')), QString("Firma %1").arg(i), "Köln", 1000 + i});
        tx.commit();
        // The rows went in by SQL, past the open tables, so those are reread; a table that is not
        // open is skipped.
        if (DM1->tblAdresse1.active()) DM1->tblAdresse1.refresh();
        if (DM1->tblQAdresse1.active()) DM1->tblQAdresse1.refresh();
    }
    static void setStamm2(const QString& field, const QVariant& value) {
        db::Table& t = DM1->tblStamm2;
        t.first();
        t.edit();
        t.fieldByName(field).setValue(value);
        t.post();
    }
    // A registry row as the new-form dialog writes it.
    static void registriere(const QString& datei, int art) {
        db::Table& t = DM1->tblDruckCenter1;
        t.append();
        t.fieldByName("Dateiname").setAsString(datei);
        t.fieldByName("Art2").setAsInteger(art);
        t.fieldByName("Art1").setAsString(QString("Art %1").arg(art));
        t.fieldByName("Datum").setAsDate(QDate(2026, 3, 1));
        t.post();
        // The cursor goes back to the first row and does not stay on the new one.
        t.first();
    }
    static QStringList registry() {
        QStringList l;
        db::Table& t = DM1->tblDruckCenter1;
        for (t.first(); !t.eof(); t.next())
            l << t.fieldByName("Dateiname").asString();
        t.first();
        return l;
    }
    // Eva is logged in with only the rights given (numbers 33 to 37 of the print centre).
    static void anmelden(const QList<int>& rechte) { bearbeiterAnmelden("Eva", rechte); }
    void datei(const QString& name, const QByteArray& inhalt = "{}") const {
        QFile f(QDir(formulare).filePath(name));
        // A failed QVERIFY returns from this helper alone; the calling test runs on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    bool gibt(const QString& name) const { return QFile::exists(QDir(formulare).filePath(name)); }
};
