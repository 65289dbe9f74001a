// What every connection sets up (quoted names, LIKE, cancelling, no code of the file), statement checks, the
// text cut, and how engine failures are classified.
#include "platform/db/BackgroundWork.h"
#include "platform/db/ConnectionTarget.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace db;

namespace {

// Runs the database layer against real files in a temporary directory and checks what callers see:
// row counts, result lists, query plans and the kind, file and text of a thrown Error. Each run
// starts with a new file holding the same six rows in Personen, and the expected numbers in the
// tests are counted from those six. Rows go in by statement, by Table cursor, by further
// connections and by background work, and are mostly counted again through the one shared
// connection. Tests with a _data partner run once for each row that partner adds.
FieldDefs felder() {
    return {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}, {"Ort", FieldType::String, 30}};
}

} // namespace

// QtTest calls init before and cleanup after every test slot, and also around every data row of
// one slot. So a test may create tables, break the file or close the connection without the next
// one noticing. Only process-wide settings outlive a test and have to be put back in cleanup.
class TestDbEngine : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared after dir, so it is also destroyed before it: the connection has to let go of its
    // file before the directory is removed.
    std::unique_ptr<Database> d;

    // Turns a throw into a value QCOMPARE can check. The message is written only when an Error was
    // caught, so a caller can also read an unchanged string as "nothing failed". Exceptions of
    // other types pass through.
    Error::Kind failureKind(const std::function<void()>& f, QString* message = nullptr) {
        try {
            f();
        } catch (const Error& e) {
            if (message) *message = e.message();
            return e.kind();
        }
        // Reached when f finished without an Error. The cast makes a value outside the named kinds
        // the tests expect, so a missing failure shows up as a failed comparison.
        return Error::Kind(-1);
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // The name given here is how a Table finds this connection when a test uses
        // setDatabaseName("ENGINE") instead of passing the pointer.
        d = std::make_unique<Database>("ENGINE");
        d->setLocation(dir->filePath("engine.tdbd"));
        d->open();
        d->createTable("Personen", felder());
        // Row order matters: Lfdnr is assigned in this order, so Müller is number 1. Names mix
        // umlauts, lower case, the LIKE wildcards % and _, and a character outside the first
        // Unicode plane. Adding a row changes the counts of 6 and the two Bonn rows other tests
        // rely on.
        d->exec("INSERT INTO Personen (Name, Ort) VALUES ('Müller', 'Ulm'), ('meier', 'Köln'), ('Ärger', "
                "'Essen'),"
                "('50% Rabatt', 'Bonn'), ('a_b', 'Bonn'), ('😀x', 'Jena')");
    }
    void cleanup() {
        // The limit is static and a test lowers it. It is reset here rather than at the end of
        // that test, because a failed check leaves the test early while cleanup still runs.
        DataSet::setResultMemoryLimit(qint64(256) << 20);
        // Closing comes before removing the directory, since some platforms refuse to delete a
        // file that is still open.
        d.reset();
        dir.reset();
    }

    void quotedNameThatIsNoColumnIsAnError() {
        QString msg;
        // SQLite can fall back to reading an unknown double-quoted name as a text. The condition
        // would then compare 'GibtEsNicht' with 'Ulm', match nothing and return 0, hiding a
        // misspelt column. The test demands an error instead.
        QCOMPARE(
            failureKind([&] { d->scalar(R"(SELECT COUNT(*) FROM Personen WHERE "GibtEsNicht" = 'Ulm')"); },
                        &msg),
            Error::Kind::Other);
        QVERIFY2(msg.contains("no such column: GibtEsNicht"), qPrintable(msg));
        // The same fallback in an index definition would quietly index a constant text, so this
        // has to fail as well.
        QVERIFY_THROWS_EXCEPTION(Error, d->exec(R"(CREATE INDEX ix ON Personen("Nix"))"));
        // A quoted name that is a column still works, and so do single-quoted texts.
        QCOMPARE(d->scalar(R"(SELECT COUNT(*) FROM Personen WHERE "Ort" = 'Bonn')").toInt(), 2);
    }

    // Another tool put a trigger and views into the file. No connection of the program runs them: a
    // row written by statement, cursor, a second workstation, a joined file or a worker leaves every
    // other row in place; a view reads as an error, even under a table's name.
    void codeOfTheFileNeverRuns() {
        d->exec("CREATE TABLE Protokoll (Text TEXT)");
        // Chosen so that one firing cannot be missed: it removes every row but the new one and
        // leaves an entry in Protokoll.
        d->exec("CREATE TRIGGER weg AFTER INSERT ON Personen BEGIN DELETE FROM Personen WHERE Lfdnr <> "
                "NEW.Lfdnr; INSERT INTO Protokoll VALUES ('lief'); END");
        d->exec("CREATE TRIGGER leeren AFTER UPDATE ON Personen BEGIN DELETE FROM Protokoll; END");
        d->exec("CREATE VIEW Sicht AS SELECT Name FROM Personen LIMIT 1");
        const QString joined = dir->filePath("verbunden.tdbd");
        {
            Database x("FREMDE_SICHT");
            x.setLocation(joined);
            x.open();
            x.createTable("Orte", felder());
            x.exec("INSERT INTO Orte (Name) VALUES ('a'), ('b')");
            x.exec("CREATE TRIGGER weg AFTER INSERT ON Orte BEGIN DELETE FROM Orte; END");
            // A view in place of a table of that name.
            x.exec("CREATE VIEW Personen AS SELECT * FROM Orte LIMIT 1");
        }
        d->exec("INSERT INTO Personen (Name) VALUES ('per Anweisung')");
        // The cursor path: append and post insert a row, edit and post then update one, so both
        // the insert and the update trigger get an occasion to fire.
        Table t;
        t.setDatabaseName("ENGINE");
        t.setTableName("Personen");
        t.open();
        t.append();
        t.fieldByName("Name").setAsString("per Formular");
        t.post();
        t.edit();
        t.fieldByName("Ort").setAsString("Ulm");
        t.post();
        t.close();
        {
            Database zweite("ZWEITE");
            zweite.setLocation(d->location());
            zweite.open();
            zweite.exec("INSERT INTO Personen (Name) VALUES ('nebenan')");
        }
        {
            // A further connection derived from the open one. It has to get the same setup as a
            // connection opened by hand, which is why its insert is counted separately.
            auto eigene = ConnectionTarget(*d).open();
            eigene->exec("INSERT INTO Personen (Name) VALUES ('eigene Verbindung')");
        }
        {
            BackgroundWork w(*d);
            w.writes("Personen");
            // Selects only row 1, so exactly one row, 'Müller!', is added. Had a trigger run
            // earlier, row 1 would be gone and nothing would be inserted.
            w.add("INSERT INTO Personen (Name) SELECT Name || '!' FROM Personen WHERE Lfdnr = 1");
            QVERIFY(w.run());
        }
        // Six rows from init plus one each from the statement, the cursor, the second connection,
        // the derived connection and the worker. A single trigger run would leave far fewer.
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Personen").toInt(), 6 + 5);
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Protokoll").toInt(), 0);
        QString msg;
        QCOMPARE(failureKind([&] { d->scalar("SELECT COUNT(*) FROM Sicht"); }, &msg), Error::Kind::Other);
        QVERIFY2(msg.contains("Sicht"), qPrintable(msg));

        // Attached to the running connection, the other file brings its own trigger and view. Orte
        // had two rows, so 3 after the insert shows that its trigger, which empties the table, did
        // not run.
        d->attachFile("x", joined);
        d->exec("INSERT INTO x.Orte (Name) VALUES ('c')");
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM x.Orte").toInt(), 3);
        QVERIFY_THROWS_EXCEPTION(Error, d->scalar("SELECT COUNT(*) FROM x.Personen"));
        d->detachFile("x");
        // Now the same file is opened directly, so that Personen is the view itself. A Table must
        // refuse to open it although the name is one the program uses for a table.
        Database sicht("SICHT_ALS_TABELLE");
        sicht.setLocation(joined);
        sicht.open();
        Table v;
        v.setDatabase(&sicht);
        v.setTableName("Personen");
        QVERIFY_THROWS_EXCEPTION(Error, v.open());

        // The schema is untrusted and cannot be written as text.
        QCOMPARE(d->scalar("PRAGMA trusted_schema").toInt(), 0);
        d->exec("PRAGMA writable_schema = ON");
        QVERIFY_THROWS_EXCEPTION(Error, d->exec("UPDATE sqlite_schema SET sql = sql"));
    }

    void likeFoldsCaseForAllOfUnicode_data() {
        QTest::addColumn<QString>("bedingung");
        QTest::addColumn<QStringList>("namen");
        QTest::newRow("umlaut upper") << "Name LIKE 'MÜLLER%'" << QStringList{"Müller"};
        QTest::newRow("umlaut lower") << "Name LIKE 'ä%'" << QStringList{"Ärger"};
        QTest::newRow("ascii") << "Name LIKE 'MEI%'" << QStringList{"meier"};
        QTest::newRow("inner") << "Name LIKE '%RG%'" << QStringList{"Ärger"};
        // The emoji takes two UTF-16 units but is one character, so a single _ has to cover it.
        QTest::newRow("one character, emoji") << "Name LIKE '_x'" << QStringList{"😀x"};
        // The first e or r found need not be the right one: in 'Ärger' the r before the g must be
        // passed over, and the last r has to end the text.
        QTest::newRow("backtracking") << "Name LIKE '%e%r'" << QStringList{"Müller", "Ärger", "meier"};
        // With the escape, the first % is a plain character and only the last one is a wildcard.
        QTest::newRow("escape percent") << R"(Name LIKE '50\% %' ESCAPE '\')" << QStringList{"50% Rabatt"};
        QTest::newRow("escape underscore") << R"(Name LIKE 'A\_B' ESCAPE '\')" << QStringList{"a_b"};
        QTest::newRow("unescaped underscore") << "Name LIKE 'a_b'" << QStringList{"a_b"};
        QTest::newRow("not like") << "Name NOT LIKE '%e%' AND Ort = 'Bonn'"
                                  << QStringList{"50% Rabatt", "a_b"};
        QTest::newRow("bound pattern") << "Name LIKE :p" << QStringList{"Müller"};
    }
    void likeFoldsCaseForAllOfUnicode() {
        QFETCH(QString, bedingung);
        QFETCH(QStringList, namen);
        QStringList got;
        Query q;
        q.setDatabase(d.get());
        q.setSql("SELECT Name FROM Personen WHERE " + bedingung + " ORDER BY Lfdnr");
        // Bound for every data row although only "bound pattern" contains :p, so binding a name
        // the statement lacks must do no harm.
        q.bindValue(":p", QString("mü%"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            got << q.fieldByName("Name").asString();
        // Both lists are sorted the same way by code unit, so the expected names can be written in
        // any order.
        std::sort(got.begin(), got.end());
        std::sort(namen.begin(), namen.end());
        QCOMPARE(got, namen);
    }

    // The same rows as folding every row, read through the index wherever the first letter allows:
    // letter case of all of Unicode (Kelvin sign, final sigma, Ohm sign), umlauts not their base letter.
    void foldedEqualsMatchesFoldingEveryRow_data() {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<int>("bereich"); // 0 none, 1 the texts starting like it, 2 hardly more than its own
        for (const char* w : {"Ä-1", "ä-10", "A-1", "MÜLLER", "Muller", "STRASSE", "straße", "K-7", "k-1500",
                              "ΣΊΣΥΦΟΣ", "ωmega", "ça", "x", "-"})
            QTest::newRow(w) << QString::fromUtf8(w) << 2;
        // Letters whose case variants sort apart (Å and the Angstrom sign), that sort as another letter
        // (Ḉ as ç), or beyond the first plane: the index reads up to them.
        QTest::newRow("Åsa") << QString::fromUtf8("Åsa") << 0;
        QTest::newRow("Ḉa") << QString::fromUtf8("Ḉa") << 0;
        QTest::newRow("supplementary") << QString::fromUtf8("𐐀x") << 0;
        // The inner Å has variants that sort apart, so the range can only use the text before it
        // and takes in all texts beginning with K-17.
        QTest::newRow("inner Å") << QString::fromUtf8("K-17Å") << 1;
    }
    void foldedEqualsMatchesFoldingEveryRow() {
        QFETCH(QString, wert);
        QFETCH(int, bereich);
        // Prepared beside this thread, as a window prepares it: the first comparison may come meanwhile.
        prepareFoldedEquals();
        // The index on KdNr is what the range conditions are expected to use; without it the plan
        // check below fails.
        d->createTable("Nummern", {{"Lfdnr", FieldType::AutoInc}, {"KdNr", FieldType::String, 20}},
                       {{"KdNr-00", {"KdNr"}}});
        // Fills K-1 to K-3000, so that a range that is too wide shows up clearly in the count at
        // the end.
        d->exec("INSERT INTO Nummern (KdNr) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                "WHERE x < 3000) SELECT 'K-' || x FROM c");
        // Spellings that fold together stand beside near misses such as A-1 for Ä-1 or K-17A for
        // K-17Å. A range that is too narrow loses the former, a comparison that is too loose picks
        // up the latter.
        for (const char* v :
             {"Ä-1",        "ä-1",        "A-1",      "a-1",     "Ä-10",     "ä-10",    "MÜLLER",
              "müller",     "Müller",     "Muller",   "Straße",  "STRASSE",  "straße",  "strasse",
              "Åsa",        "åsa",        "\u212Bsa", "Asa",     "\u212A-7", "k-7",     "K-17Å",
              "k-17å",      "K-17\u212B", "K-17A",    "ΣΊΣΥΦΟΣ", "σίσυφος",  "σίσυφοσ", "Ωmega",
              "\u2126mega", "ωmega",      "𐐀x",       "𐐨x",      "Ḉa",       "ḉa",      "ça",
              "Ça",         "ca",         "X",        "x",       "-",        ""})
            d->exec("INSERT INTO Nummern (KdNr) VALUES (?)", {}, {QString::fromUtf8(v)});
        // Returns the matching numbers sorted, so two conditions can be compared whatever order
        // the index or a full scan delivers. The values are bound by position as :w0, :w1 and so
        // on.
        const auto liste = [&](const QString& sql, const QVariantList& werte) {
            QStringList r;
            Query q;
            q.setDatabase(d.get());
            q.setSql("SELECT KdNr FROM Nummern WHERE " + sql);
            for (int i = 0; i < werte.size(); ++i)
                q.bindValue(QString(":w%1").arg(i), werte[i]);
            q.open();
            for (q.first(); !q.eof(); q.next())
                r << q.fieldByName("KdNr").asString();
            r.sort();
            return r;
        };
        BoundCondition b = foldedEquals("KdNr", wert);
        QCOMPARE(b.sql.contains(">="), bereich > 0);
        // Query binds by name, so each ? is numbered from left to right: "KdNr >= ? AND KdNr < ?"
        // becomes "KdNr >= :w0 AND KdNr < :w1". The numbers must follow the order of b.values. The
        // loop ends once no ? is left.
        for (int i = 0; b.sql.contains('?'); ++i)
            b.sql.replace(b.sql.indexOf('?'), 1, QString(":w%1").arg(i));
        // The reference result: folds every row without any range. The condition from foldedEquals
        // must return exactly these rows.
        const QStringList alle = liste("bvfold(KdNr) = bvfold(:w0)", {wert});
        QVERIFY(!alle.isEmpty() || wert == "k-1500");
        QCOMPARE(liste(b.sql, b.values), alle);
        // Only conditions with a range are checked here. The first two entries of b.values are
        // taken as its lower bound, included, and its upper bound, excluded; the count below
        // depends on that order.
        if (bereich > 0) {
            QString plan;
            Query p;
            p.setDatabase(d.get());
            p.setSql("EXPLAIN QUERY PLAN SELECT KdNr FROM Nummern WHERE " + b.sql);
            for (int i = 0; i < b.values.size(); ++i)
                p.bindValue(QString(":w%1").arg(i), b.values[i]);
            p.open();
            for (p.first(); !p.eof(); p.next())
                plan += p.fieldByName("detail").asString();
            // SQLite names the index in the detail column of the plan. Equal results alone would
            // not reveal a full scan.
            QVERIFY2(plan.contains("INDEX"), qPrintable(plan));
            // The range holds the matches and little else.
            const int imBereich = d->scalar("SELECT count(*) FROM Nummern WHERE KdNr >= ? AND KdNr < ?", {},
                                            {b.values[0], b.values[1]})
                                      .toInt();
            // For K-17Å the generated numbers give 1 + 10 + 100 = 111 texts (K-17, K-170 to K-179,
            // K-1700 to K-1799), and four inserted spellings make 115, just under 120. The other
            // ranges may hold at most 6 rows.
            QVERIFY2(imBereich <= (bereich == 2 ? 6 : 120), qPrintable(QString::number(imBereich)));
        }
    }

    // Fixes the edges of the LIKE function: NULL on either side gives NULL, a number is compared
    // as text, % also matches an empty text, a pattern must reach the end of the text, and an
    // escape of two characters is an error.
    void likeNullsAndBadEscape() {
        QVERIFY(d->scalar("SELECT NULL LIKE 'a'").isNull());
        QVERIFY(d->scalar("SELECT 'a' LIKE NULL").isNull());
        QCOMPARE(d->scalar("SELECT 123 LIKE '1%'").toInt(), 1);
        QCOMPARE(d->scalar("SELECT '' LIKE '%'").toInt(), 1);
        QCOMPARE(d->scalar("SELECT 'abc' LIKE '%b'").toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(Error, d->scalar("SELECT 'a' LIKE 'a' ESCAPE 'xy'"));
    }

    void textIsCutOnWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gespeichert");
        // One short of the 20 that Name holds, so whatever follows straddles the limit.
        const QString x19(19, QLatin1Char('x'));
        QTest::newRow("emoji at the width") << x19 + "😀" << x19;
        // Cutting at 20 would keep the e and drop its accent, leaving a different letter. Both go,
        // and 19 characters remain.
        QTest::newRow("combining accent at the width") << x19 + "e\u0301" << x19;
        QTest::newRow("plain") << QString(25, QLatin1Char('y')) << QString(20, QLatin1Char('y'));
        // The width counts UTF-16 units: the emoji uses 2 of the 20, which leaves room for 18
        // letters.
        QTest::newRow("emoji inside")
            << "😀" + QString(30, QLatin1Char('z')) << "😀" + QString(18, QLatin1Char('z'));
    }
    // Writes through the cursor, since that is where the text is cut, and reads back by statement
    // the row with the highest Lfdnr, the one just added.
    void textIsCutOnWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, gespeichert);
        Table t;
        t.setDatabase(d.get());
        t.setTableName("Personen");
        t.open();
        t.append();
        t.fieldByName("Name").setAsString(text);
        t.post();
        QCOMPARE(d->scalar("SELECT Name FROM Personen ORDER BY Lfdnr DESC LIMIT 1").toString(), gespeichert);
    }

    void typedStatementIsCheckedOnItsOwn_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QString>("anweisung");
        using C = Query::Check;
        QTest::newRow("plain") << "SELECT * FROM Personen" << int(C::Ok) << "SELECT * FROM Personen";
        QTest::newRow("semicolon and comment")
            << "SELECT Name FROM Personen; -- Notiz" << int(C::Ok) << "SELECT Name FROM Personen";
        // For an accepted text the returned statement ends before the semicolon and the trailing
        // comment, while a leading comment stays part of it.
        QTest::newRow("comments around")
            << "/* vorne */ SELECT 1 -- hinten;\n;;" << int(C::Ok) << "/* vorne */ SELECT 1";
        QTest::newRow("open comment at the end") << "SELECT 1 /* offen" << int(C::Ok) << "SELECT 1";
        QTest::newRow("with") << "WITH x AS (SELECT 1 AS a) SELECT a FROM x" << int(C::Ok)
                              << "WITH x AS (SELECT 1 AS a) SELECT a FROM x";
        QTest::newRow("delete") << "DELETE FROM Personen" << int(C::Writes) << "";
        QTest::newRow("write inside with")
            << "WITH x AS (SELECT 1) DELETE FROM Personen" << int(C::Writes) << "";
        QTest::newRow("create") << "CREATE TABLE y (a)" << int(C::Writes) << "";
        // A write anywhere outranks the complaint about several statements, whereas two reads give
        // Several.
        QTest::newRow("read, then write") << "SELECT 1; DELETE FROM Personen" << int(C::Writes) << "";
        QTest::newRow("two reads") << "SELECT 1; SELECT 2" << int(C::Several) << "";
        QTest::newRow("syntax") << "SELEC 1" << int(C::Invalid) << "";
        QTest::newRow("empty") << "  -- nur Kommentar" << int(C::Invalid) << "";
        // Put between brackets as a subquery, this text would close the bracket itself and comment
        // out the rest. It has to be judged as it stands, where the stray bracket is a syntax
        // error.
        QTest::newRow("closing bracket")
            << R"(SELECT * FROM "Personen") UNION ALL SELECT * FROM "Personen" /*)" << int(C::Invalid) << "";
    }
    void typedStatementIsCheckedOnItsOwn() {
        QFETCH(QString, sql);
        QFETCH(int, ergebnis);
        QFETCH(QString, anweisung);
        const Query::Check c = Query::checkSingleRead(d.get(), sql);
        QCOMPARE(int(c.result), ergebnis);
        if (ergebnis == Query::Check::Ok) QCOMPARE(c.statement, anweisung);
        if (ergebnis == Query::Check::Invalid) QVERIFY(!c.message.isEmpty());
        // The check must not execute anything: after the DELETE rows as well, all six rows are
        // still there.
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Personen").toInt(), 6);
    }

    void runawayResultIsRefusedInTime() {
        DataSet::setResultMemoryLimit(qint64(32) << 20);
        Query q;
        q.setDatabase(d.get());
        // The recursion has no end, so open can only return because the limit of 32 MiB stops the
        // reading.
        q.setSql("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c");
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(failureKind([&] { q.open(); }), Error::Kind::TooLarge);
        QVERIFY(clock.elapsed() < 20000);
        // A refused result leaves the query closed, so the same object can take a new statement
        // below.
        QVERIFY(!q.active());
        // A result within the limit is read as before.
        q.setSql("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT 5000) SELECT x FROM c");
        q.open();
        QCOMPARE(q.recordCount(), 5000);
    }

    void longStatementCanBeCancelled() {
        QElapsedTimer clock;
        clock.start();
        QString besetzt;
        int gefragt = 0;
        {
            // While the scope lives, the running statement calls this function again and again;
            // returning true cancels it. It does so after 300 ms, and the endless count then fails
            // as Interrupted.
            CancelCheckScope scope([&] {
                ++gefragt;
                // Meanwhile the connection refuses other statements instead of misusing the engine.
                if (besetzt.isEmpty()) failureKind([&] { d->scalar("SELECT 1"); }, &besetzt);
                return clock.elapsed() > 300;
            });
            QCOMPARE(failureKind([&] {
                         d->scalar("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT "
                                   "count(*) FROM c");
                     }),
                     Error::Kind::Interrupted);
        }
        // More than one call shows that the function is asked repeatedly and that a false answer
        // lets the statement go on.
        QVERIFY(gefragt > 1);
        QVERIFY(clock.elapsed() < 10000);
        // Filled only if the nested statement threw. An empty text would mean it was let through
        // on the busy connection.
        QVERIFY(!besetzt.isEmpty());
        // Outside a scope nothing is asked, and the connection works again.
        QCOMPARE(d->scalar("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT 100000) "
                           "SELECT count(*) FROM c")
                     .toInt(),
                 100000);
    }

    void failuresNameTheirFileAndKind() {
        // A file that is no database.
        const QString kaputt = dir->filePath("kaputt.tdbd");
        QFile f(kaputt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        f.close();
        Database k("KAPUTT");
        k.setLocation(kaputt);
        try {
            k.open();
            QFAIL("opened");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::NotADatabase);
            QCOMPARE(e.file(), kaputt);
            QVERIFY(e.message().contains("file is not a database"));
        }
        // A database whose pages were overwritten.
        {
            const QString beschaedigt = dir->filePath("beschaedigt.tdbd");
            {
                // The inner block closes the connection, so the file is completely written before
                // its bytes are changed from outside.
                Database b("BESCHAEDIGT");
                b.setLocation(beschaedigt);
                b.open();
                b.createTable("Viele", felder());
                // One transaction around the 2000 inserts saves a commit for each row.
                b.begin();
                for (int i = 0; i < 2000; ++i)
                    b.exec("INSERT INTO Viele (Name, Ort) VALUES (:n, 'Ort')",
                           {{":n", QString("Name %1").arg(i)}});
                b.commit();
            }
            QFile f2(beschaedigt);
            QVERIFY(f2.open(QIODevice::ReadWrite));
            // The first 12288 bytes, including the file header, stay intact and the next 16384 are
            // overwritten. The file therefore still passes for a database, and the failure is
            // Corrupt rather than NotADatabase.
            f2.seek(4096 * 3);
            f2.write(QByteArray(4096 * 4, '\xff'));
            f2.close();
            Database b("BESCHAEDIGT");
            b.setLocation(beschaedigt);
            try {
                b.open();
                // Comparing two columns forces the engine to read the rows themselves and so to
                // reach the overwritten part.
                b.scalar("SELECT COUNT(*) FROM Viele WHERE Ort <> Name");
                QFAIL("read a damaged file");
            } catch (const Error& e) {
                QCOMPARE(e.kind(), Error::Kind::Corrupt);
                QCOMPARE(e.file(), beschaedigt);
            }
        }
        // Another workstation holds the write lock.
        Database zweite("ZWEITE");
        zweite.setLocation(d->location());
        // Keeps the wait for the lock short, as the lock is not released until the insert has
        // failed.
        zweite.setBusyTimeout(100);
        zweite.open();
        // No write follows on this connection, so begin(true) itself must take the write lock;
        // otherwise the insert of the second one would succeed.
        d->begin(true);
        QString msg;
        QCOMPARE(failureKind([&] { zweite.exec("INSERT INTO Personen (Name) VALUES ('x')"); }, &msg),
                 Error::Kind::Busy);
        d->rollback();
        // Codes of the engine by their kind.
        QCOMPARE(Error("attempt to write a readonly database", 8).kind(), Error::Kind::ReadOnly);
        QCOMPARE(Error("database disk image is malformed", 11).kind(), Error::Kind::Corrupt);
        // Without an engine code the kind stays Other.
        QCOMPARE(Error("ours").kind(), Error::Kind::Other);
    }

    // Another workstation restores the folder: a file of the same name takes the place of the open one,
    // or the open one is moved away or deleted. The connection says which file, refuses every write as
    // "replaced" (not "read-only"), and once opened again reads what is there now. Writes of another
    // connection into the same file are no replacement.
    void replacedFileIsToldAsSuch_data() {
        QTest::addColumn<QString>("wie");
        QTest::newRow("renamed over") << "ersetzt";
        QTest::newRow("moved aside, new one in") << "beiseite";
        QTest::newRow("deleted") << "geloescht";
        QTest::newRow("joined file renamed over") << "verbunden";
    }
    void replacedFileIsToldAsSuch() {
        QFETCH(QString, wie);
        const QString pfad = d->location(), neu = dir->filePath("neu.tdbd"),
                      extra = dir->filePath("extra.tdbd");
        {
            Database x("EXTRA");
            x.setLocation(extra);
            x.open();
            x.exec("CREATE TABLE Notiz (Text TEXT)");
        }
        // Copied before the other connection adds its row, so the copy has six rows in Personen
        // and the original gets seven. The count after reopening tells the two files apart.
        QVERIFY(QFile::copy(wie == "verbunden" ? extra : pfad, neu));
        if (wie == "verbunden") d->attachFile("x", extra);
        // Opened while the file is still in place, so that it later posts from a cursor whose file
        // has been replaced underneath it.
        Table liste;
        liste.setDatabaseName("ENGINE");
        liste.setTableName("Personen");
        liste.open();
        QCOMPARE(liste.recordCount(), 6);
        {
            Database andere("ANDERE");
            andere.setLocation(pfad);
            andere.open();
            andere.exec("INSERT INTO Personen (Name) VALUES ('von nebenan')");
        }
        // An empty path means nothing was replaced; the row just written by the other connection
        // must not count.
        QCOMPARE(d->replacedFile(), QString());
        const QString ersetzt = wie == "verbunden" ? extra : pfad;
        // std::rename needs the path in the file system's encoding. It is used because
        // QFile::rename refuses to replace an existing file, which is the very case tested here.
        const auto zeigen = [](const QString& p) { return QFile::encodeName(p); };
        if (wie == "beiseite")
            QCOMPARE(std::rename(zeigen(pfad).constData(), zeigen(dir->filePath("alt.tdbd")).constData()), 0);
        if (wie == "geloescht")
            QVERIFY(QFile::remove(pfad));
        else
            QCOMPARE(std::rename(zeigen(neu).constData(), zeigen(ersetzt).constData()), 0);
        QCOMPARE(d->replacedFile(), ersetzt);

        // The counter is static and keeps its value across data rows, so only the difference is
        // compared: one for the refused statement and one for the refused post.
        const quint64 vorher = Database::replacedCount();
        // The engine refuses a statement's write; the layer refuses a cursor's before it writes.
        try {
            d->exec(wie == "verbunden" ? "INSERT INTO x.Notiz (Text) VALUES ('a')"
                                       : "INSERT INTO Personen (Name) VALUES ('verloren')");
            QFAIL("wrote on a replaced file");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Replaced);
        }
        liste.first();
        liste.edit();
        liste.fieldByName("Name").setAsString("verloren");
        try {
            liste.post();
            QFAIL("posted on a replaced file");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Replaced);
            QCOMPARE(e.file(), ersetzt);
        }
        // The refused post keeps the row in edit state, so the input is not lost. It has to be
        // cancelled explicitly.
        QCOMPARE(liste.state(), DataSet::State::Edit);
        liste.cancel();
        QCOMPARE(Database::replacedCount(), vorher + 2);

        d->close();
        // After a deletion nothing lies at the path any more, so there is no file to open again.
        if (wie == "geloescht") return;
        d->open(true);
        QCOMPARE(d->replacedFile(), QString());
        // The file now at the path: without the other connection's row.
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Personen").toInt(), wie == "verbunden" ? 7 : 6);
        // Writing must work again after reopening; the refusal ends with the old connection.
        d->exec("INSERT INTO Personen (Name) VALUES ('neu')");
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in a source file rather than a header.
QTEST_GUILESS_MAIN(TestDbEngine)
#include "test_db_engine.moc"
