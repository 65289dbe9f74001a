#pragma once
// An address file with contact persons, and the steps of the callers that show the contact-person
// windows through the window register.
#include "WvlFixture.h"

#include "platform/db/Database.h"

struct AnsprechFixture : WvlFixture {
    using WvlFixture::WvlFixture;

    static QString tabelle() { return kDatei + "as"; }

    // Appends a contact person of the address with link number `adr1`; answers its Lfdnr.
    static qint64 ansprech(qint64 adr1, const QVariantMap& werte = {}) {
        QVariantMap w = werte;
        w.insert("Adr1Lfdnr", adr1);
        if (!w.contains("ALfdnr")) w.insert("ALfdnr", adr1);
        datenbank("NEBENDAT").insertRow(tabelle(), w);
        return datenbank("NEBENDAT").scalar("SELECT max(Lfdnr) FROM \"" + tabelle() + "\"").toLongLong();
    }
    // `n` contact persons of each of the addresses 1001 to 1000 + `adressen`, with mixed flags whose text
    // forms disagree on every fifth row: Name "Name<a>-<i>", Ort "Ort<i % 7>".
    static void viele(int adressen, int n) {
        db::Database& d = datenbank("NEBENDAT");
        db::Database::Transaction tx(d);
        for (int a = 1; a <= adressen; ++a)
            for (int i = 1; i <= n; ++i) {
                const bool brief = i % 2 == 0, mail = i % 3 == 0;
                const bool falsch = i % 5 == 0;
                d.exec("INSERT INTO \"" + tabelle() +
                           "\" (Adr1Lfdnr, ALfdnr, Name, Vorname, Ort, SEBrief, SEBriefA, SEMail, SEMailA) "
                           "VALUES (?, ?, ?, 'Eva', ?, ?, ?, ?, ?)",
                       {},
                       {1000 + a, 1000 + a, QString("Name%1-%2").arg(a).arg(i, 4, 10, QChar('0')),
                        QString("Ort%1").arg(i % 7), brief, (brief != falsch) ? "ja" : "nein", mail,
                        (mail != falsch) ? "ja" : "nein"});
            }
        tx.commit();
    }
    // The flags of every contact person, by Lfdnr: "SEBrief/SEBriefA/SEMail/SEMailA".
    static QMap<qint64, QString> flags() {
        QMap<qint64, QString> m;
        db::Query q;
        q.setDatabaseName("NEBENDAT");
        q.setSql("SELECT * FROM \"" + tabelle() + "\"");
        q.open();
        for (q.first(); !q.eof(); q.next())
            m.insert(q.fieldByName("Lfdnr").asLargeInt(), QString("%1/%2/%3/%4")
                                                              .arg(q.fieldByName("SEBrief").asBoolean())
                                                              .arg(q.fieldByName("SEBriefA").asString())
                                                              .arg(q.fieldByName("SEMail").asBoolean())
                                                              .arg(q.fieldByName("SEMailA").asString()));
        return m;
    }
    static std::unique_ptr<db::Query> ansprechZeile(qint64 lfdnr) {
        return zeile("NEBENDAT", "SELECT * FROM \"" + tabelle() + "\" WHERE Lfdnr = :k", {{":k", lfdnr}});
    }
    static int anzahl(const QString& bedingung = "1") {
        return datenbank("NEBENDAT")
            .scalar("SELECT COUNT(*) FROM \"" + tabelle() + "\" WHERE " + bedingung)
            .toInt();
    }

    // Shows a window of this subsystem through the register, for the address with link number `adr1`
    // (key `lfdnr` in the file).
    static int zeigeFuer(const char* klasse, qint64 lfdnr, qint64 adr1, int tag = 0, qint64 schluessel = -1,
                         const QString& datei = kDatei) {
        Fensterregister r;
        Befehlsregister b;
        registriereRecords(r, b);
        Fensterregister::Aufruf a;
        a.datei = datei;
        a.lfdnr = lfdnr;
        a.adr1Lfdnr = adr1;
        a.tag = tag;
        a.schluessel = schluessel;
        return r.zeige(klasse, a);
    }
};
