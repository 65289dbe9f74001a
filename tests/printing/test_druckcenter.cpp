// The print centre: form kinds, view filter, keys, rights, scope and window state, delete and
// removal from the list, and the new-form dialog with the designer job, through the dialog seams.
#include "DruckFixture.h"
#include "Fokuszaehler.h"

#include "Screenshots.h"
#include "core/Fensterregister.h"
#include "core/report/LLJob.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Auswahl.h"
#include "printing/DruckCenter1.h"
#include "printing/Druckauftrag.h"
#include "printing/Formulare.h"
#include "printing/NewDCForm1.h"
#include "printing/Registrierung.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Shows the print centre modally; `tun` acts in it, then it closes as with Esc.
void imDruckcenter(const std::function<void(TDruckCenter1*)>& tun, DialogScript* script = nullptr) {
    // The script is built only when the caller passes none. Otherwise the handler joins the
    // caller's script, which may already hold the answers for dialogs opened from within the print
    // centre.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    // The handler must be in place before execModal, since it runs while that call blocks. It
    // takes `tun` by reference, so it must not run once this function has returned.
    s.on("DruckCenter1", [&](QDialog* d) { tun(static_cast<TDruckCenter1*>(d)); });
    TDruckCenter1 w;
    ui::execModal(&w);
}

// The key goes to the grid's view and not to the window or a button. A command is thus reached by
// its shortcut even when its button is disabled.
void taste(TDruckCenter1* w, Qt::Key k) {
    QTest::keyClick(w->DBGrid2->view(), k);
}

// The texts come in the order shown, so a test can compare the whole sequence, and an unexpected
// extra message fails it too.
QStringList texte(const MessageScript& m) {
    QStringList l;
    for (const auto& s : m.shown())
        l << s.text;
    return l;
}

// A view dialog answer: item `n` chosen and OK.
std::function<void(QDialog*)> ansicht(int n) {
    // `n` is copied because the returned function runs long after ansicht() has returned.
    return [n](QDialog* d) {
        static_cast<TDCAnsicht1*>(d)->setItemIndex(n);
        d->findChild<QPushButton*>("BtnOk1")->click();
    };
}

// The new-form dialog filled and confirmed.
std::function<void(QDialog*)> neuesFormular(const QString& name, int art,
                                            const QString& bezeichnung = QString()) {
    // Captures by value, as the arguments are usually temporaries of the caller and the function
    // runs only when the dialog opens.
    return [=](QDialog* d) {
        auto* f = static_cast<TNewDCForm1*>(d);
        f->AdvEdit2->setText(name);
        // A null description leaves the field as the dialog set it up, while an empty but non-null
        // string would overwrite it. newFormRow uses the null case.
        if (!bezeichnung.isNull()) f->AdvEdit3->setText(bezeichnung);
        f->setArt(art);
        // The click comes last because it takes in the fields as they stand. Callers read Tag and
        // the name field straight after it, so checking the input has to be finished when click()
        // returns.
        f->BtnSp1->click();
    };
}

} // namespace

// A slot ending in `_data` supplies the rows for the slot of the same name, which runs once per
// row. Tests that need tables declare their own DruckFixture first: locals die in reverse order,
// so scripts and windows are gone before the fixture. Values seen inside a modal window are mostly
// kept in locals and compared after it has closed.
class TestDruckcenter : public QObject {
    Q_OBJECT
private slots:
    // The base name is "x" throughout, so the `datei` column shows just the ending a kind gets.
    // Different kinds share one: 0, 12, 13, 16 and 17 all give .lst. An empty `datei` means the
    // kind has no file and the function must return false.
    void kinds_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("datei");
        QTest::newRow("address list") << 0 << "Adressliste"
                                      << "x.lst";
        QTest::newRow("index card") << 1 << "Adresskarteikarte"
                                    << "x.crd";
        QTest::newRow("label") << 2 << "Adressetikett"
                               << "x.lbl";
        QTest::newRow("birthday label") << 5 << "Geburtstagsetikett"
                                        << "x.lbl";
        QTest::newRow("serial card") << 7 << "Serienbriefkarteikarte"
                                     << "x.crd";
        QTest::newRow("day overview") << 12 << "Tagesübersichtsliste"
                                      << "x.lst";
        QTest::newRow("tasks") << 13 << "Aufgabenliste"
                               << "x.lst";
        QTest::newRow("documents") << 16 << "Dokumentenliste"
                                   << "x.lst";
        QTest::newRow("contact persons") << 17 << "Ansprechpartnerliste"
                                         << "x.lst";
        QTest::newRow("e-mail") << 21 << "eMail"
                                << "x.crd";
        // 14 and 18 are numbers without a form kind: no name, no ending, and not offered for new
        // forms.
        QTest::newRow("none 14") << 14 << ""
                                 << "";
        QTest::newRow("none 18") << 18 << ""
                                 << "";
    }
    void kinds() {
        QFETCH(int, art);
        QFETCH(QString, name);
        QFETCH(QString, datei);
        // Starts with a stale value to show that the result is overwritten even on failure: for
        // kind 14 the call returns false and "alt" must have become empty.
        QString ergebnis = "alt";
        QCOMPARE(formulare::ErweiterungNachArt("x", art, ergebnis), !datei.isEmpty());
        QCOMPARE(ergebnis, datei);
        QCOMPARE(GetDruckartName(art), name);
        // Having a name and an ending does not make a kind available for new forms. Kind 21 yields
        // "eMail" and x.crd, yet the expression is false for it, so it must be missing from the
        // list.
        QCOMPARE(formulare::neueFormularArten().contains(art), art <= 13 || art == 16 || art == 17);
    }

    // Through the window register with the file in the Aufruf, while the settings name another file and
    // the registry is closed: the opener opens the registry, the editors and that file's supplement and
    // secondary-address tables for the window and closes them afterwards.
    void ausDemRegister() {
        DruckFixture f(300);
        CreateAdressDatei("Archiv");
        for (auto [datei, art] : {std::pair{"a.lst", 0}, std::pair{"g.lst", 3}, std::pair{"d.lst", 16}})
            DruckFixture::registriere(datei, art);
        // The settings point to "Archiv" while the Aufruf below carries kDatei. The table names
        // expected later start with "Kunden-Nord", so they prove that the Aufruf wins.
        DruckFixture::setStamm2("ADatei", "Archiv");
        // Closed on purpose, so that finding the table active in the window shows the opener's
        // work and not a leftover of the set-up.
        DM1->tblDruckCenter1.close();
        Fensterregister r;
        registrierePrinting(r);
        DialogScript s;
        QStringList offen;
        // -1 cannot be a row count, so a handler that never ran is not mistaken for an empty grid.
        int zeilen = -1;
        s.on("DruckCenter1", [&](QDialog* d) {
            auto* w = static_cast<TDruckCenter1*>(d);
            // The tables are looked at while the window is open, because they are closed again
            // once it is gone. Names are collected in the order of this list, which the comparison
            // below relies on.
            for (db::Table* t :
                 {&DM1->tblDruckCenter1, &DM1->tblBearb1, &DM1->tblAdresse2, &DM1->tblNebenAdr2})
                if (t->active()) offen << t->tableName();
            zeilen = w->DBGrid2->model()->rowCount();
            d->reject();
        });
        Fensterregister::Aufruf aufruf;
        aufruf.datei = kDatei;
        // Blocks until the handler rejects the dialog, so the checks below see the state after the
        // opener has cleaned up.
        r.zeige("TDruckCenter1", aufruf);
        QCOMPARE(s.opened(), QStringList{"DruckCenter1"});
        QCOMPARE(offen, (QStringList{"a1dc", "a1bea", "Kunden-Nordzu", "Kunden-NordNn"}));
        QCOMPARE(zeilen, 3);
        for (db::Table* t : {&DM1->tblDruckCenter1, &DM1->tblBearb1, &DM1->tblAdresse2, &DM1->tblNebenAdr2})
            QVERIFY(!t->active());
    }

    // `item` is the position in the view dialog, not the form kind. Items 1 to 14 stand for kinds
    // 0 to 13 and item 15 for kind 16, so the birthday list of kind 3 is found under item 4. The
    // row counts belong to the four forms registered in viewFilter: two of kind 0, one of kind 3
    // and one of kind 16.
    void viewFilter_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("anzeige");
        QTest::addColumn<int>("zeilen");
        QTest::newRow("all") << 0 << "alle" << 4;
        QTest::newRow("lists") << 1 << "nur Liste" << 2;
        QTest::newRow("cards") << 2 << "nur Karteikarte" << 0;
        QTest::newRow("labels") << 3 << "nur Etikett" << 0;
        QTest::newRow("birthday list") << 4 << "nur Geburtstagsliste" << 1;
        QTest::newRow("birthday card") << 5 << "nur Geburtstagskarteikarte" << 0;
        QTest::newRow("birthday label") << 6 << "nur Geburtstagsetikett" << 0;
        QTest::newRow("serial list") << 7 << "nur Serienbriefliste" << 0;
        QTest::newRow("serial card") << 8 << "nur Serienbriefkarteikarte" << 0;
        QTest::newRow("serial label") << 9 << "nur Serienbriefetikett" << 0;
        QTest::newRow("appointments") << 10 << "nur Terminliste" << 0;
        QTest::newRow("contacts") << 11 << "nur Kontaktliste" << 0;
        QTest::newRow("resubmissions") << 12 << "nur Wiedervorlageliste" << 0;
        QTest::newRow("day overview") << 13 << "nur Tagesübersichtsliste" << 0;
        QTest::newRow("tasks") << 14 << "nur Aufgabenliste" << 0;
        QTest::newRow("documents") << 15 << "nur Dokumentenliste" << 1;
        // -1 stands for leaving the view dialog by its cancel button, after which the full list of
        // four stays.
        QTest::newRow("cancelled") << -1 << "alle" << 4;
    }
    void viewFilter() {
        QFETCH(int, item);
        QFETCH(QString, anzeige);
        QFETCH(int, zeilen);
        DruckFixture f;
        for (auto [datei, art] :
             {std::pair{"a.lst", 0}, std::pair{"b.lst", 0}, std::pair{"g.lst", 3}, std::pair{"d.lst", 16}})
            DruckFixture::registriere(datei, art);
        MessageScript m;
        DialogScript s;
        // The answer is scripted before the print centre opens, as the key press inside it brings
        // up the view dialog at once.
        if (item >= 0)
            s.on("DCAnsicht1", ansicht(item));
        else
            s.on("DCAnsicht1", [](QDialog* d) { d->findChild<QPushButton*>("BtnAbr1")->click(); });
        imDruckcenter(
            [&](TDruckCenter1* w) {
                // Returns only after the view dialog has been answered, so the filter is already
                // applied in the checks that follow.
                taste(w, Qt::Key_Z);
                // A kind without forms returns to the full list.
                QCOMPARE(w->AdvEdit1->text(), zeilen == 0 ? QString("alle") : anzeige);
                QCOMPARE(DM1->tblDruckCenter1.recordCount(), zeilen == 0 ? 4 : zeilen);
                // The count keeps what it showed before the view changed.
                QCOMPARE(w->GradientLabel1->text(), QString("4 Vorlage(n)"));
            },
            &s);
        // A kind without forms gives exactly one message, and a kind with forms or a cancelled
        // dialog gives none.
        QCOMPARE(texte(m), zeilen == 0 ? QStringList{"nichts gefunden"} : QStringList{});
        // Checks the text function directly as well, because the window itself shows "alle" for
        // every kind without forms and so would not reveal a wrong text there.
        if (item >= 0) QCOMPARE(formulare::ZeigeAnsichtText(item), anzeige);
    }

    void viewDialogItems() {
        DruckFixture f;
        TDCAnsicht1 d;
        QStringList items;
        for (auto* b : d.RadioGroup1->findChildren<QRadioButton*>())
            items << b->text();
        // The captions in the dialog are kept apart from the texts shown after a choice: item 1
        // reads "nur Adressliste" here, but ZeigeAnsichtText gives "nur Liste". Changing one does
        // not change the other.
        QCOMPARE(items.mid(0, 7), (QStringList{"alle", "nur Adressliste", "nur Adresskarteikarte",
                                               "nurAdressetikett", "nur Geburtstagsliste",
                                               "nur Geburtstagskarteikarte", "nur Geburtsagsetikett"}));
        // Seventeen buttons give the indexes 0 to 16. The rows of viewFilter go up to 15.
        QCOMPARE(items.size(), 17);
    }

    // On a full and on an empty registry; Eva lacks every right, so each command that asks one says so.
    void keys_data() {
        QTest::addColumn<bool>("voll");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<QStringList>("dialoge");
        const QStringList zugriff{"Zugriff ist nicht erlaubt!"};
        // Both states expect the same messages, so the right is checked before the question of
        // whether there is a form to act on.
        for (bool voll : {true, false}) {
            const char* r = voll ? "full " : "empty ";
            QTest::newRow(qPrintable(r + QString("Einfg")))
                << voll << int(Qt::Key_Insert) << zugriff << QStringList{};
            QTest::newRow(qPrintable(r + QString("Entf")))
                << voll << int(Qt::Key_Delete) << zugriff << QStringList{};
            QTest::newRow(qPrintable(r + QString("A"))) << voll << int(Qt::Key_A) << zugriff << QStringList{};
            QTest::newRow(qPrintable(r + QString("P"))) << voll << int(Qt::Key_P) << zugriff << QStringList{};
            QTest::newRow(qPrintable(r + QString("V"))) << voll << int(Qt::Key_V) << zugriff << QStringList{};
            // Changing the view asks no right, so the dialog opens even for a user without any,
            // and even over an empty registry.
            QTest::newRow(qPrintable(r + QString("Z")))
                << voll << int(Qt::Key_Z) << QStringList{} << QStringList{"DCAnsicht1"};
        }
    }
    void keys() {
        QFETCH(bool, voll);
        QFETCH(int, key);
        QFETCH(QStringList, meldungen);
        QFETCH(QStringList, dialoge);
        DruckFixture f;
        if (voll) DruckFixture::registriere("a.lst", 0);
        // Logs in with an empty set of rights, which is what turns the commands away.
        DruckFixture::anmelden({});
        RecordingJobs jobs;
        MessageScript m;
        DialogScript s;
        imDruckcenter([&](TDruckCenter1* w) { taste(w, Qt::Key(key)); }, &s);
        QCOMPARE(texte(m), meldungen);
        // The first dialog opened is the print centre itself, so it is skipped and only what the
        // key opened is compared.
        QCOMPARE(s.opened().mid(1), dialoge);
        QCOMPARE(jobs.records().size(), size_t(0));
        // Neither Insert nor Delete may have touched the registry when the right was refused.
        QCOMPARE(DruckFixture::registry().size(), voll ? 1 : 0);
    }

    // After "Keine Daten gefunden" the keyboard is on the template table, where a print run ends; the
    // reader hears it once.
    void focusOnTheTemplatesAfterTheMessage() {
        DruckFixture f(5);
        DruckFixture::registriere("serienbrief.lst", 6);
        MessageScript m;
        QString fokusDanach;
        int listeGenannt = -1;
        imDruckcenter([&](TDruckCenter1* w) {
            w->SpBtnPrint1->setFocus(Qt::TabFocusReason);
            // Focus arrives through the event loop, so this waits for it instead of checking once.
            // The space key below needs the button to have it.
            QTRY_VERIFY(w->SpBtnPrint1->hasFocus());
            // Counting starts only after the button has the focus. Earlier focus changes from
            // opening the window would otherwise spoil the expected count of one.
            Fokuszaehler fokus;
            QTest::keyClick(w->SpBtnPrint1, Qt::Key_Space);
            // Lets focus changes that are still queued after the message take effect before the
            // focus is read.
            QCoreApplication::processEvents();
            // Has to be read while the window is open, since closing it moves the focus away. The
            // result is kept as a string so that it can be compared outside.
            fokusDanach =
                QApplication::focusWidget() == w->DBGrid2->view() ? QStringLiteral("DBGrid2") : QString();
            listeGenannt = fokus.an(w->DBGrid2->view());
        });
        QCOMPARE(texte(m), QStringList{"Keine Daten gefunden"});
        QCOMPARE(fokusDanach, QString("DBGrid2"));
        // One means the table got the focus once. Two would have a screen reader announce it
        // twice, and -1 would mean the steps above did not run through.
        QCOMPARE(listeGenannt, 1);
    }

    // With every right, the empty registry's commands do nothing at all.
    void emptyRegistryWithRights() {
        DruckFixture f;
        RecordingJobs jobs;
        MessageScript m;
        DialogScript s;
        imDruckcenter(
            [&](TDruckCenter1* w) {
                // These commands need a form to act on and are disabled without one. Adding is the
                // way out of an empty registry and stays enabled.
                for (QToolButton* b :
                     {w->SpBtnPrint1, w->SpBtnPrev1, w->SpBtnView1, w->SpBtnDel1, w->SpBtnEdit1})
                    QVERIFY(!b->isEnabled());
                QVERIFY(w->SpBtnAdd1->isEnabled());
                // Disabled buttons do not stop the shortcuts, so each key has to cope with the
                // empty table itself: no message, no dialog and no print job.
                for (Qt::Key k : {Qt::Key_Delete, Qt::Key_A, Qt::Key_P, Qt::Key_V})
                    taste(w, k);
                QCOMPARE(w->GradientLabel1->text(), QString("0 Vorlage(n)"));
            },
            &s);
        QCOMPARE(texte(m), QStringList{});
        QCOMPARE(s.opened(), QStringList{"DruckCenter1"});
        QCOMPARE(jobs.records().size(), size_t(0));
    }

    void scopeAndWindowStateAfterReopening() {
        DruckFixture f;
        imDruckcenter([](TDruckCenter1* w) {
            QCOMPARE(w->druckUmfang(), 0);
            QVERIFY(!(w->windowState() & Qt::WindowMaximized));
            // The space key switches the scope from 0 to 1. The second window below must start
            // with 1 and switches back to 0, which covers both directions.
            taste(w, Qt::Key_Space);
            w->setWindowState(Qt::WindowMaximized);
        });
        QCOMPARE(DM1->tblStamm2.fieldByName("DruckAlles").asInteger(), 1);
        // DCState is true for a window that is not maximized. The first window closes maximized
        // and leaves false, the second closes in its normal size and leaves true.
        QCOMPARE(DM1->tblStamm2.fieldByName("DCState").asBoolean(), false);
        // This is a new window object, so scope and window state can only have come from the
        // stored settings.
        imDruckcenter([](TDruckCenter1* w) {
            QCOMPARE(w->druckUmfang(), 1);
            QVERIFY(w->windowState() & Qt::WindowMaximized);
            taste(w, Qt::Key_Space);
            QCOMPARE(w->druckUmfang(), 0);
            w->setWindowState(Qt::WindowNoState);
        });
        QCOMPARE(DM1->tblStamm2.fieldByName("DruckAlles").asInteger(), 0);
        QCOMPARE(DM1->tblStamm2.fieldByName("DCState").asBoolean(), true);
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        QVERIFY(QFile::exists(f.path("lokal/grd/DCenter1.grd")));
    }

    void remove_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("dateien"); // in the forms folder before
        QTest::addColumn<QStringList>("bleiben"); // still there afterwards
        QTest::addColumn<QString>("fehler");      // error box, if any
        // Files with the same base name go along with the form: liste.lsp and liste.lsv vanish
        // with liste.lst, while andere.lst stays.
        QTest::newRow("list with companions")
            << "liste.lst" << 0 << QStringList{"liste.lst", "liste.lsp", "liste.lsv", "andere.lst"}
            << QStringList{"andere.lst"} << "";
        QTest::newRow("label") << "etikett.lbl" << 2 << QStringList{"etikett.lbl", "etikett.lbp"}
                               << QStringList{} << "";
        // When the form's own file is missing, its companion is left alone and an error names the
        // path looked for. remove() puts the forms folder in place of %1.
        QTest::newRow("file missing") << "weg.crd" << 1 << QStringList{"weg.crp"} << QStringList{"weg.crp"}
                                      << "Datei <%1/weg.crd> nicht gefunden!";
        // Only the last part of a registered name counts: "../x.lst" is looked for as x.lst inside
        // the forms folder, which is why the error names that path.
        QTest::newRow("outside the folder")
            << "../x.lst" << 0 << QStringList{} << QStringList{} << "Datei <%1/x.lst> nicht gefunden!";
    }
    void remove() {
        QFETCH(QString, datei);
        QFETCH(int, art);
        QFETCH(QStringList, dateien);
        QFETCH(QStringList, bleiben);
        QFETCH(QString, fehler);
        DruckFixture f;
        for (const QString& d : dateien)
            f.datei(d);
        // A file of that name beside the forms folder is never reached.
        QFile aussen(f.path("x.lst"));
        // Opening for writing creates the file, which must still be there at the end in each row.
        QVERIFY(aussen.open(QIODevice::WriteOnly));
        aussen.close();
        DruckFixture::registriere(datei, art);
        // A second form that must survive. Its name also sorts after those of all the rows, so
        // first() below lands on the form under test.
        DruckFixture::registriere("zzz.lst", 0);
        RecordingJobs jobs;
        MessageScript m;
        // Answers are used up in order: the first question gets No, the second OK.
        m.answer(ui::mrNo).answer(ui::mrOk);
        imDruckcenter([&](TDruckCenter1* w) {
            DM1->tblDruckCenter1.first();
            taste(w, Qt::Key_Delete); // No: nothing happens
            QCOMPARE(DruckFixture::registry().size(), 2);
            taste(w, Qt::Key_Delete);
            QCOMPARE(w->GradientLabel1->text(), QString("1 Vorlage(n)"));
        });
        // The question quotes the name as registered, including a leading "../", unlike the error
        // text.
        QCOMPARE(m.shown().first().text, "Druckvorlage <" + datei + "> wirklich löschen?");
        // No is the default button, so a hasty Enter deletes nothing.
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        // The entry leaves the registry in all rows, even where the file was missing and an error
        // was shown.
        QCOMPARE(DruckFixture::registry(), QStringList{"zzz.lst"});
        QStringList da;
        for (const QString& d : dateien)
            if (f.gibt(d)) da << d;
        QCOMPARE(da, bleiben);
        QVERIFY(QFile::exists(f.path("x.lst")));
        const QStringList erwartet = fehler.isEmpty() ? QStringList{} : QStringList{fehler.arg(f.formulare)};
        // The first two messages are the two confirmations. What is left is the error, or nothing.
        QCOMPARE(texte(m).mid(2), erwartet);
    }

    void removeFromListOnly() {
        DruckFixture f;
        f.datei("brief.lst");
        DruckFixture::registriere("brief.lst", 0);
        MessageScript m;
        // The first trigger is declined and the second confirmed, which is why the same question
        // stands twice in the expected texts.
        m.answer(ui::mrNo).answer(ui::mrOk);
        DialogScript s;
        // Name "brief" with kind 0 gives brief.lst, the very file whose entry has just been
        // removed.
        s.on("NewDCForm1", neuesFormular("brief", 0));
        RecordingJobs jobs;
        imDruckcenter(
            [&](TDruckCenter1* w) {
                w->Formularnameausderlisteentfernen1->trigger();
                QCOMPARE(DruckFixture::registry().size(), 1);
                w->Formularnameausderlisteentfernen1->trigger();
                QCOMPARE(DruckFixture::registry().size(), 0);
                // Removing the last entry has to update the buttons at once, while the window is
                // still open.
                QVERIFY(!w->SpBtnDel1->isEnabled());
                // The name stays taken by its file.
                taste(w, Qt::Key_Insert);
            },
            &s);
        QCOMPARE(texte(m),
                 (QStringList{"Druckvorlage <brief.lst> aus der Liste entfernen?",
                              "Druckvorlage <brief.lst> aus der Liste entfernen?",
                              "Formular brief.lst ist schon vorhanden.\n\nGeben Sie Ihrem neuen Formular "
                              "einen anderen Namen.\n"}));
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        // Only the entry goes, the file stays on disk. That is also what makes the new form's name
        // clash, although the registry is empty by then.
        QVERIFY(f.gibt("brief.lst"));
        QCOMPARE(jobs.records().size(), size_t(0));
    }

    void removeFromListAsksRight37() {
        DruckFixture f;
        DruckFixture::registriere("brief.lst", 0);
        // The user has the four rights before 37 but not 37 itself, so none of them may stand in
        // for it. The refusal comes alone, without the question.
        DruckFixture::anmelden({33, 34, 35, 36});
        MessageScript m;
        imDruckcenter([](TDruckCenter1* w) { w->Formularnameausderlisteentfernen1->trigger(); });
        QCOMPARE(texte(m), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(DruckFixture::registry().size(), 1);
    }

    // `definiert` lists names that must be among the job's variables. It is not complete: further
    // names are allowed and the test itself rules some out by kind.
    void changeOpensTheDesigner_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("definiert");
        QTest::newRow("list") << 0 << QStringList{"Firma1", "Barcode_EAN13", "Seite"};
        QTest::newRow("label") << 2 << QStringList{"Firma1", "Barcode_EAN13"};
        QTest::newRow("e-mail") << 21 << QStringList{"Briefanrede"};
    }
    void changeOpensTheDesigner() {
        QFETCH(int, art);
        QFETCH(QStringList, definiert);
        DruckFixture f;
        QString datei;
        // Builds the name with the ending for the kind, so the three rows register form.lst,
        // form.lbl and form.crd.
        formulare::ErweiterungNachArt("form", art, datei);
        DruckFixture::registriere(datei, art);
        RecordingJobs jobs;
        imDruckcenter([](TDruckCenter1* w) { taste(w, Qt::Key_A); });
        QCOMPARE(jobs.records().size(), size_t(1));
        const auto& rec = jobs.last();
        // The recorded call holds the project type and the full path, so the designer must open
        // the registered file in the forms folder and with the type matching its kind.
        QVERIFY(rec.calls.contains(QString("designer(Designer, %1, %2)")
                                       .arg(GetDruckartProjekttyp(art))
                                       .arg(QDir(f.formulare).filePath(datei))));
        const QStringList namen = rec.variableNames();
        for (const QString& n : definiert)
            QVERIFY2(namen.contains(n), qPrintable(n));
        // An e-mail form gets no address columns, whereas list and label do.
        QCOMPARE(namen.contains("Firma1"), art != 21);
        // The own columns under the address file's names, nothing in front of them.
        QCOMPARE(namen.contains("Eigene24"), art != 21);
        QVERIFY(!namen.contains("LUmsatz"));
        // Only the list of kind 0 defines fields besides variables. The label and the e-mail form
        // work with variables alone.
        QCOMPARE(rec.fieldNames().isEmpty(), art != 0);
        QCOMPARE(rec.count("setOptionString"), 5);
        QVERIFY(rec.calls.contains("prohibitDesignerAction(524)"));
    }

    // ---- the new-form dialog
    void newFormNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("datei"); // empty: refused
        QTest::newRow("list") << "Kundenliste" << 0 << "Kundenliste.lst";
        // The endings follow the kind and never the typed name: kind 4 gives .crd, 8 gives .lbl
        // and 17 gives .lst. Hyphens and digits are allowed in a name.
        QTest::newRow("card with hyphen") << "Karte-2" << 4 << "Karte-2.crd";
        QTest::newRow("label") << "Etikett3x8" << 8 << "Etikett3x8.lbl";
        QTest::newRow("contact persons") << "Ansprech" << 17 << "Ansprech.lst";
        // From here on the names are refused: empty, with a blank, a dot or slash that could lead
        // out of the forms folder, or an umlaut.
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("blank") << "a b" << 0 << "";
        QTest::newRow("up a folder") << "../x" << 0 << "";
        QTest::newRow("slash") << "a/b" << 0 << "";
        QTest::newRow("umlaut") << "Müller" << 0 << "";
    }
    void newFormNames() {
        QFETCH(QString, name);
        QFETCH(int, art);
        QFETCH(QString, datei);
        DruckFixture f;
        RecordingJobs jobs;
        // The recorded designer acts as if the user had saved. Without that no form would be
        // registered, as newFormOutcomes shows.
        jobs.script().designerSaves = true;
        MessageScript m;
        // Neither outcome leaves -5 (refused gives 0, accepted 1), so the value also shows whether
        // the handler ran at all.
        int tag = -5;
        QString nameDanach;
        DialogScript s;
        // Wraps the usual answer to read the dialog's state right after the click, while the
        // dialog object still exists.
        s.on("NewDCForm1", [&](QDialog* d) {
            neuesFormular(name, art)(d);
            tag = static_cast<TNewDCForm1*>(d)->Tag;
            nameDanach = static_cast<TNewDCForm1*>(d)->AdvEdit2->text();
        });
        imDruckcenter([](TDruckCenter1* w) { taste(w, Qt::Key_Insert); }, &s);
        if (datei.isEmpty()) {
            QCOMPARE(texte(m), QStringList{"Ungültige Eingabe"});
            QCOMPARE(tag, 0);
            // A refused name is cleared from the field, and no job or registry entry comes of it.
            QCOMPARE(nameDanach, QString());
            QCOMPARE(jobs.records().size(), size_t(0));
            QCOMPARE(DruckFixture::registry(), QStringList{});
            return;
        }
        QCOMPARE(texte(m), QStringList{});
        QCOMPARE(tag, 1);
        QCOMPARE(DruckFixture::registry(), QStringList{datei});
        QVERIFY(f.gibt(datei));
        const auto& rec = jobs.last();
        QVERIFY(rec.calls.contains(QString("designer(Designer, %1, %2)")
                                       .arg(GetDruckartProjekttyp(art))
                                       .arg(QDir(f.formulare).filePath(datei))));
        // The new form's job registers no extension modules.
        QCOMPARE(rec.count("setOptionString"), 0);
    }

    void newFormRow_data() {
        QTest::addColumn<bool>("angemeldet");
        QTest::addColumn<QString>("bezeichnung"); // null: untouched
        QTest::addColumn<QString>("bearbeiter");
        QTest::addColumn<QString>("gespeichert");
        // An untouched description is stored as a single blank, not as an empty text. Without a
        // login the editor stays empty.
        QTest::newRow("untouched description") << false << QString() << ""
                                               << " ";
        QTest::newRow("logged in") << true << "Rundbrief Kunden"
                                   << "Eva"
                                   << "Rundbrief Kunden";
    }
    void newFormRow() {
        QFETCH(bool, angemeldet);
        QFETCH(QString, bezeichnung);
        QFETCH(QString, bearbeiter);
        QFETCH(QString, gespeichert);
        DruckFixture f;
        // Right 35 alone is enough to add a form.
        if (angemeldet) DruckFixture::anmelden({35});
        RecordingJobs jobs;
        jobs.script().designerSaves = true;
        DialogScript s;
        s.on("NewDCForm1", neuesFormular("Geburtstage", 3, bezeichnung));
        imDruckcenter(
            [](TDruckCenter1* w) {
                taste(w, Qt::Key_Insert);
                // Checked inside the window: count and buttons must follow the new form at once,
                // not only after reopening.
                QCOMPARE(w->GradientLabel1->text(), QString("1 Vorlage(n)"));
                QVERIFY(w->SpBtnPrint1->isEnabled());
            },
            &s);
        db::Table& t = DM1->tblDruckCenter1;
        t.first();
        QCOMPARE(t.recordCount(), 1);
        QCOMPARE(t.fieldByName("Dateiname").asString(), QString("Geburtstage.lst"));
        QCOMPARE(t.fieldByName("Art1").asString(), QString("Geburtstagsliste"));
        // The kind is stored twice, as its name in Art1 and as its number in Art2. The two have to
        // match.
        QCOMPARE(t.fieldByName("Art2").asInteger(), 3);
        QCOMPARE(t.fieldByName("Datum").asDate(), QDate::currentDate());
        QCOMPARE(t.fieldByName("Bearbeiter").asString(), bearbeiter);
        QCOMPARE(t.fieldByName("Bezeichnung").asString(), gespeichert);
    }

    // A form enters the registry only if the designer saved it. Closing without saving is no error
    // and gives no message, while a negative designer result does.
    void newFormOutcomes_data() {
        QTest::addColumn<bool>("speichert");
        QTest::addColumn<int>("designer");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<int>("zeilen");
        QTest::newRow("saved") << true << 0 << QStringList{} << 1;
        QTest::newRow("closed without saving") << false << 0 << QStringList{} << 0;
        QTest::newRow("designer fails") << false << -1 << QStringList{"Kann Designer nicht starten!"} << 0;
    }
    void newFormOutcomes() {
        QFETCH(bool, speichert);
        QFETCH(int, designer);
        QFETCH(QStringList, meldungen);
        QFETCH(int, zeilen);
        DruckFixture f;
        RecordingJobs jobs;
        jobs.script().designerSaves = speichert;
        jobs.script().designerResult = designer;
        MessageScript m;
        int tag = -5;
        DialogScript s;
        s.on("NewDCForm1", [&](QDialog* d) {
            neuesFormular("Neu1", 0)(d);
            tag = static_cast<TNewDCForm1*>(d)->Tag;
        });
        imDruckcenter([](TDruckCenter1* w) { taste(w, Qt::Key_Insert); }, &s);
        QCOMPARE(texte(m), meldungen);
        for (const auto& shown : m.shown())
            QCOMPARE(shown.type, ui::MsgType::Information);
        // Tag is 1 in all three cases: it says that the input was accepted, not that a form was
        // created.
        QCOMPARE(tag, 1);
        QCOMPARE(DruckFixture::registry().size(), zeilen);
    }

    void newFormExistingFileAndMissingFolder() {
        DruckFixture f;
        // Kind 1 gives .crd, so the name "Da" entered below meets this file. The file is not
        // registered, so its mere presence on disk is enough to refuse the name.
        f.datei("Da.crd");
        RecordingJobs jobs;
        MessageScript m;
        QString name;
        int tag = -5;
        DialogScript s;
        s.on("NewDCForm1", [&](QDialog* d) {
            auto* n = static_cast<TNewDCForm1*>(d);
            QCOMPARE(n->AdvEdit1->text(), f.formulare);
            neuesFormular("Da", 1)(d);
            // Read between the two attempts, because the second one fills the name field again.
            name = n->AdvEdit2->text();
            tag = n->Tag;
            QVERIFY(n->isVisible());
            // Without the forms folder: its message once, still open, no designer.
            QDir(f.formulare).removeRecursively();
            // "Neu" clashes with nothing, so this attempt gets past the name and fails on the
            // missing folder alone.
            neuesFormular("Neu", 1)(d);
            QVERIFY(n->isVisible());
        });
        imDruckcenter([](TDruckCenter1* w) { taste(w, Qt::Key_Insert); }, &s);
        QCOMPARE(name, QString());
        QCOMPARE(tag, 0);
        const QStringList t = texte(m);
        QCOMPARE(t.size(), 2);
        QCOMPARE(
            t[0],
            "Formular Da.crd ist schon vorhanden.\n\nGeben Sie Ihrem neuen Formular einen anderen Namen.\n");
        QVERIFY(t[1].startsWith("Kann Pfad " + f.formulare + " nicht finden.\n\n"));
        QCOMPARE(jobs.records().size(), size_t(0));
        QCOMPARE(DruckFixture::registry(), QStringList{});
    }

    void screenshots() {
        DruckFixture f;
        // Registers one form for each kind that can be newly made, so the pictures show all their
        // names.
        for (int art : formulare::neueFormularArten()) {
            QString datei;
            formulare::ErweiterungNachArt(QStringLiteral("Vorlage-%1").arg(art), art, datei);
            DruckFixture::registriere(datei, art);
            db::Table& t = DM1->tblDruckCenter1;
            // Moves to the row just registered, which has to be the last one for the texts to
            // reach the right form.
            t.last();
            t.edit();
            t.fieldByName("Art1").setAsString(GetDruckartName(art));
            t.fieldByName("Bezeichnung")
                .setAsString(QStringLiteral("Formular für %1").arg(GetDruckartName(art)));
            t.fieldByName("Bearbeiter").setAsString("Eva");
            t.post();
        }
        DialogScript s;
        // Fills in the name but does not confirm, so the picture shows the dialog in use and no
        // form is created.
        s.on("NewDCForm1", [](QDialog* d) {
            static_cast<TNewDCForm1*>(d)->AdvEdit2->setText("Rundschreiben");
            SCREENSHOT_CHECK(d, "druckcenter-neues-formular");
        });
        imDruckcenter(
            [](TDruckCenter1* w) {
                SCREENSHOT_CHECK(w, "druckcenter");
                w->resize(screenshots::within(w, QSize(1366, 768)));
                SCREENSHOT_CHECK(w, "druckcenter-1366x768");
                // Comes after the pictures of the print centre, as it opens the new-form dialog,
                // whose handler takes the remaining one.
                taste(w, Qt::Key_Insert);
            },
            &s);
    }
};

// Supplies main() with a GUI application for the widgets. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDruckcenter)
#include "test_druckcenter.moc"
