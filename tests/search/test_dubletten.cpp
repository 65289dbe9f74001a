// The duplicate scan without windows on a real address file: the groups a full scan meets on a file of
// hundreds of addresses, one reading statement for the whole scan, the cancel of the reading, and the
// blocks following deletes and changes.
#include "test_dubletten_fixture.h"

#include "platform/db/BatchLoop.h"
#include "platform/db/Progress.h"

#include <QtTest>

#include <set>

using dubletten::Suchlauf;

namespace {

// Walks the scan from start to end: the position and group of every pass.
struct Durchlauf {
    QList<qint64> positionen;
    QList<std::vector<qint64>> gruppen;
};
Durchlauf ganz(Suchlauf& s) {
    Durchlauf d;
    while (s.weiter()) {
        d.positionen << s.satzNummer();
        d.gruppen << s.gruppe();
    }
    return d;
}

} // namespace

class TestDubletten : public QObject {
    Q_OBJECT
private slots:
    // 600 addresses, unique but for five pairs differing in letter case and one pair whose second
    // member is the last address. Every pair is met at each member but the last address; one
    // statement reads the file.
    void vieleAdressen() {
        DublettenFixture f;
        db::Database& d = DublettenFixture::d("ADRESSE");
        QList<qint64> keys;
        {
            db::Database::Transaction t(d);
            for (int i = 1; i <= 600; ++i) {
                QString name = QStringLiteral("Name %1").arg(i, 3, 10, QChar('0'));
                QString ort = i % 7 == 0 ? QString() : QStringLiteral("Ort %1").arg(i % 11);
                // Pairs: 100 with 110 (case), 200 with 333, 400 with 401, 500 with 600 (the last).
                if (i == 110) name = QStringLiteral("NAME 100");
                if (i == 333) name = QStringLiteral("name 200");
                if (i == 401) name = QStringLiteral("Name 400");
                if (i == 600) name = QStringLiteral("nAmE 500");
                keys << f.adresse({{"Name", name}, {"Ort", ort}});
            }
            t.commit();
        }
        Suchlauf s(DublettenFixture::auswahl({"Name"}));
        db::StatementLog log({&d});
        QVERIFY(s.lese(d, f.datei, {}));
        QCOMPARE(s.gesamtAnzahl(), 600);
        const Durchlauf l = ganz(s);
        // The reading and the look at the largest key: nothing per address.
        QVERIFY(log.runs().size() <= 2);
        QCOMPARE(l.positionen, (QList<qint64>{100, 110, 200, 333, 400, 401, 500}));
        const auto paar = [&](int a, int b) { return std::vector<qint64>{keys[a - 1], keys[b - 1]}; };
        QCOMPARE(l.gruppen,
                 (QList<std::vector<qint64>>{paar(100, 110), paar(100, 110), paar(200, 333), paar(200, 333),
                                             paar(400, 401), paar(400, 401), paar(500, 600)}));
        QVERIFY(s.amEnde());
        QCOMPARE(s.satzNummer(), 600);
        QVERIFY(!s.weiter());
        QCOMPARE(s.satzNummer(), 600);
        QVERIFY(s.speicher() < 600 * 100);
    }

    // The reading reports its progress and stops at a cancel, holding nothing.
    void lesenAbbrechen() {
        DublettenFixture f;
        db::Database& d = DublettenFixture::d("ADRESSE");
        {
            db::Database::Transaction t(d);
            for (int i = 0; i < 5000; ++i)
                f.adresse({{"Name", QStringLiteral("N%1").arg(i % 2000)}});
            t.commit();
        }
        Suchlauf s(DublettenFixture::auswahl({"Name"}));
        db::ProgressRecorder abbruch(2048);
        QVERIFY(!s.lese(d, f.datei, {}, &abbruch));
        QCOMPARE(s.gesamtAnzahl(), 0);
        QVERIFY(!s.weiter());
        db::ProgressRecorder ganzDurch;
        QVERIFY(s.lese(d, f.datei, {}, &ganzDurch));
        QCOMPARE(s.gesamtAnzahl(), 5000);
        QCOMPARE(ganzDurch.steps.last(), ganzDurch.total);
        QVERIFY(ganzDurch.steps.size() >= 3);
    }

    // A long pass tells where it stands on its way (for the window's bar and counter), and stops on the
    // group at the end.
    void langerDurchlaufMeldetSeinenStand() {
        DublettenFixture f;
        db::Database& d = DublettenFixture::d("ADRESSE");
        const int n = 3 * int(Suchlauf::kSchrittAlle) + 10;
        {
            db::Database::Transaction t(d);
            for (int i = 1; i <= n; ++i)
                f.adresse({{"Name", i >= n - 1 ? QStringLiteral("Zwilling") : QStringLiteral("N%1").arg(i)}});
            t.commit();
        }
        Suchlauf s(DublettenFixture::auswahl({"Name"}));
        QVERIFY(s.lese(d, f.datei, {}));
        QList<qint64> stand;
        QVERIFY(s.weiter([&](qint64 satz) { stand << satz; }));
        QCOMPARE(s.satzNummer(), n - 1);
        QCOMPARE(stand, (QList<qint64>{Suchlauf::kSchrittAlle, 2 * Suchlauf::kSchrittAlle,
                                       3 * Suchlauf::kSchrittAlle}));
        stand.clear();
        QVERIFY(!s.weiter([&](qint64 satz) { stand << satz; }));
        QVERIFY(stand.isEmpty());
    }

    // A deleted address leaves its group and is passed over; a changed one moves to the group of its
    // new values; the group shown keeps the values the scan met it with.
    void loeschenUndAendern() {
        DublettenFixture f;
        db::Database& d = DublettenFixture::d("ADRESSE");
        const qint64 a = f.adresse({{"Name", "Roth"}, {"Ort", "Bonn"}});
        const qint64 b = f.adresse({{"Name", "ROTH"}, {"Ort", "bonn"}});
        const qint64 c = f.adresse({{"Name", "roth"}, {"Ort", "BONN"}});
        const qint64 x = f.adresse({{"Name", "Lang"}, {"Ort", "Bonn"}});
        const qint64 y = f.adresse({{"Name", "Lange"}, {"Ort", "Bonn"}});
        f.adresse({{"Name", "Ende"}});
        Suchlauf s(DublettenFixture::auswahl({"Name", "Ort"}));
        QVERIFY(s.lese(d, f.datei, {}));
        QVERIFY(s.weiter());
        QCOMPARE(s.gruppe(), (std::vector<qint64>{a, b, c}));
        s.entfernt(b);
        QCOMPARE(s.gruppe(), (std::vector<qint64>{a, c}));
        // a itself changed: the group shown still holds c, the others with the values it was met with.
        d.exec(QStringLiteral("UPDATE %1 SET Name = 'Rothe' WHERE Lfdnr = %2")
                   .arg(db::quoteName(f.datei))
                   .arg(a));
        s.geaendert(d, f.datei, {}, a);
        QCOMPARE(s.gruppe(), (std::vector<qint64>{c}));
        // y becomes a twin of x.
        d.exec(QStringLiteral("UPDATE %1 SET Name = 'LANG' WHERE Lfdnr = %2")
                   .arg(db::quoteName(f.datei))
                   .arg(y));
        s.geaendert(d, f.datei, {}, y);
        // b deleted is passed over, c has no partner left: x and y next.
        QVERIFY(s.weiter());
        QCOMPARE(s.satzNummer(), 4);
        QCOMPARE(s.gruppe(), (std::vector<qint64>{x, y}));
        QVERIFY(s.weiter());
        QCOMPARE(s.satzNummer(), 5);
        QVERIFY(!s.weiter());
        QCOMPARE(s.satzNummer(), 6);
    }

    // With "own addresses only" the scan reads the editor's addresses alone.
    void nurEigeneAdressen() {
        DublettenFixture f;
        db::Database& d = DublettenFixture::d("ADRESSE");
        const qint64 a = f.adresse({{"Name", "Roth"}, {"Bearbeiter", "O'Neil"}});
        f.adresse({{"Name", "roth"}, {"Bearbeiter", "Otto"}});
        const qint64 c = f.adresse({{"Name", "ROTH"}, {"Bearbeiter", "O'Neil"}});
        f.adresse({{"Name", "Ende"}, {"Bearbeiter", "O'Neil"}});
        Suchlauf s(DublettenFixture::auswahl({"Name"}));
        QVERIFY(s.lese(d, f.datei, {true, true, "O'Neil"}));
        QCOMPARE(s.gesamtAnzahl(), 3);
        QVERIFY(s.weiter());
        QCOMPARE(s.gruppe(), (std::vector<qint64>{a, c}));
        QVERIFY(s.lese(d, f.datei, {false, false, "O'Neil"}));
        QCOMPARE(s.gesamtAnzahl(), 4);
        QVERIFY(s.weiter());
        QCOMPARE(s.gruppe().size(), size_t(3));
    }
};

QTEST_MAIN(TestDubletten)
#include "test_dubletten.moc"
