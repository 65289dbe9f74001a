// Work done by the engine on a worker connection: one transaction over joined files, a cancel or a
// failure writes nothing, the window's events go on meanwhile, and values take the stored forms of a
// posted record.
#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"
#include "platform/db/Progress.h"
#include "platform/db/RowStream.h"
#include "platform/db/Table.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace db;

namespace {

// Progress that cancels at its first report and notes when that came.
class SofortAbbrechen : public ProgressRecorder {
public:
    bool cancelled() override {
        ProgressRecorder::cancelled();
        return true;
    }
};

// A statement that runs for many seconds unless stopped: 50 million generated rows.
const char* const kLang =
    "INSERT INTO Ziel (Name) SELECT 'x' || n FROM (WITH RECURSIVE r(n) AS (SELECT 1 "
    "UNION ALL SELECT n + 1 FROM r WHERE n < 50000000) SELECT n FROM r) WHERE bvstep(n)";

} // namespace

class TestHintergrund : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> ziel;   // the file written
    std::unique_ptr<Database> quelle; // another file read

    qint64 anzahl(const char* tabelle) {
        return ziel->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabelle)))
            .toLongLong();
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        ziel = std::make_unique<Database>("ZIEL");
        ziel->setLocation(dir->filePath("ziel.tdbd"));
        ziel->open();
        ziel->createTable("Ziel", {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}});
        quelle = std::make_unique<Database>("QUELLE");
        quelle->setLocation(dir->filePath("quelle.tdbd"));
        quelle->open();
        quelle->createTable("Quelle", {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}});
        Database::Transaction tx(*quelle);
        for (int i = 1; i <= 2000; ++i)
            quelle->exec("INSERT INTO Quelle (Name) VALUES (?)", {}, {QStringLiteral("Q%1").arg(i)});
        tx.commit();
        ziel->exec("INSERT INTO Ziel (Name) VALUES ('alt')");
    }
    void cleanup() {
        ziel.reset();
        quelle.reset();
        dir.reset();
    }

    // Emptying and filling from another file in one transaction; an open cursor learns of the rows.
    void fuelltAusAndererDatei() {
        Table t;
        t.setDatabase(ziel.get());
        t.setTableName("Ziel");
        t.open();
        QCOMPARE(t.recordCount(), 1);
        BackgroundWork h(*ziel);
        const QString q = h.read(*quelle);
        QCOMPARE(h.read(*quelle), q); // joined once
        QCOMPARE(h.read(*ziel), QString("main"));
        h.writes("Ziel");
        h.add("DELETE FROM Ziel");
        h.add("INSERT INTO Ziel (Name) SELECT Name FROM " + q +
                  ".Quelle WHERE bvstep(Lfdnr) AND Lfdnr > :ab ORDER BY Lfdnr",
              {{":ab", 500}});
        h.add("SELECT count(*), min(Name) FROM Ziel");
        ProgressRecorder p;
        QVERIFY(h.run(&p, 2000));
        QCOMPARE(h.changed(1), 1500);
        QCOMPARE(h.value(2).toLongLong(), 1500);
        QCOMPARE(t.recordCount(), 1500);
        t.first();
        QCOMPARE(t.fieldByName("Name").asString(), QString("Q501"));
        QCOMPARE(p.steps.last(), 2000);
        QVERIFY(std::is_sorted(p.steps.cbegin(), p.steps.cend()));
    }

    // A cancel during a long statement stops the engine at once; the emptying before it is undone
    // too. Timers of the window run meanwhile, with and without a progress dialog.
    void abbruchMittenImLaufSchreibtNichts() {
        SofortAbbrechen abbrechen;
        BackgroundWork h(*ziel);
        h.add("DELETE FROM Ziel");
        h.add(kLang);
        int takte = 0;
        QTimer uhr;
        QObject::connect(&uhr, &QTimer::timeout, [&] { ++takte; });
        uhr.start(10);
        QElapsedTimer zeit;
        zeit.start();
        QVERIFY(!h.run(&abbrechen, 50000000));
        QVERIFY2(zeit.elapsed() < 3000, qPrintable(QString::number(zeit.elapsed())));
        QCOMPARE(abbrechen.steps.size(), 1);
        QVERIFY(abbrechen.steps.first() > 0);
        QCOMPARE(anzahl("Ziel"), 1);
        QCOMPARE(ziel->scalar("SELECT Name FROM Ziel").toString(), QString("alt"));

        // Without progress the window still paints while the worker works.
        takte = 0;
        BackgroundWork kurz(*ziel);
        kurz.add("INSERT INTO Ziel (Name) SELECT 'y' FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                 "SELECT n + 1 FROM r WHERE n < 1000000) SELECT n FROM r)");
        QVERIFY(kurz.run());
        QCOMPARE(anzahl("Ziel"), 1000001);
        QVERIFY(takte > 0);
    }

    // A failing statement throws the engine's error and leaves the file as it was.
    void fehlerSchreibtNichts() {
        BackgroundWork h(*ziel);
        h.add("DELETE FROM Ziel");
        h.add("INSERT INTO Ziel (Name) SELECT Name FROM Gibtsnicht");
        QVERIFY_THROWS_EXCEPTION(Error, h.run());
        QCOMPARE(anzahl("Ziel"), 1);
        // A transaction of this thread's own connection would hold the lock the worker needs.
        BackgroundWork h2(*ziel);
        h2.add("DELETE FROM Ziel");
        Database::Transaction tx(*ziel);
        QVERIFY_THROWS_EXCEPTION(Error, h2.run());
    }

    // The functions give what a cursor reads and posting stores, for the same raw values.
    void gespeicherteFormen_data() {
        QTest::addColumn<QVariant>("roh");
        QTest::newRow("NULL") << QVariant();
        QTest::newRow("leer") << QVariant(QString(""));
        QTest::newRow("kurz") << QVariant(QString("Müller"));
        QTest::newRow("genau breit") << QVariant(QString("ÄÖÜäöüßabc"));
        QTest::newRow("zu lang, Umlaute") << QVariant(QString("Größenwahnsinnige Straße"));
        QTest::newRow("Zeichen aus zwei Teilen an der Grenze") << QVariant(QString("abcdefghie\u0301xyz"));
        QTest::newRow("Emoji an der Grenze") << QVariant(QString("abcdefghi\U0001F600xyz"));
        QTest::newRow("Zahl") << QVariant(qint64(12345678901));
        QTest::newRow("Datum") << QVariant(QString("2024-02-29"));
        QTest::newRow("kein Schalttag") << QVariant(QString("2023-02-29"));
        QTest::newRow("Datum mit Zeit") << QVariant(QString("1902-01-31T10:00:00"));
        QTest::newRow("Datum ohne Nullen") << QVariant(QString("2024-3-5"));
        QTest::newRow("Jahr 1") << QVariant(QString("0001-01-01"));
        QTest::newRow("Zeit") << QVariant(QString("08:05:09"));
        QTest::newRow("Zeit ohne Sekunden") << QVariant(QString("17:30"));
        QTest::newRow("Zeit einstellig") << QVariant(QString("8:05:09"));
        QTest::newRow("24 Uhr") << QVariant(QString("24:00:00"));
    }
    void gespeicherteFormen() {
        QFETCH(QVariant, roh);
        ziel->createTable("Roh", {{"Wert", FieldType::Integer}}); // numbers stay numbers, texts texts
        ziel->createTable("Form", {{"T", FieldType::String, 10},
                                   {"D", FieldType::Date},
                                   {"DT", FieldType::DateTime},
                                   {"Z", FieldType::Time}});
        ziel->exec("INSERT INTO Roh (Wert) VALUES (?)", {}, {roh});
        // Through the cursor layer: read as a cursor reads, appended as posting stores.
        {
            RowStream r(*ziel, "SELECT Wert FROM Roh");
            QVERIFY(r.next());
            const QTime z = r.asTime(0);
            RowAppender a(*ziel, "Form", {"T", "D", "DT", "Z"});
            a.append({r.asString(0), r.asDate(0), r.asDate(0).startOfDay(),
                      z.isValid() ? QVariant(z) : QVariant()});
        }
        BackgroundWork h(*ziel);
        h.add("INSERT INTO Form (T, D, DT, Z) SELECT bvtext(Wert, 10), bvdate(Wert), "
              "bvdate(Wert, 'T00:00:00'), bvtime(Wert) FROM Roh");
        QVERIFY(h.run());
        const char* const spalten[] = {"T", "D", "DT", "Z"};
        for (const char* s : spalten) {
            const QString sql =
                QStringLiteral("SELECT quote(%1) FROM Form ORDER BY rowid").arg(QLatin1String(s));
            RowStream r(*ziel, sql);
            QVERIFY(r.next());
            const QString gepostet = r.asString(0);
            QVERIFY(r.next());
            QCOMPARE(r.asString(0), gepostet);
        }
    }
};

QTEST_MAIN(TestHintergrund)
#include "test_hintergrund.moc"
