// File menu commands on address files: Neu, Öffnen, Schließen, Leeren, with their dialogs.
#include "Screenshots.h"
#include "addresses/AdressDateiNummer.h"
#include "addresses/Lfdnr.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "core/HolDatei1.h"
#include "core/NeuerDateiname1.h"
#include "core/schema/Catalogue.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Records what the commands ask of the main window.
struct FakeHost : AdressDateiHost {
    // Tests compare this list as a whole, so order and repeats count. Calls made while setting up
    // a test are removed with clear() before the command under test runs.
    QStringList calls;
    // The answer HasZugriffsrecht gives. Set to false, it shows that a command stops right after
    // asking for the right.
    bool recht = true;
    QWidget* dialogOwner() override { return nullptr; }
    bool HasZugriffsrecht(int r) override {
        calls << QStringLiteral("Recht %1").arg(r);
        return recht;
    }
    void Repaint() override { calls << "Repaint"; }
    void EnableMenues() override { calls << "EnableMenues"; }
    void SaveListenLayout() override { calls << "SaveListenLayout"; }
    void RestoreListenLayout() override { calls << "RestoreListenLayout"; }
    void RestoreFensterZustand() override { calls << "RestoreFensterZustand"; }
    // Logs the call and then really closes the file, so tests can check the tables afterwards. The
    // leading :: is required: without it the name would resolve to this member, which takes no
    // argument.
    void CloseAdressDatei() override {
        calls << "CloseAdressDatei";
        ::CloseAdressDatei(*this);
    }
    // Opens the main table for real and sets DateiOffen, because the commands for closing and
    // emptying work on a file that is open. Tests also call this directly to prepare that state.
    void OpenAdressDatei(const QString& datei) override {
        calls << "OpenAdressDatei " + datei;
        OpenTabelle(DM1->tblAdresse1, "ADRESSE", datei);
        DateiOffen = true;
    }
    void ClearEigeneFelder() override { calls << "ClearEigeneFelder"; }
    // The bool is left out of the log, so the comparisons say nothing about its value.
    void ShowAlleSpalten(const QString& datei, bool) override { calls << "ShowAlleSpalten " + datei; }
};

// Finds the widgets by object name, so renaming them in the dialog makes findChild return null
// here. click() runs the button's handler before it returns, so the caller can check the outcome
// at once.
void tippeName(QDialog* d, const QString& name) {
    d->findChild<QLineEdit*>("cxTextEdit1")->setText(name);
    d->findChild<QPushButton*>("BtnOk1")->click();
}

// The quotes keep a name with a hyphen, such as Kunden-Nord, one identifier; unquoted, SQL would
// read a subtraction.
int anzahl(db::Database& d, const QString& tabelle) {
    return d.scalar("SELECT COUNT(*) FROM \"" + tabelle + "\"").toInt();
}

} // namespace

// Qt Test runs each private slot as a test, except that init and cleanup frame every run and a
// slot ending in _data supplies the rows for the slot of the same name.
class TestAdressDateiVerwaltung : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    // Holds the main table of an address file, named exactly like the file. Goes through f, so it
    // is valid only between init and cleanup.
    db::Database& adr() { return f->dbs->TdbDatabase5; }
    // Holds the dependent tables, named file name plus suffix: file Alpha with suffix ko gives
    // Alphako.
    db::Database& neben() { return f->dbs->TdbDatabase4; }

    // Writes the name of the current address file into the first record of tblStamm2, which must
    // exist. A QVERIFY failing in here leaves only this helper: the test is marked as failed, but
    // its remaining lines still run.
    void setzeADatei(const QString& name) {
        db::Table& s = DM1->tblStamm2;
        if (!s.active()) QVERIFY(OpenTabelle(s, "A1DAT", "a1stamm2"));
        s.first();
        s.edit();
        s.fieldByName("ADatei").setAsString(name);
        s.post();
    }
    // A file with one row in each of its tables; the counter at 3.
    void gefuellteDatei(const QString& name) {
        CreateAdressDatei(name);
        // Two addresses, numbered 1 and 3, so the highest number used agrees with the counter set
        // below.
        adr().exec("INSERT INTO \"" + name + "\" (Name, Adr1Lfdnr) VALUES ('Adler', 1), ('Bauer', 3)");
        for (const QString& s : AdressDateiSuffixe()) {
            // The counter table already has its single row from CreateAdressDatei, so it is
            // updated. An INSERT would give it a second row and break the counts expected later.
            if (s == "nr")
                neben().exec("UPDATE \"" + name + "nr\" SET Nummer = 3");
            else
                neben().exec("INSERT INTO \"" + name + s + "\" (Lfdnr) VALUES (NULL)");
        }
    }
    // With vorhanden false, the result is true only if all the tables are absent. That is not the
    // negation of the call with true: for a half-created file both calls return false.
    bool alleTabellen(const QString& name, bool vorhanden) {
        if (adr().tableExists(name) != vorhanden) return false;
        for (const QString& s : AdressDateiSuffixe())
            if (neben().tableExists(name + s) != vorhanden) return false;
        return true;
    }

private slots:
    // Runs before each test and each data row, so every run starts on a new fixture. DateiOffen
    // and AuswahlText are globals that outlive the fixture and would otherwise carry over from the
    // test before.
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        DateiOffen = false;
        AuswahlText.clear();
    }
    // Qt Test calls this even after a failed check, so the fixture is gone before the next init
    // builds another.
    void cleanup() { f.reset(); }

    void dateinamen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("Buchstaben") << "Kunden" << true;
        QTest::newRow("Ziffern und Bindestriche") << "K-2024-a" << true;
        QTest::newRow("Ziffer vorn") << "2024" << true;
        // This row and the next fix the limit from both sides: 40 characters pass, 41 fail.
        QTest::newRow("40 Zeichen") << QString(40, 'x') << true;
        QTest::newRow("41 Zeichen") << QString(41, 'x') << false;
        // A hyphen is refused only for its position here: K-2024-a above contains two and is
        // valid.
        QTest::newRow("Bindestrich vorn") << "-Kunden" << false;
        QTest::newRow("Leerzeichen") << "Kunden 2" << false;
        // A trailing space makes the name invalid; it is not trimmed away first.
        QTest::newRow("Leerzeichen hinten") << "Kunden " << false;
        QTest::newRow("Unterstrich") << "Kun_den" << false;
        QTest::newRow("Punkt") << "Kun.den" << false;
        QTest::newRow("Umlaut") << "Müller" << false;
        QTest::newRow("Schrägstrich") << "a/b" << false;
        QTest::newRow("Anführungszeichen") << "a\"b" << false;
        QTest::newRow("leer") << "" << false;
    }
    void dateinamen() {
        QFETCH(QString, name);
        QFETCH(bool, gueltig);
        QCOMPARE(GueltigerDateiname(name), gueltig);
    }

    void neuLegtZehnTabellenAnOhneZuOeffnen() {
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dlgs;
        // Must be registered before Neu1Click, because the dialog opens and closes within that
        // call.
        dlgs.on("TNeuerDateiname1", [](QDialog* d) { tippeName(d, "Kunden-Nord"); });
        FakeHost host;
        Neu1Click(host);
        QVERIFY(alleTabellen("Kunden-Nord", true));
        QCOMPARE(msgs.texts(), QStringList{"Datei Kunden-Nord angelegt"});
        // The right is asked for before anything else happens. OpenAdressDatei is absent from the
        // list: creating a file does not open it, which the inactive tblAdresse1 below confirms.
        QCOMPARE(host.calls,
                 (QStringList{"Recht 45", "Repaint", "ShowAlleSpalten Kunden-Nord", "EnableMenues"}));
        QVERIFY(!DM1->tblAdresse1.active());
    }

    void neuDialogPrueftNamen() {
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dlgs;
        // A main table whose name starts with a tilde must not show up in the dialog's list; the
        // comparison with just "Alt" below depends on this.
        adr().createTable("~intern", {{"x", db::FieldType::Integer}});
        CreateAdressDatei("Alt");
        QStringList liste;
        // The checks run while the dialog is open, and liste is captured by reference so that it
        // can be compared afterwards. A QVERIFY failing in the lambda leaves the lambda, not the
        // test.
        dlgs.on("TNeuerDateiname1", [&](QDialog* d) {
            auto* dlg = static_cast<TNeuerDateiname1*>(d);
            for (int i = 0; i < dlg->cxListBox2->count(); ++i)
                liste << dlg->cxListBox2->item(i)->text();
            // The space makes the name invalid. The dialog must report it, clear the field, keep
            // Tag at 0 and stay open for another try.
            dlg->cxTextEdit1->setText("Kunden 2");
            dlg->BtnOk1->click();
            QVERIFY(dlg->isVisible());
            QCOMPARE(dlg->Tag, 0);
            QVERIFY(dlg->cxTextEdit1->text().isEmpty());
            dlg->BtnOk1->click(); // empty: only the focus
            QVERIFY(dlg->isVisible());
            tippeName(d, "NeuDatei");
        });
        FakeHost host;
        Neu1Click(host);
        QCOMPARE(liste, QStringList{"Alt"});
        // Three clicks on OK but two messages: the click with an empty field adds none.
        QCOMPARE(msgs.texts(), (QStringList{"Ungültige Eingabe", "Datei NeuDatei angelegt"}));
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QVERIFY(alleTabellen("NeuDatei", true));
    }

    void neuAbgebrochen() {
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dlgs;
        dlgs.on("TNeuerDateiname1", [](QDialog* d) {
            d->findChild<QLineEdit*>("cxTextEdit1")->setText("Kunden");
            d->findChild<QPushButton*>("BtnAbr1")->click();
        });
        FakeHost host;
        Neu1Click(host);
        QVERIFY(alleTabellen("Kunden", false));
        QVERIFY(msgs.texts().isEmpty());
        QCOMPARE(host.calls, (QStringList{"Recht 45", "Repaint"}));

        // Without the right the command ends before Repaint and before the dialog. The single
        // opened dialog counted below is the one from the first half.
        host.recht = false;
        host.calls.clear();
        Neu1Click(host);
        QCOMPARE(host.calls, QStringList{"Recht 45"});
        QCOMPARE(dlgs.opened().size(), 1);
    }

    // Any of the ten names taken: nothing is created, the taken table is named.
    void neuMitVergebenemNamen_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("gemeldet");
        QTest::newRow("Haupttabelle") << "ADRESSE"
                                      << "Kunden"
                                      << "Kunden";
        // Names are compared without regard to case, yet the message uses the spelling built from
        // the typed name: KUNDEN is reported as Kunden, and KUNDENnr further down as Kundennr.
        QTest::newRow("Haupttabelle anders geschrieben") << "ADRESSE"
                                                         << "KUNDEN"
                                                         << "Kunden";
        // A dependent table without a main table also blocks the name. The table created for these
        // rows has a single column x and no rows, and still counts as taken.
        QTest::newRow("verwaiste Zusatztabelle") << "NEBENDAT"
                                                 << "Kundenzu"
                                                 << "Kundenzu";
        QTest::newRow("verwaister Zähler") << "NEBENDAT"
                                           << "KUNDENnr"
                                           << "Kundennr";
    }
    void neuMitVergebenemNamen() {
        QFETCH(QString, alias);
        QFETCH(QString, tabelle);
        QFETCH(QString, gemeldet);
        db::Database::byAlias(alias)->createTable(tabelle, {{"x", db::FieldType::Integer}});
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dlgs;
        dlgs.on("TNeuerDateiname1", [](QDialog* d) { tippeName(d, "Kunden"); });
        FakeHost host;
        Neu1Click(host);
        QCOMPARE(msgs.texts(), QStringList{"Datei " + gemeldet + " ist schon vorhanden.\n"});
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Information);
        // Counts both databases together: the one table made above and nothing else. A single
        // table left by the refused command would make it 2.
        QCOMPARE(adr().tableNames().size() + neben().tableNames().size(), 1);
        QVERIFY(!host.calls.contains("EnableMenues"));
    }

    // A failure half-way leaves no table of the file behind.
    void neuScheitertOhneReste() {
        // An index name of the secondary-address table is taken in the database.
        neben().createTable("fremd", {{"Name", db::FieldType::String, 10}});
        // Index names are unique across the whole database, so this index on an unrelated table
        // makes the creation of a Kunden table fail even though no Kunden table exists yet.
        neben().exec("CREATE INDEX \"KundenNn.Adr1Lfdnr-01\" ON fremd (Name)");
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dlgs;
        dlgs.on("TNeuerDateiname1", [](QDialog* d) { tippeName(d, "Kunden"); });
        FakeHost host;
        Neu1Click(host);
        QVERIFY(alleTabellen("Kunden", false));
        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY(msgs.texts().first().startsWith("Datei Kunden konnte nicht angelegt werden."));
        // The engine's English words only in the details.
        QVERIFY(!msgs.texts().first().contains("already exists"));
        // The engine's own text must still be available to whoever looks into the failure, so it
        // is expected in the details.
        QVERIFY(msgs.shown().first().details.contains("already exists"));
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QVERIFY(!host.calls.contains("ShowAlleSpalten Kunden"));
        // Called directly, the function throws and again leaves nothing behind, so the clean-up
        // does not depend on the menu command.
        QVERIFY_THROWS_EXCEPTION(db::Error, CreateAdressDatei("Kunden"));
        QVERIFY(alleTabellen("Kunden", false));
    }

    // An interrupted creation of an earlier version left the nine dependent tables without the main
    // table: the name is free again, and a new file of that name takes the empty tables over.
    void neuUebernimmtLeereResteEinerUnterbrochenenAnlage() {
        const QList<schema::TableSpec> defs = schema::adressDateiTables("Kunden");
        // Entry 0 is the main table. Starting at 1 creates just the dependent ones, which is the
        // state an interruption leaves.
        for (int i = 1; i < defs.size(); ++i)
            schema::create(neben(), defs[i]);
        // An empty result means the name is free; otherwise the result is the name of the table
        // that blocks it.
        QVERIFY(VorhandeneAdressTabelle("Kunden").isEmpty());
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dlgs;
        dlgs.on("TNeuerDateiname1", [](QDialog* d) { tippeName(d, "Kunden"); });
        FakeHost host;
        Neu1Click(host);
        QCOMPARE(msgs.texts(), QStringList{"Datei Kunden angelegt"});
        QVERIFY(alleTabellen("Kunden", true));
        // Taking over the existing counter table must leave it with exactly one row, not add a
        // second.
        QCOMPARE(anzahl(neben(), "Kundennr"), 1);

        // A leftover that holds rows is somebody's data: the name stays taken.
        for (int i = 1; i < defs.size(); ++i)
            schema::create(neben(), schema::adressDateiTables("Reste")[i]);
        // One row in one of the nine tables is enough to block the whole name, and the check names
        // that very table.
        neben().exec("INSERT INTO Resteko (Adr1Lfdnr) VALUES (7)");
        QCOMPARE(VorhandeneAdressTabelle("Reste"), QString("Resteko"));
        QVERIFY_THROWS_EXCEPTION(db::Error, CreateAdressDatei("Reste"));
        QVERIFY(!adr().tableExists("Reste"));
        QCOMPARE(anzahl(neben(), "Resteko"), 1);
    }

    // Missing dependent tables of listed files are created again, empty; nothing else changes.
    void fehlendeNebentabellenErgaenzen() {
        gefuellteDatei("Alpha");
        gefuellteDatei("Beta");
        neben().deleteTable("Alphado");
        neben().deleteTable("Alphanr");
        adr().createTable("~intern", {{"x", db::FieldType::Integer}});
        // The result lists the tables that were created, not the files concerned.
        QCOMPARE(AdressDateienErgaenzen(), (QStringList{"Alphado", "Alphanr"}));
        QVERIFY(alleTabellen("Alpha", true));
        QCOMPARE(anzahl(neben(), "Alphado"), 0);
        // The new counter table comes with its row, set to 0; the 3 it held before went with the
        // deleted table.
        QCOMPARE(neben().scalar("SELECT Nummer FROM Alphanr").toInt(), 0);
        QCOMPARE(anzahl(neben(), "Alphako"), 1);
        QCOMPARE(anzahl(adr(), "Alpha"), 2);
        // The tilde table in the address database is not treated as an address file, so it gets no
        // dependent tables.
        QVERIFY(!neben().tableExists("~interndo"));
        // A second run finds nothing missing, so repeating the call changes nothing.
        QVERIFY(AdressDateienErgaenzen().isEmpty());
    }

    void oeffnen() {
        CreateAdressDatei("Beta");
        CreateAdressDatei("Alpha");
        adr().createTable("~versteckt", {{"x", db::FieldType::Integer}});
        setzeADatei("Alpha");
        FakeHost host;
        // With a file already open, the command has to save its layout and close it before opening
        // the next. The log is cleared so that this preparation does not count.
        host.OpenAdressDatei("Alpha");
        host.calls.clear();
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dlgs;
        QStringList liste;
        dlgs.on("THolDatei1", [&](QDialog* d) {
            auto* dlg = static_cast<THolDatei1*>(d);
            for (int i = 0; i < dlg->cxListBox1->count(); ++i)
                liste << dlg->cxListBox1->item(i)->text();
            // No current file: the first entry is selected, so OK at once would open it.
            QCOMPARE(dlg->cxListBox1->selectedItems().size(), 1);
            QCOMPARE(dlg->cxListBox1->currentRow(), 0);
            dlg->cxListBox1->setCurrentRow(1);
            dlg->BtnOk1->click();
        });
        ffnen1Click(host);
        QCOMPARE(liste.size(), 3);
        // Unlike the dialog for new files, this one does list names starting with a tilde.
        QVERIFY(liste.contains("~versteckt"));
        QCOMPARE(liste.mid(liste.indexOf("Alpha"), 2), (QStringList{"Alpha", "Beta"}));
        // The position of ~versteckt is left open; only Alpha directly before Beta is required.
        // Row 1 is therefore read from the list: Beta if the tilde name comes last, Alpha if it
        // comes first.
        const QString gewaehlt = liste.at(1);
        // The layout is saved before the old file closes and restored after the new one is open.
        QCOMPARE(host.calls,
                 (QStringList{"Recht 43", "Repaint", "SaveListenLayout", "CloseAdressDatei", "Repaint",
                              "ClearEigeneFelder", "OpenAdressDatei " + gewaehlt, "RestoreFensterZustand",
                              "EnableMenues", "RestoreListenLayout", "EnableMenues"}));
        QVERIFY(msgs.texts().isEmpty());
    }

    void oeffnenAbgebrochenOderOhneWahl() {
        CreateAdressDatei("Alpha");
        FakeHost host;
        ui::testing::DialogScript dlgs;
        // Three handlers for the same dialog, one for each pass of the loop below: Cancel, OK with
        // nothing selected, and Esc.
        dlgs.on("THolDatei1", [](QDialog* d) { d->findChild<QPushButton*>("BtnAbr1")->click(); });
        dlgs.on("THolDatei1", [](QDialog* d) {
            d->findChild<QListWidget*>("cxListBox1")->clearSelection();
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        dlgs.on("THolDatei1", [](QDialog* d) { d->reject(); }); // Esc
        for (int i = 0; i < 3; ++i) {
            host.calls.clear();
            ffnen1Click(host);
            // All three ways end alike, with no CloseAdressDatei in the log: the current file is
            // not closed until another has been chosen.
            QCOMPARE(host.calls, (QStringList{"Recht 43", "Repaint"}));
        }
    }

    // The current file is selected when the dialog opens: OK at once opens it.
    void oeffnenMitVorauswahl() {
        CreateAdressDatei("Alpha");
        CreateAdressDatei("Beta");
        // Beta is second in the list, so opening it shows that the stored name decides the
        // selection; a plain first-row default would open Alpha.
        setzeADatei("Beta");
        FakeHost host;
        ui::testing::DialogScript dlgs;
        dlgs.on("THolDatei1", [](QDialog* d) { d->findChild<QPushButton*>("BtnOk1")->click(); });
        ffnen1Click(host);
        QVERIFY(host.calls.contains("OpenAdressDatei Beta"));
    }

    void schliessen() {
        CreateAdressDatei("Alpha");
        setzeADatei("Alpha");
        FakeHost host;
        host.OpenAdressDatei("Alpha");
        // The suffix is written Do here but do elsewhere; the table is found all the same. It is
        // opened to show that closing the file also closes dependent tables.
        QVERIFY(OpenTabelle(DM1->tblDoku1, "NEBENDAT", "AlphaDo"));
        // Any value other than 0 will do: it makes the reset by the command visible.
        AnzahlAdressen = 5;
        host.calls.clear();
        MDSchliess1Click(host);
        QVERIFY(!DM1->tblAdresse1.active());
        QVERIFY(!DM1->tblDoku1.active());
        QVERIFY(!DateiOffen);
        QCOMPARE(AnzahlAdressen, 0);
        QCOMPARE(AktuelleAdressDatei(), QString("Alpha")); // the next start opens it again
        QCOMPARE(host.calls, (QStringList{"CloseAdressDatei", "Repaint"}));
    }

    void leeren() {
        gefuellteDatei("Alpha");
        gefuellteDatei("Beta");
        setzeADatei("Alpha");
        FakeHost host;
        host.OpenAdressDatei("Alpha");
        host.calls.clear();
        ui::testing::MessageScript msgs;
        // The answer has to be queued before the command, which asks its question while running.
        msgs.answer(ui::mrOk);
        MDLeeren1Click(host);
        QCOMPARE(msgs.texts(), QStringList{"..alle Datensätze aus der aktuellen Datei entfernen?..."});
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Confirmation);
        QCOMPARE(msgs.shown().first().buttons, ui::mbOk | ui::mbNo);
        QCOMPARE(msgs.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(anzahl(adr(), "Alpha"), 0);
        // The counter table keeps its one row, which is set back to 0, while the other dependent
        // tables end up without rows.
        for (const QString& s : AdressDateiSuffixe())
            QCOMPARE(anzahl(neben(), "Alpha" + s), s == "nr" ? 1 : 0);
        QCOMPARE(neben().scalar("SELECT Nummer FROM Alphanr").toInt(), 0);
        // The other file keeps its rows.
        QCOMPARE(anzahl(adr(), "Beta"), 2);
        QCOMPARE(anzahl(neben(), "Betako"), 1);
        QCOMPARE(host.calls,
                 (QStringList{"Recht 47", "Repaint", "OpenAdressDatei Alpha", "Repaint", "EnableMenues"}));
        // The first number drawn afterwards is 1.
        AuswahlText = "Alpha";
        // The counter stands at 0 after emptying, so the next number is 1, although numbers up to
        // 3 were in use before.
        QVERIFY(NextAdr1Lfdnr());
        QCOMPARE(LetzteLfdnr, 1);
    }

    void leerenNeinOderOhneAdressen() {
        gefuellteDatei("Alpha");
        CreateAdressDatei("Leer");
        setzeADatei("Alpha");
        FakeHost host;
        host.OpenAdressDatei("Alpha");
        host.calls.clear();
        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrNo);
        MDLeeren1Click(host);
        QCOMPARE(host.calls, (QStringList{"Recht 47", "Repaint", "EnableMenues"}));
        QCOMPARE(anzahl(adr(), "Alpha"), 2);
        // Enter alone (the default button) empties nothing either.
        host.calls.clear();
        // No answer is queued this time, so the box falls back on its default button, which is No.
        MDLeeren1Click(host);
        QCOMPARE(host.calls, (QStringList{"Recht 47", "Repaint", "EnableMenues"}));
        QCOMPARE(anzahl(adr(), "Alpha"), 2);
        QCOMPARE(anzahl(neben(), "Alphako"), 1);

        setzeADatei("Leer");
        host.OpenAdressDatei("Leer");
        // The main table of Leer has no addresses, but this dependent table gets a row. It must
        // survive, because the command stops when there are no addresses.
        neben().exec("INSERT INTO Leergf (Bezeichnung) VALUES ('bleibt')");
        host.calls.clear();
        msgs.clear();
        // OK is queued so that a No cannot be the reason why the row survives.
        msgs.answer(ui::mrOk);
        MDLeeren1Click(host);
        QCOMPARE(msgs.texts().size(), 1);
        QCOMPARE(host.calls, QStringList{"Recht 47"});
        QCOMPARE(anzahl(neben(), "Leergf"), 1);
    }

    // A missing dependent table: a clear message and nothing emptied.
    void leerenMitFehlenderTabelle() {
        gefuellteDatei("Alpha");
        neben().deleteTable("Alphags");
        setzeADatei("Alpha");
        FakeHost host;
        host.OpenAdressDatei("Alpha");
        host.calls.clear();
        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrOk);
        MDLeeren1Click(host);
        // First the question, then the error naming the missing table.
        QCOMPARE(msgs.texts().size(), 2);
        QCOMPARE(msgs.texts().at(1),
                 QString("Datei Alphags nicht gefunden.\n\nDie Datei Alpha wurde nicht geleert."));
        QCOMPARE(anzahl(adr(), "Alpha"), 2);
        // The suffix gs is left out because its table was deleted above and cannot be counted. The
        // others keep their row, so emptying is all or nothing.
        for (const QString& s : AdressDateiSuffixe())
            if (s != "gs") QCOMPARE(anzahl(neben(), "Alpha" + s), 1);
        QCOMPARE(neben().scalar("SELECT Nummer FROM Alphanr").toInt(), 3);
        QVERIFY(DM1->tblAdresse1.active());
    }

    void listenLayoutDatei() {
        setzeADatei("Alpha");
        QCOMPARE(ListenLayoutDatei(), f->path("lokal/grd/Alpha.grd"));
        // Dots and slashes are not allowed in file names, so no path is built from this value and
        // the result is empty.
        setzeADatei("../../etc/x");
        QVERIFY(ListenLayoutDatei().isEmpty());
        setzeADatei("");
        QVERIFY(ListenLayoutDatei().isEmpty());
    }

    // Both dialogs with a few files, as pictures when screenshots are wanted.
    void ansichten() {
        for (const char* n : {"Kunden", "Lieferanten", "Interessenten-2024", "Vereine"})
            CreateAdressDatei(n);
        THolDatei1 hol;
        // Shown without exec(), so both dialogs can be open together and be filled in directly,
        // without a script.
        hol.show();
        QCOMPARE(hol.cxListBox1->count(), 4);
        hol.cxListBox1->setCurrentRow(1);
        TNeuerDateiname1 neu;
        neu.show();
        QCOMPARE(neu.cxListBox2->count(), 4);
        // The field's limit equals the longest name GueltigerDateiname accepts.
        QCOMPARE(neu.cxTextEdit1->maxLength(), 40);
        neu.cxTextEdit1->setText("Partner");
        SCREENSHOT_CHECK(&hol, "THolDatei1");
        SCREENSHOT_CHECK(&neu, "TNeuerDateiname1");
    }

    // The pickers close as if cancelled when the address database cannot be reached.
    void adressDatenbankFehlt() {
        DM1->tblEinst1.first();
        DM1->tblEinst1.edit();
        // Points the data folder to a path that does not exist. This has to happen before the
        // dialogs are shown, since they try to open the database from there.
        DM1->tblEinst1.fieldByName("NPDaten").setAsString(f->path("gibtsnicht"));
        DM1->tblEinst1.post();
        ui::testing::MessageScript msgs;
        THolDatei1 dlg;
        // Given a value first, so that the empty string checked below proves the dialog cleared
        // it.
        AuswahlText = "vorher";
        dlg.show();
        // Keeps processing events until the dialog has closed or the time limit is reached, so the
        // closing need not happen within show().
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(AuswahlText.isEmpty());
        TNeuerDateiname1 neu;
        neu.show();
        QTRY_VERIFY(!neu.isVisible());
        QCOMPARE(neu.Tag, 0);
        // One message for each of the two dialogs, not one per attempt to read a table.
        QCOMPARE(msgs.texts(), (QStringList{"Kann Datenbank BVNDaten5.tdbd nicht öffnen\n",
                                            "Kann Datenbank BVNDaten5.tdbd nicht öffnen\n"}));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAdressDateiVerwaltung)
#include "test_adressdatei_verwaltung.moc"
