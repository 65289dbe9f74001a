// The sales-view chooser and the three sales views over AW2: their settings, layout files and
// projects by kind, the print names and order, the designer, the contact card, and the shipped lists.
#include "printing/DruckFixture.h"

#include "Screenshots.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "core/GridLayoutDatei.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/report/Project.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Registrierung.h"
#include "records/Registrierung.h"
#include "records/UmsKdWahl1.h"
#include "records/Umsatzansicht.h"
#include "records/ZeigUmsatz.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Default row count of Umgebung. Expected figures depend on it: row 300 carries 300 * 1.5 =
// 450,00, the highest amount printFollowsTheGridsSort looks for, and the rows go six times round
// the 50 addresses.
constexpr int kZeilen = 300;

// Row i of AW2 (1-based): address 1000 + i % 50 + 1, amount i * 1.5, one day and one minute apart.
void umsatzZeilen(int n) {
    db::Database& d = DruckFixture::datenbank("A1DAT");
    db::Database::Transaction tx(d);
    for (int i = 1; i <= n; ++i) {
        // Gives 2 for row 1, 50 for row 49 and 1 for row 50, so row 1 belongs to link number 1002
        // and row 7 to 1008. Tests that name an address for a row count on this shift by one.
        const int adr = i % 50 + 1;
        // Customer numbers are padded to four digits so that their text order is their number
        // order (K0002 before K0010). Every third row gets an empty first name, which the name
        // compositions need. Day and minute count from row 1, so that row holds 02.01.2024 and
        // 08:01:00, not the base values.
        d.exec(
            "INSERT INTO AW2 (Adr1Lfdnr, Text8, Text3, Text4, Text5, Text6, Datum, Zeit, Betrag, Bearbeiter, "
            "Text7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {},
            {1000 + adr, QString("K%1").arg(i, 4, 10, QChar('0')), QString("Firma %1").arg(adr), "Abt",
             QString("Name%1").arg(adr, 5, 10, QChar('0')), i % 3 ? "Eva" : "",
             QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate),
             QTime(8, 0).addSecs(60 * i).toString("HH:mm:ss"), i * 1.5, "Otto", QString("Text %1").arg(i)});
    }
    tx.commit();
}

// Reduces the messages shown to their texts, in order, so that one comparison covers wording,
// number and sequence; an empty list means that nothing was said.
QStringList texte(const MessageScript& m) {
    QStringList l;
    for (const auto& s : m.shown())
        l << s.text;
    return l;
}

// Reads a setting as it is stored now: the table is refreshed and put on its first record before
// the field is read, because a window may have written it since. True stands for a window closed
// normal, false for one closed maximised.
bool fensterZustand(const QString& feld) {
    DM1->tblStamm2.refresh();
    DM1->tblStamm2.first();
    return DM1->tblStamm2.fieldByName(feld).asBoolean();
}

// What the caller hands the view besides the kind: range, total, file.
umsatzansicht::Kopf kopf;

// Shows the kind's window as the main window does and runs `tun` in it.
void imFenster(int art, const std::function<void(TZeigUmsatz*)>& tun, DialogScript* script = nullptr) {
    // Without a caller's script the helper makes its own for this one opening. A test passes one
    // in when further dialogs open from the window or when it asks the script something
    // afterwards.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    const umsatzansicht::Art* a = umsatzansicht::artVon(art);
    // A failed check in here, or in `tun`, leaves only that function; the calling test goes on
    // with its next line.
    QVERIFY(a);
    // The script knows dialogs by object name, which is the class name without its leading T:
    // "TZeigUmsGes1" is awaited as "ZeigUmsGes1". The cast holds because the classes of the kinds
    // derive from TZeigUmsatz.
    s.on(QLatin1String(a->klasse).mid(1), [&](QDialog* d) { tun(static_cast<TZeigUmsatz*>(d)); });
    Fensterregister::Aufruf aufruf;
    aufruf.caption = "Umsatzdaten gesamt von 01.01.2024 bis 31.12.2024";
    aufruf.tag = art;
    // Range and total are taken from `kopf` at the moment of the call, so a test has to change
    // `kopf` before it comes here.
    aufruf.von = kopf.von;
    aufruf.bis = kopf.bis;
    aufruf.betrag = kopf.summe;
    aufruf.datei = kDatei;
    // `tun` runs within this call. When it returns the window is closed, so callers can go on to
    // check what closing stored. The answer expected is the kind itself.
    QCOMPARE(Fensterregister::instanz().zeige(a->klasse, aufruf), art);
}

// A fixture with the windows registered as main() does, addresses 1001.. and AW2 rows.
struct Umgebung : DruckFixture {
    explicit Umgebung(int zeilen = kZeilen) : DruckFixture(60) {
        umsatzZeilen(zeilen);
        // `kopf` outlives the single test, so it is set anew here; otherwise a changed end date or
        // total would reach the next test. For the same reason a test's own change must come after
        // the Umgebung is built.
        kopf = {QDate(2024, 1, 1), QDate(2024, 12, 31), 1234.5};
        // The shared range of other windows says something else: the views never read it.
        DatumVon = QDate(1999, 1, 1);
        DatumBis = QDate(1999, 2, 1);
    }
};

// An amount as the prints write it: digits, no-break space, euro sign.
QString eur(const char* zahl) {
    // The figure is handed in ready formatted, with comma and thousands point, as nothing is
    // converted here. An ordinary space in place of the no-break one would make the comparisons
    // fail.
    return QString::fromUtf8(zahl) + QChar(0xA0) + QChar(0x20AC);
}

// One entry per printed row, in print order, so that at(2) is the third row. Records with `row`
// unset are skipped, since they would shift that count.
QStringList zeilenWerte(const report::testing::JobRecord& r, const QString& name) {
    QStringList l;
    for (const auto& p : r.printed)
        if (p.row) l << p.values.value(name);
    return l;
}

} // namespace

// Each test that opens a window builds its fixture first, then sets settings or rights, then
// creates RecordingJobs and MessageScript, and only then opens the window, so that the recorders
// are in place before a button is clicked. The tests share one window register; a test that puts
// its own opener there removes it before it ends.
class TestUmsatzansicht : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test. The registrations go into the shared registers
    // and serve all tests that follow.
    void initTestCase() {
        registriereRecords(Fensterregister::instanz(), Befehlsregister::instanz());
        registrierePrinting(Fensterregister::instanz());
    }

    // ---- chooser

    void chooser_data() {
        QTest::addColumn<QVariant>("gespeichert"); // UmsAn when it opens
        QTest::addColumn<int>("wahl");             // item clicked, -1 none
        QTest::addColumn<QString>("schluss");      // OK, Abbruch, Esc, close box
        QTest::addColumn<int>("vorwahl");
        QTest::addColumn<int>("ansicht"); // the chooser's answer
        QTest::addColumn<int>("umsAn");   // stored afterwards
        // The way of closing decides only the answer, not what is stored: OK answers the item, the
        // other three answer -1, and all four store the item clicked. "cancel after a change"
        // opens on 0, clicks item 2, answers -1 and still leaves UmsAn at 2.
        QTest::newRow("ok") << QVariant(1) << 3 << "ok" << 1 << 3 << 3;
        QTest::newRow("cancel after a change") << QVariant(0) << 2 << "abbruch" << 0 << -1 << 2;
        QTest::newRow("close box") << QVariant(3) << 1 << "close" << 3 << -1 << 1;
        QTest::newRow("esc") << QVariant(2) << 0 << "esc" << 2 << -1 << 0;
        // An empty setting and one outside the four items (9) both preselect item 0, and OK then
        // stores 0 in their place.
        QTest::newRow("empty setting") << QVariant() << -1 << "ok" << 0 << 0 << 0;
        QTest::newRow("unknown setting") << QVariant(9) << -1 << "ok" << 0 << 0 << 0;
    }
    void chooser() {
        QFETCH(QVariant, gespeichert);
        QFETCH(int, wahl);
        QFETCH(QString, schluss);
        QFETCH(int, vorwahl);
        QFETCH(int, ansicht);
        QFETCH(int, umsAn);
        DruckFixture f;
        DruckFixture::setStamm2("UmsAn", gespeichert);
        DialogScript s;
        // Neither an item nor the -1 of "none", so the comparison with `vorwahl` fails if the
        // handler never ran.
        int gesehen = -2;
        s.on("UmsKdWahl1", [&](QDialog* d) {
            auto* w = static_cast<TUmsKdWahl1*>(d);
            QCOMPARE(w->windowTitle(), QString("Umsatzansicht"));
            QCOMPARE(w->Tag, -1);
            gesehen = w->itemIndex();
            // Items count from 0 and the buttons from 1: item 3 is RadioButton4. With -1 nothing
            // is clicked and the preselection stays.
            if (wahl >= 0) w->findChild<QRadioButton*>(QString("RadioButton%1").arg(wahl + 1))->click();
            if (schluss == "ok")
                w->BtnSp1->click();
            else if (schluss == "abbruch")
                w->BtnAbr1->click();
            else if (schluss == "esc")
                QTest::keyClick(w->findChild<QRadioButton*>("RadioButton1"), Qt::Key_Escape);
            else
                w->close();
        });
        // The 5 handed in is none of the expected answers, so an answer that merely passed it back
        // would be noticed.
        QCOMPARE(Fensterregister::instanz().zeige("TUmsKdWahl1", nullptr, QString(), 5), ansicht);
        QCOMPARE(gesehen, vorwahl);
        // Without the refresh the table could still show the value from before the dialog.
        DM1->tblStamm2.refresh();
        DM1->tblStamm2.first();
        QCOMPARE(DM1->tblStamm2.fieldByName("UmsAn").asInteger(), umsAn);
    }

    // ---- kinds

    // Each kind opens its class, reads and writes only its own window-state setting, keeps its layout
    // in its own file and prints its own project.
    void kindTable_data() {
        // Kinds 1 and 2 share window and layout file (ZeigUmsGes1, UmsatzA2) and differ in setting
        // and project. These two rows show that setting and project go by the kind and not by the
        // window class.
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("fenster");
        QTest::addColumn<QString>("einstellung");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("projekt");
        QTest::newRow("0 einzeln") << 0 << "ZeigUmsGesEin1"
                                   << "AUmsE"
                                   << "UmsatzA1"
                                   << "Umsatz4.lst";
        QTest::newRow("1 gesamt") << 1 << "ZeigUmsGes1"
                                  << "AUmsG"
                                  << "UmsatzA2"
                                  << "Umsatz5.lst";
        QTest::newRow("2 Datum") << 2 << "ZeigUmsGes1"
                                 << "AUmsD"
                                 << "UmsatzA2"
                                 << "Umsatz6.lst";
        QTest::newRow("3 Text") << 3 << "ZeigUmsText1"
                                << "AUmsT"
                                << "UmsatzA3"
                                << "Umsatz7.lst";
    }
    void kindTable() {
        QFETCH(int, art);
        QFETCH(QString, fenster);
        QFETCH(QString, einstellung);
        QFETCH(QString, layout);
        QFETCH(QString, projekt);
        Umgebung f;
        const QStringList alle{"AUmsE", "AUmsG", "AUmsD", "AUmsT"};
        RecordingJobs jobs;
        // Opened maximised when the kind's setting says so; closed normal it stores true.
        DruckFixture::setStamm2(einstellung, false);
        // First opening: the kind's setting is false, so the window must come up maximised. It is
        // set back to normal inside, which makes closing store true.
        imFenster(art, [&](TZeigUmsatz* w) {
            QCOMPARE(w->objectName(), fenster);
            QVERIFY(w->windowState() & Qt::WindowMaximized);
            w->setWindowState(Qt::WindowNoState);
            QCOMPARE(w->DBGrid1->model()->rowCount(), kZeilen);
            w->AdvToolButton7->click();
        });
        // All four are true now: the kind's own because it was closed normal, the other three
        // because this window left them alone.
        for (const QString& e : alle)
            QCOMPARE(fensterZustand(e), true);
        // Layouts are written in the background; waiting here keeps the check for the file from
        // running ahead of the write.
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        QVERIFY(QFile::exists(GridLayoutDatei(layout)));
        QCOMPARE(jobs.records().size(), size_t(1));
        // The project must come from the fixture's forms folder under the kind's own name, so kind
        // 2 has to print Umsatz6.lst although kind 1 uses the same window with Umsatz5.lst.
        QVERIFY(jobs.last().calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath(projekt) +
                                           ", 512, 1, Drucken...)"));
        // Closed maximised it stores false, and only in its own setting.
        imFenster(art, [](TZeigUmsatz* w) { w->setWindowState(Qt::WindowMaximized); });
        // The expected value is false for the kind's own setting and true for the rest: with kind
        // 2 only AUmsD turns false. A window that wrote its neighbour's setting would fail here.
        for (const QString& e : alle)
            QCOMPARE(fensterZustand(e), e != einstellung);
    }

    void columnsOfTheViews() {
        Umgebung f(3);
        // The view has eleven columns; the empty name at the end is column 10, the one checked for
        // blank text below.
        imFenster(0, [](TZeigUmsatz* w) {
            QCOMPARE(w->DBGrid1->fieldNamesInViewOrder(),
                     (QStringList{"Text8", "Datum", "Zeit", "Betrag", "Text7", "Bearbeiter", "Text3", "Text4",
                                  "Text5", "Text6", ""}));
            // The last column is bound to no field and shows nothing.
            for (int r = 0; r < 3; ++r)
                QCOMPARE(w->DBGrid1->model()->displayText(r, 10), QString());
            // Row 1 in column 3, the amount: 1 * 1.5, shown with two decimals and the euro sign.
            QCOMPARE(w->DBGrid1->model()->displayText(0, 3), eur("1,50"));
            QCOMPARE(w->DBGrid1->model()->displayText(0, 1), QString("02.01.2024"));
        });
        // Kind 3 has nine columns: it lacks the time and the unbound last column.
        imFenster(3, [](TZeigUmsatz* w) {
            QCOMPARE(w->DBGrid1->fieldNamesInViewOrder(),
                     (QStringList{"Text8", "Datum", "Betrag", "Text7", "Bearbeiter", "Text3", "Text4",
                                  "Text5", "Text6"}));
        });
    }

    // The total is the caller's figure, not a sum over the rows shown.
    void totalIsTheCallersFigure() {
        Umgebung f;
        // The 300 rows add up to 1.5 * 45150 = 67725, far from 1234.5, so a view that summed its
        // rows could not pass.
        kopf.summe = 1234.5;
        imFenster(1, [](TZeigUmsatz* w) {
            QCOMPARE(w->AdvEdit1->text(), eur("1.234,50"));
            QVERIFY(w->AdvEdit1->isReadOnly());
        });
    }

    // ---- print names

    void compositions_data() {
        // The three compositions treat a missing part differently. vornameName puts a space after
        // any first name, even with no name behind it ("Eva "). nameVorname1 sets its comma only
        // when both parts are there. nameVorname2 keeps the space after the name ("Muster "). The
        // last two are empty without a name, so a lone first name is dropped.
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vornameName");
        QTest::addColumn<QString>("nameVorname1");
        QTest::addColumn<QString>("nameVorname2");
        QTest::newRow("both") << "Eva"
                              << "Muster"
                              << "Eva Muster"
                              << "Muster, Eva"
                              << "Muster Eva";
        QTest::newRow("first name only") << "Eva"
                                         << ""
                                         << "Eva "
                                         << ""
                                         << "";
        QTest::newRow("name only") << ""
                                   << "Muster"
                                   << "Muster"
                                   << "Muster"
                                   << "Muster ";
        QTest::newRow("neither") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    }
    void compositions() {
        QFETCH(QString, vorname);
        QFETCH(QString, name);
        QFETCH(QString, vornameName);
        QFETCH(QString, nameVorname1);
        QFETCH(QString, nameVorname2);
        QCOMPARE(umsatzansicht::vornameName(vorname, name), vornameName);
        QCOMPARE(umsatzansicht::nameVorname1(vorname, name), nameVorname1);
        QCOMPARE(umsatzansicht::nameVorname2(vorname, name), nameVorname2);
    }

    // Each view defines its own sets, in their order, and prints the real values of each row.
    void printNamesAndValues_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("felder");
        // The sets share their beginning and end and differ in the middle: kind 0 has time, amount
        // and text, kind 1 the amount only, kind 3 amount and text. The order counts, as the names
        // are compared as a list.
        const QStringList vorn{"vonDatum", "bisDatum", "Datum"};
        const QStringList hinten{"Bearbeiter", "Gesamtbetrag", "Firma1",       "Firma2",       "Vorname",
                                 "Name",       "VornameName",  "NameVorname1", "NameVorname2", "Kundennr."};
        QTest::newRow("einzeln") << 0 << vorn + QStringList{"Zeit", "Betrag", "Text"} + hinten;
        QTest::newRow("gesamt") << 1 << vorn + QStringList{"Betrag"} + hinten;
        QTest::newRow("Text") << 3 << vorn + QStringList{"Betrag", "Text"} + hinten;
    }
    void printNamesAndValues() {
        QFETCH(int, art);
        QFETCH(QStringList, felder);
        Umgebung f(4);
        // Set after the fixture, which resets `kopf`. The date differs from the 31.12.2024 in the
        // window's caption, so the print shows that it takes the range from `kopf` and not from
        // the caption.
        kopf.bis = QDate(2024, 6, 30);
        RecordingJobs jobs;
        imFenster(art, [](TZeigUmsatz* w) { w->AdvToolButton3->click(); });
        const auto& r = jobs.last();
        // The variables are the same for each of the kinds tested here; only the fields vary with
        // the view.
        QCOMPARE(r.variableNames(),
                 (QStringList{"vonDatum", "bisDatum", "VornameName", "NameVorname1", "NameVorname2",
                              "Vorname", "Name", "Firma1", "Firma2", "Gesamtbetrag", "Kundennr.", "Seite"}));
        QCOMPARE(r.fieldNames(), felder);
        QCOMPARE(zeilenWerte(r, "Kundennr."), (QStringList{"K0001", "K0002", "K0003", "K0004"}));
        // Amounts are i * 1.5 for rows 1 to 4. The untouched grid prints by customer number, which
        // is also the order of the inserts.
        QCOMPARE(zeilenWerte(r, "Betrag"), (QStringList{eur("1,50"), eur("3,00"), eur("4,50"), eur("6,00")}));
        QCOMPARE(zeilenWerte(r, "Datum"),
                 (QStringList{"02.01.2024", "03.01.2024", "04.01.2024", "05.01.2024"}));
        // Row 3 has no first name.
        QCOMPARE(zeilenWerte(r, "NameVorname1").at(2), QString("Name00004"));
        // Row 1 belongs to address 1 % 50 + 1 = 2, and as 1 is no multiple of 3 it has the first
        // name Eva.
        QCOMPARE(zeilenWerte(r, "VornameName").at(0), QString("Eva Name00002"));
        QCOMPARE(zeilenWerte(r, "bisDatum").at(0), QString("30.06.2024"));
        QCOMPARE(zeilenWerte(r, "Gesamtbetrag").at(3), eur("1.234,50"));
        if (art == 0) QCOMPARE(zeilenWerte(r, "Zeit").at(1), QString("08:02:00"));
        // The remaining records carry the range as well, so headings outside the rows can print
        // it.
        for (const auto& p : r.printed)
            if (!p.row) QCOMPARE(p.values.value("bisDatum"), QString("30.06.2024"));
    }

    void labelProjectsHaveNoPage() {
        QStringList namen;
        // The argument is the type of project, not the kind of view: type 1 has no page number,
        // type 3 has it as its last variable.
        for (const auto& n : umsatzansicht::variablen(1))
            namen << n.name;
        QVERIFY(!namen.contains("Seite"));
        QCOMPARE(umsatzansicht::variablen(3).back().name, QString("Seite"));
    }

    // ---- print order

    void sortToOrderBy_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("absteigend");
        QTest::addColumn<QStringList>("ansicht");
        QTest::addColumn<QString>("sql");
        // The columns from left to right as the grid would report them, with the unbound one at
        // the end under an empty name.
        const QStringList ein{"Text8", "Datum", "Zeit", "Betrag", "Text7", "Bearbeiter", ""};
        QTest::newRow("unsorted") << "" << false << ein << "SELECT * FROM AW2 ORDER BY \"Text8\" ASC";
        QTest::newRow("amount descending")
            << "Betrag" << true << ein << "SELECT * FROM AW2 ORDER BY \"Betrag\" DESC";
        QTest::newRow("date ascending")
            << "Datum" << false << ein << "SELECT * FROM AW2 ORDER BY \"Datum\" ASC";
        // An empty column name is passed over and the next bound column gives the order, here
        // Datum.
        QTest::newRow("unbound column first") << "" << false << (QStringList{"", "Datum", "Text8"})
                                              << "SELECT * FROM AW2 ORDER BY \"Datum\" ASC";
        // When the sort field is not among the view's columns its direction is dropped too: Zeit
        // descending becomes Text8 ascending.
        QTest::newRow("field the view lacks") << "Zeit" << true << (QStringList{"Text8", "Betrag"})
                                              << "SELECT * FROM AW2 ORDER BY \"Text8\" ASC";
        // A sort field counts only if it equals one of the view's column names. This one does not,
        // so none of its text gets into the statement and the first column gives the order.
        QTest::newRow("name with a quote")
            << "Betrag\" DESC; --" << true << ein << "SELECT * FROM AW2 ORDER BY \"Text8\" ASC";
    }
    void sortToOrderBy() {
        QFETCH(QString, feld);
        QFETCH(bool, absteigend);
        QFETCH(QStringList, ansicht);
        QFETCH(QString, sql);
        DruckFixture f;
        // Two steps: druckOrdnung picks field and direction from the grid's state, druckSql turns
        // that into the statement.
        QCOMPARE(umsatzansicht::druckSql(umsatzansicht::druckOrdnung(feld, absteigend, ansicht)), sql);
    }

    // A grid sorted by amount, highest first, prints from the highest amount down.
    void printFollowsTheGridsSort() {
        Umgebung f;
        RecordingJobs jobs;
        imFenster(1, [](TZeigUmsatz* w) {
            // The sort is set after the window has opened, so the print has to ask the grid when
            // the button is clicked.
            w->DBGrid1->setSort("Betrag", Qt::DescendingOrder);
            w->AdvToolButton3->click();
        });
        const QStringList betraege = zeilenWerte(jobs.last(), "Betrag");
        // The count shows that no row got lost in the new order; 300 * 1.5 = 450,00 comes first
        // and row 1 with 1,50 last.
        QCOMPARE(betraege.size(), kZeilen);
        QCOMPARE(betraege.first(), eur("450,00"));
        QCOMPARE(betraege.last(), eur("1,50"));
    }

    // The empty last column of the single view never gives the order, even when it stands first.
    void unboundColumnFallsBackToTheFirstColumn() {
        Umgebung f(kZeilen);
        // Customer numbers descending against the stored order: K0300 first by key, K0001 by the rule.
        DruckFixture::datenbank("A1DAT").exec("DELETE FROM AW2");
        db::Database& d = DruckFixture::datenbank("A1DAT");
        // Inserted from 30 down to 1, with dates that run against the numbers: K0030 has
        // 02.01.2024 and K0001 has 31.01.2024. Stored order and date order would both begin with
        // K0030; only the order by customer number begins with K0001.
        for (int i = 30; i >= 1; --i)
            d.exec("INSERT INTO AW2 (Adr1Lfdnr, Text8, Datum, Betrag) VALUES (1001, ?, ?, ?)", {},
                   {QString("K%1").arg(i, 4, 10, QChar('0')),
                    QDate(2024, 2, 1).addDays(-i).toString(Qt::ISODate), i});
        RecordingJobs jobs;
        imFenster(0, [](TZeigUmsatz* w) {
            QHeaderView* h = w->DBGrid1->view()->horizontalHeader();
            h->moveSection(10, 0);
            // A click on its header sorts nothing.
            emit h->sectionClicked(h->logicalIndex(0));
            // The grid itself reports no sort, while the window's GetSortField already answers
            // with the first bound column. The print must use the latter.
            QVERIFY(w->DBGrid1->sortField().isEmpty());
            QCOMPARE(w->GetSortField().feld, QString("Text8"));
            w->AdvToolButton3->click();
        });
        const QStringList nummern = zeilenWerte(jobs.last(), "Kundennr.");
        QCOMPARE(nummern.size(), 30);
        QCOMPARE(nummern.first(), QString("K0001"));
        QCOMPARE(nummern.last(), QString("K0030"));
    }

    // Rows gone from AW2 since the window opened: the print query opens empty and no run starts.
    void emptyPrintQueryStartsNoRun() {
        Umgebung f;
        RecordingJobs jobs;
        MessageScript m;
        // The rows are deleted while the window is open, so the grid was filled and only the query
        // made for printing finds nothing. Both buttons are tried, and the query must be closed
        // again afterwards.
        imFenster(1, [](TZeigUmsatz* w) {
            DruckFixture::datenbank("A1DAT").exec("DELETE FROM AW2");
            w->AdvToolButton3->click();
            w->AdvToolButton7->click();
            QVERIFY(!w->tblQDruck1.active());
        });
        // No job at all may be recorded, not even an empty one, and the user gets no message.
        QCOMPARE(jobs.records().size(), size_t(0));
        QVERIFY(texte(m).isEmpty());
    }

    void printRights_data() {
        // Two buttons are clicked, and each either starts a run or brings the refusal, so runs and
        // messages add up to 2 in every row.
        QTest::addColumn<QList<int>>("rechte");
        QTest::addColumn<int>("laeufe");
        QTest::addColumn<int>("meldungen");
        QTest::newRow("none") << QList<int>{} << 0 << 2;
        QTest::newRow("print") << QList<int>{33} << 1 << 1;
        QTest::newRow("preview") << QList<int>{34} << 1 << 1;
        QTest::newRow("both") << QList<int>{33, 34} << 2 << 0;
    }
    void printRights() {
        QFETCH(QList<int>, rechte);
        QFETCH(int, laeufe);
        QFETCH(int, meldungen);
        Umgebung f(20);
        // The rights are set after the fixture is built and before the window opens.
        DruckFixture::anmelden(rechte);
        RecordingJobs jobs;
        MessageScript m;
        imFenster(3, [](TZeigUmsatz* w) {
            w->AdvToolButton3->click();
            w->AdvToolButton7->click();
        });
        QCOMPARE(int(jobs.records().size()), laeufe);
        // Builds a list with the same text `meldungen` times; with 0 it is empty, which means no
        // message may appear.
        QCOMPARE(texte(m), QStringList(meldungen, "Zugriff ist nicht erlaubt!"));
    }

    // ---- layout menu and designer

    // Menu item → right, mode and file-dialog call; a refused right opens no job.
    void layoutMenu_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("recht");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("edit") << 0 << 36 << "selectFileDialog(, 2, ";
        QTest::newRow("delete") << 1 << 37 << "selectFileDialog(Löschen, 2, ";
        // The mode is written in decimal in the recorded call: 0x8000 | 2 gives 32770, so the text
        // looked for is "selectFileDialog(, 32770, ". Edit and delete pass the plain 2, and delete
        // alone hands in a title.
        QTest::newRow("new") << 2 << 35 << QString("selectFileDialog(, %1, ").arg(0x8000 | 2);
    }
    void layoutMenu() {
        QFETCH(int, item);
        QFETCH(int, recht);
        QFETCH(QString, dialog);
        // Each pass gets its own fixture, job recorder and scripts, so nothing recorded in the
        // refused pass counts in the allowed one.
        for (bool erlaubt : {false, true}) {
            Umgebung f(5);
            QList<int> rechte{33, 34, 35, 36, 37};
            // Only the right of this item is taken away. That the refusal comes although the other
            // four are held ties the item to that one right.
            if (!erlaubt) rechte.removeAll(recht);
            DruckFixture::anmelden(rechte);
            RecordingJobs jobs;
            // The file dialog answers with the user's abort, so the allowed pass ends after that
            // call and the designer must not start.
            jobs.script().fileDialogResult = report::kUserAbort;
            MessageScript m;
            DialogScript s;
            // Opens from the click on SBtnForm1 while the sales window is still shown. Item 0 is
            // RadioButton1, as in the chooser.
            s.on("LLFormMen1", [&](QDialog* d) {
                d->findChild<QRadioButton*>(QString("RadioButton%1").arg(item + 1))->click();
                d->findChild<QPushButton*>("BtnOk1")->click();
            });
            // Registered for the allowed pass only: a refused right stops before this dialog, and
            // its unused handler would then still be pending at the check below.
            if (erlaubt)
                s.on("GetLLForm1", [](QDialog* d) {
                    d->findChild<QRadioButton*>("RadioButton3")->click();
                    d->findChild<QPushButton*>("BtnOk1")->click();
                });
            // The window shares the script with the two dialogs it leads to, so one script answers
            // the whole chain.
            imFenster(
                1, [](TZeigUmsatz* w) { w->SBtnForm1->click(); }, &s);
            // Nothing pending means that every dialog expected in this pass really opened.
            QCOMPARE(s.pendingHandlers(), 0);
            if (!erlaubt) {
                QCOMPARE(texte(m), QStringList{"Zugriff ist nicht erlaubt!"});
                QCOMPARE(jobs.records().size(), size_t(0));
                continue;
            }
            QVERIFY(texte(m).isEmpty());
            QCOMPARE(jobs.records().size(), size_t(1));
            const QStringList calls = jobs.last().calls;
            // Option 100 comes before the others.
            QVERIFY(calls.contains("setOption(100, 1)"));
            QVERIFY(calls.indexOf("setOption(100, 1)") < calls.indexOf("setOption(0, 1)"));
            bool gefunden = false;
            // Only beginning and end of the call are compared: mode and title in front, the forms
            // folder with the *.lst pattern behind.
            for (const QString& c : calls)
                if (c.startsWith(dialog) && c.endsWith(QDir(f.formulare).filePath("*.lst") + ")"))
                    gefunden = true;
            QVERIFY2(gefunden, qPrintable(calls.join(" | ")));
            QCOMPARE(jobs.last().count("designer"), 0);
        }
    }

    // Delete mode: a cancelled file dialog deletes nothing; a chosen project goes with its companions.
    void deleteMode() {
        Umgebung f(5);
        f.datei("eigene.lst");
        f.datei("eigene.lsp");
        f.datei("eigene.lsv");
        {
            // The braces end this recorder before the next one is created, so the second run
            // starts with a fresh script and an empty record.
            RecordingJobs jobs;
            jobs.script().fileDialogResult = report::kUserAbort;
            // A path is given even though the dialog is aborted. The result has to decide, not the
            // presence of a path.
            jobs.script().fileDialogPath = QDir(f.formulare).filePath("eigene.lst");
            imFenster(1, [](TZeigUmsatz* w) { w->StartDesigner(2, 2, "*.lst"); });
            QVERIFY(f.gibt("eigene.lst") && f.gibt("eigene.lsp") && f.gibt("eigene.lsv"));
            QCOMPARE(jobs.last().count("designer"), 0);
        }
        RecordingJobs jobs;
        // No result is scripted this time, so the dialog counts as confirmed. The .lsp and .lsv of
        // the same base name must go along with the chosen .lst.
        jobs.script().fileDialogPath = QDir(f.formulare).filePath("eigene.lst");
        imFenster(1, [](TZeigUmsatz* w) { w->StartDesigner(2, 2, "*.lst"); });
        QVERIFY(!f.gibt("eigene.lst") && !f.gibt("eigene.lsp") && !f.gibt("eigene.lsv"));
        QVERIFY(jobs.last().closed);
    }

    // Each window says its own text when the file dialog or the designer fails.
    void designerMessages_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("designer");
        QTest::newRow("einzeln") << 0 << "Es wird schon gedruckt!"
                                 << "...kann Designer nicht starten!...";
        QTest::newRow("gesamt") << 1 << "...es wird schon gedruckt..."
                                << "...kann Designer nicht starten...";
        QTest::newRow("Text") << 3 << "Es wird schon gedruckt!"
                              << "Kann Designer nicht starten!";
    }
    void designerMessages() {
        QFETCH(int, art);
        QFETCH(QString, dialog);
        QFETCH(QString, designer);
        Umgebung f(5);
        // Lives across both openings and so collects the two messages in turn: the file dialog's
        // first, the designer's second.
        MessageScript m;
        {
            RecordingJobs jobs;
            jobs.script().fileDialogResult = report::kFailed;
            imFenster(art, [](TZeigUmsatz* w) { w->StartDesigner(0, 2, "*.lst"); });
        }
        RecordingJobs jobs;
        // Any file dialog failure is out of the way here: a path is chosen and the designer itself
        // returns 1, which the window has to report as an error.
        jobs.script().designerResult = 1;
        jobs.script().fileDialogPath = QDir(f.formulare).filePath("Umsatz5.lst");
        imFenster(art, [](TZeigUmsatz* w) { w->StartDesigner(0, 2, "*.lst"); });
        QCOMPARE(texte(m), (QStringList{dialog, designer}));
        QCOMPARE(m.shown().at(1).type, ui::MsgType::Error);
        // The designer got the view's sets with samples.
        QVERIFY(jobs.last().fieldNames().contains("Betrag"));
        // The time belongs to kind 0 only, so the check demands it there and forbids it for the
        // others.
        QCOMPARE(jobs.last().fieldNames().contains("Zeit"), art == 0);
    }

    // ---- contact card

    void contactCardOfTheRowsAddress() {
        Umgebung f;
        QList<qint64> karten;
        QStringList dateien;
        // Takes the place of the real card and notes which address and file the window asks for.
        Fensterregister::instanz().addOeffner("TKontaktdatenzeigen1", [&](const Fensterregister::Aufruf& a) {
            karten << a.adr1Lfdnr;
            dateien << a.datei;
            return 0;
        });
        MessageScript m;
        imFenster(0, [](TZeigUmsatz* w) {
            w->DBGrid1->view()->setCurrentIndex(w->DBGrid1->model()->index(6, 0)); // row 7: address 1008
            w->AdvToolButton5->click();
            // A row whose address is gone.
            DruckFixture::datenbank("ADRESSE").exec("DELETE FROM \"" + kDatei + "\" WHERE Adr1Lfdnr = 1009");
            DM1->tblAdresse1.refresh();
            // Row 8 belongs to address 8 % 50 + 1 = 9, link number 1009, the one just deleted.
            w->DBGrid1->view()->setCurrentIndex(w->DBGrid1->model()->index(7, 0));
            w->AdvToolButton5->click();
        });
        // The opener holds references to this test's local lists, so it must be gone from the
        // shared register before they are.
        Fensterregister::instanz().remove("TKontaktdatenzeigen1");
        // The window hands on the deleted address too; finding out that it no longer exists is
        // left to the card's opener.
        QCOMPARE(karten, (QList<qint64>{1008, 1009}));
        QCOMPARE(dateien, (QStringList{kDatei, kDatei}));
        // The card's own opener reads the address of the link number, whatever the main table stands
        // on; an address that is gone is named, no card.
        Fensterregister r;
        // Fresh registers of their own, because the shared one has just lost its entry for the
        // card. The real opener is registered here again.
        Befehlsregister b;
        registriereRecords(r, b);
        DM1->tblAdresse1.first();
        DialogScript s;
        QString name;
        s.on("Kontaktdatenzeigen1", [&](QDialog* d) {
            name = d->findChild<QLineEdit*>("AdvEdit2")->text();
            d->reject();
        });
        Fensterregister::Aufruf aufruf;
        aufruf.datei = kDatei;
        aufruf.adr1Lfdnr = 1008;
        r.zeige("TKontaktdatenzeigen1", aufruf);
        QCOMPARE(name, QString("Name00008"));
        aufruf.adr1Lfdnr = 1009;
        // The missing address gives answer 0. Together with the list of opened dialogs, which
        // names the card once for two calls, this shows that no card was opened for it.
        QCOMPARE(r.zeige("TKontaktdatenzeigen1", aufruf), 0);
        QCOMPARE(s.opened(), QStringList{"Kontaktdatenzeigen1"});
        QCOMPARE(texte(m), QStringList{"...Adresse nicht gefunden..."});
        QCOMPARE(m.shown().first().type, ui::MsgType::Error);
    }

    // Coming back from the card keeps the user's column changes: the window's opening steps ran once.
    void openingStepsRunOnce() {
        Umgebung f(10);
        Fensterregister::instanz().addOeffner("TKontaktdatenzeigen1",
                                              [](const Fensterregister::Aufruf&) { return 0; });
        DialogScript s;
        imFenster(
            1,
            [](TZeigUmsatz* w) {
                // The user's change, made after the opening steps have run. Were they to run
                // again, the column would be visible once more.
                w->DBGrid1->setColumnVisible("Bearbeiter", false);
                w->AdvToolButton5->click();
                // Activating the window and handling the pending events brings about what happens
                // when the user returns from the card.
                w->activateWindow();
                QCoreApplication::processEvents();
                QVERIFY(!w->DBGrid1->isColumnVisible("Bearbeiter"));
            },
            &s);
        Fensterregister::instanz().remove("TKontaktdatenzeigen1");
        // Stored on close: the next opening has it hidden.
        imFenster(1, [](TZeigUmsatz* w) { QVERIFY(!w->DBGrid1->isColumnVisible("Bearbeiter")); });
    }

    void keys() {
        Umgebung f(10);
        DialogScript s;
        imFenster(
            3,
            [](TZeigUmsatz* w) {
                // Return must take the focus away from the grid and leave the window open; Esc,
                // sent to the grid afterwards, closes it.
                w->DBGrid1->view()->setFocus();
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Return);
                QVERIFY(w->isVisible());
                QVERIFY(!w->DBGrid1->view()->hasFocus());
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Escape);
                QVERIFY(!w->isVisible());
            },
            &s);
    }

    // ---- shipped projects

    void shippedProjectsUseTheirViewsNames() {
        for (const umsatzansicht::Art& a : umsatzansicht::arten()) {
            QString fehler;
            QTemporaryDir tmp;
            // An empty folder receives all four projects, whichever kind is being checked.
            QCOMPARE(umsatzansicht::legeProjekteAn(tmp.path()).size(), 4);
            const auto p =
                report::loadProject(QDir(tmp.path()).filePath(a.projekt), report::ProjectType::List, &fehler);
            QVERIFY2(p, qPrintable(fehler));
            QStringList felder, variablen;
            // The allowed names follow from the kind's column set, so a project that prints the
            // time passes only if its own view has that field.
            for (const auto& n : umsatzansicht::felder(a.spalten))
                felder << n.name;
            for (const auto& n : umsatzansicht::variablen(2))
                variablen << n.name;
            // A project without fields would pass the loop below unchecked.
            QVERIFY(!p->fieldNames().isEmpty());
            for (const QString& n : p->fieldNames())
                QVERIFY2(felder.contains(n), qPrintable(QString("%1: %2").arg(a.projekt, n)));
            for (const QString& n : p->variableNames())
                QVERIFY2(variablen.contains(n), qPrintable(QString("%1: %2").arg(a.projekt, n)));
        }
    }

    // Missing projects come into the forms folder; a user's edited copy stays as it is.
    void shippedProjectsNeverReplaceAUsersCopy() {
        Umgebung f(5);
        // The content is recognisably not a shipped project, so any overwriting would show. Kind 1
        // is opened because Umsatz5.lst is its own project.
        f.datei("Umsatz5.lst", "{\"eigenes\": true}");
        RecordingJobs jobs;
        imFenster(1, [](TZeigUmsatz* w) { w->AdvToolButton3->click(); });
        // The other three were missing and are laid down although this window prints none of them.
        for (const char* n : {"Umsatz4.lst", "Umsatz6.lst", "Umsatz7.lst"})
            QVERIFY(f.gibt(n));
        QFile eigene(QDir(f.formulare).filePath("Umsatz5.lst"));
        QVERIFY(eigene.open(QIODevice::ReadOnly));
        QCOMPARE(eigene.readAll(), QByteArray("{\"eigenes\": true}"));
        // A project laid down must be writable, or the user could not save changes to it.
        QVERIFY(QFileInfo(QDir(f.formulare).filePath("Umsatz4.lst")).isWritable());
    }

    // ---- pictures

    void screenshots_data() {
        QTest::addColumn<int>("art");
        QTest::newRow("einzeln") << 0;
        QTest::newRow("gesamt") << 1;
        QTest::newRow("Datum") << 2;
        QTest::newRow("Text") << 3;
    }
    void screenshots() {
        QFETCH(int, art);
        Umgebung f(40);
        imFenster(art, [art](TZeigUmsatz* w) {
            // The size is limited to what suits the window, and the events are handled before the
            // picture is taken so that the new layout is in it.
            w->resize(screenshots::within(w, QSize(1366, 768)));
            QCoreApplication::processEvents();
            SCREENSHOT_CHECK(w, QString("umsatzansicht-%1").arg(art));
        });
        DialogScript s;
        s.on("UmsKdWahl1", [](QDialog* d) { SCREENSHOT_CHECK(d, "umsatzansicht-wahl"); });
        // The chooser is pictured with the fixture still alive, since it reads its setting from
        // the database.
        Fensterregister::instanz().zeige("TUmsKdWahl1", nullptr);
    }
};

QTEST_MAIN(TestUmsatzansicht)
#include "test_umsatzansicht.moc"
