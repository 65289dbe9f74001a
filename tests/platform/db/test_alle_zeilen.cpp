#include "platform/db/AlleZeilen.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace db;

namespace {

// Progress that lets another workstation act when a batch is about to begin.
class MitEingriff : public FortschrittProtokoll {
public:
    std::function<void()> eingriff;
    bool abgebrochen() override {
        if (eingriff) eingriff();
        return FortschrittProtokoll::abgebrochen();
    }
};

int commits(void* zaehler) {
    ++*static_cast<int*>(zaehler);
    return 0;
}

} // namespace

class TestAlleZeilen : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> d;  // this workstation
    std::unique_ptr<Database> d2; // another workstation on the same file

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
        FortschrittProtokoll abbruch(450);
        Fortschritt* f = fall == "abbrechen" ? static_cast<Fortschritt*>(&abbruch) : &fortschritt;
        if (fall == "anderer loescht")
            // Before the second batch the other workstation deletes 50 rows still to come.
            fortschritt.eingriff = [&] {
                if (fortschritt.schritte.size() == 101)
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
        const AlleZeilenErgebnis e = alleZeilen(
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

        QCOMPARE(e.erledigt, qint64(erledigt));
        QCOMPARE(e.uebersprungen, qint64(uebersprungen));
        QCOMPARE(e.abgebrochen, fall == "abbrechen");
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
            QCOMPARE(fortschritt.schritte.size(), zeilen + 1);
            QCOMPARE(fortschritt.gesamt, qint64(zeilen));
        }
    }

    void workThatThrowsUndoesItsBatchOnly() {
        fill(1000);
        Table liste;
        liste.setDatabaseName("ZEILEN");
        liste.setTableName("Adressen");
        liste.open();
        int n = 0;
        QVERIFY_THROWS_EXCEPTION(Error, alleZeilen(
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
        QVERIFY_THROWS_EXCEPTION(Error, alleZeilen(liste, nullptr, [](DataSet&) {}));
        liste.cancel();
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Adressen WHERE Marke = 1").toInt(), 0);
    }

    // The work runs on a thread of its own; its steps reach the caller's progress, the caller's cancel
    // reaches the work, and an error of the work is thrown to the caller.
    void imArbeiter() {
        const std::thread::id hier = std::this_thread::get_id();
        FortschrittProtokoll fortschritt(50);
        std::thread::id dort;
        const AlleZeilenErgebnis e = db::imArbeiter(&fortschritt, [&](Fortschritt* f) {
            dort = std::this_thread::get_id();
            AlleZeilenErgebnis r;
            for (qint64 i = 1; i <= 100; ++i) {
                f->schritt(i, 100);
                ++r.erledigt;
                // At 50 the work waits for the caller to see the step and cancel (a minute at most).
                QElapsedTimer t;
                t.start();
                while (i == 50 && !f->abgebrochen() && t.elapsed() < 60000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (f->abgebrochen()) {
                    r.abgebrochen = true;
                    break;
                }
            }
            return r;
        });
        QVERIFY(dort != hier);
        QVERIFY(e.abgebrochen);
        QCOMPARE(e.erledigt, 50);
        QCOMPARE(fortschritt.schritte.last(), 50);
        QCOMPARE(fortschritt.gesamt, 100);

        const auto fehler = [](Fortschritt*) -> AlleZeilenErgebnis { throw Error(QStringLiteral("kaputt")); };
        try {
            db::imArbeiter(nullptr, fehler);
            QFAIL("no error");
        } catch (const Error& err) {
            QCOMPARE(err.message(), QStringLiteral("kaputt"));
        }
    }
};

QTEST_GUILESS_MAIN(TestAlleZeilen)
#include "test_alle_zeilen.moc"
