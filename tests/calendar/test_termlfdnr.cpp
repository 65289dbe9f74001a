// The appointment counter: the dialog uses up numbers of a1term in one step, writes no row, and
// numbers once used are never given out again, also with two workstations at once.
#include "Screenshots.h"
#include "ZweiArbeitsplaetze.h"
#include "ZweiZonen.h"
#include "core/CoreFixture.h"

#include "calendar/AenderTermLfdnr1.h"
#include "calendar/Registrierung.h"
#include "core/Fensterregister.h"
#include "platform/db/AutoIncrement.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

class TestTermLfdnr : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreFixture> f;

    db::Database& adr() { return f->dbs->TdbDatabase3; }
    // The numbers a1term holds, in order.
    QList<qint64> nummern() {
        db::Query q;
        q.setDatabase(&adr());
        q.setSql("SELECT Lfdnr FROM a1term ORDER BY Lfdnr");
        q.open();
        QList<qint64> out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asLargeInt();
        return out;
    }
    // Appointments up to number `bis`, of which the ones above `bleiben` are deleted again.
    void termine(int bis, int bleiben) {
        db::Database::Transaction tx(adr(), true);
        for (int i = 1; i <= bis; ++i)
            adr().exec("INSERT INTO a1term (Subject, ResName) VALUES (?, 'Allgemein')", {},
                       {QStringLiteral("Termin %1").arg(i)});
        adr().exec("DELETE FROM a1term WHERE Lfdnr > ?", {}, {bleiben});
        tx.commit();
    }
    qint64 naechsteNummer() {
        adr().exec("INSERT INTO a1term (Subject) VALUES ('neu')");
        return adr().lastInsertId();
    }

private slots:
    void initTestCase() { registriereCalendar(Fensterregister::instanz()); }
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
    }
    void cleanup() { f.reset(); }

    void erhoehen_data() {
        QTest::addColumn<int>("bis");     // highest number handed out so far
        QTest::addColumn<int>("bleiben"); // rows up to this number are there
        QTest::addColumn<int>("anzahl");  // the dialog's count
        QTest::addColumn<QString>("ende");
        QTest::addColumn<qint64>("naechste");
        QTest::newRow("120 + 50") << 120 << 120 << 50 << "BtnSp1" << qint64(171);
        QTest::newRow("120 + 150") << 120 << 120 << 150 << "BtnSp1" << qint64(271);
        QTest::newRow("last rows deleted") << 120 << 100 << 50 << "BtnSp1" << qint64(171);
        QTest::newRow("never a row") << 0 << 0 << 50 << "BtnSp1" << qint64(51);
        QTest::newRow("cancelled") << 120 << 120 << 100 << "BtnAbr1" << qint64(121);
    }
    void erhoehen() {
        QFETCH(int, bis);
        QFETCH(int, bleiben);
        QFETCH(int, anzahl);
        QFETCH(QString, ende);
        QFETCH(qint64, naechste);
        termine(bis, bleiben);
        const QList<qint64> vorher = nummern();
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("TAenderTermLfdnr1", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Lfdnr für Termin ändern"));
            auto* zahl = d->findChild<QSpinBox*>("cxSpinEdit1");
            QCOMPARE(zahl->value(), 50);
            QCOMPARE(zahl->minimum(), 50);
            QCOMPARE(zahl->singleStep(), 50);
            zahl->setValue(anzahl);
            d->findChild<QPushButton*>(ende)->click();
            QVERIFY(!d->isVisible());
        });
        Fensterregister::instanz().zeige("TAenderTermLfdnr1", nullptr);
        QCOMPARE(nummern(), vorher);
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(naechsteNummer(), naechste);
    }

    // Two workstations raise the counter at the same time: each step counts.
    void zweiVerbindungen() {
        termine(120, 120);
        const QString datei = adr().location();
        const auto fehler = zweiArbeitsplaetze(datei, [](int, db::Database& d) {
            for (int j = 0; j < 20; ++j)
                db::advanceAutoIncrement(d, "a1term", 50);
        });
        QCOMPARE(fehler[0], QString());
        QCOMPARE(fehler[1], QString());
        QCOMPARE(naechsteNummer(), qint64(120 + 2 * 20 * 50 + 1));
    }

    // A table whose numbers come back after a delete has no counter to raise: refused, nothing changed.
    void ohneZaehler() {
        adr().exec("CREATE TABLE schlicht (Lfdnr INTEGER PRIMARY KEY, Text TEXT)");
        QVERIFY_THROWS_EXCEPTION(db::Error, db::advanceAutoIncrement(adr(), "schlicht", 50));
        QVERIFY_THROWS_EXCEPTION(db::Error, db::advanceAutoIncrement(adr(), "fehlt", 50));
        QCOMPARE(db::advanceAutoIncrement(adr(), "A1TERM", 50), qint64(50)); // the name in any case
    }

    void bild() {
        ui::testing::DialogScript dialoge;
        dialoge.on("TAenderTermLfdnr1", [](QDialog* d) { SCREENSHOT_CHECK(d, "termlfdnr"); });
        Fensterregister::instanz().zeige("TAenderTermLfdnr1", nullptr);
    }
};

ZWEI_ZONEN_MAIN(TestTermLfdnr)
#include "test_termlfdnr.moc"
