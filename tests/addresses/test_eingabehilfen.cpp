// The lookups and keys of the address forms, on a small form with the controls' object names:
// pick-list combos and their lists, the postcode lookup (none, one, several), search values,
// snippets on Ctrl+V, page stepping and the picture chooser.
#include "addresses/Eingabehilfen.h"
#include "core/CoreFixture.h"
#include "core/Globfunk1.h"
#include "masterdata/Modul.h"
#include "platform/db/Table.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Three pages with the controls of the forms, named as the field map names them.
class Formular : public ui::Form {
public:
    // Parented to the form, so the form deletes it; taste() switches its pages and the
    // page-stepping test reads the current one.
    QTabWidget* seiten;
    // Null until the last statement of the constructor, when the controls it works on exist.
    Eingabehilfen* hilfen = nullptr;
    // The tag is set before anything else is built; the tests pass 0 for a new address and 1 for
    // change mode.
    explicit Formular(Eingabehilfen::Form art, int tag) {
        Tag = tag;
        seiten = new QTabWidget(this);
        seiten->setObjectName("TPageControl1");
        // Builds one page and picks each control's class from the prefix of its name:
        // "AdvComboBox5" becomes an editable combo, "Memo1" a text box, "Button7" a push button,
        // and names that match no prefix, such as "AdvEdit1", become line edits. The next-page
        // button is not in the list but is added below the last row under its own name.
        auto seite = [&](const char* name, const QStringList& felder, const char* weiter) {
            auto* s = new QWidget;
            s->setObjectName(name);
            auto* l = new QGridLayout(s);
            int zeile = 0;
            for (const QString& f : felder) {
                QWidget* w;
                if (f.startsWith("AdvComboBox")) {
                    auto* c = new QComboBox(s);
                    c->setEditable(true);
                    // Without NoInsert, Enter in an editable combo would add the typed text to its
                    // items, so a key test would change the pick list as well as the text.
                    c->setInsertPolicy(QComboBox::NoInsert);
                    w = c;
                } else if (f.startsWith("Memo"))
                    w = new QPlainTextEdit(s);
                else if (f.startsWith("DateTime"))
                    w = new QDateEdit(s);
                else if (f.startsWith("Button"))
                    w = new QPushButton("...", s);
                else
                    w = new QLineEdit(s);
                w->setObjectName(f);
                // Controls are created in list order, and Qt's default tab order follows creation,
                // so the order of names in the lists below also decides where the focus goes next.
                l->addWidget(w, zeile++, 0);
            }
            auto* b = new QPushButton("&Weiter ", s);
            b->setObjectName(weiter);
            l->addWidget(b, zeile, 0);
            seiten->addTab(s, name);
        };
        seite("Seite1", {"AdvEdit1",     "AdvEdit2", "AdvEdit3",     "AdvEdit4", "AdvComboBox5", "Button7",
                         "AdvComboBox1", "Button18", "AdvEdit5",     "AdvEdit6", "AdvComboBox2", "Button1",
                         "AdvComboBox3", "Button2",  "AdvComboBox4", "Button3",  "AdvEdit65",    "Button4",
                         "AdvEdit7",     "AdvEdit8", "AdvEdit66",    "AdvEdit9", "AdvEdit10",    "AdvEdit11",
                         "AdvComboBox7", "Button6",  "AdvEdit13"},
              "BitBtnNext1");
        QStringList s2;
        // Gives AdvEdit14 to AdvEdit23, ten fields in a row; the first four are the ones
        // plzSuche() checks for the dialling code.
        for (int i = 14; i <= 23; ++i)
            s2 << QString("AdvEdit%1").arg(i);
        // The stream operators append to s2 itself and hand back a reference to it, so the page
        // gets the ten edits followed by the date and the memo.
        seite("Seite2",
              s2 << "DateTimePicker1"
                 << "Memo1",
              "BitBtnNext2");
        QStringList s3;
        for (int i = 34; i <= 43; ++i)
            s3 << QString("AdvEdit%1").arg(i);
        // The third page is named "Seite4", so its name does not match its index 2; taste() goes
        // by index, the page-stepping test by name.
        seite("Seite4",
              s3 << "AdvComboBox6"
                 << "Button5"
                 << "AdvEdit29"
                 << "Button8",
              "BitBtnNext4");
        auto* lay = new QGridLayout(this);
        lay->addWidget(seiten);
        // Has to stay last: the helper gets the form as its argument, and by now every page and
        // named control is in place.
        hilfen = new Eingabehilfen(this, art);
    }
    QLineEdit* edit(const QString& n) { return findChild<QLineEdit*>(n); }
    QComboBox* combo(const QString& n) { return findChild<QComboBox*>(n); }
    // Tries the control classes in turn, relying on findChild() giving null when the name belongs
    // to another class. A name that fits none gives "?", so a mistyped name shows up as a failed
    // comparison and not as a crash.
    QString text(const QString& n) {
        if (auto* e = edit(n)) return e->text();
        if (auto* c = combo(n)) return c->currentText();
        if (auto* m = findChild<QPlainTextEdit*>(n)) return m->toPlainText();
        return "?";
    }
    // The button must exist, since the pointer is used unchecked. QPushButton::click() does not
    // move the focus itself, so a focus check after it sees what the button's handler did.
    void click(const QString& n) { findChild<QPushButton*>(n)->click(); }
    // A key in a control that has the focus, as the user types it.
    void taste(const QString& n, int key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QWidget* w = findChild<QWidget*>(n);
        // A control on a hidden tab page cannot take the focus, so the page that holds it is
        // brought to the front first. Whatever is on neither of the first two pages is taken to be
        // on the third.
        seiten->setCurrentWidget(seiten->widget(0)->isAncestorOf(w)   ? seiten->widget(0)
                                 : seiten->widget(1)->isAncestorOf(w) ? seiten->widget(1)
                                                                      : seiten->widget(2));
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key), mod);
    }
};

} // namespace

// Qt Test calls init() and cleanup() around each data row, not just around each test function, so
// every row starts with a new fixture and cannot see register rows or settings left by the one
// before.
class TestEingabehilfen : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    // The reference points into the fixture and is valid only between init() and cleanup().
    db::Database& adrdat() { return f->dbs->TdbDatabase3; }
    // Writes one setting into the first row of the settings table. It needs the table that init()
    // opened, and each call is a complete edit and post, so several settings can be set one after
    // another.
    void stamm2(const QString& feld, const QVariant& wert) {
        db::Table& s = DM1->tblStamm2;
        s.first();
        s.edit();
        s.fieldByName(feld).setValue(wert);
        s.post();
    }
    // Here land is the short code, such as "D", not the country name the user types in the form;
    // the lookup has to translate between the two.
    void registerZeile(const QString& land, const QString& plz, const QString& ort, const QString& vorwahl) {
        adrdat().exec("INSERT INTO a1ort (Land, Plz, Ort, Vorwahl) VALUES (?, ?, ?, ?)", {},
                      {land, plz, ort, vorwahl});
    }
    int orte() { return adrdat().scalar("SELECT COUNT(*) FROM a1ort").toInt(); }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        // Opened here because stamm2() edits through this table and does not open it.
        QVERIFY(OpenTabelle(DM1->tblStamm2, "A1DAT", "a1stamm2"));
        // Only this test's countries and register rows.
        adrdat().exec("DELETE FROM a1ort");
        adrdat().exec("DELETE FROM a1lan");
        // Gives the lookups a name and a short code for each country: "Deutschland" leads to "D",
        // "Österreich" to "A", while "Nirgendwo" is a country whose code is empty.
        adrdat().exec("INSERT INTO a1lan (Text, Kurz) VALUES ('Deutschland', 'D'), ('Österreich', 'A'), "
                      "('Nirgendwo', '')");
        // Opened after the rows are replaced, so the table shows this test's three countries.
        QVERIFY(OpenTabelle(DM1->tblLand1, "ADRDAT", "a1lan"));
        // Not part of the fixture held in f, so it is emptied by hand to keep a choice from an
        // earlier row out of this one.
        AuswahlText.clear();
    }
    // The forms are locals of the test functions and are gone by now, so no form outlives the
    // database tables.
    void cleanup() { f.reset(); }

    // The number is the source field being left, and a search value results only when it fits the
    // setting's name. "Vorname+Nachname" answers to 5 but not to 4, so the pair is built when the
    // last name is left and not already at the first name.
    void suchwert_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("quelle");
        QTest::addColumn<QString>("erwartet"); // "-": left alone
        QTest::newRow("Firma1") << "Firma1" << 0 << "Text";
        QTest::newRow("Firma2 an Firma 1") << "Firma2" << 0 << "-";
        QTest::newRow("Gruppe") << "Gruppe" << 8 << "Text";
        QTest::newRow("Nachname") << "Nachname" << 5 << "Text";
        QTest::newRow("Vorname+Nachname") << "Vorname+Nachname" << 5 << "Hans Text";
        QTest::newRow("Nachname+Vorname") << "Nachname+Vorname" << 5 << "Text Hans";
        QTest::newRow("Vorname+Nachname an Vorname") << "Vorname+Nachname" << 4 << "-";
        QTest::newRow("Schreibweise zählt") << "nachname" << 5 << "-";
    }
    void suchwert() {
        QFETCH(QString, name);
        QFETCH(int, quelle);
        QFETCH(QString, erwartet);
        const auto w = eingabe::suchwert(name, quelle, "Text", "Hans");
        // An empty optional means that the search value is to stay as it is; value_or() turns it
        // into the "-" of the table.
        QCOMPARE(w.value_or("-"), erwartet);
    }

    // Enter and Tab in the source fields of a new address; change mode and switched-off settings leave
    // the search values alone.
    void suchwerteImFormular_data() {
        // bswa switches search value A on and swa names its source; feld is the control that gets
        // the key.
        QTest::addColumn<bool>("bswa");
        QTest::addColumn<QString>("swa");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("taste");
        QTest::addColumn<QString>("suchwertA");
        QTest::newRow("Nachname Enter")
            << true << "Vorname+Nachname" << 0 << "AdvEdit6" << int(Qt::Key_Return) << "Erika Muster";
        QTest::newRow("Nachname Tab")
            << true << "Nachname+Vorname" << 0 << "AdvEdit6" << int(Qt::Key_Tab) << "Muster Erika";
        // The same rule as in suchwert(): with "Vorname+Nachname" only leaving the last name,
        // AdvEdit6, fills the value, so Enter in AdvEdit5 keeps "alt".
        QTest::newRow("Vorname lässt A")
            << true << "Vorname+Nachname" << 0 << "AdvEdit5" << int(Qt::Key_Return) << "alt";
        QTest::newRow("Firma1 aus") << false << "Firma1" << 0 << "AdvEdit1" << int(Qt::Key_Return) << "alt";
        QTest::newRow("Firma1") << true << "Firma1" << 0 << "AdvEdit1" << int(Qt::Key_Return)
                                << "Muster GmbH";
        QTest::newRow("Gruppe") << true << "Gruppe" << 0 << "AdvComboBox7" << int(Qt::Key_Return) << "Kunde";
        QTest::newRow("ändern") << true << "Nachname" << 1 << "AdvEdit6" << int(Qt::Key_Return) << "alt";
    }
    void suchwerteImFormular() {
        QFETCH(bool, bswa);
        QFETCH(QString, swa);
        QFETCH(int, tag);
        QFETCH(QString, feld);
        QFETCH(int, taste);
        QFETCH(QString, suchwertA);
        // The settings are written before the form is built, so they hold at whatever moment the
        // form reads them.
        stamm2("BSWA", bswa);
        stamm2("SWA", swa);
        // Search value B is switched on but bound to "Firma2", a field that no row leaves, so it
        // shows that leaving one field does not refresh the other value.
        stamm2("BSWB", true);
        stamm2("SWB", "Firma2");
        Formular form(Eingabehilfen::Form::Hauptadresse, tag);
        form.show();
        // All source fields are filled in every row, so the result depends only on the setting and
        // on the field being left. For "Nachname Enter", "Erika" and "Muster" become "Erika
        // Muster" in AdvEdit10, though AdvEdit1 holds "Muster GmbH" too.
        form.edit("AdvEdit1")->setText("Muster GmbH");
        form.edit("AdvEdit5")->setText("Erika");
        form.edit("AdvEdit6")->setText("Muster");
        form.combo("AdvComboBox7")->setEditText("Kunde");
        form.edit("AdvEdit10")->setText("alt");
        form.edit("AdvEdit11")->setText("B");
        form.taste(feld, taste);
        QCOMPARE(form.text("AdvEdit10"), suchwertA);
        QCOMPARE(form.text("AdvEdit11"), QString("B"));                // its source was not left
        QVERIFY(form.focusWidget() != form.findChild<QWidget*>(feld)); // the focus moved on
    }

    // Enter in "Plz": one, several or no register rows for the country's short code.
    void plzSuche_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("land");
        QTest::addColumn<QString>("plz");
        QTest::addColumn<QString>("handlung"); // what the user does in the dialog that opens
        QTest::addColumn<QStringList>("dialoge");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("fon");
        // The enum values travel as int because the data column is an int; plzSuche() casts them
        // back.
        const int haupt = int(Eingabehilfen::Form::Hauptadresse),
                  neben = int(Eingabehilfen::Form::Nebenadresse);
        // The postcode 99999 is written into the text and only the country is filled in by arg();
        // the row that uses another postcode replaces it afterwards.
        const QString frage = "Der Plz-Eintrag 99999 für das Land %1 ist nicht vorhanden!.\n\n"
                              "Möchten Sie diesen Eintrag ins Plz-Register aufnehmen?";
        // The country is typed in lower case and still leads to the code "D", so this lookup
        // ignores case, unlike the setting names in suchwert().
        QTest::newRow("einmal") << haupt << 0 << "deutschland"
                                << "10115"
                                << "" << QStringList{} << QStringList{} << "Berlin"
                                << "030";
        // 10115 is in the register, but only under "D". With Austria the search runs for "A",
        // finds nothing and asks whether to add the entry.
        QTest::newRow("anderes Land")
            << haupt << 0 << "Österreich"
            << "10115"
            << "nein" << QStringList{} << QStringList{frage.arg("Österreich").replace("99999", "10115")} << ""
            << "";
        // 55555 has two rows for "D" and one for "A". Only the two German ones may be offered, and
        // taking the second fills in "Beta" and 02222.
        QTest::newRow("zweimal, zweite") << haupt << 0 << "Deutschland"
                                         << "55555"
                                         << "zweite" << QStringList{"PlzMehrfach1"} << QStringList{} << "Beta"
                                         << "02222";
        QTest::newRow("zweimal, Abbruch") << neben << 0 << "Deutschland"
                                          << "55555"
                                          << "abbruch" << QStringList{"PlzMehrfach1"} << QStringList{} << ""
                                          << "";
        QTest::newRow("fehlt, aufnehmen")
            << haupt << 0 << "Deutschland"
            << "99999"
            << "aufnehmen" << QStringList{"NewPlOrt1"} << QStringList{frage.arg("Deutschland")} << "Neustadt"
            << "09999";
        // The secondary form names the country by its code, so the question reads "D" where the
        // main form shows "Deutschland".
        QTest::newRow("fehlt, Nebenadresse")
            << neben << 0 << "Deutschland"
            << "99999"
            << "aufnehmen" << QStringList{"NewPlOrt1"} << QStringList{frage.arg("D")} << "Neustadt"
            << "09999";
        QTest::newRow("fehlt, nein") << haupt << 0 << "Deutschland"
                                     << "99999"
                                     << "nein" << QStringList{} << QStringList{frage.arg("Deutschland")} << ""
                                     << "";
        QTest::newRow("Land leer") << haupt << 0 << ""
                                   << "10115"
                                   << "" << QStringList{} << QStringList{"...das Feld Land ist leer..."} << ""
                                   << "";
        // The secondary form does not ask for a country: the register rows without one are found.
        QTest::newRow("Land leer, Nebenadresse") << neben << 0 << ""
                                                 << "20000"
                                                 << "" << QStringList{} << QStringList{} << "Ohneland"
                                                 << "020";
        // The postcode has exactly one match, yet the town stays empty: in change mode Enter does
        // not look anything up.
        QTest::newRow("ändern") << haupt << 1 << "Deutschland"
                                << "10115"
                                << "" << QStringList{} << QStringList{} << ""
                                << "";
    }
    void plzSuche() {
        QFETCH(int, art);
        QFETCH(int, tag);
        QFETCH(QString, land);
        QFETCH(QString, plz);
        QFETCH(QString, handlung);
        QFETCH(QStringList, dialoge);
        QFETCH(QStringList, meldungen);
        QFETCH(QString, ort);
        QFETCH(QString, fon);
        // Covers each outcome: one match, two matches for one country, the same postcode in
        // another country, and a row without a country. 99999 is absent on purpose.
        registerZeile("D", "10115", "Berlin", "030");
        registerZeile("D", "55555", "Alpha", "01111");
        registerZeile("D", "55555", "Beta", "02222");
        registerZeile("A", "55555", "Gamma", "03333");
        registerZeile("", "20000", "Ohneland", "020");
        // Counted after the five rows above, so any difference at the end comes from the entry
        // dialog.
        const int vorher = orte();
        Formular form(Eingabehilfen::Form(art), tag);
        form.show();
        form.combo("AdvComboBox3")->setEditText(land);
        form.edit("AdvEdit65")->setText(plz);
        ui::testing::DialogScript script;
        ui::testing::MessageScript msgs;
        // Only "nein" needs a scripted answer; the "aufnehmen" rows give none and still expect the
        // entry dialog to open.
        if (handlung == "nein") msgs.answer(ui::mrNo);
        QStringList gezeigt;
        script.on("PlzMehrfach1", [&](QDialog* d) {
            auto* g = d->findChild<grid::DataGrid*>("DBGrid1");
            // Collects the towns from column 2 of the grid, counted from 0, so the test can check
            // which rows were offered and in what order.
            for (int r = 0; r < g->view()->model()->rowCount(); ++r)
                gezeigt << g->view()->model()->index(r, 2).data().toString();
            // The choice is made by moving the table's cursor to the last row, "Beta", before
            // pressing the button. For "abbruch" the handler returns without pressing anything,
            // and the form must stay unfilled.
            if (handlung == "zweite") {
                stammdatenModul().tblPlz2.last();
                d->findChild<QPushButton*>("BtnUeber1")->click();
            }
        });
        // Copied out while the dialog is open and compared after the key press has returned, when
        // the dialog's controls may no longer exist.
        QString landFeld, plzFeld, titel;
        script.on("NewPlOrt1", [&](QDialog* d) {
            landFeld = d->findChild<QLineEdit*>("Edit1")->text();
            plzFeld = d->findChild<QLineEdit*>("Edit2")->text();
            titel = d->windowTitle();
            d->findChild<QLineEdit*>("Edit3")->setText("Neustadt");
            d->findChild<QLineEdit*>("Edit4")->setText("09999");
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        form.taste("AdvEdit65", Qt::Key_Return);
        QCOMPARE(script.opened(), dialoge);
        QCOMPARE(msgs.texts(), meldungen);
        QCOMPARE(form.text("AdvEdit7"), ort);
        // One register row fills four number fields with the same dialling code; without a match
        // all four stay empty.
        for (const char* n : {"AdvEdit14", "AdvEdit15", "AdvEdit16", "AdvEdit17"})
            QCOMPARE(form.text(n), fon);
        QCOMPARE(form.text("AdvEdit65"), plz); // the postcode stays as typed
        if (dialoge.contains("PlzMehrfach1")) QCOMPARE(gezeigt, (QStringList{"Alpha", "Beta"}));
        if (dialoge.contains("NewPlOrt1")) {
            // The main form opens the entry dialog with a blank country, the secondary form passes
            // on the code it searched with. The window title differs as well.
            QCOMPARE(landFeld, art == int(Eingabehilfen::Form::Hauptadresse) ? QString() : QString("D"));
            QCOMPARE(plzFeld, plz);
            QCOMPARE(titel,
                     art == int(Eingabehilfen::Form::Hauptadresse) ? QString("Plz - Daten") : QString("neu"));
            QCOMPARE(orte(), vorher + 1);
        } else {
            QCOMPARE(orte(), vorher);
        }
        // Both lookup tables must be closed again on every way out, including a cancelled list and
        // a refused question.
        QVERIFY(!stammdatenModul().tblPlz1.active());
        QVERIFY(!stammdatenModul().tblPlz2.active());
        QCOMPARE(form.focusWidget(), form.findChild<QWidget*>("AdvEdit7")); // Enter moved on to "Ort"
    }

    // "..." beside "Plz": the register's row; the dialling codes only for a new address.
    void plzRegister_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("fon");
        QTest::newRow("neu") << 0 << "030";
        QTest::newRow("ändern") << 1 << "0711";
    }
    void plzRegister() {
        QFETCH(int, tag);
        QFETCH(QString, fon);
        registerZeile("D", "10115", "Berlin", "030");
        Formular form(Eingabehilfen::Form::Nebenadresse, tag);
        form.show();
        // An old number marks whether the code is overwritten: with tag 0 it turns from 0711 into
        // 030, with tag 1 it stays while postcode and town are still taken over.
        form.edit("AdvEdit14")->setText("0711");
        form.edit("AdvEdit15")->setText("0711");
        ui::testing::DialogScript script;
        // The register holds a single row, so pressing the button without moving the cursor hands
        // back Berlin.
        script.on("PlOrt1", [](QDialog* d) { d->findChild<QPushButton*>("Button1")->click(); });
        form.click("Button4");
        QCOMPARE(form.text("AdvEdit65"), QString("10115"));
        QCOMPARE(form.text("AdvEdit7"), QString("Berlin"));
        QCOMPARE(form.text("AdvEdit14"), fon);
        QCOMPARE(form.text("AdvEdit15"), fon);
        // The focus lands after "Ort", since postcode and town are both filled by the list.
        QCOMPARE(form.focusWidget(), form.findChild<QWidget*>("AdvEdit8"));
        QVERIFY(!stammdatenModul().tblPlz1.active());
    }

    // The combos hold their pick lists sorted; a "..." list can add an entry and hand one back.
    void auswahllisten() {
        Formular form(Eingabehilfen::Form::Hauptadresse, 0);
        form.show();
        form.hilfen->FillLookupCombos();
        auto items = [&](const char* n) {
            QStringList l;
            for (int i = 0; i < form.combo(n)->count(); ++i)
                l << form.combo(n)->itemText(i);
            return l;
        };
        QCOMPARE(items("AdvComboBox1"), (QStringList{"Eheleute", "Familie", "Firma", "Frau", "Herr"}));
        QCOMPARE(items("AdvComboBox3"), (QStringList{"Deutschland", "Nirgendwo", "Österreich"}));
        QCOMPARE(items("AdvComboBox5").size(), 5);
        QCOMPARE(form.text("AdvComboBox1"), QString()); // filling selects nothing

        ui::testing::DialogScript script;
        // Adds an entry as a user would inside the list, then makes it the current row, because
        // the button hands back the row under the cursor. QVERIFY leaves only this lambda if it
        // fails, so the button would then not be pressed.
        script.on("ChangeAnrede1", [](QDialog* d) {
            db::Table& t = stammdatenModul().tblAnrede1;
            t.append();
            t.fieldByName("Text").setAsString("Anwältin");
            t.post();
            QVERIFY(t.locate("Text", "Anwältin"));
            d->findChild<QPushButton*>("Button1")->click();
        });
        form.click("Button18");
        QCOMPARE(form.text("AdvComboBox1"), QString("Anwältin"));
        // The combo was refilled after the dialog and sorted again: "Anwältin" now stands before
        // "Eheleute".
        QCOMPARE(items("AdvComboBox1").first(), QString("Anwältin"));
        // This table is opened just for the dialog and must be closed afterwards, in contrast to
        // the country table further down.
        QVERIFY(!stammdatenModul().tblAnrede1.active());
        QCOMPARE(form.focusWidget(), form.findChild<QWidget*>("AdvComboBox1"));

        // The country list works on the table of the whole showing, which stays open; a list left
        // without taking keeps the typed text.
        form.combo("AdvComboBox3")->setEditText("getippt");
        script.on("ChangeLand1", [](QDialog* d) { d->findChild<QPushButton*>("BtnAbr1")->click(); });
        form.click("Button2");
        QCOMPARE(form.text("AdvComboBox3"), QString("getippt"));
        script.on("ChangeLand1", [](QDialog* d) {
            QVERIFY(DM1->tblLand1.locate("Text", "Österreich"));
            d->findChild<QPushButton*>("Button1")->click();
        });
        form.click("Button2");
        QCOMPARE(form.text("AdvComboBox3"), QString("Österreich"));
        QVERIFY(DM1->tblLand1.active());
        // The script records openings in order over all three clicks, so the cancelled country
        // list counts as well.
        QCOMPARE(script.opened(), (QStringList{"ChangeAnrede1", "ChangeLand1", "ChangeLand1"}));
    }

    // Ctrl+V offers the snippets when the setting asks for it: the field's whole text, "Nachname" from
    // a button; a cancelled list changes nothing; otherwise the ordinary paste.
    void textbausteine_data() {
        // feld receives the key and ziel is the control whose text is checked; they differ where
        // the focus is on a control that cannot hold a snippet, such as a button or the date.
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("gvor");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("nehmen");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("erwartet");
        const int haupt = int(Eingabehilfen::Form::Hauptadresse),
                  neben = int(Eingabehilfen::Form::Nebenadresse);
        QTest::newRow("Fon 1") << haupt << true << "AdvEdit14" << true << "AdvEdit14"
                               << "Zentrale";
        QTest::newRow("Memo") << haupt << true << "Memo1" << true << "Memo1"
                              << "Zentrale";
        QTest::newRow("Combo") << haupt << true << "AdvComboBox7" << true << "AdvComboBox7"
                               << "Zentrale";
        QTest::newRow("Weiter-Knopf") << haupt << true << "BitBtnNext1" << true << "AdvEdit6"
                                      << "Zentrale";
        QTest::newRow("Datum") << haupt << true << "DateTimePicker1" << true << "AdvEdit6"
                               << "Zentrale";
        QTest::newRow("abgebrochen") << haupt << true << "AdvEdit14" << false << "AdvEdit14"
                                     << "alt";
        // With the setting off no list opens and the clipboard is pasted at the cursor: "alt"
        // becomes "altEingefügt". The next two rows end the same way although the setting is on,
        // because the picture path and the secondary form are left out of the offer.
        QTest::newRow("aus") << haupt << false << "AdvEdit14" << false << "AdvEdit14"
                             << "altEingefügt";
        QTest::newRow("Bildpfad") << haupt << true << "AdvEdit29" << false << "AdvEdit29"
                                  << "altEingefügt";
        QTest::newRow("Nebenadresse") << neben << true << "AdvEdit14" << false << "AdvEdit14"
                                      << "altEingefügt";
    }
    void textbausteine() {
        QFETCH(int, art);
        QFETCH(bool, gvor);
        QFETCH(QString, feld);
        QFETCH(bool, nehmen);
        QFETCH(QString, ziel);
        QFETCH(QString, erwartet);
        stamm2("GVor", gvor);
        // Two snippets, so taking "Zentrale" requires choosing a row and not just confirming the
        // list.
        adrdat().exec("INSERT INTO gvor (Text) VALUES ('Zentrale'), ('Filiale')");
        QGuiApplication::clipboard()->setText("Eingefügt");
        Formular form(Eingabehilfen::Form(art), 0);
        form.show();
        for (const char* n : {"AdvEdit14", "AdvEdit6", "AdvEdit29"})
            form.edit(n)->setText("alt");
        form.combo("AdvComboBox7")->setEditText("alt");
        form.findChild<QPlainTextEdit*>("Memo1")->setPlainText("alt");
        // Puts the cursor at the end without a selection, so an ordinary paste appends and does
        // not replace. For the memo and the combo edit() returns null and the step is skipped.
        if (auto* e = form.edit(ziel)) e->end(false);
        ui::testing::DialogScript script;
        script.on("GlobVorgabe1", [&](QDialog* d) {
            // Returning without pressing a button stands for a cancelled list; the field must then
            // keep "alt" and get no paste either.
            if (!nehmen) return;
            QVERIFY(DM1->tblGVor1.locate("Text", "Zentrale"));
            d->findChild<QPushButton*>("Button1")->click();
        });
        form.taste(feld, Qt::Key_V, Qt::ControlModifier);
        // The list may open only if the setting is on, the form is the main one and the field is
        // not the picture path; all three must hold.
        const bool angeboten = gvor && art == int(Eingabehilfen::Form::Hauptadresse) && feld != "AdvEdit29";
        QCOMPARE(script.opened(), angeboten ? QStringList{"GlobVorgabe1"} : QStringList{});
        QCOMPARE(form.text(ziel), erwartet);
        QVERIFY(!DM1->tblGVor1.active());
    }

    // "&Weiter " shows the next page and its first field; the last page leads back to the first.
    void seiten() {
        Formular form(Eingabehilfen::Form::Nebenadresse, 0);
        form.show();
        const struct {
            const char* knopf;
            const char* seite;
            // The order matters: each click starts from the page the previous one reached,
            // beginning with the first page of a new form.
            const char* fokus;
        } schritte[] = {{"BitBtnNext1", "Seite2", "AdvEdit14"},
                        {"BitBtnNext2", "Seite4", "AdvEdit34"},
                        {"BitBtnNext4", "Seite1", "AdvEdit1"}};
        for (const auto& s : schritte) {
            form.click(s.knopf);
            QCOMPARE(form.seiten->currentWidget()->objectName(), QString(s.seite));
            QCOMPARE(form.focusWidget()->objectName(), QString(s.fokus));
        }
    }

    void bild() {
        const QString datei = f->path("lokal/kunde.png");
        // Creates an empty file so that the chosen name exists when the dialog checks it; the
        // temporary QFile closes it at the end of the statement.
        QFile(datei).open(QIODevice::WriteOnly);
        // The working directory belongs to the whole process, so it is noted here and compared
        // after both dialogs.
        const QString ordner = QDir::currentPath();
        Formular form(Eingabehilfen::Form::Hauptadresse, 0);
        form.show();
        ui::testing::DialogScript script;
        script.on("OpenDialog1", [&](QDialog* d) {
            auto* fd = static_cast<QFileDialog*>(d);
            fd->setDirectory(f->path("lokal"));
            // "fileNameEdit" is the object name inside Qt's own file dialog; a native system
            // dialog has no such child widget.
            fd->findChild<QLineEdit*>("fileNameEdit")->setText(datei); // typed in the file name field
            d->accept();
        });
        form.click("Button8");
        QCOMPARE(form.text("AdvEdit29"), datei);
        // The second time the dialog is cancelled, and the path taken before must survive.
        script.on("OpenDialog1", [](QDialog* d) { d->reject(); });
        form.click("Button8");
        QCOMPARE(form.text("AdvEdit29"), datei);
        QCOMPARE(QDir::currentPath(), ordner);
    }
};

// Creates the QApplication that the widgets need and runs the slots; the moc include below
// supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestEingabehilfen)
#include "test_eingabehilfen.moc"
