// A worker's own connection opened like the window's: the same file, the same wait for another
// workstation's lock, and never a new file.
#include "platform/db/BatchLoop.h"
#include "platform/db/ConnectionTarget.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace db;

class TestVerbindungsziel : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> fenster; // the window's connection
    QString datei;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        datei = dir->filePath("daten.tdbd");
        fenster = std::make_unique<Database>();
        fenster->setLocation(datei);
        fenster->setBusyTimeout(60000);
        fenster->open();
        fenster->exec("CREATE TABLE t (n INTEGER)");
    }
    void cleanup() {
        fenster.reset();
        dir.reset();
    }

    // Opened on a worker from what the window's connection says: it writes the window's file and waits
    // as long as that one for a lock. Another workstation holds the write lock a while: the worker's
    // write goes in after it, not failing at once.
    void wartetWieDasFenster() {
        const ConnectionTarget ziel(*fenster);
        QCOMPARE(ziel.location, datei);
        QCOMPARE(ziel.busyTimeout, 60000);

        std::atomic<bool> haelt{false}, freigegeben{false};
        QString fehler;
        std::unique_ptr<QThread> andere(QThread::create([&] {
            try {
                Database a;
                a.setLocation(datei);
                a.open(true);
                Database::Transaction tx(a, true);
                a.exec("INSERT INTO t VALUES (1)");
                haelt = true;
                QThread::msleep(300);
                freigegeben = true;
                tx.commit();
            } catch (const Error& e) {
                fehler = e.message();
            }
        }));
        andere->start();
        while (!haelt && !andere->isFinished())
            QThread::msleep(1);

        int warteteAuf = -1;
        bool nachDerFreigabe = false;
        db::onWorker(nullptr, [&](Progress*) {
            const auto eigene = ziel.open();
            warteteAuf = eigene->busyTimeout();
            eigene->exec("INSERT INTO t VALUES (2)");
            nachDerFreigabe = freigegeben;
            return WalkResult{};
        });
        QVERIFY(andere->wait(60000));
        QCOMPARE(fehler, QString());
        QCOMPARE(warteteAuf, 60000);
        QVERIFY(nachDerFreigabe);
        QCOMPARE(fenster->scalar("SELECT group_concat(n) FROM (SELECT n FROM t ORDER BY n)").toString(),
                 QString("1,2"));
    }

    // The wait is the one given: with none, a held lock fails the write as busy, naming the file.
    void ohneWartenGleichBesetzt() {
        fenster->begin(true);
        fenster->exec("INSERT INTO t VALUES (1)");
        try {
            ConnectionTarget(datei, 0).open()->exec("INSERT INTO t VALUES (2)");
            fenster->rollback();
            QFAIL("wrote past a held lock");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Busy);
            QCOMPARE(QFileInfo(e.file()).canonicalFilePath(), QFileInfo(datei).canonicalFilePath());
        }
        fenster->rollback();
    }

    // A file that is gone (the data folder moved meanwhile) is an error, never a new empty file.
    void fehlendeDateiBleibtFehlend() {
        const QString weg = dir->filePath("weg.tdbd");
        QVERIFY_THROWS_EXCEPTION(Error, ConnectionTarget(weg, 1000).open());
        QVERIFY(!QFileInfo::exists(weg));
    }
};

QTEST_GUILESS_MAIN(TestVerbindungsziel)
#include "test_verbindungsziel.moc"
