#pragma once
// Address files on real SQLite files for the exchange dialogs: the fixture's databases, files made as
// the program makes them, and a command context without a main window.
#include "core/AdressDatei.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/CoreFixture.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "exchange/Registrierung.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QDir>
#include <QFile>
#include <QWidget>

struct Kontext : Befehlskontext {
    QString offen;
    std::vector<qint64> gelistet;
    qint64 aktuell = 0;
    QList<qint64> positioniert;
    QWidget fenster;
    QWidget* owner() override { return &fenster; }
    QString datei() const override { return offen; }
    std::vector<qint64> gelisteteSchluessel() const override { return gelistet; }
    qint64 aktuellerSchluessel() const override { return aktuell; }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    bool positioniere(qint64 s) override {
        positioniert << s;
        return true;
    }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
};

struct DateienFixture : CoreFixture {
    DateienFixture() {
        openAll();
        registriereExchange(Fensterregister::instanz(), Befehlsregister::instanz());
    }
    db::Database& adressen() { return dbs->TdbDatabase5; }
    db::Database& neben() { return dbs->TdbDatabase4; }
    db::Database& stamm() { return dbs->TdbDatabase3; }
    db::Database& lokal() { return dbs->TdbDatabase2; }

    // The file open on this workstation (ADatei).
    void offeneDatei(const QString& name) {
        db::Table& st2 = DM1->tblStamm2;
        if (!st2.active()) {
            st2.setDatabaseName("A1DAT");
            st2.open();
        }
        st2.first();
        st2.edit();
        st2.fieldByName("ADatei").setAsString(name);
        st2.post();
    }
    // `n` addresses in the file, each with a contact row.
    void fuellen(const QString& datei, int n) {
        db::Database::Transaction tx(adressen());
        for (int i = 1; i <= n; ++i)
            adressen().insertRow(datei, {{"Name", QStringLiteral("Name %1").arg(i)}, {"Adr1Lfdnr", i}});
        tx.commit();
        db::Database::Transaction tx2(neben());
        for (int i = 1; i <= n; ++i)
            neben().insertRow(datei + "ko", {{"Adr1Lfdnr", i}, {"Art", "Besuch"}});
        tx2.commit();
    }
    // The file "Archiv" with 200 addresses and its traces, and another workstation (`leser`) inside a
    // read transaction of `datei`'s file, having read `tabelle`: writes here wait 300 ms, then fail.
    // Answers the rows the reader counted.
    int archivMitLeser(db::Database& leser, db::Database& datei, const QString& tabelle) {
        CreateAdressDatei("Archiv");
        fuellen("Archiv", 200);
        spurenAnlegen("Archiv");
        adressen().setBusyTimeout(300);
        neben().setBusyTimeout(300);
        leser.setLocation(datei.location());
        leser.open(true);
        leser.begin();
        return leser.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabelle)).toInt();
    }
    qint64 zeilen(db::Database& d, const QString& tabelle) { return d.rowCount(tabelle); }
    int zaehle(db::Database& d, const QString& tabelle, const QString& name) {
        return d
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Dateiname\" = ?").arg(tabelle), {},
                    {name})
            .toInt();
    }
    // The rows that name the file elsewhere: field names, captions, list columns, pairings.
    void spurenAnlegen(const QString& datei) {
        stamm().insertRow("fielddef1", {{"Dateiname", datei}});
        stamm().insertRow("fielddef2", {{"Dateiname", datei}});
        lokal().insertRow("FZeigen1", {{"Dateiname", datei}});
        if (!neben().tableExists("DagPaar"))
            neben().exec(
                R"(CREATE TABLE "DagPaar" ("Quelle" TEXT, "Tabelle" TEXT, "QLfdnr" INTEGER, "ZLfdnr" INTEGER))");
        neben().exec(R"(INSERT INTO "DagPaar" VALUES (?, ?, 1, 2), (?, ?, 3, 4))", {},
                     {datei, datei, datei, datei + "ko"});
        QDir().mkpath(path("lokal/grd"));
        QFile f(layout(datei));
        f.open(QIODevice::WriteOnly);
        f.write("[Layout]\n");
    }
    QString layout(const QString& datei) const { return QDir(path("lokal/grd")).filePath(datei + ".grd"); }
    int paarungen(const QString& tabelle) {
        return neben().scalar(R"(SELECT COUNT(*) FROM "DagPaar" WHERE "Tabelle" = ?)", {}, {tabelle}).toInt();
    }
    // Which of the ten tables of the file exist.
    QStringList vorhanden(const QString& datei) {
        QStringList t;
        if (adressen().tableExists(datei)) t << datei;
        for (const QString& s : AdressDateiSuffixe())
            if (neben().tableExists(datei + s)) t << datei + s;
        return t;
    }
};
