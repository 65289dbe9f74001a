// The register of the steps the start runs before the first database opens: several libraries each put
// in their own step under a name, and none replaces another's.
#include "core/Starthaken.h"

#include <QtTest>

#include <stdexcept>

namespace {

QStringList gelaufen;

void schrittA(const QString& lp, const QString& np) {
    gelaufen << QStringLiteral("A ") + lp + QLatin1Char(' ') + np;
}
void schrittB(const QString&, const QString&) {
    gelaufen << QStringLiteral("B");
}
void schrittC(const QString&, const QString&) {
    gelaufen << QStringLiteral("C");
}
void schrittWirft(const QString&, const QString&) {
    gelaufen << QStringLiteral("wirft");
    throw std::runtime_error("Start angehalten");
}

} // namespace

class TestStarthaken : public QObject {
    Q_OBJECT

private slots:
    void init() { gelaufen.clear(); }

    // By rank, one rank by name; whichever library registered first.
    void alleSchritteInIhrerReihenfolge() {
        Starthaken r;
        r.add(QStringLiteral("Zuletzt"), schrittC, 10);
        r.add(QStringLiteral("Sicherung"), schrittB);
        r.add(QStringLiteral("Anlage"), schrittA);
        QCOMPARE(r.namen(), (QStringList{"Anlage", "Sicherung", "Zuletzt"}));
        r.vorDenDatenbanken(QStringLiteral("/lp"), QStringLiteral("/np"));
        QCOMPARE(gelaufen, (QStringList{"A /lp /np", "B", "C"}));
    }

    // A step for after the check of the folder's files runs then only, never before the databases.
    void schrittNachDerPruefung() {
        Starthaken r;
        r.add(QStringLiteral("Anlage"), schrittA, 0, Starthaken::Zeitpunkt::NachDerPruefung);
        r.add(QStringLiteral("Sicherung"), schrittB);
        r.vorDenDatenbanken(QStringLiteral("/lp"), QStringLiteral("/np"));
        QCOMPARE(gelaufen, QStringList{"B"});
        r.nachDerPruefung(QStringLiteral("/lp"), QStringLiteral("/np"));
        QCOMPARE(gelaufen, (QStringList{"B", "A /lp /np"}));
    }

    // A library that registers twice adds its step once; a second step under a taken name is an error
    // that names it, and the first step stays.
    void zweimalRegistriert() {
        Starthaken r;
        r.add(QStringLiteral("Sicherung"), schrittA);
        r.add(QStringLiteral("Sicherung"), schrittA);
        QCOMPARE(r.namen(), QStringList{"Sicherung"});
        for (const auto& [schritt, rang] : {std::pair{&schrittB, 0}, std::pair{&schrittA, 5}}) {
            try {
                r.add(QStringLiteral("Sicherung"), schritt, rang);
                QFAIL("a second step under a taken name was accepted");
            } catch (const std::logic_error& e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("„Sicherung“")), e.what());
            }
        }
        r.vorDenDatenbanken(QStringLiteral("/lp"), QStringLiteral("/np"));
        QCOMPARE(gelaufen, QStringList{"A /lp /np"});
        r.remove(QStringLiteral("Sicherung"));
        QVERIFY(!r.contains(QStringLiteral("Sicherung")));
        r.add(QStringLiteral("Sicherung"), schrittB);
        QCOMPARE(r.namen(), QStringList{"Sicherung"});
    }

    // A step that stops the start stops the steps after it.
    void einFehlerHaeltDenStart() {
        Starthaken r;
        r.add(QStringLiteral("A"), schrittA);
        r.add(QStringLiteral("B"), schrittWirft);
        r.add(QStringLiteral("C"), schrittC);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.vorDenDatenbanken(QString(), QString()));
        QCOMPARE(gelaufen, (QStringList{"A  ", "wirft"}));
    }
};

QTEST_GUILESS_MAIN(TestStarthaken)
#include "test_starthaken.moc"
