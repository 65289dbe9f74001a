/*
 * Prints a database table through ListenQuelle and runPrint() while a second connection to the
 * same file plays another workstation that deletes rows. A recording job stands in for the report
 * engine, so the tests can read back which company names were printed. One test deletes during the
 * run, with a skip rule of its own in force; the other deletes after the list was read but before
 * the run, and switches on reading in blocks. In both, deleted rows have to drop out without an
 * empty row or label in their place. The block test also limits the number of SQL statements.
 */
#include "printing/PrintRun.h"

#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/report/RecordingJob.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace printing;

// A list printed while another workstation deletes rows of it.
class TestListenQuelle : public QObject {
    Q_OBJECT
private slots:
    void deletedRowsAreSkippedNeverPrintedEmpty_data() {
        QTest::addColumn<int>("art");
        QTest::newRow("labels") << 1;
        QTest::newRow("list") << 2;
    }
    void deletedRowsAreSkippedNeverPrintedEmpty() {
        QFETCH(int, art);
        QTemporaryDir dir;
        db::Database hier("DRUCK");
        hier.setLocation(dir.filePath("d.tdbd"));
        hier.open();
        // The table is new and Lfdnr counts up by itself, so the row "Firma i" has Lfdnr i. The
        // deletions by number and the checks by name depend on this match.
        hier.createTable("Adressen",
                         {{"Lfdnr", db::FieldType::AutoInc}, {"Firma1", db::FieldType::String, 40}});
        {
            db::Database::Transaction tx(hier);
            for (int i = 1; i <= 1000; ++i)
                hier.exec("INSERT INTO Adressen (Firma1) VALUES (?)", {},
                          {QStringLiteral("Firma %1").arg(i)});
            tx.commit();
        }
        // A second connection under another name, but on the same file: what it deletes is gone
        // for the first one without that one having done it.
        db::Database dort("DRUCK2");
        dort.setLocation(dir.filePath("d.tdbd"));
        dort.open();

        db::Table liste;
        liste.setDatabase(&hier);
        liste.setTableName("Adressen");
        liste.open();
        // The run's own skip test leaves out every hundredth record.
        ListenQuelle quelle(liste, [&] { return liste.fieldByName("Lfdnr").asInteger() % 100 == 0; });

        report::testing::RecordingJobs jobs;
        PrintRunSetup s;
        s.optionWord = report::kPrintToPrinter;
        s.projectType = art;
        s.formsFolder = dir.path();
        s.projectFile = art == 1 ? "etiketten.lbl" : "liste.lst";
        s.source = &quelle;
        // Counts reads of the value, not printed rows. In the list run the page variable and the
        // table field share the same function, so the tenth read comes a little before the tenth
        // row; rows 500 to 549 are still far ahead either way.
        int gelesen = 0;
        auto firma = [&] {
            // After the tenth record the other workstation deletes rows still to come.
            if (++gelesen == 10) dort.exec("DELETE FROM Adressen WHERE Lfdnr BETWEEN 500 AND 549");
            return liste.fieldByName("Firma1").asString();
        };
        // Variables and fields are both defined, so that the same setup serves the labels, which
        // print variables, and the list, which prints table fields.
        s.defineCatalogue = [](int job) {
            report::Job* j = report::job(job);
            j->defineVariableStart();
            j->defineVariable(QStringLiteral("Firma1"), QStringLiteral("Beispiel"));
            j->defineFieldStart();
            j->defineField(QStringLiteral("Firma1"), QStringLiteral("Beispiel"));
        };
        s.variables = {{QStringLiteral("Firma1"), firma}};
        s.fields = {{QStringLiteral("Firma1"), firma}};
        QCOMPARE(runPrint(s), PrintRunResult::Done);

        QStringList gedruckt;
        // Labels are recorded as print() calls and list rows as printFields() calls, hence the
        // comparison with art. Calls with another result than 0 are left out, since a row that did
        // not fit is printed again.
        for (const auto& p : jobs.last().printed)
            if (p.result == 0 && p.row == (art == 2)) gedruckt << p.values.value("Firma1");
        QVERIFY(!gedruckt.contains(QString()));
        QVERIFY(!gedruckt.contains("Firma 520"));
        QVERIFY(!gedruckt.contains("Firma 600"));
        QVERIFY(gedruckt.contains("Firma 499"));
        // Gives 941: 50 rows were deleted, 10 are hundredth records (100 to 1000), and 500 is in
        // both groups and must be taken off once.
        QCOMPARE(gedruckt.size(), 1000 - 50 - 10 + 1); // "Firma 500" went with the deleted rows
    }

    // A run that writes nothing reads in blocks: rows another workstation deleted after the list was
    // read are still skipped, never printed empty, and each block asks once which of its rows exist.
    void blocksSkipRowsDeletedElsewhere() {
        QTemporaryDir dir;
        db::Database hier("DRUCK");
        hier.setLocation(dir.filePath("d.tdbd"));
        hier.open();
        hier.createTable("Adressen",
                         {{"Lfdnr", db::FieldType::AutoInc}, {"Firma1", db::FieldType::String, 40}});
        {
            db::Database::Transaction tx(hier);
            for (int i = 1; i <= 1200; ++i)
                hier.exec("INSERT INTO Adressen (Firma1) VALUES (?)", {},
                          {QStringLiteral("Firma %1").arg(i)});
            tx.commit();
        }
        db::Table liste;
        liste.setDatabase(&hier);
        liste.setTableName("Adressen");
        liste.open();
        // Going to the last record has the list read to its end before the other connection
        // deletes anything, so the run starts from rows that no longer exist.
        liste.last();
        db::Database dort("DRUCK2");
        dort.setLocation(dir.filePath("d.tdbd"));
        dort.open();
        // Removes 50 rows in the middle plus the first and the last one, 52 in all. The two ends
        // matter because there the run has no earlier or later row of the list to lean on.
        dort.exec("DELETE FROM Adressen WHERE Lfdnr BETWEEN 480 AND 529 OR Lfdnr = 1 OR Lfdnr = 1200");

        ListenQuelle quelle(liste);
        quelle.liesInBloecken(true);
        report::testing::RecordingJobs jobs;
        PrintRunSetup s;
        s.optionWord = report::kPrintToPrinter;
        s.projectType = 2;
        s.formsFolder = dir.path();
        s.projectFile = "liste.lst";
        s.source = &quelle;
        auto firma = [&] { return liste.fieldByName("Firma1").asString(); };
        s.defineCatalogue = [](int job) {
            report::Job* j = report::job(job);
            j->defineFieldStart();
            j->defineField(QStringLiteral("Firma1"), QStringLiteral("Beispiel"));
        };
        s.fields = {{QStringLiteral("Firma1"), firma}};
        // Starts after the inserts and the reading of the list, so that it counts the statements
        // of the run alone.
        db::StatementLog log({&hier});
        QCOMPARE(runPrint(s), PrintRunResult::Done);

        QStringList gedruckt;
        for (const auto& p : jobs.last().printed)
            if (p.result == 0 && p.row) gedruckt << p.values.value("Firma1");
        QCOMPARE(gedruckt.size(), 1200 - 52);
        QVERIFY(!gedruckt.contains(QString()));
        QVERIFY(!gedruckt.contains("Firma 1"));
        QVERIFY(!gedruckt.contains("Firma 500"));
        QVERIFY(!gedruckt.contains("Firma 1200"));
        QCOMPARE(gedruckt.first(), QString("Firma 2"));
        QCOMPARE(gedruckt.last(), QString("Firma 1199"));
        // A query for each row would come to more than a thousand statements; 60 leaves room for a
        // few per block.
        QVERIFY2(log.runs().size() <= 60, qPrintable(QString::number(log.runs().size())));
        // The run must not leave a transaction open on the connection it read from.
        QVERIFY(!hier.inTransaction());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestListenQuelle t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_listenquelle.moc"
