// The postcode register: its list in the modes of the main window and of a picking form, the entry
// dialog in the modes new, change and add, and the chooser among the places of one postcode.
#include "MasterdataFixture.h"
#include "Screenshots.h"
#include "core/DM1.h"
#include "core/Fensterregister.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/Modul.h"
#include "masterdata/NewPlOrt1.h"
#include "masterdata/PlOrt1.h"
#include "masterdata/Plz.h"
#include "masterdata/PlzMehrfach1.h"
#include "masterdata/Registrierung.h"
#include "masterdata/Stammlisten.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/FindPanel.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtTest>

using namespace seam;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Registers a handler that fills the entry dialog, saves, and checks whether the dialog stayed
// open as expected. The handler runs after this function has returned, so it captures by value.
// Missing entries of werte become empty texts.
void neuerOrt(DialogScript& script, const QStringList& werte, bool offen = false) {
    script.on("NewPlOrt1", [=](QDialog* e) {
        const char* namen[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
        for (int i = 0; i < 4; ++i)
            feld(e, namen[i])->setText(werte.value(i));
        knopf(e, "BtnSp1")->click();
        QCOMPARE(e->isVisible(), offen);
    });
}

// A form with the postcode controls of the entry forms, every one holding "alt".
struct Formular : QDialog {
    // The object names matter: the code under test gets only the form and has to find its fields
    // by them. The layout and the edits belong to the dialog, which deletes them. The common start
    // text shows afterwards which fields were left alone.
    Formular() {
        auto* lay = new QVBoxLayout(this);
        for (const char* n :
             {"AdvEdit65", "AdvEdit7", "AdvEdit8", "AdvEdit14", "AdvEdit15", "AdvEdit16", "AdvEdit17"}) {
            auto* e = new QLineEdit(QStringLiteral("alt"), this);
            e->setObjectName(QLatin1String(n));
            lay->addWidget(e);
        }
    }
    QLineEdit* edit(const char* n) const { return findChild<QLineEdit*>(QLatin1String(n)); }
    // The four dialling code fields in a fixed order, so that a test can compare them in one step
    // with a list of four equal texts.
    QStringList vorwahlen() const {
        return {edit("AdvEdit14")->text(), edit("AdvEdit15")->text(), edit("AdvEdit16")->text(),
                edit("AdvEdit17")->text()};
    }
};

// Both register cursors have to be closed once a window or lookup is done. A failing check returns
// only from this helper: the test is marked as failed but runs on.
void registerGeschlossen() {
    QVERIFY(!stammdatenModul().tblPlz1.active());
    QVERIFY(!stammdatenModul().tblPlz2.active());
}

} // namespace

class TestPlz : public QObject {
    Q_OBJECT

private slots:
    // A new set of tables for every test, because the tests add, change and delete places and
    // count rows.
    void init() { f = std::make_unique<MasterdataFixture>(); }
    void cleanup() { f.reset(); }

    // The list as a picking form opens it: new, duplicate warning, empty place, change, delete, take
    // over; the cursors are opened and closed around it and the layout is kept.
    void listeDerOrte() {
        MessageScript msg;
        DialogScript script;
        // Nothing in this handler runs before plzListeZeigen is called further down. All the steps
        // work on the one open list, so each count builds on the steps before it.
        script.on("PlOrt1", [&](QDialog* d) {
            SCREENSHOT_CHECK(d, "PlOrt1");
            db::Table& t = stammdatenModul().tblPlz1;
            QCOMPARE(d->windowTitle(), QString("Plz/Orte"));
            QVERIFY(knopf(d, "Button1")->isVisible());
            // Sorted by postcode.
            QCOMPARE(t.fieldByName("Plz").asString(), QString("01945"));
            // The row count before any change. The later expectations are relative to it: n + 1
            // after the duplicate, n + 2 after the entry under "de", and n + 1 again after the
            // deletion.
            const int n = t.recordCount();

            // An empty place: all four fields are emptied, nothing is written.
            script.on("NewPlOrt1", [](QDialog* e) {
                QCOMPARE(e->windowTitle(), QString("neu"));
                // Country and postcode alone are not enough: without a place the save is refused.
                feld(e, "Edit1")->setText("DE");
                feld(e, "Edit2")->setText("12345");
                knopf(e, "BtnSp1")->click();
                QVERIFY(e->isVisible());
                for (const char* k : {"Edit1", "Edit2", "Edit3", "Edit4"})
                    QCOMPARE(feld(e, k)->text(), QString());
                QCOMPARE(e->focusWidget(), feld(e, "Edit1"));
            });
            taste(d, Qt::Key_Insert);
            QCOMPARE(t.recordCount(), n);

            // Country and postcode already there: warning; No keeps the fields, OK stores a second row.
            msg.answer(ui::mrNo);
            script.on("NewPlOrt1", [](QDialog* e) {
                feld(e, "Edit1")->setText("DE");
                feld(e, "Edit2")->setText("10115");
                feld(e, "Edit3")->setText("Berlin-Mitte");
                knopf(e, "BtnSp1")->click();
                QVERIFY(e->isVisible());
                QCOMPARE(feld(e, "Edit3")->text(), QString("Berlin-Mitte"));
                QCOMPARE(e->focusWidget(), feld(e, "Edit1"));
            });
            taste(d, Qt::Key_Insert);
            QCOMPARE(msg.texts().last(),
                     QString("Die Postleitzahl\nDE-10115\nist schon vorhanden.\nTrotzdem speichern?"));
            QCOMPARE(t.recordCount(), n);
            msg.answer(ui::mrOk);
            neuerOrt(script, {"DE", "10115", "Berlin-Mitte", "030"});
            // The same entry as before, now answered with OK, and opened with the button instead
            // of the key.
            knopf(d, "BtnNeu1")->click();
            QCOMPARE(t.recordCount(), n + 1);
            // The country in other letter case is another register entry: no warning.
            const int meldungen = int(msg.shown().size());
            neuerOrt(script, {"de", "10115", "Berlin", "030"});
            taste(d, Qt::Key_Insert);
            QCOMPARE(int(msg.shown().size()), meldungen);
            QCOMPARE(t.fieldByName("Plz").asString(), QString("01945")); // first row after new

            // Change: the row's values, no duplicate test.
            QVERIFY(LocateFeldwert(t, "Ort", "Köln", false, 0));
            script.on("NewPlOrt1", [&](QDialog* e) {
                QCOMPARE(e->windowTitle(), QString("ändern"));
                QCOMPARE(feld(e, "Edit3")->text(), QString("Köln"));
                QCOMPARE(feld(e, "Edit4")->text(), QString("0221"));
                // 10115 is in the register several times by now. A new entry would bring the
                // warning, but the change is stored without one.
                feld(e, "Edit2")->setText("10115");
                knopf(e, "BtnSp1")->click();
            });
            taste(d, Qt::Key_A);
            // The changed postcode moves the row to another place in the sorted list, so it is
            // looked up again.
            QVERIFY(LocateFeldwert(t, "Ort", "Köln", false, 0));
            QCOMPARE(t.fieldByName("Plz").asString(), QString("10115"));
            QCOMPARE(int(msg.shown().size()), meldungen);

            // Delete asks, Nein by default.
            msg.answer(ui::mrNo);
            taste(d, Qt::Key_Delete);
            QCOMPARE(msg.shown().last().defaultButton, int(ui::mbNo));
            // Two rows were added above, the second 10115 under "DE" and the one under "de", and
            // No has deleted neither.
            QCOMPARE(t.recordCount(), n + 2);
            QVERIFY(LocateFeldwert(t, "Ort", "Berlin-Mitte", false, 0));
            msg.answer(ui::mrOk);
            knopf(d, "BtnDel1")->click();
            QCOMPARE(t.recordCount(), n + 1);

            // The take-over uses the current row, so the cursor is put on Wien first. The values
            // of that row come back as the result below.
            QVERIFY(LocateFeldwert(t, "Ort", "Wien", false, 0));
            taste(d, Qt::Key_Space);
        });
        // With true as second argument the list shows "Übernehmen", as a picking form needs it.
        // The cursors are opened and closed inside the call.
        const PlzTreffer tr = plzListeZeigen(nullptr, true);
        QVERIFY(tr.genommen);
        QCOMPARE(tr.land, QString("AT"));
        QCOMPARE(tr.plz, QString("1010"));
        QCOMPARE(tr.ort, QString("Wien"));
        QCOMPARE(tr.vorwahl, QString("01"));
        QVERIFY(DialogErfolg);
        QVERIFY(!stammdatenModul().tblPlz1.active());
        QVERIFY(!stammdatenModul().tblPlz2.active());
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        QVERIFY(QFileInfo::exists(f->path("lokal/grd/Plz2.grd")));
        QVERIFY(script.unhandled().isEmpty());

        // Esc and Zurück take nothing.
        script.on("PlOrt1", [](QDialog* d) { taste(d, Qt::Key_Escape); });
        QVERIFY(!plzListeZeigen(nullptr, true).genommen);
        // The successful run before had set DialogErfolg, so this also shows that a cancelled list
        // sets it back.
        QVERIFY(!DialogErfolg);
        script.on("PlOrt1", [](QDialog* d) { knopf(d, "BtnAbr1")->click(); });
        QVERIFY(!plzListeZeigen(nullptr, true).genommen);
    }

    // From the main window (through the register) "Übernehmen" is hidden; Space only closes the list.
    void hauptfenster() {
        Fensterregister r;
        registriereMasterdata(r);
        DialogScript script;
        // A handler that never runs would let its checks pass unnoticed, so the flag is tested
        // after the window has closed.
        bool gezeigt = false;
        script.on("PlOrt1", [&](QDialog* d) {
            gezeigt = true;
            QVERIFY(!knopf(d, "Button1")->isVisible());
            taste(d, Qt::Key_Space);
            QVERIFY(!d->isVisible());
        });
        r.zeige("TPlOrt1", nullptr);
        QVERIFY(gezeigt);
        QVERIFY(!stammdatenModul().tblPlz1.active());
    }

    // Einfg, Entf and the space bar act whatever the shift state.
    void tastenMitUmschalt() {
        for (const Qt::KeyboardModifier umschalt : {Qt::ShiftModifier, Qt::ControlModifier}) {
            MessageScript msg;
            DialogScript script;
            script.on("PlOrt1", [&](QDialog* d) {
                script.on("NewPlOrt1", [](QDialog* e) { e->reject(); });
                // Sent with QTest directly, because the modifier has to go along with the key.
                QTest::keyClick(liste(d), Qt::Key_Insert, umschalt);
                QCOMPARE(script.opened(), (QStringList{"PlOrt1", "NewPlOrt1"}));
                // No keeps the row, so that the space bar still has a place to take over.
                msg.answer(ui::mrNo);
                QTest::keyClick(liste(d), Qt::Key_Delete, umschalt);
                QCOMPARE(msg.texts(), QStringList{"...wirklich löschen?..."});
                QTest::keyClick(liste(d), Qt::Key_Space, umschalt);
                QVERIFY(!d->isVisible());
            });
            QVERIFY(plzListeZeigen(nullptr, true).genommen);
        }
    }

    // An empty register: change, delete and take over do nothing, with no message; Einfg still works.
    void leer() {
        MessageScript msg;
        DialogScript script;
        script.on("PlOrt1", [&](QDialog* d) {
            // The rows vanish behind the open window's back. The second cursor is therefore read
            // again and UpdateButtons is called by hand, or the buttons would still show the state
            // of the full register.
            MasterdataFixture::leere(stammdatenModul().tblPlz1);
            stammdatenModul().tblPlz2.refresh();
            qobject_cast<TPlOrt1*>(d)->UpdateButtons();
            for (const char* k : {"BtnDel1", "BtnEdit1", "Button1"})
                QVERIFY(!knopf(d, k)->isEnabled());
            // The keys don't pass through the disabled buttons, so each of them has to notice the
            // empty register itself.
            for (Qt::Key k : {Qt::Key_A, Qt::Key_Delete, Qt::Key_Space})
                taste(d, k);
            QVERIFY(d->isVisible());
            QVERIFY(msg.shown().isEmpty());
            QCOMPARE(script.opened(), QStringList{"PlOrt1"});
            // The dialling code is left empty and the entry is still accepted. The new row enables
            // "Übernehmen" again.
            neuerOrt(script, {"DE", "99999", "Testort", ""});
            taste(d, Qt::Key_Insert);
            QVERIFY(knopf(d, "Button1")->isEnabled());
            taste(d, Qt::Key_Escape);
        });
        QVERIFY(!plzListeZeigen(nullptr, true).genommen);
    }

    // Mode add: the lookup's postcode of 8 characters is stored whole; Tag 10 after the save, 2 after
    // Abbruch.
    void hinzufuegen() {
        // The dialog is built directly here, not through the list or the window register, so the
        // test has to open both cursors and close them at the end.
        QVERIFY(OpenTabelle(stammdatenModul().tblPlz1, "ADRDAT", "a1ort"));
        QVERIFY(OpenTabelle(stammdatenModul().tblPlz2, "ADRDAT", "a1ort"));
        const int n = stammdatenModul().tblPlz1.recordCount();
        DialogScript script;
        MessageScript fragen;
        // Cancelled first, then saved. If the cancelled round stored anything, the count at the
        // end would be n + 2.
        for (bool speichern : {false, true}) {
            ModalFenster<TNewPlOrt1> dlg(NewPlOrt1, new TNewPlOrt1);
            dlg->setWindowTitle("Plz/Ort hinzufügen");
            // Tag 2 chooses the add mode and doubles as the result: it is still 2 after a cancel
            // and becomes 10 when the row was saved.
            dlg->Tag = 2;
            dlg->setzeFelder("GB", "SW1A 1AA", "", "");
            script.on("NewPlOrt1", [&](QDialog* e) {
                QCOMPARE(feld(e, "Edit2")->text(), QString("SW1A 1AA"));
                feld(e, "Edit3")->setText("London");
                feld(e, "Edit4")->setText("020");
                SCREENSHOT_CHECK(e, "TNewPlOrt1");
                // Abbruch asks before it drops what was typed.
                if (!speichern) fragen.answer(ui::mrYes);
                knopf(e, speichern ? "BtnSp1" : "BtnAbr1")->click();
            });
            dlg.zeige();
            QCOMPARE(dlg->Tag, speichern ? 10 : 2);
        }
        QCOMPARE(fragen.texts(), QStringList{"Eingaben verwerfen?"});
        // Read again before counting, so that the row saved through the dialog is sure to be seen.
        stammdatenModul().tblPlz2.refresh();
        QCOMPARE(stammdatenModul().tblPlz2.recordCount(), n + 1);
        // orteZurPlz returns the number of matches and leaves the cursor among them, which is why
        // the place can be read straight after it.
        QCOMPARE(stammlisten::orteZurPlz(stammdatenModul().tblPlz2, "GB", "SW1A 1AA"), 1);
        QCOMPARE(stammdatenModul().tblPlz2.fieldByName("Ort").asString(), QString("London"));
        CloseTabelle(stammdatenModul().tblPlz1);
        CloseTabelle(stammdatenModul().tblPlz2);
    }

    // The lookup narrows the second cursor with bound values; the chooser shows the places of one
    // postcode and leaves the cursor on the chosen one.
    void auswahl() {
        QVERIFY(OpenTabelle(stammdatenModul().tblPlz1, "ADRDAT", "a1ort"));
        QVERIFY(OpenTabelle(stammdatenModul().tblPlz2, "ADRDAT", "a1ort"));
        db::Table& t = stammdatenModul().tblPlz2;
        QCOMPARE(stammlisten::orteZurPlz(t, "DE", "10115"), 1);
        // "de" finds the two rows stored under "DE": the lookup ignores the case of the country,
        // unlike the duplicate test in grossesRegister.
        QCOMPARE(stammlisten::orteZurPlz(t, "de", "01945"), 2);
        // A quote or a pattern in the input is a value, never part of the filter.
        QCOMPARE(stammlisten::orteZurPlz(stammdatenModul().tblPlz1, "DE' or 'a'='a", "01945"), 0);
        QCOMPARE(stammlisten::orteZurPlz(stammdatenModul().tblPlz1, "DE", "0194*"), 0);
        // A lookup without a match leaves no filter behind, or the list would look empty
        // afterwards.
        QVERIFY(!stammdatenModul().tblPlz1.filtered());

        DialogScript script;
        for (bool nehmen : {true, false}) {
            ModalFenster<TPlzMehrfach1> dlg(PlzMehrfach1, new TPlzMehrfach1);
            script.on("PlzMehrfach1", [&](QDialog* d) {
                if (nehmen) SCREENSHOT_CHECK(d, "PlzMehrfach1");
                QCOMPARE(d->windowTitle(), QString("Plz/Ort auswählen"));
                QCOMPARE(liste(d)->model()->rowCount(), 2);
                QVERIFY(knopf(d, "BtnUeber1")->isEnabled());
                // The second of the two rows, so that a chooser which simply kept the first one
                // would fail the test on recNo.
                liste(d)->setCurrentIndex(liste(d)->model()->index(1, 0));
                taste(d, nehmen ? Qt::Key_Space : Qt::Key_Escape);
            });
            dlg.zeige();
            // Tag tells the caller whether a place was chosen: 1 after the space bar, 0 after Esc.
            QCOMPARE(dlg->Tag, nehmen ? 1 : 0);
            if (nehmen) QCOMPARE(t.recNo(), 2);
        }
        QVERIFY(QStringList({"Ruhland", "Guteborn"}).contains(t.fieldByName("Ort").asString()));
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        QVERIFY(QFileInfo::exists(f->path("lokal/grd/Plz1.grd")));
        CloseTabelle(stammdatenModul().tblPlz1);
        CloseTabelle(stammdatenModul().tblPlz2);
    }

    // The duplicate test on a register of realistic size: exact, case and all.
    void grossesRegister() {
        db::Database& d = f->dbs->TdbDatabase3;
        {
            // One transaction for the 5000 rows saves a commit per row. The block ends it before
            // the table is opened.
            db::Database::Transaction tx(d, true);
            for (int i = 0; i < 5000; ++i)
                d.insertRow("a1ort", {{"Land", "DE"},
                                      {"Plz", QString::number(30000 + i)},
                                      {"Ort", QString("Ort %1").arg(i)},
                                      {"Vorwahl", "0511"}});
            tx.commit();
        }
        QVERIFY(OpenTabelle(stammdatenModul().tblPlz2, "ADRDAT", "a1ort"));
        db::Table& t = stammdatenModul().tblPlz2;
        QVERIFY(stammlisten::plzVorhanden(t, "DE", "34999"));
        // Same postcode, other case of the country: no duplicate. This is the rule that lets "de"
        // be stored beside "DE" without a warning in listeDerOrte.
        QVERIFY(!stammlisten::plzVorhanden(t, "de", "34999"));
        QVERIFY(!stammlisten::plzVorhanden(t, "DE", "35000"));
        // The test for a duplicate leaves the cursor on the first row, even after a search without
        // a match.
        QCOMPARE(t.recNo(), 1);
        QVERIFY(OpenTabelle(stammdatenModul().tblAnrede1, "ADRDAT", "a1an"));
        // The same exact comparison holds for a register with a single text: "FRAU" is not "Frau".
        QVERIFY(stammlisten::textVorhanden(stammdatenModul().tblAnrede1, "Frau"));
        QVERIFY(!stammlisten::textVorhanden(stammdatenModul().tblAnrede1, "FRAU"));
        QVERIFY(!stammlisten::textVorhanden(stammdatenModul().tblAnrede1, "Fräulein"));
        CloseTabelle(stammdatenModul().tblAnrede1);
        CloseTabelle(t);
    }

    // The lookup's opener, country and postcode in: one row is taken at once, several are offered in
    // the chooser, a missing one is offered for the register; the row comes back and goes into the
    // form, and the form keeps its texts when nothing was taken.
    void suche_data() {
        QTest::addColumn<QString>("land");
        QTest::addColumn<QString>("plz");
        QTest::addColumn<QString>("handlung"); // the answer to the question, then what is done in the dialog
        QTest::addColumn<QStringList>("dialoge");
        QTest::addColumn<QString>("ort"); // empty: nothing taken
        QTest::addColumn<QString>("vorwahl");
        QTest::addColumn<int>("neu"); // rows added to the register
        // One match, found under "DE" although the input is "de", so no window opens and no
        // question is asked.
        QTest::newRow("eine, Land klein") << "de"
                                          << "10115"
                                          << "" << QStringList{} << "Berlin"
                                          << "030" << 0;
        QTest::newRow("mehrere, zweite") << "DE"
                                         << "01945"
                                         << "zweite" << QStringList{"PlzMehrfach1"} << "Guteborn"
                                         << "035752" << 0;
        QTest::newRow("mehrere, Abbruch") << "DE"
                                          << "01945"
                                          << "abbruch" << QStringList{"PlzMehrfach1"} << ""
                                          << "" << 0;
        QTest::newRow("keine, aufnehmen") << "DE"
                                          << "99999"
                                          << "ja, speichern" << QStringList{"NewPlOrt1"} << "Neustadt"
                                          << "09999" << 1;
        QTest::newRow("keine, Abbruch im Eintrag") << "DE"
                                                   << "99999"
                                                   << "ja, abbruch" << QStringList{"NewPlOrt1"} << ""
                                                   << "" << 0;
        QTest::newRow("keine, nein") << "DE"
                                     << "99999"
                                     << "nein" << QStringList{} << ""
                                     << "" << 0;
        // 10115 is registered for Germany, but the country counts too, so for "CH" it is missing
        // and the question comes up.
        QTest::newRow("anderes Land") << "CH"
                                      << "10115"
                                      << "nein" << QStringList{} << ""
                                      << "" << 0;
    }
    void suche() {
        QFETCH(QString, land);
        QFETCH(QString, plz);
        QFETCH(QString, handlung);
        QFETCH(QStringList, dialoge);
        QFETCH(QString, ort);
        QFETCH(QString, vorwahl);
        QFETCH(int, neu);
        db::Database& adrdat = f->dbs->TdbDatabase3;
        // Counted with SQL, since the register's cursors are closed outside the lookup.
        const int vorher = adrdat.scalar("SELECT COUNT(*) FROM a1ort").toInt();
        Formular form;
        form.show();
        form.edit("AdvEdit65")->setText(plz);
        MessageScript msg;
        // The answers are queued in the order of the messages. For "ja, abbruch" the OK belongs to
        // the question about the register and the Yes that follows to the dropped entry.
        if (handlung.startsWith("ja")) msg.answer(ui::mrOk);
        // Abbruch in the new entry asks before it drops what was typed.
        if (handlung == "ja, abbruch") msg.answer(ui::mrYes);
        if (handlung == "nein") msg.answer(ui::mrNo);
        DialogScript script;
        QStringList gezeigt;
        script.on("PlzMehrfach1", [&](QDialog* d) {
            QCOMPARE(d->parentWidget(), &form);
            for (int r = 0; r < liste(d)->model()->rowCount(); ++r)
                gezeigt << liste(d)->model()->index(r, 2).data().toString();
            if (handlung == "zweite") {
                // One step down from the first row, Ruhland, to Guteborn.
                QTest::keyClick(liste(d), Qt::Key_Down);
                taste(d, Qt::Key_Space);
            } else {
                taste(d, Qt::Key_Escape);
            }
        });
        script.on("NewPlOrt1", [&](QDialog* e) {
            QCOMPARE(e->windowTitle(), QString("Plz - Daten"));
            // The entry starts with neuLand, here "D", and not with the country that was searched
            // for, "DE". A new row is therefore stored under "D".
            QCOMPARE(feld(e, "Edit1")->text(), QString("D"));
            QCOMPARE(feld(e, "Edit2")->text(), plz);
            QCOMPARE(e->focusWidget(), feld(e, "Edit1"));
            // Return is pressed here while the place is still empty. It must not save: a save
            // without a place empties all four fields, as listeDerOrte shows, and the postcode
            // would be lost.
            QTest::keyClick(feld(e, "Edit1"), Qt::Key_Return);
            QTest::keyClick(feld(e, "Edit2"), Qt::Key_Return);
            QTest::keyClicks(feld(e, "Edit3"), "Neustadt");
            QTest::keyClick(feld(e, "Edit3"), Qt::Key_Return);
            QTest::keyClicks(feld(e, "Edit4"), "09999");
            knopf(e, handlung.endsWith("speichern") ? "BtnSp1" : "BtnAbr1")->click();
        });
        // The lookup gets the country in three forms: land for the search, landText for the
        // wording of the question and neuLand as the start value of a new entry.
        PlzSuche s;
        s.owner = &form;
        s.land = land;
        s.plz = plz;
        s.landText = "Deutschland";
        s.neuLand = "D";
        s.titel = "Plz - Daten";
        const PlzTreffer t = plzSuchen(s);
        // plzSuchen itself doesn't write into the form. The texts go in here, and only when a row
        // was taken.
        if (t.genommen) plzOrtVorwahlSetzen(&form, t.ort, t.vorwahl);

        QCOMPARE(script.opened(), dialoge);
        QStringList meldungen;
        if (handlung.startsWith("ja") || handlung == "nein")
            meldungen << "Der Plz-Eintrag " + plz +
                             " für das Land Deutschland ist nicht vorhanden!.\n\n"
                             "Möchten Sie diesen Eintrag ins Plz-Register aufnehmen?";
        if (handlung == "ja, abbruch") meldungen << "Eingaben verwerfen?";
        QCOMPARE(msg.texts(), meldungen);
        if (dialoge.contains("PlzMehrfach1")) QCOMPARE(gezeigt, (QStringList{"Ruhland", "Guteborn"}));
        QCOMPARE(t.genommen, !ort.isEmpty());
        if (t.genommen) {
            QCOMPARE(t.plz, plz);
            // A new row has the country of the entry dialog. A found one has the register's
            // spelling, "DE" for the input "de", so both sides are put in upper case.
            QCOMPARE(t.land.toUpper(), neu ? QString("D") : land.toUpper());
        }
        QCOMPARE(form.edit("AdvEdit7")->text(), ort.isEmpty() ? QString("alt") : ort);
        // The one dialling code goes into all four fields. Without a take-over each of them still
        // holds "alt".
        QCOMPARE(form.vorwahlen(), QStringList(4, vorwahl.isEmpty() ? QString("alt") : vorwahl));
        QCOMPARE(form.edit("AdvEdit65")->text(), plz);
        QCOMPARE(form.edit("AdvEdit8")->text(), QString("alt"));
        QCOMPARE(adrdat.scalar("SELECT COUNT(*) FROM a1ort").toInt(), vorher + neu);
        // Reads the stored row itself, to show that the dialling code typed in the dialog reached
        // the table and not just the form.
        if (neu)
            QCOMPARE(
                adrdat
                    .scalar("SELECT Vorwahl FROM a1ort WHERE Land = 'D' AND Plz = ? AND Ort = 'Neustadt'", {},
                            {plz})
                    .toString(),
                QString("09999"));
        registerGeschlossen();
        QVERIFY(script.unhandled().isEmpty());
    }

    // "..." beside a postcode, the one take-over of the address forms and the contact-person form: the
    // row's postcode and place, its dialling code only for a new record, then the street; a cancelled
    // list leaves the form as it was.
    void ausRegister_data() {
        QTest::addColumn<bool>("neu");
        QTest::addColumn<bool>("nehmen");
        QTest::newRow("neu") << true << true;
        QTest::newRow("ändern") << false << true;
        // Only a new record could take the dialling code, so the cancelled case is tried with that
        // one, where most could go wrong.
        QTest::newRow("neu, Zurück") << true << false;
    }
    void ausRegister() {
        QFETCH(bool, neu);
        QFETCH(bool, nehmen);
        Formular form;
        form.show();
        // The focus starts on the postcode. After a take-over it has to be on AdvEdit8, and after
        // a cancel still here.
        form.edit("AdvEdit65")->setFocus();
        DialogScript script;
        script.on("PlOrt1", [&](QDialog* d) {
            QVERIFY(knopf(d, "Button1")->isVisible());
            QVERIFY(LocateFeldwert(stammdatenModul().tblPlz1, "Ort", "Wien", false, 0));
            taste(d, nehmen ? Qt::Key_Space : Qt::Key_Escape);
        });
        plzAusRegister(&form, neu);
        QCOMPARE(script.opened(), QStringList{"PlOrt1"});
        QCOMPARE(form.edit("AdvEdit65")->text(), nehmen ? QString("1010") : QString("alt"));
        QCOMPARE(form.edit("AdvEdit7")->text(), nehmen ? QString("Wien") : QString("alt"));
        // The dialling code needs both, a new record and a chosen row. For a changed record the
        // existing numbers stay.
        QCOMPARE(form.vorwahlen(), QStringList(4, nehmen && neu ? QString("01") : QString("alt")));
        QCOMPARE(form.focusWidget(), form.edit(nehmen ? "AdvEdit8" : "AdvEdit65"));
        registerGeschlossen();
    }

    // The register's cursors are masterdata's own: data module 1 shares none on a1ort, and the
    // windows opened through the window register open and close them themselves.
    void eigeneCursor() {
        const QList<db::DataSet*> eigene = stammdatenModul().components();
        int register_ = 0;
        // Goes through the data module's components and picks out the tables on a1ort. Each has to
        // be one of masterdata's own, and there have to be exactly two.
        for (db::DataSet* d : DM1->components())
            if (auto* t = qobject_cast<db::Table*>(d); t && t->tableName() == QLatin1String("a1ort")) {
                QVERIFY2(eigene.contains(d), qPrintable(d->objectName()));
                ++register_;
            }
        QCOMPARE(register_, 2);

        Fensterregister r;
        registriereMasterdata(r);
        db::Database& adrdat = f->dbs->TdbDatabase3;
        DialogScript script;
        script.on("NewPlOrt1", [](QDialog* e) {
            QCOMPARE(feld(e, "Edit1")->text(), QString());
            for (const auto& [name, text] :
                 {std::pair{"Edit1", "DE"}, {"Edit2", "12345"}, {"Edit3", "Neudorf"}})
                QTest::keyClicks(feld(e, name), text);
            knopf(e, "BtnSp1")->click();
        });
        Fensterregister::Aufruf neu;
        neu.caption = "neu";
        // zeige hands back the dialog's Tag, and 10 means the new row was saved.
        QCOMPARE(r.zeige("TNewPlOrt1", neu), 10);
        registerGeschlossen();
        QCOMPARE(adrdat.scalar("SELECT COUNT(*) FROM a1ort WHERE Plz = '12345' AND Ort = 'Neudorf'").toInt(),
                 1);

        // Change: the row of the Aufruf's key.
        script.on("NewPlOrt1", [](QDialog* e) {
            QCOMPARE(feld(e, "Edit3")->text(), QString("Köln"));
            // Without the selection the typed number would be added to the old one instead of
            // replacing it.
            feld(e, "Edit4")->selectAll();
            QTest::keyClicks(feld(e, "Edit4"), "0221 1");
            knopf(e, "BtnSp1")->click();
        });
        Fensterregister::Aufruf aendern;
        // Tag 1 is the change mode. The row is chosen by its Lfdnr, since no list is open whose
        // current row could be used.
        aendern.tag = 1;
        aendern.schluessel = adrdat.scalar("SELECT Lfdnr FROM a1ort WHERE Ort = 'Köln'").toLongLong();
        QCOMPARE(r.zeige("TNewPlOrt1", aendern), 1);
        registerGeschlossen();
        QCOMPARE(adrdat.scalar("SELECT Vorwahl FROM a1ort WHERE Ort = 'Köln'").toString(), QString("0221 1"));

        script.on("PlzMehrfach1", [](QDialog* d) {
            // Opened from the register no postcode narrows the chooser, so it shows far more than
            // the two places of one postcode.
            QCOMPARE(liste(d)->model()->rowCount(), 10);
            taste(d, Qt::Key_Space);
        });
        QCOMPARE(r.zeige("TPlzMehrfach1", nullptr), 1);
        registerGeschlossen();
        QVERIFY(script.unhandled().isEmpty());
    }

    // A register of 100,000 rows: the find bar's search is read by the worker, a newer text
    // cancelling the older reading; typing into the grid moves to the first row whose postcode starts
    // with the typed text.
    void hunderttausendOrte() {
        // 7919 shares no factor with 100000, so x * 7919 modulo 100000 gives each postcode from
        // 00000 to 99999 exactly once, but scattered: x = 1 gives 07919, x = 13 gives 02947. The
        // rows therefore don't arrive in the order of the list.
        f->dbs->TdbDatabase3.exec(
            "INSERT INTO a1ort (Land, Plz, Ort, Vorwahl) "
            "WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 99999) "
            "SELECT 'DE', printf('%05d', (x * 7919) % 100000), 'Ort ' || x, '0' || x FROM c");
        const int intervall = QApplication::keyboardInputInterval();
        // Qt starts a new search text when the pause between two keys exceeds this interval, given
        // in milliseconds. On a slow run "8", "0" and "3" could otherwise count as three separate
        // searches.
        QApplication::setKeyboardInputInterval(600000); // the typed keys belong together however slow
        // The interval belongs to the whole application. The guard puts it back even when a failed
        // check leaves the function early.
        auto zurueck = qScopeGuard([&] { QApplication::setKeyboardInputInterval(intervall); });
        DialogScript script;
        bool gezeigt = false;
        script.on("PlOrt1", [&](QDialog* d) {
            gezeigt = true;
            db::Table& t = stammdatenModul().tblPlz1;
            grid::DataGrid* g = d->findChild<grid::DataGrid*>("DBGrid1");
            QCOMPARE(t.fieldByName("Plz").asString(), QString("00000"));
            QCOMPARE(g->sortField(), QString("Plz"));
            // The typed text grows with each key: "8" and "80" both lead to 80000, "803" to 80300.
            for (const auto& [zeichen, plz] : {std::pair{'8', "80000"}, {'0', "80000"}, {'3', "80300"}}) {
                QTest::keyClicks(liste(d), QString(QLatin1Char(zeichen)));
                QCOMPARE(t.fieldByName("Plz").asString(), QString(plz));
                // The grid counts its rows from 0, recNo from 1.
                QCOMPARE(g->currentRow() + 1, t.recNo());
            }

            g->setFindPanelVisible(true);
            QLineEdit* suche = g->findPanel()->edit();
            // The counters run on across the whole program, so the test compares the difference
            // and not the values themselves.
            const db::DataSet::WorkerReadings vorher = db::DataSet::workerReadings();
            // The second search starts without waiting for the first, which is what makes the
            // first one get cancelled.
            for (const char* text : {"Ort 4711", "Ort 99998"}) {
                suche->clear();
                QTest::keyClicks(suche, text);
                QTest::keyClick(suche, Qt::Key_Return);
            }
            QTRY_VERIFY_WITH_TIMEOUT(t.keysComplete(), 30000);
            // The counters are compared only when no reading is running any more. Before that the
            // interrupted one might not have been counted yet.
            QTRY_COMPARE_WITH_TIMEOUT(db::DataSet::workerReadings().running, 0, 30000);
            const db::DataSet::WorkerReadings nachher = db::DataSet::workerReadings();
            // Two readings started, one for each text: the one for "Ort 4711" is interrupted, the
            // one for "Ort 99998" delivers its rows.
            QCOMPARE(nachher.started - vorher.started, 2);
            QCOMPARE(nachher.interrupted - vorher.interrupted, 1);
            QCOMPARE(nachher.delivered - vorher.delivered, 1);
            // The numbers end at 99999, so no longer number can contain "Ort 99998" and exactly
            // one place matches.
            QCOMPARE(t.recordCount(), 1);
            QCOMPARE(t.fieldByName("Ort").asString(), QString("Ort 99998"));
            taste(d, Qt::Key_Escape);
        });
        plzListeZeigen(nullptr, false);
        QVERIFY(gezeigt);
    }

private:
    std::unique_ptr<MasterdataFixture> f;
};

QTEST_MAIN(TestPlz)
#include "test_plz.moc"
