// The customer-number check reads the few numbers not stored as plain ASCII through an index of their
// own: new files have it, older files get it in the background when opened, and until then the check
// reads the table and finds the same numbers.
#include "CoreFixture.h"
#include "core/AdressDatei.h"
#include "core/Kundennummer.h"
#include "platform/db/BackgroundIndex.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/db/Sql.h"

#include <QRegularExpression>

#include <QtTest>

namespace {

// Numbers of the rows around the ones a case stores: plain and a few with blanks or umlauts.
void fuelle(db::Database& d, const QString& datei, int zeilen) {
    db::Database::Transaction tx(d, true);
    for (int i = 0; i < zeilen; ++i) {
        QString nr = QStringLiteral("F-%1").arg(i);
        if (i % 50 == 0) nr = QStringLiteral(" F-%1 ").arg(i);
        if (i % 70 == 0) nr = QStringLiteral("Ü-%1").arg(i);
        d.insertRow(datei, {{"Name", QStringLiteral("Fuell %1").arg(i)}, {"KdNr", nr}});
    }
    tx.commit();
}

// The statement of the check that reads the numbers stored otherwise, as it ran.
QString andereAbfrage(db::Database& d, const QString& datei) {
    db::StatementLog p({&d});
    kundennummer::vorhanden(d, datei, QStringLiteral("gibt es nicht"));
    for (const auto& l : p.runs())
        if (l.text.contains(QLatin1String("GLOB"))) return l.text;
    return QString();
}

// The steps of the engine's plan for a statement, joined by "|".
QString plan(db::Database& d, const QString& sql) {
    QStringList schritte;
    db::RowStream r(d, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    while (r.next())
        schritte << r.asString(3);
    return schritte.join('|');
}

// The plan reads the numbers stored otherwise through their index, not the whole table.
bool liestIndex(const QString& p) {
    static const QRegularExpression tabelle(QStringLiteral("^SCAN \\S+$"));
    for (const QString& schritt : p.split('|'))
        if (tabelle.match(schritt).hasMatch()) return false;
    return p.contains(QLatin1String("KdNr-Andere"));
}

// An address file as made before the index: the same tables without it.
void alteDatei(const QString& datei) {
    CreateAdressDatei(datei);
    db::Database::byAlias("ADRESSE")->exec(
        QStringLiteral("DROP INDEX %1").arg(db::quoteName(datei + QStringLiteral(".KdNr-Andere"))));
}

} // namespace

class TestKundennummer : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    db::Database* d = nullptr;

private slots:
    void initTestCase() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        d = db::Database::byAlias("ADRESSE");
        QVERIFY(d);
    }

    // A new file holds the index with its condition, and the check's statement reads it.
    void neueDateiLiestDenIndex() {
        CreateAdressDatei("Neu");
        fuelle(*d, "Neu", 500);
        bool gefunden = false;
        for (const db::IndexDef& i : d->indexDefs("Neu"))
            if (i.name == "KdNr-Andere") {
                gefunden = true;
                QCOMPARE(i.fields, QStringList{"KdNr"});
                QCOMPARE(i.condition, kundennummer::andereIndex().condition);
            }
        QVERIFY(gefunden);
        const QString sql = andereAbfrage(*d, "Neu");
        QVERIFY(!sql.isEmpty());
        const QString p = plan(*d, sql);
        QVERIFY2(liestIndex(p), qPrintable(p));
        // The index holds the 16 filler numbers with blanks or an umlaut.
        QCOMPARE(d->scalar("SELECT COUNT(*) FROM \"Neu\" INDEXED BY \"Neu.KdNr-Andere\" WHERE "
                           "\"KdNr\" GLOB '*[^!-~]*'")
                     .toInt(),
                 16);
    }

    // Equal numbers in other forms count as taken, in files with and without the index.
    void doppelte_data() {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("vorhanden");
        QTest::newRow("gleich") << "K100"
                                << "K100" << true;
        QTest::newRow("Groß/klein") << "K100"
                                    << "k100" << true;
        QTest::newRow("Umlaut Groß/klein") << "kü-7"
                                           << "KÜ-7" << true;
        QTest::newRow("Leerzeichen getippt") << "K100"
                                             << "  K100 " << true;
        QTest::newRow("Leerzeichen gespeichert") << " K100 "
                                                 << "k100" << true;
        QTest::newRow("zerlegt gespeichert") << "A\u0308pfel"
                                             << "äpfel" << true;
        QTest::newRow("zerlegt getippt") << "Äpfel"
                                         << "A\u0308PFEL" << true;
        QTest::newRow("zerlegt mit Leerzeichen gespeichert") << " O\u0308-3"
                                                             << "ö-3" << true;
        QTest::newRow("Umlaut ist kein Vokal") << "KA1"
                                               << "KÄ1" << false;
        QTest::newRow("kyrillisch bleibt anders") << "K100"
                                                  << "\u041a100" << false;
        QTest::newRow("anderer Wert") << " K100 "
                                      << "K1000" << false;
        QTest::newRow("leer") << ""
                              << "  " << false;
    }
    void doppelte() {
        QFETCH(QString, gespeichert);
        QFETCH(QString, eingabe);
        QFETCH(bool, vorhanden);
        static int lauf = 0;
        ++lauf;
        const QString neu = QStringLiteral("MitIndex%1").arg(lauf);
        const QString alt = QStringLiteral("OhneIndex%1").arg(lauf);
        CreateAdressDatei(neu);
        alteDatei(alt);
        for (const QString& datei : {neu, alt}) {
            fuelle(*d, datei, 300);
            d->insertRow(datei, {{"Name", "Da"}, {"KdNr", gespeichert}});
            QVERIFY2(liestIndex(plan(*d, andereAbfrage(*d, datei))) == (datei == neu), qPrintable(datei));
            QCOMPARE(kundennummer::vorhanden(*d, datei, eingabe), vorhanden);
        }
    }

    // An older file gets the index when it is opened, in the background; the check then reads it.
    void alteDateiBekommtDenIndex() {
        alteDatei("Alt");
        fuelle(*d, "Alt", 600);
        d->insertRow("Alt", {{"Name", "Da"}, {"KdNr", " K-2 "}});
        const QString sql = andereAbfrage(*d, "Alt");
        QVERIFY(!liestIndex(plan(*d, sql)));
        QVERIFY(kundennummer::vorhanden(*d, "Alt", "k-2"));

        kundennummer::beimOeffnen("Alt");
        db::waitForBackgroundIndexes();
        QVERIFY(d->indexExists("Alt", "KdNr-Andere"));
        const QString p = plan(*d, sql);
        QVERIFY2(liestIndex(p), qPrintable(p));
        QVERIFY(kundennummer::vorhanden(*d, "Alt", "k-2"));
        QVERIFY(kundennummer::vorhanden(*d, "Alt", "ü-70"));
        QVERIFY(!kundennummer::vorhanden(*d, "Alt", "K-3"));
        // Opening it again finds the index there and starts nothing.
        db::StatementLog protokoll({d});
        kundennummer::beimOeffnen("Alt");
        db::waitForBackgroundIndexes();
        for (const auto& l : protokoll.runs())
            QVERIFY2(!l.text.contains("CREATE"), qPrintable(l.text));
    }

    // Another workstation writing the file postpones the build without an error; two workstations
    // building at the same time both end well with one index.
    void zweiArbeitsplaetze() {
        alteDatei("Geteilt");
        fuelle(*d, "Geteilt", 400);
        {
            db::Database anderer;
            anderer.setLocation(d->location());
            anderer.open(true);
            db::Database::Transaction schreibt(anderer, true);
            kundennummer::beimOeffnen("Geteilt");
            db::waitForBackgroundIndexes();
            QVERIFY(!d->indexExists("Geteilt", "KdNr-Andere"));
        }
        db::Database anderer;
        anderer.setLocation(d->location());
        anderer.open(true);
        kundennummer::beimOeffnen("Geteilt");
        anderer.createIndex("Geteilt", kundennummer::andereIndex(), QString(), true);
        db::waitForBackgroundIndexes();
        QVERIFY(d->indexExists("Geteilt", "KdNr-Andere"));
        int zahl = 0;
        for (const db::IndexDef& i : d->indexDefs("Geteilt"))
            zahl += i.name == "KdNr-Andere";
        QCOMPARE(zahl, 1);
        QVERIFY(kundennummer::vorhanden(*d, "Geteilt", "f-50"));
    }

    void cleanupTestCase() {
        db::waitForBackgroundIndexes();
        f.reset();
    }
};

QTEST_GUILESS_MAIN(TestKundennummer)
#include "test_kundennummer.moc"
