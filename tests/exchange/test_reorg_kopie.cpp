// Copying the databases on real files: each from where the program keeps it (2 from the local
// folder, 3 to 7 from the shared one), all six of one moment while others write, a missing source or
// target folder reported per file and never created (and then no file replaced), leftovers of earlier
// copies removed, a copy into a data folder refused.
#include "Screenshots.h"
#include "exchange/DBKopieren1.h"
#include "exchange/Datenbankkopie.h"
#include "exchange/Reorganisation.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

struct Ordner {
    QTemporaryDir tmp;
    QString lp = tmp.filePath("lokal");
    QString np = tmp.filePath("netz");
    QString ziel = tmp.filePath("ziel");
    Ordner() {
        for (const QString& o : {lp, np, ziel})
            QDir().mkpath(o);
    }
    QString pfad(int n) const { return reorganisation::datenbankPfad(n, lp, np); }

    // A database whose one table says where it came from, with `zeilen` rows.
    static void datenbank(const QString& pfad, const QString& herkunft, int zeilen = 200) {
        db::Database d(QStringLiteral("KOPIETEST"));
        d.setLocation(pfad);
        d.open();
        d.createTable("Herkunft", {{"Text", db::FieldType::String, 80}}, {{"Text-00", {"Text"}}});
        db::Database::Transaction tx(d);
        for (int i = 0; i < zeilen; ++i)
            d.insertRow("Herkunft", {{"Text", herkunft}});
        tx.commit();
    }
    void alle() {
        for (int n = 2; n <= 7; ++n)
            datenbank(pfad(n), QStringLiteral("echt %1").arg(n));
    }
    static QString herkunft(const QString& pfad, qint64* zeilen = nullptr) {
        db::Database d(QStringLiteral("KOPIETEST"));
        d.setLocation(pfad);
        d.open(true);
        if (zeilen) *zeilen = d.rowCount("Herkunft");
        if (d.scalar("PRAGMA integrity_check").toString() != "ok") return "beschädigt";
        return d.scalar("SELECT Text FROM Herkunft LIMIT 1").toString();
    }
    QString kopie(int n) const { return QDir(ziel).filePath(QStringLiteral("BVNDaten%1.tdbd").arg(n)); }
};

// Shows the dialog, picks `ordner` through its folder choice and presses OK.
QStringList kopiereMitFenster(const Ordner& o, const QString& ordner) {
    ui::testing::MessageScript boxen;
    TDBKopieren1 f(o.lp, o.np);
    f.ordnerWahl = [&](const QString& caption) {
        return caption == "Pfad zum Kopierziel" ? ordner : QString();
    };
    f.show();
    f.cxButton1->click();
    f.BtnOk1->click();
    return boxen.texts();
}

} // namespace

class TestReorgKopie : public QObject {
    Q_OBJECT
private slots:
    // All six from their folders; decoys of the same names in the other folder are not taken; a
    // target file of the same name is replaced, and the journal beside it goes with it.
    void getrennteOrdner() {
        Ordner o;
        o.alle();
        Ordner::datenbank(QDir(o.lp).filePath("BVNDaten3.tdbd"), "falsch");
        Ordner::datenbank(QDir(o.np).filePath("BVNDaten2.tdbd"), "falsch");
        Ordner::datenbank(o.kopie(4), "alt");
        QFile journal(o.kopie(4) + "-journal");
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, 'j'));
        journal.close();
        QCOMPARE(kopiereMitFenster(o, o.ziel), QStringList{"...Datenbanken wurden kopiert..."});
        for (int n = 2; n <= 7; ++n)
            QCOMPARE(Ordner::herkunft(o.kopie(n)), QStringLiteral("echt %1").arg(n));
        QVERIFY(!QFileInfo::exists(o.kopie(4) + "-journal"));
        // No passing names are left behind.
        QCOMPARE(QDir(o.ziel).entryList(QDir::Files | QDir::Hidden).size(), 6);
    }

    // Failures: one box per file in copy order, no closing message, nothing created and no file of the
    // target replaced: the copy is all six or none.
    void fehler_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QList<int>>("fehlend");
        QTest::newRow("Zielordner fehlt") << "ziel" << QList<int>{5, 4, 3, 2, 6, 7};
        QTest::newRow("BVNDaten3 nur im lokalen Ordner") << "3lokal" << QList<int>{3};
        QTest::newRow("zwei fehlen") << "zwei" << QList<int>{4, 6};
    }
    void fehler() {
        QFETCH(QString, fall);
        QFETCH(QList<int>, fehlend);
        Ordner o;
        o.alle();
        QString ziel = o.ziel;
        if (fall == "ziel") ziel = o.tmp.filePath("gibtsnicht");
        if (fall == "3lokal") QVERIFY(QFile::rename(o.pfad(3), QDir(o.lp).filePath("BVNDaten3.tdbd")));
        if (fall == "zwei") {
            QFile::remove(o.pfad(4));
            QFile::remove(o.pfad(6));
        }
        QStringList erwartet;
        for (int n : fehlend)
            erwartet << datenbankkopie::fehlerText(n);
        QCOMPARE(kopiereMitFenster(o, ziel), erwartet);
        QVERIFY(!QFileInfo::exists(o.tmp.filePath("gibtsnicht")));
        for (int n : fehlend) {
            QVERIFY(!QFileInfo::exists(o.pfad(n)) || fall == "ziel");
            QVERIFY(!QFileInfo::exists(o.kopie(n)));
        }
        if (fall != "ziel")
            QCOMPARE(QDir(o.ziel).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
    }

    // Another connection holds a write transaction with rows not yet committed: the copy holds what
    // was committed, whole and sound, and the writer commits afterwards.
    void kopieWaehrendAndererSchreibt() {
        Ordner o;
        o.alle();
        QFile::remove(o.pfad(5));
        Ordner::datenbank(o.pfad(5), "echt 5", 5000);
        db::Database schreiber(QStringLiteral("SCHREIBER"));
        schreiber.setLocation(o.pfad(5));
        schreiber.open(true);
        schreiber.begin(true);
        for (int i = 0; i < 1000; ++i)
            schreiber.insertRow("Herkunft", {{"Text", "neu"}});
        int kopiert = 0;
        QStringList fehler;
        datenbankkopie::DatenbankenKopieren(o.lp, o.np, o.ziel, [&](int n, const QString& d) {
            fehler << QStringLiteral("%1: %2").arg(n).arg(d);
        });
        kopiert = QDir(o.ziel).entryList({"*.tdbd"}, QDir::Files).size();
        schreiber.commit();
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
        QCOMPARE(kopiert, 6);
        qint64 zeilen = 0;
        QCOMPARE(Ordner::herkunft(o.kopie(5), &zeilen), QString("echt 5"));
        QCOMPARE(zeilen, qint64(5000));
        Ordner::herkunft(o.pfad(5), &zeilen);
        QCOMPARE(zeilen, qint64(6000));
    }

    // A writer commits to BVNDaten5 and BVNDaten4 in one transaction, again and again, while copies
    // are made: each copy holds as many rows in the one as in the other, the state of one moment.
    void kopieAusEinemMoment() {
        Ordner o;
        o.alle();
        std::atomic<bool> halt{false};
        std::atomic<int> runden{0};
        QString schreibfehler;
        std::thread schreiber([&] {
            try {
                db::Session s(QStringLiteral("Schreiber"));
                db::Database d(s, QStringLiteral("SCHREIBER"));
                d.setLocation(o.pfad(5));
                d.open(true);
                d.attachFile("vier", o.pfad(4));
                while (!halt) {
                    db::Database::Transaction tx(d, true);
                    d.exec("INSERT INTO Herkunft (Text) VALUES ('Paar')");
                    d.exec("INSERT INTO vier.Herkunft (Text) VALUES ('Paar')");
                    tx.commit();
                    ++runden;
                }
            } catch (const db::Error& e) {
                schreibfehler = e.message();
            }
        });
        for (int i = 0; i < 5; ++i) {
            const int vorher = runden;
            while (runden < vorher + 3 && schreibfehler.isEmpty())
                QThread::msleep(1);
            QStringList fehler;
            const int kopiert =
                datenbankkopie::DatenbankenKopieren(o.lp, o.np, o.ziel, [&](int n, const QString& d) {
                    fehler << QStringLiteral("%1: %2").arg(n).arg(d);
                });
            QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
            QCOMPARE(kopiert, 6);
            qint64 fuenf = 0, vier = 0;
            Ordner::herkunft(o.kopie(5), &fuenf);
            Ordner::herkunft(o.kopie(4), &vier);
            QCOMPARE(fuenf, vier);
        }
        halt = true;
        schreiber.join();
        QVERIFY2(schreibfehler.isEmpty(), qPrintable(schreibfehler));
    }

    // What earlier copies left in the target (files under a passing name of a process that has ended, a
    // staging folder of a copy that was killed) goes with the next copy.
    void resteFruehererKopien() {
        Ordner o;
        o.alle();
        QProcess beendet;
        beendet.start("true");
        QVERIFY(beendet.waitForStarted());
        const qint64 pid = beendet.processId();
        QVERIFY(beendet.waitForFinished());
        QFile rest(QDir(o.ziel).filePath(QStringLiteral(".BVNDaten4.tdbd.kopie-%1").arg(pid)));
        QVERIFY(rest.open(QIODevice::WriteOnly));
        rest.write("halb kopiert");
        rest.close();
        QVERIFY(QDir().mkpath(QDir(o.ziel).filePath(".Datenbankkopie-Ab12Cd/neu")));
        QFile halb(QDir(o.ziel).filePath(".Datenbankkopie-Ab12Cd/neu/BVNDaten5.tdbd"));
        QVERIFY(halb.open(QIODevice::WriteOnly));
        halb.write("halb");
        halb.close();
        QCOMPARE(kopiereMitFenster(o, o.ziel), QStringList{"...Datenbanken wurden kopiert..."});
        QStringList erwartet;
        for (int n = 2; n <= 7; ++n)
            erwartet << QStringLiteral("BVNDaten%1.tdbd").arg(n);
        QCOMPARE(QDir(o.ziel).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), erwartet);
        QCOMPARE(QDir(o.lp).entryList(QDir::Files | QDir::Hidden), QStringList{"BVNDaten2.tdbd"});
    }

    // The target field: empty refused with its message, a data folder refused, a cancelled folder
    // choice leaves it as it was.
    void ziel_data() {
        QTest::addColumn<QString>("wahl");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("kein Ziel") << ""
                                   << "...es wurde kein Kopierziel angegeben...";
        QTest::newRow("lokaler Datenordner") << "lokal"
                                             << "ist ein Datenordner des Programms";
        QTest::newRow("gemeinsamer Datenordner") << "netz"
                                                 << "ist ein Datenordner des Programms";
    }
    void ziel() {
        QFETCH(QString, wahl);
        QFETCH(QString, meldung);
        Ordner o;
        o.alle();
        const QByteArray vorher = [&] {
            QFile f(o.pfad(5));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        ui::testing::MessageScript boxen;
        TDBKopieren1 f(o.lp, o.np);
        f.ordnerWahl = [&](const QString&) { return wahl.isEmpty() ? QString() : o.tmp.filePath(wahl); };
        f.show();
        f.cxButton1->click();
        f.BtnOk1->click();
        QCOMPARE(boxen.texts().size(), 1);
        QVERIFY2(boxen.texts().first().contains(meldung), qPrintable(boxen.texts().first()));
        QVERIFY(f.isVisible());
        QFile nachher(o.pfad(5));
        QVERIFY(nachher.open(QIODevice::ReadOnly));
        QCOMPARE(nachher.readAll(), vorher);
        // A cancelled choice afterwards keeps what the field shows.
        const QString feld = f.cxTextEdit1->text();
        f.ordnerWahl = [](const QString&) { return QString(); };
        f.cxButton1->click();
        QCOMPARE(f.cxTextEdit1->text(), feld);
    }

    void bild() {
        Ordner o;
        TDBKopieren1 f(o.lp, o.np);
        f.show();
        f.cxTextEdit1->setText(o.ziel);
        QCOMPARE(f.windowTitle(), QString("Datenbanken kopieren"));
        QCOMPARE(f.cxButton1->toolTip(), QString("Pfad suchen"));
        SCREENSHOT_CHECK(&f, "datenbanken_kopieren");
    }
};

QTEST_MAIN(TestReorgKopie)
#include "test_reorg_kopie.moc"
