// The pick lists and preset-text lists, driven as a person would through the dialog seam on real
// tables of the shared database.
#include "Fokuszaehler.h"
#include "MasterdataFixture.h"
#include "Screenshots.h"
#include "core/Fensterregister.h"
#include "core/ModalFenster.h"
#include "core/Shared.h"
#include "masterdata/Auswahlliste1.h"
#include "masterdata/Modul.h"
#include "masterdata/Registrierung.h"
#include "masterdata/Stammlisten.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QLabel>
#include <QtTest>

using namespace seam;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Shows the list of that class on its component and runs `schritte` while it is open; answers Tag.
int zeigeListe(const QString& klasse, const std::function<void(QDialog*)>& schritte, DialogScript& script) {
    const stammlisten::Stammliste* art = stammlisten::liste(klasse);
    if (!art) qFatal("no list %s", qPrintable(klasse));
    TAuswahlliste1* instanz = nullptr;
    ModalFenster<TAuswahlliste1> dlg(instanz, new TAuswahlliste1(*art));
    script.on(QLatin1String(art->name), schritte);
    dlg.zeige();
    return dlg->Tag;
}

// Queues the entry dialog: types the text and presses OK; `offen` says whether it must stay open.
void eintragen(DialogScript& script, const char* name, const QString& text, const char* feldName = "Edit1",
               const char* ok = "BtnSp1", bool offen = false) {
    script.on(QLatin1String(name), [=](QDialog* d) {
        if (auto* e = d->findChild<QLineEdit*>(QLatin1String(feldName)))
            e->setText(text);
        else
            d->findChild<QPlainTextEdit*>(QLatin1String(feldName))->setPlainText(text);
        knopf(d, ok)->click();
        QCOMPARE(d->isVisible(), offen);
    });
}

// A double click as Qt's views see it: press and release, then the double click.
void doppelklick(QAbstractItemView* v, int zeile) {
    const QPoint p = v->visualRect(v->model()->index(zeile, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
}

} // namespace

class TestStammlisten : public QObject {
    Q_OBJECT

private slots:
    void init() { f = std::make_unique<MasterdataFixture>(); }
    void cleanup() { f.reset(); }

    // The catalogue delivers the lists with their first rows, countries with short codes.
    void ersteZeilen() {
        oeffneLand();
        QVERIFY(MasterdataFixture::texte(DM1->tblLand1).contains("Deutschland"));
        QVERIFY(LocateFeldwert(DM1->tblLand1, "Text", "Österreich", false, 0));
        QCOMPARE(DM1->tblLand1.fieldByName("Kurz").asString(), QString("AT"));
        MasterdataFixture::oeffne(stammdatenModul().tblBLand1, "a1blan");
        QCOMPARE(stammdatenModul().tblBLand1.recordCount(), 16);
        db::Table probe;
        for (const char* t : {"a1an", "a1ban", "a1gr", "a1zbd", "TitelVor", "gvor", "TGWahl", "AWahl",
                              "AbtWahl", "KtWahl", "WVLWahl", "a1tart", "GWMemo", "a1ort"})
            QVERIFY2(ExistsTabelle(probe, "ADRDAT", t), t);
    }

    // The whole protocol of one list on two different tables: empty table, new, duplicate warning,
    // empty text, change, delete with its question, take over by space and double click, Esc.
    void protokoll_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("warnung");
        QTest::newRow("Land") << "TChangeLand1"
                              << "a1lan"
                              << "NewLand1"
                              << "Das Land";
        QTest::newRow("Anrede") << "TChangeAnrede1"
                                << "a1an"
                                << "NewAnrede1"
                                << "Die Anrede";
    }
    void protokoll() {
        QFETCH(QString, klasse);
        QFETCH(QString, tabelle);
        QFETCH(QString, eintrag);
        QFETCH(QString, warnung);
        const stammlisten::Stammliste* art = stammlisten::liste(klasse);
        db::Table& t = art->tabelle();
        MasterdataFixture::oeffne(t, tabelle);
        MasterdataFixture::leere(t);
        const QByteArray ein = eintrag.toLatin1();

        MessageScript msg;
        DialogScript script;
        AuswahlText = "alt";
        int tag = zeigeListe(
            klasse,
            [&](QDialog* d) {
                QCOMPARE(d->windowTitle(), QString::fromUtf8(art->caption));
                QCOMPARE(AuswahlText, QString());
                for (const char* k : {"BtnDel1", "BtnEdit1", "Button1"})
                    QVERIFY(!knopf(d, k)->isEnabled());
                QCOMPARE(liste(d)->emptyText(), QString("<...keine Daten vorhanden...>"));
                // A, Entf and Space do nothing on the empty table.
                for (Qt::Key k : {Qt::Key_A, Qt::Key_Delete, Qt::Key_Space})
                    taste(d, k);
                QCOMPARE(script.opened().size(), 1);
                QVERIFY(msg.shown().isEmpty());
                QVERIFY(d->isVisible());

                // New: an empty text is refused, the dialog stays open; then "Frau" is written.
                script.on(eintrag, [&](QDialog* e) {
                    QCOMPARE(e->windowTitle(), QString("neu"));
                    QCOMPARE(e->findChild<QLabel*>("Label1")->text(), QString::fromUtf8(art->label));
                    QCOMPARE(feld(e, "Edit1")->maxLength(), 40);
                    knopf(e, "BtnSp1")->click();
                    QVERIFY(e->isVisible());
                    QCOMPARE(e->focusWidget(), feld(e, "Edit1"));
                    feld(e, "Edit1")->setText("Frau");
                    knopf(e, "BtnSp1")->click();
                    QVERIFY(!e->isVisible());
                });
                taste(d, Qt::Key_Insert);
                QCOMPARE(MasterdataFixture::texte(t), QStringList{"Frau"});
                for (const char* k : {"BtnDel1", "BtnEdit1", "Button1"})
                    QVERIFY(knopf(d, k)->isEnabled());

                // The same text again: warning; No keeps the dialog open, OK stores a second row.
                msg.answer(ui::mrNo);
                eintragen(script, ein, "Frau", "Edit1", "BtnSp1", true);
                taste(d, Qt::Key_Insert);
                QCOMPARE(msg.texts().last(),
                         warnung + "\n\nFrau\n\nist schon vorhanden.\nTrotzdem speichern?");
                QCOMPARE(msg.shown().last().type, ui::MsgType::Warning);
                QCOMPARE(t.recordCount(), 1);
                msg.answer(ui::mrOk);
                eintragen(script, ein, "Frau");
                knopf(d, "BtnNeu1")->click();
                QCOMPARE(t.recordCount(), 2);
                // Letter case and blanks make another text: no warning.
                const int meldungen = int(msg.shown().size());
                eintragen(script, ein, "frau");
                taste(d, Qt::Key_Insert);
                eintragen(script, ein, "   ");
                taste(d, Qt::Key_Insert);
                QCOMPARE(int(msg.shown().size()), meldungen);
                QCOMPARE(t.recordCount(), 4);
                QCOMPARE(t.fieldByName("Text").asString(), QString("   ")); // after new: the first row

                // Change with A: the current row, no duplicate test.
                QVERIFY(LocateFeldwert(t, "Text", "frau", false, 0));
                script.on(eintrag, [&](QDialog* e) {
                    QCOMPARE(e->windowTitle(), QString("ändern"));
                    QCOMPARE(feld(e, "Edit1")->text(), QString("frau"));
                    feld(e, "Edit1")->setText("Frau");
                    knopf(e, "BtnSp1")->click();
                });
                taste(d, Qt::Key_A);
                QCOMPARE(MasterdataFixture::texte(t).count("Frau"), 3);

                // Esc in the entry dialog saves nothing; the list stays open.
                script.on(eintrag, [&](QDialog* e) {
                    feld(e, "Edit1")->setText("Herr");
                    QTest::keyClick(feld(e, "Edit1"), Qt::Key_Escape);
                });
                taste(d, Qt::Key_Insert);
                QVERIFY(!MasterdataFixture::texte(t).contains("Herr"));
                QVERIFY(d->isVisible());

                // Delete: the question defaults to Nein; No keeps the row, OK deletes it.
                const int vorher = t.recordCount();
                msg.answer(ui::mrNo);
                taste(d, Qt::Key_Delete);
                QCOMPARE(msg.texts().last(), QString("...wirklich löschen?..."));
                QCOMPARE(msg.shown().last().type, ui::MsgType::Confirmation);
                QCOMPARE(msg.shown().last().buttons, ui::mbOk | ui::mbNo);
                QCOMPARE(msg.shown().last().defaultButton, int(ui::mbNo));
                QCOMPARE(t.recordCount(), vorher);
                msg.answer(ui::mrOk);
                knopf(d, "BtnDel1")->click();
                QCOMPARE(t.recordCount(), vorher - 1);

                // Space takes the current row over and closes the list.
                QVERIFY(LocateFeldwert(t, "Text", "Frau", false, 0));
                taste(d, Qt::Key_Space);
                QVERIFY(!d->isVisible());
            },
            script);
        QCOMPARE(tag, 1);
        QCOMPARE(AuswahlText, QString("Frau"));
        QVERIFY(script.unhandled().isEmpty());

        // Double click takes over too; Esc leaves Tag 0 and the texts as activation set them.
        tag = zeigeListe(
            klasse,
            [&](QDialog* d) {
                auto* v = liste(d);
                doppelklick(v, 0);
            },
            script);
        QCOMPARE(tag, 1);
        QCOMPARE(AuswahlText, t.fieldByName("Text").asString());
        tag = zeigeListe(
            klasse, [&](QDialog* d) { taste(d, Qt::Key_Escape); }, script);
        QCOMPARE(tag, 0);
        QCOMPARE(AuswahlText, QString());
        tag = zeigeListe(
            klasse, [&](QDialog* d) { knopf(d, "BtnAbr1")->click(); }, script);
        QCOMPARE(tag, 0);
    }

    // Countries: sorted by name in the view, the short code handed over, the caller's order back after.
    void land() {
        oeffneLand();
        DialogScript script;
        AuswahlKurz = "alt";
        const int tag = zeigeListe(
            "TChangeLand1",
            [&](QDialog* d) {
                SCREENSHOT_CHECK(d, "ChangeLand1");
                QCOMPARE(AuswahlKurz, QString());
                QCOMPARE(DM1->tblLand1.fieldByName("Text").asString(), QString("Belgien"));
                QCOMPARE(liste(d)->model()->index(2, 0).data().toString(), QString("Deutschland"));
                QVERIFY(LocateFeldwert(DM1->tblLand1, "Text", "Schweiz", false, 0));
                knopf(d, "Button1")->click();
            },
            script);
        QCOMPARE(tag, 1);
        QCOMPARE(AuswahlText, QString("Schweiz"));
        QCOMPARE(AuswahlKurz, QString("CH"));
        QCOMPARE(DM1->tblLand1.indexName(), QString());
        // A country without short code hands over "".
        DM1->tblLand1.append();
        DM1->tblLand1.fieldByName("Text").setAsString("Atlantis");
        DM1->tblLand1.post();
        zeigeListe(
            "TChangeLand1",
            [&](QDialog* d) {
                QVERIFY(LocateFeldwert(DM1->tblLand1, "Text", "Atlantis", false, 0));
                taste(d, Qt::Key_Space);
            },
            script);
        QCOMPARE(AuswahlText, QString("Atlantis"));
        QCOMPARE(AuswahlKurz, QString());
    }

    // An entry added by Einfg and OK is heard once, on its row of the list, as a reader would hear it.
    void einfuegenEineAnsage() {
        oeffneLand();
        DialogScript script;
        Fokuszaehler* zaehler = nullptr;
        QStringList gehoert;
        script.on("NewLand1", [&](QDialog* d) {
            feld(d, "Edit1")->setText("Neuland");
            zaehler->clear(); // what is heard from OK on
            knopf(d, "BtnSp1")->click();
        });
        zeigeListe(
            "TChangeLand1",
            [&](QDialog* d) {
                liste(d)->setFocus();
                QVERIFY(liste(d)->hasFocus());
                Fokuszaehler hier;
                zaehler = &hier;
                taste(d, Qt::Key_Insert);
                // The offscreen platform activates no window again when a dialog closes; a desktop does.
                if (!QApplication::focusWidget()) {
                    d->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(d));
                }
                QTest::qWait(50);
                QVERIFY(liste(d)->hasFocus());
                QCOMPARE(DM1->tblLand1.fieldByName("Text").asString(), QString("Neuland"));
                gehoert = hier.texte();
                d->reject();
            },
            script);
        QCOMPARE(script.pendingHandlers(), 0);
        QCOMPARE(gehoert, QStringList{"Neuland"});
    }

    // Where the lists differ: after a change the letter salutations return to the first row; a
    // declined deletion leaves the titles where they were; the payment terms allow 60 characters.
    void unterschiede() {
        MasterdataFixture::oeffne(stammdatenModul().tblBAnrede1, "a1ban");
        MessageScript msg;
        DialogScript script;
        zeigeListe(
            "TBAnrede1",
            [&](QDialog* d) {
                QVERIFY(LocateFeldwert(stammdatenModul().tblBAnrede1, "Text", "Liebe", false, 0));
                script.on("NewBAnrede1", [](QDialog* e) {
                    QCOMPARE(feld(e, "Edit1")->maxLength(), 60);
                    feld(e, "Edit1")->setText("Liebe Frau");
                    knopf(e, "BtnSp1")->click();
                });
                taste(d, Qt::Key_A);
                QCOMPARE(stammdatenModul().tblBAnrede1.fieldByName("Text").asString(), QString("Hallo"));
            },
            script);
        MasterdataFixture::oeffne(DM1->tblDatei2, "TitelVor", "TitelVor-00");
        zeigeListe(
            "TTitelVerwaltung1",
            [&](QDialog* d) {
                QVERIFY(LocateFeldwert(DM1->tblDatei2, "Text", "Prof.", false, 0));
                msg.answer(ui::mrNo);
                taste(d, Qt::Key_Delete);
                QCOMPARE(DM1->tblDatei2.fieldByName("Text").asString(), QString("Prof."));
            },
            script);
        QCOMPARE(DM1->tblDatei2.indexName(), QString("TitelVor-00"));
        CloseTabelle(DM1->tblDatei2);
    }

    // The preset texts: one list class on several tables, the entry dialog's label and warning the same
    // whatever table is open; the kinds of appointments take 20 characters; tasks ask without the dots.
    void vorgaben() {
        MessageScript msg;
        DialogScript script;
        for (const char* tabelle : {"KtWahl", "WVLWahl"}) {
            MasterdataFixture::oeffne(DM1->tblTGWahl1, tabelle, "TGWahl-00");
            zeigeListe(
                "TGrundWahl2",
                [&](QDialog* d) {
                    script.on("NewTGWahl1", [](QDialog* e) {
                        QCOMPARE(e->findChild<QLabel*>("Label1")->text(), QString("Grund"));
                        QCOMPARE(feld(e, "AdvEdit1")->maxLength(), 32767);
                        feld(e, "AdvEdit1")->setText("ABC");
                        knopf(e, "BtnSp1")->click();
                    });
                    taste(d, Qt::Key_Insert);
                    eintragen(script, "NewTGWahl1", "abc", "AdvEdit1");
                    taste(d, Qt::Key_Insert);
                    QVERIFY(msg.shown().isEmpty());
                    msg.answer(ui::mrOk);
                    eintragen(script, "NewTGWahl1", "abc", "AdvEdit1");
                    taste(d, Qt::Key_Insert);
                    QCOMPARE(msg.texts().last(),
                             QString("Diese Terminart\n\nabc\n\nist schon vorhanden.\nTrotzdem speichern?"));
                    // Enter in the grid of the reasons does nothing.
                    QTest::keyClick(liste(d), Qt::Key_Return);
                    QCOMPARE(d->focusWidget(), liste(d));
                    // Sorted by Text, whatever order the table has.
                    QCOMPARE(liste(d)->model()->index(0, 0).data().toString().toLower(), QString("abc"));
                    taste(d, Qt::Key_Space);
                },
                script);
            QCOMPARE(MasterdataFixture::texte(DM1->tblTGWahl1).size(), 3);
            QCOMPARE(DM1->tblTGWahl1.indexName(), QString("TGWahl-00"));
            CloseTabelle(DM1->tblTGWahl1);
            msg.clear();
        }
        MasterdataFixture::oeffne(DM1->tblTGWahl1, "AWahl", "TGWahl-00");
        zeigeListe(
            "TAufgabenauswahl1",
            [&](QDialog* d) {
                eintragen(script, "NewTGWahl1", "Angebot schreiben", "AdvEdit1");
                taste(d, Qt::Key_Insert);
                // Enter in the grid of the tasks moves the focus on.
                liste(d)->setFocus();
                QTest::keyClick(liste(d), Qt::Key_Return);
                QVERIFY(d->focusWidget() != liste(d));
                msg.answer(ui::mrNo);
                taste(d, Qt::Key_Delete);
                QCOMPARE(msg.texts().last(), QString("...wirklich löschen?"));
            },
            script);
        CloseTabelle(DM1->tblTGWahl1);
        MasterdataFixture::oeffne(stammdatenModul().tblTArt1, "a1tart");
        zeigeListe(
            "TTerminArt1",
            [&](QDialog* d) {
                script.on("NewTArt1", [](QDialog* e) { QCOMPARE(feld(e, "AdvEdit1")->maxLength(), 20); });
                taste(d, Qt::Key_Insert);
            },
            script);
        QVERIFY(script.unhandled().isEmpty());
    }

    // Reason texts of several lines: entered, shown whole, handed over with their line breaks; a text
    // saved and then left with Esc stays in MemoText; the layout file is written.
    void grundtexte() {
        QVERIFY(OpenTabelle(DM1->tblDatei4, "ADRDAT", "GWMemo"));
        MessageScript msg;
        DialogScript script;
        const QString text = "Rückruf erbeten\nzweite Zeile";
        int tag = zeigeListe(
            "TGrundWahlMemo1",
            [&](QDialog* d) {
                QVERIFY(!knopf(d, "BtnUebernahme1")->isEnabled()); // empty table: nothing to take
                taste(d, Qt::Key_Space);
                QVERIFY(d->isVisible());
                eintragen(script, "NeuGrundWahl1", text, "cxMemo1", "BtnOk1");
                knopf(d, "NewDokArt1")->click();
                msg.answer(ui::mrOk);
                eintragen(script, "NeuGrundWahl1", text, "cxMemo1", "BtnOk1");
                knopf(d, "NewDokArt1")->click();
                QCOMPARE(msg.texts().last(), "...schon vorhanden...\n\n" + text + "\n\nTrotzdem speichern?");
                taste(d, Qt::Key_Escape);
            },
            script);
        QCOMPARE(tag, 0);
        QCOMPARE(MemoText, text);
        grid::finishLayoutWrites(); // the closed window wrote its layout beside it
        QVERIFY(QFileInfo::exists(f->path("lokal/grd/GWMemo1.grd")));
        tag = zeigeListe(
            "TGrundWahlMemo1", [&](QDialog* d) { taste(d, Qt::Key_Space); }, script);
        QCOMPARE(tag, 1);
        QCOMPARE(MemoText, text);
        CloseTabelle(DM1->tblDatei4);
    }

    // Einfg, Entf and the space bar act whatever the shift state, in every list.
    void tastenMitUmschalt_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("index");
        const char* const listen[][3] = {
            {"TChangeLand1", "a1lan", ""},
            {"TChangeAnrede1", "a1an", ""},
            {"TBAnrede1", "a1ban", ""},
            {"TChangeBLand1", "a1blan", ""},
            {"TCGruppe1", "a1gr", ""},
            {"TZahlBd1", "a1zbd", ""},
            {"TTitelVerwaltung1", "TitelVor", "TitelVor-00"},
            {"TGlobVorgabe1", "gvor", "gvor-00"},
            {"TAbteilungWahl1", "AbtWahl", "TGWahl-00"},
            {"TAufgabenauswahl1", "AWahl", "TGWahl-00"},
            {"TGrundWahl2", "KtWahl", "TGWahl-00"},
            {"TTerminArt1", "a1tart", ""},
            {"TBemAWahl1", "KtWahl", ""},
            {"TGrundWahlMemo1", "GWMemo", ""},
        };
        for (const auto& l : listen)
            QTest::newRow(l[0]) << l[0] << l[1] << l[2];
    }
    void tastenMitUmschalt() {
        QFETCH(QString, klasse);
        QFETCH(QString, tabelle);
        QFETCH(QString, index);
        const stammlisten::Stammliste* art = stammlisten::liste(klasse);
        db::Table& t = art->tabelle();
        MasterdataFixture::oeffne(t, tabelle, index);
        if (t.isEmpty()) {
            t.append();
            t.fieldByName("Text").setAsString("Eintrag");
            t.post();
            t.first();
        }
        const QString eintrag = (art->art & stammlisten::kNDokument) ? QString("NDokument1")
                                                                     : QString::fromLatin1(art->eintrag.name);
        // The kind-name entry belongs to records: a stand-in of its name, opened by class name.
        Fensterregister::instanz().add("TNDokument1", [](QWidget* o) {
            auto* d = new QDialog(o);
            d->setObjectName("NDokument1");
            return d;
        });
        for (const Qt::KeyboardModifier umschalt : {Qt::ShiftModifier, Qt::ControlModifier}) {
            MessageScript msg;
            DialogScript script;
            const int tag = zeigeListe(
                klasse,
                [&](QDialog* d) {
                    script.on(eintrag, [](QDialog* e) { e->reject(); });
                    QTest::keyClick(liste(d), Qt::Key_Insert, umschalt);
                    QCOMPARE(script.opened().count(eintrag), 1);
                    msg.answer(ui::mrNo);
                    QTest::keyClick(liste(d), Qt::Key_Delete, umschalt);
                    QCOMPARE(msg.texts(), QStringList{QString::fromUtf8(art->loeschFrage)});
                    QTest::keyClick(liste(d), Qt::Key_Space, umschalt);
                    QVERIFY(!d->isVisible());
                },
                script);
            QCOMPARE(tag, 1);
        }
        Fensterregister::instanz().remove("TNDokument1");
        CloseTabelle(t);
    }

    // Every list is in the window register under its class name.
    void register_() {
        Fensterregister r;
        registriereMasterdata(r);
        for (const char* k :
             {"TChangeLand1", "TChangeAnrede1", "TBAnrede1", "TChangeBLand1", "TCGruppe1", "TZahlBd1",
              "TTitelVerwaltung1", "TGlobVorgabe1", "TAbteilungWahl1", "TAufgabenauswahl1", "TGrundWahl2",
              "TTerminArt1", "TBemAWahl1", "TGrundWahlMemo1", "TPlOrt1", "TNewPlOrt1", "TPlzMehrfach1"})
            QVERIFY2(r.contains(k), k);
        // Opened through the register on the Aufruf's table (its cursor left on another table), the list
        // shows that table sorted, answers its Tag and closes the table again.
        MasterdataFixture::oeffne(DM1->tblGruppe1, "a1an");
        DialogScript script;
        script.on("CGruppe1", [](QDialog* d) { taste(d, Qt::Key_Space); });
        Fensterregister::Aufruf aufruf;
        aufruf.tabelle = "a1gr";
        QCOMPARE(r.zeige("TCGruppe1", aufruf), 1);
        QCOMPARE(AuswahlText, QString("Interessent"));
        QVERIFY(!DM1->tblGruppe1.active());
        // A table that is not there is named; no list.
        MessageScript msg;
        aufruf.tabelle = "fehlt";
        QCOMPARE(r.zeige("TCGruppe1", aufruf), 0);
        QCOMPARE(script.opened(), QStringList{"CGruppe1"});
        QCOMPARE(msg.texts(), QStringList{"Datei fehlt nicht gefunden"});
    }

private:
    void oeffneLand() { MasterdataFixture::oeffne(DM1->tblLand1, "a1lan"); }
    std::unique_ptr<MasterdataFixture> f;
};

QTEST_MAIN(TestStammlisten)
#include "test_stammlisten.moc"
