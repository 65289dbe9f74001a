/*
 * Runs each row of a table of cases against a new database file that two connections have open. A
 * row carries a lambda, the name that connection b must read for Nr 1 afterwards, and whether
 * cursor t is still in edit mode. QtTest calls init and cleanup around each row, so no case sees
 * another's data or trigger. The function faelle puts the cursor on Nr 1, runs the lambda and then
 * compares edit state, transaction state and stored rows.
 */
#include "platform/db/Database.h"
#include "platform/db/FileCode.h"
#include "platform/db/Table.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace db;

// Declared ahead because Fall takes a reference to the class, whose data function in turn uses
// Fall.
class TestBearbeitung;
using Fall = std::function<void(TestBearbeitung&)>;
// addColumn and QFETCH pass the lambda through Qt's meta type system.
Q_DECLARE_METATYPE(Fall)

// Two workstations on one file: edits are posted or cancelled, never half-written.
class TestBearbeitung : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> a; // this workstation
    std::unique_ptr<Database> b; // another one
    std::unique_ptr<Table> t;    // a's cursor on the table

    // Gives an empty text when no row has this number, which is how the cases express a deleted
    // row.
    QString name(Database& d, int nr) {
        return d.scalar("SELECT Name FROM Kunden WHERE Nr = ?", {}, {nr}).toString();
    }

private slots:
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        a = std::make_unique<Database>("PLATZ_A");
        a->setLocation(dir->filePath("k.tdbd"));
        a->open();
        a->createTable(
            "Kunden",
            {{"Lfdnr", FieldType::AutoInc}, {"Nr", FieldType::Integer}, {"Name", FieldType::String, 40}});
        // Nr 1 is the row the cases work on; Nr 2 serves as the control that must keep its name.
        for (int i = 1; i <= 3; ++i)
            a->exec("INSERT INTO Kunden (Nr, Name) VALUES (?, ?)", {},
                    {i, QStringLiteral("Kunde %1").arg(i)});
        b = std::make_unique<Database>("PLATZ_B");
        b->setLocation(dir->filePath("k.tdbd"));
        b->open();
        t = std::make_unique<Table>();
        t->setDatabase(a.get());
        t->setTableName("Kunden");
        t->open();
    }
    void cleanup() {
        // The cursor goes before its connection, and both connections before the directory that
        // holds their file.
        t.reset();
        b.reset();
        a.reset();
        dir.reset();
    }

    void faelle_data() {
        QTest::addColumn<Fall>("fall");
        QTest::addColumn<QString>("nameB");   // what the other workstation reads for Nr 1 afterwards
        QTest::addColumn<bool>("bearbeitet"); // the cursor is still in edit mode

        // No edit() call is needed: constructing the guard puts the table into edit mode.
        QTest::newRow("guard posts") << Fall([](TestBearbeitung& x) {
            EditGuard e(*x.t);
            x.t->fieldByName("Name").setAsString("Neu");
            e.post();
        }) << "Neu" << false;
        // The throw skips post, so the guard's destructor has to cancel while the stack unwinds.
        QTest::newRow("guard cancels on an exception") << Fall([](TestBearbeitung& x) {
            try {
                EditGuard e(*x.t);
                x.t->fieldByName("Name").setAsString("Halb");
                throw std::runtime_error("Abbruch");
            } catch (const std::runtime_error&) {
            }
        }) << "Kunde 1" << false;
        // Each call that would leave the row must throw and keep the edit open, hence the expected
        // true.
        QTest::newRow("a move does not post") << Fall([](TestBearbeitung& x) {
            x.t->edit();
            x.t->fieldByName("Name").setAsString("Halb");
            QVERIFY_THROWS_EXCEPTION(Error, x.t->next());
            QVERIFY_THROWS_EXCEPTION(Error, x.t->refresh());
            QVERIFY_THROWS_EXCEPTION(Error, x.t->append());
            QVERIFY_THROWS_EXCEPTION(Error, x.t->locate("Nr", 2));
        }) << "Kunde 1" << true;
        QTest::newRow("row deleted by the other workstation") << Fall([](TestBearbeitung& x) {
            EditGuard e(*x.t);
            x.t->fieldByName("Name").setAsString("Verloren");
            // This goes through while a's edit is open, so an open edit holds no write lock on the
            // file.
            x.b->exec("DELETE FROM Kunden WHERE Nr = 1");
            try {
                e.post();
                QFAIL("post wrote nothing and said nothing");
            } catch (const Error& err) {
                QVERIFY2(err.message().contains(QStringLiteral("gelöscht")), qPrintable(err.message()));
                QVERIFY(err.message().contains(QStringLiteral("Kunden")));
            }
            // A failed post leaves the edit open; the guard ends it on leaving the lambda, so the
            // row expects false.
            QCOMPARE(x.t->state(), DataSet::State::Edit);
        }) << "" << false;
        QTest::newRow("row that refuses the change is not reported deleted") << Fall([](TestBearbeitung& x) {
            // RAISE(IGNORE) drops the update without an error. The statement then changes zero
            // rows, exactly as for a deleted row, and post has to tell the two apart.
            x.b->exec("CREATE TRIGGER halt BEFORE UPDATE ON Kunden BEGIN SELECT RAISE(IGNORE); END");
            EditGuard e(*x.t);
            x.t->fieldByName("Name").setAsString("Abgewiesen");
            try {
                e.post();
                QFAIL("post wrote nothing and said nothing");
            } catch (const Error& err) {
                QVERIFY2(!err.message().contains(QStringLiteral("Arbeitsplatz")), qPrintable(err.message()));
                QVERIFY(err.message().contains(QStringLiteral("Kunden")));
            }
            QCOMPARE(x.t->state(), DataSet::State::Edit);
        }) << "Kunde 1" << false;
        QTest::newRow("row deleted through another cursor here") << Fall([](TestBearbeitung& x) {
            EditGuard e(*x.t);
            x.t->fieldByName("Name").setAsString("Verloren");
            Table andere;
            andere.setDatabase(x.a.get());
            andere.setTableName("Kunden");
            andere.open();
            QVERIFY(andere.locate("Nr", 1));
            andere.del();
            // The cursor re-reads its keys and moves on; the edit stays with its own row.
            QCOMPARE(x.t->recordCount(), 2);
            // Posting must fail rather than write "Verloren" into the row the cursor has moved to;
            // faelle checks that Nr 2 kept its name.
            QVERIFY_THROWS_EXCEPTION(Error, e.post());
        }) << "" << false;
        // The last writer wins: post does not compare the row with what it held when the edit
        // began.
        QTest::newRow("row changed by the other workstation is still written")
            << Fall([](TestBearbeitung& x) {
                   EditGuard e(*x.t);
                   x.t->fieldByName("Name").setAsString("Zuletzt");
                   x.b->exec("UPDATE Kunden SET Name = 'Dazwischen' WHERE Nr = 1");
                   e.post();
               })
            << "Zuletzt" << false;
        // The outer transaction is never committed, so its update is gone when b reads.
        QTest::newRow("immediate inside deferred throws") << Fall([](TestBearbeitung& x) {
            Database::Transaction aussen(*x.a);
            x.a->exec("UPDATE Kunden SET Name = 'Aussen' WHERE Nr = 1");
            QVERIFY_THROWS_EXCEPTION(Error, Database::Transaction(*x.a, true));
            // The outer transaction is intact and still rolls back on unwind.
            QVERIFY(x.a->inTransaction());
        }) << "Kunde 1" << false;
        // The first inner commit survives inside the outer transaction. The second inner one ends
        // without commit and undoes just its own update, so b reads "Innen" and not "Verworfen".
        QTest::newRow("immediate inside immediate is a savepoint") << Fall([](TestBearbeitung& x) {
            Database::Transaction aussen(*x.a, true);
            {
                Database::Transaction innen(*x.a, true);
                x.a->exec("UPDATE Kunden SET Name = 'Innen' WHERE Nr = 1");
                innen.commit();
            }
            {
                Database::Transaction innen(*x.a);
                x.a->exec("UPDATE Kunden SET Name = 'Verworfen' WHERE Nr = 1");
            }
            aussen.commit();
        }) << "Innen" << false;
        QTest::newRow("transaction rolls back on unwind") << Fall([](TestBearbeitung& x) {
            try {
                Database::Transaction tx(*x.a, true);
                x.a->exec("UPDATE Kunden SET Name = 'Nie' WHERE Nr = 1");
                throw Error("kaputt");
            } catch (const Error&) {
            }
            QVERIFY(!x.a->inTransaction());
        }) << "Kunde 1" << false;
    }
    void faelle() {
        QFETCH(Fall, fall);
        QFETCH(QString, nameB);
        QFETCH(bool, bearbeitet);
        QVERIFY(t->locate("Nr", 1));
        fall(*this);
        // A failed check inside the lambda returns from the lambda alone, so the failure has to be
        // picked up here.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(t->state() == DataSet::State::Edit, bearbeitet);
        // An open edit must end first, as refresh() below throws in edit mode.
        if (bearbeitet) t->cancel();
        QVERIFY(!a->inTransaction());
        QCOMPARE(name(*b, 1), nameB);
        // The other rows are untouched and the cursor reads what is stored.
        QCOMPARE(name(*b, 2), QStringLiteral("Kunde 2"));
        t->refresh();
        // For a deleted row locate finds nothing and there is no field to compare.
        if (t->locate("Nr", 1)) QCOMPARE(t->fieldByName("Name").asString(), nameB);
    }
};

QTEST_GUILESS_MAIN(TestBearbeitung)
#include "test_bearbeitung.moc"
