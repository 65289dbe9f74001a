// The reorganisation on real files: "~" tables go, every table is checked and each index rebuilt by
// name, the untouched names are compared as they stand, a missing file is reported and never created,
// and each database is taken where the program keeps it (2 in the local folder, 3 to 5 in the shared).
#include "Screenshots.h"
#include "exchange/ReorgForm1.h"
#include "exchange/Reorganisation.h"
#include "platform/db/Database.h"
#include "platform/db/FileCode.h"
#include "platform/ui/MessageDlg.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Ordner {
    QTemporaryDir tmp;
    QString lp = tmp.filePath("lokal");
    QString np = tmp.filePath("netz");
    Ordner() {
        QDir().mkpath(lp);
        QDir().mkpath(np);
    }
    QString pfad(int n) const { return reorganisation::datenbankPfad(n, lp, np); }

    // Tables by name; each with a text field and, when asked, two indexes and a few hundred rows.
    void datenbank(const QString& pfad, const QStringList& tabellen, bool mitIndexen = true) {
        db::Database d(QStringLiteral("REORGTEST"));
        d.setLocation(pfad);
        d.open();
        for (const QString& t : tabellen) {
            db::IndexDefs indexe;
            if (mitIndexen) indexe = {{"Name-00", {"Name"}}, {"Ort-00", {"Ort", "Name"}}};
            d.createTable(t, {{"Name", db::FieldType::String, 40}, {"Ort", db::FieldType::String, 40}},
                          indexe);
            db::Database::Transaction tx(d);
            for (int i = 0; i < 300; ++i)
                d.insertRow(t,
                            {{"Name", QStringLiteral("Name %1").arg(i)}, {"Ort", i % 2 ? "Köln" : "Bonn"}});
            tx.commit();
        }
        d.close();
    }

    QStringList tabellen(const QString& pfad) {
        db::Database d(QStringLiteral("REORGTEST"));
        d.setLocation(pfad);
        d.open(true);
        return d.tableNames();
    }
};

// Records what the run shows.
struct Protokoll {
    QStringList status;
    QStringList boxen;
    QList<int> datenbanken;
    reorganisation::Anzeige anzeige() {
        reorganisation::Anzeige a;
        a.status = [this](const QString& s) { status << s; };
        a.tabellen = [](int, int) {};
        a.datenbanken = [this](int n) { datenbanken << n; };
        a.fehler = [this](const QString& t, const QString&) { boxen << t; };
        return a;
    }
};

QString inArbeit(const QString& name) {
    return QStringLiteral("Datei <%1> wird z.Zt. reorganisiert...").arg(name);
}

} // namespace

class TestReorg : public QObject {
    Q_OBJECT
private slots:
    // One database: the "~" table is deleted, the others are checked and each index is rebuilt, the
    // status line naming them in turn; a table without indexes shows "OK" only.
    void eineDatenbank() {
        Ordner o;
        o.datenbank(o.pfad(5), {"Kunden", "~Kunden"});
        o.datenbank(o.pfad(5), {"Leer"}, false);
        Protokoll p;
        QVERIFY(reorganisation::ReorganiseDatabase(o.pfad(5), p.anzeige()));
        QCOMPARE(o.tabellen(o.pfad(5)), QStringList({"Kunden", "Leer"}));
        QCOMPARE(p.status, QStringList({inArbeit("Kunden"), "OK", inArbeit("Name-00"), inArbeit("Ort-00"),
                                        inArbeit("Leer"), "OK"}));
        QVERIFY(p.boxen.isEmpty());
    }

    // The untouched names are compared as they stand: another letter case or no extension is reorganised.
    void unberuehrt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("uebersprungen");
        QTest::newRow("a1dc.dat") << "a1dc.dat" << true;
        QTest::newRow("a1einst.dat") << "a1einst.dat" << true;
        QTest::newRow("a1pw1.dat") << "a1pw1.dat" << true;
        QTest::newRow("A1DC.dat") << "A1DC.dat" << false;
        QTest::newRow("a1dc") << "a1dc" << false;
    }
    void unberuehrt() {
        QFETCH(QString, name);
        QFETCH(bool, uebersprungen);
        Ordner o;
        o.datenbank(o.pfad(3), {name});
        Protokoll p;
        QVERIFY(reorganisation::ReorganiseDatabase(o.pfad(3), p.anzeige()));
        QCOMPARE(p.status.first(), inArbeit(name));
        QCOMPARE(p.status.size(), uebersprungen ? 1 : 4);
    }

    // An index that no longer matches its table is built anew from its definition.
    void indexNeuAufgebaut() {
        Ordner o;
        o.datenbank(o.pfad(5), {"Alpha", "Beta"});
        auto pruefung = [&] {
            db::Database d(QStringLiteral("REORGTEST"));
            d.setLocation(o.pfad(5));
            d.open(true);
            return d.scalar("PRAGMA integrity_check").toString();
        };
        {
            // Damaged as another tool would: the program's connections never write the schema.
            db::testing::runFileCode(true);
            db::Database d(QStringLiteral("REORGTEST"));
            d.setLocation(o.pfad(5));
            d.open();
            db::testing::runFileCode(false);
            d.exec("PRAGMA writable_schema = ON");
            d.exec("UPDATE sqlite_master SET sql = replace(sql, '(\"Name\")', '(\"Ort\")') "
                   "WHERE name = 'Alpha.Name-00'");
        }
        QVERIFY(pruefung() != "ok");
        Protokoll p;
        QVERIFY(reorganisation::ReorganiseDatabase(o.pfad(5), p.anzeige()));
        QCOMPARE(pruefung(), QString("ok"));
    }

    // A table that cannot be opened: its error text in the status line, no box, false.
    void tabelleFehlt() {
        Ordner o;
        o.datenbank(o.pfad(5), {"Alpha"});
        db::Database d(QStringLiteral("REORGTEST"));
        d.setLocation(o.pfad(5));
        d.open(true);
        Protokoll p;
        QVERIFY(!reorganisation::ReorganiseTable(d, "Fehlt", p.anzeige()));
        QCOMPARE(p.status, QStringList({inArbeit("Fehlt"), "Tabelle 'Fehlt' nicht gefunden"}));
        QVERIFY(p.boxen.isEmpty());
    }

    // The four databases in order from where the program keeps them; a missing one gets its box, is
    // not created, and the run goes on. Files of the same names in the other folder stay untouched.
    void alleDatenbanken() {
        Ordner o;
        o.datenbank(o.pfad(5), {"Adressen", "~alt"});
        o.datenbank(o.pfad(3), {"Stamm", "~alt"});
        o.datenbank(o.pfad(2), {"Lokal", "~alt"});
        // Decoys: a database 5 in the local folder and a database 2 in the shared one.
        o.datenbank(QDir(o.lp).filePath("BVNDaten5.tdbd"), {"~bleibt"});
        o.datenbank(QDir(o.np).filePath("BVNDaten2.tdbd"), {"~bleibt"});
        Protokoll p;
        reorganisation::ReorganiseAll(o.lp, o.np, p.anzeige());
        QCOMPARE(p.datenbanken, QList<int>({1, 2, 3, 4}));
        QCOMPARE(p.boxen.size(), 1);
        QVERIFY2(p.boxen.first().startsWith("...kann Datenbank BVNDaten4.tdbd nicht öffnen..."),
                 qPrintable(p.boxen.first()));
        QVERIFY(!QFileInfo::exists(o.pfad(4)));
        QCOMPARE(o.tabellen(o.pfad(5)), QStringList{"Adressen"});
        QCOMPARE(o.tabellen(o.pfad(3)), QStringList{"Stamm"});
        QCOMPARE(o.tabellen(o.pfad(2)), QStringList{"Lokal"});
        QCOMPARE(o.tabellen(QDir(o.lp).filePath("BVNDaten5.tdbd")), QStringList{"~bleibt"});
        QCOMPARE(o.tabellen(QDir(o.np).filePath("BVNDaten2.tdbd")), QStringList{"~bleibt"});
        QCOMPARE(p.status.last(), QString());
    }

    // The window: Start runs on its own thread, a missing file's box, the closing message, closed.
    void fenster() {
        Ordner o;
        for (int n : {5, 3, 2})
            o.datenbank(o.pfad(n), {"Tabelle", "~weg"});
        ui::testing::MessageScript boxen;
        TReorgForm1 f(o.lp, o.np);
        f.show();
        QCOMPARE(f.windowTitle(), QString("Reorganisation - Belvana"));
        SCREENSHOT_CHECK(&f, "reorganisation");
        f.BtnStart1->click();
        QCOMPARE(boxen.texts().size(), 2);
        QVERIFY(boxen.texts().first().startsWith("...kann Datenbank BVNDaten4.tdbd nicht öffnen..."));
        QCOMPARE(boxen.texts().last(), QString("...Reorganisation abgeschlossen..."));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.cxProgressBar1->value(), 4);
        QCOMPARE(f.cxTextEdit1->text(), QString());
        for (int n : {5, 3, 2})
            QCOMPARE(o.tabellen(o.pfad(n)), QStringList{"Tabelle"});
    }

    // Esc before Start closes the window and changes nothing.
    void escVorStart() {
        Ordner o;
        o.datenbank(o.pfad(5), {"~bleibt"});
        TReorgForm1 f(o.lp, o.np);
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(o.tabellen(o.pfad(5)), QStringList{"~bleibt"});
    }
};

QTEST_MAIN(TestReorg)
#include "test_reorg.moc"
