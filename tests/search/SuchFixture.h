/*
 * Builds an address file of 305 rows for search tests: five addresses with awkward values, and 300
 * fillers that a search should leave out. The constructor fills the table, opens the settings and
 * log-in records on DM1 and puts the list query on the file. The static helpers then change the
 * log-in, show another file or read names back, either from the list or from a statement run on
 * its own. They work on DM1 and the globals DateiOffen and AnzahlAdressen, so a fixture must be
 * alive while they are used.
 */
#pragma once
// An address file "Kunden-Nord" with the addresses the searches are tried on, 300 others beside them,
// the workstation settings and the log-in record open, and the list showing the whole file.
#include "Kundendatei.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Listenabfrage.h"
#include "core/Shared.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <QStringList>

#include <algorithm>

struct SuchFixture : CoreFixture {
    SuchFixture() {
        openAll();
        CreateAdressDatei(kDatei);
        db::Database& d = datenbank("ADRESSE");
        // One transaction spans all the inserts. It is committed before zeigeDatei opens the list,
        // whose record count becomes AnzahlAdressen.
        db::Database::Transaction tx(d);
        // Name, Firma1, Ort, Fon1, KdNr, Erfasst, PErfasst, Geaendert, PGeaendert, GebDat, Bearbeiter
        const QList<QVariantList> zeilen = {
            {"O'Brien", "Irish Pub", "Dublin", "+49 (221) 12-34", "k-100", "2026-03-01", "O'Neil",
             "2026-04-01", "Anna", "1970-05-06", "Eva"},
            {"MÜLLER", "Müller GmbH", "Köln", "0221/1234", "K-1000", "2026-03-05", "Anna", "2026-04-02",
             "O'Neil", "1980-03-05", "Bernd"},
            {"Müller", "100% Bio", "Bonn", "", "K-100", "2026-03-10", "anna", "2026-04-03", "", "2026-03-07",
             "Eva"},
            {"Maier_2", "Maier & Co", "Köln", "02 21 12 34", "", QVariant(), QVariant(), QVariant(),
             QVariant(), QVariant(), "Bernd"},
            {"Schulz", "100 Prozent", "", "", "K-5", "2026-03-10", "", "2026-04-04", "Zoe", QVariant(),
             "Eva"},
        };
        const QString einfuegen =
            "INSERT INTO " + db::quoteName(kDatei) +
            " (Name, Firma1, Ort, Fon1, KdNr, Erfasst, PErfasst, Geaendert, PGeaendert, GebDat, Bearbeiter, "
            "Adr1Lfdnr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        int nr = 0;
        // Taken by value, because the link number is appended as the twelfth value to match the
        // twelve placeholders. The five rows get 1 to 5 and the fillers carry on with 6 to 305.
        for (QVariantList z : zeilen) {
            z << ++nr;
            d.exec(einfuegen, {}, z);
        }
        for (int i = 1; i <= 300; ++i)
            d.exec(einfuegen, {},
                   {QString("Zimmer%1").arg(i, 3, 10, QChar('0')), "Firma", "Berlin", "030 999",
                    QString("Z%1").arg(i), "2025-01-01", "Bernd", "2025-02-01", "Bernd", QVariant(), "Bernd",
                    ++nr});
        tx.commit();
        for (db::Table* t : {&DM1->tblStamm2, &DM1->tblPro1}) {
            t->setDatabaseName("A1DAT");
            t->open();
            t->first();
        }
        db::Table& st = DM1->tblStamm2;
        // Needs no first() here, as the loop above left the table on its first record.
        st.edit();
        st.fieldByName("ADatei").setAsString(kDatei);
        st.post();
        zeigeDatei(kDatei);
    }
    ~SuchFixture() {
        // These globals outlive the fixture, so they are reset; otherwise later code would believe
        // a file is still open.
        DateiOffen = false;
        AnzahlAdressen = 0;
    }

    static db::Database& datenbank(const char* alias) { return *db::Database::byAlias(alias); }

    // The list shows the whole file, by name.
    static void zeigeDatei(const QString& datei) {
        db::Query& q = DM1->tblQAdresse1;
        // Closed before database and SQL change. Bindings are cleared too, because a search may
        // have left parameters that this plain statement does not have.
        q.close();
        q.setDatabaseName("ADRESSE");
        q.setRequestLive(true);
        q.clearBindings();
        q.setSql("SELECT * FROM " + db::quoteName(datei) + " ORDER BY Name");
        q.open();
        q.first();
        DateiOffen = true;
        AnzahlAdressen = q.recordCount();
    }

    // The names of the rows a statement reads, in German order.
    static QStringList namen(const liste::Anweisung& a) {
        // A query of its own, so that running a statement does not move or replace the list on
        // DM1.
        db::Query q;
        q.setDatabaseName("ADRESSE");
        q.setSql(a.sql);
        for (auto it = a.parameter.begin(); it != a.parameter.end(); ++it)
            q.bindValue(it.key(), it.value());
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.fieldByName("Name").asString();
        return sortiert(l);
    }
    static QStringList sortiert(QStringList l) {
        // Case is ignored first; names that differ only in case are then ordered by character
        // code, which puts "MÜLLER" before "Müller". Without this second step their order would be
        // left open, as std::sort is not stable, and comparisons of lists could fail at random.
        std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        return l;
    }
    // The names the list shows, in German order.
    static QStringList listenNamen() {
        db::Query& q = DM1->tblQAdresse1;
        QStringList l;
        // A closed list gives an empty result. An open one is read through the shared cursor
        // itself, which ends up on the first row and not where it stood before.
        if (!q.active()) return l;
        for (q.first(); !q.eof(); q.next())
            l << q.fieldByName("Name").asString();
        q.first();
        return sortiert(l);
    }
    static qint64 lfdnr(const QString& name) {
        // The name is bound as a parameter, so "O'Brien" needs no escaping.
        return datenbank("ADRESSE")
            .scalar("SELECT Lfdnr FROM " + db::quoteName(kDatei) + " WHERE Name = :n", {{":n", name}})
            .toLongLong();
    }

    // Eva is logged in; `nurEigene`: with "own addresses only".
    static void anmelden(bool nurEigene) {
        // Overwrites the first log-in record, which the constructor has opened; a second call
        // replaces the first.
        db::Table& p = DM1->tblPro1;
        p.first();
        p.edit();
        p.fieldByName("PwVor").setAsBoolean(true);
        p.fieldByName("PName").setAsString("Eva");
        p.fieldByName("WD").setAsBoolean(nurEigene);
        p.post();
    }

    // An address table of an older layout: a few columns only, some of them under old names.
    static void alteDatei(const QString& name) {
        // Has no Ort, Firma1 or Fon1, so a search that names such columns must cope without them.
        // The list stays on its file until zeigeDatei is called with this name.
        db::Database& d = datenbank("ADRESSE");
        d.exec("CREATE TABLE " + db::quoteName(name) +
               " (Lfdnr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Notiz2 TEXT, AFonG TEXT, Erfasst TEXT, "
               "GebTagA TEXT, Bearbeiter TEXT)");
        d.exec("INSERT INTO " + db::quoteName(name) +
               " (Name, Notiz2, AFonG, Erfasst) VALUES ('Alt', 'altes Zeug', '0228-55 66', '2026-03-01')");
    }
};
