// "Da&tensicherung...", "Datenrü&cksicherung..." and "Datenbanken &kopieren..." through the command
// table of a main window on a real data folder: the dialogs run with the data databases closed, the
// program starts again on what the folder then holds, and that start takes back a restore that failed
// half way; the first start makes every database, so that a copy finds all six.
#include "mainwindow/MainWindowFixture.h"

#include "core/AdressDatei.h"
#include "core/Befehlsregister.h"
#include "exchange/Registrierung.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/archive/FileReplace.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    ui::testing::DialogScript dialoge;
    Fixture() {
        w->FormActivate();
        CreateAdressDatei("Kunden");
        neueAdressen(300);
        w->OpenAdressDatei("Kunden");
        einstellen("Backup", path("Sicherung"));
        einstellen("Backupfile", "BkUpNelv.ZIP");
        msgs.clear();
    }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    void neueAdressen(int n) {
        d5().begin(true);
        for (int i = 0; i < n; ++i)
            d5().exec("INSERT INTO Kunden (Name) VALUES (:n)", {{":n", QString("Adresse %1").arg(i)}});
        d5().commit();
    }
    static void einstellen(const QString& feld, const QString& wert) {
        db::Table& t = DM1->tblEinst1;
        t.first();
        t.edit();
        t.fieldByName(feld).setAsString(wert);
        t.post();
    }
    void befehl(const char* name) { w->befehle().fuehreAus(QLatin1String(name)); }
    int adressenInDerListe() const {
        return DM1 && DM1->tblQAdresse1.active() ? int(DM1->tblQAdresse1.recordCount()) : -1;
    }
};

} // namespace

class TestSicherungBefehle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registriereExchange(Fensterregister::instanz(), Befehlsregister::instanz()); }

    void sichernUndZuruecksichern() {
        Fixture f;
        QVERIFY(f.w->action("Datensicherung1")->isEnabled());
        bool datenZu = false;
        f.dialoge.on("Backupdialog1", [&](QDialog* d) {
            datenZu = !f.w->datenbanken().TdbDatabase2.isOpen() &&
                      !f.w->datenbanken().TdbDatabase5.isOpen() && f.w->datenbanken().TdbDatabase1.isOpen();
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        f.befehl("Datensicherung1");
        QVERIFY(datenZu);
        QCOMPARE(f.msgs.texts(), QStringList{"\t\t\t...Datensicherung beendet...\n\n"});
        QVERIFY(QFile::exists(f.path("Sicherung/BkUpNelv.ZIP.zip")));
        // The program runs on the same file again.
        QVERIFY(DateiOffen);
        QCOMPARE(f.adressenInDerListe(), 300);

        f.neueAdressen(50);
        f.msgs.clear();
        f.dialoge.on("Restoredialog1", [](QDialog* d) { d->findChild<QPushButton*>("BtnOk1")->click(); });
        f.befehl("Datenrcksicherung1");
        QCOMPARE(f.msgs.texts().size(), 1);
        QVERIFY(f.msgs.texts().first().contains("...Datenrücksicherung beendet..."));
        // The restarted program works on the restored databases.
        QVERIFY(DateiOffen);
        QCOMPARE(f.adressenInDerListe(), 300);
        QCOMPARE(f.d5().scalar("SELECT COUNT(*) FROM Kunden").toInt(), 300);
        QCOMPARE(f.dialoge.unhandled(), QStringList());
    }

    // A restore whose files can neither all move in nor all move back: the dialog says the start will
    // put the old data back, and the start that follows does, before it opens a database.
    void halbeRuecksicherungNimmtDerStartZurueck() {
        Fixture f;
        f.dialoge.on("Backupdialog1", [](QDialog* d) { d->findChild<QPushButton*>("BtnOk1")->click(); });
        f.befehl("Datensicherung1");
        f.neueAdressen(50);
        f.msgs.clear();
        f.dialoge.on("Restoredialog1", [](QDialog* d) {
            // From the first file moved on, every move fails: in and back alike.
            int schritt = 0;
            filereplace::setStepHook([&schritt] {
                if (++schritt >= 4)
                    throw filereplace::Error(filereplace::Error::Kind::Failed, "Umbenennen fehlgeschlagen",
                                             "simulated failure of rename");
            });
            d->findChild<QPushButton*>("BtnOk1")->click();
            filereplace::setStepHook({});
        });
        f.befehl("Datenrcksicherung1");
        const QStringList texte = f.msgs.texts();
        QCOMPARE(texte.size(), 2);
        QVERIFY2(texte[0].contains("beim Neustart des Programms auf den Stand vor der Datenrücksicherung"),
                 qPrintable(texte[0]));
        QVERIFY2(
            texte[1].startsWith("Eine unterbrochene Datenrücksicherung wurde beim Start zurückgenommen."),
            qPrintable(texte[1]));
        QVERIFY(DateiOffen);
        QCOMPARE(f.adressenInDerListe(), 350);
        QCOMPARE(QDir(f.path("work/Daten")).entryList({".Ruecksicherung*"}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    // A fresh installation: the first start made the e-mail and the hours database too, and the copy
    // takes all six without a failure.
    void kopieNachErstemStart() {
        Fixture f;
        for (int n = 2; n <= 7; ++n)
            QVERIFY2(QFile::exists(f.path(QString("work/Daten/BVNDaten%1.tdbd").arg(n))),
                     qPrintable(QString::number(n)));
        QDir().mkpath(f.path("Kopie"));
        f.dialoge.on("DBKopieren1", [&](QDialog* d) {
            d->findChild<QLineEdit*>("cxTextEdit1")->setText(f.path("Kopie"));
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        f.befehl("Datenbankenkopieren1");
        QCOMPARE(f.msgs.texts(), QStringList{"...Datenbanken wurden kopiert..."});
        QCOMPARE(QDir(f.path("Kopie")).entryList(QDir::Files).size(), 6);
    }

    void ohneArchivNurDieMeldung() {
        Fixture f;
        f.befehl("Datenrcksicherung1");
        QCOMPARE(f.msgs.texts(), QStringList{"...Datei zur Datenrücksicherung nicht gefunden...\n\n" +
                                             f.path("Sicherung/BkUpNelv.ZIP.zip")});
        QVERIFY(f.dialoge.opened().isEmpty());
        QVERIFY(f.w->datenbanken().TdbDatabase5.isOpen());
    }

    // Esc in the dialog: nothing written, the program starts again all the same.
    void abbruchStartetNeu() {
        Fixture f;
        f.dialoge.on("Backupdialog1", [](QDialog* d) { d->reject(); });
        f.befehl("Datensicherung1");
        QVERIFY(f.msgs.texts().isEmpty());
        QVERIFY(!QFile::exists(f.path("Sicherung/BkUpNelv.ZIP.zip")));
        QVERIFY(f.w->datenbanken().TdbDatabase5.isOpen());
        QCOMPARE(f.adressenInDerListe(), 300);
    }
};

QTEST_MAIN(TestSicherungBefehle)
#include "test_sicherung_befehle.moc"
