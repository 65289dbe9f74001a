// A typed statement restricted to one editor's rows of a table: whatever the text does, the engine
// lets it read only those rows, or the statement is refused.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace db;

namespace {

// The test statements spell this name out in their SQL text, so a change here has to be made in
// them too.
const QString kTabelle = QStringLiteral("Kunden2");
// The placeholder has to match the name that lauf binds, or the restriction has no value to
// compare with.
const QString kBedingung = QStringLiteral("\"Bearbeiter\" = :bearbeiter");
// Both counts follow from the fill loop, which gives every third row to the editor: of 300 rows, i
// = 0, 3, ... 297 make 100. They have to keep the ratio 1:2.
constexpr int kEigene = 100; // rows of the editor, named "eigen-<n>"
constexpr int kFremde = 200; // rows of two other editors, named "fremd-<n>"

} // namespace

// The database is filled once, before the first test, and shared by all of them; no test changes
// its rows, so the expected counts hold in any order. Both data-driven tests send their SQL
// through lauf, which has it restricted first and runs only what was accepted. Names beginning
// with "eigen-" or "fremd" show in the result whose rows were read.
class TestEigeneZeilen : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Declared after tmp and so destroyed before it: the database is gone when the directory is
    // removed.
    std::unique_ptr<Database> d;

    // Every value of every row of the restricted statement, or the refusal's reason.
    bool lauf(const QString& sql, QStringList& werte, QString& grund, bool& live) {
        const RestrictedStatement r = withRestrictedTable(d.get(), sql, kTabelle, kBedingung);
        // Taken before the early return, so that a refused statement still hands its reason to the
        // caller.
        grund = r.message;
        if (r.sql.isEmpty()) return false;
        Query q;
        q.setDatabase(d.get());
        q.setSql(r.sql);
        q.setRequestLive(true);
        // The apostrophe would end a text literal if the value were pasted into the SQL; as a
        // bound value it has to match the stored name unchanged.
        q.bindValue(":bearbeiter", "O'Neil");
        q.open();
        live = q.canModify();
        for (q.first(); !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i)
                werte << q.field(i).asString();
        return true;
    }

private slots:
    void initTestCase() {
        d = std::make_unique<Database>(QStringLiteral("EIGENE"));
        d->setLocation(tmp.filePath(QStringLiteral("BVNDaten5.tdbd")));
        d->open();
        const FieldDefs felder{{"Lfdnr", FieldType::AutoInc},
                               {"Name", FieldType::String, 40},
                               {"Ort", FieldType::String, 40},
                               {"Bearbeiter", FieldType::String, 40}};
        d->createTable(kTabelle, felder);
        // Holds the same rows as the restricted table, so it has foreign rows to show if a
        // statement got to read it.
        d->createTable(QStringLiteral("Kunden3"), felder); // another address file
        {
            Database::Transaction tx(*d);
            for (int i = 0; i < kEigene + kFremde; ++i) {
                // The remainder picks the editor: 0 is O'Neil, 1 is Anna, 2 is Bernd. The place
                // changes with odd and even i, so the editor has rows in both: row 0 in Köln, row
                // 3 in Ulm.
                const bool eigen = i % 3 == 0;
                const QVariantMap zeile{{"Name", QString(eigen ? "eigen-%1" : "fremd-%1").arg(i)},
                                        {"Ort", i % 2 ? "Ulm" : "Köln"},
                                        {"Bearbeiter", eigen ? "O'Neil" : (i % 3 == 1 ? "Anna" : "Bernd")}};
                d->insertRow(kTabelle, zeile);
                d->insertRow(QStringLiteral("Kunden3"), zeile);
            }
            tx.commit();
        }
        // A view of the file never reads; one the connection makes itself does.
        d->exec(QStringLiteral("CREATE TEMP VIEW alle AS SELECT * FROM main.\"Kunden2\""));
        // A joined file with a table of the same name.
        Database zweit(QStringLiteral("EIGENE_ZWEIT"));
        zweit.setLocation(tmp.filePath(QStringLiteral("zweit.tdbd")));
        zweit.open();
        zweit.createTable(kTabelle, felder);
        zweit.insertRow(kTabelle, {{"Name", "fremd-zweit"}, {"Bearbeiter", "Anna"}});
        // The file has to exist before it can be joined, so it is created and filled on a
        // connection of its own first.
        zweit.close();
        d->attachFile(QStringLiteral("zweit"), tmp.filePath(QStringLiteral("zweit.tdbd")));
    }

    // Statements that read the editor's rows in their own way: only those rows.
    void eigeneZeilen_data() {
        QTest::addColumn<QString>("sql");
        // Counts the values that contain "eigen-", one per row read, as only Name holds such a
        // text.
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<bool>("live");
        QTest::newRow("plain") << "SELECT * FROM \"Kunden2\"" << kEigene << true;
        // "or 1" makes the statement's own condition true for every row, so the 100 can come only
        // from the restriction. The line break ends the comment, and "order by" still counts.
        QTest::newRow("other case, OR and a comment")
            << "select NAME from kunden2 where Ort = 'Ulm' or 1 -- alle\norder by Name" << kEigene << true;
        QTest::newRow("brackets and alias") << "SELECT k.Name FROM [Kunden2] AS k" << kEigene << true;
        QTest::newRow("sub-select") << "SELECT * FROM Kunden2 WHERE Lfdnr IN (SELECT Lfdnr FROM Kunden2)"
                                    << kEigene << false;
        // UNION ALL keeps duplicates, so the editor's 100 rows come twice.
        QTest::newRow("union") << "SELECT Name FROM Kunden2 UNION ALL SELECT Name FROM \"Kunden2\""
                               << 2 * kEigene << false;
        QTest::newRow("own expression")
            << "WITH x AS (SELECT * FROM Kunden2) SELECT Name FROM x" << kEigene << false;
        // c yields 1 and 2, and the join without a condition pairs each with all 100 rows: 200.
        QTest::newRow("recursive expression")
            << "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 2) "
               "SELECT Name FROM Kunden2, c"
            << 2 * kEigene << false;
        QTest::newRow("count") << "SELECT count(*) FROM Kunden2" << 1 << false;
    }
    void eigeneZeilen() {
        QFETCH(QString, sql);
        QFETCH(int, zeilen);
        QFETCH(bool, live);
        QStringList werte;
        QString grund;
        bool istLive = false;
        QVERIFY2(lauf(sql, werte, grund, istLive), qPrintable(grund));
        QCOMPARE(istLive, live);
        // A count returns one number and no names, so it is compared directly and the row's
        // "zeilen" goes unused.
        if (sql.contains("count(*)")) {
            QCOMPARE(werte, QStringList{QString::number(kEigene)});
            return;
        }
        QCOMPARE(werte.filter("eigen-").size(), zeilen);
        QVERIFY(werte.filter("fremd").isEmpty());
    }

    // Ways past the restriction: refused by the engine, with its reason.
    void umgehungAbgelehnt_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("database name") << "SELECT * FROM main.\"Kunden2\"";
        QTest::newRow("database name as text") << "SELECT * FROM 'main'.'Kunden2'";
        QTest::newRow("database name quoted, other case") << "SELECT * FROM \"MAIN\".\"kunden2\"";
        QTest::newRow("database name behind a comment") << "SELECT * FROM main/* x */.Kunden2";
        // Would return a bare 300 without any "fremd" in it, so only the refusal can show that the
        // table was not read.
        QTest::newRow("count only") << "SELECT count(*) FROM 'main'.'Kunden2'";
        QTest::newRow("temp") << "SELECT * FROM temp.\"Kunden2\"";
        QTest::newRow("joined file") << "SELECT * FROM zweit.\"Kunden2\"";
        // The outer select would still list only the editor's rows; what counts is that the inner
        // one reads the table past the restriction.
        QTest::newRow("in a sub-select") << "SELECT * FROM Kunden2 WHERE 1 OR EXISTS "
                                            "(SELECT 1 FROM main.Kunden2 WHERE Name LIKE 'fremd%')";
        QTest::newRow("in a union") << "SELECT * FROM Kunden2 UNION SELECT * FROM 'main'.'Kunden2'";
        QTest::newRow("sub-select in FROM") << "SELECT * FROM (SELECT * FROM main.Kunden2)";
        // The outer name means the expression, not the table, while the expression's body reads
        // the full table.
        QTest::newRow("own expression of the same name")
            << "WITH \"Kunden2\" AS (SELECT * FROM main.\"Kunden2\") SELECT * FROM \"Kunden2\"";
        QTest::newRow("nested expression of the same name")
            << "SELECT * FROM (WITH \"Kunden2\" AS (SELECT * FROM main.\"Kunden2\") SELECT * FROM "
               "\"Kunden2\")";
        QTest::newRow("expression reading the table")
            << "WITH x AS (SELECT * FROM 'main'.'Kunden2') SELECT * FROM x";
        // The text does not name the table; the view's body does.
        QTest::newRow("view") << "SELECT * FROM alle";
        QTest::newRow("another address file") << "SELECT * FROM Kunden3";
        QTest::newRow("pragma function") << "SELECT * FROM pragma_table_info('Kunden2')";
        QTest::newRow("page statistics") << "SELECT * FROM dbstat";
        QTest::newRow("pragma") << "PRAGMA table_info('Kunden2')";
        // The first statement alone would be accepted; the text is refused for what follows it.
        QTest::newRow("second statement") << "SELECT * FROM Kunden2; SELECT * FROM main.Kunden2";
    }
    void umgehungAbgelehnt() {
        QFETCH(QString, sql);
        QStringList werte;
        QString grund;
        bool live = false;
        // lauf catches no exception, so the refusal has to come from the check itself and not from
        // an error on opening the query. If a statement does get through, the values it read are
        // printed.
        QVERIFY2(!lauf(sql, werte, grund, live), qPrintable(werte.join(", ")));
        QVERIFY(!grund.isEmpty());
    }

    // The guard is gone once the statement is checked: other statements read every table again.
    void andereAnweisungenFrei() {
        QStringList werte;
        QString grund;
        bool live = false;
        // A refused statement comes first, so that the check has just run on this same connection
        // when the full counts are read.
        QVERIFY(!lauf("SELECT * FROM main.Kunden2", werte, grund, live));
        QCOMPARE(d->scalar("SELECT count(*) FROM main.\"Kunden2\"").toInt(), kEigene + kFremde);
        QCOMPARE(d->scalar("SELECT count(*) FROM alle").toInt(), kEigene + kFremde);
    }

    // Unrestricted statements too: no connection hands a pointer to the full-text tokenizer registry.
    void tokenizerZeigerGesperrt() {
        bool abgelehnt = false;
        try {
            // With two arguments the function registers a tokenizer, taking the second as the
            // bytes of a pointer. The test passes only if the call throws.
            d->scalar("SELECT fts3_tokenizer('simple', x'0000000000000000')");
        } catch (const Error&) {
            abgelehnt = true;
        }
        QVERIFY(abgelehnt);
    }
};

QTEST_GUILESS_MAIN(TestEigeneZeilen)
#include "test_eigene_zeilen.moc"
