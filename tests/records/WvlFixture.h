#pragma once
// An address file with resubmissions, and the windows shown as the main window shows them.
#include "core/Anmeldung.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/Query.h"
#include "printing/DruckFixture.h"
#include "records/Registrierung.h"

#include <memory>

struct WvlFixture : DruckFixture {
    using DruckFixture::DruckFixture;

    // Appends an address (values converted to their columns); answers its Lfdnr.
    static qint64 adresse(const QVariantMap& werte) {
        db::Table t;
        t.setDatabaseName("ADRESSE");
        t.setTableName(kDatei);
        t.open();
        t.append();
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            t.fieldByName(it.key()).setValue(it.value());
        t.post();
        return t.fieldByName("Lfdnr").asLargeInt();
    }
    static void zusatz(qint64 adr1, const QVariantMap& werte) {
        db::Table t;
        t.setDatabaseName("NEBENDAT");
        t.setTableName(kDatei + "zu");
        t.open();
        t.append();
        t.fieldByName("Adr1Lfdnr").setAsInteger(adr1);
        t.fieldByName("ALfdnr").setAsInteger(adr1);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            t.fieldByName(it.key()).setValue(it.value());
        t.post();
    }
    static std::unique_ptr<db::Query> zeile(const char* alias, const QString& sql,
                                            const QVariantMap& werte = {}) {
        auto q = std::make_unique<db::Query>();
        q->setDatabaseName(alias);
        q->setSql(sql);
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            q->bindValue(it.key(), it.value());
        q->open();
        q->first();
        return q;
    }
    static std::unique_ptr<db::Query> adressZeile(qint64 lfdnr) {
        return zeile("ADRESSE", "SELECT * FROM \"" + kDatei + "\" WHERE Lfdnr = :k", {{":k", lfdnr}});
    }
    static std::unique_ptr<db::Query> zusatzZeilen(qint64 adr1) {
        return zeile("NEBENDAT", "SELECT * FROM \"" + kDatei + "zu\" WHERE Adr1Lfdnr = :n", {{":n", adr1}});
    }
    static int zusatzAnzahl(qint64 adr1) {
        return datenbank("NEBENDAT")
            .scalar("SELECT COUNT(*) FROM \"" + kDatei + "zu\" WHERE Adr1Lfdnr = :n", {{":n", adr1}})
            .toInt();
    }

    // `n` addresses with a resubmission (from Lfdnr `ab` on): date 1.3.2026 + i days, reason "Grund <i>",
    // text "Text <i>", Ort "Bonn" for every fourth, else "Köln"; each with a supplement row carrying
    // notes and a picture.
    static void wiedervorlagen(int n) {
        db::Database& a = datenbank("ADRESSE");
        db::Database& z = datenbank("NEBENDAT");
        db::Database::Transaction ta(a);
        db::Database::Transaction tz(z);
        for (int i = 1; i <= n; ++i) {
            a.exec("INSERT INTO \"" + kDatei +
                       "\" (Name, Vorname, Firma1, Ort, Adr1Lfdnr, WVLDa, WVLGrund, WVLNotiz, ADKontakt, "
                       "WVLZeit, Erledigt) VALUES (?, 'Eva', ?, ?, ?, 1, ?, ?, ?, '09:30:00', ?)",
                   {},
                   {QString("Name%1").arg(i, 5, 10, QChar('0')), QString("Firma %1").arg(i),
                    i % 4 == 0 ? "Bonn" : "Köln", 1000 + i, QString("Grund %1").arg(i),
                    QString("Text %1").arg(i), QDate(2026, 3, 1).addDays(i).toString(Qt::ISODate),
                    i % 3 == 0});
            z.exec("INSERT INTO \"" + kDatei +
                       "zu\" (Adr1Lfdnr, ALfdnr, WVlGrund, Zeit, Notiz, Notiz2, AdrBild) VALUES (?, ?, ?, "
                       "'09:30:00', ?, 'Sonstiges', 'bild.png')",
                   {}, {1000 + i, 1000 + i, QString("Text %1").arg(i), QString("Notiz %1").arg(i)});
        }
        ta.commit();
        tz.commit();
        DM1->tblAdresse1.refresh();
        DM1->tblQAdresse1.refresh();
    }

    // Eva is logged in with only the rights given.
    static void anmeldenMit(const QList<int>& rechte) { bearbeiterAnmelden("Eva", rechte); }

    // Shows a window of this subsystem as the main window does, through the window register, on the
    // file and, where given, the address (key, link number).
    static int zeige(const char* klasse, qint64 lfdnr = -1, qint64 adr1Lfdnr = 0) {
        Fensterregister r;
        Befehlsregister b;
        registriereRecords(r, b);
        Fensterregister::Aufruf a;
        a.datei = kDatei;
        a.lfdnr = lfdnr;
        a.adr1Lfdnr = adr1Lfdnr;
        return r.zeige(klasse, a);
    }
};

// A window of the program's register replaced for the lifetime of this object.
struct Ersatzfenster {
    QString klasse;
    Ersatzfenster(const QString& k, Fensterregister::Oeffner o) : klasse(k) {
        Fensterregister::instanz().addOeffner(k, std::move(o));
    }
    ~Ersatzfenster() { Fensterregister::instanz().remove(klasse); }
};
