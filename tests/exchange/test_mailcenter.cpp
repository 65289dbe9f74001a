// The e-mail centre: its options kept in a1eMail2, eMailLokal and a1eMail; the recipients this
// workstation starts with; the grid over the whole file; the message text read and written as files;
// the window without its log database; and the command that opens it.
#include "MailFixture.h"
#include "Screenshots.h"
#include "SmtpPruefserver.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Zugriff.h"
#include "core/schema/Catalogue.h"
#include "exchange/MailCenter1.h"
#include "exchange/MailText.h"
#include "platform/db/Progress.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {

QVariant wert(db::Database& d, const QString& tabelle, const char* feld) {
    return d.scalar(QString("SELECT \"%1\" FROM \"%2\" LIMIT 1").arg(feld, tabelle));
}

// The centre on the file "kunden"; `was` runs while it is shown.
// Further dialogs are scripted on `dialoge`, the innermost script.
void zeigeCenter(ui::testing::DialogScript& dialoge, const std::function<void(TMailCenter1*)>& was) {
    dialoge.on("MailCenter1", [&](QDialog* d) { was(static_cast<TMailCenter1*>(d)); });
    Fensterregister::Aufruf a;
    a.datei = "kunden";
    Fensterregister::instanz().zeige("TMailCenter1", a);
}

struct KontextAttrappe : Befehlskontext {
    QWidget fenster;
    QString dateiName;
    QStringList aufrufe;
    QWidget* owner() override { return &fenster; }
    QString datei() const override { return dateiName; }
    std::vector<qint64> gelisteteSchluessel() const override { return {}; }
    qint64 aktuellerSchluessel() const override { return 0; }
    void listeNeu() override { aufrufe << "listeNeu"; }
    void listeNeuAufbauen(Neuaufbau art) override { aufrufe << QStringLiteral("neu %1").arg(int(art)); }
    bool positioniere(qint64) override { return true; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
};

} // namespace

class TestMailCenter : public QObject {
    Q_OBJECT
private slots:
    // First, before anything else here uses Qt's own settings: a file dialog closed during a later test
    // puts nothing into the folder of an earlier one (Qt takes the folder of its settings once).
    void dateiwahlSchreibtNichtInFruehereOrdner() {
        QString erster;
        for (int i = 0; i < 2; ++i) {
            CoreFixture f;
            if (i == 0) erster = f.ordner;
            QFileDialog d; // closing writes the dialog's settings
        }
        QVERIFY2(!QFileInfo::exists(erster), qPrintable(erster));
    }
    // The options come from a1eMail2 and eMailLokal, the recipients once more from iAnzAdr (negative or
    // empty counts as the current address); closing writes them back, the contact flag always false.
    void optionen_data() {
        QTest::addColumn<QVariant>("iAnzAdr");
        QTest::addColumn<int>("empfaenger");
        QTest::newRow("iAnzAdr 1") << QVariant(1) << 1;
        QTest::newRow("iAnzAdr negativ") << QVariant(-3) << 0;
        QTest::newRow("nach Übernahme leer") << QVariant() << 0;
    }
    void optionen() {
        QFETCH(QVariant, iAnzAdr);
        QFETCH(int, empfaenger);
        MailFixture f(5);
        f.adrdat().exec("UPDATE a1eMail2 SET eMailAn = 1, eMailFeld = 2");
        f.lokal().exec("UPDATE eMailLokal SET PiS = 5, ABAnrede = 'Hallo', BPro = 1, KTE = 1, iAnzAdr = ?",
                       {}, {iAnzAdr});
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        zeigeCenter(dialoge, [&](TMailCenter1* c) {
            QCOMPARE(c->empfaenger(), empfaenger);
            QCOMPARE(c->adressFeld(), 2);
            QCOMPARE(c->AdvSpinEdit1->value(), 5);
            QCOMPARE(c->cxTextEdit1->text(), QString("Hallo"));
            QVERIFY(c->AdvOfficeCheckBox1->isChecked());
            QVERIFY(!c->cxCheckBox2->isChecked());
            QVERIFY(c->cxGroupBox2->isHidden());
            QCOMPARE(c->tblQAdresse1.recordCount(), 5);
            QCOMPARE(c->DBAdvEdit1->text(), QString("k1@example.org"));
            c->setEmpfaenger(1);
            c->setAdressFeld(1);
            c->AdvSpinEdit1->setValue(9);
            c->cxTextEdit1->setText("Moin");
            c->AdvOfficeCheckBox1->setChecked(false);
            c->cxCheckBox2->setChecked(true);
            c->AdvToolButton1->click();
        });
        QCOMPARE(msgs.texts(), QStringList{});
        QCOMPARE(wert(f.adrdat(), "a1eMail2", "eMailAn").toInt(), 1);
        QCOMPARE(wert(f.adrdat(), "a1eMail2", "eMailFeld").toInt(), 1);
        QCOMPARE(wert(f.lokal(), "eMailLokal", "eMailAn").toInt(), 1);
        QCOMPARE(wert(f.lokal(), "eMailLokal", "eMailFeld").toInt(), 1);
        QCOMPARE(wert(f.lokal(), "eMailLokal", "PiS").toInt(), 9);
        QCOMPARE(wert(f.lokal(), "eMailLokal", "ABAnrede").toString(), QString("Moin"));
        QCOMPARE(wert(f.lokal(), "eMailLokal", "KTE").toInt(), 0);
        QCOMPARE(wert(f.lokal(), "eMailLokal", "BPro").toInt(), 0);
        QCOMPARE(wert(f.lokal(), "eMailLokal", "iAnzAdr"), iAnzAdr.isNull() ? QVariant() : iAnzAdr);
    }

    // "Einstellungen" stores the centre's salutation, pause and contact flag in the first named setting
    // and takes them back from the setting the manager showed last.
    void einstellungenUeberDieAnsicht() {
        MailFixture f(3);
        f.adrdat().exec("DELETE FROM a1eMail");
        f.adrdat().insertRow("a1eMail", {{"ServerAdr", "a"}, {"ServerPort", 25}});
        f.adrdat().insertRow(
            "a1eMail",
            {{"ServerAdr", "b"}, {"ServerPort", 25}, {"PiS", 4}, {"ABAnrede", "Servus"}, {"KTE", true}});
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("HeMailEinstellung1",
                   [](QDialog* d) { d->findChild<QPushButton*>("cxButton1")->click(); });
        dialoge.on("EMailEVw1", [&](QDialog* d) {
            // The centre wrote into the first row before the view opened.
            QCOMPARE(wert(f.adrdat(), "a1eMail", "ABAnrede").toString(), QString("Grüß Gott"));
            QCOMPARE(wert(f.adrdat(), "a1eMail", "PiS").toInt(), 2);
            d->findChild<QToolButton*>("NavLetzter1")->click();
            d->findChild<QPushButton*>("BtnAbr1")->click();
        });
        zeigeCenter(dialoge, [&](TMailCenter1* c) {
            c->cxTextEdit1->setText("Grüß Gott");
            c->AdvSpinEdit1->setValue(2);
            c->setEmpfaenger(1);
            c->AdvToolButton3->click();
            QCOMPARE(msgs.texts(), QStringList{});
            QCOMPARE(dialoge.opened(), (QStringList{"MailCenter1", "HeMailEinstellung1", "EMailEVw1"}));
            QCOMPARE(c->AdvSpinEdit1->value(), 4);
            QCOMPARE(c->cxTextEdit1->text(), QString("Servus"));
            QVERIFY(c->cxCheckBox2->isChecked());
            QCOMPARE(wert(f.adrdat(), "a1eMail2", "eMailAn").toInt(), 1);
        });
        QCOMPARE(msgs.texts(), QStringList{});
    }

    // More than 200 addresses put the grid into grid mode with 200 rows held, unless the search bar is
    // on: then the find panel shows and grid mode is off.
    void gridModus_data() {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<bool>("suchleiste");
        QTest::addColumn<bool>("gridmodus");
        QTest::addColumn<int>("puffer");
        // The grid holds at least its fetch page of rows.
        QTest::newRow("200 ohne Suchleiste") << 200 << false << true << 16;
        QTest::newRow("201 ohne Suchleiste") << 201 << false << true << 200;
        QTest::newRow("201 mit Suchleiste") << 201 << true << false << 200;
    }
    void gridModus() {
        QFETCH(int, anzahl);
        QFETCH(bool, suchleiste);
        QFETCH(bool, gridmodus);
        QFETCH(int, puffer);
        MailFixture f(anzahl);
        f.setzeStamm2("SLeiste", suchleiste);
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        zeigeCenter(dialoge, [&](TMailCenter1* c) {
            QCOMPARE(c->DBGrid1->gridMode(), gridmodus);
            QCOMPARE(c->DBGrid1->gridModeBufferCount(), puffer);
            QCOMPARE(c->DBGrid1->findPanelVisible(), suchleiste);
            QCOMPARE(c->tblQAdresse1.recordCount(), anzahl);
            if (!suchleiste) return;
            SCREENSHOT_CHECK(c, "mail_center_adressen");
            c->AdvOfficePager1->setCurrentIndex(1);
            c->cxRichEdit1->setPlainText("%Briefanrede%,\n\nanbei unser Angebot.");
            SCREENSHOT_CHECK(c, "mail_center_text");
            c->AdvOfficePager1->setCurrentIndex(2);
            c->AdvEdit1->setText("Angebot");
            SCREENSHOT_CHECK(c, "mail_center_einstellungen");
        });
        QCOMPARE(msgs.texts(), QStringList{});
    }

    // The text is written as UTF-8 under the chosen name, ".txt" appended only when it is missing; a
    // file is read as UTF-8, else Windows-1252, and of a rich-text file its text, which is never
    // written back over it.
    void textDateien_data() {
        QTest::addColumn<QString>("gewaehlt");
        QTest::addColumn<QString>("gespeichert");
        QTest::newRow("brief") << "brief"
                               << "brief.txt";
        QTest::newRow("brief.txt") << "brief.txt"
                                   << "brief.txt";
        QTest::newRow("Brief.TXT") << "Brief.TXT"
                                   << "Brief.TXT";
    }
    void textDateien() {
        QFETCH(QString, gewaehlt);
        QFETCH(QString, gespeichert);
        MailFixture f(1);
        const QString text = "Grüße aus Łódź – 東京\nZeile 2";
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("SaveDialog1", [&](QDialog* d) {
            d->findChild<QLineEdit*>("fileNameEdit")->setText(f.path(gewaehlt));
            static_cast<QDialog*>(d)->done(QDialog::Accepted);
        });
        zeigeCenter(dialoge, [&](TMailCenter1* c) {
            QCOMPARE(c->GradientLabel3->text(), QString("unbenannt"));
            c->cxRichEdit1->setPlainText(text);
            c->SpeedButton3->click();
            QCOMPARE(c->textDatei(), f.path(gespeichert));
            QCOMPARE(c->GradientLabel3->text(), f.path(gespeichert));
            // Saved again under its name, without a question.
            c->cxRichEdit1->setPlainText(text + "!");
            c->SpeedButton3->click();
        });
        QCOMPARE(dialoge.pendingHandlers(), 0);
        QFile datei(f.path(gespeichert));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        QCOMPARE(datei.readAll(), (text + "!").toUtf8());
        QVERIFY(!QFile::exists(f.path(gespeichert + ".txt")));
        QCOMPARE(msgs.texts(), QStringList{});
    }

    void textLesen_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("merktPfad");
        QTest::newRow("UTF-8") << QString("Grüße – 東京").toUtf8() << "Grüße – 東京" << true;
        QTest::newRow("UTF-8 mit BOM")
            << QByteArray("\xEF\xBB\xBF") + QString("Müller").toUtf8() << "Müller" << true;
        QTest::newRow("Windows-1252") << QByteArray("Gr\xFC\xDF"
                                                    "e \x80 \x84z\x93")
                                      << "Grüße € „z“" << true;
        QTest::newRow("RTF") << QByteArray(
                                    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                                    "\\f0\\fs24 Sehr geehrte \\'c4rzte,\\par\\b fett\\b0  und "
                                    "\\u26481?\\u20140?\\par}")
                             << "Sehr geehrte Ärzte,\nfett und 東京" << false;
    }
    void textLesen() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, merktPfad);
        QCOMPARE(mailtext::ausBytes(bytes), text);
        MailFixture f(1);
        QFile datei(f.path("vorlage.dat"));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write(bytes);
        datei.close();
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("OpenDialog1", [&](QDialog* d) {
            d->findChild<QLineEdit*>("fileNameEdit")->setText(f.path("vorlage.dat"));
            static_cast<QDialog*>(d)->done(QDialog::Accepted);
        });
        zeigeCenter(dialoge, [&](TMailCenter1* c) {
            c->SpeedButton2->click();
            QCOMPARE(c->cxRichEdit1->toPlainText(), text);
            QCOMPARE(c->textDatei(), merktPfad ? f.path("vorlage.dat") : QString());
        });
        QCOMPARE(msgs.texts(), QStringList{});
    }

    // Without its log database the centre opens all the same, says so, and sends without logging.
    void ohneProtokollDatenbank() {
        MailFixture f(3);
        // A folder where the file should be (the start made the file: it goes first).
        QFile::remove(f.path("daten/BVNDaten6.tdbd"));
        QVERIFY(QDir(f.path("daten")).mkdir("BVNDaten6.tdbd"));
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        zeigeCenter(dialoge, [&](TMailCenter1* c) {
            QVERIFY(!c->protokollDa());
            QCOMPARE(c->tblQAdresse1.recordCount(), 3);
            c->AdvToolButton2->click(); // the log viewer: tried again, refused again
        });
        QCOMPARE(msgs.texts(), (QStringList{"...kann Datenbank BVNDaten6.tdbd nicht öffnen...\n",
                                            "...kann Datenbank BVNDaten6.tdbd nicht öffnen...\n"}));
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QVERIFY(!msgs.shown().first().details.isEmpty());
    }

    // A log database another program made, or one whose tables another tool changed so that logging a
    // message would fail, is neither written nor written beside: the centre names the file and the
    // table, and works without its log. One kept in WAL mode is not even opened: it names the mode.
    void fremdeProtokollDatenbank_data() {
        QTest::addColumn<bool>("programm");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("tabelle");
        QTest::newRow("database of another program")
            << false << "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT)"
            << "users";
        QTest::newRow("database of another program in WAL mode")
            << false << "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT)"
            << "WAL";
        QTest::newRow("unique index in the log") << true << "CREATE UNIQUE INDEX Einmal ON eMailP1 (A1Lfdnr)"
                                                 << "eMailP1";
    }
    void fremdeProtokollDatenbank() {
        QFETCH(bool, programm);
        QFETCH(QString, sql);
        QFETCH(QString, tabelle);
        MailFixture f(3);
        const QString pfad = f.path("daten/BVNDaten6.tdbd");
        QFile::remove(pfad);
        {
            db::Database d;
            d.setLocation(pfad);
            d.open();
            if (tabelle == "WAL") d.exec("PRAGMA journal_mode=WAL");
            if (programm) schema::ensure(d, 6);
            d.exec(sql);
        }
        const auto inhalt = [&] {
            QFile datei(pfad);
            datei.open(QIODevice::ReadOnly);
            return datei.readAll();
        };
        const QByteArray vorher = inhalt();
        const QStringList dateien = QDir(f.path("daten")).entryList(QDir::Files | QDir::Hidden);
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        zeigeCenter(dialoge, [&](TMailCenter1* c) { QVERIFY(!c->protokollDa()); });
        QCOMPARE(msgs.texts().size(), 1);
        const QString text = msgs.texts().first();
        QVERIFY2(text.contains(QDir::toNativeSeparators(pfad)) &&
                     text.contains(tabelle == "WAL" ? "(WAL)" : "„" + tabelle + "“") &&
                     text.contains("Die E-Mail-Zentrale öffnet sie nicht"),
                 qPrintable(text));
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QCOMPARE(inhalt(), vorher);
        QCOMPARE(QDir(f.path("daten")).entryList(QDir::Files | QDir::Hidden), dateien);
    }

    // "eMail senden" from the centre to a real server on loopback: every address of the file gets its
    // message on one connection, each logged, also when a search in the grid shows only one of them;
    // without the right, or without a text, nothing goes out. Under a login it is right 40 that counts.
    void senden_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<int>("nachrichten");
        QTest::addColumn<QStringList>("meldungen");
        QTest::newRow("alle Adressen") << "alle" << 5 << QStringList{};
        QTest::newRow("alle trotz Suche im Raster") << "suche" << 5 << QStringList{};
        QTest::newRow("aktuelle Adresse") << "aktuell" << 1 << QStringList{};
        QTest::newRow("ohne Recht 40") << "recht" << 0 << QStringList{"Zugriff ist nicht erlaubt!"};
        QTest::newRow("alle Rechte außer 40") << "ohne40" << 0 << QStringList{"Zugriff ist nicht erlaubt!"};
        QTest::newRow("mit Recht 40") << "mit40" << 5 << QStringList{};
        QTest::newRow("ohne Text") << "text" << 0 << QStringList{"...es ist kein Text vorhanden..."};
    }
    void senden() {
        QFETCH(QString, fall);
        QFETCH(int, nachrichten);
        QFETCH(QStringList, meldungen);
        SmtpPruefserver server;
        const QString warum = server.start({});
        QVERIFY2(warum.isEmpty(), qPrintable(warum));
        MailFixture f(5);
        f.lokal().exec(
            "UPDATE eMailLokal SET ServerAdr = '127.0.0.1', ServerPort = ?, Benutzername = 'buero', "
            "Absender = 'Büro <buero@example.org>', SAuth = 0, bSSL = 0, BPro = 1",
            {}, {server.port});
        f.dbs->TdbDatabase5.exec("UPDATE kunden SET BAnrede = 'Liebe Vera' WHERE Adr1Lfdnr = 1");
        if (fall == "suche") f.setzeStamm2("SLeiste", true);
        if (fall == "recht" || fall == "ohne40" || fall == "mit40") {
            db::Table& z = DM1->tblZgr3;
            z.append();
            z.fieldByName("Bearbeiter").setAsString("Eva");
            if (fall == "recht")
                z.fieldByName(ZugriffsrechtFeld(38)).setAsBoolean(true);
            else
                for (const Zugriffsrecht& r : Zugriffsrechte())
                    z.fieldByName(r.feld).setAsBoolean(r.nummer != 40 || fall == "mit40");
            z.post();
            db::Table& p = DM1->tblPro1;
            p.edit();
            p.fieldByName("PwVor").setAsBoolean(true);
            p.fieldByName("PName").setAsString("Eva");
            p.post();
        }
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        zeigeCenter(dialoge, [&](TMailCenter1* c) {
            QVERIFY(c->protokollDa());
            c->setEmpfaenger(fall == "aktuell" ? 0 : 1);
            if (fall == "suche") {
                c->DBGrid1->find("Name003");
                QCOMPARE(c->tblQAdresse1.recordCount(), 1);
            }
            c->setAdressFeld(0);
            c->AdvEdit1->setText("Grüße aus Łódź – 東京");
            if (fall != "text") c->cxRichEdit1->setPlainText("%Briefanrede%,\nGrüße aus Łódź – 東京");
            c->AdvOfficePager1->setCurrentIndex(2);
            c->SpBtnNew1->click();
            QCOMPARE(c->AdvOfficePager1->currentIndex(), nachrichten ? 0 : 2);
        });
        QCOMPARE(msgs.texts(), meldungen);
        QVERIFY(server.warteAuf("nachricht", nachrichten));
        QCOMPARE(server.anzahl("nachricht"), nachrichten);
        QCOMPARE(server.anzahl("verbunden"), nachrichten ? 1 : 0);
        db::Database& log = f.dbs->TdbDatabase6;
        log.setLocation(Datenbanken::location(6));
        log.open();
        QCOMPARE(log.rowCount("eMailP1"), qint64(nachrichten));
        QCOMPARE(log.rowCount("eProto1"), qint64(nachrichten));
        if (!nachrichten) return;
        QCOMPARE(server.ereignisse("nachricht").first().value("kopf").toObject().value("Subject").toString(),
                 QString("Grüße aus Łódź – 東京"));
        QCOMPARE(log.scalar("SELECT EMailText FROM eProto1 ORDER BY A1Lfdnr LIMIT 1").toString(),
                 QString("Liebe Vera,\nGrüße aus Łódź – 東京"));
    }

    // The command: nothing without addresses; else the centre on the open file, and the main list
    // rebuilt as the whole file afterwards.
    void befehl_data() {
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<QStringList>("aufrufe");
        QTest::newRow("leere Datei") << 0 << QStringList{"...es liegen keine Daten vor..."} << QStringList{};
        QTest::newRow("mit Adressen") << 2 << QStringList{} << QStringList{"neu 0"};
    }
    void befehl() {
        QFETCH(int, anzahl);
        QFETCH(QStringList, meldungen);
        QFETCH(QStringList, aufrufe);
        MailFixture f(anzahl);
        Befehlsregister befehle;
        registriereExchange(Fensterregister::instanz(), befehle);
        KontextAttrappe k;
        k.dateiName = "kunden";
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        QString gezeigt;
        dialoge.on("MailCenter1", [&](QDialog* d) {
            gezeigt = static_cast<TMailCenter1*>(d)->tblQAdresse1.sql();
            QCOMPARE(AuswahlText, QString("kunden"));
            QCOMPARE(SQLText, QString("kunden"));
        });
        befehle.handler("eMailcenter1")(k);
        QCOMPARE(msgs.texts(), meldungen);
        QCOMPARE(k.aufrufe, aufrufe);
        QCOMPARE(gezeigt, anzahl ? QString("SELECT * FROM \"kunden\"") : QString());
    }
};

QTEST_MAIN(TestMailCenter)
#include "test_mailcenter.moc"
