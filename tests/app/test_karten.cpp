// Own field names on list columns and card edits, the card views and the detail tabs of the main window,
// the field-name rows of a new file and the resubmission command of the View menu.
#include "Screenshots.h"
#include "addresses/Adressbefehle.h"
#include "core/Befehlsregister.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "mainwindow/AboutB1.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataSetModel.h"
#include "platform/grid/LayoutFile.h"
#include "platform/grid/Navigator.h"
#include "platform/ui/MessageDlg.h"

#include "platform/ui/Modal.h"
#include <QAbstractItemModelTester>

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden-2024");

const char* const kFirmen[] = {"Müller Haustechnik",       "Bäckerei Schröder", "Optik Weiß",
                               "Kanzlei Brandt & Partner", "Elektro Özdemir",   "Gärtnerei Lindenhof",
                               "Autohaus Krüger",          "Praxis Dr. Albers"};
const char* const kOrte[][2] = {{"20095", "Hamburg"}, {"80331", "München"}, {"50667", "Köln"},
                                {"04109", "Leipzig"}, {"28195", "Bremen"},  {"90402", "Nürnberg"}};
const char* const kNamen[][2] = {{"Anna", "Schulz"},   {"Jörg", "Meier"},  {"Sabine", "Koch"},
                                 {"Thomas", "Wagner"}, {"Ülkü", "Yilmaz"}, {"Heinz", "Groß"}};

// An address file with n addresses; every address has a supplement row, every third address two
// contacts, every fifth a document and a contact person.
void fuelleDatei(TSeite01& w, int n) {
    CreateAdressDatei(kDatei);
    db::Database& adr = w.datenbanken().TdbDatabase5;
    db::Database& neben = w.datenbanken().TdbDatabase4;
    db::Database::Transaction ta(adr, true);
    db::Database::Transaction tn(neben, true);
    for (int i = 1; i <= n; ++i) {
        const auto& ort = kOrte[i % 6];
        const auto& name = kNamen[i % 6];
        adr.exec(
            "INSERT INTO \"" + kDatei +
                "\" (Adr1Lfdnr, Firma1, Firma2, Branche, Land, Plz, Ort, Strasse, Anrede, Vorname, Name, "
                "BAnrede, KdNr, Fon1, Fax1, Mobil1, EMail1, Internet1, GebDat, Erfasst, Geaendert, Bank, "
                "IBAN, "
                "BIC, LUmsatz, Sperre, Marke, WVLDa, WVLGrund, Eigene1, Eigene3) VALUES (:n, :f1, :f2, :br, "
                "'Deutschland', :plz, :ort, :str, :anr, :vn, :nn, :ba, :kd, :fon, :fax, :mob, :mail, :web, "
                ":geb, :erf, :gea, 'Sparkasse', :iban, 'SPKADE2HXXX', :lu, :sp, :mk, 0, :grund, :e1, :e3)",
            {{":n", i},
             {":f1", QString::fromUtf8(kFirmen[i % 8])},
             {":f2", i % 4 == 0 ? QStringLiteral("Niederlassung Nord") : QString()},
             {":br", i % 2 ? QStringLiteral("Handwerk") : QStringLiteral("Dienstleistung")},
             {":plz", QLatin1String(ort[0])},
             {":ort", QString::fromUtf8(ort[1])},
             {":str", QStringLiteral("Lindenstraße %1").arg(i % 120 + 1)},
             {":anr", i % 2 ? QStringLiteral("Frau") : QStringLiteral("Herr")},
             {":vn", QString::fromUtf8(name[0])},
             {":nn", QString::fromUtf8(name[1])},
             {":ba", QStringLiteral("Sehr geehrte Damen und Herren")},
             {":kd", QStringLiteral("K-%1").arg(10000 + i)},
             {":fon", QStringLiteral("040 %1").arg(300000 + i * 7)},
             {":fax", QStringLiteral("040 %1-9").arg(300000 + i * 7)},
             {":mob", QStringLiteral("0171 %1").arg(5550000 + i)},
             {":mail", QStringLiteral("info%1@beispiel.de").arg(i)},
             {":web", QStringLiteral("www.beispiel%1.de").arg(i)},
             {":geb", QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate)},
             {":erf", QDate(2023, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate)},
             {":gea", QDate(2024, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate)},
             {":iban", QStringLiteral("DE12 2005 0550 %1").arg(1000000 + i)},
             {":lu", QDate(2024, 6, 1 + i % 28).toString(Qt::ISODate)},
             {":sp", i % 7 == 0 ? 1 : 0},
             {":mk", i % 3 == 0 ? 1 : 0},
             {":grund", i % 9 == 0 ? QStringLiteral("Angebot nachfassen") : QString()},
             {":e1", QStringLiteral("Kategorie %1").arg(QChar('A' + i % 3))},
             {":e3", QStringLiteral("Stufe %1").arg(i % 5)}});
        neben.exec("INSERT INTO \"" + kDatei +
                       "zu\" (Adr1Lfdnr, Notiz, Notiz2, AdrBild) VALUES (:n, :a, :b, :c)",
                   {{":n", i},
                    {":a", QStringLiteral("Stammkunde seit %1.").arg(2000 + i % 20)},
                    {":b", QStringLiteral("Notiz zu Adresse %1").arg(i)},
                    {":c", QStringLiteral("bilder/adresse%1.png").arg(i)}});
        if (i % 3 == 1)
            for (int k = 0; k < 2; ++k)
                neben.exec(
                    "INSERT INTO \"" + kDatei +
                        "ko\" (Adr1Lfdnr, Datum, Art, Bemerkung, Zeit, Bearbeiter, Text) VALUES (:n, :d, "
                        ":a, :b, '10:30:00', 'Meier', :t)",
                    {{":n", i},
                     {":d", QDate(2024, 3, 1 + k).toString(Qt::ISODate)},
                     {":a", k ? QStringLiteral("Besuch") : QStringLiteral("Telefon")},
                     {":b", QStringLiteral("Rückfrage Angebot")},
                     {":t", QStringLiteral("Gesprächsnotiz %1/%2").arg(i).arg(k)}});
        if (i % 5 == 1) {
            neben.exec("INSERT INTO \"" + kDatei +
                           "do\" (Adr1Lfdnr, Anlage, Art, Text, Datei, Bearbeiter) VALUES (:n, "
                           "'2024-02-01T09:00:00', "
                           "'Brief', 'Angebot', 'angebot.pdf', 'Meier')",
                       {{":n", i}});
            neben.exec("INSERT INTO \"" + kDatei +
                           "as\" (Adr1Lfdnr, Name, Vorname, Fon1, Notiz) VALUES (:n, 'Berger', "
                           "'Klaus', '040 1234', :notiz)",
                       {{":n", i}, {":notiz", QStringLiteral("Einkauf, Adresse %1").arg(i)}});
        }
    }
    tn.commit();
    ta.commit();
}

int spalte(TSeite01& w, int nummer) {
    return nummer - 1;
} // list column 1 .. 68, 0-based

} // namespace

class TestKarten : public QObject {
    Q_OBJECT
private slots:
    // The address library's handlers, as main() registers them.
    void initTestCase() { registriereAdressbefehle(Befehlsregister::instanz()); }

    void init() { DM2 = nullptr; }

    // Opening a file creates its field-name rows; the own columns show the field names; the cards
    // and detail tabs show the current row of the list.
    void oeffnenZeigtNamenKartenUndDetails() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 30);
        msgs.clear();
        f.w->OpenAdressDatei(kDatei);
        QVERIFY(DateiOffen);
        QVERIFY(msgs.texts().isEmpty());
        QVERIFY(!DM2);
        db::Database& adrdat = f.w->datenbanken().TdbDatabase3;
        QCOMPARE(
            adrdat.scalar("SELECT COUNT(*) FROM fielddef1 WHERE Dateiname = :d", {{":d", kDatei}}).toInt(),
            1);
        QCOMPARE(
            adrdat.scalar("SELECT COUNT(*) FROM fielddef2 WHERE Dateiname = :d", {{":d", kDatei}}).toInt(),
            1);
        QCOMPARE(adrdat.scalar("SELECT Feldname24 FROM fielddef1").toString(), QString("Eigene24"));

        grid::DataGrid* g = f.w->DBGrid1;
        for (int k : {1, 3, 24}) {
            const QString name = QStringLiteral("Eigene%1").arg(k);
            QCOMPARE(g->model()->headerData(spalte(*f.w, 44 + k), Qt::Horizontal).toString(), name);
            QCOMPARE(g->columns().at(spalte(*f.w, 44 + k)).fieldName, name);
            QCOMPARE(f.w->kartenLabel(45 + k)->text(), name);
            QCOMPARE(f.w->kartenFeld(45 + k), name);
        }

        db::Query& q = DM1->tblQAdresse1;
        q.first();
        q.setRecNo(4); // address 4: two contacts, a document, a contact person
        f.w->aktualisiereKarten();
        // The detail grids' models pass Qt's model checks while the list moves.
        QAbstractItemModelTester pruefer1(f.w->cxGridDBTableView1->model(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester pruefer2(f.w->cxGridDBTableView2->model(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString firma = q.fieldByName("Firma1").asString();
        QCOMPARE(f.w->kartenEdit(1)->text(), firma);
        QCOMPARE(f.w->kartenEdit(16)->text(), q.fieldByName("Name").asString());
        QCOMPARE(f.w->kartenEdit(20)->text(), q.fieldByName("GebDat").asDate().toString("dd.MM.yyyy"));
        QCOMPARE(f.w->kartenEdit(43)->text(), q.fieldByName("LUmsatz").asDate().toString("dd.MM.yyyy"));
        QVERIFY(!f.w->kartenEdit(43)->text().isEmpty());
        QCOMPARE(f.w->kartenEdit(46)->text(), q.fieldByName("Eigene1").asString());
        const qint64 nr = q.fieldByName("Adr1Lfdnr").asLargeInt();
        QCOMPARE(f.w->kartenEdit(23)->text(), QStringLiteral("bilder/adresse%1.png").arg(nr));
        QCOMPARE(f.w->findChild<QTextEdit*>("cxDBMemo2")->toPlainText(),
                 QStringLiteral("Notiz zu Adresse %1").arg(nr));
        QCOMPARE(f.w->findChild<QCheckBox*>("cxDBCheckBox3")->isChecked(),
                 q.fieldByName("Marke").asBoolean());
        QCOMPARE(f.w->findChild<QLineEdit*>("cxDBTextEdit1")->text(), q.fieldByName("Erfasst").asString());
        QCOMPARE(f.w->findChild<grid::Navigator*>("cxDBNavigator2")->infoText(), QString("4 von 30"));
        QCOMPARE(f.w->cxGridDBTableView2->model()->rowCount(), nr % 3 == 1 ? 2 : 0);
        QCOMPARE(f.w->cxGridDBTableView1->model()->headerData(0, Qt::Horizontal).toString(),
                 QString("Datum/Zeit"));

        // The cards follow the list as it moves.
        q.next();
        QTest::qWait(1);
        QCOMPARE(f.w->kartenEdit(1)->text(), q.fieldByName("Firma1").asString());
        const qint64 nr2 = q.fieldByName("Adr1Lfdnr").asLargeInt();
        QCOMPARE(f.w->findChild<QTextEdit*>("cxDBMemo1")->toPlainText(),
                 QStringLiteral("Stammkunde seit %1.").arg(2000 + nr2 % 20));
        QCOMPARE(f.w->cxGridDBTableView2->model()->rowCount(), nr2 % 3 == 1 ? 2 : 0);

        // The contact person's note, read-only, follows the contact person of the current address.
        auto* notiz = f.w->findChild<QTextEdit*>("cxDBMemo4");
        QVERIFY(notiz && notiz->isReadOnly());
        QVERIFY(q.locate("Adr1Lfdnr", 6));
        QTest::qWait(1);
        QCOMPARE(notiz->toPlainText(), QString("Einkauf, Adresse 6"));
        QVERIFY(q.locate("Adr1Lfdnr", 7));
        QTest::qWait(1);
        QVERIFY(notiz->toPlainText().isEmpty());
    }

    // After own columns were renamed (field and fielddef1 row), the list columns, the card labels and the
    // card edits carry the new names and show the renamed fields; an empty name shows nothing, except on
    // the last card edit, which keeps Eigene24.
    void umbenannteFelderAufSpaltenUndKarten() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 12);
        f.w->OpenAdressDatei(kDatei);
        f.w->CloseAdressDatei();

        db::Database& adr = f.w->datenbanken().TdbDatabase5;
        adr.renameField(kDatei, "Eigene3", "Umsatzklasse");
        f.w->datenbanken().TdbDatabase3.exec("UPDATE fielddef1 SET Feldname3 = 'Umsatzklasse', Feldname5 = "
                                             "'', Feldname24 = '' WHERE Dateiname = :d",
                                             {{":d", kDatei}});
        adr.exec("UPDATE \"" + kDatei + "\" SET Eigene24 = 'letzte Spalte'");
        msgs.clear();
        f.w->OpenAdressDatei(kDatei);
        QVERIFY(DialogErfolg);
        QVERIFY(msgs.texts().isEmpty());

        grid::DataGrid* g = f.w->DBGrid1;
        auto caption = [&](int nummer) {
            return g->model()->headerData(spalte(*f.w, nummer), Qt::Horizontal).toString();
        };
        auto feld = [&](int nummer) { return g->columns().at(spalte(*f.w, nummer)).fieldName; };
        QCOMPARE(caption(47), QString("Umsatzklasse"));
        QCOMPARE(feld(47), QString("Umsatzklasse"));
        QCOMPARE(f.w->kartenLabel(48)->text(), QString("Umsatzklasse"));
        QCOMPARE(f.w->kartenFeld(48), QString("Umsatzklasse"));
        db::Query& q = DM1->tblQAdresse1;
        q.first();
        f.w->aktualisiereKarten();
        const QString wert = q.fieldByName("Umsatzklasse").asString();
        QVERIFY(wert.startsWith("Stufe"));
        QCOMPARE(f.w->kartenEdit(48)->text(), wert);
        QCOMPARE(g->model()->displayText(0, spalte(*f.w, 47)), wert);

        // Empty names: no caption, no field.
        QCOMPARE(caption(49), QString());
        QCOMPARE(feld(49), QString());
        QCOMPARE(f.w->kartenLabel(50)->text(), QString());
        QCOMPARE(f.w->kartenEdit(50)->text(), QString());
        QCOMPARE(feld(68), QString());
        QCOMPARE(f.w->kartenFeld(69), QString("Eigene24"));
        QCOMPARE(f.w->kartenEdit(69)->text(), QString("letzte Spalte"));

        // The detail tabs are bound to the file's tables again.
        QCOMPARE(f.w->cxGridDBTableView2->model()->objectName(), QString("SKontakt1"));
        QVERIFY(DM1->tblKontakt1.active());
    }

    // A fielddef1 row without its fielddef2 row leaves captions and bindings as they were.
    void ohneZweiteZeileBleibtAllesWieEsWar() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 3);
        f.w->OpenAdressDatei(kDatei);
        f.w->datenbanken().TdbDatabase3.exec("UPDATE fielddef1 SET Feldname1 = 'Neu' WHERE Dateiname = :d; ",
                                             {{":d", kDatei}});
        f.w->datenbanken().TdbDatabase3.exec("DELETE FROM fielddef2");
        msgs.clear();
        f.w->ApplyFeldnamen(kDatei);
        QVERIFY(!DialogErfolg);
        QCOMPARE(f.w->kartenLabel(46)->text(), QString("Eigene1"));
        QCOMPARE(f.w->kartenFeld(46), QString("Eigene1"));
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(!DM2);
    }

    // Each card edit is visible exactly when the list column of its field is.
    void kartenFolgenDerSpaltensichtbarkeit() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 3);
        f.w->OpenAdressDatei(kDatei);
        f.w->DBGrid1->setColumnVisible("Ort", false);
        f.w->DBGrid1->setColumnVisible("Eigene3", false);
        f.w->SyncKartenfelderMitSpalten();
        QVERIFY(f.w->kartenEdit(7)->isHidden());
        QVERIFY(f.w->kartenLabel(7)->isHidden());
        QVERIFY(f.w->kartenEdit(48)->isHidden());
        QVERIFY(!f.w->kartenEdit(6)->isHidden());
        QVERIFY(!f.w->kartenEdit(23)->isHidden()); // the picture path has no list column

        // One field at a time, as the caller hands it over; the comparison is exact.
        AuswahlKurz = "ort";
        HilfsFlag = true;
        f.w->SyncKartenfeldSichtbarkeit();
        QVERIFY(f.w->kartenEdit(7)->isHidden());
        AuswahlKurz = "Ort";
        f.w->SyncKartenfeldSichtbarkeit();
        QVERIFY(!f.w->kartenEdit(7)->isHidden());
        QVERIFY(!f.w->kartenLabel(7)->isHidden());
    }

    // Detail tables that cannot be opened: the message, three detail tables closed, the list stays open.
    void fehlendeNebendateien() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 3);
        f.w->OpenAdressDatei(kDatei);
        DM1->tblKontakt1.close();
        f.w->datenbanken().TdbDatabase4.deleteTable(kDatei + "ko");
        msgs.clear();
        f.w->OpenDetailTabellen(kDatei);
        QCOMPARE(msgs.texts(),
                 QStringList{"Kann Nebendateien nicht öffnen!\nStarten Sie das Programm nochmals um "
                             "den Fehler zu beheben."});
        QVERIFY(!DM1->tblDoku1.active());
        QVERIFY(!DM1->tblKontakt1.active());
        QVERIFY(!DM1->tblAnsprech1.active());
        QVERIFY(DateiOffen);
        QVERIFY(DM1->tblQAdresse1.active());

        // An empty name only binds the grids again.
        msgs.clear();
        f.w->OpenDetailTabellen(QString());
        QVERIFY(msgs.texts().isEmpty());
        QCOMPARE(f.w->cxGridDBTableView1->model()->objectName(), QString("SDoku1"));
    }

    // Stored layouts of the contacts and documents grids apply when the program started without an
    // open file, once a file is opened, and stay across a reopening.
    void detailLayoutsOhneOffeneDatei() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 10);
        f.w->CloseAdressDatei();
        MainWindowFixture::setStamm2("ADatei", QString());
        DM1->tblEinst1.first();
        const QString lp = DM1->tblEinst1.fieldByName("LPDaten").asString();
        // The shutdown writes the layouts beside the window; the stored one is written after them.
        f.w->FormClose();
        f.w.reset();
        grid::finishLayoutWrites();
        {
            QSettings s(grid::DataGrid::layoutPath(lp, "KontGrid1"), QSettings::IniFormat);
            s.beginWriteArray("Columns");
            const char* const felder[] = {"Bemerkung", "Datum", "Art"};
            for (int i = 0; i < 3; ++i) {
                s.setArrayIndex(i);
                s.setValue("Field", felder[i]);
                s.setValue("Index", i);
                s.setValue("Width", i == 1 ? 177 : 90);
                s.setValue("Visible", i != 2);
            }
            s.endArray();
        }
        f.neuesFenster();
        f.w->FormActivate();
        QVERIFY(!DateiOffen);
        for (int runde = 0; runde < 2; ++runde) {
            f.w->OpenAdressDatei(kDatei);
            QVERIFY(DateiOffen);
            QHeaderView* h = f.w->cxGridDBTableView2->horizontalHeader();
            auto* m = qobject_cast<grid::DataSetModel*>(f.w->cxGridDBTableView2->model());
            QVERIFY(m);
            QCOMPARE(h->logicalIndex(0), m->columnOfField("Bemerkung"));
            QCOMPARE(h->sectionSize(m->columnOfField("Datum")), 177);
            QVERIFY(h->isSectionHidden(m->columnOfField("Art")));
        }
    }

    // Commands whose windows are not built stay inactive; with a window they prepare its data.
    void ansprechpartnerDerAktuellenAdresse() {
        {
            MainWindowFixture f;
            QVERIFY(f.w->action("SpBtnAnsprechP1") && !f.w->befehle().gebaut("SpBtnAnsprechP1"));
        }
        struct Gesehen {
            QString tabelle;
            qint64 adresse = -1;
            int zeilen = -1;
            bool bearbeitbar = false;
        };
        QList<Gesehen> gesehen;
        Attrappen fenster;
        MainWindowFixture f;
        fenster.add("TAdrAnsprech1", [&](const Fensterregister::Aufruf& a) {
            // The window's opener lists the rows under the handed link number of the current address.
            const QString tabelle = a.datei + "as";
            const int zeilen =
                f.w->datenbanken()
                    .TdbDatabase4
                    .scalar("SELECT COUNT(*) FROM \"" + tabelle + "\" WHERE Adr1Lfdnr = ?", {}, {a.adr1Lfdnr})
                    .toInt();
            gesehen << Gesehen{tabelle, a.adr1Lfdnr, zeilen,
                               a.lfdnr == DM1->tblQAdresse1.fieldByName("Lfdnr").asLargeInt()};
            return 0;
        });
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 6);
        f.w->OpenAdressDatei(kDatei);
        f.w->EnableMenues();
        msgs.clear();
        QAction* knopf = f.w->action("SpBtnAnsprechP1");
        QVERIFY(knopf->isEnabled());
        QVERIFY(!f.w->action("AnsprechpartnerfrdieaktuelleAdresse1")->isVisible());
        db::Query& q = DM1->tblQAdresse1;
        QVERIFY(q.locate("Adr1Lfdnr", 6));
        knopf->trigger();
        QVERIFY(q.locate("Adr1Lfdnr", 2));
        knopf->trigger();
        QCOMPARE(gesehen.size(), 2);
        QCOMPARE(gesehen[0].tabelle, kDatei + "as");
        QCOMPARE(gesehen[0].adresse, 6);
        QCOMPARE(gesehen[0].zeilen, 1);
        QVERIFY(gesehen[0].bearbeitbar);
        QCOMPARE(gesehen[1].zeilen, 0); // no contact persons: the window still opens, with an empty list
        QVERIFY(!DM1->Table2.active());
        QVERIFY(msgs.texts().isEmpty());
    }

    // Contacts of a date range cover the whole file; afterwards the detail tab shows its rows again.
    void kontaktdatenEinesZeitraums() {
        QString caption, tabelle;
        QDate von, bis;
        bool detailZu = false;
        Attrappen fenster;
        fenster.add("TZeigAllKdKontakt1", [&](const Fensterregister::Aufruf& a) {
            caption = a.caption;
            tabelle = a.datei;
            von = a.von;
            bis = a.bis;
            detailZu = !DM1->tblKontakt1.active();
            return 0;
        });
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        f.w->FormActivate();
        fuelleDatei(*f.w, 6);
        f.w->OpenAdressDatei(kDatei);
        f.w->EnableMenues();
        QVERIFY(DM1->tblQAdresse1.locate("Adr1Lfdnr", 4));
        const int vorher = DM1->tblKontakt1.recordCount();
        QCOMPARE(vorher, 2);
        dialoge.on("StatDat1", [](QDialog* d) {
            d->findChild<QDateEdit*>("DateEdit1")->setDate(QDate(2024, 3, 1));
            d->findChild<QDateEdit*>("DateEdit2")->setDate(QDate(2024, 3, 31));
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        f.w->action("Kontaktdaten1")->trigger();
        QCOMPARE(caption, QString("Kontaktdaten von 01.03.2024 - bis 31.03.2024"));
        QCOMPARE(tabelle, kDatei);
        QCOMPARE(von, QDate(2024, 3, 1));
        QCOMPARE(bis, QDate(2024, 3, 31));
        QVERIFY(detailZu);
        QVERIFY(DM1->tblKontakt1.active());
        QVERIFY(!DM1->tblTable2.active());
        QCOMPARE(DM1->tblKontakt1.recordCount(), vorher);
        QCOMPARE(f.w->cxGridDBTableView2->model()->rowCount(), vorher);
    }

    // Resubmissions: the window's opener gets the open file; the main window prepares no cursor for it.
    // The hidden turnover item of the current address asks its right only.
    void wiedervorlagedatenUndUmsatzrecht() {
        QStringList dateien;
        Attrappen fenster;
        fenster.add("TZeigWVLGrund1", [&](const Fensterregister::Aufruf& a) {
            dateien << a.datei;
            return 0;
        });
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 5);
        f.w->datenbanken().TdbDatabase5.exec("UPDATE \"" + kDatei + "\" SET WVLDa = 1 WHERE Adr1Lfdnr = 3");
        f.w->OpenAdressDatei(kDatei);
        f.w->EnableMenues();
        msgs.clear();
        f.w->action("Wiedervorlagedaten1")->trigger();
        QCOMPARE(dateien, QStringList{kDatei});
        QVERIFY(!DM1->tblNebenAdr2.active());
        QVERIFY(DM1->tblQAdresse1.active());
        QVERIFY(f.w->action("UmsatzfrdieaktuelleAdresse1") &&
                !f.w->action("UmsatzfrdieaktuelleAdresse1")->isVisible());

        // A logged-in editor without the turnover right is refused with the message.
        f.w->datenbanken().TdbDatabase3.exec("INSERT INTO zugr1 (Bearbeiter) VALUES ('Anna')");
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        pro.fieldByName("PwVor").setAsBoolean(true);
        pro.fieldByName("PName").setAsString("Anna");
        pro.post();
        f.w->action("UmsatzfrdieaktuelleAdresse1")->trigger();
        QCOMPARE(msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
    }

    // The window fits a 1366x768 screen with its frame and still works at 1024x640, where the card
    // pages scroll; each page is saved as a picture for looking at (real window under Xvfb with
    // QT_QPA_PLATFORM=xcb, or offscreen).
    void fenstergroesseUndBildschirmfotos() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 1200);
        f.w->OpenAdressDatei(kDatei);
        f.w->EnableMenues();
        const QSize minimum = f.w->minimumSizeHint().expandedTo(f.w->minimumSize());
        QVERIFY2(minimum.width() <= 1024 && minimum.height() <= 640,
                 qPrintable(QStringLiteral("%1x%2").arg(minimum.width()).arg(minimum.height())));
        f.w->show();
        DM1->tblQAdresse1.setRecNo(4);
        // 1366x768 less a title bar and a panel; then the smallest size that has to work.
        for (const QSize schirm : {QSize(1366, 700), QSize(1024, 640)}) {
            const QSize groesse = screenshots::within(f.w.get(), schirm);
            f.w->resize(groesse);
            QTest::qWait(50);
            QCOMPARE(f.w->size(), groesse);
            QVERIFY(f.w->statusBar()->geometry().bottom() < groesse.height());
            for (int seite = 0; seite < 4; ++seite) {
                f.w->cxPageControl1->setCurrentIndex(seite);
                f.w->cxPageControl2->setCurrentIndex(seite == 0 ? 2 : 3);
                QTest::qWait(20);
                SCREENSHOT_CHECK(f.w.get(), QStringLiteral("belvana-%1x%2-seite%3")
                                                .arg(schirm.width())
                                                .arg(schirm.height())
                                                .arg(seite));
            }
            auto* karte = f.w->findChild<QScrollArea*>("cxTabSheet2Rahmen");
            QVERIFY(karte);
            if (schirm.height() == 640) {
                // The first card page is taller than its place: it scrolls to its last edit.
                f.w->cxPageControl1->setCurrentIndex(1);
                QTest::qWait(20);
                QVERIFY(karte->verticalScrollBar()->maximum() > 0);
            }
        }
        QCOMPARE(f.w->kartenEdit(1)->text(), DM1->tblQAdresse1.fieldByName("Firma1").asString());
        // Counts carry the German digit grouping.
        QCOMPARE(AnzahlAdressen, 1200);
        QCOMPARE(f.w->findChild<QLabel*>("StatusAnzahl")->text(), QString("1.200 Adressen"));
        QVERIFY(f.w->findChild<grid::Navigator*>("cxDBNavigator1")->infoText().endsWith(" von 1.200"));
    }

    // On a real X display the titles are exactly the windows' own: the main window's caption with
    // the file, the information window's "Info", nothing appended by the platform.
    void fenstertitelUnterX11() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("runs on an X display (xvfb-run)");
        TSeite01::richteAnwendungEin();
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        fuelleDatei(*f.w, 20);
        f.w->OpenAdressDatei(kDatei);
        f.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        TAboutB1 info(f.w.get());
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        const auto titel = [](QWidget* w) {
            QProcess xprop;
            xprop.start("xprop", {"-id", QString::number(w->winId()), "_NET_WM_NAME"});
            xprop.waitForFinished(5000);
            const QString aus = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
            const int gleich = aus.indexOf(QLatin1String(" = \""));
            return gleich < 0 ? aus : aus.mid(gleich + 4).chopped(1);
        };
        QCOMPARE(titel(f.w.get()), QString("Kalvors Belvana - Kunden-2024"));
        QCOMPARE(titel(&info), QString("Info"));
    }
};

QTEST_MAIN(TestKarten)
#include "test_karten.moc"
