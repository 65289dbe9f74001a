// Writers of one file take turns: a writer that commits and begins again at once does not keep
// another one out until its busy timeout runs out, and a lock held past the timeout fails as "locked"
// naming the file.
#include "platform/db/Database.h"
#include "platform/db/OffThread.h"
#include "platform/db/Table.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace db;

// Lock wait displays made while it lives: each calls `jedesMal` when the wait goes on.
struct Anzeigen {
    std::function<bool()> jedesMal;
    int lebende = 0;
    struct Anzeige : LockWaitDisplay {
        Anzeigen& von;
        explicit Anzeige(Anzeigen& a) : von(a) { ++von.lebende; }
        ~Anzeige() override { --von.lebende; }
        bool waiting() override { return von.jedesMal(); }
    };
    explicit Anzeigen(std::function<bool()> f) : jedesMal(std::move(f)) {
        Database::setLockWaitDisplay(
            [this](const QString&, bool) { return std::make_unique<Anzeige>(*this); });
    }
    ~Anzeigen() { Database::setLockWaitDisplay({}); }
};

// Another workstation that writes without a pause between its transactions, each holding the lock a
// while (a slow disk). `runden` counts its commits; `fehler` holds what stopped it.
struct Dauerschreiber {
    std::atomic<bool> ende{false};
    std::atomic<int> runden{0};
    QString fehler;
    std::unique_ptr<QThread> faden;
    explicit Dauerschreiber(const QString& datei) {
        faden.reset(QThread::create([this, datei] {
            try {
                Database a;
                a.setLocation(datei);
                a.open(true);
                while (!ende) {
                    Database::Transaction tx(a, true);
                    a.exec("INSERT INTO t VALUES (1)");
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                    tx.commit();
                    ++runden;
                }
            } catch (const Error& e) {
                fehler = e.message();
            }
        }));
        faden->start();
    }
    // Returns once the writer committed again (or stopped): it is at work on its next transaction.
    void naechsteRunde() const {
        const int vorher = runden;
        while (runden == vorher && faden->isRunning())
            QThread::msleep(1);
    }
    bool beenden() {
        ende = true;
        return faden->wait(60000);
    }
    ~Dauerschreiber() {
        if (faden->isRunning()) beenden();
    }
};

class TestWriteTurn : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString datei;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        datei = dir->filePath("daten.tdbd");
        Database d;
        d.setLocation(datei);
        d.open();
        d.exec("CREATE TABLE t (n INTEGER)");
    }

    // One workstation writes without a pause between its transactions, each of which holds the lock a
    // while (a slow disk): the other still gets its turn, each of three times, after that writer's
    // current transaction. Before, it only ever met the lock free by chance and gave up after its
    // busy timeout.
    void wartenderKommtDran() {
        Dauerschreiber dauer(datei);
        Database b;
        b.setLocation(datei);
        b.open(true);
        for (int i = 0; i < 3; ++i) {
            dauer.naechsteRunde(); // the other one is at work
            try {
                Database::Transaction tx(b, true);
                b.exec("INSERT INTO t VALUES (2)");
                tx.commit();
            } catch (const Error& e) {
                dauer.beenden();
                QFAIL(qPrintable(QString("Runde %1: %2").arg(i).arg(e.message())));
            }
        }
        QVERIFY(dauer.beenden());
        QCOMPARE(dauer.fehler, QString());
        QCOMPARE(b.scalar("SELECT COUNT(*) FROM t WHERE n = 2").toInt(), 3);
    }

    // A record saved through a cursor outside a transaction queues for its turn as well: beside a
    // workstation whose run commits and begins again at once, each of three saves gets in after that
    // run's current transaction. Before, the save's statement only waited in the engine and gave up
    // after its busy timeout.
    void speichernKommtDran() {
        {
            Database d;
            d.setLocation(datei);
            d.open(true);
            d.exec("CREATE TABLE k (Lfdnr INTEGER PRIMARY KEY, Name TEXT)");
            d.exec("INSERT INTO k (Name) VALUES ('alt')");
        }
        Dauerschreiber dauer(datei);
        Database b("SPEICHERN");
        b.setLocation(datei);
        b.setBusyTimeout(2000); // the hang guard only
        b.open(true);
        Table k;
        k.setDatabaseName("SPEICHERN");
        k.setTableName("k");
        k.open();
        QString fehler;
        for (int i = 0; i < 3 && fehler.isEmpty(); ++i) {
            dauer.naechsteRunde(); // the other one is at work
            try {
                EditGuard g(k);
                k.fieldByName("Name").setAsString(QString("neu %1").arg(i));
                g.post();
            } catch (const Error& e) {
                fehler = QString("Runde %1: %2").arg(i).arg(e.message());
            }
        }
        QVERIFY(dauer.beenden());
        QCOMPARE(dauer.fehler, QString());
        QCOMPARE(fehler, QString());
        QCOMPARE(b.scalar("SELECT Name FROM k").toString(), QString("neu 2"));
    }

    // A wait of the window's thread that lasts goes on with the display the window layer made for the
    // file: the connection refuses every other statement meanwhile, and the display's "give up" ends
    // the wait at once as locked (here by this program's own other connection).
    void langesWartenZeigtSich() {
        struct Anzeige : LockWaitDisplay {
            std::function<bool()> jedesMal;
            bool waiting() override { return jedesMal(); }
        };
        Database a, b;
        a.setLocation(datei);
        b.setLocation(datei);
        b.setBusyTimeout(120000); // the hang guard only: the display gives up
        a.open(true);
        b.open(true);
        QString angezeigt;
        bool hier = false;
        int anzeigen = 0, aufrufe = 0;
        QString daneben;
        Database::setLockWaitDisplay([&](const QString& f, bool h) {
            angezeigt = f;
            hier = h;
            ++anzeigen;
            auto z = std::make_unique<Anzeige>();
            z->jedesMal = [&] {
                try {
                    b.scalar("SELECT count(*) FROM t");
                } catch (const Error& e) {
                    daneben = e.message();
                }
                return ++aufrufe >= 3;
            };
            return z;
        });
        const auto ohne = qScopeGuard([] { Database::setLockWaitDisplay({}); });
        a.begin(true);
        try {
            Database::Transaction tx(b, true);
            QFAIL("took a lock that another one holds");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Busy);
            QVERIFY(e.heldHere());
        }
        a.rollback();
        QCOMPARE(anzeigen, 1);
        QCOMPARE(aufrufe, 3);
        QVERIFY(hier);
        QCOMPARE(QFileInfo(angezeigt).canonicalFilePath(), QFileInfo(datei).canonicalFilePath());
        QVERIFY2(!daneben.isEmpty(), "a statement on the waiting connection ran");
        // A wait shorter than the moment shows nothing.
        Database::Transaction tx(b, true);
        b.exec("INSERT INTO t VALUES (4)");
        tx.commit();
        QCOMPARE(anzeigen, 1);
    }

    // A save that waits for another workstation's lock waits beside the window, which is served
    // meanwhile (timers, a closing form): what runs then may neither edit, change, save nor drop that
    // record's edit, nor move its cursor, and learns why; the save then writes its own values. Before,
    // the window's thread waited in the statement itself, and a second save that went in during the
    // wait was overwritten by the first one's older values afterwards.
    void speichernWartetNebenDemFenster() {
        {
            Database d;
            d.setLocation(datei);
            d.open(true);
            d.exec("CREATE TABLE k (Lfdnr INTEGER PRIMARY KEY, Name TEXT)");
            d.exec("INSERT INTO k (Name) VALUES ('alt'), ('nachbar')");
        }
        Database a, b("SPEICHERN");
        a.setLocation(datei);
        b.setLocation(datei);
        b.setBusyTimeout(120000); // the hang guard only
        a.open(true);
        b.open(true);
        Table k;
        k.setDatabaseName("SPEICHERN");
        k.setTableName("k");
        k.open();
        QStringList abgewiesen;
        int versucht = 0;
        bool daneben = false;
        Anzeigen anzeigen([&] {
            if (versucht > 0) return false;
            daneben = offthread::waiting();
            const std::function<void()> versuche[] = {
                [&] {
                    EditGuard g(k);
                    k.fieldByName("Name").setAsString("zweit");
                    g.post();
                },
                [&] { k.fieldByName("Name").setAsString("zweit"); },
                [&] { k.post(); },
                [&] { k.cancel(); },
                [&] { k.next(); },
            };
            for (const auto& v : versuche) {
                ++versucht;
                try {
                    v();
                } catch (const Error& e) {
                    abgewiesen << e.message();
                }
            }
            a.rollback(); // the other workstation lets go
            return false;
        });
        a.begin(true);
        {
            EditGuard g(k);
            k.fieldByName("Name").setAsString("erst");
            g.post();
        }
        QVERIFY(daneben);
        QCOMPARE(anzeigen.lebende, 0);
        QCOMPARE(versucht, 5);
        QCOMPARE(abgewiesen.size(), 5);
        for (const QString& m : std::as_const(abgewiesen))
            QVERIFY2(m.contains("'k' wird gerade gespeichert"), qPrintable(m));
        QCOMPARE(k.state(), DataSet::State::Browse);
        QCOMPARE(b.scalar("SELECT Name FROM k ORDER BY Lfdnr").toString(), QString("erst"));
        // Once saved, the record is edited and saved again as before.
        EditGuard g(k);
        k.fieldByName("Name").setAsString("dann");
        g.post();
        QCOMPARE(b.scalar("SELECT Name FROM k ORDER BY Lfdnr").toString(), QString("dann"));
    }

    // A statement on another connection, run by what a lock wait of the window's thread serves, leaves
    // that wait's display standing. Before, it ended it in the middle of its call.
    void anzeigeBleibtNebenAndererAbfrage() {
        Database a, b, c;
        for (Database* d : {&a, &b, &c}) {
            d->setLocation(datei);
            d->open(true);
        }
        b.setBusyTimeout(120000); // the hang guard only
        bool steht = false;
        Anzeigen anzeigen([&] {
            c.scalar("SELECT count(*) FROM t");
            steht = anzeigen.lebende == 1;
            a.rollback();
            return false;
        });
        a.begin(true);
        Database::Transaction tx(b, true);
        b.exec("INSERT INTO t VALUES (5)");
        tx.commit();
        QVERIFY(steht);
        QCOMPARE(anzeigen.lebende, 0);
    }

    // A lock that is not given up: the writer behind it fails after its busy timeout as locked, naming
    // the file, and writes nothing; the next writer after the holder's commit gets in.
    void gesperrtNachZeitablauf() {
        Database a, b;
        a.setLocation(datei);
        b.setLocation(datei);
        b.setBusyTimeout(200);
        a.open(true);
        b.open(true);
        a.begin(true);
        try {
            Database::Transaction tx(b, true);
            QFAIL("took a lock that another one holds");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), Error::Kind::Busy);
            QCOMPARE(QFileInfo(e.file()).canonicalFilePath(), QFileInfo(datei).canonicalFilePath());
        }
        QVERIFY(!b.inTransaction());
        a.commit();
        Database::Transaction tx(b, true);
        b.exec("INSERT INTO t VALUES (3)");
        tx.commit();
        QCOMPARE(a.scalar("SELECT COUNT(*) FROM t").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWriteTurn)
#include "test_write_turn.moc"
