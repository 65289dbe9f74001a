// The address record commands driven through the command gate on a real address file: rights,
// new / change / copy around the entry form, deleting the current and all listed addresses with their
// dependent rows, copying into another file, the resubmission commands.
#include "addresses/Adressbefehle.h"
#include "addresses/Lfdnr.h"
#include "addresses/Modul.h"
#include "calendar/Termindatei.h"
#include "core/AdressBestand.h"
#include "core/Anmeldung.h"
#include "core/Befehlsregister.h"
#include "core/Listenlauf.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/db/FileCode.h"
#include "records/Nebendaten.h"

#include "core/AdressDatei.h"
#include "core/Zugriff.h"
#include "platform/db/BatchLoop.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/FindPanel.h"
#include "platform/ui/MessageDlg.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <thread>

#include <QtTest>

namespace {

// Each test works on its own fixture: a main window open on the filled file "Kunden", an empty
// second file "Archiv" to copy into, scripted answers for message boxes, and fake windows that
// answer in place of the real ones. Tests run a command by name, then compare row counts, the
// list's position and the texts shown.
struct AdressFixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    std::unique_ptr<AdressBestand> b;
    Attrappen fenster;

    // Builds n addresses, numbered from 1 in name, key and link number alike, which the tests rely
    // on when they select rows by number. The file is filled before it is opened so that the list
    // starts with all rows. The messages are cleared last, because tests compare the complete list
    // of texts and must not see any from the setup.
    explicit AdressFixture(int n = 1200) {
        w->FormActivate();
        CreateAdressDatei("Kunden");
        CreateAdressDatei("Archiv");
        b = std::make_unique<AdressBestand>(AdressBestand{adr(), neben()});
        b->fuelle("Kunden", n);
        w->OpenAdressDatei("Kunden");
        w->EnableMenues();
        msgs.clear();
    }
    db::Database& adr() { return w->datenbanken().TdbDatabase5; }
    db::Database& neben() { return w->datenbanken().TdbDatabase4; }
    db::Query& q() { return DM1->tblQAdresse1; }
    // Goes through the command gate, so the rights check runs as well as the handler. Data-driven
    // tests call fuehreAus directly, since their command is already a QString.
    void befehl(const char* name) { w->befehle().fuehreAus(QLatin1String(name)); }
    // Stands the list on the address of that name.
    void gehe(const QString& name) { QVERIFY(q().locate("Name", name)); }
    QString aktuell() { return q().fieldByName("Name").asString(); }
    // The operator gets the listed rights; an empty list signs on somebody with none, which is how
    // the refusal test starts.
    void anmelden(const QList<int>& rechte) { bearbeiterAnmelden("Anna", rechte); }
    // Types the text into the list's find bar and confirms it, as a user does; waits for the hits.
    void suche(const QString& text, int treffer) {
        w->SetSuchleiste(true);
        QLineEdit* e = w->DBGrid1->findPanel()->edit();
        // The key events are sent to the edit itself, and the focus is set first so that it
        // handles them as it does under a user's hands.
        e->setFocus();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        // The hits arrive after the event loop has run, so the count is polled rather than read
        // once. A timeout marks the test as failed but returns from this helper only; the calling
        // test goes on.
        QTRY_COMPARE(AnzahlAdressen, treffer);
    }
    // The copy target picker answers with this name.
    void ziel(const QString& name) {
        // The lambda holds its own copy of the name because it runs later, when the command opens
        // the picker and this call is long over. The choice travels through the global
        // AuswahlText, and the result 1 stands for a confirmed dialog.
        fenster.add("THolCopyAdrDatei1", [name](const Fensterregister::Aufruf&) {
            AuswahlText = name;
            return 1;
        });
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per row of
// its _data partner. Each test slot builds its own fixture, so no test depends on rows another one
// left; only the command registrations are shared by the whole run.
class TestAdressbefehle : public QObject {
    Q_OBJECT
private slots:
    // The handlers of the address and records libraries, as main() registers them.
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
        // The registry is one instance for the process, so the handlers are entered once here,
        // before the first fixture runs a command.
        registriereAdressbefehle(Befehlsregister::instanz());
        registriereNebendatenbefehle(Befehlsregister::instanz());
        termindatei::registriere(Befehlsregister::instanz());
    }

    // Pairs each command with the number of the right that guards it. The command names are lookup
    // keys and must match letter for letter, including those where an umlaut has dropped out
    // ("lschen").
    void ohneRechtGeschiehtNichts_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<int>("recht");
        QTest::newRow("löschen") << "MBAdrDel1" << 2;
        QTest::newRow("alle löschen") << "allesichtbarenHauptadressenlschen1" << 2;
        QTest::newRow("kopieren") << "aktuelleAdresse1" << 67;
        QTest::newRow("alle kopieren") << "allesichtbarenAdressen1" << 67;
        QTest::newRow("ohne Nebendaten") << "allesichtbarenAdressenohneNebendaten1" << 67;
        QTest::newRow("neu") << "neueHauptadresse1" << 1;
        QTest::newRow("ändern") << "MBAdrChange1" << 3;
        QTest::newRow("Kopie") << "MBAdrCopy1" << 4;
        QTest::newRow("Wiedervorlage") << "MBWVL1" << 7;
        QTest::newRow("Wiedervorlage löschen") << "MBaktWVLDel1" << 7;
    }
    // Without the right a command may neither ask, open a window nor write. The test removes every
    // other reason for nothing happening, so that the refusal alone can explain the unchanged
    // data.
    void ohneRechtGeschiehtNichts() {
        QFETCH(QString, befehl);
        QFETCH(int, recht);
        AdressFixture f(20);
        // Compares the right in the gate's own table first; otherwise a changed number there would
        // go unnoticed, as an operator without any rights is refused either way.
        QCOMPARE(f.w->befehle().zeile(befehl)->recht, recht);
        // Gives all 20 addresses a resubmission, so that clearing even one of them would show in
        // the last check as 19 instead of 20.
        adr().exec("UPDATE Kunden SET WVLDa = 1");
        f.anmelden({});
        int fenster = 0;
        // Counts openings of the picker, the entry form and the resubmission window. The count is
        // also the result, so an opened window would answer with a non-zero value and let the
        // command carry on.
        for (const char* k : {"THolCopyAdrDatei1", "TNeueAdresse1", "TWVorlage1"})
            f.fenster.add(k, [&](const Fensterregister::Aufruf&) { return ++fenster; });
        const auto vorher = f.b->zaehle("Kunden");
        // With OK prepared, a deletion that got past the rights check would really delete. The
        // default "Nein" would hide it.
        f.msgs.answer(ui::mrOk);
        f.w->befehle().fuehreAus(befehl);
        // Comparing the whole list also proves that no confirmation question came before or after
        // the refusal.
        QCOMPARE(f.msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(fenster, 0);
        QCOMPARE(f.b->zaehle("Kunden"), vorher);
        QCOMPARE(f.b->zeilen("Archiv"), 0);
        QCOMPARE(f.b->zeilen("Kunden", "WVLDa = 1"), 20);
    }

    void aktuelleAdresseLoeschen() {
        AdressFixture f;
        f.gehe("Name 5");
        // The counts are kept by table suffix: "" is the address table itself, "ko" is Kundenko,
        // and so on.
        const auto vorher = f.b->zaehle("Kunden");
        // "Nein" is the default answer: nothing goes.
        f.befehl("MBAdrDel1");
        QCOMPARE(f.msgs.shown().size(), 1);
        QCOMPARE(f.msgs.shown()[0].text, "...aktuelle Adresse wirklich löschen?...");
        QCOMPARE(f.msgs.shown()[0].defaultButton, int(ui::mbNo));
        QCOMPARE(f.b->zaehle("Kunden"), vorher);

        f.msgs.answer(ui::mrOk);
        f.befehl("MBAdrDel1");
        const auto nachher = f.b->zaehle("Kunden");
        // One address goes, and with it its dependent rows: address 5 has three in each of five
        // tables and one in the supplement "zu". A wrong key would take a different number of rows
        // or leave some behind.
        QCOMPARE(nachher[""], vorher[""] - 1);
        for (const QString& s : {"Nn", "do", "ko", "as", "uz"})
            QCOMPARE(nachher[s], vorher[s] - 3);
        QCOMPARE(nachher["zu"], vorher["zu"] - 1);
        QCOMPARE(f.q().recordCount(), 1199);
        // After the deletion the list stands on its first row, not on a neighbour of the deleted
        // one.
        QCOMPARE(f.q().recNo(), 1);
        QCOMPARE(f.w->befehle().action("MBAdrDel1")->isEnabled(), true);
    }

    void letzteAdresseLoeschenOeffnetDieDateiNeu() {
        AdressFixture f(3);
        // Narrows the list to a single row by a statement. Deleting that row empties the list
        // although the file still holds two addresses, which is the case that makes the command
        // open the file again.
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM Kunden WHERE Name = 'Name 2'"));
        QCOMPARE(f.q().recordCount(), 1);
        f.msgs.answer(ui::mrOk);
        f.befehl("MBAdrDel1");
        // The list shows the whole file again.
        QCOMPARE(f.q().recordCount(), 2);
        QCOMPARE(AktuelleAdressDatei(), "Kunden");
    }

    // The last address of a list narrowed by the find bar and sorted by a column goes: the whole file
    // comes back in the order the header's arrow shows, by the current sort or after any rebuild.
    void letzteAdresseDerSucheLoeschenFolgtDerSortierung() {
        AdressFixture f(5);
        // The first names are deliberately out of step with the numbers: 1 Berta, 2 Anton, 3 Emil,
        // 4 Dora, 5 Cäsar. Sorted by first name, the list therefore cannot be mistaken for one in
        // key order or name order.
        f.adr().exec("UPDATE Kunden SET Vorname = CASE Name WHEN 'Name 1' THEN 'Berta' WHEN 'Name 2' THEN "
                     "'Anton' WHEN 'Name 3' THEN 'Emil' WHEN 'Name 4' THEN 'Dora' ELSE 'Cäsar' END");
        // The sort is set before the search, so it has to survive two rebuilds of the list: the
        // narrowing to one hit and the return to the whole file.
        f.w->DBGrid1->setSort("Vorname", Qt::DescendingOrder);
        f.suche("Name 3", 1);
        f.msgs.answer(ui::mrOk);
        f.befehl("MBAdrDel1");
        // The count and the order are read only once the query reports its keys complete; before
        // that the list may still be filling.
        QTRY_VERIFY_WITH_TIMEOUT(f.q().keysComplete(), 60000);
        QCOMPARE(f.q().recordCount(), 4);
        QCOMPARE(f.w->DBGrid1->sortField(), QString("Vorname"));
        QCOMPARE(f.w->DBGrid1->view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QStringList vornamen;
        // Reads the rows from the grid's model, that is, as the user sees them. This shows that
        // the arrow in the header and the actual order agree.
        auto* m = f.w->DBGrid1->model();
        const int c = f.w->DBGrid1->columnOfField("Vorname");
        for (int r = 0; r < m->rowCount(); ++r)
            vornamen << m->index(r, c).data().toString();
        // "Emil" was Name 3 and is gone; the other four follow in descending order.
        QCOMPARE(vornamen, QStringList({"Dora", "Cäsar", "Berta", "Anton"}));
    }

    void alleGelistetenLoeschen() {
        AdressFixture f;
        // The filter on "Marke" leaves the addresses with odd numbers, 600 of 1,200. That is why
        // the dependent rows below are selected by "Adr1Lfdnr % 2 = 1".
        f.w->FilterKennzeichen("Kunden", "Marke", true);
        QCOMPARE(f.q().recordCount(), 600);
        const auto vorher = f.b->zaehle("Kunden");
        // The dependent rows of the listed addresses are counted per table beforehand, since
        // afterwards they can no longer be counted.
        QMap<QString, qint64> gelistet;
        for (const QString& s : AdressBestand::nebentabellen())
            gelistet[s] = f.b->zeilen("Kunden" + s, "Adr1Lfdnr % 2 = 1");
        f.befehl("allesichtbarenHauptadressenlschen1");
        QCOMPARE(f.b->zaehle("Kunden"), vorher); // "Nein"

        f.msgs.answer(ui::mrOk);
        f.befehl("allesichtbarenHauptadressenlschen1");
        QCOMPARE(f.msgs.texts().last(), "...wirklich alle sichtbaren Hauptadressen löschen?.");
        const auto nachher = f.b->zaehle("Kunden");
        QCOMPARE(nachher[""], 600);
        // Two checks per table: exactly the listed addresses' rows are missing, and none of those
        // rows is left. The first alone would also pass if the right number of wrong rows had
        // gone.
        for (const QString& s : AdressBestand::nebentabellen()) {
            QCOMPARE(nachher[s], vorher[s] - gelistet[s]);
            QCOMPARE(f.b->zeilen("Kunden" + s, "Adr1Lfdnr % 2 = 1"), 0);
        }
        // The list ran empty: the file is open again with the others.
        QCOMPARE(f.q().recordCount(), 600);
        QCOMPARE(f.q().recNo(), 1);
        QVERIFY(DateiOffen);
    }

    // Deleting and copying all listed addresses write on a thread of their own, and the result is the
    // same. (A run over this small list may end within the wait's first tick, before the window serves
    // anything: that the window paints meanwhile is shown by the wait's own tests.)
    void alleGelistetenNebenDemFenster_data() {
        // The second column is the beginning of the statement that must run off the window's
        // thread. It has to match the SQL text the command issues, quotes included.
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("schreibt");
        QTest::newRow("löschen") << "allesichtbarenHauptadressenlschen1"
                                 << "DELETE FROM \"Kunden\"";
        QTest::newRow("kopieren") << "allesichtbarenAdressen1"
                                  << "INSERT INTO \"Archiv\"";
        QTest::newRow("ohne Nebendaten") << "allesichtbarenAdressenohneNebendaten1"
                                         << "INSERT INTO \"Archiv\"";
    }
    void alleGelistetenNebenDemFenster() {
        QFETCH(QString, befehl);
        QFETCH(QString, schreibt);
        AdressFixture f;
        // The picker is answered for the deletion row too, which has no use for it; this keeps one
        // body for all three commands.
        f.ziel("Archiv");
        f.w->FilterKennzeichen("Kunden", "Marke", true);
        f.msgs.answer(ui::mrOk);
        QList<db::StatementLog::Run> laeufe;
        {
            // The log records while it is in scope, so the block confines it to the command. The
            // runs are fetched inside the block because the log is gone after it.
            const db::StatementLog protokoll({&f.adr(), &f.neben()});
            f.w->befehle().fuehreAus(befehl);
            laeufe = protokoll.runs();
        }
        int geschrieben = 0;
        for (const auto& l : laeufe)
            if (l.text.startsWith(schreibt)) {
                ++geschrieben;
                QVERIFY2(l.thread != std::this_thread::get_id(), qPrintable(l.text));
            }
        // Without this check the loop would pass even if no statement matched the prefix, for
        // instance after a change to the SQL text.
        QVERIFY(geschrieben > 0);
        // Both branches expect 600 for different reasons: after deleting, the 600 unlisted
        // addresses remain in "Kunden"; after copying, the 600 listed ones stand in "Archiv".
        if (befehl.contains("lschen"))
            QCOMPARE(f.b->zeilen("Kunden"), 600);
        else
            QCOMPARE(f.b->zeilen("Archiv"), 600);
    }

    // The hidden appointment file commands: cleaning deletes the appointments without a resource and
    // numbers the rest, resetting deletes all; both write and commit beside the window.
    void termindateiNebenDemFenster() {
        AdressFixture f(5);
        db::Database& d = *db::Database::byAlias("ADRDAT");
        d.exec("DELETE FROM a1term");
        // Six appointments, of which numbers 3 and 6 get a null string as their resource. The key
        // "x" in every row makes it visible whether the cleaning really numbered them.
        for (int i = 1; i <= 6; ++i)
            d.exec("INSERT INTO a1term (ResName, KeyField) VALUES (?, 'x')", {},
                   {i % 3 ? QString("Raum %1").arg(i) : QString()});
        // The table TerminDev1 need not exist in every database, so its part of the reset is
        // tested only where it does.
        const bool dev = d.tableExists("TerminDev1");
        if (dev) d.exec("INSERT INTO TerminDev1 (Caption) VALUES ('Termin')");
        // Runs one command under a statement log and checks that each write with one of the given
        // beginnings, and each COMMIT, ran on another thread than the window's. The checks return
        // from the lambda only, so the test goes on after a failure here.
        auto nebenDemFenster = [&](const char* befehl, const QStringList& schreibt) {
            QList<db::StatementLog::Run> laeufe;
            {
                const db::StatementLog protokoll({&d});
                f.befehl(befehl);
                laeufe = protokoll.runs();
            }
            int geschrieben = 0;
            for (const auto& l : laeufe) {
                const bool s = std::any_of(schreibt.begin(), schreibt.end(),
                                           [&](const QString& t) { return l.text.startsWith(t); });
                // Adds 1 for a matching write. A COMMIT has its thread checked but is not counted,
                // so it cannot make up for a write that never came.
                geschrieben += s;
                if (s || l.text == "COMMIT")
                    QVERIFY2(l.thread != std::this_thread::get_id(), qPrintable(l.text));
            }
            QVERIFY2(geschrieben >= schreibt.size(), befehl);
        };
        nebenDemFenster("ermindateibereinigen1", {"DELETE FROM a1term", "UPDATE a1term"});
        // Rows 3 and 6 are gone and the remaining 1, 2, 4 and 5 are numbered without a gap as 1,
        // 2, 3, 4.
        QCOMPARE(d.scalar("SELECT group_concat(KeyField, ',') FROM (SELECT KeyField FROM a1term ORDER BY "
                          "rowid)")
                     .toString(),
                 QString("1,2,3,4"));
        f.msgs.answer(ui::mrOk);
        nebenDemFenster("ermindateizurcksetzen1",
                        dev ? QStringList{"DELETE FROM a1term", "DELETE FROM TerminDev1"}
                            : QStringList{"DELETE FROM a1term"});
        QCOMPARE(d.scalar("SELECT COUNT(*) FROM a1term").toInt(), 0);
        if (dev) QCOMPARE(d.scalar("SELECT COUNT(*) FROM TerminDev1").toInt(), 0);
    }

    // "Abbrechen" in the cleaning's progress box, at its first report: the appointment file stays as it
    // was, and the notice says so.
    void termindateiBereinigenAbgebrochen() {
        AdressFixture f(5);
        db::Database& d = *db::Database::byAlias("ADRDAT");
        d.exec("DELETE FROM a1term");
        for (int i = 1; i <= 6; ++i)
            d.exec("INSERT INTO a1term (ResName, KeyField) VALUES (?, 'x')", {},
                   {i % 3 ? QString("Raum %1").arg(i) : QString()});
        // Puts the whole table into one string, a "Lfdnr:ResName:KeyField" per row. The ifnull
        // matters: joining with NULL gives NULL, which group_concat skips, so the very rows the
        // cleaning would delete would be missing from the comparison.
        const auto termine = [&] {
            return d
                .scalar("SELECT group_concat(Lfdnr || ':' || ifnull(ResName, '-') || ':' || KeyField, ',') "
                        "FROM (SELECT "
                        "* FROM a1term ORDER BY Lfdnr)")
                .toString();
        };
        const QString vorher = termine();
        // Replaces the progress box for as long as this object lives. The recorder set to 0
        // cancels at the first report, so the command has to take back whatever it has begun.
        listenlauf::FabrikErsetzen abbrechen([](QWidget*, const QString&) {
            return std::unique_ptr<db::Progress>(new db::ProgressRecorder(0));
        });
        f.befehl("ermindateibereinigen1");
        QCOMPARE(termine(), vorher);
        QCOMPARE(f.msgs.texts(), QStringList{"Abgebrochen: Die Termindatei a1term ist unverändert."});
    }

    void fehlendeNebentabelleStopptVorDemLoeschen_data() {
        QTest::addColumn<QString>("befehl");
        QTest::newRow("aktuelle") << "MBAdrDel1";
        QTest::newRow("alle") << "allesichtbarenHauptadressenlschen1";
    }
    // The deletion needs all dependent tables. If one is gone, it must stop before the first row
    // goes, or an address would end up half deleted.
    void fehlendeNebentabelleStopptVorDemLoeschen() {
        QFETCH(QString, befehl);
        AdressFixture f(50);
        const auto vorher = f.b->zaehle("Kunden");
        f.neben().deleteTable("Kundenuz");
        f.msgs.answer(ui::mrOk);
        f.w->befehle().fuehreAus(befehl);
        // One message in all, and it is the error: the command finds the gap before it even asks
        // whether to delete, although OK lies ready.
        QCOMPARE(f.msgs.shown().size(), 1);
        QCOMPARE(f.msgs.shown()[0].type, ui::MsgType::Error);
        QVERIFY(f.msgs.shown()[0].text.contains("Kundenuz"));
        // The main table and a dependent table that still exists are both complete, so no part of
        // the deletion was carried out.
        QCOMPARE(f.b->zeilen("Kunden"), vorher[""]);
        QCOMPARE(f.b->zeilen("Kundenko"), vorher["ko"]);
        // The last-file setting stays.
        QCOMPARE(AktuelleAdressDatei(), "Kunden");
    }

    void inAndereDateiKopieren_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<int>("adressen");
        QTest::addColumn<QStringList>("mitZeilen");
        QTest::addColumn<QString>("meldung");
        // The dependent tables that copying all addresses fills. Copying the current address also
        // takes "uz", and the command without dependent data fills none of them.
        const QStringList ohneUmsatz{"Nn", "do", "ko", "as", "zu"};
        QTest::newRow("aktuelle") << "aktuelleAdresse1" << 1 << (ohneUmsatz + QStringList{"uz"})
                                  << "...Adresse übertragen...";
        QTest::newRow("alle") << "allesichtbarenAdressen1" << 600 << ohneUmsatz << "600 Adressen übertragen";
        QTest::newRow("ohne Nebendaten")
            << "allesichtbarenAdressenohneNebendaten1" << 600 << QStringList{} << "600 Adressen übertragen";
    }
    void inAndereDateiKopieren() {
        QFETCH(QString, befehl);
        QFETCH(int, adressen);
        QFETCH(QStringList, mitZeilen);
        QFETCH(QString, meldung);
        AdressFixture f;
        f.ziel("Archiv");
        f.w->FilterKennzeichen("Kunden", "Marke", true);
        // "Name 9" has an odd number and so is in the filtered list; a row outside the filter
        // could not be found there.
        f.gehe("Name 9");
        const auto quelle = f.b->zaehle("Kunden");
        f.w->befehle().fuehreAus(befehl);
        QCOMPARE(f.msgs.texts(), QStringList{meldung});
        QCOMPARE(f.b->zeilen("Archiv"), adressen);
        // The counter table of the target file moves along with the copies: from an empty file, n
        // copied addresses leave it at n.
        QCOMPARE(f.neben().scalar("SELECT Nummer FROM Archivnr").toInt(), adressen);
        // "Name 9" has one row of each kind; the supplement gives its first row only.
        for (const QString& s : AdressBestand::nebentabellen()) {
            const qint64 n = f.b->zeilen("Archiv" + s);
            // Tables that the command does not copy must stay empty; a plain skip here would let
            // surplus rows pass.
            if (!mitZeilen.contains(s))
                QCOMPARE(n, 0);
            else if (adressen == 1)
                QCOMPARE(n, 1);
            else
                QCOMPARE(n, s == "zu" ? 600 : f.b->zeilen("Kunden" + s, "Adr1Lfdnr % 2 = 1"));
        }
        // Copying leaves the source file as it was, and the list is still filtered to its 600
        // addresses.
        QCOMPARE(f.b->zaehle("Kunden"), quelle);
        QCOMPARE(f.q().recordCount(), 600);
    }

    // The count in the message carries German grouping.
    void kopierteAnzahlGruppiert() {
        // 1,000 is the smallest count that gets a separator, here the point of German notation.
        AdressFixture f(1000);
        f.ziel("Archiv");
        f.befehl("allesichtbarenAdressenohneNebendaten1");
        QCOMPARE(f.msgs.texts(), QStringList{"1.000 Adressen übertragen"});
        QCOMPARE(f.b->zeilen("Archiv"), 1000);
    }

    // Every command over all listed addresses works on exactly the rows the find bar leaves, and leaves
    // the others as they were.
    void alleBefehleFolgenDerSuchleiste_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("tabelle");    // rows counted in this table ...
        QTest::addColumn<QString>("schluessel"); // ... whose listed address this column names ...
        QTest::addColumn<QString>("bedingung");  // ... when they meet this condition
        QTest::addColumn<int>("gelistet");       // afterwards, among the listed addresses
        QTest::addColumn<QString>("meldung");
        // The condition "1" is true for every row, so these cases count rows as such; the others
        // count rows that carry a mark or a text.
        QTest::newRow("löschen") << "allesichtbarenHauptadressenlschen1"
                                 << "Kunden"
                                 << "Lfdnr"
                                 << "1" << 0 << "";
        // Copies are looked up by name, because their keys in "Archiv" need not be those they have
        // in "Kunden".
        QTest::newRow("kopieren") << "allesichtbarenAdressen1"
                                  << "Archiv"
                                  << "Name"
                                  << "1" << 12 << "12 Adressen übertragen";
        QTest::newRow("kopieren ohne Nebendaten") << "allesichtbarenAdressenohneNebendaten1"
                                                  << "Archiv"
                                                  << "Name"
                                                  << "1" << 12 << "12 Adressen übertragen";
        QTest::newRow("Serienbrief setzen") << "SerienbriefmarkierungfralleDatenstze1"
                                            << "Kunden"
                                            << "Lfdnr"
                                            << "SBrief = 1" << 12 << "";
        // Of the twelve, 121 to 129 odd are marked: five lose the mark, seven gain it.
        QTest::newRow("Markierung umkehren") << "alleMarkierungenumkehren1"
                                             << "Kunden"
                                             << "Lfdnr"
                                             << "Marke = 1" << 7 << "";
        QTest::newRow("Kontakte löschen") << "DelAlleKont1"
                                          << "Kundenko"
                                          << "Adr1Lfdnr"
                                          << "1" << 0 << "";
        // A note counts as emptied whether it is '' or NULL, since NULL <> '' is not true in SQL.
        QTest::newRow("Sonstiges leeren") << "FeldSonstigesfrallesichbarenAdressenzurcksetzen1"
                                          << "Kundenzu"
                                          << "Adr1Lfdnr"
                                          << "Notiz <> ''" << 0 << "...fertig...";
    }
    void alleBefehleFolgenDerSuchleiste() {
        QFETCH(QString, befehl);
        QFETCH(QString, tabelle);
        QFETCH(QString, schluessel);
        QFETCH(QString, bedingung);
        QFETCH(int, gelistet);
        QFETCH(QString, meldung);
        AdressFixture f;
        f.ziel("Archiv");
        f.msgs.answer(ui::mrOk);
        // "Name 12" holds in Name 12, Name 120 to 129 and Name 1200.
        f.suche("Name 12", 12);
        QStringList treffer;
        for (int i : {12, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 1200})
            treffer << (schluessel == "Name" ? QString("'Name %1'").arg(i) : QString::number(i));
        // Yields for example "Lfdnr IN (12,120,...)" or "Name IN ('Name 12',...)". Put behind NOT
        // it selects exactly the other rows, because NOT binds more weakly than IN.
        const QString wo = QString("%1 IN (%2)").arg(schluessel, treffer.join(','));
        const auto zaehle = [&](const QString& auswahl) {
            return f.b->zeilen(tabelle, QString("(%1) AND %2").arg(bedingung, auswahl));
        };
        // Taken before the command runs, so that the last count can show that the rows outside the
        // search stayed as they were.
        const qint64 andere = zaehle("NOT " + wo);
        f.w->befehle().fuehreAus(befehl);
        QCOMPARE(zaehle(wo), gelistet);
        QCOMPARE(zaehle("NOT " + wo), andere);
        if (!meldung.isEmpty()) QCOMPARE(f.msgs.texts().last(), meldung);
    }

    void kopierenInDieOffeneDateiWirdAbgelehnt() {
        AdressFixture f(20);
        // The upper-case spelling names the file that is open as "Kunden"; the comparison of the
        // two has to ignore case.
        f.ziel("KUNDEN");
        f.befehl("allesichtbarenAdressen1");
        QCOMPARE(f.msgs.texts(), QStringList{"Adresse kann nicht in dieselbe Datei kopiert werden.\n"});
        QCOMPARE(f.b->zeilen("Kunden"), 20);
        // The number counter is unchanged too, so the refusal comes before any link number is
        // handed out.
        QCOMPARE(f.neben().scalar("SELECT Nummer FROM Kundennr").toInt(), 20);
    }

    // The tag tells the entry form what it is opened for: 0 for a new address, 2 for a copy; a
    // change uses 1. Each command runs once with a saved row and once without.
    void neueAdresseUndKopieStehenAufDerGespeichertenZeile_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("speichern");
        QTest::newRow("neu") << "neueHauptadresse1" << 0 << true;
        QTest::newRow("neu abgebrochen") << "neueHauptadresse1" << 0 << false;
        QTest::newRow("Kopie") << "MBAdrCopy1" << 2 << true;
        QTest::newRow("Kopie abgebrochen") << "MBAdrCopy1" << 2 << false;
    }
    void neueAdresseUndKopieStehenAufDerGespeichertenZeile() {
        QFETCH(QString, befehl);
        QFETCH(int, tag);
        QFETCH(bool, speichern);
        AdressFixture f(50);
        // The form's shared tables, as far as this program has them yet.
        for (const char* t : {"a1vbn", "a1kovg1"})
            if (!f.w->datenbanken().TdbDatabase3.tableExists(t))
                f.w->datenbanken().TdbDatabase3.exec(
                    QString("CREATE TABLE %1 (Lfdnr INTEGER PRIMARY KEY)").arg(t));
        // Keys and link numbers disagree.
        f.adr().exec("UPDATE Kunden SET Adr1Lfdnr = Adr1Lfdnr + 1000");
        f.w->SortListe("Name", true);
        f.gehe("Name 7");
        QStringList offen;
        // -1 is no tag the form is ever given here, so a form that was not opened fails the
        // comparison.
        int modus = -1;
        // Stands for the entry form. While it is "open" it notes the tag and which of the shared
        // tables the command has opened for it, then saves a row if the case asks for it.
        f.fenster.add("TNeueAdresse1", [&](const Fensterregister::Aufruf& a) {
            modus = a.tag;
            for (db::Table* t : {&DM1->tblNummer1, &adressenModul().tblCheckNr1, &DM1->tblAdresse2,
                                 &DM1->tblLand1, &DM1->tblvbn1})
                if (t->active()) offen << t->tableName();
            // As the form does: the key of the row it saved.
            if (speichern) {
                f.adr().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES ('Neu', 5000)");
                // The key of the new row goes back through this global; the command uses it to
                // find the row in the rebuilt list.
                LetzteLfdnr = f.adr().lastInsertId();
            }
            // The result is 1 whether or not a row was saved, so the result alone does not tell
            // the two cases apart.
            return 1;
        });
        f.w->befehle().fuehreAus(befehl);
        // On failure this prints the texts and the details of the first message; value(0) gives an
        // empty entry when there is none, where an index would be out of range.
        QVERIFY2(f.msgs.texts().isEmpty(),
                 qPrintable(f.msgs.texts().join("|") + f.msgs.shown().value(0).details));
        QCOMPARE(modus, tag);
        // The check and supplement tables are looked up, not opened: the form asks them by statements.
        QCOMPARE(offen, (QStringList{"Kundennr", "a1lan", "a1vbn"}));
        // Whatever was opened for the form is closed again afterwards, also when nothing was
        // saved.
        for (db::Table* t : {&DM1->tblNummer1, &adressenModul().tblCheckNr1, &DM1->tblAdresse2,
                             &DM1->tblLand1, &DM1->tblvbn1})
            QVERIFY(!t->active());
        // After saving, the list stands on the new row; after cancelling, it is back on the
        // address it started from, with the count unchanged.
        QCOMPARE(f.aktuell(), speichern ? "Neu" : "Name 7");
        QCOMPARE(f.q().recordCount(), speichern ? 51 : 50);
    }

    // A missing supplement table is reported as a failed open would be, and the form opens all the same.
    void ohneZusatztabelle_data() {
        QTest::addColumn<QString>("befehl");
        QTest::newRow("neu") << "neueHauptadresse1";
        QTest::newRow("ändern") << "MBAdrChange1";
        QTest::newRow("Kopie") << "MBAdrCopy1";
    }
    void ohneZusatztabelle() {
        QFETCH(QString, befehl);
        AdressFixture f(5);
        for (const char* t : {"a1vbn", "a1kovg1"})
            if (!f.w->datenbanken().TdbDatabase3.tableExists(t))
                f.w->datenbanken().TdbDatabase3.exec(
                    QString("CREATE TABLE %1 (Lfdnr INTEGER PRIMARY KEY)").arg(t));
        // Closed before the drop, because SQLite refuses to drop a table while a statement of the
        // connection is still reading it.
        DM1->tblAdr2.close();
        f.neben().deleteTable("Kundenzu");
        bool gezeigt = false;
        f.fenster.add("TNeueAdresse1", [&](const Fensterregister::Aufruf&) {
            gezeigt = true;
            // The result 0 ends the command without a saved address; what counts here is that the
            // form was reached at all.
            return 0;
        });
        f.w->befehle().fuehreAus(befehl);
        QVERIFY(gezeigt);
        QCOMPARE(f.msgs.texts(), QStringList{"Datei Kundenzu nicht gefunden"});
    }

    void aendernZeigtDieAenderung() {
        AdressFixture f(30);
        f.gehe("Name 4");
        Fensterregister::Aufruf aufruf;
        f.fenster.add("TNeueAdresse1", [&](const Fensterregister::Aufruf& a) {
            // The call is copied because the reference is valid only while the fake form runs, and
            // the checks come later.
            aufruf = a;
            // Writes past the list's query, as the form does through its own tables. The new town
            // can only appear in the list if the command reads the row again.
            f.adr().exec("UPDATE Kunden SET Ort = 'Hürth' WHERE Name = 'Name 4'");
            return 1;
        });
        f.befehl("MBAdrChange1");
        QCOMPARE(aufruf.tag, 1);
        QCOMPARE(aufruf.caption, "aktuelle Adresse bearbeiten");
        QCOMPARE(f.aktuell(), "Name 4");
        QCOMPARE(f.q().fieldByName("Ort").asString(), "Hürth");
        QVERIFY(!DM1->tblAdresse2.active());
    }

    void bildDerAktuellenAdresse() {
        AdressFixture f(10);
        // Three cases: "Name 5" keeps its picture, "Name 4" has a supplement row without one, and
        // "Name 3" has link number 0 and so no supplement to look in.
        f.adr().exec("UPDATE Kunden SET Adr1Lfdnr = 0 WHERE Name = 'Name 3'");
        f.neben().exec("UPDATE Kundenzu SET AdrBild = NULL WHERE Adr1Lfdnr = 4");
        // The rows were changed by statements past the list, so it has to read them again before
        // the command works from them.
        f.q().refresh();
        QStringList gezeigt;
        f.fenster.add("TZeigKdBild1", [&](const Fensterregister::Aufruf& a) {
            gezeigt << a.pfad;
            return 0;
        });
        // A leftover choice in the shared global. If the command took its path from there,
        // "anderes.png" would turn up among the pictures shown.
        AuswahlText = "anderes.png";
        for (const char* name : {"Name 5", "Name 4", "Name 3"}) {
            f.gehe(name);
            f.befehl("SpeedButton69");
        }
        QCOMPARE(gezeigt, QStringList{"bild.png"});
        QCOMPARE(f.msgs.texts(), (QStringList{"...kein Bild vorhanden...", "...kein Bild vorhanden..."}));
    }

    void wiedervorlageNachLinkNummer() {
        AdressFixture f(30);
        // Address "Name 3" has key 3 and link 103; the supplement row of link 3 belongs to "Name 3"'s
        // neighbour with link 3 and must not be touched.
        f.adr().exec("UPDATE Kunden SET Adr1Lfdnr = 103, WVLDa = 1, WVLGrund = 'Anruf', Erledigt = 1, "
                     "ADKontakt = '2024-09-09', WVLZeit = '09:15:00' WHERE Name = 'Name 3'");
        // The slash in the pattern keeps "zu 3/" from matching the notes of address 30, which
        // begin with "zu 30/".
        f.neben().exec("UPDATE Kundenzu SET Adr1Lfdnr = 103, ALfdnr = 103 WHERE Notiz LIKE 'zu 3/%'");
        f.adr().exec("UPDATE Kunden SET Adr1Lfdnr = 3 WHERE Name = 'Name 30'");
        f.neben().exec("UPDATE Kundenzu SET Adr1Lfdnr = 3, ALfdnr = 3 WHERE Notiz LIKE 'zu 30/%'");
        f.q().refresh();
        f.gehe("Name 3");
        qint64 uebergeben = -1;
        f.fenster.add("TWVorlage1", [&](const Fensterregister::Aufruf& a) {
            uebergeben = a.adr1Lfdnr;
            return 0;
        });
        f.befehl("MBWVL1");
        // The window is given the link number 103, not the key 3.
        QCOMPARE(uebergeben, 103);

        f.befehl("MBaktWVLDel1");
        QCOMPARE(f.msgs.texts(), QStringList{});
        // Clearing resets five columns: the flag, the reason, the date to 1950-01-01, the time to
        // midnight and the done mark. coalesce accepts a reason stored as NULL as well as an empty
        // one.
        QCOMPARE(
            f.adr()
                .scalar(
                    "SELECT WVLDa || '|' || coalesce(WVLGrund, '') || '|' || ADKontakt || '|' || WVLZeit || "
                    "'|' || Erledigt FROM Kunden WHERE Name = 'Name 3'")
                .toString(),
            "0||1950-01-01|00:00:00|0");
        // The list shows the cleared flag at once, without a refresh by the test.
        QCOMPARE(f.q().fieldByName("WVLDa").asBoolean(), false);
        QCOMPARE(
            f.neben()
                .scalar("SELECT coalesce(WVlGrund, '') || '|' || Zeit FROM Kundenzu WHERE Adr1Lfdnr = 103")
                .toString(),
            "|00:00:00");
        // The supplement of link 3 belongs to "Name 30" and keeps its values. A command that used
        // the key 3 would have cleared this row instead of the one for 103.
        QCOMPARE(
            f.neben().scalar("SELECT WVlGrund || '|' || Zeit FROM Kundenzu WHERE Adr1Lfdnr = 3").toString(),
            "W|10:00:00");
        // Not set any more: it says so.
        f.befehl("MBaktWVLDel1");
        QCOMPARE(f.msgs.texts(), QStringList{"...für diese Adresse liegt keine Wiedervorlage vor..."});
    }

    // Clearing a resubmission writes the address and its supplement row together: when the supplement
    // cannot be written, the address keeps its resubmission as well.
    void wiedervorlageLoeschenGanzOderGarNicht() {
        AdressFixture f(300);
        f.adr().exec(
            "UPDATE Kunden SET WVLDa = 1, WVLGrund = 'Anruf', Erledigt = 1, ADKontakt = '2024-09-09', "
            "WVLZeit = '09:15:00' WHERE Name = 'Name 150'");
        const qint64 n = f.adr().scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Name = 'Name 150'").toLongLong();
        // The supplement is found by the link number. With 0 there would be no row to update, the
        // trigger below would not fire, and the test would prove nothing.
        QVERIFY(n >= 1);
        f.neben().exec(
            QString("UPDATE Kundenzu SET WVlGrund = 'W', Zeit = '10:00:00' WHERE Adr1Lfdnr = %1").arg(n));
        // The trigger aborts each update of a supplement row, so the second half of the clearing
        // fails while the address itself could still be written.
        f.neben().exec(
            "CREATE TRIGGER gesperrt BEFORE UPDATE ON Kundenzu BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        f.q().refresh();
        f.gehe("Name 150");
        // There is no coalesce here: a NULL in any column would make the whole string NULL. The
        // comparison after the clearing thus also requires the reason to be stored as an empty
        // text.
        const QString adresse =
            "SELECT WVLDa || '|' || WVLGrund || '|' || ADKontakt || '|' || WVLZeit || '|' || "
            "Erledigt FROM Kunden WHERE Name = 'Name 150'";
        const QString zusatz =
            QString("SELECT WVlGrund || '|' || Zeit FROM Kundenzu WHERE Adr1Lfdnr = %1").arg(n);
        f.msgs.answer(ui::mrOk);
        f.befehl("MBaktWVLDel1");
        QCOMPARE(f.msgs.shown().size(), 1);
        QVERIFY(f.msgs.shown()[0].text.startsWith("Die Wiedervorlage konnte nicht gelöscht werden"));
        QCOMPARE(f.adr().scalar(adresse).toString(), "1|Anruf|2024-09-09|09:15:00|1");
        QCOMPARE(f.neben().scalar(zusatz).toString(), "W|10:00:00");
        // The list agrees with the table after the failure: it must not show the resubmission as
        // gone when the file still has it.
        QCOMPARE(f.q().fieldByName("WVLDa").asBoolean(), true);
        // Once the supplement can be written, both go.
        f.neben().exec("DROP TRIGGER gesperrt");
        // Drops the error text, so that the next comparison sees only what the second attempt
        // shows.
        f.msgs.clear();
        f.befehl("MBaktWVLDel1");
        QCOMPARE(f.msgs.texts(), QStringList{});
        QCOMPARE(f.adr().scalar(adresse).toString(), "0||1950-01-01|00:00:00|0");
        QCOMPARE(f.neben().scalar(zusatz).toString(), "|00:00:00");
        QCOMPARE(f.aktuell(), "Name 150");
    }

    // An address without link number gets the file's next one before its resubmission opens, from the
    // menu item (also F11 and F12) as from the button beside the address; the second time it keeps it.
    void wiedervorlageOhneLinkNummer_data() {
        QTest::addColumn<QString>("befehl");
        QTest::newRow("Menü") << "MBWVL1";
        QTest::newRow("Knopf") << "SpeedButton20";
    }
    void wiedervorlageOhneLinkNummer() {
        QFETCH(QString, befehl);
        AdressFixture f(300);
        // Two addresses are without a number, so that an update which selected by "Adr1Lfdnr = 0"
        // instead of by key would show up in "Name 8".
        f.adr().exec("UPDATE Kunden SET Adr1Lfdnr = 0 WHERE Name IN ('Name 7', 'Name 8')");
        f.q().refresh();
        f.gehe("Name 7");
        QList<qint64> uebergeben;
        f.fenster.add("TWVorlage1", [&](const Fensterregister::Aufruf& a) {
            uebergeben << a.adr1Lfdnr;
            return 0;
        });
        f.w->befehle().fuehreAus(befehl);
        f.w->befehle().fuehreAus(befehl);
        QCOMPARE(f.msgs.texts(), QStringList{});
        // The file's counter stands at 300 after filling, so the first call hands out 301. The
        // second finds that number in place and passes it on; a fresh one would be 302.
        QCOMPARE(uebergeben, (QList<qint64>{301, 301}));
        QCOMPARE(f.adr().scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Name = 'Name 7'").toInt(), 301);
        // The address, the file's counter and the list's current row all have to carry the same
        // number, or the next address would be given one that is already taken.
        QCOMPARE(f.neben().scalar("SELECT Nummer FROM Kundennr").toInt(), 301);
        QCOMPARE(f.q().fieldByName("Adr1Lfdnr").asInteger(), 301);
        QCOMPARE(f.aktuell(), "Name 7");
        // The other unnumbered address keeps its 0.
        QCOMPARE(f.adr().scalar("SELECT Adr1Lfdnr FROM Kunden WHERE Name = 'Name 8'").toInt(), 0);
        QVERIFY(!DM1->tblNummer1.active());
    }

private:
    // Reaches the database through the global main window instead of a fixture, so it may be
    // called only while a fixture is alive.
    db::Database& adr() { return Seite01->datenbanken().TdbDatabase5; }
};

// Supplies a main() with an application object, which the windows need. The .moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestAdressbefehle)
#include "test_adressbefehle.moc"
