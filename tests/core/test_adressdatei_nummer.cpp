// Link numbers of main addresses: the counter, taken numbers, numbering after an import,
// and two workstations drawing at the same time.
#include "CoreFixture.h"
#include "core/AdressDatei.h"
#include "core/AdressDateiNummer.h"
#include "core/Globfunk1.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QThread>
#include <QtTest>
#include <latch>
#include <set>

namespace {

// Stands in for the main window: it grants every right, ignores the other requests and counts
// repaints, so that ImportNummerieren runs without a window and its single Repaint can be checked.
struct RepaintHost : AdressDateiHost {
    int repaints = 0;
    QWidget* dialogOwner() override { return nullptr; }
    bool HasZugriffsrecht(int) override { return true; }
    void Repaint() override { ++repaints; }
    void EnableMenues() override {}
    void SaveListenLayout() override {}
    void RestoreListenLayout() override {}
    void RestoreFensterZustand() override {}
    void CloseAdressDatei() override {}
    void OpenAdressDatei(const QString&) override {}
    void ClearEigeneFelder() override {}
    void ShowAlleSpalten(const QString&, bool) override {}
};

} // namespace

// Each test works on a new fixture with an empty Kunden file. The counter lies in Kundennr in one
// database and the addresses in Kunden in the other, so drawing a number always involves both.
class TestAdressDateiNummer : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    db::Database& adr() { return f->dbs->TdbDatabase5; }
    db::Database& neben() { return f->dbs->TdbDatabase4; }
    // The update needs no WHERE, because the counter table holds a single row.
    void zaehler(int n) { neben().exec("UPDATE Kundennr SET Nummer = ?", {}, {n}); }
    int zaehler() { return neben().scalar("SELECT Nummer FROM Kundennr").toInt(); }
    // Inserts by plain SQL, which leaves the counter alone. That is how a test can place taken
    // numbers ahead of the counter.
    void adresse(const QString& name, int nr) {
        adr().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES (?, ?)", {}, {name, nr});
    }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        CreateAdressDatei("Kunden");
        AuswahlText = "Kunden";
        // These globals outlive a test, so they are set again each time. The -1 can't come from a
        // successful draw here, which lets tabelleFehlt see that a failed one left the variable
        // alone.
        LetzteLfdnr = -1;
    }
    void cleanup() { f.reset(); }

    void ziehen_data() {
        QTest::addColumn<int>("stand");
        QTest::addColumn<QList<int>>("vergeben");
        QTest::addColumn<int>("erwartet");
        QTest::addColumn<bool>("folgeBelegt");
        QTest::newRow("neue Datei") << 0 << QList<int>{} << 1 << false;
        QTest::newRow("6 frei") << 5 << QList<int>{3, 5} << 6 << false;
        QTest::newRow("6 vergeben") << 5 << QList<int>{6} << 7 << true;
        // From counter 5 the draw passes over 6, 7 and 8 and takes 9, whatever the order of the
        // rows. The taken 10 is never reached. folgeBelegt is true because 6, the direct
        // successor, was taken.
        QTest::newRow("6 bis 8 vergeben") << 5 << QList<int>{8, 6, 7, 10} << 9 << true;
    }
    void ziehen() {
        QFETCH(int, stand);
        QFETCH(QList<int>, vergeben);
        QFETCH(int, erwartet);
        QFETCH(bool, folgeBelegt);
        zaehler(stand);
        for (int n : vergeben)
            adresse("X", n);
        ui::testing::MessageScript msgs;
        QVERIFY(NextAdr1Lfdnr());
        QCOMPARE(LetzteLfdnr, qint64(erwartet));
        // The counter must end on the number drawn, not just one higher than before, so that the
        // next draw doesn't walk over the same taken numbers again.
        QCOMPARE(zaehler(), erwartet);
        QCOMPARE(AbfrageOk, folgeBelegt);
        QCOMPARE(SQLText, QString("Kundennr"));
        QVERIFY(msgs.texts().isEmpty());
        // Both helper tables must be closed again after a draw, and likewise after a failed one in
        // tabelleFehlt.
        QVERIFY(!DM1->tblNummer1.active());
        QVERIFY(!DM1->tblCheckNr1.active());
    }

    void tabelleFehlt_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QStringList>("meldungen");
        QTest::newRow("Zähler") << "NEBENDAT"
                                << "Kundennr"
                                << QStringList{"Datei Kundennr nicht gefunden",
                                               "...kann Datei Kundennr nicht öffnen..."};
        // Two messages are expected in this order: the first names the table that is missing, the
        // second names Kundennr in both rows.
        QTest::newRow("Haupttabelle")
            << "ADRESSE"
            << "Kunden"
            << QStringList{"Datei Kunden nicht gefunden", "...kann Datei Kundennr nicht öffnen..."};
    }
    void tabelleFehlt() {
        QFETCH(QString, alias);
        QFETCH(QString, tabelle);
        QFETCH(QStringList, meldungen);
        zaehler(4);
        db::Database::byAlias(alias)->deleteTable(tabelle);
        ui::testing::MessageScript msgs;
        QVERIFY(!NextAdr1Lfdnr());
        QCOMPARE(msgs.texts(), meldungen);
        QCOMPARE(LetzteLfdnr, qint64(-1));
        // In the other row the counter table itself has been deleted, so its value can be read
        // only when the main table is the missing one.
        if (alias == "ADRESSE") QCOMPARE(zaehler(), 4);
        QVERIFY(!DM1->tblNummer1.active());
        QVERIFY(!DM1->tblCheckNr1.active());
    }

    // Rows without a number get the next free ones, in table order; numbered rows stay.
    void importNummerieren() {
        // With the counter at 10, A gets 11. B already holds 12, so C gets 13 and D gets 14. E
        // keeps its 5 although it lies below the counter, which ends at 14.
        zaehler(10);
        adresse("A", 0);
        adresse("B", 12);
        adresse("C", 0);
        adresse("D", 0);
        adresse("E", 5);
        QVERIFY(OpenTabelle(DM1->tblAdresse1, "ADRESSE", "Kunden"));
        // With the name cleared, ImportNummerieren can't take it from here and has to set it to
        // Kunden itself, as checked below.
        AuswahlText.clear();
        RepaintHost host;
        ui::testing::MessageScript msgs;
        ImportNummerieren(host);
        QCOMPARE(
            adr()
                .scalar("SELECT group_concat(Adr1Lfdnr) FROM (SELECT Adr1Lfdnr FROM Kunden ORDER BY Lfdnr)")
                .toString(),
            QString("11,12,13,14,5"));
        QCOMPARE(zaehler(), 14);
        QCOMPARE(AuswahlText, QString("Kunden"));
        QCOMPARE(host.repaints, 1);
        QCOMPARE(DM1->tblAdresse1.recNo(), 1);
        QVERIFY(msgs.texts().isEmpty());
        QVERIFY(!ui::hourglassActive());
    }

    // Two workstations, each with its own connections, draw at the same time: no number twice.
    void zweiVerbindungenZiehenGleichzeitig() {
        // The paths are read before the threads start, so that the threads never touch the
        // fixture's connections and open their own from the file names alone.
        const QString nebenDatei = neben().location(), adrDatei = adr().location();
        const int jeThread = 60;
        // Each thread writes only to its own element, and the test reads them after both waits, so
        // no lock is needed.
        QList<qint64> ergebnisse[2];
        QString fehler[2];
        std::latch los(2);
        auto arbeit = [&](int i) {
            bool bereit = false;
            try {
                db::Database n, a;
                n.setLocation(nebenDatei);
                a.setLocation(adrDatei);
                n.open(true);
                a.open(true);
                db::Table z, k;
                z.setDatabase(&n);
                z.setTableName("Kundennr");
                z.open();
                k.setDatabase(&a);
                k.setTableName("Kunden");
                k.open();
                bereit = true;
                los.arrive_and_wait(); // both connections ready: draw at the same moment
                for (int j = 0; j < jeThread; ++j)
                    ergebnisse[i] << ZieheAdr1Lfdnr(z, k).nummer;
            } catch (const db::Error& e) {
                fehler[i] = e.message();
                // A thread that fails before it reaches the latch must still count down, or the
                // other would wait there forever. Once it has arrived it must not count again,
                // since the latch may not go below zero.
                if (!bereit) los.count_down();
            }
        };
        std::unique_ptr<QThread> t1(QThread::create(arbeit, 0)), t2(QThread::create(arbeit, 1));
        t1->start();
        t2->start();
        QVERIFY(t1->wait(60000));
        QVERIFY(t2->wait(60000));
        QCOMPARE(fehler[0], QString());
        QCOMPARE(fehler[1], QString());
        std::set<qint64> alle(ergebnisse[0].begin(), ergebnisse[0].end());
        alle.insert(ergebnisse[1].begin(), ergebnisse[1].end());
        // The set drops duplicates. 120 different numbers with 1 as the smallest and 120 as the
        // greatest leave no room for a gap, and since Kunden is empty no number had to be skipped.
        QCOMPARE(int(alle.size()), 2 * jeThread);
        QCOMPARE(*alle.begin(), qint64(1));
        QCOMPARE(*alle.rbegin(), qint64(2 * jeThread));
        QCOMPARE(zaehler(), 2 * jeThread);
    }
};

QTEST_MAIN(TestAdressDateiNummer)
#include "test_adressdatei_nummer.moc"
