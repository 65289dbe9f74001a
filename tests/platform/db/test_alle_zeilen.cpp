#include "Oeffnungen.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/db/internal/WorkerConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <set>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace db;

namespace {

// Progress that lets another workstation act when a batch is about to begin.
class MitEingriff : public ProgressRecorder {
public:
    std::function<void()> eingriff;
    bool cancelled() override {
        if (eingriff) eingriff();
        return ProgressRecorder::cancelled();
    }
};

int commits(void* zaehler) {
    ++*static_cast<int*>(zaehler);
    return 0;
}

// Progress whose "Abbrechen" the work itself presses (from whichever thread it runs on).
class Abbruchknopf : public ProgressRecorder {
public:
    std::atomic<bool> gedrueckt{false};
    bool cancelled() override {
        ProgressRecorder::cancelled();
        return gedrueckt.load();
    }
};

using oeffnungen::Einstieg;
using oeffnungen::g_geoeffnet;
using oeffnungen::offeneDateien;
using oeffnungen::zaehleOeffnen;

} // namespace

class TestAlleZeilen : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> d;  // this workstation
    std::unique_ptr<Database> d2; // another workstation on the same file

    // On a worker the rows go through a connection of the worker's own.
    Database* verbindung(bool arbeiter, std::unique_ptr<Database>& eigene) {
        if (!arbeiter) return d.get();
        eigene = std::make_unique<Database>();
        eigene->setLocation(dir->filePath("z.tdbd"));
        eigene->open(true);
        return eigene.get();
    }

    void fill(int n) {
        Database::Transaction tx(*d);
        for (int i = 1; i <= n; ++i)
            d->exec("INSERT INTO Adressen (Name, Marke) VALUES (?, 0)", {},
                    {QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0'))});
        tx.commit();
    }
    QString name(int i) { return QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')); }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        d = std::make_unique<Database>("ZEILEN");
        d->setLocation(dir->filePath("z.tdbd"));
        d->open();
        d->createTable(
            "Adressen",
            {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}, {"Marke", FieldType::Boolean}});
        d2 = std::make_unique<Database>("ZEILEN2");
        d2->setLocation(dir->filePath("z.tdbd"));
        d2->open();
    }
    void cleanup() {
        d2.reset();
        d.reset();
        dir.reset();
    }

    void loop_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("stapel");
        QTest::addColumn<QString>("fall");
        QTest::addColumn<int>("erledigt");
        QTest::addColumn<int>("uebersprungen");
        QTest::addColumn<int>("transaktionen");
        QTest::newRow("10,000 rows in batches") << 10000 << 300 << "alle" << 10000 << 0 << 34;
        QTest::newRow("work deletes later rows") << 1000 << 100 << "selbst loeschen" << 900 << 100 << 10;
        QTest::newRow("other workstation deletes between batches")
            << 1000 << 100 << "anderer loescht" << 950 << 50 << 10;
        QTest::newRow("delete every row") << 1000 << 300 << "alle loeschen" << 1000 << 0 << 4;
        QTest::newRow("cancel at step 450") << 1000 << 100 << "abbrechen" << 450 << 0 << 5;
        QTest::newRow("other workstation holds the write lock 2 s")
            << 1000 << 300 << "sperre" << 1000 << 0 << 4;
    }
    void loop() {
        QFETCH(int, zeilen);
        QFETCH(int, stapel);
        QFETCH(QString, fall);
        QFETCH(int, erledigt);
        QFETCH(int, uebersprungen);
        QFETCH(int, transaktionen);
        fill(zeilen);
        // The list is narrowed by the flag the work sets, in an order of its own.
        Query liste;
        liste.setDatabaseName("ZEILEN");
        liste.setRequestLive(true);
        liste.setSql("SELECT * FROM Adressen WHERE Marke = 0 ORDER BY Name DESC");
        liste.open();

        MitEingriff fortschritt;
        ProgressRecorder abbruch(450);
        Progress* f = fall == "abbrechen" ? static_cast<Progress*>(&abbruch) : &fortschritt;
        if (fall == "anderer loescht")
            // Before the second batch the other workstation deletes 50 rows still to come.
            fortschritt.eingriff = [&] {
                if (fortschritt.steps.size() == 101)
                    d2->exec("DELETE FROM Adressen WHERE Name <= ?", {}, {name(50)});
            };

        std::atomic<bool> gesperrt{false};
        std::thread sperre;
        if (fall == "sperre") {
            sperre = std::thread([&] {
                sqlite3* h = nullptr;
                sqlite3_open(dir->filePath("z.tdbd").toUtf8().constData(), &h);
                sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                gesperrt = true;
                std::this_thread::sleep_for(std::chrono::seconds(2));
                sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(h);
            });
            while (!gesperrt)
                std::this_thread::yield();
        }

        int anzahlCommits = 0;
        sqlite3_commit_hook(d->handle(), commits, &anzahlCommits);
        QStringList besucht;
        QElapsedTimer uhr;
        uhr.start();
        const WalkResult e = forAllRows(
            liste, f,
            [&](DataSet& zeile) {
                const QString n = zeile.fieldByName("Name").asString();
                besucht << n;
                if (fall.endsWith("loeschen") && fall != "alle loeschen") {
                    // Each tenth row takes the row nine places further down the list with it.
                    const int i = n.mid(1).toInt();
                    if (i % 10 == 0) d->exec("DELETE FROM Adressen WHERE Name = ?", {}, {name(i - 9)});
                }
                if (fall == "alle loeschen")
                    zeile.del();
                else
                    zeile.fieldByName("Marke").setAsBoolean(true);
            },
            stapel);
        sqlite3_commit_hook(d->handle(), nullptr, nullptr);
        if (sperre.joinable()) sperre.join();

        QCOMPARE(e.done, qint64(erledigt));
        QCOMPARE(e.skipped, qint64(uebersprungen));
        QCOMPARE(e.cancelled, fall == "abbrechen");
        QCOMPARE(anzahlCommits, transaktionen);
        // Every row once, in the list's order; what is done is in the file.
        QCOMPARE(besucht.size(), erledigt);
        QCOMPARE(QSet<QString>(besucht.begin(), besucht.end()).size(), erledigt);
        QStringList sortiert = besucht;
        std::sort(sortiert.begin(), sortiert.end(), std::greater<QString>());
        QCOMPARE(besucht, sortiert);
        const int markiert = d2->scalar("SELECT COUNT(*) FROM Adressen WHERE Marke = 1").toInt();
        QCOMPARE(markiert, fall == "alle loeschen" ? 0 : erledigt);
        if (fall == "alle loeschen") QCOMPARE(d2->scalar("SELECT COUNT(*) FROM Adressen").toInt(), 0);
        if (fall == "abbrechen") {
            QCOMPARE(besucht.first(), name(zeilen));
            QCOMPARE(besucht.last(), name(zeilen - 449));
        }
        if (fall == "sperre") QVERIFY(uhr.elapsed() >= 1500);
        if (f == &fortschritt) {
            QCOMPARE(fortschritt.steps.size(), zeilen + 1);
            QCOMPARE(fortschritt.total, qint64(zeilen));
        }
    }

    // The one loop itself: its batches, its commits, its progress and its cancel, whole batches or row
    // by row, on this thread or on a worker's connection.
    void inBatches_data() {
        QTest::addColumn<int>("zeilen"); // keys handed to the loop (rows 1..zeilen, highest first)
        QTest::addColumn<int>("weg");    // of them every weg-th row is deleted beforehand (0: none)
        QTest::addColumn<int>("halt");   // the work presses "Abbrechen" after this row (0: never)
        QTest::addColumn<int>("fehler"); // the work fails at this row (0: never)
        QTest::addColumn<bool>("zeilenweise");
        QTest::addColumn<bool>("arbeiter");
        QTest::addColumn<bool>("schluesselfolge"); // the walk in key order
        QTest::addColumn<QList<int>>("stapel");    // sizes of the batches the work gets
        QTest::addColumn<int>("erledigt");
        QTest::addColumn<int>("transaktionen");
        struct Fall {
            const char* name;
            int zeilen, weg, halt, fehler;
            QList<int> stapel, stapelZeilen; // whole batches; row by row
            int erledigt, erledigtZeilen;
            int commits, commitsZeilen;
        };
        const Fall faelle[] = {
            {"0 rows", 0, 0, 0, 0, {}, {}, 0, 0, 0, 0},
            {"fewer than a batch", 40, 0, 0, 0, {40}, {40}, 40, 40, 1, 1},
            {"exactly a batch", 100, 0, 0, 0, {100}, {100}, 100, 100, 1, 1},
            {"a batch and one", 101, 0, 0, 0, {100, 1}, {100, 1}, 101, 101, 2, 2},
            {"rows gone", 450, 10, 0, 0, {100, 100, 100, 100, 50}, {100, 100, 100, 100, 50}, 405, 405, 5, 5},
            {"cancel after the first batch", 300, 0, 100, 0, {100}, {100}, 100, 100, 1, 1},
            // Row by row the cancel stops inside the batch; a whole batch is finished first.
            {"cancel inside the second batch", 300, 0, 150, 0, {100, 100}, {100, 100}, 200, 150, 2, 2},
            {"error in the second batch", 300, 0, 0, 150, {100, 100}, {100, 100}, 100, 100, 1, 1},
        };
        for (const bool schluesselfolge : {false, true})
            for (const bool arbeiter : {false, true})
                for (const bool zeilenweise : {false, true})
                    for (const Fall& f : faelle)
                        QTest::addRow("%s, %s, %s%s", f.name, zeilenweise ? "row by row" : "whole batches",
                                      arbeiter ? "worker" : "this thread",
                                      schluesselfolge ? ", key order" : "")
                            << f.zeilen << f.weg << f.halt << f.fehler << zeilenweise << arbeiter
                            << schluesselfolge << (zeilenweise ? f.stapelZeilen : f.stapel)
                            << (zeilenweise ? f.erledigtZeilen : f.erledigt)
                            << (zeilenweise ? f.commitsZeilen : f.commits);
    }
    void inBatches() {
        QFETCH(int, zeilen);
        QFETCH(int, weg);
        QFETCH(int, halt);
        QFETCH(int, fehler);
        QFETCH(bool, zeilenweise);
        QFETCH(bool, arbeiter);
        QFETCH(bool, schluesselfolge);
        QFETCH(QList<int>, stapel);
        QFETCH(int, erledigt);
        QFETCH(int, transaktionen);
        fill(zeilen);
        std::vector<qint64> keys;
        for (int i = zeilen; i >= 1; --i)
            keys.push_back(i);
        if (weg > 0) d->exec(QStringLiteral("DELETE FROM Adressen WHERE rowid % %1 = 0").arg(weg));
        const int gesamtWeg = weg > 0 ? zeilen / weg : 0;

        Abbruchknopf knopf;
        QList<int> groessen;
        std::vector<qint64> besucht; // keys the work got, in order
        int anzahlCommits = 0;
        const auto lauf = [&](Progress* f) {
            std::unique_ptr<Database> eigene;
            Database* c = verbindung(arbeiter, eigene);
            sqlite3_commit_hook(c->handle(), commits, &anzahlCommits);
            struct Aus {
                Database* c;
                ~Aus() { sqlite3_commit_hook(c->handle(), nullptr, nullptr); }
            } aus{c};
            // Presses "Abbrechen" and waits until the loop can see it (on a worker it crosses threads).
            const auto druecken = [&] {
                knopf.gedrueckt = true;
                QElapsedTimer t;
                t.start();
                while (!f->cancelled() && t.elapsed() < 60000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
            // Batches of one size: a worker's batches would grow with the commits' cost.
            const BatchSize groesse =
                schluesselfolge ? BatchSize::fixed(100).inKeyOrder() : BatchSize::fixed(100);
            const WalkResult e = db::inBatches(keys, groesse, f, c, [&](Batch& s) -> qint64 {
                groessen << int(s.keys.size());
                if (!zeilenweise) {
                    QStringList liste;
                    for (const qint64 k : s.keys) {
                        liste << QString::number(k);
                        besucht.push_back(k);
                    }
                    const int n =
                        c->exec("UPDATE Adressen SET Marke = 1 WHERE rowid IN (" + liste.join(',') + ")");
                    const qint64 vorher = s.upTo - qint64(s.keys.size());
                    if (fehler > vorher && fehler <= s.upTo) throw Error("kaputt");
                    if (halt > vorher && halt <= s.upTo) druecken();
                    return n;
                }
                return s.eachRow([&](qint64 k) {
                    besucht.push_back(k);
                    const int n = c->exec("UPDATE Adressen SET Marke = 1 WHERE rowid = ?", {}, {k});
                    if (int(besucht.size()) == fehler) throw Error("kaputt");
                    if (int(besucht.size()) == halt) druecken();
                    return n == 1;
                });
            });
            return e;
        };
        bool geworfen = false;
        WalkResult e;
        try {
            e = arbeiter ? db::onWorker(&knopf, lauf) : lauf(&knopf);
        } catch (const Error& err) {
            geworfen = true;
            QCOMPARE(err.message(), QStringLiteral("kaputt"));
        }
        QCOMPARE(geworfen, fehler > 0);
        QCOMPARE(groessen, stapel);
        QCOMPARE(anzahlCommits, transaktionen);
        QVERIFY(!d->inTransaction());
        // The keys' order, each once; in key order the whole walk rises.
        std::vector<qint64> folge = keys;
        if (schluesselfolge) std::sort(folge.begin(), folge.end());
        QVERIFY(besucht.size() <= folge.size());
        QVERIFY(std::equal(besucht.begin(), besucht.end(), folge.begin()));
        // Only rows the work got are written.
        {
            const std::set<qint64> bekommen(besucht.begin(), besucht.end());
            sql::Stmt st(d->handle(), QStringLiteral("SELECT rowid FROM Adressen WHERE Marke = 1"));
            while (st.step())
                QVERIFY(bekommen.count(st.int64(0)));
        }
        // What is committed is what the loop says is done.
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Adressen WHERE Marke = 1").toInt(), erledigt);
        // Progress: 0 of the total first, then each batch's end once committed, or each row. A worker's
        // steps are sampled: a loaded machine may show its first sample later, never one going back.
        if (!arbeiter) QCOMPARE(knopf.steps.first(), qint64(0));
        QVERIFY(!knopf.steps.isEmpty() && knopf.steps.first() >= 0);
        QVERIFY(std::is_sorted(knopf.steps.begin(), knopf.steps.end()));
        QList<qint64> erwartet{0};
        if (zeilenweise) {
            for (qint64 i = 1; i < qint64(besucht.size()); ++i)
                erwartet << i;
            // The failing row is not reported.
            if (!geworfen && !besucht.empty()) erwartet << qint64(besucht.size());
        } else {
            qint64 bis = 0;
            for (int i = 0; i < stapel.size() - (geworfen ? 1 : 0); ++i)
                erwartet << (bis += stapel[i]);
        }
        // A worker's steps are shown as sampled, and not after it failed; here every step is seen.
        if (!arbeiter) QCOMPARE(knopf.steps, erwartet);
        if (geworfen) return;
        QCOMPARE(knopf.steps.last(), erwartet.last());
        QCOMPARE(knopf.total, qint64(zeilen));
        const int uebersprungen = halt > 0 ? 0 : gesamtWeg;
        QCOMPARE(e.done, qint64(erledigt));
        QCOMPARE(e.skipped, qint64(uebersprungen));
        QCOMPARE(e.cancelled, halt > 0);
    }

    // How a writing walk sizes its next batch from the last one's work and commit.
    void stapelgroesse_data() {
        QTest::addColumn<bool>("fest");
        QTest::addColumn<int>("jetzt");    // rows of the last batch (the walk started with 100)
        QTest::addColumn<int>("arbeitMs"); // its work
        QTest::addColumn<int>("commitMs"); // its commit
        QTest::addColumn<int>("naechste");
        QTest::newRow("commit over half the work: doubles") << false << 100 << 100 << 60 << 200;
        QTest::newRow("work too quick to time: doubles") << false << 100 << 0 << 1 << 200;
        QTest::newRow("doubling stops at the lock's limit") << false << 1000 << 1500 << 2000 << 1333;
        QTest::newRow("work beyond the limit: back to what fits") << false << 4000 << 4000 << 2000 << 2000;
        QTest::newRow("never below the caller's size") << false << 100 << 5000 << 2000 << 100;
        QTest::newRow("cheap commit: halves") << false << 800 << 100 << 10 << 400;
        QTest::newRow("cheap commit at the caller's size") << false << 100 << 100 << 10 << 100;
        QTest::newRow("commit between a quarter and a half: stays") << false << 400 << 100 << 40 << 400;
        QTest::newRow("fixed") << true << 100 << 100 << 1000 << 100;
    }
    void stapelgroesse() {
        QFETCH(bool, fest);
        QFETCH(int, jetzt);
        QFETCH(int, arbeitMs);
        QFETCH(int, commitMs);
        QFETCH(int, naechste);
        const BatchSize b = fest ? BatchSize::fixed(100) : BatchSize(100);
        QCOMPARE(b.next(jetzt, std::chrono::milliseconds(arbeitMs), std::chrono::milliseconds(commitMs)),
                 naechste);
    }

    // Slow commits (each one waits here 100 ms) make a worker's batches grow: far fewer commits than
    // batches of the starting size, every row once and in order, and a cancel keeps exactly the rows
    // committed. On the window's thread the batches keep their size.
    void stapelWachsenBeiLangsamemCommit_data() {
        QTest::addColumn<bool>("arbeiter");
        QTest::addColumn<int>("halt"); // "Abbrechen" after this row (0: never)
        QTest::newRow("worker") << true << 0;
        QTest::newRow("worker, cancel inside a grown batch") << true << 1000;
        QTest::newRow("window's thread") << false << 0;
    }
    void stapelWachsenBeiLangsamemCommit() {
        QFETCH(bool, arbeiter);
        QFETCH(int, halt);
        const int zeilen = arbeiter ? 3000 : 1000;
        fill(zeilen);
        std::vector<qint64> keys;
        for (int i = 1; i <= zeilen; ++i)
            keys.push_back(i);
        Abbruchknopf knopf;
        QList<int> groessen;
        std::vector<qint64> besucht;
        int anzahlCommits = 0;
        const auto lauf = [&](Progress* f) {
            std::unique_ptr<Database> eigene;
            Database* c = verbindung(arbeiter, eigene);
            sqlite3_commit_hook(
                c->handle(),
                [](void* n) {
                    ++*static_cast<int*>(n);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return 0;
                },
                &anzahlCommits);
            const auto aus = qScopeGuard([&] { sqlite3_commit_hook(c->handle(), nullptr, nullptr); });
            return db::inBatches(keys, 100, f, c, [&](Batch& s) {
                groessen << int(s.keys.size());
                return s.eachRow([&](qint64 k) {
                    besucht.push_back(k);
                    if (int(besucht.size()) == halt) {
                        knopf.gedrueckt = true;
                        while (!f->cancelled())
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    return c->exec("UPDATE Adressen SET Marke = 1 WHERE rowid = ?", {}, {k}) == 1;
                });
            });
        };
        const WalkResult e = arbeiter ? db::onWorker(&knopf, lauf) : lauf(&knopf);

        const int erledigt = halt > 0 ? halt : zeilen;
        QCOMPARE(e.done, qint64(erledigt));
        QCOMPARE(e.cancelled, halt > 0);
        QCOMPARE(int(besucht.size()), erledigt);
        QVERIFY(std::equal(besucht.begin(), besucht.end(), keys.begin()));
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Adressen WHERE Marke = 1").toInt(), erledigt);
        QCOMPARE(anzahlCommits, groessen.size());
        QCOMPARE(groessen.first(), 100);
        if (arbeiter) {
            QVERIFY2(anzahlCommits <= zeilen / 100 / 3, qPrintable(QString::number(anzahlCommits)));
            QVERIFY(std::is_sorted(groessen.begin(), groessen.end() - 1));
        } else {
            QCOMPARE(groessen, QList<int>(zeilen / 100, 100));
        }
    }

    // The pull form: rows by position, a batch read at a time on a cursor of its own (the list stays
    // where it is), or with batch size 0 the list itself placed on each row; a row gone is null.
    void stapelleser_data() {
        QTest::addColumn<int>("groesse");
        QTest::newRow("batches of 500") << 500;
        QTest::newRow("the list itself") << 0;
    }
    // A reader of many batches reads them all on one worker connection, opened at its first batch and
    // kept for the next reader when it ends; each batch still sees the rows as they stand when it is
    // read.
    void stapelleserEineVerbindung() {
        fill(1700);
        Query liste;
        liste.setDatabaseName("ZEILEN");
        liste.setRequestLive(true);
        liste.setSql("SELECT * FROM Adressen ORDER BY Name");
        liste.open();
        const std::vector<qint64> keys = liste.keySnapshot();
        worker::closeKept();
        const int vorher = offeneDateien(dir->filePath("z.tdbd"));
        g_geoeffnet = 0;
        sqlite3_auto_extension(reinterpret_cast<Einstieg>(&zaehleOeffnen));
        const auto weg =
            qScopeGuard([] { sqlite3_cancel_auto_extension(reinterpret_cast<Einstieg>(&zaehleOeffnen)); });
        {
            BatchReader leser(&liste, keys, 500);
            int gelesen = 0;
            for (size_t i = 0; i < leser.size(); ++i) {
                if (i == 1400) d2->exec("DELETE FROM Adressen WHERE Name = ?", {}, {name(1650)});
                if (DataSet* z = leser.row(i)) {
                    QCOMPARE(z->fieldByName("Name").asString(), name(int(i) + 1));
                    ++gelesen;
                }
            }
            QCOMPARE(gelesen, 1700 - 1);
            QCOMPARE(g_geoeffnet.load(), 1);
            QCOMPARE(offeneDateien(dir->filePath("z.tdbd")), vorher + 1);
        }
        QCOMPARE(offeneDateien(dir->filePath("z.tdbd")), vorher + 1);
        {
            // The next reader reads on the kept connection, the row deleted meanwhile left out.
            BatchReader leser(&liste, keys, 500);
            int gelesen = 0;
            for (size_t i = 0; i < leser.size(); ++i)
                if (leser.row(i)) ++gelesen;
            QCOMPARE(gelesen, 1700 - 1);
            QCOMPARE(g_geoeffnet.load(), 1);
        }
        worker::closeKept();
        QCOMPARE(offeneDateien(dir->filePath("z.tdbd")), vorher);
    }

    void stapelleser() {
        QFETCH(int, groesse);
        fill(1200);
        Query liste;
        liste.setDatabaseName("ZEILEN");
        liste.setRequestLive(true);
        liste.setSql("SELECT * FROM Adressen ORDER BY Name DESC");
        liste.open();
        liste.last();
        const qint64 vorher = liste.currentKey();
        BatchReader leser(&liste, liste.keySnapshot(), groesse);
        QCOMPARE(leser.size(), size_t(1200));
        // Another workstation deletes a row of the second batch before it is read.
        d2->exec("DELETE FROM Adressen WHERE Name = ?", {}, {name(1200 - 700)});
        QStringList namen;
        int fehlend = 0;
        for (size_t i = 0; i < leser.size(); ++i) {
            DataSet* z = leser.row(i);
            if (!z) {
                ++fehlend;
                continue;
            }
            QCOMPARE(z == &liste, groesse == 0);
            namen << z->fieldByName("Name").asString();
        }
        QCOMPARE(fehlend, 1);
        QCOMPARE(namen.size(), 1199);
        QCOMPARE(namen.first(), name(1200));
        QCOMPARE(namen.last(), name(1));
        QVERIFY(!namen.contains(name(500)));
        QVERIFY(!leser.row(1200));
        // Back to the start: the first batch is read again.
        QCOMPARE(leser.row(0)->fieldByName("Name").asString(), name(1200));
        if (groesse > 0) QCOMPARE(liste.currentKey(), vorher);
    }

    // A print run's snapshot of a long list is shared with the list, not copied, and stays as it was
    // when the list changes afterwards; its reader reads a small first batch, so the first page waits
    // for a few rows only.
    void geteilterSchnappschuss() {
        fill(1200);
        Table liste;
        liste.setDatabaseName("ZEILEN");
        liste.setTableName("Adressen");
        liste.open();
        const std::shared_ptr<const std::vector<qint64>> a = liste.sharedKeySnapshot();
        QCOMPARE(a->size(), size_t(1200));
        QCOMPARE(liste.sharedKeySnapshot().get(), a.get());
        QCOMPARE(liste.keySnapshot(), *a);
        const std::vector<qint64> vorher = *a;
        liste.first();
        liste.del();
        QCOMPARE(liste.recordCount(), 1199);
        QCOMPARE(*a, vorher);
        QVERIFY(liste.sharedKeySnapshot().get() != a.get());
        QCOMPARE(liste.sharedKeySnapshot()->size(), size_t(1199));

        BatchReader leser(&liste, a, 500);
        QCOMPARE(leser.size(), size_t(1200));
        // The keys of the batch the reader reads for row `pos`; -1 when it reads none.
        DataSet* zeile = nullptr;
        const auto gelesen = [&](size_t pos) {
            const StatementLog protokoll;
            zeile = leser.row(pos);
            int schluessel = -1;
            for (const StatementLog::Run& r : protokoll.runs()) {
                const qsizetype ab = r.text.indexOf("rowid IN (");
                if (ab >= 0) schluessel = int(r.text.mid(ab, r.text.indexOf(')', ab) - ab).count(',')) + 1;
            }
            return schluessel;
        };
        QCOMPARE(gelesen(0), 100);
        QVERIFY(!zeile);          // deleted after the snapshot
        QCOMPARE(gelesen(1), -1); // in the batch read already
        QCOMPARE(zeile->currentKey(), vorher[1]);
        QCOMPARE(gelesen(100), 500);
        QCOMPARE(gelesen(599), -1);
        QCOMPARE(gelesen(600), 500);
        QCOMPARE(gelesen(1100), 100);
        QCOMPARE(leser.row(1199)->currentKey(), vorher.back());
    }

    void workThatThrowsUndoesItsBatchOnly() {
        fill(1000);
        Table liste;
        liste.setDatabaseName("ZEILEN");
        liste.setTableName("Adressen");
        liste.open();
        int n = 0;
        QVERIFY_THROWS_EXCEPTION(Error, forAllRows(
                                            liste, nullptr,
                                            [&](DataSet& zeile) {
                                                if (++n == 250) throw Error("kaputt");
                                                zeile.fieldByName("Marke").setAsBoolean(true);
                                            },
                                            100));
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Adressen WHERE Marke = 1").toInt(), 200);
        QVERIFY(!d->inTransaction());
        QCOMPARE(liste.state(), DataSet::State::Browse);
    }

    void refusesAListWithAPendingEdit() {
        fill(10);
        Table liste;
        liste.setDatabaseName("ZEILEN");
        liste.setTableName("Adressen");
        liste.open();
        liste.edit();
        liste.fieldByName("Marke").setAsBoolean(true);
        QVERIFY_THROWS_EXCEPTION(Error, forAllRows(liste, nullptr, [](DataSet&) {}));
        liste.cancel();
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Adressen WHERE Marke = 1").toInt(), 0);
    }

    // The work runs on a thread of its own; its steps reach the caller's progress, the caller's cancel
    // reaches the work, and an error of the work is thrown to the caller.
    void onWorker() {
        const std::thread::id hier = std::this_thread::get_id();
        ProgressRecorder fortschritt(50);
        std::thread::id dort;
        const WalkResult e = db::onWorker(&fortschritt, [&](Progress* f) {
            dort = std::this_thread::get_id();
            WalkResult r;
            for (qint64 i = 1; i <= 100; ++i) {
                f->step(i, 100);
                ++r.done;
                // At 50 the work waits for the caller to see the step and cancel (a minute at most).
                QElapsedTimer t;
                t.start();
                while (i == 50 && !f->cancelled() && t.elapsed() < 60000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (f->cancelled()) {
                    r.cancelled = true;
                    break;
                }
            }
            return r;
        });
        QVERIFY(dort != hier);
        QVERIFY(e.cancelled);
        QCOMPARE(e.done, 50);
        QCOMPARE(fortschritt.steps.last(), 50);
        QCOMPARE(fortschritt.total, 100);

        const auto fehler = [](Progress*) -> WalkResult { throw Error(QStringLiteral("kaputt")); };
        try {
            db::onWorker(nullptr, fehler);
            QFAIL("no error");
        } catch (const Error& err) {
            QCOMPARE(err.message(), QStringLiteral("kaputt"));
        }
    }

    // While the work runs, the waiting thread serves what is posted to it (a paint, a timer), and a
    // progress report that fails while it waits stops the work and is thrown once the work has ended.
    void onWorkerWartend() {
        QObject hier;
        std::atomic<int> bedient{0};
        const WalkResult e = db::onWorker(nullptr, [&](Progress*) {
            for (int i = 0; i < 3; ++i) {
                const int vorher = bedient.load();
                QMetaObject::invokeMethod(
                    &hier, [&] { ++bedient; }, Qt::QueuedConnection);
                QElapsedTimer t;
                t.start();
                while (bedient.load() == vorher && t.elapsed() < 60000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return WalkResult{3, 0, false};
        });
        QCOMPARE(bedient.load(), 3);
        QCOMPARE(e.done, 3);

        struct Kaputt : Progress {
            int schritte = 0;
            void step(qint64, qint64) override {
                if (++schritte == 3) throw Error(QStringLiteral("Anzeige kaputt"));
            }
            bool cancelled() override { return false; }
        } kaputt;
        std::atomic<bool> angehalten{false};
        try {
            db::onWorker(&kaputt, [&](Progress* f) {
                QElapsedTimer t;
                t.start();
                while (!f->cancelled() && t.elapsed() < 60000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                angehalten = f->cancelled();
                return WalkResult{};
            });
            QFAIL("no error");
        } catch (const Error& err) {
            QCOMPARE(err.message(), QStringLiteral("Anzeige kaputt"));
        }
        QVERIFY(angehalten.load());
    }
};

QTEST_GUILESS_MAIN(TestAlleZeilen)
#include "test_alle_zeilen.moc"
