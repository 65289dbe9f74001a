// The stall log: a statement that holds the window's thread for longer than 100 ms is logged.
#include "platform/db/Database.h"
#include "platform/db/StallLog.h"

#include <QTemporaryDir>
#include <QtTest>

class TestStall : public QObject {
    Q_OBJECT
private slots:
    void langeAnweisungWirdProtokolliert() {
        QTemporaryDir dir;
        const QString log = dir.filePath("stall.log");
        db::stall::start(log);
        db::Database d("STALL");
        d.setLocation(dir.filePath("s.tdbd"));
        d.open();
        QTest::qWait(50); // the event loop runs: no stall
        d.scalar("SELECT count(*) FROM sqlite_master");
        QTest::qWait(30);
        QCOMPARE(db::stall::longest().ms, 0);

        // Holds the thread for well over 100 ms.
        const qint64 n =
            d.scalar("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < :n) "
                     "SELECT sum(x) FROM c",
                     {{":n", 3000000}})
                .toLongLong();
        QVERIFY(n > 0);
        QTest::qWait(30);
        const db::stall::Stall s = db::stall::longest();
        QVERIFY2(s.ms > 100, qPrintable(QString::number(s.ms)));
        QVERIFY(s.statement.startsWith("WITH RECURSIVE"));
        QVERIFY(s.statement.contains(":n")); // as written, never with its values
        QVERIFY(s.statementMs > 80);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains("Stillstand") && text.contains("WITH RECURSIVE"), qPrintable(text));
        db::stall::stop();
    }
};

QTEST_MAIN(TestStall)
#include "test_stall.moc"
