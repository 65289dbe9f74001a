// The File menu's "eigene &Feldnamen ändern" and "Felder in den &Ausgangszustand setzen", driven
// through the command table of a main window on a real address file: right, address count, the
// workstations' question, the dialog, and the file opened again under the new names with its layout.
#include "fields/FeldnamenBefehle.h"
#include "mainwindow/MainWindowFixture.h"

#include "core/AdressDatei.h"
#include "core/Befehlsregister.h"
#include "core/Zugriff.h"
#include "fields/AenderFName1.h"
#include "fields/Feldumbenennung.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// The SQL texts below write Kunden out literally, as does the message in the last test, so a
// change here must be made there too.
const QString kDatei = QStringLiteral("Kunden");
const QString kFrage =
    QStringLiteral("Feldnamen sollten nur dann geändert werden, wenn nur Sie das Programm zur "
                   "Zeit nutzen.\n\nSind sich sicher, klicken Sie auf OK");
const QString kFrageZurueck =
    QStringLiteral("Feldnamen sollten nur dann zurückgesetzt werden, wenn nur Sie das "
                   "Programm zur Zeit nutzen.\n\nSind sich sicher, klicken Sie auf OK");

// Sets up a main window with one open address file. The order counts: the rows are written before
// OpenAdressDatei, so the list holds them from the start, and netLogIn is filled before any
// command runs. With 0 addresses the loop is skipped and the file opens empty.
struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    ui::testing::DialogScript dialoge;
    explicit Fixture(int adressen = 250) {
        w->FormActivate();
        CreateAdressDatei(kDatei);
        d5().begin(true);
        // Row i carries its own number in each value, so row 1 is "Adresse 1", "a1", "b1". The
        // letter tells later which of the two columns a value came from, whatever that column is
        // called by then.
        for (int i = 1; i <= adressen; ++i)
            d5().exec("INSERT INTO Kunden (Name, Eigene1, Eigene2) VALUES (:n, :a, :b)",
                      {{":n", QString("Adresse %1").arg(i)},
                       {":a", QString("a%1").arg(i)},
                       {":b", QString("b%1").arg(i)}});
        d5().commit();
        // One workstation is the quiet default: the commands then ask nothing, and tests that
        // expect an empty message list rely on it.
        arbeitsplaetze(1);
        w->OpenAdressDatei(kDatei);
        w->EnableMenues();
        // Drops whatever the setup itself reported, so msgs.texts() holds just what the tested
        // command shows.
        msgs.clear();
    }
    db::Database& d3() { return w->datenbanken().TdbDatabase3; }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    void befehl(const char* name) { w->befehle().fuehreAus(QLatin1String(name)); }
    // Replaces the whole of netLogIn, so the call can be repeated with another number; 0 leaves
    // the table empty.
    void arbeitsplaetze(int n) {
        d3().exec("DELETE FROM netLogIn");
        for (int i = 0; i < n; ++i)
            d3().exec("INSERT INTO netLogIn (Arbeitsplatz) VALUES (:a)", {{":a", QString("PC%1").arg(i)}});
    }
    // Reads the names from the columns of the address file, while eintrag reads the definition row
    // in fielddef1. Checking both shows that the two places still agree.
    QStringList eigene() { return feldumbenennung::eigeneSpalten(feldumbenennung::spalten(kDatei)); }
    // k counts from 1, so eintrag(1) is element 0 of eigene(). The number is put into the text
    // because a column name can't be bound as a parameter; the file name is bound.
    QString eintrag(int k) {
        return d3()
            .scalar(QString("SELECT Feldname%1 FROM fielddef1 WHERE Dateiname = :d").arg(k), {{":d", kDatei}})
            .toString();
    }
    // The dialog's next showing: these new names, then OK (twice when `zweimal`) or "&Abbruch".
    void naechsterDialog(const QMap<int, QString>& namen, bool ok = true, bool dannAbbruch = false) {
        // The lambda runs only when the command opens the dialog, long after this call has
        // returned. It therefore captures by value; a reference to `namen` would dangle, since
        // callers pass temporaries.
        dialoge.on("TAenderFName1", [=](QDialog* dlg) {
            auto* d = static_cast<TAenderFName1*>(dlg);
            for (auto it = namen.cbegin(); it != namen.cend(); ++it)
                d->neuEdit(it.key())->setText(it.value());
            if (ok) d->BtnOk1->click();
            // An accepted OK has closed the dialog, a refused or failed one leaves it open.
            // Without this click the dialog would stay open and the command would not return.
            if (dannAbbruch && d->isVisible()) d->BtnAbr1->click();
            if (!ok) d->BtnAbr1->click();
        });
    }
    // The flag alone isn't enough: both the list query and the address table must be active again.
    bool dateiOffen() { return DateiOffen && DM1->tblQAdresse1.active() && DM1->tblAdresse1.active(); }
};

} // namespace

// Each test builds its own Fixture, so no renamed column or dropped table reaches the next one. Qt
// Test pairs a slot with the one of the same name plus _data and runs it once per row, so the two
// must be renamed together.
class TestFeldnamenBefehle : public QObject {
    Q_OBJECT
private slots:
    // The register is a shared instance, so the commands are entered once here and not in each
    // Fixture.
    void initTestCase() { registriereFeldnamenbefehle(Befehlsregister::instanz()); }

    void eintragImMenue() {
        Fixture f(1);
        QAction* a = f.w->action("eigeneFeldnamenndern1");
        QVERIFY(a);
        QCOMPARE(a->text(), "eigene &Feldnamen ändern");
        QVERIFY(a->isEnabled());
        // Not switched with the list: still on without a file.
        f.w->CloseAdressDatei();
        f.w->EnableMenues();
        QVERIFY(a->isEnabled());
        // The reset entry is the counterpart: it goes off without a file, which shows that
        // EnableMenues really did switch the menu.
        QVERIFY(!f.w->action("MDFZurueck1")->isEnabled());
    }

    // The rows of netLogIn decide whether the question comes; only OK leads to the dialog. The file is
    // open again afterwards in every case.
    void arbeitsplaetze_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("dialog");
        // With 0 or 1 rows no question is expected, so the queued answer has no effect on the
        // result.
        QTest::newRow("0") << 0 << int(ui::mrOk) << true;
        QTest::newRow("1") << 1 << int(ui::mrOk) << true;
        QTest::newRow("2, OK") << 2 << int(ui::mrOk) << true;
        QTest::newRow("2, Nein") << 2 << int(ui::mrNo) << false;
    }
    void arbeitsplaetze() {
        QFETCH(int, zeilen);
        QFETCH(int, antwort);
        QFETCH(bool, dialog);
        for (const char* befehl : {"eigeneFeldnamenndern1", "MDFZurueck1"}) {
            // A fresh window for each command, so the reset doesn't start from what the rename
            // left behind.
            Fixture f;
            f.arbeitsplaetze(zeilen);
            f.msgs.answer(antwort);
            const bool umbenennen = QByteArray(befehl) == "eigeneFeldnamenndern1";
            // An empty map with ok = false cancels the dialog at once; here it only matters
            // whether it opened. In the row "2, Nein" the script stays unused.
            if (umbenennen) f.naechsterDialog({}, false);
            f.befehl(befehl);
            QCOMPARE(f.msgs.texts(),
                     zeilen > 1 ? QStringList{umbenennen ? kFrage : kFrageZurueck} : QStringList());
            if (zeilen > 1) QCOMPARE(f.msgs.shown().first().defaultButton, int(ui::mbNo));
            if (umbenennen)
                QCOMPARE(f.dialoge.opened(), dialog ? QStringList{"TAenderFName1"} : QStringList());
            QVERIFY(f.dateiOffen());
        }
    }

    void verweigert_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QStringList>("meldungen");
        QTest::newRow("ohne Recht 50") << "recht" << QStringList{"Zugriff ist nicht erlaubt!"};
        QTest::newRow("keine Adresse")
            << "leer"
            << QStringList{"...um einen Feldnamen zu ändern, muss min. eine Adresse vorhanden sein...\n\n"};
        // The one refusal without a message: with no file open the command simply does nothing.
        QTest::newRow("keine Datei offen") << "zu" << QStringList();
        QTest::newRow("netLogIn fehlt") << "netLogIn" << QStringList{"Datei netLogIn nicht gefunden"};
        QTest::newRow("fielddef1 fehlt") << "fielddef1" << QStringList{"Datei fielddef1 nicht gefunden"};
    }
    void verweigert() {
        QFETCH(QString, fall);
        QFETCH(QStringList, meldungen);
        Fixture f(fall == "leer" ? 0 : 3);
        // The user has to be set up on both sides: PName in the program table and the same name as
        // Bearbeiter in zugr1. The UPDATE needs no WHERE, as the table was just emptied and holds
        // a single row.
        if (fall == "recht") {
            db::Table& pro = DM1->tblPro1;
            pro.first();
            pro.edit();
            pro.fieldByName("PwVor").setAsBoolean(true);
            pro.fieldByName("PName").setAsString("Meier");
            pro.post();
            f.d3().exec("DELETE FROM zugr1");
            f.d3().exec("INSERT INTO zugr1 (Bearbeiter) VALUES ('Meier')");
            f.d3().exec(QString("UPDATE zugr1 SET \"%1\" = 1").arg(ZugriffsrechtFeld(52)));
            // The rows were written by SQL past the table object, which has to read them again.
            DM1->tblZgr3.refresh();
        }
        if (fall == "zu") f.w->CloseAdressDatei();
        // The tables are dropped only after the Fixture has opened the file, so it is the command
        // that meets the gap, not the setup.
        if (fall == "netLogIn") f.d3().exec("DROP TABLE netLogIn");
        if (fall == "fielddef1") f.d3().exec("DROP TABLE fielddef1");
        f.befehl("eigeneFeldnamenndern1");
        QCOMPARE(f.msgs.texts(), meldungen);
        QCOMPARE(f.dialoge.opened(), QStringList());
        // eintrag would fail here in the case where fielddef1 is dropped, so only the columns of
        // the file are compared.
        QCOMPARE(f.eigene(), feldumbenennung::standardNamen());
        QCOMPARE(f.dateiOffen(), fall != "zu");
    }

    // The count is the address table's: a list that a filter left empty may be renamed.
    void leereListe() {
        Fixture f;
        // WHERE 0 holds for no row: the list shows 0 addresses while the table still has its 250.
        f.w->RunSQLEingabe("SELECT * FROM Kunden WHERE 0");
        QCOMPARE(DM1->tblQAdresse1.recordCount(), 0);
        f.msgs.clear();
        f.naechsterDialog({{3, "Drei"}});
        f.befehl("eigeneFeldnamenndern1");
        QCOMPARE(f.msgs.texts(), QStringList());
        QCOMPARE(f.eigene().at(2), "Drei");
        // Opening the file again after the rename drops the filter, so all 250 addresses are back
        // in the list.
        QCOMPARE(DM1->tblQAdresse1.recordCount(), 250);
    }

    // "&Abbruch" without OK, and after a refused or a failed OK: nothing renamed, the file open again.
    void ohneUmbenennung_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sperren");
        QTest::addColumn<QStringList>("meldungen");
        QTest::newRow("Abbruch") << "" << false << QStringList();
        // "1a" is refused for its leading digit before any renaming; "Kunde" is a valid name and
        // fails only because the file is locked.
        QTest::newRow("abgelehnt, dann Abbruch")
            << "1a" << false << QStringList{"Fehler: Feld 1 darf nicht mit einer Nummer (0-9) beginnen."};
        QTest::newRow("fehlgeschlagen, dann Abbruch")
            << "Kunde" << true << QStringList{"...Feldumbenennung fehlgeschlagen..."};
    }
    void ohneUmbenennung() {
        QFETCH(QString, name);
        QFETCH(bool, sperren);
        QFETCH(QStringList, meldungen);
        Fixture f;
        // Short waits, so that the locked case fails quickly instead of holding up the run.
        f.d5().setBusyTimeout(200);
        f.d3().setBusyTimeout(200);
        // A second connection to the same file plays the other workstation. It is opened in every
        // row, but holds a transaction, and so the lock, only when `sperren` is set.
        db::Database andere;
        andere.setLocation(f.d5().location());
        andere.open(true);
        if (sperren) andere.begin(true);
        if (name.isEmpty())
            f.naechsterDialog({}, false);
        else
            f.naechsterDialog({{1, name}}, true, true);
        f.befehl("eigeneFeldnamenndern1");
        // Releases the lock before the checks, which read from the same file.
        if (sperren) andere.rollback();
        QCOMPARE(f.msgs.texts(), meldungen);
        QCOMPARE(f.dialoge.opened(), QStringList{"TAenderFName1"});
        QCOMPARE(f.eigene(), feldumbenennung::standardNamen());
        QCOMPARE(f.eintrag(1), "Eigene1");
        QVERIFY(f.dateiOffen());
        QCOMPARE(f.w->cxPageControl1->currentIndex(), 0);
        QCOMPARE(DM1->tblQAdresse1.recordCount(), 250);
    }

    // After a rename the list columns, card labels and card edits show the new names; the renamed columns
    // keep their place and width in the list, after the reset too.
    void umbenennenUndZuruecksetzen() {
        Fixture f;
        grid::DataGrid* g = f.w->DBGrid1;
        // Different additions make both widths differ from the current ones, so columns that
        // merely fell back to their former width would not pass.
        const int breite1 = g->columnWidth("Eigene1") + 37;
        const int breite2 = g->columnWidth("Eigene2") + 11;
        g->setColumnWidth("Eigene1", breite1);
        g->setColumnWidth("Eigene2", breite2);
        const int platz1 = g->fieldNamesInViewOrder().indexOf("Eigene1");
        const int platz2 = g->fieldNamesInViewOrder().indexOf("Eigene2");
        // indexOf gives -1 for a missing column. Without this check, -1 before and -1 after would
        // count as the same place.
        QVERIFY(platz1 >= 0 && platz2 >= 0);

        // Field 1 takes the name that field 2 gives up. Renaming the columns one after another in
        // this order would collide, as Eigene2 still exists when Eigene1 is to get that name.
        f.naechsterDialog({{1, "Eigene2"}, {2, "Kundengruppe"}});
        f.befehl("eigeneFeldnamenndern1");
        QCOMPARE(f.msgs.texts(), QStringList());
        QVERIFY(f.dateiOffen());
        QCOMPARE(f.eigene().mid(0, 3), (QStringList{"Eigene2", "Kundengruppe", "Eigene3"}));
        // The column now called Eigene2 is the former Eigene1, so it must have platz1 and breite1,
        // not the values Eigene2 had before.
        QCOMPARE(g->fieldNamesInViewOrder().indexOf("Eigene2"), platz1);
        QCOMPARE(g->fieldNamesInViewOrder().indexOf("Kundengruppe"), platz2);
        QCOMPARE(g->columnWidth("Eigene2"), breite1);
        QCOMPARE(g->columnWidth("Kundengruppe"), breite2);
        QVERIFY(!g->fieldNamesInViewOrder().contains("Eigene1"));
        // Cards 46 and 47 belong to own fields 1 and 2, so 48 below is the third.
        QCOMPARE(f.w->kartenLabel(46)->text(), "Eigene2");
        QCOMPARE(f.w->kartenLabel(47)->text(), "Kundengruppe");
        QCOMPARE(f.w->kartenFeld(47), "Kundengruppe");
        DM1->tblQAdresse1.first();
        // The contents move with their column: "b1" was written to Eigene2 and is now found under
        // Kundengruppe, "a1" under Eigene2.
        QCOMPARE(DM1->tblQAdresse1.fieldByName("Kundengruppe").asString(), "b1");
        QCOMPARE(DM1->tblQAdresse1.fieldByName("Eigene2").asString(), "a1");
        f.w->aktualisiereKarten();
        QCOMPARE(f.w->kartenEdit(47)->text(), "b1");

        // The reset: a hidden own card edit and a hidden documents column come back; the layout is not
        // stored, but its entries follow the columns home.
        f.w->kartenEdit(48)->setVisible(false);
        f.w->cxGridDBTableView1->setColumnHidden(1, true);
        // Stores the layout under the names Eigene2 and Kundengruppe. RestoreListenLayout after
        // the reset finds place and width only if the stored entries were renamed back as well.
        f.w->SaveListenLayout();
        f.befehl("MDFZurueck1");
        QCOMPARE(f.msgs.texts(), QStringList());
        QVERIFY(f.dateiOffen());
        QCOMPARE(f.eigene(), feldumbenennung::standardNamen());
        QCOMPARE(f.eintrag(2), "Eigene2");
        QCOMPARE(f.w->kartenLabel(47)->text(), "Eigene2");
        // isHidden asks for the widget's own state; isVisible would also be false while a parent,
        // such as another tab page, is not shown.
        QVERIFY(!f.w->kartenEdit(48)->isHidden());
        QVERIFY(!f.w->cxGridDBTableView1->isColumnHidden(1));
        DM1->tblQAdresse1.first();
        QCOMPARE(DM1->tblQAdresse1.fieldByName("Eigene1").asString(), "a1");
        f.w->RestoreListenLayout();
        QCOMPARE(g->fieldNamesInViewOrder().indexOf("Eigene1"), platz1);
        QCOMPARE(g->columnWidth("Eigene1"), breite1);
        QCOMPARE(g->columnWidth("Eigene2"), breite2);
    }

    // The reset changes nothing while another workstation holds the file: the message, the file open again.
    void zuruecksetzenGesperrt() {
        Fixture f;
        // Renames directly, without command and dialog, because only the starting state is needed.
        // The full list of names is passed, with just the first one changed.
        feldumbenennung::umbenennen(kDatei, [] {
            QStringList n = feldumbenennung::standardNamen();
            n[0] = "Kunde";
            return n;
        }());
        f.d5().setBusyTimeout(200);
        f.d3().setBusyTimeout(200);
        db::Database andere;
        andere.setLocation(f.d5().location());
        andere.open(true);
        andere.begin(true);
        f.befehl("MDFZurueck1");
        // The other connection lets go before the names are read; column and definition entry must
        // both still say "Kunde", so no half of the reset was kept.
        andere.rollback();
        QCOMPARE(f.msgs.shown().size(), 1);
        QVERIFY(f.msgs.texts().first().startsWith("Die eigenen Felder der Datei Kunden konnten nicht"));
        QCOMPARE(f.eigene().first(), "Kunde");
        QCOMPARE(f.eintrag(1), "Kunde");
        QVERIFY(f.dateiOffen());
    }
};

// Provides main with an application object, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFeldnamenBefehle)
#include "test_feldnamen_befehle.moc"
