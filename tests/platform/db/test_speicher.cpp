// Memory of cursors over a session: a closed or narrowed list gives back what its keys took.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace db;

class TestSpeicher : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> d;
    static constexpr int kZeilen = 200000;

    void warteAufSchluessel(DataSet& ds) { QTRY_VERIFY_WITH_TIMEOUT(ds.keysComplete(), 120000); }

private slots:
    void initTestCase() {
        dir = std::make_unique<QTemporaryDir>();
        d = std::make_unique<Database>("SPEICHERDB");
        d->setLocation(dir->filePath("speicher.tdbd"));
        d->open();
        d->createTable(
            "Personen",
            {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}, {"Ort", FieldType::String, 30}},
            {{"Name", {"Name"}}});
        // Names in another order than the keys, so that a lookup by key needs the key index.
        d->exec(QStringLiteral("INSERT INTO Personen (Name, Ort) "
                               "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                               "SELECT printf('N%07d', (x * 7919) % %2), 'Ort' || (x % 10) FROM c")
                    .arg(kZeilen - 1)
                    .arg(kZeilen));
    }
    void cleanupTestCase() {
        d.reset();
        dir.reset();
    }

    // A list of 200,000 keys in name order, looked up by key often enough to build its key index:
    // closed, it holds nothing; narrowed by a filter to ten rows, it holds what ten rows take.
    void schluesselWerdenFreigegeben_data() {
        QTest::addColumn<bool>("filtern");
        QTest::newRow("geschlossen") << false;
        QTest::newRow("gefiltert") << true;
    }
    void schluesselWerdenFreigegeben() {
        QFETCH(bool, filtern);
        Table t;
        t.setDatabaseName("SPEICHERDB");
        t.setTableName("Personen");
        t.setIndexName("Name");
        t.open();
        warteAufSchluessel(t);
        QCOMPARE(t.recordCount(), kZeilen);
        for (qint64 k = 1; k <= 40; ++k)
            QVERIFY(t.findKey(k * 1000));
        QVERIFY2(t.memoryHeld() >= qint64(kZeilen) * 24, qPrintable(QString::number(t.memoryHeld())));
        if (filtern) {
            t.setFilter(QStringLiteral("Name = 'N0000123' OR Name = 'N0000124'"));
            t.setFiltered(true);
            warteAufSchluessel(t);
            QCOMPARE(t.recordCount(), 2);
            // Rows read for the screen aside, no trace of the 200,000 keys.
            QVERIFY2(t.memoryHeld() < 64 * 1024, qPrintable(QString::number(t.memoryHeld())));
        } else {
            t.close();
            QCOMPARE(t.memoryHeld(), qint64(0));
        }
    }
};

QTEST_MAIN(TestSpeicher)
#include "test_speicher.moc"
