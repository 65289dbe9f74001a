// The duplicate list's change form and the defaults record editor, on a real address file.
#include "AdressFixture.h"
#include "Screenshots.h"
#include "addresses/AenderAdresse1.h"
#include "addresses/Registrierung.h"
#include "addresses/VorgabeNeu1.h"
#include "core/Feldnamen.h"
#include "core/Fensterregister.h"
#include "core/ModalFenster.h"
#include "platform/ui/DateField.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

using ui::testing::DialogScript;

namespace {

// Shows `fenster` modally and lets `handler` act on it as its user. The handler is registered with
// the script under `name` before `form.zeige()` is called, because that call comes back only once
// the dialog is done. The cast to `F` is unchecked, so `name` must belong to a dialog of exactly
// that type.
template <class F>
int zeige(const char* name, F* fenster, F*& instanz, const std::function<void(F*)>& handler) {
    // Declared before `form` and therefore destroyed after it: the script, and the handler it
    // refers to, outlive the dialog.
    DialogScript script;
    script.on(name, [&](QDialog* d) { handler(static_cast<F*>(d)); });
    ModalFenster<F> form(instanz, fenster);
    form.zeige();
    // The tests expect a Tag of 1 after saving and -1 after a cancel. With -99, a form that no
    // longer exists matches neither.
    return form ? form->Tag : -99;
}

// Saves the way a user does, by a click, so the form's own save path runs. The dialog must have a
// button with this object name, since the result of the search is used directly.
void speichern(QDialog* d) {
    d->findChild<QPushButton*>("BitBtnSpn1")->click();
}

// Counting the rows tells an appended defaults record from a changed one: 0 to 1 after the first
// save, and no further row from the second.
qint64 vorgabeZeilen() {
    return AdressFixture::d("ADRDAT").rowCount("a1vbn");
}

} // namespace

// Each test seeds rows through the fixture, runs a form with a scripted handler and then reads the
// rows back from the database, so the checks cover what was stored and not just what the form
// displayed.
class TestAdressvarianten : public QObject {
    Q_OBJECT
    std::unique_ptr<AdressFixture> f;

private slots:
    // Qt Test calls this before every test function, so row counts such as the empty defaults
    // table do not depend on the order of the tests.
    void init() { f = std::make_unique<AdressFixture>(); }
    // Also runs after a failed test. Without it, the assignment in `init` would build the new
    // fixture while the old one still existed.
    void cleanup() { f.reset(); }

    // The duplicate list's form writes the address's own fields, sales figure and country code and
    // the change stamps, and nothing else: title, notes, picture, customer number, entry stamps,
    // editor, fax and resubmission flags stay as they were.
    void dublettenformSchreibtNurWasEsDarf() {
        // The user name differs from "Erster" in the seeded row, so an overwritten entry stamp or
        // editor would show in the checks below.
        AdressFixture::anmelden("Prüfer");
        const QDate alt(2019, 3, 3);
        const qint64 key = f->adresse({{"Firma1", "Doppel KG"},
                                       {"Titel", "Prof."},
                                       {"KdNr", "D-1"},
                                       {"Erfasst", alt},
                                       {"PErfasst", "Erster"},
                                       {"Bearbeiter", "Erster"},
                                       {"SFax", true},
                                       {"WVLDa", true},
                                       {"Erledigt", true},
                                       {"Umsatz", 10.5},
                                       {"LUmsatz", QDate(2024, 2, 2)},
                                       {"Land", "Deutschland"},
                                       {"KLand", "DE"},
                                       {"Eigene3", "drei"},
                                       {"Adr1Lfdnr", 3}});
        // The supplement row hangs on the link number 3 from `Adr1Lfdnr`, not on the row's key.
        f->zusatz(3, {{"Notiz", "bleibt"}, {"Notiz2", "auch"}, {"AdrBild", "/b.png"}});
        // The user's own names do not label this form.
        QStringList namen;
        // Stores "Hobby" as the name of the first own field. The table is closed again before the
        // form is built, and the label must still read "Eigene1".
        QVERIFY(feldnamen::Oeffnen(f->datei));
        DM2->tblFieldDef1.edit();
        DM2->tblFieldDef1.fieldByName("Feldname1").setAsString("Hobby");
        DM2->tblFieldDef1.post();
        feldnamen::Schliessen();

        auto* form = new TAenderAdresse1();
        // The key has to be set before the form is shown; the handler already expects the
        // address's values in the fields.
        form->setAdresse(key);
        // A failed QCOMPARE in the handler leaves only the lambda. `speichern` is then not
        // reached, so the Tag check after the dialog fails as well.
        const int tag =
            zeige<TAenderAdresse1>("AenderAdresse1", form, AenderAdresse1, [&](TAenderAdresse1* d) {
                QCOMPARE(d->windowTitle(), QString("Adresse ändern"));
                // A null result means that the control does not exist in this form at all, which
                // is stricter than being hidden.
                QVERIFY(!d->findChild<QWidget*>("AdvComboBox5"));
                QVERIFY(!d->findChild<QWidget*>("Memo1"));
                QVERIFY(!d->findChild<QWidget*>("AdvEdit29"));
                QCOMPARE(d->TPageControl1->count(), 5);
                QCOMPARE(d->label("AdvEdit46")->text(), QString("Eigene1"));
                QVERIFY(d->edit("AdvEdit13")->isReadOnly());
                // `isHidden` asks whether the field itself was hidden. It stays false for a field
                // on a tab page that is not the current one, where `isVisible` would be false too.
                QVERIFY(!d->edit("AdvEdit12")->isHidden());
                // The stored 10.5 appears with a decimal comma and two places. The way back is
                // tested by typing "99,5", which must be stored as 99.5.
                QCOMPARE(d->edit("AdvEdit12")->text(), QString("10,50"));
                QCOMPARE(d->datum("DateTimePicker2")->value(), QDate(2024, 2, 2));
                QCOMPARE(d->edit("AdvEdit48")->text(), QString("drei"));
                d->edit("AdvEdit1")->setText("Doppel KG & Co");
                d->edit("AdvEdit12")->setText("99,5");
                // The country is typed as text, not picked from the list. The code must follow at
                // once, from "DE" to "CH", before anything is saved.
                d->combo("AdvComboBox3")->setEditText("Schweiz");
                d->edit("AdvEdit48")->setText("");
                QCOMPARE(d->landKurz(), QString("CH"));
                speichern(d);
            });
        QCOMPARE(tag, 1);
        auto z = f->adressZeile(key);
        QCOMPARE(z->fieldByName("Firma1").asString(), QString("Doppel KG & Co"));
        QCOMPARE(z->fieldByName("Umsatz").asFloat(), 99.5);
        QCOMPARE(z->fieldByName("KLand").asString(), QString("CH"));
        QCOMPARE(z->fieldByName("Eigene3").asString(), QString());
        QCOMPARE(z->fieldByName("Geaendert").asDate(), QDate::currentDate());
        QCOMPARE(z->fieldByName("PGeaendert").asString(), QString("Prüfer"));
        QCOMPARE(z->fieldByName("Titel").asString(), QString("Prof."));
        QCOMPARE(z->fieldByName("KdNr").asString(), QString("D-1"));
        QCOMPARE(z->fieldByName("Erfasst").asDate(), alt);
        QCOMPARE(z->fieldByName("PErfasst").asString(), QString("Erster"));
        QCOMPARE(z->fieldByName("Bearbeiter").asString(), QString("Erster"));
        QVERIFY(z->fieldByName("SFax").asBoolean());
        QVERIFY(z->fieldByName("WVLDa").asBoolean());
        QVERIFY(z->fieldByName("Erledigt").asBoolean());
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), 3);
        // The count of one shows that saving the address did not add a second supplement row.
        auto zu = f->zusatzZeilen(3);
        QCOMPARE(zu->recordCount(), 1);
        QCOMPARE(zu->fieldByName("Notiz").asString(), QString("bleibt"));
        QCOMPARE(zu->fieldByName("AdrBild").asString(), QString("/b.png"));

        // Cancelled, nothing changes.
        auto* zweite = new TAenderAdresse1();
        zweite->setAdresse(key);
        // The handler changes the name but never clicks the save button, so the dialog ends with
        // Tag -1 and the row keeps the name from the first save.
        QCOMPARE(
            zeige<TAenderAdresse1>("AenderAdresse1", zweite, AenderAdresse1,
                                   [](TAenderAdresse1* d) { d->edit("AdvEdit1")->setText("verworfen"); }),
            -1);
        QCOMPARE(f->adressZeile(key)->fieldByName("Firma1").asString(), QString("Doppel KG & Co"));
    }

    // Through the window register with the file and key of one address among several hundred: the
    // change form shows and saves that address, no other.
    void aendernAusDemRegister() {
        {
            db::Database::Transaction tx(AdressFixture::d("ADRESSE"), true);
            // Row 237 becomes "Firma 237" with customer number K-237 and link number 1237, so name
            // and number identify the same row.
            for (int i = 0; i < 400; ++i)
                AdressFixture::d("ADRESSE").exec(
                    "INSERT INTO Kunden (Firma1, KdNr, Adr1Lfdnr) VALUES (?, ?, ?)", {},
                    {QString("Firma %1").arg(i), QString("K-%1").arg(i), 1000 + i});
            tx.commit();
        }
        // The key is looked up by customer number, not derived from the loop index. If no row
        // matched, the conversion would give 0, which the next check rejects.
        const qint64 gewaehlt =
            AdressFixture::d("ADRESSE").scalar("SELECT Lfdnr FROM Kunden WHERE KdNr = 'K-237'").toLongLong();
        QVERIFY(gewaehlt > 0);
        Fensterregister& r = Fensterregister::instanz();
        registriereAddresses(r);
        DialogScript script;
        QString gezeigt;
        // The register creates the form itself, so the helper `zeige` does not fit here. The
        // handler must be in place before `r.zeige` opens the dialog.
        script.on("AenderAdresse1", [&](QDialog* d) {
            auto* form = static_cast<TAenderAdresse1*>(d);
            // Read before the field is overwritten, and compared only after the dialog has closed,
            // so a wrong name does not keep the save from running.
            gezeigt = form->edit("AdvEdit1")->text();
            form->edit("AdvEdit1")->setText("Firma 237 neu");
            speichern(d);
        });
        Fensterregister::Aufruf aufruf;
        aufruf.datei = f->datei;
        aufruf.lfdnr = gewaehlt;
        QCOMPARE(r.zeige("TAenderAdresse1", aufruf), 1);
        QCOMPARE(gezeigt, QString("Firma 237"));
        QCOMPARE(f->adressZeile(gewaehlt)->fieldByName("Firma1").asString(), QString("Firma 237 neu"));
        // Exactly one name may end in "neu": this catches a save that changed further rows besides
        // the chosen one.
        QCOMPARE(AdressFixture::d("ADRESSE")
                     .scalar("SELECT COUNT(*) FROM Kunden WHERE Firma1 LIKE '%neu'")
                     .toInt(),
                 1);
        // The register is a shared instance that outlives this test, so the entries are taken out
        // again.
        for (const char* k :
             {"TAenderLfdnr1", "TAdrNebenAdr1", "TNeueAdresse1", "TAenderAdresse1", "TVorgabeNeu1"})
            r.remove(k);
    }

    // The defaults editor: an empty record is appended once with its stamps, later saves change that
    // same first row; other rows, the customer number and the sales figure stay as they were.
    void vorgabeBearbeiten() {
        AdressFixture::anmelden("Vorgeber");
        QCOMPARE(vorgabeZeilen(), 0);
        // No key is passed here, unlike for the change form: the editor finds its record itself,
        // or starts with an empty one.
        int tag = zeige<TVorgabeNeu1>("VorgabeNeu1", new TVorgabeNeu1(), VorgabeNeu1, [](TVorgabeNeu1* d) {
            QCOMPARE(d->windowTitle(), QString("Vorgabe für Neuanlage"));
            QVERIFY(d->edit("AdvEdit13")->isHidden());
            QVERIFY(!d->findChild<QWidget*>("AdvEdit29"));
            QVERIFY(!d->datum("DateTimePicker2")->isHidden());
            QCOMPARE(d->label("AdvEdit46")->text(), QString("Eigene1"));
            QCOMPARE(d->edit("AdvEdit28")->text(), QString());
            d->edit("AdvEdit7")->setText("Vorgabestadt");
            d->edit("AdvEdit28")->setText("24.");
            d->memo("Memo1")->setPlainText("Sonstiges der Vorgabe");
            d->memo("Memo2")->setPlainText("Notiz der Vorgabe");
            speichern(d);
        });
        QCOMPARE(tag, 1);
        QCOMPARE(vorgabeZeilen(), 1);
        auto v = AdressFixture::zeile("ADRDAT", "SELECT * FROM a1vbn ORDER BY Lfdnr");
        QCOMPARE(v->fieldByName("Ort").asString(), QString("Vorgabestadt"));
        // Read by position, so a change in the column order of `a1vbn` breaks this check. The
        // trailing point must survive, which shows that the value is kept as text.
        QCOMPARE(v->field(76).asString(), QString("24."));
        QCOMPARE(v->fieldByName("Notiz").asString(), QString("Sonstiges der Vorgabe"));
        QCOMPARE(v->fieldByName("Notiz2").asString(), QString("Notiz der Vorgabe"));
        QCOMPARE(v->fieldByName("Erfasst").asDate(), QDate::currentDate());
        QCOMPARE(v->fieldByName("PErfasst").asString(), QString("Vorgeber"));
        QVERIFY(!v->fieldByName("SFax").asBoolean());

        // A second row, a customer number and a sales figure on the first: the editor shows and
        // saves the first row and keeps the rest.
        AdressFixture::d("ADRDAT").exec("UPDATE a1vbn SET KdNr = 'V-9', Umsatz = 7.25");
        AdressFixture::d("ADRDAT").insertRow("a1vbn", {{"Ort", "zweite Zeile"}});
        // After this login the save leaves `PErfasst` empty, as checked below, where the first
        // login had put "Vorgeber".
        AdressFixture::anmelden("Vorgeber", false);
        tag = zeige<TVorgabeNeu1>("VorgabeNeu1", new TVorgabeNeu1(), VorgabeNeu1, [](TVorgabeNeu1* d) {
            QCOMPARE(d->edit("AdvEdit7")->text(), QString("Vorgabestadt"));
            d->edit("AdvEdit7")->setText("Neustadt");
            speichern(d);
        });
        QCOMPARE(vorgabeZeilen(), 2);
        auto w = AdressFixture::zeile("ADRDAT", "SELECT * FROM a1vbn ORDER BY Lfdnr");
        QCOMPARE(w->fieldByName("Ort").asString(), QString("Neustadt"));
        QCOMPARE(w->fieldByName("KdNr").asString(), QString("V-9"));
        QCOMPARE(w->fieldByName("Umsatz").asFloat(), 7.25);
        QCOMPARE(w->fieldByName("PErfasst").asString(), QString());
        w->next();
        QCOMPARE(w->fieldByName("Ort").asString(), QString("zweite Zeile"));
    }

    // Enter in "Plz" of the defaults record only moves on, also with the postcode lookup switched on.
    void vorgabeOhnePlzSuche() {
        // The switch is set before the form opens, so the lookup is on for the whole life of the
        // dialog.
        AdressFixture::setze("A1DAT", "a1stamm2", {{"BPlz", true}});
        zeige<TVorgabeNeu1>("VorgabeNeu1", new TVorgabeNeu1(), VorgabeNeu1, [](TVorgabeNeu1* d) {
            QLineEdit* plz = d->edit("AdvEdit65");
            plz->setFocus();
            plz->setText("10115");
            QTest::keyClick(plz, Qt::Key_Return);
            // `AdvEdit7` holds the town, as the test above shows through `Ort`. It would be filled
            // if the lookup had run.
            QCOMPARE(d->edit("AdvEdit7")->text(), QString());
            QVERIFY(!plz->hasFocus());
        });
    }

    void bilder() {
        zeige<TVorgabeNeu1>("VorgabeNeu1", new TVorgabeNeu1(), VorgabeNeu1,
                            [](TVorgabeNeu1* d) { SCREENSHOT_CHECK(d, "VorgabeNeu1"); });
        const qint64 key = f->adresse({{"Firma1", "Bild GmbH"}});
        auto* form = new TAenderAdresse1();
        form->setAdresse(key);
        zeige<TAenderAdresse1>("AenderAdresse1", form, AenderAdresse1, [](TAenderAdresse1* d) {
            // Page index 2 is the third tab, hence the "_3" in the picture's name. It has to be
            // selected before the screenshot is taken.
            d->TPageControl1->setCurrentIndex(2);
            SCREENSHOT_CHECK(d, "AenderAdresse1_3");
        });
    }
};

// Supplies a `main` with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAdressvarianten)
#include "test_adressvarianten.moc"
