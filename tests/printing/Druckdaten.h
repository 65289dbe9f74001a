/*
 * Sets up a small address file with known contents for the print runs. The constructor inserts the
 * addresses and the companion rows by SQL first and opens the tables on data module 1 afterwards,
 * so they show the finished rows; last it creates two tables in other databases if they are
 * missing. A test can then change a column with setze, move the list with aktuell and take the
 * surroundings of a run from umgebung. All of it works on the global DM1 and druckModul(), so two
 * of these objects at once would share the same tables.
 */
#pragma once
// An address file with addresses and companion rows, open on data module 1 as the print centre leaves it.
#include "printing/DruckLaeufe.h"
#include "printing/Modul.h"

#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "printing/DruckFixture.h"

#include <QtTest>

namespace {

// This helper and the three below dereference what byAlias returns, so the alias has to exist by
// then; Druckdaten calls openAll() before the first use.
db::Database& adressen() {
    return *db::Database::byAlias(QStringLiteral("ADRESSE"));
}
db::Database& neben() {
    return *db::Database::byAlias(QStringLiteral("NEBENDAT"));
}
db::Database& stamm() {
    return *db::Database::byAlias(QStringLiteral("ADRDAT"));
}
db::Database& lokal() {
    return *db::Database::byAlias(QStringLiteral("A1DAT"));
}

// Puts a name in double quotes so that SQL reads it as one identifier; the name itself must hold
// no quotation mark.
QString q(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// An address file with `n` addresses "Firma 1".. (Adr1Lfdnr 1..n) and, for the first address only,
// one row in each companion table; the list, the main table and the companions open on data module 1.
struct Druckdaten {
    // Declared first and so destroyed last: the queries and the table below go while the fixture
    // still stands.
    CoreFixture f;
    db::Query termine, aufgaben, kontaktzeilen, auswahl;
    db::Table geburtstage;

    // With the default n = 3 the addresses have KdNr 4001 to 4003 and SBrief 1, 0, 1, so flagged
    // and unflagged addresses alternate. Adr1Lfdnr equals i here, not 1000 + i as in DruckFixture.
    explicit Druckdaten(int n = 3) {
        f.openAll();
        CreateAdressDatei(kDatei);
        db::Database& a = adressen();
        db::Database::Transaction tx(a);
        for (int i = 1; i <= n; ++i)
            a.exec(QStringLiteral("INSERT INTO %1 (Firma1, Name, Vorname, Ort, Adr1Lfdnr, KdNr, SBrief) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)")
                       .arg(q(kDatei)),
                   {},
                   {QStringLiteral("Firma %1").arg(i), QStringLiteral("Name %1").arg(i),
                    QStringLiteral("Vor"), QStringLiteral("Ort %1").arg(i), i,
                    QStringLiteral("%1").arg(4000 + i), i % 2});
        tx.commit();
        // Two rows go into this table, so address 1 has more than one secondary address; the other
        // three companions get one row each.
        neben().exec(
            QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Firma1, Ort) VALUES (1, 'Lager Nord', 'Kiel'), "
                           "(1, 'Lager Süd', 'Ulm')")
                .arg(q(kDatei + "Nn")));
        neben().exec(QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, ALfdnr, Art, Text, Anlage) VALUES "
                                    "(1, 1, 'Angebot', 'Angebot 17', '2026-02-03')")
                         .arg(q(kDatei + "do")));
        neben().exec(
            QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, ALfdnr, Art, Bemerkung, Datum, Bearbeiter) VALUES "
                           "(1, 1, 'Anruf', 'Rückruf', '2026-03-02', 'Meier')")
                .arg(q(kDatei + "ko")));
        neben().exec(QStringLiteral("INSERT INTO %1 (Adr1Lfdnr, Notiz, Notiz2, AdrBild) VALUES "
                                    "(1, 'vormittags liefern', 'Notiz eins', '/bilder/eins.png')")
                         .arg(q(kDatei + "zu")));
        oeffnen();
        // The scheduler's and the task list's tables come with their own windows; fixtures until then.
        using db::FieldType;
        // A table that already exists keeps the columns it has; these are used just when there is
        // none.
        if (!lokal().tableExists("TAnzeige"))
            lokal().createTable("TAnzeige", {{"TermLfdnr", FieldType::Integer},
                                             {"Startzeit", FieldType::DateTime},
                                             {"Endzeit", FieldType::DateTime},
                                             {"Grund", FieldType::String, 100},
                                             {"Text", FieldType::Memo},
                                             {"Ort", FieldType::String, 100},
                                             {"ResName", FieldType::String, 100},
                                             {"TLfdnr", FieldType::Integer}});
        if (!stamm().tableExists("Aufgabe1"))
            stamm().createTable("Aufgabe1", {{"Lfdnr", FieldType::AutoInc},
                                             {"Startzeit", FieldType::DateTime},
                                             {"Endzeit", FieldType::DateTime},
                                             {"Aufgabe", FieldType::String, 100},
                                             {"Prio", FieldType::Integer},
                                             {"Status", FieldType::String, 30},
                                             {"KdNr", FieldType::String, 20},
                                             {"Bearbeiter", FieldType::String, 60},
                                             {"TextM", FieldType::Memo}});
    }

    void oeffnen() {
        DM1->tblQAdresse1.setDatabaseName("ADRESSE");
        DM1->tblQAdresse1.setRequestLive(true);
        DM1->tblQAdresse1.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY Name").arg(q(kDatei)));
        DM1->tblQAdresse1.open();
        DM1->tblAdresse1.setDatabaseName("ADRESSE");
        DM1->tblAdresse1.setTableName(kDatei);
        DM1->tblAdresse1.open();
        // The endings must match those of the inserts in the constructor, since the table name is
        // kDatei plus the ending.
        const std::pair<db::Table*, const char*> begleiter[] = {{&DM1->tblNebenAdr2, "Nn"},
                                                                {&druckModul().tblDoku2, "do"},
                                                                {&druckModul().tblKontakt2, "ko"},
                                                                {&DM1->tblAdresse2, "zu"}};
        for (auto [t, endung] : begleiter) {
            t->setDatabaseName("NEBENDAT");
            t->setTableName(kDatei + endung);
            t->open();
        }
    }

    // Sets `spalte` of address i (its Adr1Lfdnr) to `wert`.
    void setze(int i, const QString& spalte, const QVariant& wert) {
        // Both names go in through one arg() call, which fills the two places in a single pass;
        // the value and the number are bound. An i without an address updates no row.
        adressen().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE Adr1Lfdnr = ?").arg(q(kDatei), q(spalte)),
                        {}, {wert, i});
        // The UPDATE went past the open tables, so both are reread.
        DM1->tblQAdresse1.refresh();
        DM1->tblAdresse1.refresh();
    }

    printing::Druckumgebung umgebung(int umfang = 0) {
        printing::Druckumgebung u;
        // umfang is captured by value because the function outlives this call inside the returned
        // u.
        u.umfang = [umfang] { return umfang; };
        u.formularOrdner = f.path("formulare");
        return u;
    }

    // The list on the address with this Adr1Lfdnr.
    void aktuell(int i) { QVERIFY(DM1->tblQAdresse1.locate("Adr1Lfdnr", i)); }
};

} // namespace
