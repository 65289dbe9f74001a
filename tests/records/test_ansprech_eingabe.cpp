// The contact-person entry dialog on a real address file, shown through its opener as the list window
// and the main window's tab show it: a new row's defaults, a change, the serial flags and their text
// forms, the postcode lookup in both modes, typed combo texts, the widths, Enter, and the three pages.
#include "AnsprechFixture.h"

#include "Screenshots.h"
#include "core/DM1.h"
#include "masterdata/Modul.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/NeuAnsprechPart1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Shows the dialog for the address 1001 (Tag 0 new, 1 change of `schluessel`) and lets `tun` work on
// it; answers the opener's result.
int imDialog(int tag, qint64 schluessel, const std::function<void(TNeuAnsprechPart1*)>& tun,
             DialogScript* script = nullptr, qint64 adr1 = 1001) {
    std::optional<DialogScript> eigenes;
    // Without a script from the caller one is made here, and it must outlive the zeigeFuer call
    // below, so it sits in the function's scope and not inside the if.
    if (!script) eigenes.emplace();
    // A script handed in keeps the handlers the caller has put on it, so dialogs opened from
    // inside this one can be answered too.
    DialogScript& s = script ? *script : *eigenes;
    // The cast is unchecked: the name and the class it casts to belong together and must be
    // changed together.
    s.on("NeuAnsprechPart1", [&](QDialog* d) { tun(static_cast<TNeuAnsprechPart1*>(d)); });
    // No address key is passed (-1); the dialog gets its address through the link number alone,
    // 1001 unless the caller names another.
    return AnsprechFixture::zeigeFuer("TNeuAnsprechPart1", -1, adr1, tag, schluessel);
}

// Reads a control by its object name, whether it is a line edit or a combo box. A name that fits
// neither answers "?" and not an empty text, so a mistyped name cannot pass as an empty field.
QString feld(TNeuAnsprechPart1* d, const char* name) {
    if (auto* e = d->findChild<QLineEdit*>(name)) return e->text();
    if (auto* c = d->findChild<QComboBox*>(name)) return c->currentText();
    return QString("?");
}

} // namespace

// Each test builds its own fixture, works on the dialog inside the lambda given to imDialog, and
// reads the table again once the dialog has closed. A failing QCOMPARE or QVERIFY inside such a
// lambda leaves only the lambda, not the test function, so the result is checked outside as well.
class TestAnsprechEingabe : public QObject {
    Q_OBJECT
private slots:
    // Saved untouched: empty texts, 01.01.1900, both flags off with "nein", linked to the address.
    void neuOhneEingabe() {
        // The object is not used by name, but it has to be a named one: a temporary would be
        // destroyed at the end of this line, before the dialog opens.
        AnsprechFixture f;
        // Tag 0 is a new row, so there is no key to hand over and -1 takes its place.
        imDialog(0, -1, [](TNeuAnsprechPart1* d) {
            QCOMPARE(d->TPageControl1->currentIndex(), 0);
            QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->AdvEdit1));
            QCOMPARE(d->DateTimePicker1->value(), QDate(1900, 1, 1));
            d->BitBtnSpn1->click();
        });
        // Besides proving the save, this makes the next query unambiguous: it has no WHERE clause
        // and zeile() goes to the first row.
        QCOMPARE(AnsprechFixture::anzahl(), 1);
        const auto z =
            AnsprechFixture::zeile("NEBENDAT", "SELECT * FROM \"" + AnsprechFixture::tabelle() + "\"");
        // The column name is the failure message, because the loop would otherwise not tell which
        // column held a text.
        for (const char* s : {"Vorname", "Name", "Titel", "Anrede", "Land", "Plz", "Ort", "Strasse",
                              "Postfach", "BAnrede", "Fon1", "eMail1", "Internet2", "Abteilung", "Notiz"})
            QVERIFY2(z->fieldByName(s).asString().isEmpty(), s);
        QCOMPARE(z->fieldByName("GebDat").asDate(), QDate(1900, 1, 1));
        // The flag and its text form are two separate columns, so both are compared; one could be
        // right while the other is left unset.
        QCOMPARE(z->fieldByName("SEBrief").asBoolean(), false);
        QCOMPARE(z->fieldByName("SEBriefA").asString(), QString("nein"));
        QCOMPARE(z->fieldByName("SEMail").asBoolean(), false);
        QCOMPARE(z->fieldByName("SEMailA").asString(), QString("nein"));
        // The row carries the link in two columns, and both must hold the 1001 that imDialog
        // passes by default.
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), qint64(1001));
        QCOMPARE(z->fieldByName("ALfdnr").asLargeInt(), qint64(1001));
    }

    // "&Abbruch" and Esc write nothing, once dropping the typing is confirmed.
    void abbruch() {
        AnsprechFixture f;
        ui::testing::MessageScript fragen;
        // One answer for each of the two runs below, the button first and Esc second.
        fragen.answer(ui::mrYes).answer(ui::mrYes);
        imDialog(0, -1, [](TNeuAnsprechPart1* d) {
            // The typed name gives the dialog something to lose, which is what brings up the
            // question.
            QTest::keyClicks(d->AdvEdit2, "Zander");
            d->BitBtnAbr1->click();
        });
        // A second dialog is opened for the key; Esc is sent to the entry field, where a user's
        // focus would be while typing.
        imDialog(0, -1, [](TNeuAnsprechPart1* d) {
            QTest::keyClicks(d->AdvEdit2, "Zander");
            QTest::keyClick(d->AdvEdit2, Qt::Key_Escape);
        });
        // Two texts for two runs: the question came exactly once for the button and once for Esc.
        QCOMPARE(fragen.texts(), (QStringList{"Eingaben verwerfen?", "Eingaben verwerfen?"}));
        QCOMPARE(AnsprechFixture::anzahl(), 0);
    }

    // Each flag and its text form follow the check box, in both modes, whatever the row held.
    void serienflags_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("brief");
        QTest::addColumn<bool>("mail");
        // Two modes times two values for each box make eight rows. The bools print as 0 or 1, for
        // example "Tag 1 Brief 0 Mail 1".
        for (int tag : {0, 1})
            for (bool brief : {false, true})
                for (bool mail : {false, true})
                    QTest::addRow("Tag %d Brief %d Mail %d", tag, brief, mail) << tag << brief << mail;
    }
    void serienflags() {
        QFETCH(int, tag);
        QFETCH(bool, brief);
        QFETCH(bool, mail);
        // For brief = true the row starts with SEBrief false and SEBriefA "nein", so both columns
        // have to change. For mail = true it starts with SEMail false and SEMailA "ja", so the
        // text already fits and the flag has to follow.
        AnsprechFixture f;
        // The row's text forms disagree with its flags beforehand.
        const qint64 k = AnsprechFixture::ansprech(1001, {{"Name", "Alt"},
                                                          {"SEBrief", !brief},
                                                          {"SEBriefA", brief ? "nein" : "ja"},
                                                          {"SEMail", !mail},
                                                          {"SEMailA", mail ? "ja" : "nein"}});
        // The key of the old row is handed over for Tag 0 as well; a new entry must append a row
        // in spite of it.
        imDialog(tag, k, [&](TNeuAnsprechPart1* d) {
            // Only a change loads the stored row, so only then does the box start with the
            // opposite of the wanted value.
            if (tag == 1) QCOMPARE(d->CheckBox1->isChecked(), !brief);
            // Setting a box to the state it already has emits no toggled signal. A new entry with
            // brief = false therefore still has to end with "nein", although nothing was switched.
            d->CheckBox1->setChecked(brief);
            d->CheckBox2->setChecked(mail);
            d->BitBtnSpn1->click();
        });
        // The new row's key is expected to follow the one existing row directly, hence k + 1;
        // another row added to this test before the dialog would shift it.
        const qint64 neu = tag == 1 ? k : k + 1;
        QCOMPARE(AnsprechFixture::anzahl(), tag == 1 ? 1 : 2);
        const auto z = AnsprechFixture::ansprechZeile(neu);
        QCOMPARE(z->fieldByName("SEBrief").asBoolean(), brief);
        QCOMPARE(z->fieldByName("SEBriefA").asString(), QString(brief ? "ja" : "nein"));
        QCOMPARE(z->fieldByName("SEMail").asBoolean(), mail);
        QCOMPARE(z->fieldByName("SEMailA").asString(), QString(mail ? "ja" : "nein"));
    }

    // A change loads the row, writes exactly that row, and links it to the address handed now.
    void aendern() {
        AnsprechFixture f;
        // This row of another address is the witness: the checks at the end expect it unchanged.
        const qint64 anderer = AnsprechFixture::ansprech(1002, {{"Name", "Berg"}});
        // The row is linked to 1005 while the dialog is opened for 1001, so the save has to move
        // the link and not just keep it.
        const qint64 k = AnsprechFixture::ansprech(1005, {{"Name", "Abel"},
                                                          {"Vorname", "Anna"},
                                                          {"Titel", "Dr."},
                                                          {"Anrede", "Frau"},
                                                          {"Land", "Deutschland"},
                                                          {"Plz", "50667"},
                                                          {"Ort", "Köln"},
                                                          {"Fon1", "0221 1"},
                                                          {"Internet2", "www.abel.de"},
                                                          {"GebDat", QDate(1970, 5, 17)},
                                                          {"Abteilung", "Einkauf"},
                                                          {"Notiz", "Zeile 1\nZeile 2"},
                                                          {"BAnrede", "Sehr geehrte Frau"}});
        imDialog(1, k, [](TNeuAnsprechPart1* d) {
            QCOMPARE(feld(d, "AdvEdit2"), QString("Abel"));
            QCOMPARE(feld(d, "AdvEdit1"), QString("Anna"));
            QCOMPARE(feld(d, "AdvComboBox5"), QString("Dr."));
            QCOMPARE(feld(d, "AdvComboBox1"), QString("Frau"));
            QCOMPARE(feld(d, "AdvComboBox3"), QString("Deutschland"));
            QCOMPARE(feld(d, "AdvComboBox4"), QString("Einkauf"));
            QCOMPARE(feld(d, "AdvComboBox2"), QString("Sehr geehrte Frau"));
            QCOMPARE(feld(d, "AdvEdit14"), QString("0221 1"));
            QCOMPARE(feld(d, "AdvEdit23"), QString("www.abel.de"));
            QCOMPARE(d->DateTimePicker1->value(), QDate(1970, 5, 17));
            QCOMPARE(d->Memo1->toPlainText(), QString("Zeile 1\nZeile 2"));
            // Without the selection the typed text would be inserted into "Abel" instead of
            // replacing it.
            d->AdvEdit2->selectAll();
            QTest::keyClicks(d->AdvEdit2, "Abel-Berg");
            d->BitBtnSpn1->click();
        });
        // The row is fetched again by its key, so the checks see what was stored and not what the
        // dialog still held.
        const auto z = AnsprechFixture::ansprechZeile(k);
        QCOMPARE(z->fieldByName("Name").asString(), QString("Abel-Berg"));
        // Town, birthday and note were not touched in the dialog and must come through the save as
        // they were loaded.
        QCOMPARE(z->fieldByName("Ort").asString(), QString("Köln"));
        QCOMPARE(z->fieldByName("GebDat").asDate(), QDate(1970, 5, 17));
        QCOMPARE(z->fieldByName("Notiz").asString(), QString("Zeile 1\nZeile 2"));
        // Both link columns have moved from 1005 to 1001.
        QCOMPARE(z->fieldByName("Adr1Lfdnr").asLargeInt(), qint64(1001));
        QCOMPARE(z->fieldByName("ALfdnr").asLargeInt(), qint64(1001));
        QCOMPARE(AnsprechFixture::ansprechZeile(anderer)->fieldByName("Name").asString(), QString("Berg"));
        // Still two rows: the change was written into the existing row and not appended as a
        // third.
        QCOMPARE(AnsprechFixture::anzahl(), 2);
    }

    // A row removed between the list and the save is not written, nor any other in its place.
    void aendernGeloeschteZeile() {
        AnsprechFixture f;
        const qint64 anderer = AnsprechFixture::ansprech(1001, {{"Name", "Berg"}});
        const qint64 k = AnsprechFixture::ansprech(1001, {{"Name", "Abel"}});
        // No answer is queued; the script is here to collect the message that the save brings up.
        MessageScript m;
        imDialog(1, k, [&](TNeuAnsprechPart1* d) {
            // The row is deleted past the dialog, after the dialog has loaded it, which is the
            // state another user's delete would leave.
            AnsprechFixture::datenbank("NEBENDAT")
                .exec("DELETE FROM \"" + AnsprechFixture::tabelle() + "\" WHERE Lfdnr = ?", {}, {k});
            d->AdvEdit2->setText("Neu");
            d->BitBtnSpn1->click();
            // The refused save leaves the dialog open, so the typing is still there for the user.
            QVERIFY(d->isVisible());
        });
        QCOMPARE(m.texts().size(), 1);
        QVERIFY(m.texts().first().startsWith("...der Ansprechpartner ist nicht mehr vorhanden..."));
        // One row left means that the save did not bring the deleted contact person back as a new
        // row.
        QCOMPARE(AnsprechFixture::anzahl(), 1);
        // A save that wrote to whichever row the table happened to stand on would have turned
        // "Berg" into "Neu".
        QCOMPARE(AnsprechFixture::ansprechZeile(anderer)->fieldByName("Name").asString(), QString("Berg"));
    }

    // The postcode register's row: postcode and town always; the dialling code into the four
    // telephone and fax entries only for a new contact person.
    void postleitzahl_data() {
        // The column fon is what the four number entries must show after the lookup: Berlin's 030
        // for a new row, the unchanged "0221 99" for a change.
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("fon");
        QTest::newRow("neu") << 0 << "030";
        QTest::newRow("ändern") << 1 << "0221 99";
    }
    void postleitzahl() {
        QFETCH(int, tag);
        QFETCH(QString, fon);
        AnsprechFixture f;
        // The row is created in both modes, but only the change loads it. For a new entry it
        // merely occupies the key k.
        const qint64 k = AnsprechFixture::ansprech(
            1001, {{"Fon1", "0221 99"}, {"Fon2", "0221 99"}, {"Fax1", "0221 99"}, {"Fax2", "0221 99"}});
        DialogScript s;
        // The handler for the postcode window must be in place before the button in the dialog is
        // clicked, since that window opens from within the click.
        s.on("PlOrt1", [](QDialog* d) {
            // The window works on the shared register table, so moving the table's cursor selects
            // Berlin, and the button then takes that row over.
            QVERIFY(stammdatenModul().tblPlz1.locate("Ort", "Berlin"));
            d->findChild<QPushButton*>("Button1")->click();
        });
        imDialog(
            tag, k,
            [&](TNeuAnsprechPart1* d) {
                // A new dialog does not load the row, so the numbers are entered here. That way
                // the test shows 030 replacing a number and not just filling an empty entry.
                if (tag == 0)
                    for (const char* n : {"AdvEdit14", "AdvEdit15", "AdvEdit16", "AdvEdit17"})
                        d->findChild<QLineEdit*>(n)->setText("0221 99");
                // The click returns when the postcode window is closed again, so the following
                // lines already see the values taken over.
                d->findChild<QToolButton*>("Button4")->click();
                QCOMPARE(feld(d, "AdvEdit65"), QString("10115"));
                QCOMPARE(feld(d, "AdvEdit7"), QString("Berlin"));
                for (const char* n : {"AdvEdit14", "AdvEdit15", "AdvEdit16", "AdvEdit17"})
                    QCOMPARE(feld(d, n), fon);
                // After the take-over the focus stands on the street, the next thing to enter once
                // postcode and town are known.
                QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->AdvEdit8));
                d->BitBtnSpn1->click();
            },
            &s);
        // The register table is shared, so the lookup must close it again after use.
        QVERIFY(!stammdatenModul().tblPlz1.active());
        const auto z = AnsprechFixture::ansprechZeile(tag == 1 ? k : k + 1);
        QCOMPARE(z->fieldByName("Plz").asString(), QString("10115"));
        // Fax2 speaks for the four numbers in the stored row; all four were compared on the screen
        // above.
        QCOMPARE(z->fieldByName("Fax2").asString(), fon);
    }

    // The combo boxes list their pick list sorted, take a typed text that is not in it, and a pick list's
    // take-over; a cancelled pick list and an empty department answer leave the text alone.
    void combos() {
        AnsprechFixture f;
        DialogScript s;
        s.on("ChangeAnrede1", [](QDialog* d) {
            // The pick list's table has to be open while its window is shown; the end of the test
            // checks that it is closed afterwards.
            QVERIFY(stammdatenModul().tblAnrede1.active());
            QVERIFY(stammdatenModul().tblAnrede1.locate("Text", "Familie"));
            d->findChild<QPushButton*>("Button1")->click();
        });
        s.on("TitelVerwaltung1", [](QDialog* d) { d->reject(); });
        s.on("AbteilungWahl1", [](QDialog* d) { d->reject(); });
        imDialog(
            0, -1,
            [](TNeuAnsprechPart1* d) {
                QStringList eintraege;
                for (int i = 0; i < d->AdvComboBox1->count(); ++i)
                    eintraege << d->AdvComboBox1->itemText(i);
                // The expected texts are in alphabetical order, so this checks the sorting along
                // with the content.
                QCOMPARE(eintraege, QStringList({"Eheleute", "Familie", "Firma", "Frau", "Herr"}));
                QCOMPARE(d->AdvComboBox4->count(), 5);
                d->AdvComboBox1->lineEdit()->setFocus();
                QTest::keyClicks(d->AdvComboBox1->lineEdit(), "Frau Dr.");
                // The salutation chosen in the pick list replaces the typed "Frau Dr.".
                d->findChild<QToolButton*>("Button18")->click();
                QCOMPARE(d->AdvComboBox1->currentText(), QString("Familie"));
                // The free text is typed again so that a salutation missing from the list is what
                // gets saved.
                d->AdvComboBox1->lineEdit()->clear();
                QTest::keyClicks(d->AdvComboBox1->lineEdit(), "Frau Dr.");
                d->AdvComboBox5->lineEdit()->setFocus();
                QTest::keyClicks(d->AdvComboBox5->lineEdit(), "Mag.");
                // This window is rejected by its handler, so the typed title has to stay.
                d->findChild<QToolButton*>("Button5")->click();
                QCOMPARE(d->AdvComboBox5->currentText(), QString("Mag."));
                d->AdvComboBox4->lineEdit()->setFocus();
                QTest::keyClicks(d->AdvComboBox4->lineEdit(), "Lager");
                d->findChild<QToolButton*>("Button3")->click();
                QCOMPARE(d->AdvComboBox4->currentText(), QString("Lager"));
                d->BitBtnSpn1->click();
            },
            &s);
        // Nothing left over proves that each button opened its window. Otherwise the unchanged
        // title and department would also pass if the buttons did nothing.
        QCOMPARE(s.pendingHandlers(), 0);
        const auto z =
            AnsprechFixture::zeile("NEBENDAT", "SELECT * FROM \"" + AnsprechFixture::tabelle() + "\"");
        QCOMPARE(z->fieldByName("Anrede").asString(), QString("Frau Dr."));
        QCOMPARE(z->fieldByName("Titel").asString(), QString("Mag."));
        QCOMPARE(z->fieldByName("Abteilung").asString(), QString("Lager"));
        // Both tables are shared with the rest of the program and must not stay open after the
        // dialog.
        QVERIFY(!stammdatenModul().tblAnrede1.active());
        QVERIFY(!DM1->tblTGWahl1.active());
    }

    // Typing stops at the column's width, so nothing is cut silently on the save.
    void breiten_data() {
        // Each row names a control, the column it is stored in and the number of characters that
        // fit. The rows cover line edits and combo boxes on the first two pages.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<int>("breite");
        QTest::newRow("Vorname") << "AdvEdit1"
                                 << "Vorname" << 40;
        QTest::newRow("Straße") << "AdvEdit8"
                                << "Strasse" << 40;
        QTest::newRow("Postfach") << "AdvEdit66"
                                  << "Postfach" << 10;
        QTest::newRow("Fon 1") << "AdvEdit14"
                               << "Fon1" << 20;
        QTest::newRow("eMail 2") << "AdvEdit21"
                                 << "eMail2" << 40;
        QTest::newRow("Internet 1") << "AdvEdit22"
                                    << "Internet1" << 80;
        QTest::newRow("Titel") << "AdvComboBox5"
                               << "Titel" << 20;
        QTest::newRow("Briefanrede") << "AdvComboBox2"
                                     << "BAnrede" << 60;
    }
    void breiten() {
        QFETCH(QString, control);
        QFETCH(QString, spalte);
        QFETCH(int, breite);
        AnsprechFixture f;
        // The text is 25 characters too long in every case: for Postfach 35 are typed and 10 may
        // remain.
        const QString lang = QString("x").repeated(breite + 25);
        imDialog(0, -1, [&](TNeuAnsprechPart1* d) {
            QWidget* w = d->findChild<QWidget*>(control);
            // A combo box keeps its typed text in an inner line edit. Going to that one sends the
            // keys to the right place and also makes the cast to QLineEdit below valid.
            if (auto* c = qobject_cast<QComboBox*>(w)) w = c->lineEdit();
            // The page that holds the control is brought to the front first, as a control on a
            // hidden page cannot take the focus.
            for (QWidget* seite : {d->TabSheet1, d->TabSheet2})
                if (seite->isAncestorOf(w)) d->TPageControl1->setCurrentWidget(seite);
            w->setFocus();
            QTest::keyClicks(w, lang);
            QCOMPARE(static_cast<QLineEdit*>(w)->text().size(), breite);
            d->BitBtnSpn1->click();
        });
        const auto z =
            AnsprechFixture::zeile("NEBENDAT", "SELECT * FROM \"" + AnsprechFixture::tabelle() + "\"");
        // The stored text has the full width, so the entry limit is neither wider nor narrower
        // than what the column keeps.
        QCOMPARE(z->fieldByName(spalte).asString(), QString("x").repeated(breite));
    }

    // A birthday emptied with Entf is stored empty, not as 01.01.1900 or 30.12.1899.
    void geburtstagLeer() {
        AnsprechFixture f;
        // The starting date differs from both fallback dates, so a leftover value could not be
        // mistaken for one of them.
        const qint64 k = AnsprechFixture::ansprech(1001, {{"GebDat", QDate(1980, 2, 29)}});
        imDialog(1, k, [](TNeuAnsprechPart1* d) {
            // The date field is on the second page, which must be in front before the field can
            // take the focus.
            d->TPageControl1->setCurrentWidget(d->TabSheet2);
            d->DateTimePicker1->setFocus();
            QTest::keyClick(d->DateTimePicker1, Qt::Key_Delete);
            QVERIFY(d->DateTimePicker1->isEmpty());
            d->BitBtnSpn1->click();
        });
        // Asking for null tells an empty birthday from a date that only stands for "none".
        QVERIFY(AnsprechFixture::ansprechZeile(k)->fieldByName("GebDat").isNull());
    }

    // Enter moves on and never saves, also in the last control of a page; in the note it starts a line.
    // "&Weiter " steps through the pages.
    void enterUndSeiten() {
        AnsprechFixture f;
        imDialog(0, -1, [](TNeuAnsprechPart1* d) {
            QTest::keyClicks(d->AdvEdit1, "Eva");
            QTest::keyClick(d->AdvEdit1, Qt::Key_Return);
            QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->AdvEdit2));
            // The last entry of the first page is the delicate one: with no next field on the
            // page, Enter could fall through to a button.
            d->AdvEdit66->setFocus();
            QTest::keyClick(d->AdvEdit66, Qt::Key_Return);
            QVERIFY(d->isVisible());
            // Only leaving the field is required here; where the focus goes is left open.
            QVERIFY(d->focusWidget() != d->AdvEdit66);
            d->BitBtnNext1->click();
            QCOMPARE(d->TPageControl1->currentWidget(), d->TabSheet2);
            // Stepping to a page also puts the focus into its first entry, so typing can go on at
            // once.
            QCOMPARE(d->focusWidget()->objectName(), QString("AdvEdit14"));
            d->BitBtnNext2->click();
            QCOMPARE(d->TPageControl1->currentWidget(), d->TabSheet3);
            QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->Memo1));
            QTest::keyClicks(d->Memo1, "a");
            // Here Return belongs to the note itself: it must arrive as a line break and not move
            // the focus.
            QTest::keyClick(d->Memo1, Qt::Key_Return);
            QTest::keyClicks(d->Memo1, "b");
            QCOMPARE(d->Memo1->toPlainText(), QString("a\nb"));
            QVERIFY(d->isVisible());
            d->BitBtnSpn1->click();
        });
        const auto z =
            AnsprechFixture::zeile("NEBENDAT", "SELECT * FROM \"" + AnsprechFixture::tabelle() + "\"");
        QCOMPARE(z->fieldByName("Vorname").asString(), QString("Eva"));
        QCOMPARE(z->fieldByName("Notiz").asString(), QString("a\nb"));
        // One row in the end: none of the Enter keys above had already saved the contact person.
        QCOMPARE(AnsprechFixture::anzahl(), 1);
    }

    // Takes a picture of each of the three pages, from a row with long names and most fields
    // filled so that tight spots in the layout show.
    void screenshots() {
        AnsprechFixture f;
        const qint64 k = AnsprechFixture::ansprech(
            1001, {{"Name", "Abel-Berghoff"},
                   {"Vorname", "Anna-Katharina"},
                   {"Titel", "Prof. Dr."},
                   {"Anrede", "Frau"},
                   {"Land", "Deutschland"},
                   {"Plz", "50667"},
                   {"Ort", "Köln"},
                   {"Strasse", "Hohenzollernring 112"},
                   {"Postfach", "10 12 34"},
                   {"Fon1", "0221 123456"},
                   {"Fax1", "0221 123457"},
                   {"Mobil1", "0171 9876543"},
                   {"eMail1", "anna@abel-berghoff.de"},
                   {"Internet1", "www.abel-berghoff.de"},
                   {"GebDat", QDate(1970, 5, 17)},
                   {"Abteilung", "Einkauf"},
                   {"BAnrede", "Sehr geehrte Frau"},
                   {"SEBrief", true},
                   {"Notiz", "Bevorzugt Termine am Vormittag.\nRückruf über das Sekretariat."}});
        imDialog(1, k, [](TNeuAnsprechPart1* d) {
            // The title is the one the dialog carries when the list window opens it for a change.
            d->setWindowTitle("Ansprechpartner ändern");
            SCREENSHOT_CHECK(d, "ansprechpartner-seite1");
            d->TPageControl1->setCurrentWidget(d->TabSheet2);
            SCREENSHOT_CHECK(d, "ansprechpartner-seite2");
            d->TPageControl1->setCurrentWidget(d->TabSheet3);
            SCREENSHOT_CHECK(d, "ansprechpartner-notiz");
        });
    }
};

// Supplies main() with an application object. The moc include below it is needed because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestAnsprechEingabe)
#include "test_ansprech_eingabe.moc"
