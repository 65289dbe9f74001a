/*
 * Tests the database layer from its worker threads and text collation up to tables, queries and
 * encryption. Before each test init creates a new file with an empty table Personen, and cleanup
 * closes the connection before removing the directory. Tables and queries mostly reach that
 * connection by its name TESTDB, while raw SQL through d sets up rows or checks what was really
 * stored. Several tests compare a fast or derived result with a second, plainer computation of the
 * same thing, such as an ORDER BY, a full comparison or libsodium itself.
 */
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Sql.h"
#include "platform/db/Table.h"
#include "platform/db/internal/Crypto.h"
#include "platform/db/internal/OffThread.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/text/TypedDate.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <set>
#include <sodium.h>
#include <thread>
#include <unistd.h>

using namespace db;

class TestDb : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Must stay open while a test's tables and queries use it by name.
    std::unique_ptr<Database> d;

    // The width of 20 for Name matters: nullDatesWidthAndConversions expects longer text to be cut
    // there.
    FieldDefs personFields() {
        return {{"Lfdnr", FieldType::AutoInc},  {"Name", FieldType::String, 20},
                {"Ort", FieldType::String, 30}, {"Geb", FieldType::Date},
                {"Aktiv", FieldType::Boolean},  {"Betrag", FieldType::Float},
                {"Notiz", FieldType::Memo},     {"Nummer", FieldType::Integer}};
    }
    // Leaves the cursor on the new record, at its place in the current index order. Without geb
    // the date is set from an invalid QVariant, which is stored as NULL.
    void addPerson(Table& t, const QString& name, const QString& ort, const QVariant& geb = {}) {
        t.append();
        t.fieldByName("Name").setAsString(name);
        t.fieldByName("Ort").setAsString(ort);
        t.fieldByName("Geb").setValue(geb);
        t.post();
    }
    // Walks the whole list from the start, so the cursor's former position is lost and it ends at
    // eof.
    QStringList names(DataSet& ds, const QString& field = "Name") {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(field).asString();
        return out;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        d = std::make_unique<Database>("TESTDB");
        d->setLocation(dir->filePath("test.tdbd"));
        d->open();
        d->createTable(
            "Personen", personFields(),
            {{"Name", {"Name"}}, {"Ort", {"Ort", "Name DESC"}}, {"Lfdnr-00", {"Lfdnr"}, true, true}});
    }
    void cleanup() {
        d.reset();
        dir.reset();
    }

    // Work beside the window runs on a thread that stays for the next call; a call made while that one
    // is busy (from the events the window processes as it waits) gets another, and neither waits for
    // the other. An exception of the work reaches the caller.
    void besideTheWindowOneThreadThatStays() {
        // Kernel thread ids: a new thread may get the ended one's stack, and with it its std::thread::id.
        const pid_t fenster = gettid();
        // Plain variables are enough here, since run returns after the work has ended and its
        // writes are visible to the caller.
        pid_t erster = 0, zweiter = 0, innen = 0;
        offthread::run([&] { erster = gettid(); });
        QVERIFY(erster != fenster);
        // The next call follows at once, while the thread that just reported is still on its way back.
        for (int i = 0; i < 200; ++i) {
            offthread::run([&] { zweiter = gettid(); });
            QCOMPARE(zweiter, erster);
        }

        // Atomic because the outer work polls it from its own thread while the calling thread sets
        // it.
        std::atomic<bool> innenFertig{false};
        // The timer fires when the calling thread processes events, which happens while it waits
        // in the run below. That makes the inner run start while the kept thread is still busy.
        QTimer::singleShot(0, [&] {
            offthread::run([&] { innen = gettid(); });
            innenFertig = true;
        });
        // Keeps its thread busy until the inner call is done, but gives up after 3000 times 10 ms,
        // about 30 seconds, instead of hanging.
        offthread::run([&] {
            for (int i = 0; i < 3000 && !innenFertig; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        QVERIFY(innenFertig);
        QVERIFY(innen != fenster && innen != 0);

        QVERIFY_THROWS_EXCEPTION(Error,
                                 offthread::run([] { throw Error(QStringLiteral("Fehler der Arbeit")); }));
        // After work that threw, the next call must still run beside the window.
        offthread::run([&] { zweiter = gettid(); });
        QVERIFY(zweiter != fenster);
    }

    // No exception of work beside the window ends the program: one of work somebody waits for (memory
    // running out included) reaches the waiting caller, one of work nobody waits for is logged, and the
    // kept thread goes on with the next piece.
    void besideTheWindowNoExceptionEndsTheProgram() {
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, offthread::run([] { throw std::bad_alloc(); }));
        // The return type is spelled out because a body that only throws would be deduced as void.
        QVERIFY_THROWS_EXCEPTION(
            std::bad_alloc, db::onWorker(nullptr, [](Progress*) -> WalkResult { throw std::bad_alloc(); }));
        // The log's line comes from the kept thread, whenever it gets there.
        static QMutex zeilenSperre;
        // Static, as the message handler is a plain function pointer and its lambda can capture
        // nothing. The mutex guards the list because lines arrive from the kept thread too.
        static QStringList zeilen;
        const QtMessageHandler vorher =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
                QMutexLocker l(&zeilenSperre);
                zeilen << m;
            });
        // Puts the former handler back even when a QVERIFY leaves the test early.
        const auto zurueck = qScopeGuard([vorher] { qInstallMessageHandler(vorher); });
        const auto gelogt = [] {
            QMutexLocker l(&zeilenSperre);
            return zeilen.contains(
                QStringLiteral("Belvana: Arbeit neben dem Fenster abgebrochen: zu wenig Arbeitsspeicher"));
        };
        // Captured by reference in work that nobody waits for, so the test must not go on before
        // it is set.
        std::atomic<bool> weiter{false};
        // Returns without waiting. The second piece shows that the thread survived the first one's
        // exception.
        offthread::startKept([] { throw std::bad_alloc(); });
        offthread::startKept([&] { weiter = true; });
        // Polls both conditions for up to 60 seconds, since the log line and the flag come from
        // another thread at no fixed time.
        QTRY_VERIFY_WITH_TIMEOUT(weiter.load() && gelogt(), 60000);
        pid_t dort = 0;
        offthread::run([&] { dort = gettid(); });
        QVERIFY(dort != 0 && dort != gettid());
        // The result false tells that the work threw; the name given first becomes part of the
        // logged line.
        QVERIFY(!offthread::guarded("Test", [] { throw Error(QStringLiteral("kaputt")); }));
        // Locked only after guarded has returned: the handler takes the same mutex, which is not
        // recursive, so holding it earlier would deadlock.
        QMutexLocker l(&zeilenSperre);
        QVERIFY(zeilen.contains(QStringLiteral("Belvana: Test abgebrochen: kaputt")));
    }

    // The work asks for the tick and waits for its answer; a tick that fails halts the work, which is
    // waited for before the failure reaches the caller.
    void besideTheWindowTick() {
        std::atomic<int> antwort{0};
        offthread::Wait w;
        // Runs while the caller waits in run, so the work can see the answer before it has
        // finished.
        w.tick = [&] { antwort = 1; };
        offthread::run(
            [&] {
                offthread::tickNow();
                QElapsedTimer t;
                t.start();
                // The limit of 60 seconds turns a missing tick into a failed comparison below
                // instead of an endless wait.
                while (antwort == 0 && t.elapsed() < 60000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            w);
        QCOMPARE(antwort.load(), 1);

        // The caller sets halt and the work sets zuEnde, each read on the other side, hence
        // atomics.
        std::atomic<bool> halt{false}, zuEnde{false};
        offthread::Wait kaputt;
        // This work never asks for a tick, so the waiting caller has to tick by itself for the
        // error to arise.
        kaputt.tick = [] { throw Error(QStringLiteral("Anzeige kaputt")); };
        kaputt.halt = [&] { halt = true; };
        try {
            offthread::run(
                [&] {
                    QElapsedTimer t;
                    t.start();
                    // Loops until the failing tick has caused halt to be called. With no halt it
                    // would run into the time limit.
                    while (!halt && t.elapsed() < 60000)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    zuEnde = true;
                },
                kaputt);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Anzeige kaputt"));
        }
        QVERIFY(halt.load());
        // Proves that run waited for the work to end before rethrowing. The work refers to
        // variables of this stack frame, so returning earlier would leave it with dangling
        // references.
        QVERIFY(zuEnde.load());
    }

    void germanOrderAndCaseFolding() {
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.open();
        for (const char* n : {"Zander", "Ärzte", "Apel", "müller", "Müller", "MÜLLER", "Mueller", "Straße",
                              "Strasse", "Bäcker", "Baum"})
            addPerson(t, QString::fromUtf8(n), "X");
        // The rows went in without an index; the table is closed and opened again so that the list
        // is read in the order of Name.
        t.close();
        t.setIndexName("Name");
        t.open();
        const QStringList got = names(t);
        // By code points Ärzte would come after Zander. Position 1 is counted from zero, right
        // behind Apel.
        QCOMPARE(got.indexOf(QString::fromUtf8("Ärzte")), 1); // among the A's: Apel, Ärzte
        // The umlaut sorts with its base letter, so c against u decides at the third letter.
        QVERIFY(got.indexOf(QString::fromUtf8("Bäcker")) < got.indexOf("Baum"));
        QCOMPARE(got.indexOf("Zander"), got.size() - 1);
        // Case-insensitive locate, partial key, and the position it leaves.
        QVERIFY(t.locate("Name", QString::fromUtf8("MÜLLER"), loCaseInsensitive));
        // Any of the three spellings of Müller may be the one found, so the comparison folds case.
        QCOMPARE(t.fieldByName("Name").asString().toCaseFolded(), QString::fromUtf8("müller"));
        QVERIFY(t.locate("Name", "stra", loCaseInsensitive | loPartialKey));
        QCOMPARE(t.fieldByName("Name").asString().left(4), QString("Stra"));
        // recNo counts from one, indexOf from zero.
        QCOMPARE(t.recNo(), got.indexOf(t.fieldByName("Name").asString()) + 1);
        // A search that finds nothing must leave the cursor where it stood.
        const int before = t.recNo();
        QVERIFY(!t.locate("Name", "Nobody", loCaseInsensitive));
        QCOMPARE(t.recNo(), before);
        // Equality stays exact: three spellings of Müller are three values.
        QCOMPARE(d->scalar("SELECT COUNT(DISTINCT Name) FROM Personen WHERE bvfold(Name) = bvfold('MÜLLER')")
                     .toInt(),
                 3);
    }

    // Skipping the bytes two texts begin with must never change the order: a table of pairs with their
    // known order, then every pair of a few hundred texts that share beginnings (whole letters, half a
    // letter, umlauts, ß against ss, case, bytes that are no UTF-8) against the letter-by-letter walk.
    void germanOrderSkipsSharedBeginningExactly() {
        // Just the sign of the result has a meaning, so callers reduce it to -1, 0 or 1 before
        // comparing.
        auto cmp = [](const QByteArray& a, const QByteArray& b) {
            return sql::compareGerman(a.constData(), int(a.size()), b.constData(), int(b.size()));
        };
        // Umlauts and ß count as their base letters first and break a tie afterwards. Ärger comes
        // after Arger, where nothing else differs, but before Argus, because e against u decides.
        // Digits compare as characters, so "9" comes after "10". In the last pair the shared byte
        // is half of the letter Ä, so a skip that stopped inside the letter would compare wrongly.
        const struct {
            const char* a;
            const char* b;
            int order;
        } pairs[] = {
            {"Müller1", "Müller2", -1},
            {"müller", "Müller", -1},
            {"Müller", "Muller", 1},
            {"Mueller", "Müller", -1},
            {"Straße", "Strasse", 1},
            {"Straße", "Strassf", -1},
            {"Strasse", "STRASSE", -1},
            {"abc", "ab", 1},
            {"Ärger", "Arger", 1},
            {"Ärger", "Argus", -1},
            {"x", "x", 0},
            {"", "a", -1},
            {"K-17Å", "K-17B", -1},
            {"Müller & Söhne 9", "Müller & Söhne 10", 1},
            {"Äa", "Äb", -1},
            {"Ä", "\xC3", 1},
        };
        for (const auto& p : pairs) {
            const int r = cmp(QByteArray(p.a), QByteArray(p.b));
            QVERIFY2((r > 0) - (r < 0) == p.order, qPrintable(QString::fromUtf8(p.a) + " / " + p.b));
        }
        // Several stems end inside a UTF-8 sequence, so that a tail either completes the letter or
        // leaves it broken.
        const QList<QByteArray> stems{"",   "Müller", "Muller",   "MÜLLER",   "Straße",           "strasse",
                                      "Äb", "\xC3",   "\xC3\xA4", "\xE2\x82", "\xF0\x90\x90\x80", "\x80z",
                                      "ß"};
        const QList<QByteArray> tails{"", "a", "A", "b", "1", "10", "ä", "Ä", "ss", "ß", "\xC3", "\xFF", " "};
        // 13 stems, 13 tails and 3 endings give 507 texts, some of them equal.
        QList<QByteArray> texts;
        for (const QByteArray& s : stems)
            for (const QByteArray& t : tails)
                for (const QByteArray& u : {QByteArray(), QByteArray("z"), QByteArray("ö")})
                    texts << s + t + u;
        // Both directions of each pair are compared, and each text with itself: 507 times 507,
        // about 257,000 comparisons.
        for (const QByteArray& a : texts)
            for (const QByteArray& b : texts) {
                const int fast = cmp(a, b);
                const int full =
                    sql::compareGermanFull(a.constData(), int(a.size()), b.constData(), int(b.size()));
                // Shown as hex because some of the texts are not valid UTF-8 and would not be
                // readable in the message.
                if ((fast > 0) - (fast < 0) != (full > 0) - (full < 0))
                    QFAIL(qPrintable(QString("%1 / %2").arg(QString(a.toHex()), QString(b.toHex()))));
            }
    }

    void keysetPagingMatchesPlainOrder() {
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.open();
        // One transaction around the 500 inserts saves a commit to disk for each row.
        d->begin();
        for (int i = 0; i < 500; ++i) {
            // Every seventh row gets no Ort; the others share 13 values. Row 2 becomes Ort2 with
            // N74 and row 15 Ort2 with N50, as 15 * 37 = 555 leaves 50 on division by 101. With
            // Name descending, row 2 has to come first.
            const QString ort = (i % 7 == 0) ? QString() : QStringLiteral("Ort%1").arg(i % 13);
            addPerson(t, QStringLiteral("N%1").arg((i * 37) % 101), ort);
        }
        d->commit();
        t.close();
        t.setIndexName("Ort"); // Ort, Name DESC, with NULLs and ties
        t.open();
        QList<qint64> expected;
        {
            // SQLite sorts the whole table in one statement, which gives the order that the
            // cursor's paging has to reproduce.
            sql::Stmt st(d->handle(), "SELECT rowid FROM Personen ORDER BY Ort, Name DESC, rowid");
            while (st.step())
                expected << st.int64(0);
        }
        QCOMPARE(t.recordCount(), 500);
        // Going through all rows with next() crosses every page border, where a wrong start
        // condition would skip or repeat rows.
        QList<qint64> walked;
        for (t.first(); !t.eof(); t.next())
            walked << t.currentKey();
        QCOMPARE(walked, expected);
        // Jumps: last, backwards, random positions.
        t.last();
        QCOMPARE(t.currentKey(), expected.last());
        // After last() the cursor stands on the final record and eof is already true; prior() then
        // leads to entry 498.
        QVERIFY(t.eof());
        t.prior();
        QCOMPARE(t.currentKey(), expected[498]);
        // Far jumps forwards and backwards, both ends included. The list counts from zero and
        // setRecNo from one.
        for (int pos : {250, 17, 499, 0, 333}) {
            t.setRecNo(pos + 1);
            QCOMPARE(t.currentKey(), expected[pos]);
        }
        // Locate computes the position without reading all keys.
        QVERIFY(t.findKey(expected[321]));
        // Entry 321 is record 322, and next() must continue from there as if the cursor had walked
        // to it.
        QCOMPARE(t.recNo(), 322);
        t.next();
        QCOMPARE(t.currentKey(), expected[322]);
    }

    void oddTableNamesAndSharedIndexNames() {
        const FieldDefs f{{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 10}};
        // A leading digit with a hyphen, and a name holding both kinds of quotes, work only if
        // each statement quotes the table name.
        for (const QString& name : {QString("1-abc"), QString("O'Neil \"x\""), QString("Kunden")}) {
            // SQLite wants index names to be unique in a database, yet each of these tables has
            // its own "Name-01". The given name must therefore be kept apart from the stored one.
            d->createTable(name, f, {{"Name-01", {"Name"}}});
            QVERIFY(d->tableExists(name));
            Table t;
            t.setDatabaseName("TESTDB");
            t.setTableName(name);
            t.setIndexName("Name-01");
            t.open();
            t.append();
            t.fieldByName("Name").setAsString("b");
            t.post();
            QCOMPARE(t.recordCount(), 1);
        }
        // Same index name on three tables, rename keeps the index.
        d->renameTable("Kunden", "Kunden2");
        QVERIFY(!d->tableExists("Kunden"));
        // After the rename the index must still be found under the name it was created with.
        QCOMPARE(d->indexDefs("Kunden2").first().name, QString("Name-01"));
        QVERIFY(d->tableNames().contains("1-abc"));
        // Removes the rows and keeps the table, as the count below can still be read; deleteTable
        // then removes the table itself.
        d->emptyTable("1-abc");
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM \"1-abc\"").toInt(), 0);
        d->deleteTable("1-abc");
        QVERIFY(!d->tableExists("1-abc"));
    }

    // Dates as other programs store them read as the same date through a table and a query; what is
    // no date reads empty.
    void storedDateTextsReadAsDates() {
        struct Fall {
            const char* gespeichert;
            QDate datum;
        };
        const Fall faelle[] = {
            {"2024-01-05", QDate(2024, 1, 5)},
            {"1900-12-31", QDate(1900, 12, 31)},
            {"2024-02-29", QDate(2024, 2, 29)},
            {"2023-02-29", QDate()},
            {"2024-13-01", QDate()},
            {"2024-01-05 10:30:00", QDate(2024, 1, 5)},
            {"2024-01-05T10:30:00", QDate(2024, 1, 5)},
            {"2024-1-5", QDate()},
            {"20x4-01-05", QDate()},
            {"0000-01-01", QDate()},
            {"Januar", QDate()},
            {"", QDate()},
        };
        // Numbers the rows from one, so that Nummer - 1 leads back to the expected date.
        int nr = 0;
        // Raw SQL stores the text as it is. Going through the field would already convert or
        // refuse it.
        for (const Fall& f : faelle)
            d->exec(QStringLiteral("INSERT INTO Personen (Nummer, Geb) VALUES (%1, '%2')")
                        .arg(++nr)
                        .arg(QLatin1String(f.gespeichert)));
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.open();
        Query q;
        q.setDatabaseName("TESTDB");
        // Asks for a plain read-only result, a different way of reading than the table's cursor.
        q.setRequestLive(false);
        q.setSql("SELECT Nummer, Geb FROM Personen ORDER BY Nummer");
        q.open();
        // Both are read through the common base class, so one loop holds table and query to the
        // same expectations.
        for (DataSet* ds : {static_cast<DataSet*>(&t), static_cast<DataSet*>(&q)}) {
            QCOMPARE(ds->recordCount(), int(std::size(faelle)));
            for (ds->first(); !ds->eof(); ds->next()) {
                const Fall& f = faelle[ds->fieldByName("Nummer").asInteger() - 1];
                QVERIFY2(ds->fieldByName("Geb").asDate() == f.datum, f.gespeichert);
            }
        }
    }

    // Key lists handed to json_each: every key comes back as it went in, the extremes and signs too.
    void keyListsAsJsonReadBackWhole() {
        // The mixed lengths check the digit count at 9, 10, 99 and 100. The smallest qint64 has no
        // positive counterpart, so code that simply changes the sign would overflow.
        const std::vector<std::vector<qint64>> faelle = {
            {},
            {0},
            {7, 10, 99, 100, 12345678901},
            {-1, -10, 42},
            {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()},
        };
        for (const auto& keys : faelle) {
            const QString text = jsonKeys(keys);
            QStringList erwartet;
            for (qint64 k : keys)
                erwartet << QString::number(k);
            // The text is compared exactly, without spaces: -1, -10, 42 gives [-1,-10,42] and the
            // empty list gives [].
            QCOMPARE(text, QLatin1Char('[') + erwartet.join(QLatin1Char(',')) + QLatin1Char(']'));
            // SQLite parses the list itself, so this checks what a statement using the keys would
            // really receive.
            sql::Stmt st(d->handle(), QStringLiteral("SELECT value FROM json_each(:k)"));
            st.bind(QStringLiteral(":k"), text);
            std::vector<qint64> zurueck;
            while (st.step())
                zurueck.push_back(st.int64(0));
            QCOMPARE(zurueck, keys);
        }
    }

    void nullDatesWidthAndConversions() {
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.open();
        addPerson(t, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Bonn", QVariant());
        QCOMPARE(t.fieldByName("Name").asString(), QString("ABCDEFGHIJKLMNOPQRST")); // cut to 20
        QVERIFY(t.fieldByName("Geb").isNull());
        QCOMPARE(t.fieldByName("Geb").asString(), QString());
        QVERIFY(!t.fieldByName("Geb").asDate().isValid());
        // Aktiv and Betrag were never set; a NULL reads as false and as 0.
        QCOMPARE(t.fieldByName("Aktiv").asBoolean(), false);
        QCOMPARE(t.fieldByName("Betrag").asFloat(), 0.0);
        QVERIFY(d->scalar("SELECT Geb IS NULL FROM Personen").toBool());
        t.edit();
        // Text is taken in German form and stored in ISO form, so 24.12.1970 is found as
        // 1970-12-24 in the file and reads back as typed.
        t.fieldByName("Geb").setAsString("24.12.1970");
        t.fieldByName("Betrag").setAsString("12,50");
        t.fieldByName("Aktiv").setAsBoolean(true);
        t.post();
        QCOMPARE(d->scalar("SELECT Geb FROM Personen").toString(), QString("1970-12-24"));
        QCOMPARE(t.fieldByName("Geb").asString(), QString("24.12.1970"));
        // The number is stored as a value and not as text, so the trailing zero of 12,50 is gone.
        QCOMPARE(t.fieldByName("Betrag").asString(), QString("12,5"));
        QCOMPARE(t.fieldByName("Aktiv").asString(), QString("True"));
        t.edit();
        // An empty text clears a date: the column becomes NULL and does not hold an empty string.
        t.fieldByName("Geb").setAsString("");
        t.post();
        QVERIFY(d->scalar("SELECT Geb IS NULL FROM Personen").toBool());
        t.edit();
        // Text that is no number or no existing date throws when it is set, before any post.
        QVERIFY_THROWS_EXCEPTION(Error, t.fieldByName("Nummer").setAsString("zwölf"));
        QVERIFY_THROWS_EXCEPTION(Error, t.fieldByName("Geb").setAsString("31.02.2020"));
        // The refusals leave the edit open, so it has to be ended here; setting a field afterwards
        // must throw.
        t.cancel();
        QVERIFY_THROWS_EXCEPTION(Error, t.fieldByName("Name").setAsString("x")); // not in edit mode
        QVERIFY_THROWS_EXCEPTION(Error, t.fieldByName("Gibtsnicht"));
    }

    // Text set on a date field reads as the date field reads a typed date: short forms, digits alone,
    // two-digit years in the hundred years around today, and the same refusal.
    void typedDateTextsReadByTheDateFieldsRule() {
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.open();
        addPerson(t, "A", "Bonn", QVariant());
        // Twenty years ahead is too far: it falls in the last century.
        const int jahr = QDate::currentDate().year();
        // Built from today's year so that the case does not age. In 2030 it would be "1.1.50" and
        // mean 1950; the padding keeps two digits where the remainder is below ten.
        const QString fern = QStringLiteral("1.1.%1").arg((jahr + 20) % 100, 2, 10, QLatin1Char('0'));
        // Digits alone are read as day, month and year: 010226 is 1 February 2026, and eight
        // digits carry the full year.
        const QList<std::pair<QString, QDate>> faelle = {
            {fern, QDate(jahr + 20 - 100, 1, 1)}, {"29.2.00", QDate(2000, 2, 29)},
            {"010226", QDate(2026, 2, 1)},        {"29021992", QDate(1992, 2, 29)},
            {"1.1.70", QDate(1970, 1, 1)},        {"2024-01-05", QDate(2024, 1, 5)},
        };
        for (const auto& [text, datum] : faelle) {
            t.edit();
            t.fieldByName("Geb").setAsString(text);
            t.post();
            QVERIFY2(t.fieldByName("Geb").asDate() == datum, qPrintable(text));
        }
        t.edit();
        // One edit serves for all four texts, since a refused text leaves the table in edit mode.
        for (const QString text : {"31.4.2026", "0.0.0", "1.13.2026", "2024-1-5"}) {
            try {
                t.fieldByName("Geb").setAsString(text);
                QFAIL(qPrintable(text + " was taken"));
            } catch (const Error& e) {
                // The field must give the same message as the typed-date rule. Before the :: the
                // compiler looks up only namespaces, types and templates, so the loop variable
                // named text does not hide the namespace.
                QCOMPARE(e.message(), text::dateRefusal(text));
            }
        }
        t.cancel();
    }

    void liveQueryEditsTheTable() {
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.open();
        addPerson(t, "Anna", "Bonn");
        addPerson(t, "Bert", "Köln");
        addPerson(t, "Cora", "Bonn");
        Query q;
        q.setDatabaseName("TESTDB");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM \"Personen\" WHERE Ort = :ort ORDER BY Name DESC");
        q.bindValue(":ort", "Bonn");
        q.open();
        // A live query on a single table can be edited, and its posts go to that table.
        QVERIFY(q.canModify());
        QCOMPARE(names(q), QStringList({"Cora", "Anna"}));
        // Editing every listed row walks a snapshot: rows leaving the condition are neither skipped nor
        // repeated.
        int n = 0;
        for (q.first(); !q.eof(); q.next()) {
            q.edit();
            // The new Ort takes the row out of the query's own condition while the loop is still
            // running.
            q.fieldByName("Ort").setAsString("Berlin");
            q.post();
            ++n;
        }
        QCOMPARE(n, 2);
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Personen WHERE Ort = 'Berlin'").toInt(), 2);
        // Running the query again applies the condition anew, and nobody lives in Bonn any more.
        q.refresh();
        QCOMPARE(q.recordCount(), 0);
        // A join is a read-only result held in memory.
        Query j;
        j.setDatabaseName("TESTDB");
        j.setSql("SELECT Ort, COUNT(*) AS Anzahl FROM Personen GROUP BY Ort ORDER BY Ort");
        j.open();
        QCOMPARE(j.recordCount(), 2);
        QVERIFY(!j.canModify());
        // Two groups are left after the edits, Berlin with 2 and Köln with 1, and the cursor opens
        // on the first.
        QCOMPARE(j.fieldByName("Anzahl").asInteger(), 2);
        QVERIFY_THROWS_EXCEPTION(Error, j.edit());
        // Statements that write are not lists.
        QVERIFY(!Query::isReadOnlyStatement(d.get(), "DELETE FROM Personen"));
        QVERIFY(Query::isReadOnlyStatement(d.get(), "SELECT * FROM Personen"));
        Query bad;
        bad.setDatabaseName("TESTDB");
        bad.setSql("DELETE FROM Personen");
        // Opening must refuse the statement without having run it; the count of 3 below proves
        // that no row was deleted.
        QVERIFY_THROWS_EXCEPTION(Error, bad.open());
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM Personen").toInt(), 3);
    }

    void filtersAndMasterDetail() {
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.open();
        addPerson(t, "Anna", "Bonn");
        addPerson(t, "Bert", "Köln");
        addPerson(t, "Cora", "bonn");
        // Affects how the filter compares: 'BONN' finds both Bonn and bonn.
        t.setFilterOptions(foCaseInsensitive);
        t.setFilter("(Ort = 'BONN') AND (Name <> 'x')");
        t.setFiltered(true);
        QCOMPARE(t.recordCount(), 2);
        // In a filter the star stands for any further characters, even with a plain equals sign.
        t.setFilter("Name = 'B*'");
        QCOMPARE(names(t), QStringList({"Bert"}));
        t.setFilter("Ort = 'Nirgends'");
        QCOMPARE(t.recordCount(), 0);
        // A filter naming an unknown field fails when it is set, not at the next read.
        QVERIFY_THROWS_EXCEPTION(Error, t.setFilter("Unbekannt = 1"));
        t.setFiltered(false);
        QCOMPARE(t.recordCount(), 3);

        d->createTable(
            "Kontakte",
            {{"Lfdnr", FieldType::AutoInc}, {"PLfdnr", FieldType::Integer}, {"Text", FieldType::String, 40}});
        // Relies on the new table numbering Anna, Bert and Cora as 1, 2 and 3. Cora gets no
        // contact, which covers the empty detail.
        d->exec("INSERT INTO Kontakte (PLfdnr, Text) VALUES (1, 'a1'), (1, 'a2'), (2, 'b1')");
        Table k;
        k.setDatabaseName("TESTDB");
        k.setTableName("Kontakte");
        // From here on the detail lists the rows whose PLfdnr equals the master's Lfdnr and
        // follows each move of t.
        k.setMasterSource(&t, "Lfdnr", "PLfdnr");
        k.open();
        t.first();
        QCOMPARE(names(k, "Text"), QStringList({"a1", "a2"}));
        t.next();
        QCOMPARE(names(k, "Text"), QStringList({"b1"}));
        t.next();
        QCOMPARE(k.recordCount(), 0);
    }

    // A master moving to a record with the same link value leaves the detail's rows and position as
    // they are: nothing is read again (opening a long list moves its master several times).
    void detailBleibtBeiGleichemMasterwert() {
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Name");
        t.open();
        // A and B share Ort X while C has Y, so the first step keeps the link value and the second
        // changes it.
        for (const char* n : {"A", "B", "C"})
            addPerson(t, n, n[0] == 'C' ? "Y" : "X");
        d->createTable(
            "Orte",
            {{"Lfdnr", FieldType::AutoInc}, {"Ort", FieldType::String, 30}, {"Text", FieldType::String, 40}});
        d->exec("INSERT INTO Orte (Ort, Text) VALUES ('X', 'x1'), ('X', 'x2'), ('Y', 'y1')");
        Table k;
        k.setDatabaseName("TESTDB");
        k.setTableName("Orte");
        k.setMasterSource(&t, "Ort", "Ort");
        k.open();
        t.first();
        // Moved off the first row, because a detail that was read again would show itself by
        // standing on x1.
        k.last();
        QCOMPARE(k.fieldByName("Text").asString(), QString("x2"));
        QStringList texte;
        sql::recordStatements(&texte);
        t.next(); // B: Ort X as A
        // Recording ends here, as it writes into the local list. The master may run statements of
        // its own, so just those naming "Orte" count.
        sql::recordStatements(nullptr);
        QVERIFY2(texte.filter("\"Orte\"").isEmpty(), qPrintable(texte.join('\n')));
        QCOMPARE(k.fieldByName("Text").asString(), QString("x2"));
        t.next(); // C: Ort Y
        QCOMPARE(names(k, "Text"), QStringList({"y1"}));
        // Another link lists anew even where the master's value is the same.
        t.first();
        QCOMPARE(k.recordCount(), 2);
        // The master still has Ort X, but no Text equals X, so the detail must become empty.
        // Comparing the value alone would miss the change.
        k.setMasterSource(&t, "Ort", "Text");
        QCOMPARE(k.recordCount(), 0);
    }

    void deleteAndAppendKeepPosition() {
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Name");
        t.open();
        for (const char* n : {"A", "B", "C", "D"})
            addPerson(t, n, "X");
        QVERIFY(t.locate("Name", "B", 0));
        // Deleting moves the cursor to the following record, C.
        t.del();
        QCOMPARE(t.fieldByName("Name").asString(), QString("C"));
        QCOMPARE(t.recordCount(), 3);
        t.last();
        // D is the last record and has no successor, so the cursor falls back to the one before
        // it.
        t.del();
        QCOMPARE(t.fieldByName("Name").asString(), QString("C"));
        addPerson(t, "AA", "X"); // lands in index order
        QCOMPARE(t.fieldByName("Name").asString(), QString("AA"));
        // After the post the cursor stays on the new record, which lies between A and C.
        QCOMPARE(t.recNo(), 2);
        QCOMPARE(names(t), QStringList({"A", "AA", "C"}));
    }

    // Tables written before keep their keys: every key derived is libsodium's own derivation.
    void derivedKeysAreLibsodiumsKeys() {
        QByteArray salt(crypto_pwhash_SALTBYTES, '\x5a');
        // Covers an empty password, plain ASCII, letters of several bytes, and a long one of 300
        // characters that takes 600 bytes in UTF-8.
        for (const QString& pw :
             {QString(), QStringLiteral("bench"), QStringLiteral("Geh€im-ß!"), QString(300, u'ä')}) {
            salt[0] = char(salt[0] + 1); // one salt each, as no key is then taken from the cache
            const QByteArray u = pw.toUtf8();
            QByteArray erwartet(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, '\0');
            // The length passed is that of the UTF-8 bytes and not of the characters. Salt, limits
            // and algorithm are part of the derivation, so a change to any of them would yield
            // another key and leave existing tables unreadable.
            QCOMPARE(crypto_pwhash(reinterpret_cast<unsigned char*>(erwartet.data()), size_t(erwartet.size()),
                                   u.constData(), size_t(u.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()),
                                   crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                   crypto_pwhash_ALG_ARGON2ID13),
                     0);
            QCOMPARE(db::crypto::deriveKey(pw, salt).bytes.toHex(), erwartet.toHex());
        }
    }

    void encryptedTable() {
        // The last argument is the password; a table opened later has to be given the same one.
        d->createTable("blveinst", {{"NPDaten", FieldType::String, 255}, {"FStart", FieldType::Boolean}}, {},
                       "Geh€im-ß!");
        {
            Table t;
            t.setDatabaseName("TESTDB");
            t.setTableName("blveinst");
            t.setPassword("Geh€im-ß!");
            t.open();
            t.append();
            t.fieldByName("NPDaten").setAsString("/daten/netz");
            t.fieldByName("FStart").setAsBoolean(true);
            t.post();
            t.first();
            QCOMPARE(t.fieldByName("NPDaten").asString(), QString("/daten/netz"));
            QCOMPARE(t.fieldByName("FStart").asBoolean(), true);
        }
        // Read past the table class, the column holds a blob and not the text that was set.
        QCOMPARE(d->scalar("SELECT typeof(NPDaten) FROM blveinst").toString(), "blob");
        // A wrong password and none at all must both fail on opening, before any field is read,
        // and leave the table inactive.
        for (const QString& pw : {QString("falsch"), QString()}) {
            Table t;
            t.setDatabaseName("TESTDB");
            t.setTableName("blveinst");
            t.setPassword(pw);
            QVERIFY_THROWS_EXCEPTION(Error, t.open());
            QVERIFY(!t.active());
        }
    }

    void twoConnectionsNeverDrawTheSameNumber() {
        d->createTable("nr", {{"Nummer", FieldType::Integer}});
        // A single row serves as the counter that both threads draw from.
        d->exec("INSERT INTO nr (Nummer) VALUES (0)");
        const QString path = d->location();
        // Each thread writes only to its own list, so no lock is needed; they are read after both
        // threads have ended.
        std::vector<qint64> drawn[2];
        // Each thread opens its own connection under its own name, as two workstations would.
        auto worker = [&](int w) {
            Database c(QStringLiteral("W%1").arg(w));
            c.setLocation(path);
            c.open();
            Table t;
            t.setDatabase(&c);
            t.setTableName("nr");
            t.open();
            for (int i = 0; i < 150; ++i) {
                // The immediate transaction takes the write lock before the number is read.
                // Without it both could read 7, for instance, and both draw 8.
                Database::Transaction tx(c, true);
                // Needed inside the lock, since the cursor may still hold the value from before
                // the other connection's last commit.
                t.refresh();
                t.first();
                const qint64 n = t.fieldByName("Nummer").asLargeInt() + 1;
                t.edit();
                t.fieldByName("Nummer").setAsInteger(n);
                t.post();
                tx.commit();
                // Noted only after the commit, when the number is really taken.
                drawn[w].push_back(n);
            }
        };
        std::unique_ptr<QThread> a(QThread::create(worker, 0)), b(QThread::create(worker, 1));
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        // A set drops duplicates, so 2 times 150 draws give 300 entries only if no number came
        // twice.
        std::set<qint64> all(drawn[0].begin(), drawn[0].end());
        all.insert(drawn[1].begin(), drawn[1].end());
        QCOMPARE(int(all.size()), 300);
        // The counter itself must also stand at 300: each draw added one and none was overwritten.
        QCOMPARE(d->scalar("SELECT Nummer FROM nr").toInt(), 300);
    }

    void sqlTextAndErrors() {
        // A quote inside an identifier is doubled, so it cannot end the name early.
        QCOMPARE(sql::quote("a\"b"), QString("\"a\"\"b\""));
        QVERIFY(sql::wildcardMatch(QString::fromUtf8("Müller"), QString::fromUtf8("MÜ*")));
        // The question mark stands for a character, but the rest of the pattern still has to fit.
        QVERIFY(!sql::wildcardMatch("Meier", "M?ller"));
        // Values are bound, never pasted: a quote in a value is just a character.
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.open();
        addPerson(t, "x'; DROP TABLE P;--", "X");
        QVERIFY(t.locate("Name", "X'; drop table p;--", loCaseInsensitive));
        QVERIFY(d->tableExists("Personen"));
        Table missing;
        missing.setDatabaseName("TESTDB");
        missing.setTableName("Gibtsnicht");
        QVERIFY_THROWS_EXCEPTION(Error, missing.open());
        Database none("NIRGENDS");
        // The directory does not exist. SQLite creates a missing file but no missing directory, so
        // both ways of opening fail.
        none.setLocation(dir->filePath("fehlt/x.tdbd"));
        QVERIFY_THROWS_EXCEPTION(Error, none.open());
        QVERIFY_THROWS_EXCEPTION(Error, none.open(true));
    }
};

// Starts without a GUI; the core application it creates is enough for the timer and event
// processing used above.
QTEST_GUILESS_MAIN(TestDb)
#include "test_db.moc"
