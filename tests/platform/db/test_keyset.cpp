// The keyset cursor: ordered keys read once, positions in memory, rows fetched by key.
#include "Oeffnungen.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/internal/KeyReader.h"
#include "platform/db/internal/OffThread.h"
#include "platform/db/internal/Sqlite.h"
#include "platform/db/internal/WorkerConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>

using namespace db;

namespace {

// Statements prepared while it lives, with their texts.
struct Mitschnitt {
    QStringList texte;
    qint64 start = sql::preparedCount();
    Mitschnitt() { sql::recordStatements(&texte); }
    ~Mitschnitt() { sql::recordStatements(nullptr); }
    qint64 anzahl() const { return sql::preparedCount() - start; }
    // No statement counts rows of the data or skips them by offset (the catalogue aside).
    bool ohneZaehlen() const {
        for (const QString& t : texte)
            if (!t.contains("sqlite_master") &&
                (t.contains("COUNT", Qt::CaseInsensitive) || t.contains("OFFSET", Qt::CaseInsensitive)))
                return false;
        return true;
    }
    // Statements that read the table's rows.
    QStringList aufDaten() const { return texte.filter(QStringLiteral("FROM \"Personen\"")); }
};

// Where in the file each row's page lies (a table without overflow pages); reads every page.
struct Seite {
    qint64 offset, laenge;
};
std::map<qint64, Seite> seitenDerZeilen(Database& db, const QString& tabelle) {
    std::vector<qint64> blaetter; // a page number for each row, in key order
    {
        sql::Stmt st(db.handle(), QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name = '%1' AND "
                                                 "pagetype = 'leaf' ORDER BY path")
                                      .arg(tabelle));
        while (st.step())
            blaetter.insert(blaetter.end(), size_t(st.int64(1)), st.int64(0));
    }
    const qint64 seite = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    std::map<qint64, Seite> out;
    sql::Stmt st(db.handle(), QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(tabelle));
    for (size_t i = 0; st.step() && i < blaetter.size(); ++i)
        out[st.int64(0)] = {(blaetter[i] - 1) * seite, seite};
    return out;
}

using oeffnungen::Einstieg;
using oeffnungen::g_geoeffnet;
using oeffnungen::offeneDateien;
using oeffnungen::zaehleOeffnen;

} // namespace

class TestKeyset : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> d;
    std::unique_ptr<Database> andere; // a second workstation on the same file

    // n rows: Name "N0000".. in key order, Nummer = a permutation of 0..n-1, Ort one of 10.
    void fuelle(int n) {
        d->exec(QStringLiteral("INSERT INTO Personen (Name, Nummer, Ort) "
                               "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                               "SELECT printf('N%06d', x), (x * 7919) % %2, 'Ort' || (x % 10) FROM c")
                    .arg(n - 1)
                    .arg(n));
    }
    // Lists from `schwelle` keys on are read by a worker until the returned guard ends.
    [[nodiscard]] static auto arbeiterAb(qint64 schwelle) {
        const qint64 vorher = DataSet::backgroundKeyThreshold();
        DataSet::setBackgroundKeyThreshold(schwelle);
        return qScopeGuard([vorher] { DataSet::setBackgroundKeyThreshold(vorher); });
    }
    QStringList alleNamen(DataSet& ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName("Name").asString();
        return out;
    }
    QStringList namenLaut(Database& db, const QString& sqlText) {
        QStringList out;
        sql::Stmt st(db.handle(), sqlText);
        while (st.step())
            out << st.text(0);
        return out;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        d = std::make_unique<Database>("TESTDB");
        d->setLocation(dir->filePath("test.tdbd"));
        d->open();
        d->createTable("Personen",
                       {{"Lfdnr", FieldType::AutoInc},
                        {"Name", FieldType::String, 20},
                        {"Ort", FieldType::String, 30},
                        {"Nummer", FieldType::Integer}},
                       {{"Name", {"Name"}}, {"Nummer", {"Nummer"}}});
        andere = std::make_unique<Database>("ANDERE");
        andere->setLocation(dir->filePath("test.tdbd"));
        andere->open(true);
    }
    void cleanup() {
        andere.reset();
        d.reset();
        dir.reset();
    }

    // Another workstation inserts, deletes and edits; after a refresh the list has the keys in
    // order, the count is the key count, and the current record keeps its place where it still exists.
    void fremdeAenderungen_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("anweisung");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<QString>("aktuell");
        QTest::addColumn<int>("anzahl");
        for (const char* index : {"", "Name"}) {
            const QString i = QString::fromLatin1(index);
            const QString p = i.isEmpty() ? "Schlüssel: " : "Name: ";
            QTest::newRow(qPrintable(p + "Einfügen am Ende"))
                << i << "INSERT INTO Personen (Name) VALUES ('O')" << 1001 << "N001000" << 2001;
            QTest::newRow(qPrintable(p + "Löschen davor"))
                << i << "DELETE FROM Personen WHERE Name = 'N000005'" << 1000 << "N001000" << 1999;
            QTest::newRow(qPrintable(p + "Löschen des aktuellen"))
                << i << "DELETE FROM Personen WHERE Name = 'N001000'" << 1001 << "N001001" << 1999;
            QTest::newRow(qPrintable(p + "Ändern ohne Umsortieren"))
                << i << "UPDATE Personen SET Ort = 'Ulm' WHERE Name = 'N001000'" << 1001 << "N001000" << 2000;
        }
        // Only the name order moves rows when the name changes.
        QTest::newRow("Name: Einfügen davor")
            << "Name"
            << "INSERT INTO Personen (Name) VALUES ('M')" << 1002 << "N001000" << 2001;
        QTest::newRow("Name: davor nach hinten")
            << "Name"
            << "UPDATE Personen SET Name = 'Z' WHERE Name = 'N000001'" << 1000 << "N001000" << 2000;
        QTest::newRow("Name: aktueller nach vorn")
            << "Name"
            << "UPDATE Personen SET Name = 'A' WHERE Name = 'N001000'" << 1 << "A" << 2000;
    }
    void fremdeAenderungen() {
        QFETCH(QString, index);
        QFETCH(QString, anweisung);
        QFETCH(int, recNo);
        QFETCH(QString, aktuell);
        QFETCH(int, anzahl);
        fuelle(2000);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName(index);
        t.open();
        QVERIFY(t.locate("Name", "N001000"));
        QCOMPARE(t.recNo(), 1001);
        andere->exec(anweisung);
        {
            Mitschnitt m;
            t.refresh();
            QCOMPARE(t.recordCount(), anzahl);
            QCOMPARE(t.recNo(), recNo);
            QCOMPARE(t.fieldByName("Name").asString(), aktuell);
            QVERIFY(m.ohneZaehlen());
            QCOMPARE(m.anzahl(), 2); // the keys, and the rows around the current one
        }
        const QString order = index.isEmpty() ? "rowid" : "Name, rowid";
        QCOMPARE(alleNamen(t), namenLaut(*andere, "SELECT Name FROM Personen ORDER BY " + order));
    }

    // One row written by a statement of the program's own takes its place in every list on the table
    // without the others' keys being read again: the same list as a refresh, by a handful of statements.
    void zeilePlatzieren_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("anweisung");
        QTest::addColumn<QString>("zeile"); // name of the row written before the statement (empty: new)
        QTest::addColumn<int>("recNo");
        QTest::addColumn<QString>("aktuell");
        const QString schluessel = "SELECT * FROM Personen";
        const QString name = "SELECT * FROM Personen ORDER BY Name";
        const QString ort3 = "SELECT * FROM Personen WHERE Ort = 'Ort3' ORDER BY Name";
        const QString nummer = "SELECT * FROM Personen ORDER BY Nummer DESC";
        QTest::newRow("Schlüssel: Einfügen") << schluessel << "INSERT INTO Personen (Name) VALUES ('O')"
                                             << "" << 1001 << "N001000";
        QTest::newRow("Schlüssel: Löschen davor")
            << schluessel << "DELETE FROM Personen WHERE Name = 'N000005'"
            << "N000005" << 1000 << "N001000";
        QTest::newRow("Schlüssel: Löschen des aktuellen")
            << schluessel << "DELETE FROM Personen WHERE Name = 'N001000'"
            << "N001000" << 1001 << "N001001";
        QTest::newRow("Name: Einfügen davor") << name << "INSERT INTO Personen (Name) VALUES ('M')"
                                              << "" << 1002 << "N001000";
        QTest::newRow("Name: Einfügen gleichen Namens")
            << name << "INSERT INTO Personen (Name) VALUES ('N001000')"
            << "" << 1001 << "N001000";
        QTest::newRow("Name: davor nach hinten")
            << name << "UPDATE Personen SET Name = 'Z' WHERE Name = 'N000001'"
            << "N000001" << 1000 << "N001000";
        QTest::newRow("Name: aktueller nach vorn")
            << name << "UPDATE Personen SET Name = 'a' WHERE Name = 'N001000'"
            << "N001000" << 1 << "a";
        QTest::newRow("Ort3: verlässt die Liste")
            << ort3 << "UPDATE Personen SET Ort = 'Ulm' WHERE Name = 'N000003'"
            << "N000003" << 100 << "N001003";
        QTest::newRow("Ort3: kommt hinzu")
            << ort3 << "UPDATE Personen SET Ort = 'Ort3' WHERE Name = 'N000004'"
            << "N000004" << 102 << "N001003";
        // Equal numbers in descending key order: the newer row comes first.
        QTest::newRow("Nummer absteigend: Einfügen gleicher Nummer")
            << nummer << "INSERT INTO Personen (Name, Nummer) VALUES ('X', 1000)"
            << "" << 1001 << "N001000";
    }
    void zeilePlatzieren() {
        QFETCH(QString, sql);
        QFETCH(QString, anweisung);
        QFETCH(QString, zeile);
        QFETCH(int, recNo);
        QFETCH(QString, aktuell);
        fuelle(2000);
        Query q;
        q.setDatabaseName("TESTDB");
        q.setSql(sql);
        q.open();
        Table t; // a second cursor on the table, by name
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Name");
        t.open();
        QVERIFY(q.locate("Name", sql.contains("Ort3") ? "N001003" : "N001000"));
        QVERIFY(t.locate("Name", "N000500"));
        qint64 key = d->scalar("SELECT Lfdnr FROM Personen WHERE Name = ?", {}, {zeile}).toLongLong();
        d->exec(anweisung);
        if (zeile.isEmpty()) key = d->lastInsertId();
        QSignalSpy neu(&q, &DataSet::layoutChanged);
        {
            Mitschnitt m;
            d->rowPlaced("Personen", nullptr, key);
            QCOMPARE(q.recNo(), recNo);
            QCOMPARE(q.fieldByName("Name").asString(), aktuell);
            // Rows by their keys only: no list of keys read again.
            for (const QString& text : m.texte)
                QVERIFY2(text.contains("rowid IN") || text.contains("rowid ="), qPrintable(text));
        }
        QCOMPARE(neu.count(), 1);
        QString wahr = sql;
        wahr.replace("SELECT *", "SELECT Name");
        QCOMPARE(alleNamen(q), namenLaut(*andere, wahr + (sql.contains("DESC")    ? ", rowid DESC"
                                                          : sql.contains("ORDER") ? ", rowid"
                                                                                  : " ORDER BY rowid")));
        QCOMPARE(alleNamen(t), namenLaut(*andere, "SELECT Name FROM Personen ORDER BY Name, rowid"));
        // Positions by key hold after the move.
        for (int pos : {1, q.recordCount() / 2, q.recordCount()}) {
            q.setRecNo(pos);
            const qint64 k = q.currentKey();
            q.first();
            QVERIFY(q.findKey(k));
            QCOMPARE(q.recNo(), pos);
        }
    }

    // Equal values of a sorted list keep one order: in key order after an ascending last column, backwards
    // after a descending one, and the other way round where the column's index holds it descending, so
    // that the engine reads the index rather than sorting the rows. Every reading, a row placed anew and
    // the positions by key agree with it.
    void gleicheWerteInFesterFolge_data() {
        QTest::addColumn<QString>("ordnung");
        QTest::addColumn<QString>("wahr");  // the whole order, key included
        QTest::addColumn<bool>("ausIndex"); // the keys come from an index, unsorted
        QTest::newRow("Name absteigend") << "Name DESC"
                                         << "Name DESC, rowid DESC" << true;
        QTest::newRow("Name aufsteigend") << "Name"
                                          << "Name, rowid" << true;
        QTest::newRow("Ort absteigend, Index absteigend") << "Ort DESC"
                                                          << "Ort DESC, rowid" << true;
        QTest::newRow("Ort aufsteigend, Index absteigend") << "Ort"
                                                           << "Ort, rowid DESC" << true;
        QTest::newRow("zwei Spalten, die letzte aufsteigend") << "Nummer DESC, Name"
                                                              << "Nummer DESC, Name, rowid" << false;
        QTest::newRow("zwei Spalten, die letzte absteigend") << "Name, Nummer DESC"
                                                             << "Name, Nummer DESC, rowid DESC" << false;
        QTest::newRow("Schlüssel zuletzt") << "Name DESC, rowid"
                                           << "Name DESC, rowid" << false;
    }
    void gleicheWerteInFesterFolge() {
        QFETCH(QString, ordnung);
        QFETCH(QString, wahr);
        QFETCH(bool, ausIndex);
        d->createIndex("Personen", {"OrtAb", {"Ort DESC"}});
        d->exec("INSERT INTO Personen (Name, Nummer, Ort) "
                "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 59) "
                "SELECT 'N' || (x % 4), x % 5, 'Ort' || (x % 3) FROM c");
        const auto schluesselLaut = [&](const QString& folge) {
            std::vector<qint64> out;
            sql::Stmt st(andere->handle(), "SELECT rowid FROM Personen ORDER BY " + folge);
            while (st.step())
                out.push_back(st.int64(0));
            return out;
        };
        const auto schluesselVon = [](DataSet& ds) {
            std::vector<qint64> out;
            for (ds.first(); !ds.eof(); ds.next())
                out.push_back(ds.currentKey());
            return out;
        };
        Query q;
        q.setDatabaseName("TESTDB");
        q.setSql("SELECT * FROM Personen ORDER BY " + ordnung);
        QStringList gelesen;
        {
            Mitschnitt m;
            q.open();
            q.last();
            gelesen = m.texte.filter(QRegularExpression("^SELECT rowid FROM .* ORDER BY "));
        }
        QCOMPARE(schluesselVon(q), schluesselLaut(wahr));
        QVERIFY(!gelesen.isEmpty());
        if (ausIndex) {
            QString plan;
            sql::Stmt st(d->handle(), "EXPLAIN QUERY PLAN " + gelesen.first());
            while (st.step())
                plan += st.text(3) + '\n';
            QVERIFY2(!plan.contains("TEMP B-TREE"), qPrintable(gelesen.first() + '\n' + plan));
        }
        // Read again: the same order.
        q.refresh();
        QCOMPARE(schluesselVon(q), schluesselLaut(wahr));
        // A row another workstation adds with values that are there already takes its place among them.
        andere->exec("INSERT INTO Personen (Name, Nummer, Ort) VALUES ('N1', 2, 'Ort1')");
        d->rowPlaced("Personen", nullptr, andere->lastInsertId());
        const std::vector<qint64> neu = schluesselLaut(wahr);
        QCOMPARE(schluesselVon(q), neu);
        // Standing on a record by its key.
        for (const size_t i : {size_t(0), size_t(17), neu.size() / 2, neu.size() - 1}) {
            q.first();
            QVERIFY(q.findKey(neu[i]));
            QCOMPARE(q.recNo(), int(i) + 1);
            QCOMPARE(q.currentKey(), neu[i]);
        }
        q.close();
        q.open();
        QCOMPARE(schluesselVon(q), neu);
    }

    // Writes through another cursor of this program are seen without a refresh.
    void eigenerZweiterCursor() {
        fuelle(300);
        Table a, b;
        for (Table* t : {&a, &b}) {
            t->setDatabaseName("TESTDB");
            t->setTableName("Personen");
            t->setIndexName("Name");
            t->open();
        }
        QVERIFY(a.locate("Name", "N000200"));
        QVERIFY(b.locate("Name", "N000100"));
        b.edit();
        b.fieldByName("Name").setAsString("Z");
        b.post();
        QCOMPARE(a.recNo(), 200);
        QCOMPARE(a.fieldByName("Name").asString(), QString("N000200"));
        b.del();
        QCOMPARE(a.recordCount(), 299);
        a.last();
        QCOMPARE(a.fieldByName("Name").asString(), QString("N000299"));
    }

    // A locate in a loop over 100,000 rows: one statement for the key and at most one for the rows,
    // never a count of the rows before it; open, count, last and positions cost nothing more.
    void locateImSchleife_data() {
        QTest::addColumn<QString>("index");
        QTest::newRow("Schlüsselfolge") << "";
        QTest::newRow("Namensfolge") << "Name";
        QTest::newRow("absteigend") << "Nummer";
    }
    void locateImSchleife() {
        QFETCH(QString, index);
        const int n = 100000;
        fuelle(n);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName(index);
        Mitschnitt m;
        t.open();
        // The column probe and the one read of the ordered keys.
        QCOMPARE(m.aufDaten().size(), 2);
        QVERIFY(m.aufDaten().last().startsWith("SELECT rowid FROM"));
        const qint64 offen = m.anzahl();
        QCOMPARE(t.recordCount(), n);
        t.last();
        QCOMPARE(t.recNo(), n);
        QVERIFY2(m.anzahl() - offen <= 1, qPrintable(m.texte.join('\n'))); // the last rows

        const qint64 vorher = m.anzahl();
        for (int i = 0; i < 1000; ++i) {
            const int nummer = (i * 9973) % n;
            QVERIFY(t.locate("Nummer", nummer));
            QCOMPARE(t.fieldByName("Nummer").asInteger(), nummer);
        }
        QVERIFY2(m.anzahl() - vorher <= 2000, qPrintable(QString::number(m.anzahl() - vorher)));
        QVERIFY(!t.locate("Nummer", n + 5));
        QVERIFY(m.ohneZaehlen());
        // Key at a position and position of a key, both ways.
        t.setRecNo(54321);
        const qint64 k = t.currentKey();
        t.first();
        const qint64 davor = m.anzahl();
        QVERIFY(t.findKey(k));
        QCOMPARE(t.recNo(), 54321);
        QCOMPARE(m.anzahl(), davor + 1); // only the check that the row still exists
    }

    // findKey and locate in a loop over 2,000 rows prepare their statements once, hold no read lock
    // between calls (the other workstation writes at once), and see that workstation's writes.
    void behalteneAnweisungen_data() {
        QTest::addColumn<QString>("index");
        QTest::newRow("Schlüsselfolge") << ""; // locate stops at the first match
        QTest::newRow("Namensfolge") << "Name";
    }
    void behalteneAnweisungen() {
        QFETCH(QString, index);
        const int n = 2000;
        fuelle(n);
        andere->close();
        andere->setBusyTimeout(200); // a lock left held fails the write below at once
        andere->open(true);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName(index);
        t.open();
        const std::vector<qint64> keys = t.keySnapshot();
        Mitschnitt m;
        for (int i = 0; i < 1000; ++i) {
            const int nummer = (i * 9973) % n;
            QVERIFY(t.locate("Nummer", nummer));
            QCOMPARE(t.fieldByName("Nummer").asInteger(), nummer);
            QVERIFY(t.findKey(keys[size_t(i * 2)]));
            QCOMPARE(t.recNo(), i * 2 + 1);
        }
        QCOMPARE(m.texte.filter("SELECT 1 FROM").size(), 1);
        QCOMPARE(m.texte.filter(QRegularExpression("^SELECT rowid FROM .*Nummer")).size(), 1);

        andere->exec("DELETE FROM Personen WHERE Name = 'N000004'");
        andere->exec("UPDATE Personen SET Nummer = 5000 WHERE Name = 'N000010'");
        andere->exec("INSERT INTO Personen (Name, Nummer) VALUES ('N999999', 6000)");
        QVERIFY(!t.findKey(keys[4]));
        QVERIFY(t.locate("Nummer", 5000));
        QCOMPARE(t.fieldByName("Name").asString(), QString("N000010"));
        QVERIFY(t.locate("Nummer", 6000));
        QCOMPARE(t.fieldByName("Name").asString(), QString("N999999"));
        QVERIFY(!t.locate("Nummer", (10 * 7919) % n));
        QVERIFY(t.locate("Nummer", (3 * 7919) % n));
        QVERIFY(t.findKey(keys[5]));
        andere->exec("DELETE FROM Personen WHERE Name = 'N000005'");
    }

    // A batch of 1,000 keys for a loop, visited in the list's order (not the keys'): one statement reads
    // its rows, and a row another workstation deletes after the batch opened is skipped.
    void zeilenMitSchluesseln() {
        fuelle(2000);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Nummer");
        t.open();
        const std::vector<qint64> keys = t.keySnapshot();
        const QStringList namen = namenLaut(*andere, "SELECT Name FROM Personen ORDER BY Nummer, rowid");
        const std::vector<qint64> teil(keys.begin() + 500, keys.begin() + 1500);
        Mitschnitt m;
        const std::unique_ptr<DataSet> zeilen = t.rowsWithKeys(teil);
        andere->exec(QStringLiteral("DELETE FROM Personen WHERE rowid = %1").arg(keys[700]));
        int gelesen = 0;
        for (size_t i = 500; i < 1500; ++i) {
            if (!zeilen->findKey(keys[i])) {
                QCOMPARE(i, size_t(700));
                continue;
            }
            QCOMPARE(zeilen->fieldByName("Name").asString(), namen[qsizetype(i)]);
            ++gelesen;
        }
        QCOMPARE(gelesen, 999);
        QCOMPARE(m.texte.filter(QRegularExpression("^SELECT rowid, .* WHERE rowid IN")).size(), 1);
    }

    // Statements kept by a cursor go with it: opened again on another table, or on the database
    // opened again, it checks the rows of what it lists now.
    void behalteneAnweisungenNachWiederoeffnen_data() {
        QTest::addColumn<bool>("abfrage");
        QTest::addColumn<bool>("datenbankNeu");
        QTest::newRow("Tabelle") << false << false;
        QTest::newRow("Abfrage") << true << false;
        QTest::newRow("Tabelle, Datenbank neu geöffnet") << false << true;
        QTest::newRow("Abfrage, Datenbank neu geöffnet") << true << true;
    }
    void behalteneAnweisungenNachWiederoeffnen() {
        QFETCH(bool, abfrage);
        QFETCH(bool, datenbankNeu);
        fuelle(1500);
        d->createTable("Kopie", {{"Lfdnr", FieldType::AutoInc},
                                 {"Name", FieldType::String, 20},
                                 {"Ort", FieldType::String, 30},
                                 {"Nummer", FieldType::Integer}});
        d->exec("INSERT INTO Kopie (rowid, Name, Ort, Nummer) SELECT rowid, Name, Ort, Nummer FROM Personen");
        Table t;
        Query q;
        DataSet& ds = abfrage ? static_cast<DataSet&>(q) : t;
        const auto oeffne = [&](const QString& tabelle) {
            if (abfrage) {
                q.setRequestLive(true);
                q.setSql("SELECT * FROM " + tabelle);
            } else {
                t.setTableName(tabelle);
            }
            ds.open();
        };
        ds.setDatabaseName("TESTDB");
        oeffne("Personen");
        const std::vector<qint64> keys = ds.keySnapshot();
        QVERIFY(ds.findKey(keys[1200]));
        QVERIFY(ds.locate("Name", "N001200"));
        ds.close();
        if (datenbankNeu) {
            d->close();
            d->open();
        }
        oeffne("Kopie");
        QCOMPARE(ds.keySnapshot(), keys);
        andere->exec(QStringLiteral("DELETE FROM Kopie WHERE rowid = %1").arg(keys[1200]));
        QVERIFY(!ds.findKey(keys[1200]));
        QVERIFY(!ds.locate("Name", "N001200"));
        QVERIFY(ds.findKey(keys[1201]));
        QVERIFY(ds.locate("Name", "N001201"));
        QCOMPARE(ds.currentKey(), keys[1201]);
    }

    // A long list is read by a worker connection: the cursor opens on the first keys and the rest
    // arrive while the caller goes on; a newer reading (another filter) cancels the running one, and
    // none of its keys is ever listed.
    void arbeiterUndNeuereAnfrage() {
        const int n = 300000;
        fuelle(n);
        const auto zurueck = arbeiterAb(0);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Nummer");
        QSignalSpy fertig(&t, &DataSet::keysLoaded);
        t.open();
        QVERIFY(t.loadedCount() >= 1);
        QCOMPARE(t.fieldByName("Nummer").asInteger(), 0);
        QCOMPARE(t.recordCount(), n);
        QCOMPARE(fertig.count(), 1);
        std::vector<qint64> erwartet;
        for (const QString& k : namenLaut(*andere, "SELECT rowid FROM Personen ORDER BY Nummer, rowid"))
            erwartet.push_back(k.toLongLong());
        QCOMPARE(t.keySnapshot(), erwartet);

        const int ort = t.fieldByName("Ort").index();
        int fremde = 0;
        connect(&t, &DataSet::keysArrived, this, [&] {
            for (int p = 0; p < t.loadedCount(); p += 101)
                if (t.valueAt(p, ort).toString() != "Ort4") ++fremde;
        });
        fertig.clear();
        t.setFilterState("Name = '*1*'", true, foCaseInsensitive);
        QVERIFY(!t.keysComplete());
        t.setFilterState("Ort = 'Ort4'", true, foCaseInsensitive);
        QTRY_VERIFY_WITH_TIMEOUT(t.keysComplete(), 20000);
        QCOMPARE(fertig.count(), 1);
        QCOMPARE(fremde, 0);
        QCOMPARE(t.recordCount(), n / 10);
        QCOMPARE(t.recNo(), 1);
        QCOMPARE(t.fieldByName("Ort").asString(), QString("Ort4"));
        // Closing cancels a running reading too.
        t.setFilterState(QString(), false, 0);
        t.close();
        QVERIFY(t.keysComplete());
    }

    // The worker wakes the window's thread as its keys arrive: delivering only the calls it posts (no
    // timer runs) brings the whole list. A cursor gone before the reading ends is not woken.
    void arbeiterWecktDasFenster() {
        const int n = 300000;
        fuelle(n);
        const auto zurueck = arbeiterAb(0);
        const auto nurGepostete = [](QObject* ziel, const std::function<bool()>& bis) {
            QDeadlineTimer frist(30000);
            while (!bis() && !frist.hasExpired()) {
                QThread::msleep(2);
                QCoreApplication::sendPostedEvents(ziel, QEvent::MetaCall);
            }
            return bis();
        };
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Name");
        QSignalSpy fertig(&t, &DataSet::keysLoaded);
        {
            keys::HoldReadings halten(true);
            t.open();
            QVERIFY(!t.keysComplete());
        }
        QVERIFY(nurGepostete(&t, [&] { return t.keysComplete(); }));
        QCOMPARE(fertig.count(), 1);
        std::vector<qint64> erwartet;
        for (const QString& k : namenLaut(*andere, "SELECT rowid FROM Personen ORDER BY Name, rowid"))
            erwartet.push_back(k.toLongLong());
        QCOMPARE(t.loadedCount(), n);
        QCOMPARE(t.keySnapshot(), erwartet);

        auto weg = std::make_unique<Table>();
        weg->setDatabaseName("TESTDB");
        weg->setTableName("Personen");
        weg->setIndexName("Nummer");
        {
            keys::HoldReadings halten(true);
            weg->open();
            QVERIFY(!weg->keysComplete());
            weg.reset();
        }
        QTRY_COMPARE_WITH_TIMEOUT(keys::counts().running, 0, 30000);
        QCoreApplication::processEvents();
    }

    // A long list shows the keys read so far while they arrive; one that waits for its record (a
    // header click standing on the current address again) shows its first screen until it is whole,
    // and then stands on the record.
    void gesuchterSatzWartetAufDieGanzeListe() {
        const int n = 100000;
        fuelle(n);
        const auto zurueck = arbeiterAb(0);
        // Each row's condition takes a while: the reading lasts well beyond its first screen.
        const QString sqlText = "SELECT * FROM Personen WHERE Name <> '' "
                                "AND length(hex(zeroblob(12000 + Nummer % 2))) > 0 ORDER BY Name";
        const qint64 gesucht =
            namenLaut(*andere, "SELECT rowid FROM Personen WHERE Name = 'N050000'").value(0).toLongLong();
        for (const bool mitSatz : {false, true}) {
            Query q;
            q.setDatabaseName("TESTDB");
            q.setRequestLive(true);
            q.setSql(sqlText);
            q.open();
            q.first();
            if (mitSatz) QVERIFY(q.findKey(gesucht));
            int zwischendurch = 0;
            QDeadlineTimer frist(60000);
            while (!q.keysComplete() && !frist.hasExpired()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (!q.keysComplete()) zwischendurch = qMax(zwischendurch, q.loadedCount());
            }
            QVERIFY(q.keysComplete());
            QCOMPARE(q.recordCount(), n);
            if (mitSatz) {
                // The whole list may be taken one turn before the reading says it is done (on a busy
                // machine that turn is seen); never a list in between.
                QVERIFY2(zwischendurch <= keys::kFirstScreenKeys || zwischendurch == n,
                         qPrintable(QString::number(zwischendurch)));
                QCOMPARE(q.currentKey(), gesucht);
                QCOMPARE(q.fieldByName("Name").asString(), QString("N050000"));
            } else if (zwischendurch <= keys::kFirstScreenKeys) {
                // Lists in between come a quarter of a second apart at most.
                QSKIP("the reading ended before it handed a list in between");
            }
        }
    }

    // A list the engine sorts (no index in its order) is read without holding the file meanwhile: another
    // workstation saves a row and reads it back while the reading still stands after its first screen,
    // and the list is the one the statement gives, in its collation, direction and condition.
    void sortiertLesenLaesstSpeichern_data() {
        QTest::addColumn<QString>("bedingung");
        QTest::addColumn<QString>("ordnung");
        QTest::newRow("Spalte ohne Index") << ""
                                           << "Ort, Name";
        QTest::newRow("absteigend, mit Bedingung") << " WHERE Nummer % 3 = 0"
                                                   << "Ort DESC, Nummer";
    }
    void sortiertLesenLaesstSpeichern() {
        QFETCH(QString, bedingung);
        QFETCH(QString, ordnung);
        fuelle(60000);
        // Letter case and umlauts: the copy sorts as the column does.
        d->exec("UPDATE Personen SET Ort = CASE Lfdnr % 4 WHEN 0 THEN 'ärzte' WHEN 1 THEN 'Bonn' "
                "WHEN 2 THEN 'aachen' ELSE NULL END WHERE Lfdnr % 7 = 0");
        std::vector<qint64> erwartet;
        for (const QString& k : namenLaut(*andere, "SELECT rowid FROM Personen" + bedingung + " ORDER BY " +
                                                       ordnung + ", rowid"))
            erwartet.push_back(k.toLongLong());
        const auto zurueck = arbeiterAb(0);
        Query q;
        q.setDatabaseName("TESTDB");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM Personen" + bedingung + " ORDER BY " + ordnung);
        {
            keys::HoldReadings halten(true);
            q.open();
            QVERIFY(!q.keysComplete());
            // The hang guard only: a save that waits for the reading fails after it.
            andere->setBusyTimeout(3000);
            try {
                Database::Transaction tx(*andere, true);
                andere->exec("UPDATE Personen SET Name = 'Gespeichert' WHERE Lfdnr = 5");
                tx.commit();
            } catch (const Error& e) {
                QFAIL(qPrintable("Speichern während der Lesung: " + e.message()));
            }
            QCOMPARE(andere->scalar("SELECT Name FROM Personen WHERE Lfdnr = 5").toString(),
                     QString("Gespeichert"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(q.keysComplete(), 30000);
        QCOMPARE(q.keySnapshot(), erwartet);
        q.close();
        QTRY_COMPARE_WITH_TIMEOUT(keys::counts().running, 0, 30000);
    }

    // Sorts requested in quick succession (header clicks on a list a worker reads): each reopening
    // goes on at once, so the next one interrupts the older reading, which never delivers; only the
    // last delivers, stands on the record asked for, and afterwards no reading runs. The short list
    // is one whose condition makes the engine walk the whole table.
    void sortierungenRaschNacheinander_data() {
        QTest::addColumn<QString>("bedingung");
        QTest::newRow("lange Liste") << "";
        QTest::newRow("kurze Liste") << " WHERE Ort = 'Kurz'";
    }
    void sortierungenRaschNacheinander() {
        QFETCH(QString, bedingung);
        fuelle(300000);
        d->exec("UPDATE Personen SET Ort = 'Kurz' WHERE Lfdnr <= 1983 * 151 AND Lfdnr % 151 = 0");
        const auto zurueck = arbeiterAb(1);
        Query q;
        q.setDatabaseName("TESTDB");
        q.setRequestLive(true);
        auto sortiere = [&](const QString& ordnung) {
            const qint64 key = q.active() ? q.currentKey() : -1;
            q.close();
            q.setSql("SELECT * FROM Personen" + bedingung + "\nORDER BY " + ordnung);
            q.open();
            q.first();
            if (key >= 0) QVERIFY(q.findKey(key));
        };
        sortiere("Name");
        QTRY_VERIFY_WITH_TIMEOUT(q.keysComplete(), 30000);
        const int zeilen = q.recordCount();
        QCOMPARE(zeilen, bedingung.isEmpty() ? 300000 : 1983);
        q.setRecNo(zeilen / 2);
        const qint64 key = q.currentKey();

        QSignalSpy geladen(&q, &DataSet::keysLoaded);
        const keys::Counts vorher = keys::counts();
        sortiere("Ort, Nummer DESC");
        sortiere("Ort DESC, Nummer");
        sortiere("Nummer DESC");
        QTRY_VERIFY_WITH_TIMEOUT(q.keysComplete(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(keys::counts().running, 0, 30000);
        const keys::Counts nachher = keys::counts();
        QCOMPARE(nachher.started - vorher.started, 3);
        QCOMPARE(nachher.interrupted - vorher.interrupted, 2);
        QCOMPARE(nachher.delivered - vorher.delivered, 1);
        QCOMPARE(geladen.count(), 1);
        QCOMPARE(q.currentKey(), key);
        QCOMPARE(q.fieldByName("Lfdnr").asLargeInt(), key);
        std::vector<qint64> erwartet;
        for (const QString& k :
             namenLaut(*andere, "SELECT rowid FROM Personen" + bedingung + " ORDER BY Nummer DESC, rowid"))
            erwartet.push_back(k.toLongLong());
        QCOMPARE(q.keySnapshot(), erwartet);
    }

    // A reading cancelled before its connection runs a statement stops all the same (an engine
    // interrupt with no statement running is lost): it never delivers and ends at once.
    void abbruchVorDerErstenAnweisung() {
        fuelle(300000);
        const keys::Counts vorher = keys::counts();
        keys::Request r;
        r.file = dir->filePath("test.tdbd");
        r.sql = "SELECT rowid FROM Personen ORDER BY Ort DESC, Nummer";
        const auto job = keys::start(r);
        keys::cancel(job);
        QTRY_COMPARE_WITH_TIMEOUT(keys::counts().running, 0, 30000);
        const keys::Counts nachher = keys::counts();
        QCOMPARE(nachher.started - vorher.started, 1);
        QCOMPARE(nachher.interrupted - vorher.interrupted, 1);
        QCOMPARE(nachher.delivered - vorher.delivered, 0);
        std::lock_guard l(job->lock);
        QVERIFY(job->arrived.empty());
    }

    // Typing into a grid: the first record whose field starts with the text, case folded, in the
    // list's order; none keeps the position. On a list ordered by the field a few rows are read by
    // key and no statement walks the table.
    void anfangSuchen_data() {
        QTest::addColumn<QString>("index");
        QTest::newRow("nach dem Feld") << "Name";
        QTest::newRow("nach einem anderen") << "Nummer";
    }
    void anfangSuchen() {
        QFETCH(QString, index);
        fuelle(300000);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName(index);
        t.open();
        QCOMPARE(t.recordCount(), 300000);
        for (const QString& text : QStringList{"n01234", "N2999", "N"}) {
            const QStringList erwartet = namenLaut(*andere, "SELECT Name FROM Personen WHERE Name LIKE '" +
                                                                text + "%' ORDER BY " + index + ", rowid");
            Mitschnitt m;
            QVERIFY(t.locateStart("Name", text));
            QCOMPARE(t.fieldByName("Name").asString(), erwartet.first());
            if (index == "Name")
                QVERIFY2(m.anzahl() < 40 && m.texte.filter("bvstarts").isEmpty(),
                         qPrintable(m.texte.join('\n')));
        }
        const qint64 key = t.currentKey();
        QVERIFY(!t.locateStart("Name", "N3"));
        QCOMPARE(t.currentKey(), key);
    }

    // Two cursors opened on one long table in key order: each opens on its first keys and gets the
    // whole list, also when a write comes between the two openings, when the first is closed while
    // the keys are still read, and when a condition few rows meet leaves no quick first screen.
    void zweiCursorAufEinerTabelle_data() {
        QTest::addColumn<QString>("zwischen");
        QTest::addColumn<QString>("filter");
        QTest::newRow("gleichzeitig") << ""
                                      << "";
        QTest::newRow("Schreiben dazwischen") << "schreiben"
                                              << "";
        QTest::newRow("erster geschlossen") << "schliessen"
                                            << "";
        QTest::newRow("seltene Bedingung") << ""
                                           << "Ort = 'Einzeln'";
    }
    void zweiCursorAufEinerTabelle() {
        QFETCH(QString, zwischen);
        QFETCH(QString, filter);
        const int n = 300000;
        fuelle(n);
        d->exec("INSERT INTO Personen (Name, Ort) VALUES ('Z', 'Einzeln')");
        const auto zurueck = arbeiterAb(0);
        Table a, b;
        for (Table* t : {&a, &b}) {
            t->setDatabaseName("TESTDB");
            t->setTableName("Personen");
            t->setFilter(filter);
            t->setFiltered(!filter.isEmpty());
        }
        a.open();
        QCOMPARE(a.fieldByName("Name").asString(), QString(filter.isEmpty() ? "N000000" : "Z"));
        if (zwischen == "schreiben") d->exec("INSERT INTO Personen (Name) VALUES ('Neu')");
        b.open();
        QCOMPARE(b.fieldByName("Name").asString(), QString(filter.isEmpty() ? "N000000" : "Z"));
        if (zwischen == "schliessen") a.close();
        std::vector<qint64> erwartet;
        const QString bedingung = filter.isEmpty() ? QString() : " WHERE " + filter;
        for (const QString& k :
             namenLaut(*andere, "SELECT rowid FROM Personen" + bedingung + " ORDER BY rowid"))
            erwartet.push_back(k.toLongLong());
        QCOMPARE(b.recordCount(), int(erwartet.size()));
        QCOMPARE(b.keySnapshot(), erwartet);
        if (zwischen.isEmpty()) QCOMPARE(a.keySnapshot(), erwartet);
    }

    // Where a long list is read by a worker, a short one of the same file is still read at once
    // here; a long one is handed to the worker after a short try, its statement counted once.
    void kurzeListeSofortLangeImHintergrund_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<bool>("sofort");
        QTest::newRow("kurz") << 100 << true;
        QTest::newRow("lang") << 300000 << false;
    }
    void kurzeListeSofortLangeImHintergrund() {
        QFETCH(int, zeilen);
        QFETCH(bool, sofort);
        fuelle(zeilen);
        const auto zurueck = arbeiterAb(1);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Name");
        Mitschnitt m;
        t.open();
        QCOMPARE(t.keysComplete(), sofort);
        QCOMPARE(t.fieldByName("Name").asString(), QString("N000000"));
        QCOMPARE(t.recordCount(), zeilen);
        QCOMPARE(m.aufDaten().filter("SELECT rowid FROM").size(), 1);
    }

    // A condition tested on every row of a long table goes to the worker without a try here; one of a
    // short table, or one the engine finds by an index, is read here. The table's length is looked up
    // once.
    void bedingungAufJederZeile_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<QString>("bedingung");
        QTest::addColumn<int>("treffer");
        QTest::addColumn<bool>("sofort");
        QTest::newRow("kurze Tabelle") << 100 << "Ort = 'Ort3'" << 10 << true;
        QTest::newRow("lange Tabelle") << 60000 << "Ort = 'Ort3'" << 6000 << false;
        QTest::newRow("lange Tabelle, Index") << 60000 << "Name = 'N000005'" << 1 << true;
    }
    void bedingungAufJederZeile() {
        QFETCH(int, zeilen);
        QFETCH(QString, bedingung);
        QFETCH(int, treffer);
        QFETCH(bool, sofort);
        fuelle(zeilen);
        const auto zurueck = arbeiterAb(1);
        Mitschnitt m;
        for (int mal = 0; mal < 2; ++mal) {
            Query q;
            q.setDatabaseName("TESTDB");
            q.setRequestLive(true);
            q.setSql("SELECT * FROM Personen WHERE " + bedingung);
            const qint64 gestartet = DataSet::workerReadings().started;
            q.open();
            QCOMPARE(DataSet::workerReadings().started - gestartet, sofort ? 0 : 1);
            QCOMPARE(q.keysComplete(), sofort);
            QCOMPARE(q.recordCount(), treffer);
        }
        if (!sofort) QCOMPARE(m.texte.filter("max(rowid)").size(), 1);
    }

    // A list read anew by the worker, asked to stand on a record, reads the rows around it before it
    // hands the keys: the window's first paint of them waits for no disk. The key order reads no row.
    void zeilenUmDenSatzImSpeicher() {
        fuelle(20000);
        const QString datei = dir->filePath("test.tdbd");
        const auto zurueck = arbeiterAb(0);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Name");
        t.open();
        QTRY_VERIFY_WITH_TIMEOUT(t.keysComplete(), 60000);
        const std::vector<qint64> nachName = t.keySnapshot();
        const qint64 satz = nachName[12345];
        const std::map<qint64, Seite> seiten = seitenDerZeilen(*andere, "Personen");
        const auto imSpeicher = [&](qint64 satz) {
            const Seite s = seiten.at(satz);
            return offthread::inMemory(datei, s.offset, s.laenge);
        };
        offthread::dropPages(datei);
        QVERIFY(!imSpeicher(satz));
        t.setIndexName("Nummer");
        QVERIFY(t.findKey(satz));
        QTRY_VERIFY_WITH_TIMEOUT(t.keysComplete(), 60000);
        const std::vector<qint64> nachNummer = t.keySnapshot();
        const size_t bei = size_t(std::find(nachNummer.begin(), nachNummer.end(), satz) - nachNummer.begin());
        for (size_t p = std::max<size_t>(bei, 40) - 40; p <= bei + 40 && p < nachNummer.size(); ++p)
            QVERIFY2(imSpeicher(nachNummer[p]), qPrintable(QString::number(p)));
        QCOMPARE(t.fieldByName("Name").asString(), QString("N012345"));
    }

    // A long list read by the worker, into fresh room and into room reserved for the list it replaces,
    // holds the keys in the engine's order, every one of them.
    void langeListeVomArbeiterVollstaendig() {
        const int zeilen = 300000;
        fuelle(zeilen);
        std::vector<qint64> erwartet;
        {
            sql::Stmt st(d->handle(), QStringLiteral("SELECT rowid FROM Personen ORDER BY Nummer, rowid"));
            while (st.step())
                erwartet.push_back(st.int64(0));
        }
        const auto zurueck = arbeiterAb(0);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Nummer");
        t.open();
        QCOMPARE(t.keySnapshot(), erwartet);
        t.setIndexName("Name");
        t.setIndexName("Nummer");
        QCOMPARE(t.keySnapshot(), erwartet);
    }

    // A live single-table query is a keyset cursor too; its list stays as read until a refresh.
    void liveAbfrage() {
        fuelle(1000);
        Query q;
        q.setDatabaseName("TESTDB");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM Personen WHERE Ort = :ort ORDER BY Name DESC");
        q.bindValue("ort", "Ort3");
        Mitschnitt m;
        q.open();
        QCOMPARE(q.recordCount(), 100);
        QVERIFY(q.locate("Name", "N000503"));
        QCOMPARE(q.recNo(), 50);
        q.edit();
        q.fieldByName("Ort").setAsString("Ulm"); // leaves the condition, stays listed
        q.post();
        QCOMPARE(q.recordCount(), 100);
        QCOMPARE(q.recNo(), 50);
        andere->exec("INSERT INTO Personen (Name, Ort) VALUES ('N999999', 'Ort3')");
        QVERIFY(!q.locate("Name", "N999999"));
        q.refresh();
        QCOMPARE(q.recordCount(), 100); // one left, one came
        QCOMPARE(q.recNo(), 50);        // the edited row is gone: the same position
        QCOMPARE(q.fieldByName("Name").asString(), QString("N000513"));
        QVERIFY(q.locate("Name", "N999999"));
        QCOMPARE(q.recNo(), 1);
        QVERIFY(m.ohneZaehlen());
    }
    // Opening waits for the first keys of a worker's reading while the window goes on: a close,
    // another open or a move of the master meanwhile is obeyed, and the waiting opening ends without
    // a trace (no opened() after the close, no second one, no rows of the master's former record, no
    // reading left running).
    void waehrendDesOeffnens_data() {
        QTest::addColumn<QString>("was");
        QTest::newRow("geschlossen") << "close";
        QTest::newRow("nochmals geoeffnet") << "open";
        QTest::newRow("Master bewegt") << "master";
    }
    void waehrendDesOeffnens() {
        QFETCH(QString, was);
        fuelle(20000);
        d->createTable("Orte", {{"Lfdnr", FieldType::AutoInc}, {"Name", FieldType::String, 20}});
        d->exec("INSERT INTO Orte (Name) VALUES ('Ort3'), ('Ort7')");
        const auto zurueck = arbeiterAb(0);
        Table orte;
        orte.setDatabaseName("TESTDB");
        orte.setTableName("Orte");
        orte.open();
        QTRY_VERIFY_WITH_TIMEOUT(orte.keysComplete(), 20000);
        orte.first();
        QCOMPARE(orte.fieldByName("Name").asString(), QString("Ort3"));
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Nummer");
        t.setMasterSource(&orte, "Name", "Ort");
        QSignalSpy geoeffnet(&t, &DataSet::opened);
        int waehrend = 0;
        // The worker's first keys come only once the window has reacted.
        keys::HoldReadings halt;
        QTimer::singleShot(0, this, [&] {
            ++waehrend;
            halt.release();
            if (was == "close")
                t.close();
            else if (was == "open")
                t.open();
            else
                orte.next();
        });
        t.open();
        QCOMPARE(waehrend, 1);
        if (was == "close") {
            QVERIFY(!t.active());
            QCOMPARE(geoeffnet.count(), 0);
        } else {
            QVERIFY(t.active());
            QCOMPARE(geoeffnet.count(), 1);
            const QString ort = was == "master" ? "Ort7" : "Ort3";
            QCOMPARE(t.recordCount(), 2000);
            int fremde = 0;
            for (t.first(); !t.eof(); t.next())
                if (t.fieldByName("Ort").asString() != ort) ++fremde;
            QCOMPARE(fremde, 0);
        }
        t.close();
        QTRY_COMPARE_WITH_TIMEOUT(keys::counts().running, 0, 30000);
    }

    // A list whose first keys are already there when it asks for them goes on at once: the window does
    // not react (paint a half-opened window) in the middle of the opening.
    void ersteSchluesselDaOhneEreignisse() {
        fuelle(20000);
        const auto zurueck = arbeiterAb(0);
        // The first list's reading stops after its first screen; the second list joins it and finds
        // those keys there.
        keys::HoldReadings halt(true);
        Table a;
        a.setDatabaseName("TESTDB");
        a.setTableName("Personen");
        a.open();
        QVERIFY(a.loadedCount() > 0);
        Table b;
        b.setDatabaseName("TESTDB");
        b.setTableName("Personen");
        bool reagiert = false;
        QTimer::singleShot(0, this, [&] { reagiert = true; });
        b.open();
        QVERIFY(b.active());
        QVERIFY(b.loadedCount() > 0);
        QVERIFY(!reagiert);
        halt.release();
        QCOMPARE(b.recordCount(), 20000);
        a.close();
        b.close();
        QTRY_COMPARE_WITH_TIMEOUT(keys::counts().running, 0, 30000);
    }

    // A record asked for on a list still arriving (a restored sort that keeps the address) is read by
    // its key at once: its fields, isEmpty and a detail table answer without waiting for the other
    // keys; once they are all there the list stands on it at its place.
    void datensatzWaehrendDieSchluesselKommen() {
        fuelle(20000);
        d->createTable("Besuche", {{"Lfdnr", FieldType::AutoInc},
                                   {"Name", FieldType::String, 20},
                                   {"Notiz", FieldType::String, 20}});
        d->exec("INSERT INTO Besuche (Name, Notiz) VALUES ('N012345', 'dieser'), ('N000001', 'anderer')");
        const auto zurueck = arbeiterAb(0);
        keys::HoldReadings halt(true);
        bool gewartet = false;
        // Only a call that waits for every key (the fault) meets this: the test then goes on.
        QObject wache;
        QTimer::singleShot(30000, &wache, [&] {
            gewartet = true;
            halt.release();
        });
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Nummer");
        t.open();
        Table besuche;
        besuche.setDatabaseName("TESTDB");
        besuche.setTableName("Besuche");
        besuche.setMasterSource(&t, "Name", "Name");
        besuche.open();
        QVERIFY(!t.keysComplete());
        // "N012345" is row 12346; by Nummer (12345 * 7919 % 20000 = 55) it is the 56th.
        QVERIFY(t.findKey(12346));
        QVERIFY(!t.isEmpty());
        QCOMPARE(t.fieldByName("Name").asString(), QString("N012345"));
        QCOMPARE(t.currentKey(), qint64(12346));
        QCOMPARE(besuche.recordCount(), 1);
        QCOMPARE(besuche.fieldByName("Notiz").asString(), QString("dieser"));
        QVERIFY(!gewartet);
        QVERIFY(!t.keysComplete());
        halt.release();
        QTRY_VERIFY_WITH_TIMEOUT(t.keysComplete(), 30000);
        QCOMPARE(t.currentKey(), qint64(12346));
        QCOMPARE(t.recNo(), 56);
        QCOMPARE(t.recordCount(), 20000);
        QCOMPARE(besuche.fieldByName("Notiz").asString(), QString("dieser"));
    }

    // Looking up a key in a list not in key order posts nothing; the keys' sorted index is built for
    // many lookups within one action (a loop), not for lookups spread over the user's actions.
    void schluesselSuchenOhneNebenwirkung() {
        fuelle(1000);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Nummer");
        t.open();
        const std::vector<qint64> keys = t.keySnapshot();
        struct Zaehler : QObject {
            int posted = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MetaCall) ++posted;
                return false;
            }
        } zaehler;
        t.installEventFilter(&zaehler);
        const qint64 ohneIndex = t.memoryHeld();
        for (int i = 0; i < 40; ++i) {
            QVERIFY(t.findKey(keys[size_t(i * 20)]));
            // The user's next action comes after the window waited for it.
            QEventLoop warten;
            QTimer::singleShot(2, &warten, &QEventLoop::quit);
            warten.exec();
        }
        QCOMPARE(t.memoryHeld(), ohneIndex);
        for (int i = 0; i < 40; ++i)
            QVERIFY(t.findKey(keys[size_t(i * 20 + 1)]));
        QVERIFY(t.memoryHeld() >= ohneIndex + 1000 * 16);
        QCoreApplication::processEvents();
        QCOMPARE(zaehler.posted, 0);
    }

    // A file whose pages are not in memory (paged out after a while unread): a search goes to the
    // worker at once and lists exactly the rows it finds, a jump and the rows shown read what they
    // should, and the file is read back into memory on the way; in memory, the search runs here.
    void dateiNichtImSpeicher_data() {
        QTest::addColumn<bool>("kalt");
        QTest::newRow("im Speicher") << false;
        QTest::newRow("ausgelagert") << true;
    }
    void dateiNichtImSpeicher() {
        QFETCH(bool, kalt);
        fuelle(500);
        const QString datei = dir->filePath("test.tdbd");
        const QStringList gefunden =
            namenLaut(*andere, "SELECT Name FROM Personen WHERE Name LIKE '%n0001%' ORDER BY Name, rowid");
        QCOMPARE(gefunden.size(), 100);
        Table t;
        t.setDatabaseName("TESTDB");
        t.setTableName("Personen");
        t.setIndexName("Name");
        t.open();
        if (kalt) offthread::dropPages(datei);
        QCOMPARE(offthread::pagesAtHand(datei), !kalt);
        const qint64 gestartet = DataSet::workerReadings().started;
        t.setSearch("n0001", {"Name", "Ort"});
        QCOMPARE(DataSet::workerReadings().started - gestartet, kalt ? 1 : 0);
        QCOMPARE(alleNamen(t), gefunden);
        QVERIFY(t.keysComplete());
        // The rows a window shows, read by position as it paints them.
        for (int i : {0, 57, 99})
            QCOMPARE(t.valueAt(i, t.fieldByName("Name").index()).toString(), gefunden[i]);
        QTRY_VERIFY_WITH_TIMEOUT(offthread::pagesAtHand(datei), 60000);

        t.setSearch(QString(), {});
        if (kalt) offthread::dropPages(datei);
        QVERIFY(t.locateStart("Name", "n00042"));
        QCOMPARE(t.fieldByName("Name").asString(), QString("N000420"));
        QVERIFY(offthread::pagesAtHand(datei));
    }

    // The worker keeps its connection for the next list; a file put in place of the old one (as a
    // restore does) is read then, not the old one that the kept connection still has open.
    void ersetzteDateiNachDemSchliessen() {
        const QString datei = dir->filePath("test.tdbd");
        const QString neu = dir->filePath("neu.tdbd");
        QVERIFY(QFile::copy(datei, neu));
        fuelle(300);
        {
            Database n("NEU");
            n.setLocation(neu);
            n.open(true);
            n.exec("INSERT INTO Personen (Name, Nummer, Ort) VALUES ('Neu1', 1, 'A'), ('Neu2', 2, 'B')");
        }
        const auto zurueck = arbeiterAb(0);
        const auto namen = [this] {
            const qint64 gestartet = DataSet::workerReadings().started;
            Table t;
            t.setDatabaseName("TESTDB");
            t.setTableName("Personen");
            t.setIndexName("Name");
            t.open();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(t.keysComplete(), 60000); }();
            [&] { QCOMPARE(DataSet::workerReadings().started - gestartet, 1); }();
            return alleNamen(t);
        };
        QCOMPARE(namen().size(), 300);
        QCOMPARE(namen().size(), 300); // the second reading on the kept connection
        andere.reset();
        d->close();
        QCOMPARE(std::rename(QFile::encodeName(neu).constData(), QFile::encodeName(datei).constData()), 0);
        d->open(true);
        QCOMPARE(namen(), QStringList({"Neu1", "Neu2"}));
    }

    // A reading that fails (a table of the window's connection only: the list then reads it here) and
    // one stopped while it reads (its list closed) give their connection back: the next reading opens
    // none, and none stays open once the kept ones are closed.
    void abgebrocheneLesungGibtDieVerbindungZurueck() {
        fuelle(3000);
        d->exec("CREATE TEMP TABLE NurHier AS SELECT Nummer FROM Personen WHERE Nummer % 2 = 0");
        const auto zurueck = arbeiterAb(0);
        worker::closeKept();
        const QString datei = dir->filePath("test.tdbd");
        const int vorher = offeneDateien(datei);
        g_geoeffnet = 0;
        sqlite3_auto_extension(reinterpret_cast<Einstieg>(&zaehleOeffnen));
        const auto aus =
            qScopeGuard([] { sqlite3_cancel_auto_extension(reinterpret_cast<Einstieg>(&zaehleOeffnen)); });
        const auto liste = [](const QString& index) {
            auto t = std::make_unique<Table>();
            t->setDatabaseName("TESTDB");
            t->setTableName("Personen");
            t->setIndexName(index);
            return t;
        };
        const auto ganzGelesen = [&](const QString& index) {
            const auto t = liste(index);
            t->open();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(t->keysComplete(), 60000); }();
            return int(t->recordCount());
        };

        keys::Counts c = keys::counts();
        {
            Query q;
            q.setDatabaseName("TESTDB");
            q.setSql(
                "SELECT * FROM Personen WHERE Nummer IN (SELECT Nummer FROM temp.NurHier) ORDER BY Name");
            q.open();
            QTRY_VERIFY_WITH_TIMEOUT(q.keysComplete(), 60000);
            QCOMPARE(q.recordCount(), 1500);
        }
        QTRY_COMPARE_WITH_TIMEOUT(keys::counts().running, 0, 60000);
        QCOMPARE(keys::counts().started - c.started, 1);
        QCOMPARE(keys::counts().delivered - c.delivered, 0);
        QCOMPARE(g_geoeffnet.load(), 1);
        QCOMPARE(ganzGelesen("Name"), 3000);
        QCOMPARE(g_geoeffnet.load(), 1);

        c = keys::counts();
        {
            auto weg = liste("Nummer");
            keys::HoldReadings halten(true);
            weg->open();
            QVERIFY(!weg->keysComplete());
            weg.reset();
        }
        QTRY_COMPARE_WITH_TIMEOUT(keys::counts().running, 0, 60000);
        QCOMPARE(keys::counts().interrupted - c.interrupted, 1);
        QCOMPARE(ganzGelesen("Nummer"), 3000);
        QCOMPARE(g_geoeffnet.load(), 1);

        worker::closeKept();
        QCOMPARE(offeneDateien(datei), vorher);
    }
};

QTEST_MAIN(TestKeyset)
#include "test_keyset.moc"
