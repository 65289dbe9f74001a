// The pairings of source and target rows: the source folder's key, the table made when missing, and
// what a second reader finds after changes (memory and file agree).
#include "sync/AbgleichFixture.h"
#include "sync/Paarung.h"

#include <QtTest>

using abgleich::Paarung;

class TestPaarung : public QObject {
    Q_OBJECT
    std::unique_ptr<AbgleichFixture> f;

    static QString bild(const Paarung& p, const QString& t, std::initializer_list<qint64> quellen) {
        QStringList s;
        for (const qint64 q : quellen) {
            QStringList z;
            for (const qint64 n : p.zieleVon(t, q))
                z << QString::number(n);
            s << QStringLiteral("%1>%2").arg(q).arg(z.join(','));
        }
        return s.join(' ');
    }

private slots:
    void init() { f = std::make_unique<AbgleichFixture>(); }
    void cleanup() { f.reset(); }

    void kennung() {
        db::Database& stamm = f->eigen("ADRDAT");
        const QString k = Paarung::ordnerKennung(stamm);
        QVERIFY(k.size() >= 32);
        QCOMPARE(Paarung::ordnerKennung(stamm), k);
        // Another folder has another key.
        QVERIFY(Paarung::ordnerKennung(*f->z3) != k);
        // A lost key row is made again, once.
        stamm.exec("DELETE FROM DagOrdner");
        const QString neu = Paarung::ordnerKennung(stamm);
        QVERIFY(!neu.isEmpty() && neu != k);
        QCOMPARE(stamm.scalar("SELECT COUNT(*) FROM DagOrdner").toInt(), 1);
    }

    void merkenUndLaden() {
        db::Database& ziel = *f->z5;
        ziel.attachFile("neben", f->ziel() + "/BVNDaten4.tdbd");
        {
            Paarung p(ziel, "neben", "A");
            QVERIFY(ziel.tableExists("DagPaar", "neben"));
            p.laden("Kundenko");
            QVERIFY(!p.zielVon("Kundenko", 1));
            db::Database::Transaction tx(ziel, true);
            p.merken("Kundenko", 1, 10);
            p.hinzufuegen("Kundenko", 1, 11); // a second copy of row 1
            p.merken("Kundenko", 2, 20);
            p.merken("Kundenko", 2, 21);      // replaces 20
            p.hinzufuegen("Kundenko", 3, 11); // 11 now copies row 3, no longer row 1
            p.merken("Kundenas", 1, 99);      // another table
            p.merken("Kundenko", 4, 40);
            p.vergessen("Kundenko", 4);
            p.hinzufuegen("Kundenko", 5, 50);
            p.hinzufuegen("Kundenko", 5, 51);
            p.vergessen("Kundenko", 5, 50);
            tx.commit();
            QCOMPARE(bild(p, "Kundenko", {1, 2, 3, 4, 5}), QString("1>10 2>21 3>11 4> 5>51"));
            QVERIFY(!p.gepaart("Kundenko", 20));
            QCOMPARE(p.quelleVon("Kundenko", 11).value_or(-1), 3);
        }
        // Another source's pairings are its own; a reader of the file sees what memory saw.
        Paarung b(ziel, "neben", "B");
        b.laden("Kundenko");
        QVERIFY(!b.gepaart("Kundenko", 10));
        Paarung a(ziel, "neben", "A");
        a.laden("Kundenko");
        a.laden("Kundenas");
        QCOMPARE(bild(a, "Kundenko", {1, 2, 3, 4, 5}), QString("1>10 2>21 3>11 4> 5>51"));
        QCOMPARE(a.zielVon("Kundenas", 1).value_or(-1), 99);
        QCOMPARE(a.zielVon("kundenAS", 1).value_or(-1), 99);
    }

    // A pairing written in a transaction that is rolled back is not in the file.
    void rollback() {
        db::Database& ziel = *f->z3;
        {
            Paarung p(ziel, QString(), "A");
            db::Database::Transaction tx(ziel, true);
            p.merken("a1term", 7, 70);
        }
        Paarung p(ziel, QString(), "A");
        p.laden("a1term");
        QVERIFY(!p.zielVon("a1term", 7));
    }
};

QTEST_GUILESS_MAIN(TestPaarung)
#include "test_paarung.moc"
