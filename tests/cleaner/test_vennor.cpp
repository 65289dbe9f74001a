// Vennor on real files: its settings found as Belvana finds them, the scratch files of the local data
// folder, the network log-in table, and what it leaves alone.
#include "Dateibaum.h"
#include "Screenshots.h"
#include "basis/Installation.h"
#include "cleaner/Aufraeumen.h"
#include "cleaner/Form1.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using dateibaum::datei;
using dateibaum::inhalt;

// A program folder, a configuration folder, the local data folder and the shared one, in one
// temporary folder. The settings database lies beside the program (portable) or in the
// configuration folder.
struct Arbeitsplatz {
    QTemporaryDir tmp;
    QByteArray alterXdg = qgetenv("XDG_CONFIG_HOME");
    QString prog = tmp.filePath("prog");
    QString lp = tmp.filePath("lokal");
    QString np = tmp.filePath("netz");

    Arbeitsplatz() {
        for (const QString& o : {prog, lp, np})
            QDir().mkpath(o);
        qputenv("XDG_CONFIG_HOME", tmp.filePath("cfg").toLocal8Bit());
        installation::setProgramDir(prog);
    }
    ~Arbeitsplatz() {
        installation::setProgramDir(QString());
        qputenv("XDG_CONFIG_HOME", alterXdg);
    }

    // BVNDaten1.tdbd with blveinst sealed by the installation's table password.
    void einstellungen(bool portabel, const QString& lpDaten, const QString& npDaten) {
        const QString ordner = portabel ? prog : installation::installationDir();
        db::Database d(QStringLiteral("STEUERDAT"));
        d.setLocation(QDir(ordner).filePath("BVNDaten1.tdbd"));
        d.open();
        d.createTable("blveinst",
                      {{"LPDaten", db::FieldType::String, 255}, {"NPDaten", db::FieldType::String, 255}}, {},
                      installation::tablePassword());
        db::Table t;
        installation::oeffneEinstellungen(t);
        t.append();
        t.fieldByName("LPDaten").setAsString(lpDaten);
        t.fieldByName("NPDaten").setAsString(npDaten);
        t.post();
        t.close();
        d.close();
    }

    // BVNDaten3.tdbd of the shared folder with three workstations logged in.
    void anmeldungen() {
        db::Database d(QStringLiteral("ADRDAT"));
        d.setLocation(QDir(np).filePath("BVNDaten3.tdbd"));
        d.open();
        d.createTable("netLogIn", {{"Arbeitsplatz", db::FieldType::String, 60}});
        for (const char* a : {"eins", "zwei", "drei"})
            d.insertRow("netLogIn", {{"Arbeitsplatz", a}});
        d.close();
    }

    qint64 angemeldet() {
        db::Database d(QStringLiteral("ADRDAT"));
        d.setLocation(QDir(np).filePath("BVNDaten3.tdbd"));
        d.open(true);
        return d.rowCount("netLogIn");
    }

    void lokaleDateien() {
        for (const char* n : {"a.net", "b.mov", "c.rnt", "d.rmv", "e.bak", "BVNDaten2.tdbd",
                              "BVNDaten2.tdbd-journal", "grd/alt.bak", "schreibgeschuetzt.bak"})
            datei(QDir(lp).filePath(n));
        QFile::setPermissions(QDir(lp).filePath("schreibgeschuetzt.bak"), QFile::ReadOwner);
    }
};

const QStringList kBleibenLokal = {"BVNDaten2.tdbd", "BVNDaten2.tdbd-journal", "grd/alt.bak",
                                   "schreibgeschuetzt.bak"};

} // namespace

class TestVennor : public QObject {
    Q_OBJECT
private slots:
    // Start: the five masks in the local folder only, netLogIn emptied, "...Fertig...", the window
    // closes. The settings database is found beside the program only in a portable install.
    void lauf_data() {
        QTest::addColumn<bool>("portabel");
        QTest::newRow("Konfigurationsordner") << false;
        QTest::newRow("portabel neben dem Programm") << true;
    }
    void lauf() {
        QFETCH(bool, portabel);
        Arbeitsplatz a;
        a.lokaleDateien();
        a.anmeldungen();
        a.einstellungen(portabel, a.lp, a.np);
        const QStringList netzVorher = inhalt(a.np);
        ui::testing::MessageScript boxen;
        TForm1 fenster;
        fenster.show();
        fenster.BitBtn1->click();
        QCOMPARE(boxen.texts(), QStringList{"...Fertig..."});
        QCOMPARE(fenster.result(), int(QDialog::Accepted));
        QVERIFY(!fenster.isVisible());
        QCOMPARE(inhalt(a.lp), kBleibenLokal);
        QCOMPARE(a.angemeldet(), 0);
        QCOMPARE(inhalt(a.np), netzVorher);
    }

    // Settings that leave a folder out: what needs it is skipped, nothing else is touched.
    void leereOrdner_data() {
        QTest::addColumn<bool>("ohneLokal");
        QTest::addColumn<QStringList>("boxen");
        QTest::newRow("NPDaten leer") << false << QStringList{"...Fertig..."};
        QTest::newRow("LPDaten leer") << true << QStringList{"kein lokales Datenverzeichnis", "...Fertig..."};
    }
    void leereOrdner() {
        QFETCH(bool, ohneLokal);
        QFETCH(QStringList, boxen);
        Arbeitsplatz a;
        a.lokaleDateien();
        a.anmeldungen();
        a.einstellungen(false, ohneLokal ? QString() : a.lp, ohneLokal ? a.np : QString());
        // An empty local folder must not mean the folder the program runs in.
        const QString alt = QDir::currentPath();
        QDir::setCurrent(a.lp);
        ui::testing::MessageScript script;
        const bool fertig = vennor::aufraeumen();
        QDir::setCurrent(alt);
        QVERIFY(fertig);
        QCOMPARE(script.texts().size(), boxen.size());
        for (int i = 0; i < boxen.size(); ++i)
            QVERIFY2(script.texts()[i].contains(boxen[i]), qPrintable(script.texts()[i]));
        QCOMPARE(inhalt(a.lp).size(), ohneLokal ? 9 : kBleibenLokal.size());
        QCOMPARE(a.angemeldet(), ohneLokal ? 0 : 3);
    }

    // Without BVNDaten1.tdbd: its box, the window stays, and nothing is deleted or created, not
    // even the configuration folder.
    void ohneEinstellungen() {
        Arbeitsplatz a;
        a.lokaleDateien();
        const QStringList vorher = inhalt(a.tmp.path());
        ui::testing::MessageScript boxen;
        TForm1 fenster;
        fenster.show();
        fenster.BitBtn1->click();
        QCOMPARE(boxen.shown().size(), 1);
        QVERIFY(boxen.texts().first().startsWith("Kann Datenbank BVNDaten1.tdbd nicht öffnen."));
        QCOMPARE(boxen.shown().first().type, ui::MsgType::Error);
        QVERIFY(fenster.isVisible());
        QCOMPARE(inhalt(a.tmp.path()), vorher);
        QVERIFY(!QFileInfo::exists(a.tmp.filePath("cfg")));
    }

    // A shared folder without BVNDaten3.tdbd: its box, the file is not created, the run still ends
    // with "...Fertig..." (the scratch files are gone already). A shared database without netLogIn
    // stops the run.
    void gemeinsameDatenbank_data() {
        QTest::addColumn<bool>("ohneTabelle");
        QTest::newRow("Datei fehlt") << false;
        QTest::newRow("netLogIn fehlt") << true;
    }
    void gemeinsameDatenbank() {
        QFETCH(bool, ohneTabelle);
        Arbeitsplatz a;
        a.lokaleDateien();
        QDir().mkpath(a.np);
        if (ohneTabelle) {
            db::Database d(QStringLiteral("ADRDAT"));
            d.setLocation(QDir(a.np).filePath("BVNDaten3.tdbd"));
            d.open();
            d.createTable("andere", {{"x", db::FieldType::String, 10}});
            d.close();
        }
        a.einstellungen(false, a.lp, a.np);
        ui::testing::MessageScript boxen;
        QCOMPARE(vennor::aufraeumen(), !ohneTabelle);
        QCOMPARE(boxen.texts().size(), ohneTabelle ? 1 : 2);
        QVERIFY2(boxen.texts().first().contains(ohneTabelle ? "netLogIn"
                                                            : "Kann Datenbank BVNDaten3.tdbd nicht öffnen"),
                 qPrintable(boxen.texts().first()));
        if (!ohneTabelle) {
            QCOMPARE(boxen.texts().last(), QString("...Fertig..."));
            QVERIFY(!QFileInfo::exists(QDir(a.np).filePath("BVNDaten3.tdbd")));
        }
        QCOMPARE(inhalt(a.lp), kBleibenLokal);
    }

    void bild() {
        TForm1 fenster;
        fenster.show();
        QVERIFY(fenster.findChild<QLineEdit*>("Edit1")->isReadOnly());
        SCREENSHOT_CHECK(&fenster, "vennor");
    }
};

QTEST_MAIN(TestVennor)
#include "test_vennor.moc"
