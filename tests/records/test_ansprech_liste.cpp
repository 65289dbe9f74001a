// The contact-person list window on a real address file: the empty list, new and change through the
// entry dialog, delete, the note (also of a row deleted meanwhile), the card, the serial flags, and the
// print through the recording job in the grid's order with the composed names.
#include "AnsprechFixture.h"
#include "platform/db/FileCode.h"

#include "Screenshots.h"
#include "core/Fensterregister.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/AdrAnsprech1.h"
#include "records/AnsprechDruck.h"
#include "records/NeuAnsprechPart1.h"
#include "records/ZeigeKontaktMemo1.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Used both for filling the table and for the expected counts, so the two cannot drift apart.
constexpr int kZeilen = 200;

// Shows the list of the address `i` (Lfdnr i, link number 1000 + i) and lets `tun` work on it.
void imFenster(int i, const std::function<void(TAdrAnsprech1*)>& tun, DialogScript* script = nullptr) {
    // A script of its own is made only when the test brings none. Tests that open further windows
    // pass theirs, with the handlers for those windows already on it.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    s.on("AdrAnsprech1", [&](QDialog* d) { tun(static_cast<TAdrAnsprech1*>(d)); });
    AnsprechFixture::zeigeFuer("TAdrAnsprech1", i, 1000 + i);
}

// Reads the text from the grid's model by field name, so it checks what the user sees and not just
// what the dataset holds, and it does not depend on the column's position.
QString zelle(TAdrAnsprech1* w, int zeile, const char* feld) {
    const int spalte = w->DBGrid1->columnOfField(feld);
    return w->DBGrid1->model()->index(zeile, spalte).data().toString();
}

// Answers the form chooser by taking its first entry. Tests that print need this or another
// handler for the chooser on their script before the window opens.
void vorlageWaehlen(DialogScript& s) {
    s.on("DokuDruckvorlage1", [](QDialog* d) {
        d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

// Collects one variable's value from each recorded item, in print order. With zeilen true these
// are the printed table rows, with false the variables set for the record. It reads the last job,
// so the tests check first that one exists. A name an item does not carry gives an empty text.
QStringList gedruckt(RecordingJobs& jobs, const QString& name, bool zeilen = true) {
    QStringList l;
    for (const auto& item : jobs.last().printed)
        if (item.row == zeilen) l << item.values.value(name);
    return l;
}

} // namespace

// The tests build their own fixture and act on the window inside the lambda given to imFenster.
// Checks that must stop the test stand after that call, because a failing check inside the lambda
// leaves only the lambda.
class TestAnsprechListe : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, so the setting is in force when they open their files; fehler()
    // depends on it for its trigger.
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    // An address without contact persons: empty grid with its text, only "neu" and "Zurück" enabled;
    // print and preview do nothing.
    void leereListe() {
        AnsprechFixture f(3);
        AnsprechFixture::viele(1, 5); // address 1 has rows, address 2 none
        // With a form registered, a missing printout can only be due to the empty list and not to
        // a missing form.
        DruckFixture::registriere("ansprech.lst", 17);
        RecordingJobs jobs;
        DialogScript s;
        imFenster(
            2,
            [](TAdrAnsprech1* w) {
                QCOMPARE(w->windowTitle(), QString("Ansprechpartner"));
                QCOMPARE(w->zeilen(), 0);
                QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
                QCOMPARE(w->DBGrid1->view()->emptyText(), QString("...keine Daten vorhanden..."));
                QVERIFY(w->SpBtnNeu1->isEnabled());
                QVERIFY(w->SBtnEnde1->isEnabled());
                for (QToolButton* b : {w->SBtnEdit1, w->SBtnDel1, w->SpBtnZeigDaten1, w->SpBtnExport1,
                                       w->SpBtnSB1, w->SBtnDruck1, w->SBtnPrev1})
                    QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
                // Shortcuts do not pass through the disabled buttons, so the window has to refuse
                // them by itself when there is no row.
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_V, Qt::ControlModifier);
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
            },
            &s);
        // The list window is the only one opened: neither the form chooser nor any other dialog
        // came up.
        QCOMPARE(s.opened(), QStringList{"AdrAnsprech1"});
        // The size_t is needed because QCOMPARE wants both sides to have the same type.
        QCOMPARE(jobs.records().size(), size_t(0));
    }

    // New (button and Einfg) and change go through the entry dialog; the list is read again after a save
    // and shows the changed values at once; a cancelled dialog changes nothing.
    void neuUndAendern() {
        AnsprechFixture f(3);
        // Addresses 1 and 2 get 200 contact persons each; those of address 1 are there to show
        // that they stay untouched.
        AnsprechFixture::viele(2, kZeilen);
        DialogScript s;
        // Three handlers for the same dialog are used in the order they are added: the button's
        // new entry, the cancelled one from Einfg, then the change.
        s.on("NeuAnsprechPart1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("neuer Ansprechpartner"));
            auto* e = static_cast<TNeuAnsprechPart1*>(d);
            QTest::keyClicks(e->AdvEdit2, "Zander");
            e->BitBtnSpn1->click();
        });
        s.on("NeuAnsprechPart1", [](QDialog* d) { d->reject(); });
        s.on("NeuAnsprechPart1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Ansprechpartner ändern"));
            auto* e = static_cast<TNeuAnsprechPart1*>(d);
            // The dialog must have loaded the row selected in the list, not the first one and not
            // the contact person added before.
            QCOMPARE(e->AdvEdit2->text(), QString("Name2-0007"));
            e->AdvEdit2->setText("Siebter");
            e->BitBtnSpn1->click();
        });
        // Declared outside the lambda, because the stored row is looked up by this key after the
        // window has closed.
        qint64 siebter = 0;
        imFenster(
            2,
            [&](TAdrAnsprech1* w) {
                QCOMPARE(w->zeilen(), kZeilen);
                w->SpBtnNeu1->click();
                // The count is right directly after the click: the list was read again before the
                // click returned.
                QCOMPARE(w->zeilen(), kZeilen + 1);
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Insert);
                // The second new entry is cancelled, so the count stays at 201.
                QCOMPARE(w->zeilen(), kZeilen + 1);
                QVERIFY(w->tblQDatei1.locate("Name", "Name2-0007"));
                siebter = w->tblQDatei1.currentKey();
                w->SBtnEdit1->click();
                // Reading the list again must bring the cursor back to the changed row, or the
                // next action would hit another contact person.
                QCOMPARE(w->tblQDatei1.currentKey(), siebter);
                QCOMPARE(w->tblQDatei1.fieldByName("Name").asString(), QString("Siebter"));
                // The dataset and the grid are checked separately, since the grid could still show
                // the old text.
                QCOMPARE(zelle(w, w->DBGrid1->currentRow(), "Name"), QString("Siebter"));
            },
            &s);
        // All three dialogs were opened, so the cancelled one was really shown and not skipped.
        QCOMPARE(s.pendingHandlers(), 0);
        QCOMPARE(AnsprechFixture::anzahl("Adr1Lfdnr = 1002"), kZeilen + 1);
        // The new contact person belongs to the address of the list, in both link columns.
        QCOMPARE(AnsprechFixture::anzahl("Name = 'Zander' AND Adr1Lfdnr = 1002 AND ALfdnr = 1002"), 1);
        QCOMPARE(AnsprechFixture::ansprechZeile(siebter)->fieldByName("Name").asString(), QString("Siebter"));
        QCOMPARE(AnsprechFixture::anzahl("Adr1Lfdnr = 1001"), kZeilen);
    }

    // A first contact person enables the buttons.
    void ersterAnsprechpartner() {
        // No contact persons are created here, so the list of address 3 starts empty.
        AnsprechFixture f(3);
        DialogScript s;
        // Saving the untouched dialog is enough, as an entry without any text is accepted as a
        // row.
        s.on("NeuAnsprechPart1", [](QDialog* d) { static_cast<TNeuAnsprechPart1*>(d)->BitBtnSpn1->click(); });
        imFenster(
            3,
            [](TAdrAnsprech1* w) {
                QVERIFY(!w->SBtnEdit1->isEnabled());
                w->SpBtnNeu1->click();
                QCOMPARE(w->zeilen(), 1);
                // The buttons were disabled for the empty list and must follow the new count
                // without the window being opened again.
                QVERIFY(w->SBtnEdit1->isEnabled());
                QVERIFY(w->SBtnDruck1->isEnabled());
            },
            &s);
    }

    // Entf asks (No is the default); OK deletes the selected row only.
    void loeschen() {
        AnsprechFixture f(2);
        AnsprechFixture::viele(1, 30);
        MessageScript m;
        // The answers are used in order: No for the key, OK for the button.
        m.answer(ui::mrNo);
        m.answer(ui::mrOk);
        qint64 k = 0;
        imFenster(1, [&](TAdrAnsprech1* w) {
            QVERIFY(w->tblQDatei1.locate("Name", "Name1-0012"));
            k = w->tblQDatei1.currentKey();
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
            // The first answer was No, so all 30 rows are still listed.
            QCOMPARE(w->zeilen(), 30);
            // Shows that the row is still there and puts the cursor on it again, so that the
            // button deletes exactly this one.
            QVERIFY(w->tblQDatei1.findKey(k));
            w->SBtnDel1->click();
            QCOMPARE(w->zeilen(), 29);
        });
        // The key and the button ask the same question, once each.
        QCOMPARE(m.texts(), QStringList(2, "...wirklich löschen?..."));
        // With No as the default, a careless Enter on the question deletes nothing.
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(AnsprechFixture::anzahl(), 29);
        // The count of 29 alone would fit any deleted row; this shows that it was the selected
        // one.
        QCOMPARE(AnsprechFixture::anzahl(QString("Lfdnr = %1").arg(k)), 0);
    }

    // The note: a double click edits the selected row's note; confirmed it is written to that row.
    void notiz() {
        AnsprechFixture f(2);
        // These 20 rows have no note, so a note written to the wrong row would stand out.
        AnsprechFixture::viele(1, 20);
        const qint64 k = AnsprechFixture::ansprech(1001, {{"Name", "Abel"}, {"Notiz", "alt"}});
        DialogScript s;
        s.on("ZeigeKontaktMemo1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Ansprechpartner - Notiz"));
            auto* m = static_cast<TZeigeKontaktMemo1*>(d);
            QCOMPARE(m->Memo1->toPlainText(), QString("alt"));
            m->Memo1->setPlainText("neu\nzweite Zeile");
            m->BtnOk1->click();
        });
        imFenster(
            1,
            [&](TAdrAnsprech1* w) {
                // Moving the list's cursor is what brings this row's note into the memo, as the
                // next line checks.
                QVERIFY(w->tblQDatei1.findKey(k));
                QCOMPARE(w->cxDBMemo1->toPlainText(), QString("alt"));
                // The click goes to the viewport, because in a scrolling text control that inner
                // widget receives the mouse events.
                QTest::mouseDClick(w->cxDBMemo1->viewport(), Qt::LeftButton);
                // The memo shows the confirmed note at once, without another move in the list.
                QCOMPARE(w->cxDBMemo1->toPlainText(), QString("neu\nzweite Zeile"));
            },
            &s);
        QCOMPARE(s.pendingHandlers(), 0);
        QCOMPARE(AnsprechFixture::ansprechZeile(k)->fieldByName("Notiz").asString(),
                 QString("neu\nzweite Zeile"));
        // Exactly one row holds the new note, so the write was limited to the selected contact
        // person.
        QCOMPARE(AnsprechFixture::anzahl("Notiz = 'neu\nzweite Zeile'"), 1);
    }

    // The note of a contact person another workstation deleted: a clear message, no editor, nothing
    // written to any other row, no row appended.
    void notizGeloeschteZeile() {
        AnsprechFixture f(2);
        AnsprechFixture::viele(1, 20);
        const qint64 k = AnsprechFixture::ansprech(1001, {{"Name", "Abel"}, {"Notiz", "alt"}});
        MessageScript m;
        DialogScript s;
        imFenster(
            1,
            [&](TAdrAnsprech1* w) {
                QVERIFY(w->tblQDatei1.findKey(k));
                // The row disappears after the list was read, so the window still shows it when
                // the double click comes.
                AnsprechFixture::datenbank("NEBENDAT")
                    .exec("DELETE FROM \"" + AnsprechFixture::tabelle() + "\" WHERE Lfdnr = ?", {}, {k});
                QTest::mouseDClick(w->cxDBMemo1->viewport(), Qt::LeftButton);
                // There were 21 rows, 20 and Abel; the window has read its list again and no
                // longer shows the deleted one.
                QCOMPARE(w->zeilen(), 20);
            },
            &s);
        // The note editor is not among the opened windows: the row is looked for before the editor
        // comes up.
        QCOMPARE(s.opened(), QStringList{"AdrAnsprech1"});
        QCOMPARE(m.texts().size(), 1);
        QVERIFY(m.texts().first().startsWith("Der Ansprechpartner ist nicht mehr vorhanden"));
        QCOMPARE(AnsprechFixture::anzahl(), 20);
        // None of the remaining rows received the note "alt".
        QCOMPARE(AnsprechFixture::anzahl("Notiz <> ''"), 0);
    }

    // A list that cannot be read and a row the database refuses to delete are named for this list; a
    // refused row stays listed. Enter from the key pad moves on as the main Enter does.
    void fehler() {
        AnsprechFixture f(2);
        AnsprechFixture::viele(1, 20);
        db::Database& d = AnsprechFixture::datenbank("NEBENDAT");
        const QString tabelle = "\"" + AnsprechFixture::tabelle() + "\"";
        // The trigger makes the database refuse each delete on this table, with the error text
        // 'gesperrt'.
        d.exec("CREATE TRIGGER sperre BEFORE DELETE ON " + tabelle +
               " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        MessageScript m;
        // The OK is for the question before the delete; the error message after it needs no queued
        // answer.
        m.answer(ui::mrOk);
        DialogScript s;
        // The results are carried out of the lambda and checked afterwards. The starting values
        // would fail those checks if the lambda never ran.
        int danach = -1;
        bool weiter = false;
        imFenster(
            1,
            [&](TAdrAnsprech1* w) {
                w->DBGrid1->view()->setFocus();
                // The key pad sends its own key code, Key_Enter and not Key_Return, so it needs a
                // test of its own.
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Enter, Qt::KeypadModifier);
                weiter = !w->DBGrid1->view()->hasFocus();
                w->SBtnDel1->click();
                danach = w->zeilen();
            },
            &s);
        QVERIFY(weiter);
        // The refused row is still in the list, which agrees with the table checked next.
        QCOMPARE(danach, 20);
        QCOMPARE(AnsprechFixture::anzahl(), 20);
        // First the question, then the error; the order is checked by the two following lines.
        QCOMPARE(m.texts().size(), 2);
        QCOMPARE(m.texts().at(0), QString("...wirklich löschen?..."));
        // Only the beginning is compared, so the message may go on with details of the database's
        // error.
        QVERIFY2(m.texts().at(1).startsWith("Der Ansprechpartner konnte nicht gelöscht werden."),
                 qPrintable(m.texts().at(1)));

        // The link column gone: the list stays empty and says which table it could not read.
        d.exec("ALTER TABLE " + tabelle + " RENAME COLUMN Adr1Lfdnr TO Verweis");
        // A second script collects the messages of this opening apart from those of the first.
        MessageScript m2;
        imFenster(1, [&](TAdrAnsprech1* w) {
            danach = w->zeilen();
            // A list that could not be read behaves like an empty one: there is no row to change,
            // so the button is off.
            QVERIFY(!w->SBtnEdit1->isEnabled());
        });
        QCOMPARE(danach, 0);
        QCOMPARE(m2.texts().size(), 1);
        QVERIFY2(m2.texts().first().startsWith("Die Ansprechpartner in " + AnsprechFixture::tabelle() +
                                               " können nicht gelesen werden."),
                 qPrintable(m2.texts().first()));
    }

    // The card shows the selected contact person.
    void karte() {
        AnsprechFixture f(2);
        AnsprechFixture::viele(1, 10);
        DialogScript s;
        QStringList texte;
        // All entry texts of the card are collected, so the test does not depend on which entry
        // shows the name.
        s.on("ZeigKundedaten1", [&](QDialog* d) {
            for (auto* e : d->findChildren<QLineEdit*>())
                texte << e->text();
            QCOMPARE(d->windowTitle(), QString("Ansprechpartner"));
        });
        imFenster(
            1,
            [](TAdrAnsprech1* w) {
                QVERIFY(w->tblQDatei1.locate("Name", "Name1-0004"));
                w->SpBtnZeigDaten1->click();
            },
            &s);
        // The card was opened and its handler has run; without this the empty text list would be
        // the only sign.
        QCOMPARE(s.pendingHandlers(), 0);
        QVERIFY2(texte.contains("Name1-0004"), qPrintable(texte.join("|")));
    }

    // The serial-flag button opens the eight choices for this address; the list shows the flags after.
    void serienflags() {
        AnsprechFixture f(3);
        // Each of the three addresses gets 40 contact persons, half of them with SEBrief already
        // set.
        AnsprechFixture::viele(3, 40);
        MessageScript m;
        DialogScript s;
        s.on("SetzAnsprechSerie1", [](QDialog* d) {
            // at(4) is the fifth button in the order findChildren answers, so adding or moving a
            // choice in that dialog changes what is clicked here.
            d->findChildren<QRadioButton*>().at(4)->click(); // aktuell Serienbrief setzen
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        imFenster(
            2,
            [](TAdrAnsprech1* w) {
                w->SpBtnSB1->click();
                // The cursor is set to the first row explicitly, so the check does not depend on
                // where the reading left it.
                w->tblQDatei1.first();
                QCOMPARE(w->tblQDatei1.fieldByName("SEBrief").asBoolean(), true);
            },
            &s);
        // All 40 rows of address 2 are set, including the 20 that had the flag before, and the
        // text form agrees.
        QCOMPARE(AnsprechFixture::anzahl("Adr1Lfdnr = 1002 AND SEBrief = 1 AND SEBriefA = 'ja'"), 40);
        // The other two addresses keep their 20 flagged rows each, 40 together; a higher number
        // would mean that the update ran beyond this address.
        QCOMPARE(AnsprechFixture::anzahl("Adr1Lfdnr <> 1002 AND SEBrief = 1"), 2 * 20);
    }

    // Print and preview, serial flags ask their rights; refused, nothing opens.
    void rechte() {
        AnsprechFixture f(2);
        AnsprechFixture::viele(1, 5);
        DruckFixture::registriere("ansprech.lst", 17);
        // This one right is not enough for any of the three buttons clicked below, while the list
        // itself still opens.
        WvlFixture::anmeldenMit({24});
        RecordingJobs jobs;
        MessageScript m;
        DialogScript s;
        imFenster(
            1,
            [](TAdrAnsprech1* w) {
                w->SBtnDruck1->click();
                w->SBtnPrev1->click();
                w->SpBtnSB1->click();
            },
            &s);
        // One refusal for each of print, preview and serial flags.
        QCOMPARE(m.texts(), QStringList(3, "Zugriff ist nicht erlaubt!"));
        // The right is asked before the chooser or the flag dialog opens, not after the user has
        // made a choice.
        QCOMPARE(s.opened(), QStringList{"AdrAnsprech1"});
        QCOMPARE(jobs.records().size(), size_t(0));
    }

    // The print follows the grid's sort (unsorted: the first column ascending); the address's firm names
    // and customer number on every row.
    void druckReihenfolge_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<int>("ordnung");
        QTest::addColumn<QString>("sql");
        // An empty field name stands for a grid the user has not sorted; the third column is the
        // ORDER BY that gives the expected sequence.
        QTest::newRow("unsortiert") << "" << 0 << "Name ASC";
        QTest::newRow("Ort absteigend") << "Ort" << int(Qt::DescendingOrder) << "Ort DESC, Lfdnr";
        QTest::newRow("Name absteigend") << "Name" << int(Qt::DescendingOrder) << "Name DESC";
    }
    void druckReihenfolge() {
        QFETCH(QString, feld);
        QFETCH(int, ordnung);
        QFETCH(QString, sql);
        AnsprechFixture f(3);
        AnsprechFixture::viele(3, kZeilen);
        // The customer number contains the address key, so a print with the data of the wrong
        // address would show K-1 or K-3 in place of K-2.
        AnsprechFixture::datenbank("ADRESSE").exec("UPDATE \"" + kDatei +
                                                   "\" SET KdNr = 'K-' || Lfdnr, Firma2 = 'Zweig'");
        DruckFixture::registriere("ansprech.lst", 17);
        RecordingJobs jobs;
        DialogScript s;
        vorlageWaehlen(s);
        QString ordnungText;
        imFenster(
            2,
            [&](TAdrAnsprech1* w) {
                // The unsorted case must not call setSort at all, or it would not test the grid's
                // starting state.
                if (!feld.isEmpty()) w->DBGrid1->setSort(feld, Qt::SortOrder(ordnung));
                ordnungText = w->druckOrdnung();
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_D, Qt::ControlModifier);
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        QVERIFY(jobs.last().calls.contains(
            "printWithBoxStart(2, " + QDir(f.formulare).filePath("ansprech.lst") + ", 2048, 1, Drucken...)"));
        const QStringList namen = gedruckt(jobs, "Ansprech_Name");
        const QStringList orte = gedruckt(jobs, "Ansprech_Ort");
        QCOMPARE(namen.size(), kZeilen);
        // The expected order comes from a query of its own, straight from the table, so it does
        // not rest on the grid or on the print's own query.
        db::Query q;
        q.setDatabaseName("NEBENDAT");
        q.setSql("SELECT Name, Ort FROM \"" + AnsprechFixture::tabelle() +
                 "\" WHERE Adr1Lfdnr = 1002 ORDER BY " + sql);
        q.open();
        QStringList sollNamen, sollOrte;
        for (q.first(); !q.eof(); q.next()) {
            sollNamen << q.fieldByName("Name").asString();
            sollOrte << q.fieldByName("Ort").asString();
        }
        QCOMPARE(orte, sollOrte);
        // Many rows can share a town, and their order among each other is not required; sorted by
        // Ort, only the towns are compared.
        if (feld != "Ort") QCOMPARE(namen, sollNamen);
        // The variables of the records: the address's, the same on every page.
        const QStringList firmen = gedruckt(jobs, "Ansprech_Firma1", false);
        // Two empty lists would compare as equal in the next line, so there must be at least one
        // value.
        QVERIFY(!firmen.isEmpty());
        QCOMPARE(firmen, QStringList(firmen.size(), "Firma 2"));
        QCOMPARE(gedruckt(jobs, "Ansprech_Firma2", false).first(), QString("Zweig"));
        QCOMPARE(gedruckt(jobs, "Ansprech_Kundennr.", false).first(), QString("K-2"));
        // The record's variables already hold the first row's values, in the same order as the
        // printed rows.
        QCOMPARE(gedruckt(jobs, "Ansprech_Name", false).first(), namen.first());
        // The firm is a variable of the record and must not appear among the fields of the table
        // rows as well.
        QVERIFY(!jobs.last().fieldNames().contains("Ansprech_Firma1"));
    }

    // The composed names with empty parts: one blank between, none before a missing first part.
    void namen_data() {
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plz");
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("plzOrt");
        QTest::addColumn<QString>("vornameName");
        QTest::addColumn<QString>("nameVorname");
        QTest::newRow("alles") << "Eva"
                               << "Abel"
                               << "44263"
                               << "Dortmund"
                               << "44263 Dortmund"
                               << "Eva Abel"
                               << "Abel Eva";
        // The blank belongs to the first part and is set even if the second is missing: an empty
        // postcode gives "Dortmund", while "Abel" without a first name gives "Abel " with a blank
        // at the end.
        QTest::newRow("ohne Plz, ohne Vorname") << ""
                                                << "Abel"
                                                << ""
                                                << "Dortmund"
                                                << "Dortmund"
                                                << "Abel"
                                                << "Abel ";
        // The opposite case: postcode without town gives "44263 " and first name without name
        // gives "Eva ", while the reversed form has no first part and stays "Eva".
        QTest::newRow("ohne Ort, ohne Name") << "Eva"
                                             << ""
                                             << "44263"
                                             << ""
                                             << "44263 "
                                             << "Eva "
                                             << "Eva";
        QTest::newRow("leer") << ""
                              << ""
                              << ""
                              << ""
                              << ""
                              << ""
                              << "";
    }
    void namen() {
        QFETCH(QString, vorname);
        QFETCH(QString, name);
        QFETCH(QString, plz);
        QFETCH(QString, ort);
        QFETCH(QString, plzOrt);
        QFETCH(QString, vornameName);
        QFETCH(QString, nameVorname);
        QCOMPARE(ansprechdruck::plzOrt(plz, ort), plzOrt);
        QCOMPARE(ansprechdruck::vornameName(vorname, name), vornameName);
        // This function takes the name first; swapping the two arguments would still compile, as
        // both are texts.
        QCOMPARE(ansprechdruck::nameVorname(name, vorname), nameVorname);
        // And through the print run, as a list form sees them.
        AnsprechFixture f(1);
        AnsprechFixture::ansprech(1001, {{"Vorname", vorname},
                                         {"Name", name},
                                         {"Plz", plz},
                                         {"Ort", ort},
                                         {"Titel", "Dr."},
                                         {"GebDat", QDate(1900, 1, 1)}});
        DruckFixture::registriere("ansprech.lst", 17);
        RecordingJobs jobs;
        DialogScript s;
        vorlageWaehlen(s);
        imFenster(
            1, [](TAdrAnsprech1* w) { w->SBtnPrev1->click(); }, &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        // Preview hands 512 to the print call, where druckReihenfolge expects 2048 for printing;
        // the rest of the call is the same.
        QVERIFY(jobs.last().calls.contains(
            "printWithBoxStart(2, " + QDir(f.formulare).filePath("ansprech.lst") + ", 512, 1, Drucken...)"));
        // A list with one element checks two things: the value and that exactly one row was
        // printed.
        QCOMPARE(gedruckt(jobs, "Ansprech_PlzOrt"), QStringList{plzOrt});
        QCOMPARE(gedruckt(jobs, "Ansprech_VornameName"), QStringList{vornameName});
        QCOMPARE(gedruckt(jobs, "Ansprech_NameVorname"), QStringList{nameVorname});
        QCOMPARE(gedruckt(jobs, "Ansprech_Titel"), QStringList{"Dr."});
        // The date 01.01.1900 is printed as it is stored and not left blank.
        QCOMPARE(gedruckt(jobs, "Ansprech_Geburtsdatum"), QStringList{"01.01.1900"});
    }

    // Rows another workstation deleted after the list was read: the print query holds none, and no print
    // run starts.
    void druckOhneZeilen() {
        AnsprechFixture f(1);
        AnsprechFixture::viele(1, 5);
        DruckFixture::registriere("ansprech.lst", 17);
        RecordingJobs jobs;
        DialogScript s;
        // The chooser still needs an answer, because the window shows its five rows and lets the
        // user start the print.
        vorlageWaehlen(s);
        imFenster(
            1,
            [](TAdrAnsprech1* w) {
                // The table is emptied past the window, so its list is out of date when print is
                // clicked.
                AnsprechFixture::datenbank("NEBENDAT")
                    .exec("DELETE FROM \"" + AnsprechFixture::tabelle() + "\"");
                w->SBtnDruck1->click();
            },
            &s);
        // The chooser was opened and answered, so it is the empty print query that ends the run
        // and not an earlier check.
        QCOMPARE(s.pendingHandlers(), 0);
        QCOMPARE(jobs.records().size(), size_t(0));
    }

    // A chooser cancelled prints nothing.
    void vorlageAbgebrochen() {
        AnsprechFixture f(1);
        AnsprechFixture::viele(1, 5);
        DruckFixture::registriere("ansprech.lst", 17);
        RecordingJobs jobs;
        DialogScript s;
        // Cancels with the chooser's own button; the form is registered, so there would have been
        // something to choose.
        s.on("DokuDruckvorlage1", [](QDialog* d) { d->findChild<QPushButton*>("BtnAbr1")->click(); });
        imFenster(
            1, [](TAdrAnsprech1* w) { QTest::keyClick(w->DBGrid1->view(), Qt::Key_V, Qt::ControlModifier); },
            &s);
        // The chooser did come up, which also shows that Ctrl+V starts the preview when the list
        // has rows.
        QCOMPARE(s.pendingHandlers(), 0);
        QCOMPARE(jobs.records().size(), size_t(0));
    }

    // A column's width and place changed by the user come back from AdrAnsp.grd when the list is shown
    // again.
    void layoutFileRestored() {
        AnsprechFixture f(3);
        AnsprechFixture::viele(1, 300);
        // The local folder lies under the fixture's own path, so the layout file stays with this
        // test's data.
        const QString lokal = f.path("lokal");
        QVERIFY(QDir().mkpath(lokal + "/grd"));
        // The folder is entered in the program's settings before the first window opens, as the
        // layout file is expected below it.
        db::Table& e = DM1->tblEinst1;
        e.first();
        e.edit();
        e.fieldByName("LPDaten").setAsString(lokal);
        e.post();
        imFenster(1, [](TAdrAnsprech1* w) {
            QHeaderView* h = w->DBGrid1->view()->horizontalHeader();
            const int ort = w->DBGrid1->columnOfField("Ort");
            // The column must not have the test's width or place beforehand, otherwise the second
            // opening would pass without restoring anything.
            QVERIFY(h->sectionSize(ort) != 211);
            QVERIFY(h->visualIndex(ort) != 0);
            h->resizeSection(ort, 211);
            // The column's own index stays the same when it is moved; only the visual index
            // changes, so the place is asked through visualIndex.
            h->moveSection(h->visualIndex(ort), 0);
        });
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        // This can only be checked after the call above has waited for the write; before that the
        // file might not exist yet.
        QVERIFY(QFileInfo::exists(lokal + "/grd/AdrAnsp.grd"));
        bool gesehen = false;
        imFenster(1, [&](TAdrAnsprech1* w) {
            QHeaderView* h = w->DBGrid1->view()->horizontalHeader();
            const int ort = w->DBGrid1->columnOfField("Ort");
            QCOMPARE(h->sectionSize(ort), 211);
            QCOMPARE(h->visualIndex(ort), 0);
            // The restored layout must not keep the rows from loading.
            QCOMPARE(w->DBGrid1->model()->rowCount(), 300);
            // Set as the last step, so it stays false if a check above leaves the lambda early or
            // the window is never shown.
            gesehen = true;
        });
        QVERIFY(gesehen);
    }

    // Fills the columns with plausible values before the list opens and takes its picture. The
    // birthday's day is Lfdnr % 9 + 1, so it runs from 1 to 9 and fits the one digit after the
    // fixed 0; Lfdnr 9 gives 1975-04-01.
    void screenshot() {
        AnsprechFixture f(2);
        AnsprechFixture::viele(1, 40);
        AnsprechFixture::datenbank("NEBENDAT")
            .exec("UPDATE \"" + AnsprechFixture::tabelle() +
                  "\" SET Plz = '50667', Land = 'DE', Strasse = 'Hohe Straße ' || Lfdnr, Anrede = 'Frau', "
                  "Fon1 = '0221 ' || (1000 + Lfdnr), GebDat = '1975-04-0' || (Lfdnr % 9 + 1), "
                  "Notiz = 'Rückruf bitte vormittags.'");
        imFenster(1, [](TAdrAnsprech1* w) { SCREENSHOT_CHECK(w, "ansprechpartner-liste"); });
    }

    // Export: rights 104 and 54; the dependent table of the file goes to the export dialog under its
    // caption. Last: it leaves a stand-in of the export dialog registered.
    void export_() {
        QList<Fensterregister::Aufruf> aufrufe;
        // Notes each call in place of opening the export dialog, so the test can check what the
        // list window hands over.
        Fensterregister::instanz().addOeffner("TEMSExport1", [&](const Fensterregister::Aufruf& a) {
            aufrufe << a;
            return 0;
        });
        for (const bool mitExport : {true, false}) {
            // The fixture is built anew in each round, so the second one starts from fresh data
            // before Eva logs in with fewer rights.
            AnsprechFixture f(2);
            AnsprechFixture::viele(1, 5);
            if (!mitExport) WvlFixture::anmeldenMit({104});
            MessageScript m;
            imFenster(1, [](TAdrAnsprech1* w) {
                // The button is enabled without the second right too; the right is asked on the
                // click and answered with a message.
                QVERIFY(w->SpBtnExport1->isEnabled());
                w->SpBtnExport1->click();
            });
            if (mitExport) {
                // The list of calls is not emptied between the rounds: one call here comes from
                // the first round, and the same count below shows that the refused round added
                // none.
                QCOMPARE(aufrufe.size(), 1);
                QCOMPARE(aufrufe[0].tabelle, AnsprechFixture::tabelle());
                QCOMPARE(aufrufe[0].caption, QString("Export von Ansprechpartner"));
                // The table name alone does not say which database it is in, so the alias is
                // handed over with it.
                QCOMPARE(aufrufe[0].werte.value("alias").toString(), QString("NEBENDAT"));
                QVERIFY(m.texts().isEmpty());
            } else {
                QCOMPARE(aufrufe.size(), 1);
                QCOMPARE(m.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
            }
        }
    }
};

// Supplies main() with an application object, which the windows need; the moc include must follow
// the class declared above.
QTEST_MAIN(TestAnsprechListe)
#include "test_ansprech_liste.moc"
