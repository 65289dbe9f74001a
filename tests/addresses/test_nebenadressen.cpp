// Secondary addresses: the list of one main address with new, change and delete, and the entry form
// with its prefill from the main address by the presets a1koNa1.
#include "AdressFixture.h"
#include "Screenshots.h"
#include "addresses/AdrNebenAdr1.h"
#include "addresses/Nebenadressen.h"
#include "addresses/NewNebenAdresse2.h"
#include "addresses/Registrierung.h"
#include "core/Fensterregister.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "core/Zugriff.h"
#include "platform/db/FileCode.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using ui::testing::DialogScript;
using ui::testing::MessageScript;
namespace af = adressfelder;

namespace {

// What the form shows, by control.
QVariant wert(QDialog* d, const QString& c) {
    // The control types are tried in turn and the first one with this object name gives the value:
    // edits and combo boxes their text, a date field its date. A name that fits none of them gives
    // an invalid QVariant instead of a crash.
    if (auto* e = d->findChild<QLineEdit*>(c)) return e->text();
    if (auto* cb = d->findChild<QComboBox*>(c)) return cb->currentText();
    if (auto* dt = d->findChild<ui::DateField*>(c)) return dt->value();
    return QVariant();
}
// Sets text as typing would leave it. A name that is not a line edit must belong to a combo box,
// since that pointer is used unchecked; date fields are set through their own setValue by the
// tests.
void setze(QDialog* d, const QString& c, const QString& text) {
    if (auto* e = d->findChild<QLineEdit*>(c))
        e->setText(text);
    else
        d->findChild<QComboBox*>(c)->setEditText(text);
}

} // namespace

// Drives the list of secondary addresses and its entry form through scripted dialogs and then
// checks the tables behind them. init() builds a fresh fixture with main address 17 as the current
// row and 1500 secondary addresses of others; zeigeListe() opens the list for the address held in
// the members and runs a handler inside it. Because the windows are modal, a handler for the entry
// form must be registered before the click that opens it. Results leave the handlers through
// captured variables and are compared after the list has closed.
class TestNebenadressen : public QObject {
    Q_OBJECT
    std::unique_ptr<AdressFixture> f;
    // Key of "Haupt GmbH", set by init(). A test that needs the list on another address changes
    // lfdnr and adr1Lfdnr and leaves this one alone.
    qint64 haupt = 0;
    // The main address the list is opened for: its key and link number.
    qint64 lfdnr = -1;
    // KundenNn rows hang on this number and not on the key of the main row, so both have to be set
    // together before zeigeListe().
    qint64 adr1Lfdnr = 0;
    db::Database& neben() { return AdressFixture::d("NEBENDAT"); }
    // Counts in the table itself, so a check does not depend on what the grid shows.
    int anzahl(qint64 adr1) {
        return neben().scalar("SELECT COUNT(*) FROM KundenNn WHERE Adr1Lfdnr = ?", {}, {adr1}).toInt();
    }
    // Finds a row by its company name, so a test gives the row it looks for a name of its own.
    // With no match the query stands at eof().
    std::unique_ptr<db::Query> nebenZeile(const QString& firma) {
        return AdressFixture::zeile("NEBENDAT", "SELECT * FROM KundenNn WHERE Firma1 = :f", {{":f", firma}});
    }

    // The list of the main address's secondary addresses, as the main window opens it; `handler` works
    // on it while it is shown.
    void zeigeListe(const std::function<void(TAdrNebenAdr1*)>& handler, DialogScript& script) {
        // The lambda holds `handler` by reference, so it may run only until this method returns;
        // for that reason each call registers its own before it shows the list.
        script.on("AdrNebenAdr1", [&](QDialog* d) { handler(static_cast<TAdrNebenAdr1*>(d)); });
        // zeige() comes back after the list has closed, so the handler has run by then, and the
        // window object goes with dlg at the end of this method.
        ModalFenster<TAdrNebenAdr1> dlg(AdrNebenAdr1, new TAdrNebenAdr1("Kunden", lfdnr, adr1Lfdnr));
        dlg.zeige();
    }

private slots:
    // Qt Test runs this once before the first init(), so the setting is in place before a fixture
    // opens its files.
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    // Qt Test calls this before each test function and each data row, so a test may drop tables or
    // change presets without affecting the next one.
    void init() {
        f = std::make_unique<AdressFixture>();
        haupt = f->adresse({{"Firma1", "Haupt GmbH"},
                            {"Anrede", "Frau"},
                            {"Name", "Muster"},
                            {"Ort", "Berlin"},
                            {"KdNr", "K100"},
                            {"Adr1Lfdnr", 17},
                            {"GebDat", QDate(1970, 5, 1)},
                            {"LUmsatz", QDate(2024, 3, 2)},
                            {"Umsatz", 12.5}});
        // A neighbour with the next link number: rows listed under the wrong address would have a
        // real owner.
        f->adresse({{"Firma1", "Andere"}, {"Adr1Lfdnr", 18}, {"KdNr", "K200"}});
        // The list of the main window, on the main address.
        db::Query& q = DM1->tblQAdresse1;
        // The query is closed before its database and statement change, and opened only after both
        // main addresses exist, so that findKey() can place it on the first.
        q.close();
        q.setDatabaseName("ADRESSE");
        q.setRequestLive(true);
        q.setSql("SELECT * FROM Kunden");
        q.open();
        QVERIFY(q.findKey(haupt));
        lfdnr = haupt;
        adr1Lfdnr = 17;
        QVERIFY(OpenTabelle(DM1->tblStamm2, "A1DAT", "a1stamm2"));
        // Many secondary addresses of other main addresses, which the list must leave out.
        db::Database::Transaction tx(neben(), true);
        // The link numbers run from 18 to 24 and start again: i = 6 gives 24, i = 7 gives 18. None
        // is 17, so the list under test starts empty.
        for (int i = 0; i < 1500; ++i)
            neben().exec("INSERT INTO KundenNn (Firma1, Adr1Lfdnr, KdLfdnr) VALUES (?, ?, ?)", {},
                         {QString("Fremd %1").arg(i), 18 + i % 7, 18 + i % 7});
        // Without the commit the rows would be rolled back when tx goes out of scope.
        tx.commit();
    }
    void cleanup() {
        // The query reads a file of the fixture, so it is closed before the fixture is destroyed.
        DM1->tblQAdresse1.close();
        f.reset();
    }

    // New, change and delete through the list; the rows of other main addresses stay untouched.
    void neuAendernLoeschen() {
        DialogScript script;
        MessageScript msgs;
        // The start values are ones the checks at the end reject. A failed QCOMPARE inside a
        // lambda leaves only that lambda, so a handler that stops early or never runs is still
        // noticed here.
        int zeilenLeer = -1, zeilenNeu = -1, zeilenGeloescht = -1;
        bool aendernLeer = true, aendernNeu = false;
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                zeilenLeer = int(l->zeilen());
                aendernLeer = l->SBtnEdit1->isEnabled() || l->SBtnDel1->isEnabled();
                // Delete on an empty list does nothing; Insert opens a new secondary address.
                QTest::keyClick(l->DBGrid1->view(), Qt::Key_Delete);
                // The key press below returns only after the form has closed, so its handler has
                // to be in place first.
                script.on("NewNebenAdresse2", [](QDialog* d) {
                    QCOMPARE(d->windowTitle(), QString("neue Nebenadresse anlegen"));
                    setze(d, "AdvEdit1", "Filiale Nord");
                    setze(d, "AdvEdit7", "Hamburg");
                    // Typed in German notation: point for thousands, comma for decimals. The form
                    // has to show 1234.5 in the same way when the row is opened again.
                    setze(d, "AdvEdit12", "1.234,50");
                    setze(d, "AdvComboBox1", "Herr");
                    d->findChild<ui::DateField*>("DateTimePicker1")->setValue(QDate(1999, 12, 31));
                    d->findChild<QPushButton*>("BitBtnSpn1")->click();
                });
                QTest::keyClick(l->DBGrid1->view(), Qt::Key_Insert);
                zeilenNeu = int(l->zeilen());
                aendernNeu = l->SBtnEdit1->isEnabled() && l->SBtnDel1->isEnabled();

                // Change: the form shows the row; columns it does not show keep their values, the
                // link to the main address is taken anew.
                neben().exec("UPDATE KundenNn SET Bearbeiter = 'Eva', Titel = 'Dr.', Sperre = 1, "
                             "KdNr = 'alt' WHERE Firma1 = 'Filiale Nord'");
                // The row now says "alt" and the main address "K101". Finding K101 after the save
                // shows that the customer number was taken from the main address again and not
                // kept from the row.
                AdressFixture::d("ADRESSE").exec("UPDATE Kunden SET KdNr = 'K101' WHERE Lfdnr = ?", {},
                                                 {haupt});
                // The UPDATE went past the open query, which is read again to bring in the new
                // number.
                DM1->tblQAdresse1.refresh();
                script.on("NewNebenAdresse2", [](QDialog* d) {
                    QCOMPARE(d->windowTitle(), QString("Nebenadresse ändern"));
                    QCOMPARE(wert(d, "AdvEdit1").toString(), QString("Filiale Nord"));
                    QCOMPARE(wert(d, "AdvEdit12").toString(), QString("1.234,50"));
                    QCOMPARE(wert(d, "AdvComboBox1").toString(), QString("Herr"));
                    QCOMPARE(wert(d, "DateTimePicker1").toDate(), QDate(1999, 12, 31));
                    setze(d, "AdvEdit7", "Bremen");
                    // Text that is no number is saved as 0, not refused and not replaced by the
                    // former 1234.50; the check on Umsatz below relies on this.
                    setze(d, "AdvEdit12", "Buchstaben");
                    d->findChild<QPushButton*>("BitBtnSpn1")->click();
                });
                l->SBtnEdit1->click();
                // A cancelled form writes nothing; it asks before it drops the typing.
                script.on("NewNebenAdresse2", [&msgs](QDialog* d) {
                    setze(d, "AdvEdit7", "verworfen");
                    // The answer is queued before the click because the question appears, and is
                    // answered, while click() is still running.
                    msgs.answer(ui::mrYes);
                    d->findChild<QPushButton*>("BitBtnAbr1")->click();
                });
                l->SBtnEdit1->click();

                // One read covers both forms: "Bremen" comes from the saved change, and
                // "verworfen" would appear here if the cancelled one had written anything.
                const auto z = nebenZeile("Filiale Nord");
                QCOMPARE(z->fieldByName("Ort").asString(), QString("Bremen"));
                QCOMPARE(z->fieldByName("Umsatz").asFloat(), 0.0);
                QCOMPARE(z->fieldByName("Bearbeiter").asString(), QString("Eva"));
                QCOMPARE(z->fieldByName("Titel").asString(), QString("Dr."));
                QVERIFY(z->fieldByName("Sperre").asBoolean());
                QCOMPARE(z->fieldByName("KdNr").asString(), QString("K101"));

                // Delete asks; No keeps the row, OK deletes it.
                msgs.answer(ui::mrNo);
                // The button and the Delete key must lead to the same question, so the refusal
                // goes through one and the consent through the other.
                l->SBtnDel1->click();
                QCOMPARE(anzahl(17), 1);
                msgs.answer(ui::mrOk);
                QTest::keyClick(l->DBGrid1->view(), Qt::Key_Delete);
                // With its last row gone the list must lock change and delete again, as it did
                // when it opened empty.
                zeilenGeloescht = int(l->zeilen());
                QVERIFY(!l->SBtnEdit1->isEnabled());
                QVERIFY(!l->SBtnDel1->isEnabled());
            },
            script);
        QCOMPARE(zeilenLeer, 0);
        QVERIFY(!aendernLeer);
        QCOMPARE(zeilenNeu, 1);
        QVERIFY(aendernNeu);
        QCOMPARE(zeilenGeloescht, 0);
        QCOMPARE(anzahl(17), 0);
        // All 1500 rows of the other addresses are still there, so the delete hit the one row it
        // was meant for.
        QCOMPARE(neben().rowCount("KundenNn"), qint64(1500));
        // Exactly three questions: the Delete key pressed on the empty list at the start must not
        // have added a fourth.
        QCOMPARE(msgs.texts(),
                 (QStringList{"Eingaben verwerfen?", "...wirklich löschen?...", "...wirklich löschen?..."}));
        // Entry 1 is the first delete question. Its default is No, so that a stray Enter does not
        // delete.
        QCOMPARE(msgs.shown().at(1).defaultButton, int(ui::mbNo));
        QCOMPARE(script.unhandled(), QStringList{});
        QVERIFY(!DM1->Table2.active());
    }

    // What a new secondary address writes: its fields, the link, and nothing else.
    void neueZeile() {
        DialogScript script;
        bool gespeichert = false;
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                script.on("NewNebenAdresse2", [&](QDialog* d) {
                    setze(d, "AdvEdit1", "Lager");
                    setze(d, "AdvEdit3", QString(45, 'x')); // wider than the column: cut by the edit
                    d->findChild<QPushButton*>("BitBtnSpn1")->click();
                    // Asked inside the handler, while the form object still exists; once
                    // zeigeListe() has returned there is no form left to ask.
                    gespeichert = static_cast<TNewNebenAdresse2*>(d)->gespeichert();
                });
                l->SpBtnNeu1->click();
            },
            script);
        const auto z = nebenZeile("Lager");
        QVERIFY(!z->eof());
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), qint64(17));
        // KdLfdnr carries the link number too, not the key of the main row.
        QCOMPARE(z->fieldByName("KdLfdnr").asLargeInt(), qint64(17));
        QCOMPARE(z->fieldByName("KdNr").asString(), QString("K100"));
        // AdvEdit3 writes to Branche: of the 45 characters set, 40 arrive.
        QCOMPARE(z->fieldByName("Branche").asString(), QString(40, 'x'));
        // Without presets the dates stay empty, never today; nothing is stamped.
        QVERIFY(z->fieldByName("GebDat").isNull());
        QVERIFY(z->fieldByName("LUmsatz").isNull());
        QVERIFY(z->fieldByName("Erfasst").isNull());
        QCOMPARE(z->fieldByName("Bearbeiter").asString(), QString());
        QVERIFY(gespeichert);
    }

    // A main address without link number gets one from the counter before its first secondary address
    // is saved: rows under 0 would belong to every unnumbered address. The list then shows the row.
    void neueZeileOhneNummer() {
        const qint64 ohne = f->adresse({{"Firma1", "Ohne GmbH"}, {"Adr1Lfdnr", 0}, {"KdNr", "K300"}});
        // A second address without number. It must still be unnumbered at the end, which is why
        // the last check expects exactly one row with 0.
        f->adresse({{"Firma1", "Auch ohne"}, {"Adr1Lfdnr", 0}});
        // With the counter at 40 and no address holding 41, the next number drawn is 41; the
        // address, the new row and the counter must all agree on it.
        AdressFixture::setze("NEBENDAT", "Kundennr", {{"Nummer", 40}});
        // An old row under 0 that belongs to no particular address. It must neither be renumbered
        // nor turn up in the list afterwards.
        neben().exec("INSERT INTO KundenNn (Firma1, Adr1Lfdnr) VALUES ('Geteilt', 0)");
        // The address was inserted after init() opened the query, so the query is read again
        // before findKey() looks for it.
        DM1->tblQAdresse1.refresh();
        QVERIFY(DM1->tblQAdresse1.findKey(ohne));
        lfdnr = ohne;
        adr1Lfdnr = 0;
        DialogScript script;
        qint64 zeilen = -1;
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                script.on("NewNebenAdresse2", [](QDialog* d) {
                    setze(d, "AdvEdit1", "Filiale");
                    d->findChild<QPushButton*>("BitBtnSpn1")->click();
                });
                l->SpBtnNeu1->click();
                // The list was opened with link number 0. One row here means that it went over to
                // 41 after the save; had it stayed on 0, it would show "Geteilt".
                zeilen = l->zeilen();
            },
            script);
        const auto z = nebenZeile("Filiale");
        QVERIFY(!z->eof());
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), qint64(41));
        QCOMPARE(z->fieldByName("KdLfdnr").asLargeInt(), qint64(41));
        QCOMPARE(z->fieldByName("KdNr").asString(), QString("K300"));
        QCOMPARE(f->adressZeile(ohne)->fieldByName("Adr1Lfdnr").asLargeInt(), qint64(41));
        QCOMPARE(AdressFixture::d("NEBENDAT").scalar("SELECT Nummer FROM Kundennr").toInt(), 41);
        QCOMPARE(anzahl(0), 1);
        QCOMPARE(zeilen, qint64(1));
        QCOMPARE(
            AdressFixture::d("ADRESSE").scalar("SELECT COUNT(*) FROM Kunden WHERE Adr1Lfdnr = 0").toInt(), 1);
    }

    // The prefill of a new secondary address: per field the main address when its flag is set, else
    // the defaults record when NKdVor, else empty.
    void vorbelegung_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("nkdVor");
        QTest::addColumn<QString>("firma");
        QTest::addColumn<QString>("anrede");
        QTest::addColumn<QDate>("gebDat");
        QTest::addColumn<QString>("umsatz");
        QTest::newRow("keine, ohne Vorgabe") << QStringList{} << false << ""
                                             << "" << QDate() << "0,00";
        QTest::newRow("keine, mit Vorgabe") << QStringList{} << true << "Vorgabe AG"
                                            << "Herr" << QDate(1980, 1, 1) << "3,00";
        // One flag and the defaults together: only the salutation comes from the main address
        // ("Frau"), the other three fields from the defaults record.
        QTest::newRow("Anrede, mit Vorgabe") << QStringList{"bAnrede"} << true << "Vorgabe AG"
                                             << "Frau" << QDate(1980, 1, 1) << "3,00";
        QTest::newRow("Anrede, ohne Vorgabe") << QStringList{"bAnrede"} << false << ""
                                              << "Frau" << QDate() << "0,00";
        // Flags without defaults: the unflagged salutation stays empty although a1vbn holds
        // "Herr". The 12.5 of the main address is shown as "12,50", an empty amount as "0,00".
        QTest::newRow("Firma, Datum, Umsatz")
            << QStringList{"bFirma1", "bGebDat", "bUmsatz"} << false << "Haupt GmbH"
            << "" << QDate(1970, 5, 1) << "12,50";
    }
    void vorbelegung() {
        QFETCH(QStringList, flags);
        QFETCH(bool, nkdVor);
        QFETCH(QString, firma);
        QFETCH(QString, anrede);
        QFETCH(QDate, gebDat);
        QFETCH(QString, umsatz);
        QVariantMap an;
        for (const QString& fl : flags)
            an.insert(fl, true);
        // Without flags there is no column to set, so the preset record is left as it is.
        if (!an.isEmpty()) AdressFixture::setze("ADRDAT", "a1koNa1", an);
        AdressFixture::setze("A1DAT", "a1stamm2", {{"NKdVor", nkdVor}});
        // The defaults are filled in for every data row, also with NKdVor off. Empty fields then
        // show that the switch was obeyed and not that there was nothing to take.
        AdressFixture::setze(
            "ADRDAT", "a1vbn",
            {{"Firma1", "Vorgabe AG"}, {"Anrede", "Herr"}, {"GebDat", QDate(1980, 1, 1)}, {"Umsatz", 3.0}});
        DialogScript script;
        QVariantMap gezeigt;
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                // The handler only reads the controls and presses no button, so the prefill alone
                // must not leave a row behind.
                script.on("NewNebenAdresse2", [&](QDialog* d) {
                    for (const char* c : {"AdvEdit1", "AdvComboBox1", "DateTimePicker1", "AdvEdit12"})
                        gezeigt.insert(c, wert(d, c));
                });
                l->SpBtnNeu1->click();
            },
            script);
        QCOMPARE(gezeigt.value("AdvEdit1").toString(), firma);
        QCOMPARE(gezeigt.value("AdvComboBox1").toString(), anrede);
        QCOMPARE(gezeigt.value("DateTimePicker1").toDate(), gebDat);
        QCOMPARE(gezeigt.value("AdvEdit12").toString(), umsatz);
        QCOMPARE(anzahl(17), 0); // cancelled: nothing written
    }

    // Every preset on: the new secondary address starts as the main address in all 42 fields.
    void alleVorgabenKopierenDieHauptadresse() {
        QVariantMap an;
        for (const QString& c : nebenadressen::felder())
            an.insert(nebenadressen::vorgabeFlag(c), true);
        // The map holds each flag once, so 42 also proves that no two controls share a flag.
        QCOMPARE(an.size(), 42);
        AdressFixture::setze("ADRDAT", "a1koNa1", an);
        af::Werte hauptWerte;
        int i = 0;
        QVariantMap spalten;
        // Dates and texts differ from field to field, so swapped columns are noticed: as first
        // field a date is 11 April 1950, 100 days after 1 January, and a text "W1". The same
        // values are kept twice, by column for the tables and by control for the form.
        for (const QString& c : nebenadressen::felder()) {
            const af::Paar* p = af::paar(c);
            ++i;
            const QVariant v = p->art == af::Art::Datum    ? QVariant(QDate(1950, 1, 1).addDays(i * 100))
                               : p->art == af::Art::Betrag ? QVariant(77.25)
                                                           : QVariant(QString("W%1").arg(i));
            spalten.insert(p->spalte, v);
            hauptWerte.insert(c, v);
        }
        // The values go straight into the row of the main address, which has to be found and put
        // into edit mode before its fields can be set.
        db::Table t;
        t.setDatabaseName("ADRESSE");
        t.setTableName("Kunden");
        t.open();
        QVERIFY(t.findKey(haupt));
        t.edit();
        for (auto it = spalten.cbegin(); it != spalten.cend(); ++it)
            t.fieldByName(it.key()).setValue(it.value());
        t.post();
        DialogScript script;
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                script.on("NewNebenAdresse2", [&](QDialog* d) {
                    for (const QString& c : nebenadressen::felder()) {
                        const af::Paar* p = af::paar(c);
                        // An amount is compared as the text its edit shows, "77,25"; dates and
                        // texts are compared with the value that was stored.
                        const QVariant soll =
                            p->art == af::Art::Betrag ? QVariant("77,25") : hauptWerte.value(c);
                        QCOMPARE(wert(d, c), soll);
                    }
                    d->findChild<QPushButton*>("BitBtnSpn1")->click();
                });
                l->SpBtnNeu1->click();
            },
            script);
        // Read back column by column.
        const auto z = AdressFixture::zeile("NEBENDAT", "SELECT * FROM KundenNn WHERE Adr1Lfdnr = 17");
        // Compared with the stored values, not the shown ones: an amount must come back as 77.25
        // after passing through the form as text.
        for (auto it = spalten.cbegin(); it != spalten.cend(); ++it)
            QCOMPARE(z->fieldByName(it.key()).value(), it.value());
    }

    // Through the window register with the file, key and link number of one address among several
    // hundred, while the main list stands on another: the list shows that address's rows and a new row
    // belongs to it; the entry form in mode 1 shows that address. A file without <file>Nn is named
    // and nothing opens.
    void ausDemRegister() {
        // The register is one object shared by the whole program, so what is registered here is
        // removed again at the end of the test.
        Fensterregister& r = Fensterregister::instanz();
        registriereAddresses(r);
        {
            db::Database::Transaction tx(AdressFixture::d("ADRESSE"), true);
            // Link numbers run from 1000 to 1399, so the address with customer number K-237 has
            // 1237.
            for (int i = 0; i < 400; ++i)
                AdressFixture::d("ADRESSE").exec(
                    "INSERT INTO Kunden (Name, KdNr, Adr1Lfdnr) VALUES (?, ?, ?)", {},
                    {QString("Name %1").arg(i), QString("K-%1").arg(i), 1000 + i});
            tx.commit();
        }
        {
            db::Database::Transaction tx(neben(), true);
            for (int i = 0; i < 400; ++i)
                for (const char* teil : {"a", "b"})
                    neben().exec("INSERT INTO KundenNn (Firma1, Adr1Lfdnr, KdLfdnr) VALUES (?, ?, ?)", {},
                                 {QString("Neben %1%2").arg(i).arg(teil), 1000 + i, 1000 + i});
            tx.commit();
        }
        // The key is assigned by the database, so it is looked up and not calculated.
        const qint64 gewaehlt =
            AdressFixture::d("ADRESSE").scalar("SELECT Lfdnr FROM Kunden WHERE KdNr = 'K-237'").toLongLong();
        QVERIFY(gewaehlt > 0);
        // The main list still stands on "Haupt GmbH". K-237 in the new row can therefore come only
        // from the address named in the call.
        QCOMPARE(DM1->tblQAdresse1.currentKey(), haupt);

        DialogScript script;
        MessageScript msgs;
        QStringList firmen;
        qint64 danach = -1;
        script.on("AdrNebenAdr1", [&](QDialog* d) {
            auto* l = static_cast<TAdrNebenAdr1*>(d);
            const QAbstractItemModel* m = l->DBGrid1->view()->model();
            // The names are collected before the new row is added, so just the two existing ones
            // are expected.
            for (int i = 0; i < m->rowCount(); ++i)
                firmen << m->index(i, 0).data().toString();
            script.on("NewNebenAdresse2", [](QDialog* n) {
                setze(n, "AdvEdit1", "Filiale 237");
                n->findChild<QPushButton*>("BitBtnSpn1")->click();
            });
            l->SpBtnNeu1->click();
            danach = l->zeilen();
        });
        Fensterregister::Aufruf aufruf;
        aufruf.datei = "Kunden";
        aufruf.lfdnr = gewaehlt;
        aufruf.adr1Lfdnr = 1237;
        r.zeige("TAdrNebenAdr1", aufruf);
        // Sorted because the test makes no demand on the order in which the list shows its rows.
        firmen.sort();
        QCOMPARE(firmen, (QStringList{"Neben 237a", "Neben 237b"}));
        // The two existing rows plus the one just saved.
        QCOMPARE(danach, qint64(3));
        const auto z = nebenZeile("Filiale 237");
        QVERIFY(!z->eof());
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), qint64(1237));
        QCOMPARE(z->fieldByName("KdNr").asString(), QString("K-237"));
        QCOMPARE(anzahl(17), 0);

        QString name;
        QString nameEdit;
        // The control that shows the column Name is taken from the field table, so the test does
        // not depend on a control's name.
        for (const af::Paar& p : af::hauptzeile())
            if (p.spalte == "Name") nameEdit = p.control;
        script.on("NeueAdresse1", [&](QDialog* d) { name = wert(d, nameEdit).toString(); });
        // Mode 1 is set on a copy, so the last call below still uses the mode of the first.
        Fensterregister::Aufruf aendern = aufruf;
        aendern.tag = 1;
        r.zeige("TNeueAdresse1", aendern);
        QCOMPARE(name, QString("Name 237"));

        aufruf.datei = "Fehlt";
        QCOMPARE(r.zeige("TAdrNebenAdr1", aufruf), 0);
        QCOMPARE(msgs.texts(), QStringList{"Datei FehltNn nicht gefunden"});
        // Three windows in all: the call for the absent file added none.
        QCOMPARE(script.opened(), (QStringList{"AdrNebenAdr1", "NewNebenAdresse2", "NeueAdresse1"}));
        for (const char* k :
             {"TAenderLfdnr1", "TAdrNebenAdr1", "TNeueAdresse1", "TAenderAdresse1", "TVorgabeNeu1"})
            r.remove(k);
    }

    // The user's column arrangement survives closing and reopening the list on this workstation; Enter
    // in the grid moves on and opens nothing.
    void spaltenBleiben() {
        // The folder for the layout files is created first, so that the closing list can write its
        // own there.
        QVERIFY(QDir().mkpath(f->path("lokal/grd")));
        DialogScript script;
        zeigeListe([](TAdrNebenAdr1* l) { l->DBGrid1->setColumnVisible("Firma2", false); }, script);
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        QVERIFY(QFileInfo::exists(f->path("lokal/grd/AdrNeben1.grd")));
        bool sichtbar = true;
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                sichtbar = l->DBGrid1->isColumnVisible("Firma2");
                // Had Enter opened the entry form, its name would stand in the list of opened
                // dialogs below.
                QTest::keyClick(l->DBGrid1->view(), Qt::Key_Return);
            },
            script);
        QVERIFY(!sichtbar);
        QCOMPARE(script.opened(), (QStringList{"AdrNebenAdr1", "AdrNebenAdr1"}));
    }

    // A row the database refuses to delete and a list that cannot be read are named for this list; a
    // refused row stays listed.
    void fehler() {
        neben().exec("INSERT INTO KundenNn (Firma1, Adr1Lfdnr, KdLfdnr) VALUES ('Filiale', ?, ?)", {},
                     {adr1Lfdnr, adr1Lfdnr});
        // The trigger makes the database itself refuse the delete, so the list has to cope with a
        // real error. It fires because initTestCase() switched such code on.
        neben().exec(
            "CREATE TRIGGER sperre BEFORE DELETE ON KundenNn BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        MessageScript msgs;
        // Answers the delete question; the error message follows as the second text.
        msgs.answer(ui::mrOk);
        DialogScript script;
        qint64 danach = -1;
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                l->SBtnDel1->click();
                danach = l->zeilen();
            },
            script);
        QCOMPARE(danach, qint64(1));
        QCOMPARE(anzahl(adr1Lfdnr), 1);
        QCOMPARE(msgs.texts().size(), 2);
        QVERIFY2(msgs.texts().at(1).startsWith("...die Nebenadresse kann nicht gelöscht werden..."),
                 qPrintable(msgs.texts().at(1)));

        // A missing table is the simplest list that cannot be read. The list must still open, with
        // no rows and one message.
        neben().exec("DROP TABLE KundenNn");
        // A second script counts the messages of this part apart from the two before.
        MessageScript msgs2;
        zeigeListe([&](TAdrNebenAdr1* l) { danach = l->zeilen(); }, script);
        QCOMPARE(danach, qint64(0));
        QCOMPARE(msgs2.texts().size(), 1);
        QVERIFY2(msgs2.texts().first().startsWith(
                     "...die Nebenadressen in KundenNn können nicht gelesen werden..."),
                 qPrintable(msgs2.texts().first()));
    }

    // The form's pages on a 1366 x 768 screen, and the list.
    void bilder() {
        DialogScript script;
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                script.on("NewNebenAdresse2", [&](QDialog* d) {
                    auto* form = static_cast<TNewNebenAdresse2*>(d);
                    // At most 728 pixels high: 40 of the screen's 768 must stay free.
                    QVERIFY(d->height() <= 768 - 40);
                    QVERIFY(d->width() <= 1366);
                    QCOMPARE(form->TPageControl1->count(), 3);
                    // "&Weiter " steps one page and focuses its first field; the last leads back.
                    for (const char* knopf : {"BitBtnNext1", "BitBtnNext2", "BitBtnNext4"})
                        d->findChild<QPushButton*>(knopf)->click();
                    // Three steps over three pages: 0 to 1, 1 to 2, and from the last back to 0.
                    QCOMPARE(form->TPageControl1->currentIndex(), 0);
                    d->findChild<QPushButton*>("BitBtnNext1")->click();
                    QCOMPARE(form->TPageControl1->currentIndex(), 1);
                    QCOMPARE(d->focusWidget()->objectName(), QString("AdvEdit14"));
                    setze(d, "AdvEdit1", "Filiale Nord");
                    setze(d, "AdvEdit7", "Hamburg");
                    // Each page is shown in turn and checked under its own picture name, ending in
                    // 1 to 3.
                    for (int i = 0; i < form->TPageControl1->count(); ++i) {
                        form->TPageControl1->setCurrentIndex(i);
                        SCREENSHOT_CHECK(d, QStringLiteral("NewNebenAdresse2_%1").arg(i + 1));
                    }
                    d->findChild<QPushButton*>("BitBtnSpn1")->click();
                });
                l->SpBtnNeu1->click();
                SCREENSHOT_CHECK(l, QStringLiteral("AdrNebenAdr1"));
            },
            script);
    }

    // Export: right 54; the file's whole secondary-address table goes to the export dialog under its
    // caption, whichever address the list shows; an empty list offers no export.
    void export__data() {
        QTest::addColumn<bool>("recht");
        QTest::newRow("mit Recht 54") << true;
        QTest::newRow("ohne Recht 54") << false;
    }
    void export_() {
        QFETCH(bool, recht);
        QList<Fensterregister::Aufruf> aufrufe;
        // An opener that just records its calls takes the place of the export dialog, so the test
        // sees what the list hands over. It writes to a local list and is removed before the test
        // ends.
        Fensterregister::instanz().addOeffner("TEMSExport1", [&](const Fensterregister::Aufruf& a) {
            aufrufe << a;
            return 0;
        });
        QVERIFY(OpenTabelle(DM1->tblPro1, "A1DAT", "a1pro"));
        QVERIFY(OpenTabelle(DM1->tblZgr3, "ADRDAT", "zugr1"));
        if (!recht) {
            // Eva may open secondary addresses, not export them.
            db::Table& z = DM1->tblZgr3;
            z.append();
            z.fieldByName("Bearbeiter").setAsString("Eva");
            // Right 103 is the one set for Eva; 54 stays unset. The list opens for her, and only
            // the export is refused.
            z.fieldByName(ZugriffsrechtFeld(103)).setAsBoolean(true);
            z.post();
            // The login follows the post(), so that Eva's row exists by then.
            AdressFixture::anmelden("Eva");
        }
        DialogScript script;
        MessageScript msgs;
        bool leerAn = true;
        // First with no row under 17: the button must be off although 1500 rows of other addresses
        // lie in the same table.
        zeigeListe([&](TAdrNebenAdr1* l) { leerAn = l->SpBtnExport1->isEnabled(); }, script);
        QVERIFY(!leerAn);
        neben().exec("INSERT INTO KundenNn (Firma1, Adr1Lfdnr, KdLfdnr) VALUES ('Filiale', 17, 17)");
        zeigeListe(
            [&](TAdrNebenAdr1* l) {
                // The button is on in both data rows, since it follows the content of the list; a
                // missing right shows itself only on the click.
                QVERIFY(l->SpBtnExport1->isEnabled());
                l->SpBtnExport1->click();
            },
            script);
        if (recht) {
            QCOMPARE(aufrufe.size(), 1);
            // The whole table is handed over, with its database alias among the values and no
            // restriction to address 17 expected.
            QCOMPARE(aufrufe[0].tabelle, QString("KundenNn"));
            QCOMPARE(aufrufe[0].caption, QString("Export von Nebenadresse"));
            QCOMPARE(aufrufe[0].werte.value("alias").toString(), QString("NEBENDAT"));
            QCOMPARE(AuswahlText, QString("Export von KundenNn"));
            QVERIFY(msgs.texts().isEmpty());
        } else {
            QVERIFY(aufrufe.isEmpty());
            QCOMPARE(msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        }
        Fensterregister::instanz().remove("TEMSExport1");
        // Both tables were opened for this test alone and are closed before cleanup() destroys the
        // fixture.
        DM1->tblPro1.close();
        DM1->tblZgr3.close();
    }
};

QTEST_MAIN(TestNebenadressen)
#include "test_nebenadressen.moc"
