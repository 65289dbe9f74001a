// The result windows of the search over address files: their kinds, hit count, keys and buttons, the
// layout restored once, the print order, rights, the prints through the recording job with both name
// sets, own projects, the designer's modes and the shipped list projects.
#include "search/DateisucheFixture.h"

#include "Screenshots.h"
#include "core/Fensterregister.h"
#include "core/GridLayoutDatei.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Registrierung.h"
#include "search/AdrFound1.h"
#include "search/Registrierung.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// `n` hits of kind `art` in its result table: file "Datei<i % 3>", name "Name<i>", place by i.
void ergebnisse(int art, int n) {
    const QString t = dateisuche::artDaten(art).ergebnis;
    db::Database& d = DruckFixture::datenbank("A1DAT");
    // The delete and the refill share one transaction, committed at the end.
    db::Database::Transaction tx(d);
    // The old hits go first, so a test may call this again and still gets exactly n rows.
    d.exec("DELETE FROM \"" + t + "\"");
    // The numbers are zero-padded so that text order equals number order. For i = 15 the row is
    // Datei0, Name0015, Ort005, since 15 * 7 = 105 and 105 % 100 = 5. As 7 and 100 share no
    // factor, the first 100 places all differ and repeat from i = 101 on.
    for (int i = 1; i <= n; ++i)
        d.exec("INSERT INTO \"" + t + "\" (Dateiname, Name, Ort, Fon1) VALUES (?, ?, ?, ?)", {},
               {QString("Datei%1").arg(i % 3), QString("Name%1").arg(i, 4, 10, QChar('0')),
                QString("Ort%1").arg((i * 7) % 100, 3, 10, QChar('0')), QString("0221 %1").arg(i)});
    // These values are built from the rowid: row 1 gets PlzP 50001 and UstID1 DE1, which printSets
    // expects. Kind 2 is left out, and printSets checks these columns only for the other kinds.
    if (art != 2)
        d.exec("UPDATE \"" + t +
               "\" SET PlzP = '5000' || rowid, UstID1 = 'DE' || rowid, Zahlungsbed = '30 Tage'");
    tx.commit();
}

// Shows the kind's window as the search does and runs `tun` in it.
void imFenster(int art, const std::function<void(TAdrFound1*)>& tun, DialogScript* script = nullptr) {
    // A script of its own is made only when the caller passes none. A caller that also scripts
    // choosers passes its script, so that the window and the choosers are answered by the same
    // one.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    const QString klasse = dateisuche::artDaten(art).fenster;
    // The script knows a window by its object name, which is the class name without the leading T,
    // so mid(1) turns TAdrFound1 into AdrFound1. The handler holds tun by reference and must
    // therefore not run after this function has returned.
    s.on(klasse.mid(1), [&](QDialog* d) { tun(static_cast<TAdrFound1*>(d)); });
    Fensterregister::Aufruf a;
    Fensterregister::instanz().zeige(klasse, a);
}

// Scripts a chooser of the print centre (TLLDr1, TLLFormMen1, TGetLLForm1) to take item `i` (-1 cancels).
void waehle(DialogScript& s, const char* name, int i) {
    // i is captured by value because the handler runs later, when this function has long returned.
    s.on(name, [i](QDialog* d) {
        if (i < 0) {
            d->findChild<QPushButton*>("BtnAbr1")->click();
            return;
        }
        // Items count from 0 here but the radio buttons count from 1, so item 0 clicks
        // RadioButton1.
        d->findChild<QRadioButton*>(QString("RadioButton%1").arg(i + 1))->click();
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

// Collects the value of one name from each printed record that is marked as a row, in print order;
// other records are skipped. The tests compare this list with the expected row order.
QStringList zeilenWerte(const report::testing::JobRecord& r, const QString& name) {
    QStringList l;
    for (const auto& p : r.printed)
        if (p.row) l << p.values.value(name);
    return l;
}

// The names of a print set in their defined order: true gives the contact-person set (23 names),
// false the address set (43 names).
QStringList satzNamen(bool ansprech) {
    QStringList l;
    for (const auto& n : fundliste::satz(ansprech))
        l << n.name;
    return l;
}

} // namespace

// The tests share no data: each builds its own fixture, fills the result table, scripts the
// choosers it expects and then opens the window. The checks run partly inside the window's handler
// and partly afterwards on the recorded jobs.
class TestFundfenster : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test. imFenster asks the register for a window by
    // its class name, so the registrations have to be in place by then.
    void initTestCase() {
        registriereSearch(Fensterregister::instanz());
        registrierePrinting(Fensterregister::instanz());
    }

    // Each kind shows its table with its columns, its buttons, and the hit count.
    void kinds_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("knoepfe");
        QTest::addColumn<int>("spalten");
        QTest::newRow("main") << 0 << "AdrFound1" << false << 43;
        QTest::newRow("secondary") << 1 << "NebenAdrFound1" << true << 43;
        QTest::newRow("contact") << 2 << "AnsprechFound1" << true << 23;
    }
    void kinds() {
        QFETCH(int, art);
        QFETCH(QString, name);
        QFETCH(bool, knoepfe);
        QFETCH(int, spalten);
        DruckFixture f;
        ergebnisse(art, 17);
        // The checks stand in a handler that runs only if the window opens. Without this flag a
        // window that never appeared would skip them all and the test would still pass.
        bool gesehen = false;
        imFenster(art, [&](TAdrFound1* w) {
            gesehen = true;
            QCOMPARE(w->objectName(), name);
            QCOMPARE(w->DBGrid1->columnCount(), spalten);
            QCOMPARE(w->DBGrid1->fieldNamesInViewOrder().first(), QString("Dateiname"));
            QCOMPARE(w->DBGrid1->model()->rowCount(), 17);
            QCOMPARE(w->StatusText1->text(), QString("gefunden: 17"));
            // Print and preview are enabled in all three kinds, even where the buttons are hidden:
            // the main window still prints by keyboard.
            QVERIFY(w->SBtnDruck1->isEnabled());
            QVERIFY(w->SBtnPrev1->isEnabled());
            // isVisibleTo asks whether the button would show along with its window, so the answer
            // does not depend on the window's own state.
            QCOMPARE(w->SBtnDruck1->isVisibleTo(w), knoepfe);
            QCOMPARE(w->SBtnForm1->isVisibleTo(w), knoepfe);
            QVERIFY(w->SBtnEnde1->isVisibleTo(w));
        });
        QVERIFY(gesehen);
    }

    // ---- print order

    void sortToOrderBy_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("absteigend");
        QTest::addColumn<QString>("sql");
        // Without a sort column the order falls back to Dateiname.
        QTest::newRow("unsorted") << "" << false << "SELECT * FROM \"GAdresse\" ORDER BY \"Dateiname\" ASC";
        QTest::newRow("Ort descending")
            << "Ort" << true << "SELECT * FROM \"GAdresse\" ORDER BY \"Ort\" DESC";
        // The column is found in any case, and the statement carries the table's own spelling:
        // kdnr becomes KdNr.
        QTest::newRow("case of the column")
            << "kdnr" << false << "SELECT * FROM \"GAdresse\" ORDER BY \"KdNr\" ASC";
        // Only the column falls back to Dateiname; the requested direction is kept, hence DESC.
        QTest::newRow("no such column")
            << "Umsatz" << true << "SELECT * FROM \"GAdresse\" ORDER BY \"Dateiname\" DESC";
        // The text matches no column, so none of it reaches the statement and the fallback
        // applies.
        QTest::newRow("quote in the name")
            << "Ort\" DESC; --" << false << "SELECT * FROM \"GAdresse\" ORDER BY \"Dateiname\" ASC";
    }
    void sortToOrderBy() {
        QFETCH(QString, feld);
        QFETCH(bool, absteigend);
        QFETCH(QString, sql);
        DruckFixture f;
        QCOMPARE(fundliste::druckSql("GAdresse", feld, absteigend), sql);
    }

    // The grid sorted by Ort descending prints from the highest place down; Ctrl+D prints in the
    // main-address window, whose buttons are hidden; the list is back on its first row afterwards.
    void printFollowsTheGrid() {
        DruckFixture f;
        // With 120 rows the places of rows 101 to 120 repeat those of rows 1 to 20, so the order
        // also has to hold with equal values.
        ergebnisse(0, 120);
        RecordingJobs jobs;
        DialogScript s;
        waehle(s, "LLDr1", 0);
        imFenster(
            0,
            [](TAdrFound1* w) {
                w->DBGrid1->setSort("Ort", Qt::DescendingOrder);
                // The list is put on its last row first; otherwise the check for row 1 below would
                // hold even if printing never moved it.
                w->tblDatei4.last();
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_D, Qt::ControlModifier);
                QCOMPARE(w->tblDatei4.recNo(), 1);
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        const QStringList orte = zeilenWerte(jobs.last(), "Ort");
        QCOMPARE(orte.size(), 120);
        QStringList sortiert = orte;
        // The expected order is a sorted copy of the printed places themselves, so rows with the
        // same place may come in either order. Comparing as text works because the places have
        // three digits.
        std::sort(sortiert.begin(), sortiert.end(), std::greater<>());
        QCOMPARE(orte, sortiert);
        QVERIFY(jobs.last().calls.contains("printWithBoxStart(2, " +
                                           QDir(f.formulare).filePath("AdrSuchliste1.lst") +
                                           ", 2048, 1, Drucken...)"));
    }

    // Sorted by two columns, the one with sort index 0 decides, wherever it stands.
    void firstSortKeyDecides() {
        DruckFixture f;
        ergebnisse(0, 6);
        imFenster(0, [](TAdrFound1* w) {
            // Name is set first and so has sort index 0, although Dateiname stands further left in
            // the grid. If the column position decided, the statement would end with Dateiname.
            w->DBGrid1->setSort("Name", Qt::DescendingOrder);
            w->DBGrid1->addSort("Dateiname", Qt::AscendingOrder);
            // Called directly, this opens the print query without starting a print, so its
            // statement and first row can be read here.
            w->GetSortField();
            QVERIFY(w->tblQDruck1.active());
            QVERIFY2(w->tblQDruck1.sql().endsWith("ORDER BY \"Name\" DESC"), qPrintable(w->tblQDruck1.sql()));
            // Descending by name, the highest of the six names comes first.
            QCOMPARE(w->tblQDruck1.fieldByName("Name").asString(), QString("Name0006"));
        });
    }

    // The address set in both address windows, the contact-person set in the third, "Seite" for lists;
    // values read from their columns.
    void printSets_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("namen");
        QTest::addColumn<QString>("projekt");
        // The expected name counts equal the column counts in kinds_data: 43 for the two address
        // windows, 23 for contacts.
        QTest::newRow("main") << 0 << 43 << "AdrSuchliste1.lst";
        QTest::newRow("secondary") << 1 << 43 << "NebenSuchliste1.lst";
        QTest::newRow("contact") << 2 << 23 << "AnsprechSuchliste1.lst";
    }
    void printSets() {
        QFETCH(int, art);
        QFETCH(int, namen);
        QFETCH(QString, projekt);
        DruckFixture f;
        ergebnisse(art, 5);
        RecordingJobs jobs;
        DialogScript s;
        waehle(s, "LLDr1", 0);
        imFenster(
            art, [](TAdrFound1* w) { QTest::keyClick(w->DBGrid1->view(), Qt::Key_V, Qt::ControlModifier); },
            &s);
        const auto& r = jobs.last();
        // The preview key leads to 512 in the call where the print key in printFollowsTheGrid
        // leads to 2048.
        QVERIFY(r.calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath(projekt) +
                                 ", 512, 1, Drucken...)"));
        const QStringList satz = satzNamen(art == 2);
        QCOMPARE(satz.size(), namen);
        // "Seite" comes after the set and exists only as a variable, not as a field.
        QCOMPARE(r.variableNames(), satz + QStringList{"Seite"});
        QCOMPARE(r.fieldNames(), satz);
        // The grid is unsorted, so Dateiname decides. With i % 3 row 3 is in Datei0, rows 1 and 4
        // in Datei1, rows 2 and 5 in Datei2, which gives 3, 1, 4, 2, 5.
        QCOMPARE(zeilenWerte(r, "Name"),
                 (QStringList{"Name0003", "Name0001", "Name0004", "Name0002", "Name0005"}));
        // Index 1 is row 1 in that order. Print names differ from the column names: Fon_1 is read
        // from Fon1, Postfach_Plz from PlzP and Zahlungsbedingung from Zahlungsbed.
        QCOMPARE(zeilenWerte(r, "Fon_1").at(1), QString("0221 1"));
        if (art != 2) {
            QCOMPARE(zeilenWerte(r, "Postfach_Plz").at(1), QString("50001"));
            QCOMPARE(zeilenWerte(r, "UstId1").at(1), QString("DE1"));
            QCOMPARE(zeilenWerte(r, "Zahlungsbedingung").at(0), QString("30 Tage"));
        }
        // The built-in project was put into the forms folder.
        QVERIFY(f.gibt(projekt));
    }

    // An own label project: picked in the file dialog; variables without "Seite", no fields.
    void ownProject() {
        DruckFixture f;
        ergebnisse(1, 4);
        f.datei("etikett.lbl");
        RecordingJobs jobs;
        jobs.script().fileDialogPath = QDir(f.formulare).filePath("etikett.lbl");
        DialogScript s;
        // Item 1 of the print chooser leads on to the kind chooser, where item 0 stands for
        // labels. Item 0 here would print the built-in list without asking further.
        waehle(s, "LLDr1", 1);
        waehle(s, "GetLLForm1", 0);
        imFenster(
            1, [](TAdrFound1* w) { w->SBtnDruck1->click(); }, &s);
        // The file dialog runs in a job of its own, so the first record holds the selection and
        // the last one the print.
        QCOMPARE(jobs.records().size(), size_t(2));
        QVERIFY(jobs.records()[0]->calls.contains(
            QString("selectFileDialog(, 1, %1)").arg(QDir(f.formulare).filePath("*.lbl"))));
        const auto& r = jobs.last();
        QVERIFY(r.calls.contains("printWithBoxStart(1, " + QDir(f.formulare).filePath("etikett.lbl") +
                                 ", 2048, 1, Drucken...)"));
        QVERIFY(!r.variableNames().contains("Seite"));
        QVERIFY(r.fieldNames().isEmpty());
        QCOMPARE(r.printed.size(), size_t(4));
    }

    // Cancelled choosers, a cancelled file dialog and an empty result table start no run.
    void nothingPrinted_data() {
        // druckwahl and formularart are the items taken in the two choosers, dateidialog is the
        // scripted result of the file dialog, and jobs is the expected number of recorded jobs.
        QTest::addColumn<int>("druckwahl");
        QTest::addColumn<int>("formularart");
        QTest::addColumn<int>("dateidialog");
        QTest::addColumn<bool>("leeren");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<QStringList>("meldungen");
        QTest::newRow("print chooser cancelled") << -1 << -1 << 0 << false << 0 << QStringList{};
        QTest::newRow("kind chooser cancelled") << 1 << -1 << 0 << false << 0 << QStringList{};
        // One job is expected although nothing prints, because the file dialog itself needs one.
        // The result -99 ends quietly, whereas -2 in the next row brings a message.
        QTest::newRow("file dialog cancelled") << 1 << 2 << -99 << false << 1 << QStringList{};
        QTest::newRow("file dialog failed")
            << 1 << 2 << -2 << false << 1 << QStringList{"Es wird schon gedruckt!"};
        QTest::newRow("table emptied meanwhile") << 0 << -1 << 0 << true << 0 << QStringList{};
    }
    void nothingPrinted() {
        QFETCH(int, druckwahl);
        QFETCH(int, formularart);
        QFETCH(int, dateidialog);
        QFETCH(bool, leeren);
        QFETCH(int, jobs);
        QFETCH(QStringList, meldungen);
        DruckFixture f;
        ergebnisse(2, 3);
        RecordingJobs rec;
        rec.script().fileDialogResult = dateidialog;
        DialogScript s;
        MessageScript m;
        waehle(s, "LLDr1", druckwahl);
        // The kind chooser is scripted only where the print chooser leads to it.
        if (druckwahl == 1) waehle(s, "GetLLForm1", formularart);
        imFenster(
            2,
            [&](TAdrFound1* w) {
                // The rows go after the window has opened on three hits, so its buttons are still
                // enabled and the click really reaches the print code.
                if (leeren) DruckFixture::datenbank("A1DAT").exec("DELETE FROM GAnsprech");
                w->SBtnPrev1->click();
                // Whichever step ended the attempt, the print query must not stay open.
                QVERIFY(!w->tblQDruck1.active());
            },
            &s);
        QCOMPARE(int(rec.records().size()), jobs);
        QCOMPARE(m.texts(), meldungen);
    }

    // Print and preview ask rights 33 and 34; the layout menu 36, 37, 35 for edit, delete, new.
    void rights_data() {
        QTest::addColumn<QString>("was");
        QTest::addColumn<int>("wahl");
        QTest::addColumn<QList<int>>("rechte");
        QTest::addColumn<bool>("erlaubt");
        // The rows without a right grant others instead, so a refusal shows that the neighbouring
        // rights do not stand in for the missing one. The rows with a right grant that one alone.
        QTest::newRow("print without 33") << "druck" << 0 << QList<int>{34, 35, 36, 37} << false;
        QTest::newRow("print with 33") << "druck" << 0 << QList<int>{33} << true;
        QTest::newRow("preview without 34") << "vorschau" << 0 << QList<int>{33} << false;
        QTest::newRow("preview with 34") << "vorschau" << 0 << QList<int>{34} << true;
        QTest::newRow("edit without 36") << "layout" << 0 << QList<int>{35, 37} << false;
        QTest::newRow("edit with 36") << "layout" << 0 << QList<int>{36} << true;
        // In the layout menu item 0 is edit, item 1 delete and item 2 new.
        QTest::newRow("delete without 37") << "layout" << 1 << QList<int>{35, 36} << false;
        QTest::newRow("new without 35") << "layout" << 2 << QList<int>{36, 37} << false;
        QTest::newRow("new with 35") << "layout" << 2 << QList<int>{35} << true;
    }
    void rights() {
        QFETCH(QString, was);
        QFETCH(int, wahl);
        QFETCH(QList<int>, rechte);
        QFETCH(bool, erlaubt);
        DruckFixture f;
        ergebnisse(1, 3);
        DruckFixture::anmelden(rechte);
        RecordingJobs jobs;
        // The layout cases that are allowed stop at the file dialog, so they leave one job without
        // opening the designer. The print cases take the built-in list and never ask for a file.
        jobs.script().fileDialogResult = report::kUserAbort;
        DialogScript s;
        MessageScript m;
        if (was == "layout") {
            waehle(s, "LLFormMen1", wahl);
            waehle(s, "GetLLForm1", 2);
        } else {
            waehle(s, "LLDr1", 0);
        }
        imFenster(
            1,
            [&](TAdrFound1* w) {
                const Qt::Key k = was == "druck" ? Qt::Key_D : was == "vorschau" ? Qt::Key_V : Qt::Key_F;
                QTest::keyClick(w->DBGrid1->view(), k, Qt::ControlModifier);
            },
            &s);
        QCOMPARE(m.texts(), erlaubt ? QStringList{} : QStringList{"Zugriff ist nicht erlaubt!"});
        // A refusal has to come before any job is created, so not even a file dialog may be
        // recorded.
        QCOMPARE(jobs.records().size(), size_t(erlaubt ? 1 : 0));
    }

    // The designer's modes: new list with both sets and "Seite", edit label with variables only,
    // delete removes the project and its companions; cancelled, nothing.
    void designerModes() {
        DruckFixture f;
        ergebnisse(2, 2);
        {
            // Each block has its own recording, so jobs.last() belongs to the mode tested in that
            // block.
            RecordingJobs jobs;
            jobs.script().fileDialogPath = QDir(f.formulare).filePath("neu.lst");
            DialogScript s;
            waehle(s, "LLFormMen1", 2);
            waehle(s, "GetLLForm1", 2);
            imFenster(
                2, [](TAdrFound1* w) { w->SBtnForm1->click(); }, &s);
            const auto& r = jobs.last();
            // Only the new mode adds the allow-new flag to the kind, since neu.lst does not exist
            // yet. The delete mode below passes the plain 2.
            QVERIFY(r.calls.contains(QString("selectFileDialog(, %1, %2)")
                                         .arg(2 | report::kFileDialogAllowNew)
                                         .arg(QDir(f.formulare).filePath("*.lst"))));
            QVERIFY(r.calls.contains("designer(Designer, 2, " + QDir(f.formulare).filePath("neu.lst") + ")"));
            QCOMPARE(r.variableNames(), satzNamen(true) + QStringList{"Seite"});
            QCOMPARE(r.fieldNames(), satzNamen(true));
            QVERIFY(r.calls.contains("setOption(100, 1)"));
        }
        {
            f.datei("karte.lbl");
            RecordingJobs jobs;
            jobs.script().fileDialogPath = QDir(f.formulare).filePath("karte.lbl");
            DialogScript s;
            waehle(s, "LLFormMen1", 0);
            waehle(s, "GetLLForm1", 0);
            // The main window hides its layout button, so the designer is reached by Ctrl+F.
            imFenster(
                0, [](TAdrFound1* w) { QTest::keyClick(w->DBGrid1->view(), Qt::Key_F, Qt::ControlModifier); },
                &s);
            const auto& r = jobs.last();
            QCOMPARE(r.variableNames(), satzNamen(false));
            QVERIFY(r.fieldNames().isEmpty());
        }
        {
            f.datei("weg.lst");
            // A companion has the project's base name with another extension; deleting weg.lst has
            // to take weg.lsp along.
            f.datei("weg.lsp");
            RecordingJobs jobs;
            jobs.script().fileDialogPath = QDir(f.formulare).filePath("weg.lst");
            DialogScript s;
            waehle(s, "LLFormMen1", 1);
            waehle(s, "GetLLForm1", 2);
            imFenster(
                1, [](TAdrFound1* w) { w->SBtnForm1->click(); }, &s);
            QVERIFY(!f.gibt("weg.lst"));
            QVERIFY(!f.gibt("weg.lsp"));
            QCOMPARE(jobs.last().count("designer"), 0);
            QVERIFY(jobs.last().calls.contains(
                QString("selectFileDialog(Löschen, 2, %1)").arg(QDir(f.formulare).filePath("*.lst"))));
        }
        {
            RecordingJobs jobs;
            DialogScript s;
            waehle(s, "LLFormMen1", -1);
            imFenster(
                1, [](TAdrFound1* w) { w->SBtnForm1->click(); }, &s);
            // Cancelling in the menu comes before the file dialog, so there is no job at all.
            QVERIFY(jobs.records().empty());
        }
    }

    // The layout is restored once, when the window is shown: a chooser in between keeps the user's
    // changes; closing stores them and the next window shows them.
    void layoutRestoredOnce() {
        DruckFixture f;
        ergebnisse(1, 3);
        DialogScript s;
        waehle(s, "LLDr1", -1);
        int breite = 0;
        imFenster(
            1,
            [&](TAdrFound1* w) {
                w->DBGrid1->setColumnVisible("Bearbeiter", false);
                // Name moves in front of Bearbeiter, which is second in the designed order. The
                // second place therefore tells a kept layout from the designed one.
                w->DBGrid1->view()->horizontalHeader()->moveSection(4, 1); // Name after Dateiname
                // Opens the print chooser, which the script cancels. A layout restored again at
                // this point would undo the two changes above.
                w->SBtnPrev1->click();
                QVERIFY(!w->DBGrid1->isColumnVisible("Bearbeiter"));
                QCOMPARE(w->DBGrid1->fieldNamesInViewOrder().at(1), QString("Name"));
                w->DBGrid1->setColumnWidth("Ort", 211);
                // The width is read back from the grid, and the next window is compared with that
                // value rather than with 211.
                breite = w->DBGrid1->columnWidth("Ort");
            },
            &s);
        // The layout is written in the background, so the test must wait for it before looking for
        // the file.
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        // The secondary window stores its layout under a name of its own, and the main window's
        // file must not appear.
        QVERIFY(QFile::exists(GridLayoutDatei("NbnAdrFound1")));
        QVERIFY(!QFile::exists(GridLayoutDatei("AdrFound1")));
        imFenster(1, [&](TAdrFound1* w) {
            QVERIFY(!w->DBGrid1->isColumnVisible("Bearbeiter"));
            QCOMPARE(w->DBGrid1->fieldNamesInViewOrder().at(1), QString("Name"));
            QCOMPARE(w->DBGrid1->columnWidth("Ort"), breite);
        });
        // Without its file the window shows its designed columns.
        grid::finishLayoutWrites();
        // The second window wrote its layout on closing too. That write has to be finished before
        // the removal, or the file could come back.
        QFile::remove(GridLayoutDatei("NbnAdrFound1"));
        imFenster(1, [&](TAdrFound1* w) {
            QVERIFY(w->DBGrid1->isColumnVisible("Bearbeiter"));
            QCOMPARE(w->DBGrid1->fieldNamesInViewOrder().at(1), QString("Bearbeiter"));
        });
    }

    // Esc closes from the grid; the shipped projects are written only when missing.
    void escAndShippedProjects() {
        DruckFixture f;
        ergebnisse(0, 2);
        bool zu = false;
        imFenster(0, [&](TAdrFound1* w) {
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Escape);
            // Read inside the handler, while the window object still exists.
            zu = w->result() == QDialog::Rejected && !w->isVisible();
        });
        QVERIFY(zu);
        // A project with the user's own content stands in for one that is already there.
        f.datei("NebenSuchliste1.lst", "eigen");
        // The result lists only the projects just written. The existing one is missing from it and
        // keeps its content, and a second call finds all three and returns an empty list.
        QCOMPARE(fundliste::legeProjekteAn(f.formulare),
                 (QStringList{"AdrSuchliste1.lst", "AnsprechSuchliste1.lst"}));
        QFile eigen(QDir(f.formulare).filePath("NebenSuchliste1.lst"));
        QVERIFY(eigen.open(QIODevice::ReadOnly));
        QCOMPARE(eigen.readAll(), QByteArray("eigen"));
        QVERIFY(fundliste::legeProjekteAn(f.formulare).isEmpty());
    }

    void screenshot() {
        DateisucheFixture f(0);
        ergebnisse(1, 40);
        imFenster(1, [](TAdrFound1* w) { SCREENSHOT_CHECK(w, "NebenAdrFound1"); });
    }
};

// The test class is declared in a .cpp file, so its meta-object code has to be included at the end
// of this same file.
QTEST_MAIN(TestFundfenster)
#include "test_fundfenster.moc"
