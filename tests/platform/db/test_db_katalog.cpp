// Catalogue work that spans files or rebuilds a table: a joined file written in one transaction, and
// fields given a new width with their rows kept. Statements outside cursors: one way to read many rows,
// one to write them, and a commit that fails.
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace db;

class TestDbKatalog : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    // One transaction on a connection with a joined file commits or rolls back both files.
    void joinedFileSharesTheTransaction() {
        Database a("KAT_A");
        Database b("KAT_B");
        a.setLocation(tmp.filePath("a.tdbd"));
        b.setLocation(tmp.filePath("b.tdbd"));
        a.open();
        b.open();
        b.close(); // the file exists
        const FieldDefs felder{{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}};
        a.attachFile("b", b.location());
        {
            Database::Transaction tx(a, true);
            QVERIFY_THROWS_EXCEPTION(Error, a.detachFile("b"));
            a.createTable("Kunden", felder, {{"Name-01", {"Name"}}});
            a.createTable("Kundenko", felder, {{"Name-01", {"Name"}}}, QString(), "b");
            a.insertRow("Kunden", {{"Name", "Adler"}});
            a.insertRow("Kundenko", {{"Name", "Notiz"}}, "b");
            tx.commit();
        }
        QVERIFY(a.tableExists("Kunden") && !a.tableExists("Kundenko"));
        QVERIFY(a.tableExists("Kundenko", "b") && !a.tableExists("Kunden", "b"));
        {
            Database::Transaction tx(a, true);
            a.emptyTable("Kunden");
            a.emptyTable("Kundenko", "b");
            QCOMPARE(a.rowCount("Kundenko", "b"), 0);
            // left without commit: both files keep their rows
        }
        QCOMPARE(a.rowCount("Kunden"), 1);
        QCOMPARE(a.rowCount("Kundenko", "b"), 1);
        a.detachFile("b");
        QVERIFY_THROWS_EXCEPTION(Error, a.tableExists("Kundenko", "b"));
        b.open(true);
        QCOMPARE(b.fieldDefs("Kundenko").size(), 2);
        QCOMPARE(b.indexDefs("Kundenko").size(), 1);
        QCOMPARE(b.scalar("SELECT Name FROM Kundenko").toString(), QString("Notiz"));
        QVERIFY_THROWS_EXCEPTION(Error, a.attachFile("c", tmp.filePath("gibtsnicht.tdbd")));
    }

    // A wider text field: rows, row numbers, the counter of numbers, indexes and encryption stay.
    void widerFieldKeepsEverything() {
        Database d("KAT_W");
        d.setLocation(tmp.filePath("w.tdbd"));
        d.open();
        d.createTable("Adressen", {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 5}},
                      {{"Adr-02", {"Lfdnr"}, true, true}, {"Adr-01", {"Name"}}});
        {
            Database::Transaction tx(d);
            for (int i = 0; i < 1000; ++i)
                d.insertRow("Adressen", {{"Name", QString::number(i)}});
            tx.commit();
        }
        d.exec("DELETE FROM Adressen WHERE Lfdnr > 990");
        d.createTable("einst", {{"Pfad", FieldType::String, 10}}, {}, "pw");
        {
            Table t;
            t.setDatabase(&d);
            t.setTableName("einst");
            t.setPassword("pw");
            t.open();
            t.append();
            t.fieldByName("Pfad").setAsString("/kurz");
            t.post();
        }

        d.redefineFields("Adressen", {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 50}});
        d.redefineFields("einst", {{"Pfad", FieldType::String, 4096}});

        QCOMPARE(d.fieldDefs("Adressen").at(1).size, 50);
        QCOMPARE(d.rowCount("Adressen"), 990);
        QCOMPARE(d.scalar("SELECT Name FROM Adressen WHERE Lfdnr = 500").toString(), QString("499"));
        QStringList indexe;
        for (const IndexDef& i : d.indexDefs("Adressen"))
            indexe << i.name;
        QCOMPARE(indexe, QStringList({"Adr-02", "Adr-01"}));
        d.insertRow("Adressen", {{"Name", "neu"}});
        QCOMPARE(d.lastInsertId(), 1001); // numbers of deleted rows are not handed out again
        Table t;
        t.setDatabase(&d);
        t.setTableName("einst");
        t.setPassword("pw");
        t.open();
        QCOMPARE(t.fieldByName("Pfad").asString(), QString("/kurz"));
        t.edit();
        t.fieldByName("Pfad").setAsString("/" + QString(300, 'p'));
        t.post();
        t.refresh();
        QCOMPARE(t.fieldByName("Pfad").asString().size(), 301);
        QVERIFY_THROWS_EXCEPTION(Error, d.redefineFields("einst", {{"Pfad", FieldType::String, 8000}}));
        t.close();
        QVERIFY_THROWS_EXCEPTION(Error, d.redefineFields("einst", {{"Anders", FieldType::String, 8000}}));
    }

    // A partial index keeps its condition when its table is renamed or rebuilt, and a query with the
    // same term reads it instead of the table.
    void partialIndexKeepsItsCondition() {
        Database d("KAT_P");
        d.setLocation(tmp.filePath("p.tdbd"));
        d.open();
        const QString bedingung = QStringLiteral("\"KdNr\" GLOB '*[^!-~]*'");
        IndexDef andere{"KdNr-Andere", {"KdNr"}};
        andere.condition = bedingung;
        d.createTable("Kunden", {{"Lfdnr", FieldType::AutoInc}, {"KdNr", FieldType::String, 10}},
                      {{"Adr-02", {"Lfdnr"}, true, true}, {"Adr-06", {"KdNr"}}, andere});
        {
            Database::Transaction tx(d, true);
            for (int i = 0; i < 500; ++i)
                d.insertRow("Kunden",
                            {{"KdNr", i % 100 == 0 ? QString(" K%1").arg(i) : QString("K%1").arg(i)}});
            tx.commit();
        }
        const auto pruefe = [&](const QString& tabelle) {
            QStringList ist;
            for (const IndexDef& i : d.indexDefs(tabelle))
                ist << i.name + ":" + i.fields.join(',') + ":" + i.condition;
            QCOMPARE(ist, QStringList({"Adr-02:Lfdnr:", "Adr-06:KdNr:", "KdNr-Andere:KdNr:" + bedingung}));
            QStringList plan;
            {
                RowStream r(
                    d,
                    QString("EXPLAIN QUERY PLAN SELECT KdNr FROM \"%1\" WHERE %2").arg(tabelle, bedingung));
                while (r.next())
                    plan << r.asString(3);
            }
            QCOMPARE(plan, QStringList{QString("SCAN %1 USING COVERING INDEX %1.KdNr-Andere").arg(tabelle)});
            QCOMPARE(
                d.scalar(QString("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(tabelle, bedingung)).toInt(), 5);
        };
        pruefe("Kunden");
        // A name that is a word of SQL must not be taken for the condition's WHERE.
        d.renameTable("Kunden", "Where");
        pruefe("Where");
        d.redefineFields("Where", {{"Lfdnr", FieldType::AutoInc}, {"KdNr", FieldType::String, 20}});
        pruefe("Where");
        // Added where it is missing, and only there.
        d.exec("DROP INDEX \"Where.KdNr-Andere\"");
        QVERIFY(!d.indexExists("Where", "KdNr-Andere"));
        d.createIndex("Where", andere, QString(), true);
        d.createIndex("Where", andere, QString(), true);
        QVERIFY(d.indexExists("Where", "kdnr-andere"));
        pruefe("Where");
        QVERIFY_THROWS_EXCEPTION(Error, d.createIndex("Where", andere));
    }

    // RowStream only reads: a statement that writes is refused before it runs, whatever it writes.
    // WriteStatement only writes, runs many times with values bound anew each time, and counts rows.
    void readingAndWritingStatementsAreApart() {
        Database d("KAT_S");
        d.setLocation(tmp.filePath("s.tdbd"));
        d.open();
        d.exec("CREATE TABLE t (n INTEGER, s TEXT)");
        d.exec("INSERT INTO t (n, s) VALUES (1, 'a'), (2, 'b'), (3, 'c')");
        d.exec("CREATE TEMP TABLE tmp (n INTEGER)");
        const QStringList schreiben{"UPDATE t SET s = 'x'",
                                    "DELETE FROM t WHERE n = :n",
                                    "INSERT INTO t (n) SELECT n + 10 FROM t",
                                    "INSERT INTO tmp (n) VALUES (1)",
                                    "WITH z AS (SELECT 1) DELETE FROM t",
                                    "CREATE TABLE u (n INTEGER)"};
        for (const QString& sql : schreiben) {
            bool abgelehnt = false;
            try {
                RowStream r(d, sql);
                r.bind(":n", 1);
                while (r.next()) {
                }
            } catch (const Error& e) {
                abgelehnt = e.message().contains(sql);
            }
            QVERIFY2(abgelehnt, qPrintable(sql));
        }
        QCOMPARE(d.scalar("SELECT group_concat(n || s, ',') FROM t").toString(), QString("1a,2b,3c"));
        QCOMPARE(d.scalar("SELECT COUNT(*) FROM tmp").toInt(), 0);
        QVERIFY(!d.tableExists("u"));
        for (const QString& sql :
             {QString("SELECT n FROM t"), QString("WITH z AS (SELECT n FROM t) SELECT * FROM z")}) {
            RowStream r(d, sql);
            int zeilen = 0;
            while (r.next())
                ++zeilen;
            QCOMPARE(zeilen, 3);
            QVERIFY_THROWS_EXCEPTION(Error, WriteStatement(d, sql));
        }

        WriteStatement w(d, "UPDATE t SET s = :s WHERE n >= :n");
        w.bind(":n", 2);
        w.bind(":s", "y");
        QCOMPARE(w.run(), 2);
        w.bind(":n", 3);
        w.bind(":s", "z");
        QCOMPARE(w.run(), 1);
        // A value not bound again is not taken from the run before.
        w.bind(":s", "q");
        QCOMPARE(w.run(), 0);
        QCOMPARE(d.scalar("SELECT group_concat(n || s, ',') FROM t").toString(), QString("1a,2y,3z"));
        RowStream lies(d, "SELECT count(*) FROM t");
        QVERIFY(lies.next());
        QCOMPARE(lies.asLargeInt(0), 3);
        d.exec("DELETE FROM t WHERE n = 1");
        lies.restart();
        QVERIFY(lies.next());
        QCOMPARE(lies.asLargeInt(0), 2);
    }

    // Values bound by position ("?NNN" used twice takes one value) and by name in each spelling a
    // caller uses: with or without the colon, "@", and a name beyond ASCII.
    void bindsByPositionAndByName() {
        Database d("KAT_B");
        d.setLocation(tmp.filePath("b.tdbd"));
        d.open();
        d.exec("CREATE TABLE t (n INTEGER, m INTEGER, s TEXT)");
        WriteStatement neu(d, "INSERT INTO t (n, m, s) VALUES (?1, ?1, ?2)");
        neu.bind(1, 7);
        neu.bind(2, "sieben");
        QCOMPARE(neu.run(), 1);
        QCOMPARE(d.scalar("SELECT n || m || s FROM t").toString(), QString("77sieben"));

        const struct {
            const char* sql;
            QString name;
        } faelle[] = {{"UPDATE t SET s = :wert", ":wert"},
                      {"UPDATE t SET s = :wert", "wert"},
                      {"UPDATE t SET s = @wert", "@wert"},
                      {"UPDATE t SET s = :größe", ":größe"},
                      {"UPDATE t SET s = :größe", "größe"}};
        for (const auto& f : faelle) {
            WriteStatement w(d, f.sql);
            w.bind(f.name, f.name);
            QCOMPARE(w.run(), 1);
            QCOMPARE(d.scalar("SELECT s FROM t").toString(), f.name);
        }

        RowStream r(d, "SELECT s FROM t WHERE n = ?1 AND m = ?1");
        r.bind(1, 7);
        QVERIFY(r.next());
        r.bind(1, 8); // starts anew
        QVERIFY(!r.next());
    }

    // A commit that another workstation's reading holds off fails, and takes its changes back with it:
    // the connection holds no lock afterwards and begins its next transaction as usual.
    void failedCommitLeavesNothingOpen() {
        Database a("KAT_C1");
        a.setLocation(tmp.filePath("c.tdbd"));
        a.open();
        a.exec("CREATE TABLE t (n INTEGER)");
        Database leser("KAT_C2"), dritter("KAT_C3");
        leser.setLocation(a.location());
        dritter.setLocation(a.location());
        leser.open(true);
        dritter.open(true);
        a.setBusyTimeout(100);
        dritter.setBusyTimeout(1000);
        leser.begin();
        QCOMPARE(leser.scalar("SELECT COUNT(*) FROM t").toInt(), 0);
        {
            Database::Transaction tx(a, true);
            a.exec("INSERT INTO t VALUES (1)");
            QVERIFY_THROWS_EXCEPTION(Error, tx.commit());
        }
        leser.rollback();
        QVERIFY(!a.inTransaction());
        QCOMPARE(dritter.scalar("SELECT COUNT(*) FROM t").toInt(), 0);
        dritter.exec("INSERT INTO t VALUES (2)"); // no lock left behind
        {
            Database::Transaction tx(a, true);
            a.exec("INSERT INTO t VALUES (3)");
            tx.commit();
        }
        QCOMPARE(dritter.scalar("SELECT group_concat(n) FROM t").toString(), QString("2,3"));
    }

    // A table's fields as the schema stands at each open, whoever changed it: another workstation, this
    // connection, a table made anew under the same name, or one dropped.
    void fieldsFollowTheSchema() {
        Database a("KAT_F1"), b("KAT_F2");
        a.setLocation(tmp.filePath("f.tdbd"));
        a.open();
        a.createTable("Kunden", {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}});
        a.insertRow("Kunden", {{"Name", "Adler"}});
        b.setLocation(a.location());
        b.open(true);
        Table t;
        t.setDatabase(&a);
        t.setTableName("Kunden");
        const auto felder = [&] {
            t.open();
            QStringList out;
            for (int i = 0; i < t.fieldCount(); ++i)
                out << QStringLiteral("%1:%2").arg(t.field(i).fieldName()).arg(t.field(i).size());
            t.close();
            return out;
        };
        QCOMPARE(felder(), QStringList({"Lfdnr:0", "Name:20"}));
        QCOMPARE(felder(), QStringList({"Lfdnr:0", "Name:20"}));
        b.addField("Kunden", {"Ort", FieldType::String, 30});
        QCOMPARE(felder(), QStringList({"Lfdnr:0", "Name:20", "Ort:30"}));
        a.redefineFields(
            "Kunden",
            {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 40}, {"Ort", FieldType::String, 30}});
        QCOMPARE(felder(), QStringList({"Lfdnr:0", "Name:40", "Ort:30"}));
        a.renameField("Kunden", "Ort", "Stadt");
        QCOMPARE(felder(), QStringList({"Lfdnr:0", "Name:40", "Stadt:30"}));
        b.deleteTable("Kunden");
        b.createTable("Kunden", {{"Lfdnr", FieldType::AutoInc}, {"Plz", FieldType::String, 5}});
        QCOMPARE(felder(), QStringList({"Lfdnr:0", "Plz:5"}));
        b.deleteTable("Kunden");
        QVERIFY_THROWS_EXCEPTION(Error, t.open());
        QVERIFY(!t.active());
    }

    // The change mark moves with every write to the file, whichever connection wrote it, and with the
    // connection opened again; it stays while nobody writes.
    void changeMarkSeesEveryWriter() {
        Database a("KAT_M1"), b("KAT_M2");
        a.setLocation(tmp.filePath("m.tdbd"));
        a.open();
        a.exec("CREATE TABLE t (n INTEGER)");
        b.setLocation(a.location());
        b.open(true);
        Database::ChangeMark m = a.changeMark();
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM t").toInt(), 0);
        QCOMPARE(a.changeMark(), m);
        const std::function<void()> schreiber[] = {
            [&] { b.exec("INSERT INTO t VALUES (1)"); },
            [&] { a.exec("UPDATE t SET n = 2"); },
            [&] { a.exec("CREATE TABLE u (n INTEGER)"); },
            [&] {
                a.close();
                a.open(true);
            },
        };
        QVERIFY(m.settled);
        a.begin();
        QVERIFY(!a.changeMark().settled); // what the transaction wrote may yet be rolled back
        a.rollback();
        QCOMPARE(a.changeMark(), m);
        for (const auto& schreibe : schreiber) {
            schreibe();
            const Database::ChangeMark neu = a.changeMark();
            QVERIFY(!(neu == m));
            QCOMPARE(a.changeMark(), neu);
            m = neu;
        }
    }
};

QTEST_GUILESS_MAIN(TestDbKatalog)
#include "test_db_katalog.moc"
