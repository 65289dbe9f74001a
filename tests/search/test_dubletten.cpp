// The duplicate scan without windows on a real address file: the groups a full scan meets on a file of
// hundreds of addresses, one reading statement for the whole scan, the cancel of the reading, and the
// blocks following deletes and changes.
#include "test_dubletten_fixture.h"

#include "platform/db/BatchLoop.h"
#include "platform/db/Progress.h"

#include <QtTest>

#include <set>

using dubletten::Suchlauf;
using namespace Qt::StringLiterals;

namespace {

// Every address in one block while it lives: only the values tell groups apart.
struct GleicheHashes {
    GleicheHashes() {
        Suchlauf::setzeTestHash([](std::string_view) { return uint64_t(42); });
    }
    ~GleicheHashes() { Suchlauf::setzeTestHash(nullptr); }
};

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

    // Pairs that must meet and pairs that must not, each with a number of its own: letter case across
    // Unicode (as folding gives it), values longer than a byte can count, values that only the border
    // between two fields tells apart. With every address in one block (hashes all alike) the scan meets
    // the same groups at the same positions, and follows deletes and changes alike.
    void werteUndGleicheHashes() {
        DublettenFixture f;
        db::Database& d = DublettenFixture::d("ADRESSE");
        struct Paar {
            QString name1, ort1, name2, ort2;
        };
        const QString ae = QString::fromUtf8("ä"), AE = QString::fromUtf8("Ä");
        const QList<Paar> paare = {
            {u"Müller"_s, u"Köln"_s, u"MÜLLER"_s, u"KÖLN"_s},
            {u"Muller"_s, u"Köln"_s, u"Müller"_s, u"Köln"_s},
            {u"ς"_s, u"Ǆ"_s, u"Σ"_s, u"ǆ"_s},
            {u"😀x"_s, u"a"_s, u"😀X"_s, u"A"_s},
            {u"😀x"_s, u"a"_s, u"😁x"_s, u"a"_s},
            {ae.repeated(200) + u"Z"_s, u"o"_s, AE.repeated(200) + u"z"_s, u"O"_s},
            {u"a"_s.repeated(150) + u"b"_s, u"o"_s, u"a"_s.repeated(150) + u"c"_s, u"o"_s},
            {u"ab"_s, u"c"_s, u"a"_s, u"bc"_s},
            {QString(), u"x"_s, QString(), u"X"_s},
            {QString(QChar(0x212A)), u"o"_s, u"k"_s, u"o"_s},
            {u"Straße"_s, u"Ulm"_s, u"STRASSE"_s, u"Ulm"_s},
            {u"Weiß"_s, u"Ulm"_s, u"WEIß"_s, u"ULM"_s},
        };
        QList<std::vector<qint64>> erwartet;
        QList<qint64> erste;
        {
            db::Database::Transaction t(d);
            for (int i = 0; i < paare.size(); ++i) {
                const Paar& p = paare[i];
                const QString nr = QString::number(i);
                const qint64 a = f.adresse({{"Vorname", nr}, {"Name", p.name1}, {"Ort", p.ort1}});
                const qint64 b = f.adresse({{"Vorname", nr}, {"Name", p.name2}, {"Ort", p.ort2}});
                erste << a;
                if (p.name1.toCaseFolded() == p.name2.toCaseFolded() &&
                    p.ort1.toCaseFolded() == p.ort2.toCaseFolded())
                    erwartet << std::vector<qint64>{a, b};
            }
            f.adresse({{"Vorname", "Ende"}});
            t.commit();
        }
        QCOMPARE(erwartet.size(), 7);
        const auto auswahl = DublettenFixture::auswahl({"Vorname", "Name", "Ort"});
        Suchlauf echt(auswahl), gleich(auswahl);
        QVERIFY(echt.lese(d, f.datei, {}));
        {
            const GleicheHashes g;
            QVERIFY(gleich.lese(d, f.datei, {}));
        }
        // Position, group and its number of every step, for both.
        const auto stand = [](const Suchlauf& s) {
            return QStringLiteral("%1 %2 %3")
                .arg(s.satzNummer())
                .arg(s.gruppenKennung())
                .arg(QString::fromStdString([&] {
                    std::string t;
                    for (qint64 k : s.gruppe())
                        t += std::to_string(k) + ",";
                    return t;
                }()));
        };
        QList<std::vector<qint64>> gefunden;
        while (echt.weiter()) {
            QVERIFY(gleich.weiter());
            QCOMPARE(stand(gleich), stand(echt));
            if (gefunden.isEmpty() || gefunden.last() != echt.gruppe()) gefunden << echt.gruppe();
        }
        QVERIFY(!gleich.weiter());
        QCOMPARE(gefunden, erwartet);

        // The first pair again, as a threesome: one member deleted, one changed away, a former near miss
        // changed into it.
        const qint64 a = erste[0], b = a + 1;
        const qint64 c = f.adresse({{"Vorname", "0"}, {"Name", "müller"}, {"Ort", "köln"}});
        const qint64 fast = erste[1] + 1; // "Müller", "Köln" with the number 1
        QVERIFY(echt.lese(d, f.datei, {}));
        {
            const GleicheHashes g;
            QVERIFY(gleich.lese(d, f.datei, {}));
        }
        for (Suchlauf* s : {&echt, &gleich}) {
            QVERIFY(s->weiter());
            QCOMPARE(s->gruppe(), (std::vector<qint64>{a, b, c}));
            s->entfernt(b);
            QCOMPARE(s->gruppe(), (std::vector<qint64>{a, c}));
        }
        d.exec(QStringLiteral("UPDATE %1 SET Name = 'Müllers' WHERE Lfdnr = %2")
                   .arg(db::quoteName(f.datei))
                   .arg(c));
        d.exec(QStringLiteral("UPDATE %1 SET Vorname = '0', Name = 'MÜLLER', Ort = 'köln' WHERE Lfdnr = %2")
                   .arg(db::quoteName(f.datei))
                   .arg(fast));
        echt.geaendert(d, f.datei, {}, c);
        echt.geaendert(d, f.datei, {}, fast);
        {
            const GleicheHashes g;
            gleich.geaendert(d, f.datei, {}, c);
            gleich.geaendert(d, f.datei, {}, fast);
        }
        for (Suchlauf* s : {&echt, &gleich})
            QCOMPARE(s->gruppe(), (std::vector<qint64>{a, fast}));
        QStringList rest[2];
        for (int k = 0; k < 2; ++k) {
            Suchlauf& s = k == 0 ? echt : gleich;
            while (s.weiter())
                rest[k] << stand(s);
        }
        QCOMPARE(rest[1], rest[0]);
        // The changed near miss is met next, with the first member (the keys are consecutive).
        QVERIFY(!rest[0].isEmpty());
        QCOMPARE(rest[0].first().section(u' ', 0, 0).toLongLong(), fast - a + 1);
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
