// The window's thread never does the slow part of a long list or of an encrypted table itself: the
// table key is derived beside it, and long key lists are neither grown (copied) nor freed in it.
#include "Ableitungen.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <thread>

using namespace db;

// ---- what the window's thread allocates and frees, and where keys are derived --------------------

namespace {

std::atomic<bool> g_watch{false};
std::atomic<int> g_bigAllocated{0}, g_bigFreed{0};
constexpr size_t kBig = size_t(1) << 20; // a key list of 131,072 rows and more
// Memory runs out for a long list in every thread but the window's.
std::atomic<bool> g_besideOutOfMemory{false};
std::atomic<int> g_besideRefused{0};

void* allocate(size_t n) {
    if (n >= kBig && g_besideOutOfMemory && std::this_thread::get_id() != g_window) {
        ++g_besideRefused;
        throw std::bad_alloc();
    }
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    if (n >= kBig && g_watch && std::this_thread::get_id() == g_window) ++g_bigAllocated;
    return p;
}

void release(void* p) {
    if (!p) return;
    if (g_watch && std::this_thread::get_id() == g_window && malloc_usable_size(p) >= kBig) ++g_bigFreed;
    std::free(p);
}

} // namespace

void* operator new(size_t n) {
    return allocate(n);
}
void* operator new[](size_t n) {
    return allocate(n);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, size_t) noexcept {
    release(p);
}
void operator delete[](void* p, size_t) noexcept {
    release(p);
}

class TestFensterfaden : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> d;

    struct Beobachtung {
        Beobachtung() {
            g_bigAllocated = 0;
            g_bigFreed = 0;
            g_watch = true;
        }
        ~Beobachtung() { g_watch = false; }
    };

    static void warteAufSchluessel(DataSet& ds) { QTRY_VERIFY_WITH_TIMEOUT(ds.keysComplete(), 60000); }

private slots:
    void initTestCase() { g_window = std::this_thread::get_id(); }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        d = std::make_unique<Database>("FADEN");
        d->setLocation(dir->filePath("faden.tdbd"));
        d->open();
    }
    void cleanup() {
        d.reset();
        dir.reset();
    }

    // Creating and opening an encrypted table derive its key in another thread; the key opens the values.
    void schluesselNebenDemFenster() {
        g_derivations = 0;
        g_derivationsInWindowThread = 0;
        d->createTable("einst", {{"Pfad", FieldType::String, 40}}, {}, "Pw-Fenster-1");
        {
            Table t;
            t.setDatabaseName("FADEN");
            t.setTableName("einst");
            t.setPassword("Pw-Fenster-1");
            t.open();
            t.append();
            t.fieldByName("Pfad").setAsString("/daten/belvana");
            t.post();
        }
        d.reset();
        d = std::make_unique<Database>("FADEN");
        d->setLocation(dir->filePath("faden.tdbd"));
        d->open();
        Table t;
        t.setDatabaseName("FADEN");
        t.setTableName("einst");
        t.setPassword("Pw-Fenster-1");
        t.open();
        t.first();
        QCOMPARE(t.fieldByName("Pfad").asString(), QString("/daten/belvana"));
        QVERIFY(g_derivations > 0);
        QCOMPARE(int(g_derivationsInWindowThread), 0);

        // A wrong password still fails, with the layer's message.
        Table falsch;
        falsch.setDatabaseName("FADEN");
        falsch.setTableName("einst");
        falsch.setPassword("falsch");
        QVERIFY_THROWS_EXCEPTION(Error, falsch.open());
        QCOMPARE(int(g_derivationsInWindowThread), 0);
    }

    // A long list opened, sorted anew, filtered and closed: its keys arrive from the worker whole and
    // old key lists are freed elsewhere, so the window's thread never copies or frees a long list.
    void langeListenNieImFensterfaden() {
        const int n = 300000;
        d->createTable(
            "Personen",
            {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}, {"Nummer", FieldType::Integer}},
            {{"Name", {"Name"}}, {"Nummer", {"Nummer"}}});
        d->exec(QStringLiteral("INSERT INTO Personen (Name, Nummer) "
                               "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                               "SELECT printf('N%06d', (x * 7) % %2), (x * 7919) % %2 FROM c")
                    .arg(n - 1)
                    .arg(n));
        const qint64 schwelle = DataSet::backgroundKeyThreshold();
        DataSet::setBackgroundKeyThreshold(0);
        auto zurueck = qScopeGuard([&] { DataSet::setBackgroundKeyThreshold(schwelle); });

        Query q;
        q.setDatabaseName("FADEN");
        q.setRequestLive(true);
        {
            Beobachtung b;
            for (const char* ordnung : {"Name", "Nummer", "Lfdnr"}) {
                q.close();
                q.setSql(QStringLiteral("SELECT * FROM Personen ORDER BY %1").arg(QLatin1String(ordnung)));
                q.open();
                warteAufSchluessel(q);
                QCOMPARE(q.recordCount(), n);
            }
            // Key order: the first screen first, then every key.
            Table t;
            t.setDatabaseName("FADEN");
            t.setTableName("Personen");
            t.open();
            warteAufSchluessel(t);
            QCOMPARE(t.recordCount(), n);
            t.setFilterState("Nummer >= 1000", true, 0);
            warteAufSchluessel(t);
            QCOMPARE(t.recordCount(), n - 1000);
            t.close();
            q.close();
            QCOMPARE(int(g_bigAllocated), 0);
            QCOMPARE(int(g_bigFreed), 0);
        }

        // Rows found now and then (a saved row placed again, the current record after a sort) are
        // found by a scan; the index of a long list (a sort) is only built for a loop of many lookups.
        q.setSql("SELECT * FROM Personen ORDER BY Nummer");
        q.open();
        warteAufSchluessel(q);
        const std::vector<qint64> gesucht = q.keySnapshot();
        {
            Beobachtung b;
            for (int i = 0; i < 40; ++i) {
                QVERIFY(q.findKey(gesucht[size_t(i) * 7000]));
                QCOMPARE(q.recNo(), i * 7000 + 1);
                QCoreApplication::processEvents(); // the user's next action
            }
            QCOMPARE(int(g_bigAllocated), 0);
        }
        for (int i = 0; i < 40; ++i) {
            QVERIFY(q.findKey(gesucht[size_t(i) * 7001]));
            QCOMPARE(q.recNo(), i * 7001 + 1);
        }
        q.close();

        // The lists are right: in their order, every key once.
        q.setSql("SELECT * FROM Personen ORDER BY Nummer");
        q.open();
        warteAufSchluessel(q);
        const std::vector<qint64> keys = q.keySnapshot();
        QCOMPARE(int(keys.size()), n);
        QVERIFY(q.findKey(keys[n / 2]));
        QCOMPARE(q.fieldByName("Nummer").asInteger(), n / 2);
        q.last();
        QCOMPARE(q.fieldByName("Nummer").asInteger(), n - 1);
    }

    // Memory running out while a long list's keys are read beside the window ends that reading, not
    // the program: the list reads its keys itself then, and the next reading works again.
    void keinSpeicherNebenDemFenster() {
        const int n = 200000;
        d->createTable("Lang", {{"Lfdnr", FieldType::AutoInc}, {"Nummer", FieldType::Integer}}, {});
        d->exec(QStringLiteral("INSERT INTO Lang (Nummer) WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL "
                               "SELECT x + 1 FROM c WHERE x < %1) SELECT x FROM c")
                    .arg(n - 1));
        const qint64 schwelle = DataSet::backgroundKeyThreshold();
        DataSet::setBackgroundKeyThreshold(0);
        auto zurueck = qScopeGuard([&] {
            DataSet::setBackgroundKeyThreshold(schwelle);
            g_besideOutOfMemory = false;
        });
        g_besideRefused = 0;
        g_besideOutOfMemory = true;
        Query q;
        q.setDatabaseName("FADEN");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM Lang ORDER BY Nummer DESC");
        q.open();
        warteAufSchluessel(q);
        QCOMPARE(q.recordCount(), n);
        q.first();
        QCOMPARE(q.fieldByName("Nummer").asInteger(), n - 1);
        QVERIFY(g_besideRefused > 0);
        g_besideOutOfMemory = false;
        q.close();
        q.open();
        warteAufSchluessel(q);
        QCOMPARE(q.recordCount(), n);
    }
};

QTEST_MAIN(TestFensterfaden)
#include "test_fensterfaden.moc"
