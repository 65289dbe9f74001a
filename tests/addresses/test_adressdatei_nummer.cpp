// Link numbers of main addresses: the counter, taken numbers, numbering after an import,
// and two workstations drawing at the same time.
#include "addresses/AdressDateiNummer.h"
#include "addresses/AdressenKopieren.h"
#include "addresses/Lfdnr.h"
#include "addresses/Modul.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Progress.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/text/ValueText.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"

#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <latch>
#include <semaphore>
#include <set>

namespace {

// Stands in for the main window: it grants every right and ignores everything but repaints, which
// it counts so that a test can check how often the import told the window.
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

// Connections of another workstation on the same files.
struct Arbeitsplatz {
    // The databases are declared before the tables, so the tables are destroyed first, while their
    // connections still exist.
    db::Database n, a;
    db::Table zaehler, adressen;
    Arbeitsplatz(const QString& nebenDatei, const QString& adrDatei, const QString& datei) {
        n.setLocation(nebenDatei);
        a.setLocation(adrDatei);
        n.open(true);
        a.open(true);
        zaehler.setDatabase(&n);
        zaehler.setTableName(datei + "nr");
        zaehler.open();
        adressen.setDatabase(&a);
        adressen.setTableName(datei);
        adressen.open();
    }
};

} // namespace

// Each case gets a new fixture with an empty address file "Kunden", whose counter sits in the
// separate table Kundennr of another database. The cases set counter and addresses by SQL, draw or
// import, and compare with numbers worked out by hand, by a row-by-row walk over a twin file
// "Vergleich", or by a plain loop.
class TestAdressDateiNummer : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    db::Database& adr() { return f->dbs->TdbDatabase5; }
    db::Database& neben() { return f->dbs->TdbDatabase4; }
    void zaehler(int n) { neben().exec("UPDATE Kundennr SET Nummer = ?", {}, {n}); }
    int zaehler() { return neben().scalar("SELECT Nummer FROM Kundennr").toInt(); }
    void adresse(const QString& name, int nr) {
        adr().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES (?, ?)", {}, {name, nr});
    }
    // `n` addresses in random name order: every third numbered (some numbers twice, some above the
    // counter of 500), a few with an empty number, the rest 0.
    void bestand(const QString& datei, int n) {
        // The fixed seed makes two calls with the same `n` write the same rows, which is what lets
        // "Kunden" be compared with "Vergleich" row for row.
        QRandomGenerator z(17);
        db::Database::Transaction tx(adr());
        for (int i = 0; i < n; ++i) {
            QVariant nr = 0;
            if (i % 3 == 0) nr = 1 + z.bounded(700);
            // The empty number wins over a drawn one: i = 18 is divisible by 3 and leaves 1 when
            // divided by 17, so it ends up empty. For n = 1500 that makes 1000 + 30 = 1030 rows
            // without a number.
            if (i % 17 == 1) nr = QVariant();
            adr().exec(QString("INSERT INTO \"%1\" (Name, Adr1Lfdnr) VALUES (?, ?)").arg(datei), {},
                       {QString("Name %1").arg(z.bounded(100000), 6, 10, QChar('0')), nr});
        }
        tx.commit();
        // Drawn numbers reach up to 700, so from 501 on a draw keeps meeting taken numbers and has
        // to step over them.
        neben().exec(QString("UPDATE \"%1nr\" SET Nummer = 500").arg(datei));
    }
    // Row by row, as a user drawing one number after another would: the result numbering must give.
    void nachEinander(const QString& datei) {
        db::Table z, k;
        z.setDatabase(&neben());
        z.setTableName(datei + "nr");
        z.open();
        k.setDatabase(&adr());
        k.setTableName(datei);
        // The same index that importVorbereiten sets, so this walk and the import meet the open
        // rows in the same order.
        k.setIndexName("Adr1Lfdnr-01");
        k.open();
        // The keys are gathered before the first draw, because ZieheAdr1Lfdnr is given the same
        // cursor `k` and the walk must not depend on where a draw leaves it. An empty number has
        // to read as 0 here for its row to be included.
        std::vector<qint64> keys;
        for (k.first(); !k.eof(); k.next())
            if (k.fieldByName("Adr1Lfdnr").asLargeInt() == 0) keys.push_back(k.currentKey());
        // One commit for the whole walk: each draw is a savepoint inside it.
        db::Database::Transaction tn(neben(), true), ta(adr(), true);
        // The number is drawn while the arguments are built and stored in its row before the next
        // draw looks for taken ones.
        for (const qint64 key : keys)
            adr().exec(QString("UPDATE \"%1\" SET Adr1Lfdnr = ? WHERE Lfdnr = ?").arg(datei), {},
                       {ZieheAdr1Lfdnr(z, k).nummer, key});
        ta.commit();
        tn.commit();
    }
    QList<QPair<qint64, qint64>> nummern(const QString& datei) {
        QList<QPair<qint64, qint64>> r;
        db::Query q;
        q.setDatabase(&adr());
        // An empty number becomes -1 so that it stays distinct from 0; callers looking for open
        // rows therefore test for <= 0. The order by key lines up the lists of two files filled
        // alike.
        q.setSql(QString("SELECT Lfdnr, COALESCE(Adr1Lfdnr, -1) AS n FROM \"%1\" ORDER BY Lfdnr").arg(datei));
        q.open();
        for (q.first(); !q.eof(); q.next())
            r << qMakePair(q.fieldByName("Lfdnr").asLargeInt(), q.fieldByName("n").asLargeInt());
        return r;
    }
    // Opens the shared cursor that ImportNummerieren works on and sets its index, which decides
    // which open row gets the lower number.
    void importVorbereiten() {
        QVERIFY(OpenTabelle(DM1->tblAdresse1, "ADRESSE", "Kunden"));
        DM1->tblAdresse1.setIndexName("Adr1Lfdnr-01");
    }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        CreateAdressDatei("Kunden");
        AuswahlText = "Kunden";
        // A value no successful draw in these cases gives, so tabelleFehlt can see that a failed
        // draw left it alone.
        LetzteLfdnr = -1;
    }
    // Drops the fixture before the next init, where the new one would otherwise be built before
    // the assignment destroyed the old, and the two would overlap.
    void cleanup() { f.reset(); }

    void ziehen_data() {
        QTest::addColumn<int>("stand");
        QTest::addColumn<QList<int>>("vergeben");
        QTest::addColumn<int>("erwartet");
        QTest::addColumn<bool>("folgeBelegt");
        QTest::newRow("neue Datei") << 0 << QList<int>{} << 1 << false;
        // Numbers at or below the counter play no part: 3 and 5 are taken, but the search starts
        // at 5 + 1 = 6.
        QTest::newRow("6 frei") << 5 << QList<int>{3, 5} << 6 << false;
        QTest::newRow("6 vergeben") << 5 << QList<int>{6} << 7 << true;
        // The search goes 6, 7, 8 and stops at 9, the first gap; that 10 is taken no longer
        // matters. The numbers are stored out of order, so the result cannot lean on the order of
        // the rows.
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
        QCOMPARE(zaehler(), erwartet);
        // AbfrageOk tells whether counter + 1 was already taken, and SQLText is left holding the
        // name of the counter table.
        QCOMPARE(AbfrageOk, folgeBelegt);
        QCOMPARE(SQLText, QString("Kundennr"));
        QVERIFY(msgs.texts().isEmpty());
        // The draw has to close both shared cursors it uses; tabelleFehlt checks the same for the
        // failing paths.
        QVERIFY(!DM1->tblNummer1.active());
        QVERIFY(!adressenModul().tblCheckNr1.active());
    }

    void tabelleFehlt_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QStringList>("meldungen");
        QTest::newRow("Zähler") << "NEBENDAT"
                                << "Kundennr"
                                << QStringList{"Datei Kundennr nicht gefunden",
                                               "...kann Datei Kundennr nicht öffnen..."};
        // The first message names the table that is really gone, while the second names the
        // counter table in both cases.
        QTest::newRow("Haupttabelle")
            << "ADRESSE"
            << "Kunden"
            << QStringList{"Datei Kunden nicht gefunden", "...kann Datei Kundennr nicht öffnen..."};
    }
    void tabelleFehlt() {
        QFETCH(QString, alias);
        QFETCH(QString, tabelle);
        QFETCH(QStringList, meldungen);
        // A value other than the 0 of a new file, so that an unchanged counter can be recognised
        // after the failure.
        zaehler(4);
        db::Database::byAlias(alias)->deleteTable(tabelle);
        ui::testing::MessageScript msgs;
        QVERIFY(!NextAdr1Lfdnr());
        QCOMPARE(msgs.texts(), meldungen);
        QCOMPARE(LetzteLfdnr, qint64(-1));
        // Only readable when the main table was the one deleted; in the other case the counter
        // itself is gone.
        if (alias == "ADRESSE") QCOMPARE(zaehler(), 4);
        QVERIFY(!DM1->tblNummer1.active());
        QVERIFY(!adressenModul().tblCheckNr1.active());
    }

    // Rows without a number get the next free ones, in table order; numbered rows stay.
    void importNummerieren() {
        // From 10 on, A gets 11, 12 is held by B, C gets 13 and D gets 14. E keeps its 5 although
        // that lies below the counter, which ends at 14.
        zaehler(10);
        adresse("A", 0);
        adresse("B", 12);
        adresse("C", 0);
        adresse("D", 0);
        adresse("E", 5);
        QVERIFY(OpenTabelle(DM1->tblAdresse1, "ADRESSE", "Kunden"));
        // Emptied so that the check further down proves the import itself puts the file name back
        // in.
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

    // A large file listed by name, numbers taken above a counter that lags behind: the numbers are
    // those of drawing row by row in the list's order, in batches; the window is told once.
    void importNummerierenWieZeilenweise() {
        CreateAdressDatei("Vergleich");
        bestand("Kunden", 1500);
        bestand("Vergleich", 1500);
        nachEinander("Vergleich");
        // Counted before the import as the expected total of the progress: rows with 0 and rows
        // with an empty number both count as open.
        const qint64 offen =
            adr().scalar("SELECT count(*) FROM Kunden WHERE Adr1Lfdnr IS NULL OR Adr1Lfdnr = 0").toLongLong();
        QVERIFY(offen > 900);
        importVorbereiten();
        db::ProgressRecorder fortschritt;
        RepaintHost host;
        ui::testing::MessageScript msgs;
        int neuGelesen = 0;
        // Counts how often the list is laid out anew; the limit of 2 below fails an import that
        // refreshes it for each row.
        connect(&DM1->tblAdresse1, &db::DataSet::layoutChanged, this, [&] { ++neuGelesen; });
        ImportNummerieren(host, &fortschritt);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join("|")));
        QCOMPARE(nummern("Kunden"), nummern("Vergleich"));
        QCOMPARE(zaehler(), neben().scalar("SELECT Nummer FROM Vergleichnr").toInt());
        // Makes sure the run really passed the stretch from 501 to 700 where numbers were taken;
        // otherwise the comparison would show little.
        QVERIFY(zaehler() > 700);
        QCOMPARE(LetzteLfdnr, qint64(zaehler()));
        QCOMPARE(adr().scalar("SELECT count(*) FROM Kunden WHERE Adr1Lfdnr IS NULL OR Adr1Lfdnr = 0").toInt(),
                 0);
        QCOMPARE(fortschritt.total, offen);
        QCOMPARE(fortschritt.steps.last(), fortschritt.total);
        QVERIFY(fortschritt.steps.size() < 10); // a step a batch, not a row
        QVERIFY(neuGelesen <= 2);
        QCOMPARE(DM1->tblAdresse1.recNo(), 1);
        // The cursor must stand on the first row by name, with the key deciding between equal
        // names.
        QCOMPARE(DM1->tblAdresse1.fieldByName("Adr1Lfdnr").asLargeInt(),
                 adr()
                     .scalar("SELECT Adr1Lfdnr FROM Kunden ORDER BY Name COLLATE BVDE, Lfdnr LIMIT 1")
                     .toLongLong());
    }

    // Rows numbered or deleted by another workstation after the keys were read are left alone; the
    // number found for such a row goes to the next one, so no number is skipped.
    void importNummerierenZeilenInzwischenGeaendert() {
        zaehler(10);
        for (const char* name : {"A", "B", "C", "D"})
            adresse(name, 0);
        adresse("E", 12);
        adresse("F", 0);
        QVERIFY(OpenTabelle(DM1->tblAdresse1, "ADRESSE", "Kunden"));
        struct Anderer : db::Progress {
            db::Database& adr;
            explicit Anderer(db::Database& a) : adr(a) {}
            void step(qint64 erledigt, qint64) override {
                // The case relies on a progress call with 0 done that comes after the keys are
                // read and before any number is written; the changes are made just there.
                if (erledigt > 0) return;
                adr.exec("UPDATE Kunden SET Adr1Lfdnr = 11 WHERE Name = 'B'");
                adr.exec("DELETE FROM Kunden WHERE Name = 'D'");
            }
            bool cancelled() override { return false; }
        } anderer(adr());
        RepaintHost host;
        ui::testing::MessageScript msgs;
        // Set to true beforehand, so that the false checked at the end must come from the import.
        AbfrageOk = true;
        ImportNummerieren(host, &anderer);
        QVERIFY(msgs.texts().isEmpty());
        // B took 11 and E holds 12, so A gets 13. B is now numbered and passes its 14 on to C; D
        // is deleted and passes 15 on to F, where the counter ends.
        QCOMPARE(
            adr()
                .scalar("SELECT group_concat(Name || '=' || Adr1Lfdnr) FROM (SELECT Name, Adr1Lfdnr FROM "
                        "Kunden ORDER BY Lfdnr)")
                .toString(),
            QString("A=13,B=11,C=14,E=12,F=15"));
        QCOMPARE(zaehler(), 15);
        QCOMPARE(LetzteLfdnr, qint64(15));
        QVERIFY(!AbfrageOk);
    }

    // "Abbrechen" after the second batch keeps those rows' numbers and touches no other row; a
    // second run goes on where the first stopped, to the same numbers as one run without a break.
    void importNummerierenAbgebrochen() {
        CreateAdressDatei("Vergleich");
        bestand("Kunden", 4000);
        bestand("Vergleich", 4000);
        nachEinander("Vergleich");
        const auto vorher = nummern("Kunden");
        importVorbereiten();
        // Taken before the run and in the list's order, so the first 2000 keys are exactly the
        // rows that must have a number after the break. Of the 4000 rows 2745 are open, which
        // leaves 745 for the second run.
        const std::vector<qint64> offen = unnummerierteSchluessel(DM1->tblAdresse1, nullptr);
        QCOMPARE(qsizetype(offen.size()),
                 std::count_if(vorher.begin(), vorher.end(), [](const auto& p) { return p.second <= 0; }));
        RepaintHost host;
        ui::testing::MessageScript msgs;
        db::ProgressRecorder abbruch(2000);
        ImportNummerieren(host, &abbruch);
        QCOMPARE(
            msgs.texts(),
            QStringList{QString("Abgebrochen: 2.000 von %1 Adressen haben eine Kennzahl erhalten.\n\nDie "
                                "übrigen Adressen haben noch keine.")
                            .arg(text::count(qint64(offen.size())))});
        const auto danach = nummern("Kunden");
        // Holds the rows whose number changed, found by comparing both lists by position. Its size
        // shows that no further row was touched, the loop below that they are the right ones.
        QHash<qint64, qint64> gegeben;
        for (int i = 0; i < danach.size(); ++i)
            if (danach[i] != vorher[i]) gegeben.insert(danach[i].first, danach[i].second);
        QCOMPARE(gegeben.size(), 2000);
        for (int i = 0; i < 2000; ++i)
            QVERIFY(gegeben.contains(offen[size_t(i)]));
        // The counter must stand at the number of the last finished row, or the second run would
        // skip numbers or search from the wrong place.
        QCOMPARE(qint64(zaehler()), gegeben.value(offen[1999]));
        msgs.clear();
        db::ProgressRecorder weiter;
        ImportNummerieren(host, &weiter);
        QVERIFY(msgs.texts().isEmpty());
        QCOMPARE(weiter.total, qint64(offen.size()) - 2000);
        QCOMPARE(nummern("Kunden"), nummern("Vergleich"));
    }

    // Another workstation draws numbers between the batches: every number is given once, and the
    // counter ends at the highest.
    void importNummerierenNebenAnderemArbeitsplatz() {
        bestand("Kunden", 3000);
        importVorbereiten();
        const std::vector<qint64> offen = unnummerierteSchluessel(DM1->tblAdresse1, nullptr);
        // The paths are fetched here because the thread opens connections of its own instead of
        // using the fixture's.
        const QString nebenDatei = neben().location(), adrDatei = adr().location();
        // A handshake: `los` lets the other workstation begin, `gezogen` tells the import that 50
        // numbers are drawn. The remaining 150 draws then run alongside the later batches.
        std::binary_semaphore los(0), gezogen(0);
        QList<qint64> anderer;
        QString fehler;
        std::unique_ptr<QThread> t(QThread::create([&] {
            try {
                Arbeitsplatz p(nebenDatei, adrDatei, "Kunden");
                los.acquire();
                for (int j = 0; j < 200; ++j) {
                    anderer << ZieheAdr1Lfdnr(p.zaehler, p.adressen).nummer;
                    if (j == 49) gezogen.release();
                }
            } catch (const db::Error& e) {
                // The import may be waiting in step() for `gezogen`; without the release a failed
                // thread would leave it waiting forever.
                fehler = e.message();
                gezogen.release();
            }
        }));
        t->start();
        // After the first batch the other workstation starts and has drawn 50 before the next one.
        struct Zwischen : db::Progress {
            std::binary_semaphore& los;
            std::binary_semaphore& gezogen;
            bool einmal = false;
            Zwischen(std::binary_semaphore& l, std::binary_semaphore& g) : los(l), gezogen(g) {}
            void step(qint64 erledigt, qint64) override {
                // Waits after the first finished batch only; a second wait would find no one left
                // to release it.
                if (erledigt > 0 && !einmal) {
                    einmal = true;
                    los.release();
                    gezogen.acquire();
                }
            }
            bool cancelled() override { return false; }
        } zwischen(los, gezogen);
        RepaintHost host;
        ui::testing::MessageScript msgs;
        ImportNummerieren(host, &zwischen);
        QVERIFY(t->wait(60000));
        QCOMPARE(fehler, QString());
        QVERIFY(msgs.texts().isEmpty());
        QCOMPARE(anderer.size(), 200);
        // Starts with the other workstation's 200 numbers, which are drawn but never stored in an
        // address. Each imported number must then be new to the set, so a failed insert means a
        // number was given twice.
        std::set<qint64> alle(anderer.begin(), anderer.end());
        for (const qint64 k : offen)
            QVERIFY(
                alle.insert(
                        adr().scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Lfdnr = ?", {}, {k}).toLongLong())
                    .second);
        // With 3000 rows, 2059 are open, so 2259 different numbers are expected in all.
        QCOMPARE(alle.size(), offen.size() + 200);
        QVERIFY(*alle.begin() > 500);
        QCOMPARE(qint64(zaehler()), *alle.rbegin());
        // Numbers already taken above the counter were stepped over by both.
        for (const qint64 n : alle)
            QCOMPARE(adr().scalar("SELECT count(*) FROM Kunden WHERE Adr1Lfdnr = ?", {}, {n}).toInt(),
                     std::count(anderer.begin(), anderer.end(), n) ? 0 : 1);
    }

    // Without its counter table nothing is numbered, after the two messages of a failed draw.
    void importNummerierenOhneZaehler() {
        bestand("Kunden", 40);
        neben().deleteTable("Kundennr");
        importVorbereiten();
        // The whole list is kept, not a count, so that a change to any single row would show.
        const auto vorher = nummern("Kunden");
        RepaintHost host;
        ui::testing::MessageScript msgs;
        ImportNummerieren(host, nullptr);
        QCOMPARE(msgs.texts(),
                 (QStringList{"Datei Kundennr nicht gefunden", "...kann Datei Kundennr nicht öffnen..."}));
        QCOMPARE(nummern("Kunden"), vorher);
        QVERIFY(!DM1->tblNummer1.active());
    }

    // A large file whose counter lags far behind its numbers: each way of drawing gives the number
    // that trying one number after another gives, in a few statements rather than one per number.
    void zaehlerWeitHinten_data() {
        QTest::addColumn<int>("stand");
        QTest::addColumn<QList<int>>("fehlend");   // numbers 1 .. 120,000 without these
        QTest::addColumn<QVariantList>("weitere"); // further values of Adr1Lfdnr
        QTest::newRow("alle belegt") << 0 << QList<int>{} << QVariantList{};
        QTest::newRow("eine Lücke") << 0 << QList<int>{87654} << QVariantList{};
        // The gap lies next to the start: 1 is taken and 2 is free, so the search must not run
        // past it to the end of the data.
        QTest::newRow("Lücke direkt darüber") << 0 << QList<int>{2} << QVariantList{};
        // 500 is free but lies below the counter and must not be given; from 1001 on, the first
        // gap is 119999.
        QTest::newRow("Lücke unter dem Zähler") << 1000 << QList<int>{500, 119999} << QVariantList{};
        // Duplicates, a fraction and a text in the range would fill the gap if rows were merely counted.
        QTest::newRow("Doppelte verdecken die Lücke")
            << 0 << QList<int>{50000, 50001} << QVariantList{49999, 49999, 50000.5, QString("x"), 130000};
        // Nothing is taken above the counter, so the answer is simply 120006.
        QTest::newRow("Zähler vor den Daten") << 120005 << QList<int>{} << QVariantList{};
        // The draw does not jump to 1: -5 + 1 = -4 is free, as only -3 is taken among the negative
        // numbers, and -4 is expected.
        QTest::newRow("Zähler negativ") << -5 << QList<int>{} << QVariantList{-3};
    }
    void zaehlerWeitHinten() {
        QFETCH(int, stand);
        QFETCH(QList<int>, fehlend);
        QFETCH(QVariantList, weitere);
        const int bis = 120000;
        {
            db::Database::Transaction tx(adr());
            // One recursive statement writes all 120,000 rows, and the transaction around it also
            // covers the deletions and additions below.
            adr().exec(QString("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < %1) "
                               "INSERT INTO Kunden (Name, Adr1Lfdnr) SELECT 'N', n FROM r")
                           .arg(bis));
            for (int n : fehlend)
                adr().exec("DELETE FROM Kunden WHERE Adr1Lfdnr = ?", {}, {n});
            for (const QVariant& v : weitere)
                adr().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES ('W', ?)", {}, {v});
            tx.commit();
        }
        // The rule row by row: counter + 1, and one up while a main address carries it.
        std::set<qint64> belegt;
        for (int n = 1; n <= bis; ++n)
            if (!fehlend.contains(n)) belegt.insert(n);
        // Only whole numbers block a number: 50000.5 and the text "x" are left out, so with 50000
        // and 50001 missing the expected answer remains 50000.
        for (const QVariant& v : weitere)
            if (v.typeId() == QMetaType::Int) belegt.insert(v.toInt());
        qint64 erwartet = stand + 1;
        while (belegt.count(erwartet))
            ++erwartet;

        db::Table z;
        z.setDatabase(&neben());
        z.setTableName("Kundennr");
        z.open();
        qint64 n = 0;
        // A single connection that reaches both the addresses and the counter; the ways below that
        // take `*d` find the counter through the schema name.
        auto d = VerbundeneAdressDatenbanken();
        // Runs one way of drawing from the same start. The counter is set back each time, and no
        // address is given the drawn number, so all ways face the same data and must give the same
        // answer.
        const auto ziehen = [&](const char* weg, const std::function<qint64()>& zieh) {
            zaehler(stand);
            qint64 anzahl = 0;
            {
                // Logs the statements on all three connections, since the ways use different ones.
                // The inner block ends the log before the checks run statements of their own.
                const db::StatementLog protokoll({&adr(), &neben(), d.get()});
                n = zieh();
                anzahl = protokoll.runs().size();
            }
            QVERIFY2(n == erwartet, qPrintable(QString("%1: %2 statt %3").arg(weg).arg(n).arg(erwartet)));
            QVERIFY2(anzahl < 100, qPrintable(QString("%1: %2 Anweisungen").arg(weg).arg(anzahl)));
            QCOMPARE(zaehler(), erwartet);
        };
        ziehen("Zählertabelle", [&] {
            // folgeBelegt must be true exactly when the number is not counter + 1. A mismatch is
            // turned into -1, which no row expects, so the check in `ziehen` fails.
            const Adr1Nummer r = ZieheAdr1Lfdnr(z, adr(), "Kunden");
            if (r.folgeBelegt != (r.nummer != stand + 1)) return qint64(-1);
            return r.nummer;
        });
        ziehen("Speichern", [&] {
            // The caller owns the transaction here: the draw happens inside it, and the new
            // counter is kept by the commit.
            db::Database::Transaction tx(*d, true);
            const qint64 m = ZieheAdr1Lfdnr(*d, "Kunden", NebenSchema()).nummer;
            tx.commit();
            return m;
        });
        // The save's way: found before the lock (off the window's thread), confirmed under it.
        ziehen("Speichern mit Vorschau", [&] {
            const Adr1Vorschau v = vorschauAdr1Lfdnr(*d, "Kunden", NebenSchema());
            db::Database::Transaction tx(*d, true);
            const qint64 m = ZieheAdr1Lfdnr(*d, "Kunden", NebenSchema(), v).nummer;
            tx.commit();
            // With no other workstation about, the preview must already have found the final
            // number; if not, the changed sign makes the comparison fail.
            return v.nummer == m ? m : -m;
        });
        ziehen("Kopierziel", [&] {
            // Copying addresses has its own function for the number in the target file; it has to
            // follow the same rule.
            db::Database::Transaction tx(*d, true);
            const qint64 m = adressen::zieheZielnummer(*d, "Kunden");
            tx.commit();
            return m;
        });
    }

    // Two workstations, each with its own connections, draw at the same time: no number twice.
    void zweiVerbindungenZiehenGleichzeitig() {
        const QString nebenDatei = neben().location(), adrDatei = adr().location();
        const int jeThread = 60;
        QList<qint64> ergebnisse[2];
        QString fehler[2];
        // Holds both threads until each has its connections open, so that neither is done drawing
        // before the other begins.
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
                // A thread that fails before reaching the latch counts itself off, or the other
                // would wait for it forever. After its arrival it must not count again, which is
                // what `bereit` records.
                if (!bereit) los.count_down();
            }
        };
        // The argument is the thread's index: each writes only to its own slot of `ergebnisse` and
        // `fehler`, so no lock is needed, and the slots are read after both threads have ended.
        std::unique_ptr<QThread> t1(QThread::create(arbeit, 0)), t2(QThread::create(arbeit, 1));
        t1->start();
        t2->start();
        QVERIFY(t1->wait(60000));
        QVERIFY(t2->wait(60000));
        QCOMPARE(fehler[0], QString());
        QCOMPARE(fehler[1], QString());
        std::set<qint64> alle(ergebnisse[0].begin(), ergebnisse[0].end());
        alle.insert(ergebnisse[1].begin(), ergebnisse[1].end());
        // 120 different numbers with 1 as the lowest and 120 as the highest leave no room for a
        // gap, so no draw was lost either.
        QCOMPARE(int(alle.size()), 2 * jeThread);
        QCOMPARE(*alle.begin(), qint64(1));
        QCOMPARE(*alle.rbegin(), qint64(2 * jeThread));
        QCOMPARE(zaehler(), 2 * jeThread);
    }
};

QTEST_MAIN(TestAdressDateiNummer)
#include "test_adressdatei_nummer.moc"
