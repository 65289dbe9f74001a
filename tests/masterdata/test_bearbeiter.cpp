// Editors and their passwords, and the log-in, driven through the windows' seams on real tables.
#include "RechteFixture.h"
#include "Screenshots.h"
#include "core/Zugriff.h"
#include "masterdata/Bearbeiter1.h"
#include "masterdata/Verwaltung.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// Finds a child by type and object name. A missing child, or one of another type, ends the whole
// test program through qFatal, so callers use the result without a null check. QVERIFY can't be
// used here, because its bare return doesn't fit a function that returns a value.
template <class W> W* kind(QDialog* d, const char* name) {
    W* w = d->findChild<W*>(QLatin1String(name));
    if (!w) qFatal("%s: kein %s", qPrintable(d->objectName()), name);
    return w;
}
// setText replaces the whole content at once and sends no key events, so focus and key handling
// play no part. Tests that depend on those use QTest::keyClicks.
void tippe(QDialog* d, const char* feld, const QString& text) {
    kind<QLineEdit>(d, feld)->setText(text);
}
// Searching by QAbstractButton finds both QPushButton and QToolButton. click() does nothing on a
// disabled button, so a test has to check the effect of the click.
void klicke(QDialog* d, const char* knopf) {
    QAbstractButton* b = d->findChild<QAbstractButton*>(QLatin1String(knopf));
    if (!b) qFatal("%s: kein %s", qPrintable(d->objectName()), knopf);
    b->click();
}
// The editor list, with the handler doing its work inside it.
int zeigeListe(const std::function<void(QDialog*)>& tun, ui::testing::DialogScript& s) {
    // The handler must be registered before the window opens, because zeige returns only once the
    // list is closed again.
    s.on("TBearbeiter1", tun);
    return Fensterregister::instanz().zeige("TBearbeiter1", nullptr);
}
} // namespace

// The tests share no data: Qt Test calls init and cleanup around each test function, and around
// each row of the data-driven ones.
class TestBearbeiter : public QObject {
    Q_OBJECT
    std::unique_ptr<RechteFixture> f;

private slots:
    // The tests count rows absolutely, for example 1 in a1bea after one new editor, so they have
    // to start from a table without editors.
    void init() {
        f = std::make_unique<RechteFixture>();
        f->leeren();
    }
    // Runs after a failed check too. Without it, init would build the next fixture while the
    // previous one still exists, because the assignment destroys the old object last.
    void cleanup() { f.reset(); }

    // The click on SpBtnNew1 opens TNewBearb1, and saving there opens TNewPW1, so the handlers run
    // nested inside the one zeigeListe call.
    void neuerBearbeiterMitErstemPasswort() {
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        s.on("TNewBearb1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("neuer Bearbeiter"));
            // The editor name can be typed only while the editor is new, and there is no password
            // to change yet, so SpPwBt1 is hidden. passwortAendern checks the other mode.
            QVERIFY(kind<QLineEdit>(d, "AdvEdit4")->isEnabled());
            QVERIFY(!kind<QToolButton>(d, "SpPwBt1")->isVisible());
            tippe(d, "AdvEdit1", "Anna");
            tippe(d, "AdvEdit2", "Meier");
            tippe(d, "AdvEdit4", "Meier");
            SCREENSHOT_CHECK(d, "TNewBearb1");
            klicke(d, "BtnSp1");
        });
        s.on("TNewPW1", [](QDialog* d) {
            SCREENSHOT_CHECK(d, "TNewPW1");
            QCOMPARE(kind<QLineEdit>(d, "AdvEdit1")->echoMode(), QLineEdit::Password);
            QCOMPARE(kind<QLineEdit>(d, "AdvEdit1")->maxLength(), 20);
            // The empty text gives the first message, "abc" with three characters the second, and
            // "abcd" with four is accepted. A refusal leaves the dialog open, so the loop can go
            // on typing in it.
            for (const char* pw : {"", "abc", "abcd"}) {
                tippe(d, "AdvEdit1", pw);
                klicke(d, "BtnSp1");
            }
        });
        zeigeListe([](QDialog* d) { klicke(d, "SpBtnNew1"); }, s);
        QCOMPARE(m.texts(), (QStringList{"Ein Passwort muss angegeben werden.",
                                         "Ein Passwort muss min. vier Zeichen lang sein."}));
        QCOMPARE(f->anzahl("a1bea"), 1);
        // The column is read with plain SQL to see what is really stored: an argon2id string, with
        // no trace of the typed text.
        const QString pw = f->adrdat().scalar("SELECT PW FROM a1bea").toString();
        QVERIFY2(pw.startsWith("$argon2id$"), qPrintable(pw));
        QVERIFY(!pw.contains("abcd"));
        // The new editor's rights row grants every right, 39 to 42 and the own-addresses switch too.
        for (const Zugriffsrecht& r : Zugriffsrechte())
            QCOMPARE(f->recht("Meier", r.feld).toInt(), 1);
        QCOMPARE(f->recht("Meier", "bNBZ").toInt(), 1);
        QCOMPARE(s.unhandled(), QStringList());
    }

    // The shortest password counts characters as the user sees them, not their code units.
    void passwortLaenge_data() {
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<bool>("genommen");
        // Two characters, but four UTF-16 code units: a test on QString::size() would accept this.
        QTest::newRow("two emoji") << QString::fromUtf8("😀😀") << false;
        // Two letters of one unit and an emoji of two units: size() is 4, the characters are 3.
        QTest::newRow("two letters and an emoji") << QString::fromUtf8("ab😀") << false;
        // Three letters, each followed by a combining accent, so size() is 6 while the user sees
        // three characters.
        QTest::newRow("three accented letters, decomposed")
            << QString::fromUtf8("e\u0301a\u0308o\u0302") << false;
        QTest::newRow("four emoji") << QString::fromUtf8("😀😀😀😀") << true;
        QTest::newRow("four umlauts") << QString::fromUtf8("äöüß") << true;
    }
    void passwortLaenge() {
        QFETCH(QString, passwort);
        QFETCH(bool, genommen);
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        s.on("TNewBearb1", [](QDialog* d) {
            tippe(d, "AdvEdit2", "Meier");
            tippe(d, "AdvEdit4", "Meier");
            klicke(d, "BtnSp1");
        });
        // A refused password leaves the dialog open, and it has to be cancelled before the list
        // can return. An accepted one has closed it already, so the second click is skipped.
        s.on("TNewPW1", [&](QDialog* d) {
            tippe(d, "AdvEdit1", passwort);
            klicke(d, "BtnSp1");
            if (d->isVisible()) klicke(d, "BtnAbr1");
        });
        zeigeListe([](QDialog* d) { klicke(d, "SpBtnNew1"); }, s);
        QCOMPARE(m.texts(),
                 genommen ? QStringList() : QStringList{"Ein Passwort muss min. vier Zeichen lang sein."});
        // Cancelling after the refusal leaves no editor behind, although the editor's own data had
        // been accepted.
        QCOMPARE(f->anzahl("a1bea"), genommen ? 1 : 0);
    }

    void neuerBearbeiterAbgelehnt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bname");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("Name leer") << ""
                                   << "X"
                                   << "Ein Name muss eingetragen werden.";
        QTest::newRow("Bearbeitername leer") << "X"
                                             << ""
                                             << "Ein Bearbeitername muss angegeben werden.";
        // "Meier" exists already, so "MEIER" is refused: editor names are compared ignoring letter
        // case. The message quotes the name as typed.
        QTest::newRow("Name in anderer Schreibung vorhanden")
            << "X"
            << "MEIER"
            << "Ihr gewählter Bearbeitername\n\n\tMEIER\n\nist schon vorhanden.";
    }
    void neuerBearbeiterAbgelehnt() {
        QFETCH(QString, name);
        QFETCH(QString, bname);
        QFETCH(QString, meldung);
        // This editor is there for all three rows of data. The counts of 1 at the end therefore
        // show that a refusal adds neither an editor nor a rights row.
        f->bearbeiter("Meier", "geheim");
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        s.on("TNewBearb1", [&](QDialog* d) {
            tippe(d, "AdvEdit2", name);
            tippe(d, "AdvEdit4", bname);
            klicke(d, "BtnSp1");
            QVERIFY(d->isVisible()); // stays open for a correction
        });
        zeigeListe([](QDialog* d) { klicke(d, "SpBtnNew1"); }, s);
        QCOMPARE(m.texts(), QStringList{meldung});
        QCOMPARE(f->anzahl("a1bea"), 1);
        QCOMPARE(f->anzahl("zugr1"), 1);
    }

    // An editor doesn't exist without a first password: cancelling TNewPW1 leaves both the editor
    // table and the rights table empty.
    void erstesPasswortAbgebrochen() {
        ui::testing::DialogScript s;
        s.on("TNewBearb1", [](QDialog* d) {
            tippe(d, "AdvEdit2", "Schulz");
            tippe(d, "AdvEdit4", "Schulz");
            klicke(d, "BtnSp1");
        });
        s.on("TNewPW1", [](QDialog* d) { klicke(d, "BtnAbr1"); });
        zeigeListe([](QDialog* d) { klicke(d, "SpBtnNew1"); }, s);
        QCOMPARE(f->anzahl("a1bea"), 0);
        QCOMPARE(f->anzahl("zugr1"), 0);
    }

    void leereListe() {
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        zeigeListe(
            [](QDialog* d) {
                QVERIFY(!kind<QToolButton>(d, "SpBtnEdit1")->isEnabled());
                QVERIFY(!kind<QToolButton>(d, "SpBtnDel1")->isEnabled());
                // The keys reach the list even though the buttons are disabled, so the key
                // handling needs its own test for an empty table. Neither a window nor a question
                // may appear.
                QWidget* grid = kind<grid::DataGrid>(d, "DBGrid1")->view();
                QTest::keyClick(grid, Qt::Key_A);
                QTest::keyClick(grid, Qt::Key_Delete);
            },
            s);
        QCOMPARE(s.opened(), QStringList{"TBearbeiter1"});
        QCOMPARE(m.texts(), QStringList());
    }

    void passwortAendern() {
        f->bearbeiter("Meier", "alt1");
        f->bearbeiter("Schulz", "schulz1");
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        s.on("TNewBearb1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("ändern Bearbeiter"));
            QCOMPARE(kind<QLineEdit>(d, "AdvEdit4")->text(), QString("Meier"));
            QVERIFY(!kind<QLineEdit>(d, "AdvEdit4")->isEnabled());
            // The TChangePw1 handler runs inside this click, so the new password is stored before
            // the next line cancels the editor dialog.
            klicke(d, "SpPwBt1");
            klicke(d, "BtnAbr1"); // a password stored meanwhile stays stored
        });
        s.on("TChangePw1", [](QDialog* d) {
            SCREENSHOT_CHECK(d, "TChangePw1");
            for (const char* feld : {"AdvEdit1", "AdvEdit2", "AdvEdit3"})
                QCOMPARE(kind<QLineEdit>(d, feld)->echoMode(), QLineEdit::Password);
            // No new password has been typed yet, but the message is about the old one: the old
            // password is tested first. The refusal empties its field, so it has to be typed
            // again.
            tippe(d, "AdvEdit1", "ALT1"); // letter case counts
            klicke(d, "BtnSp1");
            QCOMPARE(kind<QLineEdit>(d, "AdvEdit1")->text(), QString());
            tippe(d, "AdvEdit1", "alt1");
            tippe(d, "AdvEdit2", "neu");
            klicke(d, "BtnSp1");
            // "neu" was refused for its three characters. "neu12" is long enough, but "neu13"
            // doesn't confirm it, so the confirmation is emptied. AdvEdit1 keeps "alt1", which is
            // why the last attempt doesn't type it again.
            tippe(d, "AdvEdit2", "neu12");
            tippe(d, "AdvEdit3", "neu13");
            klicke(d, "BtnSp1");
            QCOMPARE(kind<QLineEdit>(d, "AdvEdit3")->text(), QString());
            // Another editor's password is no reason to refuse.
            tippe(d, "AdvEdit2", "schulz1");
            tippe(d, "AdvEdit3", "schulz1");
            klicke(d, "BtnSp1");
        });
        zeigeListe([](QDialog* d) { QTest::keyClick(kind<grid::DataGrid>(d, "DBGrid1")->view(), Qt::Key_A); },
                   s);
        QCOMPARE(m.texts(), (QStringList{"Das alte Passwort ist falsch.",
                                         "Ein Passwort muss min. vier Zeichen lang sein.",
                                         "Die Bestätigung für das neue Passwort ist nicht richtig."}));
        OpenTabelle(DM1->tblBearb1, "ADRDAT", "a1bea");
        // suche puts the cursor on the editor's row and passwortStimmt tests the password of the
        // current row, so the search has to come first.
        QVERIFY(bearbeiter::suche(DM1->tblBearb1, "meier"));
        QVERIFY(bearbeiter::passwortStimmt(DM1->tblBearb1, "schulz1"));
        QVERIFY(!bearbeiter::passwortStimmt(DM1->tblBearb1, "alt1"));
        CloseTabelle(DM1->tblBearb1);
    }

    void loeschen() {
        f->bearbeiter("Meier", "geheim");
        f->bearbeiter("Schulz", "geheim");
        // Logging Meier in is what makes the first deletion below fail.
        bearbeiter::anmelden(DM1->tblPro1, DM1->tblZgr3, "Meier");
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        // The answers are used up in the order of the messages: OK for the notice about the
        // logged-in editor, No for the first question, OK for the second.
        m.answer(ui::mrOk).answer(ui::mrNo).answer(ui::mrOk);
        zeigeListe(
            [](QDialog* d) {
                QTableView* v = kind<grid::DataGrid>(d, "DBGrid1")->view();
                klicke(d, "SpBtnDel1"); // Meier, logged in here
                // Meier is still in row 0 after the refusal. Choosing row 1 in the view also moves
                // the table's cursor, which decides who is deleted.
                v->setCurrentIndex(v->model()->index(1, 0));
                klicke(d, "SpBtnDel1"); // Schulz: No
                QCOMPARE(DM1->tblBearb1.fieldByName("BName").asString(), QString("Schulz"));
                klicke(d, "SpBtnDel1"); // Schulz: OK
            },
            s);
        QCOMPARE(m.texts(), (QStringList{"dieser Bearbeiter ist gerade angemeldet", "...wirklich löschen?...",
                                         "...wirklich löschen?..."}));
        QCOMPARE(m.shown().at(1).defaultButton, int(ui::mbNo));
        QCOMPARE(f->adrdat().scalar("SELECT group_concat(BName) FROM a1bea").toString(), QString("Meier"));
        // The rights row goes together with the editor. A row left behind would show up here as a
        // second name.
        QCOMPARE(f->adrdat().scalar("SELECT group_concat(Bearbeiter) FROM zugr1").toString(),
                 QString("Meier"));
    }

    // The list shows the editors by first name in German order, the first of them current.
    void listeNachVorname() {
        // Ordered by character codes this would be Armin, Ida, Zoe, bernd, Ärmin. German order
        // ignores letter case and puts Ä beside A.
        const QStringList vornamen{"Zoe", "Ärmin", "bernd", "Armin", "Ida"};
        for (const QString& v : vornamen) {
            f->bearbeiter("B" + v, "geheim");
            f->adrdat().exec("UPDATE a1bea SET VName = :v WHERE BName = :b", {{":v", v}, {":b", "B" + v}});
        }
        ui::testing::DialogScript s;
        QStringList gezeigt;
        QString aktuell;
        // Starts at -1, which is no valid row, so the test fails if the handler never runs.
        int zeile = -1;
        zeigeListe(
            [&](QDialog* d) {
                auto* g = kind<grid::DataGrid>(d, "DBGrid1");
                QCOMPARE(g->sortField(), QString("VName"));
                QCOMPARE(g->sortOrder(), Qt::AscendingOrder);
                for (int r = 0; r < g->model()->rowCount(); ++r)
                    gezeigt << g->model()->index(r, 0).data().toString();
                zeile = g->currentRow();
                aktuell = DM1->tblBearb1.fieldByName("BName").asString();
            },
            s);
        QCOMPARE(gezeigt, (QStringList{"Armin", "Ärmin", "bernd", "Ida", "Zoe"}));
        QCOMPARE(zeile, 0);
        QCOMPARE(aktuell, QString("BArmin"));
    }

    // With no editors at all the log-in returns its own result without opening a window, and right
    // 65 is granted though nobody is logged in. An editor who is logged in without a rights row is
    // refused the same right, see anmeldenUndRechte.
    void anmeldungOhneBearbeiter() {
        ui::testing::DialogScript s;
        QCOMPARE(Fensterregister::instanz().zeige("TGetBearbeiter1", nullptr),
                 int(verwaltung::kKeineBearbeiter));
        QCOMPARE(s.opened(), QStringList());
        QVERIFY(!f->anmeldung().angemeldet);
        QVERIFY(HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 65, true));
    }

    void anmeldung() {
        f->bearbeiter("Schulz", "Geheim1");
        f->bearbeiter("Meier", "Geheim2");
        ui::testing::DialogScript s;
        ui::testing::MessageScript m;
        s.on("TGetBearbeiter1", [](QDialog* d) {
            auto* combo = kind<QComboBox>(d, "ComboBox1");
            QCOMPARE(combo->count(), 2);
            QCOMPARE(combo->itemText(0), QString("Meier")); // sorted
            QCOMPARE(kind<QLineEdit>(d, "AdvEdit1")->echoMode(), QLineEdit::Password);
            // Schulz was stored first but comes second in the sorted list, so index 1 chooses him.
            combo->setCurrentIndex(1);
            auto* passwort = kind<QLineEdit>(d, "AdvEdit1");
            QTest::keyClicks(passwort, "geheim1"); // letter case counts
            klicke(d, "BtnSp1");
            QVERIFY(d->isVisible());
            // The chosen editor stays and the emptied password keeps the focus: type it again.
            QCOMPARE(combo->currentText(), QString("Schulz"));
            QCOMPARE(passwort->text(), QString());
            QCOMPARE(d->focusWidget(), passwort);
            // Types into whatever has the focus, not into the password field by name, as a user
            // would after the message.
            QTest::keyClicks(d->focusWidget(), "Geheim1");
            klicke(d, "BtnSp1");
        });
        QCOMPARE(Fensterregister::instanz().zeige("TGetBearbeiter1", nullptr), int(verwaltung::kAngemeldet));
        QCOMPARE(m.texts(), QStringList{"falsches Passwort"});
        QVERIFY(DialogErfolg);
        const bearbeiter::Anmeldung a = f->anmeldung();
        QVERIFY(a.angemeldet);
        QCOMPARE(a.name, QString("Schulz"));
        QCOMPARE(bearbeiter::lese(DM1->tblPro2).name, QString("Schulz")); // refreshed for the list
    }

    // The editors are offered in German order, whatever the program's locale.
    void anmeldungDeutschSortiert() {
        // By character codes the order would be Bernd, Zander, anna, Ärmel.
        for (const char* name : {"Zander", "anna", "Bernd", "Ärmel"})
            f->bearbeiter(name, "geheim");
        ui::testing::DialogScript s;
        QStringList namen;
        s.on("TGetBearbeiter1", [&](QDialog* d) {
            auto* combo = kind<QComboBox>(d, "ComboBox1");
            for (int i = 0; i < combo->count(); ++i)
                namen << combo->itemText(i);
            klicke(d, "BtnAbr1");
        });
        Fensterregister::instanz().zeige("TGetBearbeiter1", nullptr);
        QCOMPARE(namen, (QStringList{"anna", "Ärmel", "Bernd", "Zander"}));
    }

    // Cancelling has a result of its own, different from the one for an empty editor table, and
    // logs nobody in.
    void anmeldungAbgebrochen() {
        f->bearbeiter("Meier", "geheim");
        ui::testing::DialogScript s;
        s.on("TGetBearbeiter1", [](QDialog* d) { klicke(d, "BtnAbr1"); });
        QCOMPARE(Fensterregister::instanz().zeige("TGetBearbeiter1", nullptr), int(verwaltung::kAbgebrochen));
        QVERIFY(!DialogErfolg);
        QVERIFY(!f->anmeldung().angemeldet);
    }

    // The name is found ignoring letter case, the password compared exactly; the own-addresses switch
    // comes from the rights row, and is false without one.
    void anmeldenUndRechte() {
        f->bearbeiter("Meier", "geheim");
        // The third argument leaves out the rights row, for the second half of the test.
        f->bearbeiter("Ohne", "geheim", false);
        OpenTabelle(DM1->tblBearb1, "ADRDAT", "a1bea");
        QVERIFY(bearbeiter::suche(DM1->tblBearb1, "mEIER"));
        QVERIFY(bearbeiter::passwortStimmt(DM1->tblBearb1, "geheim"));
        QVERIFY(!bearbeiter::passwortStimmt(DM1->tblBearb1, "GEHEIM"));
        QVERIFY(!bearbeiter::suche(DM1->tblBearb1, "Meie"));
        CloseTabelle(DM1->tblBearb1);

        f->adrdat().exec("UPDATE zugr1 SET bNBZ = 1, bBHL = 0 WHERE Bearbeiter = 'Meier'");
        // The UPDATE went past this cursor, so it has to be read again before anmelden takes the
        // switch from it.
        DM1->tblZgr3.refresh();
        bearbeiter::anmelden(DM1->tblPro1, DM1->tblZgr3, "Meier");
        QVERIFY(f->anmeldung().nurEigene);
        ui::testing::MessageScript m;
        QVERIFY(HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 1, true));
        QVERIFY(!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, 2, true));
        QCOMPARE(m.texts(), QStringList{"Zugriff ist nicht erlaubt!"});

        // Without a rights row: every right refused, silently, the rights editor's too; WD false.
        bearbeiter::anmelden(DM1->tblPro1, DM1->tblZgr3, "Ohne");
        QVERIFY(!f->anmeldung().nurEigene);
        for (int recht : {1, 64, 65, 100})
            QVERIFY(!HasZugriffsrecht(DM1->tblPro1, DM1->tblZgr3, quint16(recht), true));
        // Still the one message from right 2 above: the refusals for an editor without a rights
        // row add none.
        QCOMPARE(m.texts().size(), 1);
        ui::testing::DialogScript s;
        QCOMPARE(Fensterregister::instanz().zeige("TZugriffverwaltung1", nullptr), 0);
        QCOMPARE(s.opened(), QStringList());
    }

    // Outside tests the hash has libsodium's interactive cost, and its string keeps salt and cost.
    void hashMitVollerStaerke() {
        db::setPasswordHashCheap(false);
        const QString a = db::hashPassword("geheim"), b = db::hashPassword("geheim");
        // Set back before the first check, because a failing QVERIFY leaves the function at once
        // and the later tests would then run with the slow hash.
        db::setPasswordHashCheap(true);
        // The m value counts KiB, so 65536 stands for 64 MiB of memory.
        QVERIFY2(a.startsWith("$argon2id$") && a.contains("m=65536"), qPrintable(a));
        QVERIFY(a != b); // each with its own salt
        // The cheap setting is on again by now, yet the strong hash still verifies, because salt
        // and cost are read from the string itself.
        QVERIFY(db::verifyPassword(a, "geheim"));
        QVERIFY(!db::verifyPassword(a, "Geheim"));
        QVERIFY(!db::verifyPassword("geheim", "geheim")); // a value in clear is no hash
        QVERIFY(db::verifyPassword("", ""));
        QVERIFY(!db::verifyPassword("", "x"));
    }

    // The log-in picture needs at least one editor, since the log-in window doesn't open on an
    // empty table.
    void bildschirmfoto() {
        f->bearbeiter("Meier", "geheim");
        f->bearbeiter("Schulz", "geheim");
        f->bearbeiter("Wagner", "geheim");
        f->adrdat().exec("UPDATE a1bea SET VName = 'Anna' WHERE BName = 'Meier'");
        f->adrdat().exec("UPDATE a1bea SET VName = 'Bernd' WHERE BName = 'Schulz'");
        ui::testing::DialogScript s;
        zeigeListe([](QDialog* d) { SCREENSHOT_CHECK(d, "TBearbeiter1"); }, s);
        s.on("TGetBearbeiter1", [](QDialog* d) { SCREENSHOT_CHECK(d, "TGetBearbeiter1"); });
        Fensterregister::instanz().zeige("TGetBearbeiter1", nullptr);
    }
};

// QTEST_MAIN supplies the QApplication that the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestBearbeiter)
#include "test_bearbeiter.moc"
