// "Da&tensicherung...", "Datenrü&cksicherung..." and "Datenbanken &kopieren..." through the command
// table of a main window on a real data folder: the dialogs run with the data databases closed, the
// program starts again on what the folder then holds, and that start takes back a restore that failed
// half way; the first start makes every database, so that a copy finds all six.
#include "Kindprozess.h"
#include "mainwindow/MainWindowFixture.h"

#include "addresses/Feldzuordnung.h"
#include "addresses/Registrierung.h"
#include "core/AdressDatei.h"
#include "core/Befehlsregister.h"
#include "core/Befehlsschutz.h"
#include "exchange/Registrierung.h"
#include "exchange/Sicherung.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/archive/FileReplace.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <cstdio>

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
    // The program ends while the scripts still answer its boxes.
    ~Fixture() {
        if (w) w->FormClose();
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
    // A backup of the 300 addresses, then 50 more in the folder and in the list.
    void gesichertUndWeiter() {
        dialoge.on("Backupdialog1", [](QDialog* d) { d->findChild<QPushButton*>("BtnOk1")->click(); });
        befehl("Datensicherung1");
        neueAdressen(50);
        w->ReloadListe("Kunden");
        QCOMPARE(adressenInDerListe(), 350);
        msgs.clear();
    }
    // Another workstation: a process of its own restores the backup into the folder this window has open.
    void andereArbeitsstationSichertZurueck() {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {"--ruecksicherung", path("work/Daten"), path("Sicherung/BkUpNelv.ZIP.zip")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
    }
    // The program's own event loop waits for the user.
    static void wartet() {
        QEventLoop schleife;
        QTimer::singleShot(50, &schleife, &QEventLoop::quit);
        schleife.exec();
    }
    // Saves a new name on the list's current address under the commands' error guard.
    static bool speichern(const QString& name) {
        return schutz::ausfuehren(QString(), [&] {
            db::EditGuard b(DM1->tblQAdresse1);
            DM1->tblQAdresse1.fieldByName("Name").setAsString(name);
            b.post();
        });
    }
};

const QString kErsetzt =
    "Die Daten wurden an einer anderen Arbeitsstation zurückgesichert oder ersetzt: Die Datei ";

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

    // A save after another workstation restored the folder: refused as a replaced file, not as a
    // write-protected one; then the window says that the data were restored elsewhere and opens them
    // again, and the list shows the restored file's rows. A save then goes into the restored file.
    void speichernNachRuecksicherungAnEinerAnderenArbeitsstation() {
        Fixture f;
        f.gesichertUndWeiter();
        f.andereArbeitsstationSichertZurueck();
        QVERIFY(!Fixture::speichern("Neu 1"));
        QCOMPARE(f.msgs.texts().size(), 1);
        QVERIFY2(f.msgs.texts()[0].contains("BVNDaten5.tdbd wurde an einer anderen Arbeitsstation "
                                            "zurückgesichert oder ersetzt"),
                 qPrintable(f.msgs.texts()[0]));
        QVERIFY(!f.msgs.texts()[0].contains("schreibgeschützt"));
        f.msgs.clear();
        Fixture::wartet();
        QCOMPARE(f.msgs.texts().size(), 1);
        QVERIFY2(f.msgs.texts()[0].startsWith(kErsetzt), qPrintable(f.msgs.texts()[0]));
        QVERIFY(DateiOffen);
        QCOMPARE(f.adressenInDerListe(), 300);
        QCOMPARE(f.d5().scalar("SELECT COUNT(*) FROM Kunden").toInt(), 300);
        f.msgs.clear();
        DM1->tblQAdresse1.first();
        QVERIFY(Fixture::speichern("Neu 2"));
        QCOMPARE(f.msgs.texts(), QStringList());
        QCOMPARE(f.d5().scalar("SELECT COUNT(*) FROM Kunden WHERE Name = 'Neu 2'").toInt(), 1);
    }

    // A save in the address form after another workstation restored the folder: the box says that the
    // data were restored or replaced there and what helps (close the window; the program then opens the
    // data anew), and asks no retry, which would fail again; the typing stays in the form. Once the
    // form is closed, the program opens the restored data.
    void formularNachRuecksicherungAnEinerAnderenArbeitsstation() {
        Fixture f;
        registriereAddresses(Fensterregister::instanz());
        struct Abmelden {
            ~Abmelden() {
                for (const char* k :
                     {"TNeueAdresse1", "TAdrNebenAdr1", "TVorgabeNeu1", "TAenderLfdnr1", "TAenderAdresse1"})
                    Fensterregister::instanz().remove(k);
            }
        } abmelden;
        f.gesichertUndWeiter();
        f.andereArbeitsstationSichertZurueck();
        QString nameEdit;
        for (const adressfelder::Paar& p : adressfelder::hauptzeile())
            if (p.spalte == "Name") nameEdit = p.control;
        QStringList imFormular;
        f.dialoge.on("NeueAdresse1", [&](QDialog* d) {
            adressfelder::insFormular(d, {{nameEdit, "Neu im Formular"}});
            for (int i = 0; i < 2; ++i) {
                d->findChild<QPushButton*>("BitBtnSpn1")->click();
                imFormular << adressfelder::ausFormular(d).value(nameEdit).toString();
            }
            d->reject();
        });
        f.befehl("neueHauptadresse1");
        const QStringList texte = f.msgs.texts();
        QCOMPARE(texte.size(), 2);
        for (const QString& t : texte) {
            QVERIFY2(
                t.startsWith("Die Adresse konnte nicht gespeichert werden; es wurde nichts geschrieben.\n"
                             "Die Daten wurden an einer anderen Arbeitsstation zurückgesichert oder "
                             "ersetzt: Die Datei "),
                qPrintable(t));
            QVERIFY2(t.contains("BVNDaten5.tdbd ist nicht mehr die, mit der dieses Fenster arbeitet."),
                     qPrintable(t));
            QVERIFY2(t.contains("Schließen Sie das Fenster; das Programm öffnet die Daten dann neu."),
                     qPrintable(t));
            QVERIFY2(!t.contains("noch einmal"), qPrintable(t));
        }
        QCOMPARE(imFormular, QStringList({"Neu im Formular", "Neu im Formular"}));
        f.msgs.clear();
        Fixture::wartet();
        QCOMPARE(f.msgs.texts().size(), 1);
        QVERIFY2(f.msgs.texts()[0].startsWith(kErsetzt), qPrintable(f.msgs.texts()[0]));
        QCOMPARE(f.adressenInDerListe(), 300);
    }

    // The program closed after another workstation restored the folder, before it opened the data
    // again: the window's state has no file of its own left to go into, which the log says; no box.
    void schliessenNachRuecksicherungAnEinerAnderenArbeitsstation() {
        Fixture f;
        f.gesichertUndWeiter();
        f.andereArbeitsstationSichertZurueck();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fensterzustand nicht gespeichert"));
        f.w->FormClose();
        QCOMPARE(f.msgs.texts(), QStringList());
    }

    // The window becomes active again after another workstation restored the folder: it says so and
    // shows the restored file's rows, not those of the file it had open. Without a restore an
    // activation opens nothing again.
    void aktiviertNachRuecksicherungAnEinerAnderenArbeitsstation() {
        Fixture f;
        f.gesichertUndWeiter();
        const auto aktivieren = [&f] {
            QEvent aktiv(QEvent::WindowActivate);
            QCoreApplication::sendEvent(f.w.get(), &aktiv);
            Fixture::wartet();
        };
        f.w->clearSchritte();
        aktivieren();
        QCOMPARE(f.msgs.texts(), QStringList());
        QVERIFY(!f.w->schritte().contains("StartProgramm"));
        f.andereArbeitsstationSichertZurueck();
        // Waiting alone looks at no file.
        Fixture::wartet();
        QCOMPARE(f.msgs.texts(), QStringList());
        aktivieren();
        QCOMPARE(f.msgs.texts().size(), 1);
        QVERIFY2(f.msgs.texts()[0].startsWith(kErsetzt), qPrintable(f.msgs.texts()[0]));
        QVERIFY(f.w->schritte().contains("StartProgramm"));
        QVERIFY(DateiOffen);
        QCOMPARE(f.adressenInDerListe(), 300);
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

int main(int argc, char** argv) {
    // Another workstation's restore (andereArbeitsstationSichertZurueck).
    if (argc == 4 && qstrcmp(argv[1], "--ruecksicherung") == 0) {
        QCoreApplication app(argc, argv);
        const QString daten = QString::fromLocal8Bit(argv[2]);
        return kindLauf([&] {
            sicherung::RunRestore(daten, QString::fromLocal8Bit(argv[3]), daten);
            return 0;
        });
    }
    QApplication app(argc, argv);
    TestSicherungBefehle t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_sicherung_befehle.moc"
