// The commands of the detail tabs through the gate, on a real address file: delete with its
// question, open a document through the desktop, the note, and the entry dialogs with their tables.
#include "addresses/Adressbefehle.h"
#include "core/Befehlsregister.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "records/Nebendaten.h"
#include "records/Registrierung.h"

#include "core/AdressDatei.h"
#include "platform/shell/Shell.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden-Nord");

struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    Fixture() {
        w->FormActivate();
        CreateAdressDatei(kDatei);
        // Abel (1) with two documents and a contact, Berg (2) with one document, Cramer unnumbered.
        d5().exec(
            R"(INSERT INTO "Kunden-Nord" (Name, Adr1Lfdnr) VALUES ('Abel', 1), ('Berg', 2), ('Cramer', 0))");
        d4().exec(R"(INSERT INTO "Kunden-Norddo" (ALfdnr, Adr1Lfdnr, Text, Text2, Datei) VALUES
                     (1, 1, '/daten/briefe/angebot.odt', 'C:\archiv\angebot-alt.odt', 'angebot.odt'),
                     (2, 1, '', '', '../../etc/passwd'), (3, 2, '', '', 'berg.odt'))");
        d4().exec(R"(INSERT INTO "Kunden-Nordko" (ALfdnr, Adr1Lfdnr, Art) VALUES (1, 1, 'Anruf'))");
        w->OpenAdressDatei(kDatei);
        w->Button1Click(); // sorted by name: Abel first
        msgs.clear();
    }
    db::Database& d4() { return w->datenbanken().TdbDatabase4; }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    int anzahl(const QString& tabelle, const QString& wo = "1") {
        db::Query q;
        q.setDatabaseName("NEBENDAT");
        q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE %2").arg(kDatei + tabelle, wo));
        q.open();
        return q.fieldByName("n").asInteger();
    }
    void setEinst(const QString& feld, const QString& wert) {
        db::Table& t = DM1->tblEinst1;
        t.first();
        t.edit();
        t.fieldByName(feld).setAsString(wert);
        t.post();
    }
    void gehe(const QString& name) { QVERIFY(DM1->tblQAdresse1.locate("Name", name)); }
};

} // namespace

class TestNebendaten : public QObject {
    Q_OBJECT
private slots:
    // The handlers of the address and records libraries, as main() registers them.
    void initTestCase() {
        registriereAdressbefehle(Befehlsregister::instanz());
        registriereNebendatenbefehle(Befehlsregister::instanz());
    }

    void pfade_data() {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("pfad");
        QTest::newRow("ohne Ordner: Text") << ""
                                           << "/daten/a.odt"
                                           << "b.odt"
                                           << "/daten/a.odt";
        QTest::newRow("Ordner: Datei darin") << "/srv/doku"
                                             << "/daten/a.odt"
                                             << "b.odt"
                                             << "/srv/doku/b.odt";
        QTest::newRow("Unterordner") << "/srv/doku/"
                                     << ""
                                     << "2024/b.odt"
                                     << "/srv/doku/2024/b.odt";
        QTest::newRow("nicht hinaus") << "/srv/doku"
                                      << ""
                                      << "../../etc/passwd"
                                      << "";
        QTest::newRow("nicht absolut") << "/srv/doku"
                                       << ""
                                       << "/etc/passwd"
                                       << "";
        QTest::newRow("leer") << "/srv/doku"
                              << "/daten/a.odt"
                              << ""
                              << "";
    }
    void pfade() {
        QFETCH(QString, ordner);
        QFETCH(QString, text);
        QFETCH(QString, datei);
        QFETCH(QString, pfad);
        QCOMPARE(nebendaten::dokumentPfad(ordner, text, datei), pfad);
    }

    void alternativPfade_data() {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<QString>("pfad");
        QTest::newRow("ohne Ordner") << ""
                                     << "/archiv/x.pdf"
                                     << "/archiv/x.pdf";
        QTest::newRow("Ordner, letzter Teil") << "/srv/alt"
                                              << "/archiv/2020/x.pdf"
                                              << "/srv/alt/x.pdf";
        QTest::newRow("Windows-Pfad") << "/srv/alt"
                                      << "C:\\archiv\\x.pdf"
                                      << "/srv/alt/x.pdf";
        QTest::newRow("nur Ordner") << "/srv/alt"
                                    << "/archiv/"
                                    << "";
        QTest::newRow("..") << "/srv/alt"
                            << "/archiv/.."
                            << "";
    }
    void alternativPfade() {
        QFETCH(QString, ordner);
        QFETCH(QString, text2);
        QFETCH(QString, pfad);
        QCOMPARE(nebendaten::alternativPfad(ordner, text2), pfad);
    }

    // "Löschen" asks with "Nein" as the default; "Nein" keeps the row, OK deletes the current row of
    // the current address only; an empty tab asks nothing.
    void loeschenFragt() {
        Fixture f;
        f.gehe("Abel");
        QCOMPARE(DM1->tblDoku1.recordCount(), 2);
        f.msgs.answer(ui::mrNo);
        f.w->befehle().fuehreAus("SpeedButton15");
        QCOMPARE(f.msgs.texts(), QStringList{"...Dokument wirklich löschen?..."});
        QCOMPARE(f.msgs.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(f.anzahl("do"), 3);
        f.msgs.answer(ui::mrOk);
        f.w->befehle().fuehreAus("SpeedButton15");
        QCOMPARE(f.anzahl("do"), 2);
        QCOMPARE(f.anzahl("do", "Adr1Lfdnr = 2"), 1);
        QCOMPARE(DM1->tblDoku1.recordCount(), 1);
        f.msgs.answer(ui::mrOk);
        f.w->befehle().fuehreAus("SpeedButton62");
        QCOMPARE(f.anzahl("ko"), 0);
        // Nothing left on the tab: no question.
        f.msgs.clear();
        f.w->befehle().fuehreAus("SpeedButton62");
        f.w->befehle().fuehreAus("SpeedButton23");
        QVERIFY(f.msgs.texts().isEmpty());
    }

    // "Aufrufen" opens the document through the desktop, from the documents folder when one is set;
    // a missing file or a name leading out of the folder says so and opens nothing.
    void dokumentAufrufen() {
        Fixture f;
        shell::testing::ShellRecorder shellAufrufe;
        const QString ordner = f.path("doku");
        QDir().mkpath(ordner);
        QFile datei(ordner + "/angebot.odt");
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.close();
        f.setEinst("DoPfad", ordner);
        f.gehe("Abel");
        DM1->tblDoku1.first();
        f.w->befehle().fuehreAus("SpeedButton63");
        QCOMPARE(shellAufrufe.urls(), QList<QUrl>{QUrl::fromLocalFile(ordner + "/angebot.odt")});
        QVERIFY(f.msgs.texts().isEmpty());
        DM1->tblDoku1.next(); // "../../etc/passwd"
        f.w->befehle().fuehreAus("SpeedButton63");
        QCOMPARE(shellAufrufe.urls().size(), 1);
        QCOMPARE(f.msgs.texts(), QStringList{"...Pfad und/oder Dokument nicht gefunden...\n"});
        // The alternative file is looked for under its last name part in the alternative folder.
        f.msgs.clear();
        f.setEinst("ADoPfad", ordner);
        DM1->tblDoku1.first();
        f.w->befehle().fuehreAus("SpeedButton66");
        QCOMPARE(f.msgs.texts(), QStringList{"...Alternativpfad und/oder Dokument nicht gefunden...\n"});
        QCOMPARE(f.msgs.shown().first().type, ui::MsgType::Error);
        QFile alt(ordner + "/angebot-alt.odt");
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.close();
        f.w->befehle().fuehreAus("SpeedButton66");
        QCOMPARE(shellAufrufe.urls().last(), QUrl::fromLocalFile(ordner + "/angebot-alt.odt"));
    }

    // The note: the editor gets the file and the address's link number (its opener makes or finds the
    // supplement row). An unnumbered address gets no row shared with the others.
    void notiz() {
        Fixture f;
        Attrappen fenster;
        QList<qint64> gezeigt;
        fenster.add("TZeigeMemo1", [&](const Fensterregister::Aufruf& a) {
            [&] { QCOMPARE(a.tag, 0); }();
            [&] { QCOMPARE(a.datei, kDatei); }();
            gezeigt << a.adr1Lfdnr;
            return 1;
        });
        f.gehe("Berg");
        QCOMPARE(f.anzahl("zu", "Adr1Lfdnr = 2"), 0);
        f.w->befehle().fuehreAus("cxDBMemo2DblClick");
        // A double click on the note runs the same command.
        QTest::mouseDClick(f.w->cxDBMemo2->viewport(), Qt::LeftButton);
        QCOMPARE(gezeigt, (QList<qint64>{2, 2}));
        QVERIFY(!DM1->tblTable2.active());
        f.gehe("Cramer");
        f.w->befehle().fuehreAus("cxDBMemo2DblClick");
        QCOMPARE(gezeigt.size(), 2);
        QCOMPARE(f.anzahl("zu", "Adr1Lfdnr < 1"), 0);
        QCOMPARE(f.msgs.texts().size(), 1);
    }

    // The contact persons and secondary addresses of an address without link number: the opener gives
    // it one first (counter and row together) and shows the rows under it, not those under 0, which
    // would belong to every unnumbered address. Opened again, the address keeps its number; a numbered
    // address draws nothing.
    void nebenzeilenOhneNummer_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("tabelle");
        QTest::newRow("Nebenadressen, Menü") << "NebenadressefrdieaktuelleAdresse1"
                                             << "TAdrNebenAdr1"
                                             << "Nn";
        QTest::newRow("Nebenadressen, Knopf") << "SpBtnNebenAdr1"
                                              << "TAdrNebenAdr1"
                                              << "Nn";
        QTest::newRow("Ansprechpartner, Knopf") << "SpBtnAnsprechP1"
                                                << "TAdrAnsprech1"
                                                << "as";
    }
    void nebenzeilenOhneNummer() {
        QFETCH(QString, befehl);
        QFETCH(QString, klasse);
        QFETCH(QString, tabelle);
        Fixture f;
        f.d5().exec(R"(INSERT INTO "Kunden-Nord" (Name, Adr1Lfdnr) VALUES ('Dorn', 0))");
        f.d4().exec(R"(UPDATE "Kunden-Nordnr" SET Nummer = 7)");
        f.d4().exec(QStringLiteral(R"(INSERT INTO "Kunden-Nord%1" (Adr1Lfdnr, Name) VALUES (0, 'geteilt'))")
                        .arg(tabelle));
        DM1->tblQAdresse1.refresh();
        f.w->EnableMenues();
        Attrappen fenster;
        QStringList gezeigt;
        fenster.add(klasse, [&](const Fensterregister::Aufruf& a) {
            // The rows the window's opener lists: those under the handed link number.
            const QString t = a.datei + tabelle;
            const int zeilen =
                f.d4()
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE Adr1Lfdnr = ?").arg(t), {},
                            {a.adr1Lfdnr})
                    .toInt();
            gezeigt << QStringLiteral("%1 %2 %3:%4")
                           .arg(DM1->tblQAdresse1.fieldByName("Name").asString(), t)
                           .arg(a.adr1Lfdnr)
                           .arg(zeilen);
            return 1;
        });
        const auto nummer = [&](const QString& name) {
            return f.d5()
                .scalar(R"(SELECT Adr1Lfdnr FROM "Kunden-Nord" WHERE Name = ?)", {}, {name})
                .toLongLong();
        };
        f.gehe("Cramer");
        f.w->befehle().fuehreAus(befehl);
        f.w->befehle().fuehreAus(befehl);
        f.gehe("Abel");
        f.w->befehle().fuehreAus(befehl);
        const QString t = kDatei + tabelle;
        QCOMPARE(gezeigt,
                 (QStringList{"Cramer " + t + " 8:0", "Cramer " + t + " 8:0", "Abel " + t + " 1:0"}));
        QCOMPARE(nummer("Cramer"), qint64(8));
        QCOMPARE(nummer("Dorn"), qint64(0));
        QCOMPARE(f.d4().scalar(R"(SELECT Nummer FROM "Kunden-Nordnr")").toInt(), 8);
        QCOMPARE(f.anzahl(tabelle, "Adr1Lfdnr = 0"), 1);
        QCOMPARE(f.msgs.texts(), QStringList());
    }

    // "Neu" and "Bearbeiten" show the entry dialog on the work table of the tab, with the editors for
    // contacts; "Bearbeiten" stands on the row of the tab. Both tables are closed afterwards.
    void eingabeDialoge_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<bool>("bearbeiter");
        QTest::newRow("Dokument neu") << "SpeedButton10"
                                      << "TNewDokument1"
                                      << "neues Dokument" << 0 << "do" << false;
        QTest::newRow("Dokument ändern") << "SpeedButton14"
                                         << "TNewDokument1"
                                         << "Dokument bearbeiten" << 1 << "do" << false;
        QTest::newRow("Kontakt neu") << "SpeedButton17"
                                     << "TNewKontakt1"
                                     << "neuer Kontakt" << 0 << "ko" << true;
        QTest::newRow("Kontakt ändern") << "SpeedButton61"
                                        << "TNewKontakt1"
                                        << "Kontakt bearbeiten" << 1 << "ko" << true;
        QTest::newRow("Ansprechpartner neu") << "SpeedButton21"
                                             << "TNeuAnsprechPart1"
                                             << "neuer Ansprechpartner" << 0 << "as" << true;
    }
    void eingabeDialoge() {
        QFETCH(QString, befehl);
        QFETCH(QString, klasse);
        QFETCH(QString, caption);
        QFETCH(int, tag);
        QFETCH(QString, tabelle);
        QFETCH(bool, bearbeiter);
        Fixture f;
        Attrappen fenster;
        int gezeigt = 0;
        fenster.add(klasse, [&](const Fensterregister::Aufruf& a) {
            ++gezeigt;
            [&] {
                QCOMPARE(a.caption, caption);
                QCOMPARE(a.tag, tag);
                QCOMPARE(DM1->tblTable2.tableName(), kDatei + tabelle);
                QVERIFY(DM1->tblTable2.active());
                QCOMPARE(DM1->tblBearb1.active(), bearbeiter);
                db::Table& detail = tabelle == "do" ? DM1->tblDoku1 : DM1->tblKontakt1;
                if (tag == 1) QCOMPARE(DM1->tblTable2.currentKey(), detail.currentKey());
                // The dialog reads its rows itself from the file, the address and the record's key.
                QCOMPARE(a.datei, kDatei);
                QCOMPARE(a.lfdnr, DM1->tblQAdresse1.currentKey());
                QCOMPARE(a.adr1Lfdnr, qint64(1));
                QCOMPARE(a.schluessel, tag == 1 ? detail.currentKey() : qint64(-1));
            }();
            return 1;
        });
        f.gehe("Abel");
        DM1->tblDoku1.last();
        f.w->befehle().fuehreAus(befehl);
        QCOMPARE(gezeigt, 1);
        QVERIFY(!DM1->tblTable2.active());
        QVERIFY(!DM1->tblBearb1.active());
        // Unnumbered address: a new record would belong to every unnumbered address.
        f.gehe("Cramer");
        f.w->befehle().fuehreAus(befehl);
        QCOMPARE(gezeigt, 1);
    }

    // With the records library's dialogs: "Neu" stores a contact of the current address, "Bearbeiten"
    // changes the tab's document.
    void dialogeEcht() {
        Fixture f;
        Fensterregister register_;
        Befehlsregister befehle;
        registriereRecords(register_, befehle);
        Attrappen fenster;
        for (const char* klasse : {"TNewKontakt1", "TNewDokument1"})
            fenster.add(klasse, [&register_, klasse](const Fensterregister::Aufruf& a) {
                return register_.zeige(klasse, a);
            });
        const QString pfad = f.w->datenbanken().TdbDatabase4.location(); // a file that exists
        ui::testing::DialogScript s;
        s.on("NewKontakt1", [](QDialog* d) {
            auto* art = d->findChild<QComboBox*>("cxComboBox1");
            art->lineEdit()->selectAll();
            QTest::keyClicks(art->lineEdit(), "Besuch");
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        s.on("NewDokument1", [&pfad](QDialog* d) {
            auto* dok = d->findChild<QLineEdit*>("cxTextEdit3");
            QCOMPARE(dok->text(), QString("/daten/briefe/angebot.odt"));
            dok->selectAll();
            QTest::keyClicks(dok, pfad);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        f.gehe("Abel");
        f.w->befehle().fuehreAus("SpeedButton17");
        // The tab and the list show the new contact and the stamp at once.
        QCOMPARE(DM1->tblKontakt1.recordCount(), 2);
        QCOMPARE(DM1->tblQAdresse1.fieldByName("Geaendert").asDate(), QDate::currentDate());
        DM1->tblDoku1.first();
        f.w->befehle().fuehreAus("SpeedButton14");
        QCOMPARE(s.pendingHandlers(), 0);
        QCOMPARE(f.anzahl("ko", "Adr1Lfdnr = 1 AND ALfdnr = 1 AND Art = 'Besuch'"), 1);
        QCOMPARE(f.anzahl("do", "Adr1Lfdnr = 1 AND Text = '" + pfad + "'"), 1);
        QCOMPARE(f.msgs.texts(), QStringList());
    }
};

QTEST_MAIN(TestNebendaten)
#include "test_nebendaten.moc"
