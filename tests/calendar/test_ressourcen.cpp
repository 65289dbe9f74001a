// The scheduler's resources: numbers drawn under the write lock, new, change and delete through the
// list window and its dialogs on real database files, and the user order following on close.
#include "Screenshots.h"
#include "ZweiArbeitsplaetze.h"
#include "ZweiZonen.h"
#include "core/CoreFixture.h"

#include "calendar/NewTerminRes1.h"
#include "calendar/Registrierung.h"
#include "calendar/ResSourceListe1.h"
#include "calendar/Ressourcen.h"
#include "calendar/TermResDel1.h"
#include "calendar/Terminhaken.h"
#include "core/Fensterregister.h"
#include "platform/db/Database.h"
#include "platform/db/FileCode.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/scheduler/ColorBox.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <set>

namespace {

using ressourcen::Ressource;

// Searches all levels below `d` by object name and type. A miss ends the whole run through
// qFatal(), since a QVERIFY here would only mark the test as failed and the caller would go on
// with a null pointer.
template <class W> W* kind(QWidget* d, const char* name) {
    W* w = d->findChild<W*>(QLatin1String(name));
    if (!w) qFatal("no %s", name);
    return w;
}

} // namespace

// The tests share `f`, which init() builds anew for each test and each data row, so every one
// starts with the single resource "Allgemein" as number 1 and the counter at 1. The window
// register, in contrast, is filled once for the whole run.
class TestRessourcen : public QObject {
    Q_OBJECT

    std::unique_ptr<CoreFixture> f;

    // Holds the resources, their number counter and the appointments; lokal() holds the user's own
    // order. Both references go stale when cleanup() drops the fixture.
    db::Database& adr() { return f->dbs->TdbDatabase3; }
    db::Database& lokal() { return f->dbs->TdbDatabase2; }
    // The last number given out, not the next one: with 1 here the next draw tries 2.
    qint64 zaehler() { return adr().scalar("SELECT Nummer FROM RessourceNr").toLongLong(); }

    // name=ID of every resource, in the order of their numbers.
    QStringList ressourcen() {
        db::Query q;
        q.setDatabase(&adr());
        q.setSql("SELECT ResourceName, ResourceID FROM ResourcesDev1 ORDER BY ResourceID");
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString() + "=" + q.field(1).asString();
        return out;
    }
    QStringList reihenfolge() {
        db::Query q;
        q.setDatabase(&lokal());
        // The rowid is the order itself; the table is read without any other sort key, so a
        // rewrite has to insert the rows in the order wanted.
        q.setSql("SELECT ResName, ResNr FROM a1termorder ORDER BY rowid");
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).asString() + "=" + q.field(1).asString();
        return out;
    }
    // Writes past the counter on purpose, as if the number had come from elsewhere; tests use it
    // to put taken numbers in the way.
    void ressource(qint64 id, const QString& name, int farbe) {
        adr().exec("INSERT INTO ResourcesDev1 (ResourceID, ResourceName, ResourceColor) VALUES (?, ?, ?)", {},
                   {id, name, farbe});
    }
    void termine(qint64 id, int n) {
        for (int i = 0; i < n; ++i)
            adr().exec(
                "INSERT INTO TerminDev1 (Caption, ResourceID, Start) VALUES (?, ?, '2025-03-10T09:00:00')",
                {}, {QStringLiteral("Termin %1").arg(i), id});
    }
    int termineVon(qint64 id) {
        return adr().scalar("SELECT COUNT(*) FROM TerminDev1 WHERE ResourceID = ?", {}, {id}).toInt();
    }
    // Shows the list through the register, as the main window's command does; `was` runs inside it.
    int liste(const std::function<void(TResSourceListe1*)>& was) {
        ui::testing::DialogScript dialoge;
        dialoge.on("TResSourceListe1", [&](QDialog* d) {
            auto* l = static_cast<TResSourceListe1*>(d);
            was(l);
            // Closes the list once `was` is done. The user order is brought up to date on this
            // close, so tests check it after liste() has returned.
            d->reject();
        });
        return Fensterregister::instanz().zeige("TResSourceListe1", nullptr);
    }
    static void stelleAuf(TResSourceListe1* l, const QString& name) {
        // A failure leaves only this helper. The test is marked as failed, but the caller goes on
        // with whatever row is current.
        QVERIFY(l->tblResListe1.locate("ResourceName", name));
    }

private slots:
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
        registriereCalendar(Fensterregister::instanz());
    }
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
    }
    // Needed before the next init(): make_unique builds the new fixture before the assignment
    // drops the old one, so without this two would exist at once.
    void cleanup() { f.reset(); }

    // The first free number above the counter; numbers below it are never given out again.
    void nummern_data() {
        QTest::addColumn<qint64>("zaehler");
        QTest::addColumn<QList<qint64>>("belegt");
        QTest::addColumn<qint64>("erwartet");
        QTest::newRow("next one") << qint64(1) << QList<qint64>{1} << qint64(2);
        // From 4 the candidates 5 and 6 are taken, so 7 is drawn.
        QTest::newRow("next two taken") << qint64(4) << QList<qint64>{1, 5, 6} << qint64(7);
        // 2 and 4 to 9 are free but lie below the counter, where a deleted resource may have left
        // appointments behind; the draw goes on to 11.
        QTest::newRow("gap below the counter") << qint64(10) << QList<qint64>{1, 3} << qint64(11);
        // The number after the counter is free, so 2 is drawn, not one above the highest taken.
        QTest::newRow("taken far above") << qint64(1) << QList<qint64>{1, 3, 4} << qint64(2);
    }
    void nummern() {
        QFETCH(qint64, zaehler);
        QFETCH(QList<qint64>, belegt);
        QFETCH(qint64, erwartet);
        // Removes "Allgemein", whose number 1 is among those each row inserts itself.
        adr().exec("DELETE FROM ResourcesDev1");
        for (qint64 id : belegt)
            ressource(id, QStringLiteral("R%1").arg(id), 0);
        adr().exec("UPDATE RessourceNr SET Nummer = ?", {}, {zaehler});
        // `ressourcen::` names the namespace although the class has a member function of that
        // name: in front of :: C++ ignores functions.
        QCOMPARE(ressourcen::naechsteNummer(adr()), erwartet);
        // `this->` is needed because QFETCH made a local variable of the same name.
        QCOMPARE(this->zaehler(), erwartet);
    }

    // Every candidate taken: no number, the counter stays; a counter table without its row gets one.
    void keineNummerFrei() {
        {
            db::Database::Transaction tx(adr(), true);
            // With the counter at 1 the candidates are 2 to kVersuche + 1, exactly as many as are
            // tried. One row fewer and a number would be found.
            for (int id = 2; id <= ressourcen::kVersuche + 1; ++id)
                ressource(id, QStringLiteral("R%1").arg(id), 0);
            tx.commit();
        }
        QCOMPARE(ressourcen::naechsteNummer(adr()), qint64(0));
        QCOMPARE(zaehler(), qint64(1));
        adr().exec("DELETE FROM RessourceNr");
        // Leaves 1, 2 and 3, so 4 is the first free number, and the missing counter row has to
        // come back holding it.
        adr().exec("DELETE FROM ResourcesDev1 WHERE ResourceID > 3");
        QCOMPARE(ressourcen::naechsteNummer(adr()), qint64(4));
        QCOMPARE(zaehler(), qint64(4));
    }

    // Two workstations draw at the same moment, each on its own connection: never the same number.
    void zweiVerbindungenZiehen() {
        const QString datei = adr().location();
        const int jeThread = 40;
        // One list per thread, so the two need no lock between them; they are read only after both
        // have finished.
        QList<qint64> ergebnisse[2];
        const auto fehler = zweiArbeitsplaetze(datei, [&](int i, db::Database& d) {
            for (int j = 0; j < jeThread; ++j)
                ergebnisse[i] << ressourcen::naechsteNummer(d);
        });
        // Checked before the numbers, so that an error on one connection shows up as its own text
        // and not merely as too few numbers.
        QCOMPARE(fehler[0], QString());
        QCOMPARE(fehler[1], QString());
        std::set<qint64> alle(ergebnisse[0].begin(), ergebnisse[0].end());
        alle.insert(ergebnisse[1].begin(), ergebnisse[1].end());
        // A set drops duplicates, so 80 entries mean 80 different numbers. With 2 as the lowest
        // and 81 as the highest there is no gap either, and no 0 from a failed draw.
        QCOMPARE(int(alle.size()), 2 * jeThread);
        QCOMPARE(*alle.begin(), qint64(2));
        QCOMPARE(*alle.rbegin(), qint64(2 * jeThread + 1));
        QCOMPARE(zaehler(), qint64(2 * jeThread + 1));
    }

    // A new resource through the list: the next number, the chosen colour, and the user order follows
    // once the list closes.
    void neueRessource() {
        ui::testing::MessageScript msgs;
        // With the counter at 4 and Bert on 5, the new resource has to get 6.
        adr().exec("UPDATE RessourceNr SET Nummer = 4");
        ressource(5, "Bert", 0x00FF00);
        liste([&](TResSourceListe1* l) {
            QCOMPARE(l->windowTitle(), QString("Ressourcenverwaltung für Termine"));
            QCOMPARE(l->DBGrid1->model()->rowCount(), 2);
            // Lives inside the outer script's handler while the list is open, and has to exist
            // before the click, which returns only when the inner dialog has closed.
            ui::testing::DialogScript innen;
            innen.on("TNewTerminRes1", [](QDialog* d) {
                QCOMPARE(d->windowTitle(), QString("neue Daten"));
                auto* farbe = kind<scheduler::ColorBox>(d, "cxColorComboBox1");
                // A new resource starts with a colour no other one has.
                QVERIFY(farbe->color() != 0xFFE0C0 && farbe->color() != 0x00FF00);
                kind<QLineEdit>(d, "Edit1")->setText("Carla");
                farbe->setColor(0x112233);
                kind<QPushButton>(d, "BtnSp1")->click();
            });
            l->SpBtnNeu1Click();
            QCOMPARE(l->DBGrid1->model()->rowCount(), 3);
            // The list is read again and its cursor stands on the new row.
            QCOMPARE(l->tblResListe1.fieldByName("ResourceName").asString(), QString("Carla"));
            QCOMPARE(reihenfolge(), QStringList{"Allgemein=1"}); // not before the list closes
        });
        QCOMPARE(ressourcen(), (QStringList{"Allgemein=1", "Bert=5", "Carla=6"}));
        QCOMPARE(adr().scalar("SELECT ResourceColor FROM ResourcesDev1 WHERE ResourceID = 6").toInt(),
                 0x112233);
        QCOMPARE(zaehler(), qint64(6));
        // Bert was never in the user's order and comes in on the same close, as the order is
        // matched against all resources and not just the new one.
        QCOMPARE(reihenfolge(), (QStringList{"Allgemein=1", "Bert=5", "Carla=6"}));
        QCOMPARE(msgs.texts(), QStringList());
    }

    // Names that a resource bears already, in any case, are refused; the window stays open.
    void doppelterName_data() {
        QTest::addColumn<QString>("vorhanden");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<bool>("abgelehnt");
        QTest::newRow("upper case") << "Allgemein"
                                    << "ALLGEMEIN" << true;
        // SQLite's NOCASE folds ASCII letters only, so a check that relied on it would let this
        // name pass.
        QTest::newRow("umlaut in other case") << "Müller"
                                              << "MÜLLER" << true;
        // Case is ignored, but ä and a stay different letters.
        QTest::newRow("same letters without umlaut") << "Bär"
                                                     << "Bar" << false;
        QTest::newRow("longer name") << "Allgemein"
                                     << "Allgemeine" << false;
    }
    void doppelterName() {
        QFETCH(QString, vorhanden);
        QFETCH(QString, neu);
        QFETCH(bool, abgelehnt);
        // "Allgemein" is in every fresh file already; a second row of that name would spoil the
        // comparison.
        if (vorhanden != "Allgemein") ressource(7, vorhanden, 0x0000FF);
        const QStringList vorher = ressourcen();
        // A refused name must not use up a number: the name is checked before the draw. The colour
        // question in leerUndFarbeAbgelehnt() comes after it.
        const qint64 zaehlerVorher = zaehler();
        ui::testing::MessageScript msgs;
        bool offen = false;
        ui::testing::DialogScript dialoge;
        dialoge.on("TNewTerminRes1", [&](QDialog* d) {
            kind<QLineEdit>(d, "Edit1")->setText(neu);
            kind<QPushButton>(d, "BtnSp1")->click();
            offen = d->isVisible();
            if (abgelehnt) QCOMPARE(kind<QLineEdit>(d, "Edit1")->text(), QString());
        });
        Fensterregister::instanz().zeige("TNewTerminRes1", nullptr);
        if (abgelehnt) {
            QVERIFY(offen);
            QCOMPARE(msgs.texts(), QStringList{"...Name/Bezeichnung " + neu + " ist schon vorhanden..."});
            QCOMPARE(ressourcen(), vorher);
            QCOMPARE(zaehler(), zaehlerVorher);
        } else {
            QVERIFY(!offen);
            QCOMPARE(ressourcen().size(), vorher.size() + 1);
        }
    }

    // An empty name, and the colour question answered "Nein": nothing appended, but the drawn number
    // stays used.
    void leerUndFarbeAbgelehnt() {
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("TNewTerminRes1", [&](QDialog* d) {
            kind<QPushButton>(d, "BtnSp1")->click();
            QCOMPARE(msgs.texts(), QStringList{"...Feld Name/Bezeichnung ist leer..."});
            QVERIFY(d->isVisible());
            kind<QLineEdit>(d, "Edit1")->setText("Dora");
            kind<scheduler::ColorBox>(d, "cxColorComboBox1")->setColor(0xFFE0C0); // Allgemein's
            msgs.clear();
            // Queued before the click, since the question is answered while the click is still
            // running.
            msgs.answer(ui::mrNo);
            kind<QPushButton>(d, "BtnSp1")->click();
            QCOMPARE(msgs.texts(), QStringList{"...Farbe ist schon vorhanden, trotzdem weiter?..."});
            QCOMPARE(msgs.shown().first().buttons, ui::mbOk | ui::mbNo);
            QVERIFY(d->isVisible());
        });
        // Closed without a save, the window answers -1.
        QCOMPARE(Fensterregister::instanz().zeige("TNewTerminRes1", nullptr), -1);
        QCOMPARE(ressourcen(), QStringList{"Allgemein=1"});
        // The counter went from 1 to 2 although no row was added. Gaps in the numbers are
        // therefore normal.
        QCOMPARE(zaehler(), qint64(2));
    }

    // A change writes name and colour of the current row, without a duplicate check.
    void aendern() {
        ui::testing::MessageScript msgs;
        ressource(2, "Bert", 0x00FF00);
        liste([&](TResSourceListe1* l) {
            stelleAuf(l, "Bert");
            ui::testing::DialogScript innen;
            innen.on("TNewTerminRes1", [](QDialog* d) {
                QCOMPARE(d->windowTitle(), QString("Daten ändern"));
                QCOMPARE(kind<QLineEdit>(d, "Edit1")->text(), QString("Bert"));
                QCOMPARE(kind<scheduler::ColorBox>(d, "cxColorComboBox1")->color(), 0x00FF00);
                // Differs from "Allgemein" only in case. doppelterName() sees such a name refused
                // for a new resource; here it is written without a message.
                kind<QLineEdit>(d, "Edit1")->setText("allgemein");
                kind<scheduler::ColorBox>(d, "cxColorComboBox1")->setColor(0x445566);
                kind<QPushButton>(d, "BtnSp1")->click();
            });
            l->SpBtnEdit1Click();
        });
        QCOMPARE(ressourcen(), (QStringList{"Allgemein=1", "allgemein=2"}));
        QCOMPARE(adr().scalar("SELECT ResourceColor FROM ResourcesDev1 WHERE ResourceID = 2").toInt(),
                 0x445566);
        // The entry is matched by number, so the user's order shows the new name.
        QCOMPARE(reihenfolge(), (QStringList{"Allgemein=1", "allgemein=2"}));
        QCOMPARE(msgs.texts(), QStringList());
    }

    // The last resource stays: the notice, and no choice is offered.
    void letzteBleibt() {
        ui::testing::MessageScript msgs;
        termine(1, 2);
        QStringList geoeffnet;
        liste([&](TResSourceListe1* l) {
            // Without a handler it just records windows. The list is copied out because the script
            // ends with this block.
            ui::testing::DialogScript innen;
            l->SpBtnDel1Click();
            geoeffnet = innen.opened();
        });
        QCOMPARE(geoeffnet, QStringList());
        QCOMPARE(msgs.texts(), QStringList{"...min. ein Benutzer muss stehen bleiben, um mit der "
                                           "Terminverwaltung arbeiten zu können..."});
        QCOMPARE(ressourcen(), QStringList{"Allgemein=1"});
        QCOMPARE(termineVon(1), 2);
        // Checked again under the lock, for two workstations deleting at once.
        QCOMPARE(ressourcen::loeschen(adr(), 1, true).ergebnis, ressourcen::Loeschung::Letzte);
        QCOMPARE(termineVon(1), 2);
    }

    // Deleting the selected one of several, alone or with exactly its appointments.
    void loeschen_data() {
        // 0 deletes the resource alone, 1 its appointments too, -1 leaves through the cancel
        // button.
        QTest::addColumn<int>("wahl");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<int>("uebrig");
        // The three appointments stay and still bear number 2, which now has no resource.
        QTest::newRow("resource alone") << 0 << QStringList() << 3;
        QTest::newRow("with its appointments") << 1 << QStringList{"...3 Termine gelöscht..."} << 0;
        QTest::newRow("cancelled") << -1 << QStringList() << 3;
    }
    void loeschen() {
        QFETCH(int, wahl);
        QFETCH(QStringList, meldungen);
        QFETCH(int, uebrig);
        ui::testing::MessageScript msgs;
        ressource(2, "Bert", 0x00FF00);
        ressource(3, "Carla", 0x0000FF);
        // Three, two and one appointments for the three resources, so a deletion that hits the
        // wrong one shows in the counts.
        termine(2, 3);
        termine(3, 2);
        termine(1, 1);
        liste([&](TResSourceListe1* l) {
            stelleAuf(l, "Bert");
            ui::testing::DialogScript innen;
            innen.on("TTermResDel1", [&](QDialog* d) {
                QCOMPARE(d->windowTitle(), QString("Löschen"));
                // The milder choice, the resource alone, is preset.
                QVERIFY(kind<QRadioButton>(d, "RadioButton1")->isChecked());
                if (wahl < 0) {
                    kind<QPushButton>(d, "BtnAbr1")->click();
                    return;
                }
                kind<QRadioButton>(d, wahl == 1 ? "RadioButton2" : "RadioButton1")->setChecked(true);
                kind<QPushButton>(d, "BtnSp1")->click();
            });
            l->SpBtnDel1Click();
            QCOMPARE(l->DBGrid1->model()->rowCount(), wahl < 0 ? 3 : 2);
        });
        QCOMPARE(msgs.texts(), meldungen);
        QCOMPARE(ressourcen(), wahl < 0 ? (QStringList{"Allgemein=1", "Bert=2", "Carla=3"})
                                        : (QStringList{"Allgemein=1", "Carla=3"}));
        QCOMPARE(termineVon(2), uebrig);
        QCOMPARE(termineVon(3), 2);
        QCOMPARE(termineVon(1), 1);
        // Cancelling changes no resource, yet closing the list still adds Bert and Carla to the
        // order, which held only "Allgemein".
        QCOMPARE(reihenfolge(), wahl < 0 ? (QStringList{"Allgemein=1", "Bert=2", "Carla=3"})
                                         : (QStringList{"Allgemein=1", "Carla=3"}));
    }

    // A failure of the engine deletes nothing and shows its message in the details.
    void loeschenScheitert() {
        ui::testing::MessageScript msgs;
        ressource(2, "Bert", 0x00FF00);
        termine(2, 4);
        // Stops the delete of the resource itself, while the appointments could still be deleted.
        // It fires only because initTestCase() switched on code stored in the file.
        adr().exec(
            "CREATE TRIGGER nein BEFORE DELETE ON ResourcesDev1 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
        liste([&](TResSourceListe1* l) {
            stelleAuf(l, "Bert");
            ui::testing::DialogScript innen;
            innen.on("TTermResDel1", [](QDialog* d) {
                kind<QRadioButton>(d, "RadioButton2")->setChecked(true);
                kind<QPushButton>(d, "BtnSp1")->click();
            });
            l->SpBtnDel1Click();
        });
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QVERIFY(msgs.shown().first().text.startsWith("...die Ressource Bert wurde nicht gelöscht..."));
        QVERIFY(msgs.shown().first().details.contains("gesperrt"));
        QCOMPARE(ressourcen(), (QStringList{"Allgemein=1", "Bert=2"}));
        // The appointments were chosen for deletion too. All four are still there, so both deletes
        // have to stand or fall together.
        QCOMPARE(termineVon(2), 4);
    }

    // The user order keeps its order, drops what is gone, and adds new resources at its end.
    void reihenfolgeFolgt() {
        lokal().exec("DELETE FROM a1termorder");
        // One row for each case: 3 under an old name, 9 without a resource, 1 unchanged, and 3 a
        // second time.
        lokal().exec("INSERT INTO a1termorder (ResName, ResNr, ResFarbe) VALUES ('Carla alt', 3, 1), "
                     "('Weg', 9, 2), ('Allgemein', 1, 3), ('Carla doppelt', 3, 4)");
        ressource(3, "Carla", 0x0000FF);
        ressource(2, "Bert", 0x00FF00);
        kalender::folgeRessourcen(lokal(), adr());
        // Carla keeps her first place under the current name, 9 and the second 3 are gone, and
        // Bert goes to the end although his number is lower than Carla's.
        QCOMPARE(reihenfolge(), (QStringList{"Carla=3", "Allgemein=1", "Bert=2"}));
        // The colour is taken over from the resource as well, replacing the 1 stored above.
        QCOMPARE(lokal().scalar("SELECT ResFarbe FROM a1termorder WHERE ResNr = 3").toInt(), 0x0000FF);
    }

    // The three windows with four resources.
    void bilder() {
        ui::testing::MessageScript msgs;
        ressource(2, "Bert Brückner", 0x00FF00);
        ressource(3, "Besprechungsraum", 0x0000FF);
        ressource(4, "Firmenwagen", 0x8FB4F0);
        liste([&](TResSourceListe1* l) {
            QCOMPARE(l->DBGrid1->model()->rowCount(), 4);
            QVERIFY(l->SpBtnEdit1->isEnabled() && l->SpBtnDel1->isEnabled());
            SCREENSHOT_CHECK(l, "ressourcen_liste");
            // Neither handler presses a button that saves, so the count at the end still has to be
            // four.
            ui::testing::DialogScript innen;
            innen.on("TNewTerminRes1", [](QDialog* d) {
                kind<QLineEdit>(d, "Edit1")->setText("Bert Brückner");
                SCREENSHOT_CHECK(d, "ressourcen_neu");
            });
            innen.on("TTermResDel1", [](QDialog* d) { SCREENSHOT_CHECK(d, "ressourcen_loeschen"); });
            l->SpBtnNeu1Click();
            l->SpBtnDel1Click();
        });
        QCOMPARE(ressourcen().size(), 4);
    }
};

ZWEI_ZONEN_MAIN(TestRessourcen)
#include "test_ressourcen.moc"
