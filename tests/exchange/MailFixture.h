#pragma once
// Data folders with the databases, an address file "kunden" of `anzahl` addresses and the workstation's
// settings open on data module 1, as the e-mail windows find them in the program.
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Fensterregister.h"
#include "exchange/Registrierung.h"
#include "platform/db/Table.h"

#include <QDirIterator>

struct MailFixture : CoreFixture {
    explicit MailFixture(int anzahl = 0) {
        openAll();
        CreateAdressDatei("kunden");
        db::Database& adr = dbs->TdbDatabase5;
        db::Database::Transaction tx(adr, true);
        for (int i = 1; i <= anzahl; ++i)
            adr.insertRow("kunden", {{"Name", QString("Name%1").arg(i, 3, 10, QChar('0'))},
                                     {"Vorname", "Vera"},
                                     {"EMail1", QString("k%1@example.org").arg(i)},
                                     {"Adr1Lfdnr", i}});
        tx.commit();
        for (db::Table* t : {&DM1->tblStamm2, &DM1->tblPro1}) {
            t->setDatabaseName("A1DAT");
            t->open();
            t->first();
        }
        DM1->tblZgr3.setDatabaseName("ADRDAT");
        DM1->tblZgr3.open();
        DateiOffen = true;
        registriereExchange(Fensterregister::instanz());
    }
    ~MailFixture() {
        if (db::Database* d = db::Database::byAlias("ADREMAIL")) d->close();
    }
    db::Database& lokal() { return dbs->TdbDatabase2; }
    db::Database& adrdat() { return dbs->TdbDatabase3; }
    void setzeStamm2(const char* feld, const QVariant& v) {
        db::Table& t = DM1->tblStamm2;
        t.first();
        t.edit();
        t.fieldByName(feld).setValue(v);
        t.post();
    }
    // Every database file of the fixture's folders, whole.
    QByteArray alleDateien() const {
        QByteArray alles;
        QDirIterator it(tmp.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly)) alles += f.readAll();
        }
        return alles;
    }
};
