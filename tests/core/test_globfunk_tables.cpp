/*
 * Checks the shared helpers that open, query, search and filter tables and change boolean fields
 * in bulk. Before each test a new fixture is opened and a three-row table is added to it, and
 * afterwards the fixture is dropped, so changes made by one test do not reach the next. The tests
 * work on the table and query objects of the global DM1, which must be open before they are used.
 * Results are read back through those objects or, for the boolean fields, by SQL straight from the
 * database.
 */
#include "CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

class TestGlobfunkTables : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;

    // A table of its own, beside the catalogue's pick lists.
    void seed() {
        // This is the database the tests reach under the alias ADRDAT.
        db::Database& d = f->dbs->TdbDatabase3;
        d.createTable("probegr", {{"Lfdnr", db::FieldType::AutoInc},
                                  {"Text", db::FieldType::String, 40},
                                  {"Datum", db::FieldType::Date},
                                  {"Nr", db::FieldType::Integer},
                                  {"Flag", db::FieldType::Boolean}});
        // Nr differs in each row, so a test can tell by it which row a search reached. Two texts
        // begin with "Kund", and one date is NULL.
        d.exec("INSERT INTO probegr (Text, Datum, Nr, Flag) VALUES ('Kunde', '2024-03-01', 7, 1), "
               "('Lieferant', '2023-12-24', 8, 0), ('Kundin', NULL, 9, 1)");
    }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        seed();
    }
    void cleanup() { f.reset(); }

    void openAndClose() {
        ui::testing::MessageScript msgs;
        db::Table& t = DM1->Table1;
        QVERIFY(OpenTabelle(t, "ADRDAT", "probegr"));
        QVERIFY(t.active());
        QVERIFY(t.indexName().isEmpty());
        // A failed open leaves the table closed but keeps the names that were tried, and the
        // message also lands in MeldungsText.
        QVERIFY(!OpenTabelle(t, "ADRDAT", "a1fehlt"));
        QCOMPARE(msgs.texts(), QStringList{"Datei a1fehlt nicht gefunden"});
        QCOMPARE(MeldungsText, QString("Datei a1fehlt nicht gefunden"));
        QVERIFY(!t.active());
        QCOMPARE(t.databaseName(), QString("ADRDAT"));
        QCOMPARE(t.tableName(), QString("a1fehlt"));
        QVERIFY(OpenTabelle(t, "ADRDAT", "probegr"));
        // Closing clears the database name and keeps the table name.
        CloseTabelle(t);
        QVERIFY(!t.active());
        QVERIFY(t.databaseName().isEmpty());
        QCOMPARE(t.tableName(), QString("probegr"));
        QVERIFY(ExistsTabelle(t, "ADRDAT", "probegr"));
        QVERIFY(!ExistsTabelle(t, "ADRDAT", "a1fehlt"));
        // The existence check leaves the table closed, whether or not it found one.
        QVERIFY(!t.active());
    }

    void queries() {
        ui::testing::MessageScript msgs;
        db::Query& q = DM1->tblQTable2;
        QVERIFY(RunAbfrage(q, "SELECT * FROM probegr WHERE Nr > 7", "ADRDAT"));
        QCOMPARE(q.recordCount(), 2);
        // False means no rows here, not an error: the query stays open on its empty result. The
        // two variants below close it in that case.
        QVERIFY(!RunAbfrage(q, "SELECT * FROM probegr WHERE Nr > 70", "ADRDAT"));
        QVERIFY(q.active());
        QVERIFY(!RunAbfrageOderSchliessen(q, "SELECT * FROM probegr WHERE Nr > 70", "ADRDAT"));
        QVERIFY(!q.active());
        QVERIFY(!RunAbfrageLeise(q, "SELECT * FROM probegr WHERE Nr > 70", "ADRDAT"));
        QVERIFY(!q.active());
        // A failing statement gives false as well, with the query closed, no exception, no message
        // and the hourglass taken away again.
        QVERIFY(!RunAbfrage(q, "SELECT * FROM gibtsnicht", "ADRDAT"));
        QVERIFY(!q.active());
        QVERIFY(!ui::hourglassActive());
        QVERIFY(msgs.shown().isEmpty());
    }

    void locateByKind() {
        db::Table& t = DM1->Table1;
        QVERIFY(OpenTabelle(t, "ADRDAT", "probegr"));
        // The last argument selects how the value is compared: 0 as text without regard to case, 1
        // as a date written day.month.year, 2 as a number. With true before it, the beginning of a
        // text is enough, as "lief" finds "Lieferant".
        QVERIFY(LocateFeldwert(t, "Text", "KUNDE", false, 0));
        QCOMPARE(t.fieldByName("Nr").asInteger(), 7);
        QVERIFY(LocateFeldwert(t, "Text", "lief", true, 0));
        QCOMPARE(t.fieldByName("Nr").asInteger(), 8);
        QVERIFY(LocateFeldwert(t, "Datum", "01.03.2024", false, 1));
        QCOMPARE(t.fieldByName("Nr").asInteger(), 7);
        QVERIFY(LocateFeldwert(t, "Nr", "9", false, 2));
        QCOMPARE(t.fieldByName("Text").asString(), QString("Kundin"));
        // An unknown kind finds nothing, although Nr 9 exists; a value that is no number throws
        // under kind 2.
        QVERIFY(!LocateFeldwert(t, "Nr", "9", false, 3));
        QVERIFY_THROWS_EXCEPTION(db::Error, LocateFeldwert(t, "Nr", "neun", false, 2));
        QVERIFY(!LocateFeldwert(t, "Text", "Niemand", false, 0));
        // A search without a hit leaves the cursor on the row it was on, here Kundin from the
        // search by number.
        QCOMPARE(t.fieldByName("Text").asString(), QString("Kundin"));
    }

    void filters() {
        db::Table& t = DM1->Table1;
        QVERIFY(OpenTabelle(t, "ADRDAT", "probegr"));
        // The filter ignores case and takes * as a wildcard, so it keeps Kunde and Kundin.
        QVERIFY(SetTabellenfilter(t, "Text = 'kund*'"));
        QCOMPARE(t.recordCount(), 2);
        QVERIFY(t.filtered());
        // A filter that matches no row is taken off again, and the table shows all three rows from
        // the first one. A filter that cannot be parsed ends the same way, with false instead of
        // an exception.
        QVERIFY(!SetTabellenfilter(t, "Text = 'Niemand'"));
        QVERIFY(!t.filtered());
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(t.recNo(), 1);
        QVERIFY(!SetTabellenfilter(t, "Text = = 'kaputt"));
        QVERIFY(!t.filtered());
    }

    void boolLoops() {
        db::Query& q = DM1->tblQTable2;
        QVERIFY(RunAbfrage(q, "SELECT * FROM probegr ORDER BY Nr", "ADRDAT"));
        // With false each flag is flipped: 1,0,1 becomes 0,1,0. The cursor is back on the first
        // row afterwards.
        ToggleBoolFeld(q, "Flag", false);
        QCOMPARE(f->dbs->TdbDatabase3
                     .scalar("SELECT group_concat(Flag) FROM (SELECT Flag FROM probegr ORDER BY Nr)")
                     .toString(),
                 QString("0,1,0"));
        QCOMPARE(q.recNo(), 1);
        // With true the flags are cleared instead: flipping 0,1,0 would give a sum of 2, not 0.
        ToggleBoolFeld(q, "Flag", true);
        QCOMPARE(f->dbs->TdbDatabase3.scalar("SELECT SUM(Flag) FROM probegr").toInt(), 0);
        // A list narrowed by the flag itself still visits every row once.
        QVERIFY(RunAbfrage(q, "SELECT * FROM probegr WHERE Flag = 0", "ADRDAT"));
        // Each row written stops meeting the query's own condition, yet all three must be set,
        // hence the sum of 3.
        SetBoolFeld(q, "Flag");
        QCOMPARE(f->dbs->TdbDatabase3.scalar("SELECT SUM(Flag) FROM probegr").toInt(), 3);
    }
};

QTEST_MAIN(TestGlobfunkTables)
#include "test_globfunk_tables.moc"
