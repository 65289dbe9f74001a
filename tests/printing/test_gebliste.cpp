// The birthday list window: its rows, the print order from the list's sorting, the rights, the
// template chooser, the window state and layout.
#include "DruckFixture.h"

#include "Screenshots.h"
#include "core/Fensterregister.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Registrierung.h"
#include "printing/ZeigGebDaten1.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// rowsAndCount() compares the window's label with the literal text "1100 Datensätze", so a change
// here needs a change there.
constexpr int kZeilen = 1100;

// The main window's birthday rows: address i born on day 1 + i % 28 of May in 1950 + i % 40.
void gebZeilen(int n) {
    db::Database& d = DruckFixture::datenbank("A1DAT");
    db::Database::Transaction tx(d);
    for (int i = 1; i <= n; ++i) {
        // Address 1 gets 2 May 1951 and address 28 gets 1 May 1978. The day stays within 1 to 28,
        // so the date is valid for any n.
        const QDate geb(1950 + i % 40, 5, 1 + i % 28);
        // The name is padded to five digits ("Name00030"), so that sorting by text gives the same
        // order as sorting by number; the expected order in printedRowsCarryTheirAddresses()
        // relies on it. ALfdnr takes the number i and is the link from the row to its address.
        d.exec("INSERT INTO a1aw1 (Name, Vorname, Firma1, Ort, Datum, Geburtsdatum, ALfdnr, Adr1Lfdnr, Tag) "
               "VALUES "
               "(?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {},
               {QString("Name%1").arg(i, 5, 10, QChar('0')), "Eva", QString("Firma %1").arg(i), "Bonn",
                geb.startOfDay().toString(Qt::ISODate), geb.startOfDay().toString(Qt::ISODate), i, 1000 + i,
                geb.day()});
    }
    tx.commit();
}

// Opens the birthday window through the register, as the program's own registration sets it up,
// and runs tun on it from a dialog handler. A caller whose clicks open more dialogs passes its own
// script, so that those handlers and the window's handler sit together; without one a local script
// is made for this call.
void imFenster(const std::function<void(TZeigGebDaten1*)>& tun, DialogScript* script = nullptr) {
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    s.on("ZeigGebDaten1", [&](QDialog* d) { tun(static_cast<TZeigGebDaten1*>(d)); });
    // The file travels in the Aufruf; AuswahlText, which once carried it, names none.
    AuswahlText = "keine Datei";
    Fensterregister r;
    registrierePrinting(r);
    Fensterregister::Aufruf aufruf;
    aufruf.caption = "Geburtstagsliste - Mai";
    aufruf.datei = kDatei;
    r.zeige("TZeigGebDaten1", aufruf);
}

// Keeps the order in which the messages were shown, so a comparison with a list checks their
// number and sequence as well as their wording.
QStringList texte(const MessageScript& m) {
    QStringList l;
    for (const auto& s : m.shown())
        l << s.text;
    return l;
}

} // namespace

class TestGebliste : public QObject {
    Q_OBJECT
private slots:
    void rowsAndCount() {
        DruckFixture f(kZeilen);
        gebZeilen(kZeilen);
        imFenster([](TZeigGebDaten1* w) {
            QCOMPARE(w->windowTitle(), QString("Geburtstagsliste - Mai"));
            QCOMPARE(w->Label1->text(), QString("1100 Datensätze"));
            QCOMPARE(w->DBGrid1->model()->rowCount(), kZeilen);
            // The address file of the Aufruf, for the own column names and the prints.
            QCOMPARE(w->tblAdresse1.tableName(), QString(kDatei));
            QVERIFY(w->tblAdresse1.active());
        });
    }

    void emptyList() {
        DruckFixture f;
        MessageScript m;
        imFenster([](TZeigGebDaten1* w) { QCOMPARE(w->Label1->text(), QString("0 Datensätze")); });
        // The whole list is compared, so a second message would fail the test too.
        QCOMPARE(texte(m), QStringList{"...nichts gefunden..."});
    }

    void printOrderFollowsTheList_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("richtung");
        QTest::addColumn<QString>("ordnung");
        // An empty field name means the test leaves the grid unsorted; the print then falls back
        // to the birth date, ascending.
        QTest::newRow("unsorted") << "" << 0 << "\"Geburtsdatum\" ASC";
        QTest::newRow("name descending") << "Name" << int(Qt::DescendingOrder) << "\"Name\" DESC";
        QTest::newRow("town ascending") << "Ort" << int(Qt::AscendingOrder) << "\"Ort\" ASC";
    }
    void printOrderFollowsTheList() {
        QFETCH(QString, feld);
        QFETCH(int, richtung);
        QFETCH(QString, ordnung);
        DruckFixture f(kZeilen);
        gebZeilen(kZeilen);
        DruckFixture::registriere("geb.lst", 3);
        RecordingJobs jobs;
        DialogScript s;
        // The chooser opens from inside the button click further down, so its handler has to be in
        // the script before the window is shown. A row is selected before the button is clicked,
        // since that row is the template to print.
        s.on("DokuDruckvorlage1", [](QDialog* d) {
            auto* l = d->findChild<QListWidget*>("ListBox1");
            l->setCurrentRow(0);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        imFenster(
            [&](TZeigGebDaten1* w) {
                if (!feld.isEmpty()) w->DBGrid1->setSort(feld, Qt::SortOrder(richtung));
                QCOMPARE(w->druckOrdnung(), ordnung);
                w->AdvToolButton4->click();
                // After the print the table is expected to stand on its first record again.
                QCOMPARE(w->tblQTable3.recNo(), 1);
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        QVERIFY(jobs.last().calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath("geb.lst") +
                                           ", 512, 1, Drucken...)"));
    }

    // Rows in the list's order, each with its own address; a row whose address is gone prints empty
    // address names, never the address the table stood on.
    void printedRowsCarryTheirAddresses() {
        DruckFixture f(30);
        gebZeilen(30);
        // Number 9999 lies outside the addresses 1 to 30, so this row finds no address. "Verwaist"
        // sorts after every "Name..." and therefore comes first in the descending order, which is
        // why the expected names begin with an empty one.
        DruckFixture::datenbank("A1DAT").exec(
            "INSERT INTO a1aw1 (Name, ALfdnr, Datum) VALUES ('Verwaist', 9999, '1960-05-02T00:00:00')");
        DruckFixture::registriere("geb.lst", 3);
        GeburtsMonatName = "Mai";
        RecordingJobs jobs;
        DialogScript s;
        s.on("DokuDruckvorlage1", [](QDialog* d) {
            d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        imFenster(
            [](TZeigGebDaten1* w) {
                w->DBGrid1->setSort("Name", Qt::DescendingOrder);
                w->AdvToolButton3->click();
            },
            &s);
        QStringList namen, firmen, monate;
        for (const auto& item : jobs.last().printed) {
            // Table rows carry the person's values; the other entries are the page variables, and
            // the month is read from those.
            if (item.row) {
                namen << item.values.value("Nachname");
                firmen << item.values.value("Firma1");
            } else {
                monate << item.values.value("Monat");
            }
        }
        QStringList erwartet{""};
        for (int i = 30; i >= 1; --i)
            erwartet << QString("Name%1").arg(i, 5, 10, QChar('0'));
        QCOMPARE(namen, erwartet);
        // The row after the orphan must find its own address again, so the empty company is
        // followed by "Firma 30".
        QCOMPARE(firmen.mid(0, 2), (QStringList{"", "Firma 30"}));
        QVERIFY(!monate.isEmpty());
        // The set folds the pages together: one page with another month, or with none, would add a
        // second value.
        QCOMPARE(QSet<QString>(monate.begin(), monate.end()), QSet<QString>{"Mai"});
    }

    void rightsAndChooser_data() {
        QTest::addColumn<QList<int>>("rechte");
        QTest::addColumn<bool>("vorlage");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<int>("jobs");
        const QString keine =
            "keine Druckvorlage gefunden.\nLegen Sie bitte im Druckcenter eine neue Druckvorlage an.";
        // Both buttons are clicked in every case, so each missing right costs one message and one
        // job: without rights two messages and no job, with one of the two rights one message and
        // one job. With both rights but no template the refusals come from the chooser's side
        // instead.
        QTest::newRow("no rights") << QList<int>{} << true
                                   << QStringList{"Zugriff ist nicht erlaubt!", "Zugriff ist nicht erlaubt!"}
                                   << 0;
        QTest::newRow("print only") << QList<int>{33} << true << QStringList{"Zugriff ist nicht erlaubt!"}
                                    << 1;
        QTest::newRow("preview only")
            << QList<int>{34} << true << QStringList{"Zugriff ist nicht erlaubt!"} << 1;
        QTest::newRow("no form") << QList<int>{33, 34} << false << QStringList{keine, keine} << 0;
    }
    void rightsAndChooser() {
        QFETCH(QList<int>, rechte);
        QFETCH(bool, vorlage);
        QFETCH(QStringList, meldungen);
        QFETCH(int, jobs);
        DruckFixture f(20);
        gebZeilen(20);
        if (vorlage) DruckFixture::registriere("geb.lst", 3);
        // This template is registered in every case under 0 and not 3. The "no form" case still
        // expects the message that none was found, so it must not be offered for the birthday
        // list.
        DruckFixture::registriere("adressen.lst", 0);
        DruckFixture::anmelden(rechte);
        RecordingJobs rec;
        MessageScript m;
        DialogScript s;
        // Registered twice, once for each of the two clicks below.
        for (int i = 0; i < 2; ++i)
            s.on("DokuDruckvorlage1", [](QDialog* d) {
                auto* l = d->findChild<QListWidget*>("ListBox1");
                // In the case without a template the list can be empty, and then there is no row 0
                // to select.
                if (l->count()) l->setCurrentRow(0);
                d->findChild<QPushButton*>("BtnOk1")->click();
            });
        imFenster(
            [](TZeigGebDaten1* w) {
                w->AdvToolButton3->click();
                w->AdvToolButton4->click();
            },
            &s);
        QCOMPARE(texte(m), meldungen);
        QCOMPARE(int(rec.records().size()), jobs);
    }

    void windowStateAndLayoutSurvive() {
        DruckFixture f(5);
        gebZeilen(5);
        imFenster([](TZeigGebDaten1* w) {
            QVERIFY(!(w->windowState() & Qt::WindowMaximized));
            w->DBGrid1->setColumnWidth("Name", 222);
            w->setWindowState(Qt::WindowMaximized);
        });
        // The flag is the reverse of maximized: false after this maximized window was closed, true
        // after the normal one at the end.
        QCOMPARE(DM1->tblStamm2.fieldByName("WSGeb").asBoolean(), false);
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        QVERIFY(QFile::exists(f.path("lokal/grd/Gebdat1.grd")));
        // The second window must come up with what the first one left, maximized and with the
        // column at 222. Setting it back to normal lets its closing store the other value of the
        // flag.
        imFenster([](TZeigGebDaten1* w) {
            QVERIFY(w->windowState() & Qt::WindowMaximized);
            QCOMPARE(w->DBGrid1->columnWidth("Name"), 222);
            w->setWindowState(Qt::WindowNoState);
        });
        QCOMPARE(DM1->tblStamm2.fieldByName("WSGeb").asBoolean(), true);
    }

    void screenshots() {
        DruckFixture f(40);
        gebZeilen(40);
        imFenster([](TZeigGebDaten1* w) {
            SCREENSHOT_CHECK(w, "geburtstagsliste");
            w->resize(screenshots::within(w, QSize(1366, 768)));
            SCREENSHOT_CHECK(w, "geburtstagsliste-1366x768");
        });
    }
};

QTEST_MAIN(TestGebliste)
#include "test_gebliste.moc"
