// Link numbers of new main addresses and the counter dialog: taken numbers, a counter set by hand,
// numbering inside the caller's transaction, counter and row kept in step when a commit fails, the
// search past a counter behind the file beside the window's thread, and two workstations saving at
// the same time.
#include "addresses/AdressDateiNummer.h"
#include "addresses/Adresseingabe.h"
#include "addresses/AenderLfdnr1.h"
#include "addresses/Lfdnr.h"
#include "addresses/Modul.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <latch>
#include <set>
#include <thread>

class TestLfdnr : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    db::Database& adr() { return f->dbs->TdbDatabase5; }
    db::Database& neben() { return f->dbs->TdbDatabase4; }
    void zaehler(qint64 n) { neben().exec("UPDATE Kundennr SET Nummer = ?", {}, {n}); }
    qint64 zaehler() { return neben().scalar("SELECT Nummer FROM Kundennr").toLongLong(); }
    qint64 adresse(const QString& name, qint64 nr) {
        adr().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES (?, ?)", {}, {name, nr});
        return adr().lastInsertId();
    }
    qint64 nummerVon(qint64 key) {
        return adr().scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Lfdnr = ?", {}, {key}).toLongLong();
    }
    void oeffne() {
        QVERIFY(OpenTabelle(DM1->tblNummer1, "NEBENDAT", "Kundennr"));
        QVERIFY(OpenTabelle(adressenModul().tblCheckNr1, "ADRESSE", "Kunden"));
        QVERIFY(OpenTabelle(DM1->tblAdresse1, "ADRESSE", "Kunden"));
    }
    void setzeADatei(const QString& name) {
        db::Table& s = DM1->tblStamm2;
        if (!s.active()) QVERIFY(OpenTabelle(s, "A1DAT", "a1stamm2"));
        s.first();
        s.edit();
        s.fieldByName("ADatei").setAsString(name);
        s.post();
    }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        CreateAdressDatei("Kunden");
        LetzteLfdnr = -1;
    }
    void cleanup() { f.reset(); }

    // The new row (not the list's last or current one) gets counter + 1 or the next free number;
    // never a taken number, never its own key.
    void nummerieren_data() {
        QTest::addColumn<int>("stand");
        QTest::addColumn<QList<int>>("vergeben");
        QTest::addColumn<int>("erwartet");
        QTest::newRow("neue Datei") << 0 << QList<int>{} << 1;
        QTest::newRow("frei") << 5 << QList<int>{3, 5} << 6;
        QTest::newRow("Folgenummer vergeben") << 5 << QList<int>{6, 7, 9} << 8;
        // The counter set back by hand below the numbers in use: the row's key (4) is taken too.
        QTest::newRow("Zähler zurückgesetzt") << 0 << QList<int>{1, 2, 3, 4} << 5;
        QTest::newRow("Zähler von Hand höher") << 100 << QList<int>{20} << 101;
        QTest::newRow("Zähler negativ") << -5 << QList<int>{} << -4;
    }
    void nummerieren() {
        QFETCH(int, stand);
        QFETCH(QList<int>, vergeben);
        QFETCH(int, erwartet);
        zaehler(stand);
        QList<qint64> andere;
        for (int n : vergeben)
            andere << adresse("alt", n);
        const qint64 neu = adresse("neu", 0);
        const qint64 danach = adresse("danach", 0); // a later row that must stay unnumbered
        oeffne();
        DM1->tblAdresse1.last();
        QCOMPARE(AssignAdr1Lfdnr(neu), qint64(erwartet));
        QCOMPARE(LetzteLfdnr, qint64(erwartet));
        QCOMPARE(nummerVon(neu), qint64(erwartet));
        QCOMPARE(nummerVon(danach), qint64(0));
        QCOMPARE(zaehler(), qint64(erwartet));
        for (int i = 0; i < andere.size(); ++i)
            QCOMPARE(nummerVon(andere[i]), qint64(vergeben[i]));
    }

    // Inside the caller's save on the joined connection: a rollback takes back the row, its number and
    // the counter together; a caller whose transaction lacks the write lock is refused.
    void inDerTransaktionDesAufrufers() {
        zaehler(7);
        auto v = VerbundeneAdressDatenbanken();
        {
            db::Database::Transaction tx(*v, true);
            v->exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES ('neu', 0)");
            const qint64 key = v->lastInsertId();
            QCOMPARE(nummeriereAdresse(*v, "Kunden", key), qint64(8));
            QCOMPARE(v->scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Lfdnr = ?", {}, {key}).toLongLong(), 8);
        } // left without commit
        QCOMPARE(zaehler(), qint64(7));
        QCOMPARE(adr().scalar("SELECT COUNT(*) FROM Kunden").toInt(), 0);

        const qint64 key = adresse("neu", 0);
        {
            db::Database::Transaction tx(*v, false);
            QVERIFY_THROWS_EXCEPTION(db::Error, nummeriereAdresse(*v, "Kunden", key));
        }
        QCOMPARE(zaehler(), qint64(7));
        QCOMPARE(nummerVon(key), qint64(0));
        // A key that names no row writes nothing.
        oeffne();
        QVERIFY_THROWS_EXCEPTION(db::Error, AssignAdr1Lfdnr(key + 1000));
        QCOMPARE(zaehler(), qint64(7));
        // A row numbered meanwhile keeps its number and draws none.
        adr().exec("UPDATE Kunden SET Adr1Lfdnr = 3 WHERE Lfdnr = ?", {}, {key});
        QCOMPARE(AssignAdr1Lfdnr(key), qint64(3));
        QCOMPARE(zaehler(), qint64(7));
    }

    // The counter's file and the address's file are committed together: when the commit fails (here
    // another workstation still reads the address file; a kill between two commits leaves the same),
    // neither the counter has moved nor the row its number, and the next try gives the same number.
    void zaehlerUndAdresseImGleichschritt() {
        zaehler(7);
        const qint64 key = adresse("neu", 0);
        oeffne();
        adr().setBusyTimeout(200);
        neben().setBusyTimeout(200);
        db::Database leser;
        leser.setLocation(adr().location());
        leser.open(true);
        leser.begin();
        QCOMPARE(leser.scalar("SELECT COUNT(*) FROM Kunden").toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(db::Error, AssignAdr1Lfdnr(key));
        leser.rollback();
        // Read as another workstation reads them.
        db::Database a, n;
        a.setLocation(adr().location());
        n.setLocation(neben().location());
        a.open(true);
        n.open(true);
        QCOMPARE(n.scalar("SELECT Nummer FROM Kundennr").toLongLong(), qint64(7));
        QCOMPARE(a.scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Lfdnr = ?", {}, {key}).toLongLong(), qint64(0));
        QCOMPARE(AssignAdr1Lfdnr(key), qint64(8));
        QCOMPARE(n.scalar("SELECT Nummer FROM Kundennr").toLongLong(), qint64(8));
        QCOMPARE(a.scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Lfdnr = ?", {}, {key}).toLongLong(), qint64(8));
    }

    // A save with the counter far behind the file's numbers: the search for the next free number reads
    // ranges of the whole index, never on the window's thread; under the lock the save only confirms
    // what it found. A number another workstation draws meanwhile makes it search again.
    void sucheNebenDemFensterfaden() {
        const int belegt = 40000;
        {
            db::Database::Transaction tx(adr(), true);
            adr().exec(QString("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < %1) "
                               "INSERT INTO Kunden (Name, Adr1Lfdnr) SELECT 'alt', n FROM r")
                           .arg(belegt));
            tx.commit();
        }
        zaehler(0);
        const auto speichern = [](const QString& name) {
            adresseingabe::Neu n;
            n.werte = {{"AdvEdit6", name}};
            return adresseingabe::neueAdresse("Kunden", n);
        };
        const std::thread::id fenster = std::this_thread::get_id();
        QList<db::StatementLog::Run> laeufe;
        adresseingabe::Ergebnis e;
        {
            const db::StatementLog protokoll({&adr(), &neben()});
            e = speichern("neu");
            laeufe = protokoll.runs();
        }
        QCOMPARE(e.adr1Lfdnr, qint64(belegt + 1));
        QCOMPARE(zaehler(), qint64(belegt + 1));
        int daneben = 0;
        for (const auto& l : laeufe) {
            if (!l.text.contains("count(", Qt::CaseInsensitive) || !l.text.contains("Adr1Lfdnr")) continue;
            QVERIFY2(l.thread != fenster, qPrintable("im Fensterfaden: " + l.text));
            ++daneben;
        }
        QVERIFY(daneben > 0);

        // Another workstation draws between the search and the lock: the save's number is taken by
        // then, and it draws the next one.
        zaehler(0);
        oeffne();
        auto v = VerbundeneAdressDatenbanken();
        const Adr1Vorschau vorher = vorschauAdr1Lfdnr(*v, "Kunden", NebenSchema());
        QCOMPARE(vorher.nummer, qint64(belegt + 2));
        const qint64 andere = adresse("andere", 0);
        QCOMPARE(AssignAdr1Lfdnr(andere), qint64(belegt + 2));
        const qint64 key = adresse("spaet", 0);
        QCOMPARE(nummeriereAdresse(*v, "Kunden", key, vorher), qint64(belegt + 3));
        QCOMPARE(nummerVon(key), qint64(belegt + 3));
    }

    // Two workstations insert and number addresses at the same time, each on the address file with the
    // dependent tables joined: one draws under its lock (inside its save's transaction), the other looks
    // for its number before the lock and confirms it under the lock. Neither is kept waiting past its
    // busy timeout, though each begins its next save the moment it has committed; every address gets a
    // number of its own and the counter ends on the highest.
    void zweiArbeitsplaetzeSpeichernGleichzeitig() {
        const QString nebenDatei = neben().location(), adrDatei = adr().location();
        const int jeArbeitsplatz = 300;
        QString fehler[2];
        std::latch los(2);
        auto verbunden = [&] {
            bool bereit = false;
            try {
                db::Database v;
                v.setLocation(adrDatei);
                v.open(true);
                v.attachFile("neben", nebenDatei);
                bereit = true;
                los.arrive_and_wait();
                for (int j = 0; j < jeArbeitsplatz; ++j) {
                    db::Database::Transaction tx(v, true);
                    v.exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES (?, 0)", {},
                           {QString("V-%1").arg(j)});
                    const qint64 key = v.lastInsertId();
                    const qint64 n = ZieheAdr1Lfdnr(v, "Kunden", "neben").nummer;
                    v.exec("UPDATE Kunden SET Adr1Lfdnr = ? WHERE rowid = ?", {}, {n, key});
                    v.exec("INSERT INTO neben.Kundenzu (Adr1Lfdnr, ALfdnr) VALUES (?, ?)", {}, {n, n});
                    tx.commit();
                }
            } catch (const db::Error& e) {
                fehler[0] = e.message();
                if (!bereit) los.count_down();
            }
        };
        auto getrennt = [&] {
            bool bereit = false;
            try {
                db::Database v;
                v.setLocation(adrDatei);
                v.open(true);
                v.attachFile("neben", nebenDatei);
                bereit = true;
                los.arrive_and_wait();
                for (int j = 0; j < jeArbeitsplatz; ++j) {
                    v.exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES (?, 0)", {},
                           {QString("G-%1").arg(j)});
                    const qint64 key = v.lastInsertId();
                    // Found before the lock, confirmed under it: the other draws in between.
                    const Adr1Vorschau vorher = vorschauAdr1Lfdnr(v, "Kunden", "neben");
                    nummeriereAdresse(v, "Kunden", key, vorher);
                }
            } catch (const db::Error& e) {
                fehler[1] = e.message();
                if (!bereit) los.count_down();
            }
        };
        std::unique_ptr<QThread> t1(QThread::create(verbunden)), t2(QThread::create(getrennt));
        t1->start();
        t2->start();
        QVERIFY(t1->wait(300000));
        QVERIFY(t2->wait(300000));
        QCOMPARE(fehler[0], QString());
        QCOMPARE(fehler[1], QString());
        QCOMPARE(adr().scalar("SELECT COUNT(DISTINCT Adr1Lfdnr) FROM Kunden WHERE Adr1Lfdnr > 0").toInt(),
                 2 * jeArbeitsplatz);
        QCOMPARE(adr().scalar("SELECT MAX(Adr1Lfdnr) FROM Kunden").toInt(), 2 * jeArbeitsplatz);
        QCOMPARE(zaehler(), qint64(2 * jeArbeitsplatz));
        QCOMPARE(neben().scalar("SELECT COUNT(*) FROM Kundenzu").toInt(), jeArbeitsplatz);
    }

    // The counter dialog: what is typed, what is stored and what the user is told.
    void zaehlerDialog_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("gespeichert");
        QTest::addColumn<QString>("feldDanach");
        QTest::addColumn<QStringList>("meldungen");
        const QStringList keine;
        QTest::newRow("höher") << "100" << true << qint64(100) << "100" << keine;
        QTest::newRow("gleich der höchsten") << "20" << true << qint64(20) << "20" << keine;
        QTest::newRow("Buchstaben") << "abc" << false << qint64(12) << "0" << keine;
        QTest::newRow("leer") << "" << false << qint64(12) << "0" << keine;
        QTest::newRow("über 32 Bit") << "2147483648" << false << qint64(12) << "0" << keine;
        QTest::newRow("unter der höchsten")
            << "19" << false << qint64(12) << "19"
            << QStringList{"...die neue Lfdnr 19 ist kleiner als die höchste vergebene Lfdnr 20 der "
                           "Adressdatei Kunden...\n\nBitte eine Zahl ab 20 eingeben."};
        QTest::newRow("negativ") << "-5" << false << qint64(12) << "-5"
                                 << QStringList{"...die neue Lfdnr -5 ist kleiner als die höchste vergebene "
                                                "Lfdnr 20 der Adressdatei Kunden...\n\nBitte eine Zahl ab 20 "
                                                "eingeben."};
    }
    void zaehlerDialog() {
        QFETCH(QString, eingabe);
        QFETCH(bool, ok);
        QFETCH(qint64, gespeichert);
        QFETCH(QString, feldDanach);
        QFETCH(QStringList, meldungen);
        zaehler(12);
        adresse("A", 20);
        adresse("B", 3);
        setzeADatei("Kunden");
        ui::testing::DialogScript dialoge;
        ui::testing::MessageScript msgs;
        QString alt, danach;
        bool offen = false;
        dialoge.on("AenderLfdnr1", [&](QDialog* d) {
            auto* e1 = d->findChild<QLineEdit*>("cxTextEdit1");
            auto* e2 = d->findChild<QLineEdit*>("cxTextEdit2");
            alt = e1->text();
            QCOMPARE(e2->text(), QString("0"));
            e2->setText(eingabe);
            d->findChild<QPushButton*>("BtnSp1")->click();
            danach = e2->text();
            offen = d->isVisible();
        });
        lfdnrZaehlerZeigen(nullptr);
        QCOMPARE(dialoge.opened(), QStringList{"AenderLfdnr1"});
        QCOMPARE(alt, QString("12"));
        QCOMPARE(offen, !ok);
        QCOMPARE(danach, feldDanach);
        QCOMPARE(zaehler(), gespeichert);
        QCOMPARE(msgs.texts(), meldungen);
        QVERIFY(!DM1->tblNummer1.active());
    }

    // Cancel leaves the counter; a file without numbers in use takes any value, as typed.
    void zaehlerDialogAbbruchUndLeereDatei() {
        zaehler(4);
        setzeADatei("Kunden");
        ui::testing::DialogScript dialoge;
        dialoge.on("AenderLfdnr1", [](QDialog* d) {
            d->findChild<QLineEdit*>("cxTextEdit2")->setText("50");
            d->findChild<QPushButton*>("BtnAbr1")->click();
        });
        lfdnrZaehlerZeigen(nullptr);
        QCOMPARE(zaehler(), qint64(4));
        dialoge.on("AenderLfdnr1", [](QDialog* d) {
            d->findChild<QLineEdit*>("cxTextEdit2")->setText("-5");
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        lfdnrZaehlerZeigen(nullptr);
        QCOMPARE(zaehler(), qint64(-5));
    }
};

QTEST_MAIN(TestLfdnr)
#include "test_lfdnr.moc"
