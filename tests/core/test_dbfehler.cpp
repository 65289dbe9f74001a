// A row a file's definition refuses: the German text names the file (a joined one where the table is
// there), the table and the rule, and says that trying again does not help.
#include "core/DbFehler.h"
#include "platform/db/Database.h"
#include "platform/db/FileCode.h"

#include <QTemporaryDir>
#include <QtTest>

// Provokes writes that SQLite refuses and checks the text dbFehlerText builds from the caught
// db::Error. The first test is driven by a table of statements; the second covers a trigger, which
// needs its connection opened in a special way.
class TestDbFehler : public QObject {
    Q_OBJECT

private slots:
    void abgewieseneZeile_data() {
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("schreiben");
        // Pieces that must each occur somewhere in the text. Listing "neben.tdbd" also switches
        // off the check for the main file's name further down.
        QTest::addColumn<QStringList>("genannt");
        // Compared in both directions, so a text that wrongly blames an outside change fails as
        // well. Only the unique row expects false.
        QTest::addColumn<bool>("aussenGeaendert");
        QTest::newRow("named check")
            << "CREATE TABLE a1stamm2 (Lfdnr INTEGER CONSTRAINT nur_grosse CHECK (Lfdnr > 1000))"
            << "INSERT INTO a1stamm2 (Lfdnr) VALUES (1)" << QStringList{"a1stamm2", "nur_grosse", "CHECK"}
            << true;
        QTest::newRow("check without a name")
            << "CREATE TABLE \"Kunden-2\" (Name TEXT CHECK (length(Name) > 3))"
            << "INSERT INTO \"Kunden-2\" (Name) VALUES ('ab')" << QStringList{"Kunden-2", "length(Name) > 3"}
            << true;
        QTest::newRow("not null") << "CREATE TABLE Kunden (Name TEXT, EMail1 TEXT NOT NULL)"
                                  << "INSERT INTO Kunden (Name, EMail1) VALUES ('a', NULL)"
                                  << QStringList{"Kunden", "EMail1", "NOT NULL"} << true;
        // The conflict clause and the schema prefix stand between UPDATE and the table name, and
        // Kunden must still be named.
        QTest::newRow("not null on update")
            << "CREATE TABLE Kunden (Name TEXT NOT NULL)"
            << "UPDATE OR ABORT main.Kunden SET Name = NULL" << QStringList{"Kunden", "Name"} << true;
        QTest::newRow("unique") << "CREATE TABLE Kunden (KdNr TEXT UNIQUE)"
                                << "INSERT INTO Kunden (KdNr) VALUES ('K-1')"
                                << QStringList{"Kunden", "KdNr", "UNIQUE"} << false;
        // An INTEGER PRIMARY KEY is SQLite's rowid and refuses 'eins'; a plain INTEGER column
        // would store the text and no error would come.
        QTest::newRow("type") << "CREATE TABLE Kunden (Lfdnr INTEGER PRIMARY KEY)"
                              << "INSERT INTO Kunden (Lfdnr) VALUES ('eins')" << QStringList{"Kunden", "Typ"}
                              << true;
        QTest::newRow("joined file") << "CREATE TABLE neben.Kundenzu (Notiz TEXT CHECK (Notiz <> 'x'))"
                                     << "INSERT INTO \"neben\".\"Kundenzu\" (Notiz) VALUES ('x')"
                                     << QStringList{"Kundenzu", "neben.tdbd"} << true;
    }
    void abgewieseneZeile() {
        QFETCH(QString, tabelle);
        QFETCH(QString, schreiben);
        QFETCH(QStringList, genannt);
        QFETCH(bool, aussenGeaendert);
        QTemporaryDir tmp;
        {
            // The block ends this connection object before the main one attaches the file.
            db::Database neben("DBFEHLER_NEBEN");
            neben.setLocation(tmp.filePath("neben.tdbd"));
            neben.open();
        }
        db::Database d("DBFEHLER");
        d.setLocation(tmp.filePath("haupt.tdbd"));
        d.open();
        // The alias must stay "neben", because the joined case uses it as schema name in both its
        // statements.
        d.attachFile("neben", tmp.filePath("neben.tdbd"));
        d.exec(tabelle);
        // A row already there for the unique and the update cases.
        if (schreiben.startsWith("UPDATE") || tabelle.contains("UNIQUE"))
            d.exec(QStringLiteral("INSERT INTO Kunden VALUES (%1)")
                       .arg(tabelle.contains("UNIQUE") ? "'K-1'" : "'a'"));
        try {
            // Must throw: if the write goes through, QFAIL records the failure and leaves the
            // test.
            d.exec(schreiben);
            QFAIL("the file took the row");
        } catch (const db::Error& e) {
            QCOMPARE(e.kind(), db::Error::Kind::Constraint);
            const QString text = dbFehlerText(e);
            for (const QString& wort : genannt)
                QVERIFY2(text.contains(wort), qPrintable(text));
            // Cases in the main file don't list its name, so it is checked here for all of them.
            if (!genannt.contains("neben.tdbd")) QVERIFY2(text.contains("haupt.tdbd"), qPrintable(text));
            // The same row would break the same rule again, so the text must not suggest a retry.
            QVERIFY2(!text.contains("noch einmal"), qPrintable(text));
            QVERIFY2(text.contains("hilft"), qPrintable(text));
            QCOMPARE(text.contains("außerhalb dieses Programms geändert"), aussenGeaendert);
            QVERIFY(!e.message().isEmpty());
        }
        d.close();
    }

    // The same for a trigger of the file that refuses the row (the program's connections run none).
    void triggerDerDatei() {
        QTemporaryDir tmp;
        // On only around open(). The trigger must still fire on d after the switch is back off,
        // and no failing check below can leave it on for later tests.
        db::testing::runFileCode(true);
        db::Database d("DBFEHLER_TRIGGER");
        d.setLocation(tmp.filePath("haupt.tdbd"));
        d.open();
        db::testing::runFileCode(false);
        d.exec("CREATE TABLE Kunden (Name TEXT)");
        // The RAISE text names neither the table nor a trigger, so dbFehlerText has to find both
        // words checked below elsewhere.
        d.exec("CREATE TRIGGER nein BEFORE INSERT ON Kunden BEGIN SELECT RAISE(ABORT, 'nicht hier'); END");
        try {
            d.exec("INSERT INTO Kunden (Name) VALUES ('a')");
            QFAIL("the file took the row");
        } catch (const db::Error& e) {
            const QString text = dbFehlerText(e);
            QVERIFY2(text.contains("Kunden") && text.contains("Trigger") && text.contains("haupt.tdbd"),
                     qPrintable(text));
            QVERIFY(!text.contains("noch einmal"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDbFehler)
#include "test_dbfehler.moc"
