// The View menu commands that fill the turnover and birthday work tables, run whole.
#include "MainWindowFixture.h"
#include "mainwindow/Modul.h"
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The raw SQL in Umgebung spells out the names Kunden-Nord and Kunden-Norduz, so a changed value
// here must be changed there too.
const QString kDatei = QStringLiteral("Kunden-Nord");

// The windows of later subsystems, replaced for one test.
struct Fenster {
    // Answer of the kind chooser. The default -1 counts as cancelled, so a test that wants a view
    // must set it.
    int umsatzArt = -1;
    int monat = -1; // index 0..11
    QStringList gezeigt;
    // Stays -1 until a view has counted its work table.
    int zeilen = -1;
    Attrappen attrappen;
    Fenster() {
        // The handlers read the members when called, so a test can set its answers after
        // construction. They hold `this`, so the object must not be copied or moved.
        attrappen.add("TUmsKdWahl1", [this](const Fensterregister::Aufruf&) { return umsatzArt; });
        // A view gets kind, range, total and file in the Aufruf and reads AW2 itself.
        for (const char* ansicht : {"TZeigUmsGesEin1", "TZeigUmsGes1", "TZeigUmsText1"})
            attrappen.add(ansicht, [this, ansicht](const Fensterregister::Aufruf& a) {
                gezeigt << QString::number(a.tag) + ": " + a.caption + " (" + ansicht + ") " +
                               a.von.toString(Qt::ISODate) + ".." + a.bis.toString(Qt::ISODate) + " " +
                               QString::number(a.betrag) + " " + a.datei;
                // Counted while the view is showing: the command empties AW2 before it returns, so
                // a later count gives 0.
                zeilen = db::Database::byAlias("A1DAT")->scalar("SELECT COUNT(*) FROM AW2").toInt();
                return 0;
            });
        // The month question has no owner and starts with Tag -1.
        attrappen.add("TGetGebMonat1", [this](const Fensterregister::Aufruf& a) {
            // The whole && chain is the condition: a call with an owner, another tag or another
            // caption gets -2 instead of the month.
            return !a.owner && a.tag == -1 && a.caption == "Geburtstagsliste" ? monat : -2;
        });
        attrappen.add("TZeigGebDaten1", [this](const Fensterregister::Aufruf& a) {
            gezeigt << a.caption + " / " + a.datei;
            zeilen = db::Database::byAlias("A1DAT")->scalar("SELECT COUNT(*) FROM a1aw1").toInt();
            return 0;
        });
    }
};

// The handler runs only when the command opens the dialog, after this function has returned, hence
// the captures by value. A failed title check leaves just the handler, without pressing OK.
void bereich(ui::testing::DialogScript& s, QDate von, QDate bis) {
    s.on("GetDatum1", [=](QDialog* d) {
        QCOMPARE(d->windowTitle(), QString("Umsatzdaten"));
        d->findChild<QDateEdit*>("DateEdit1")->setDate(von);
        d->findChild<QDateEdit*>("DateEdit2")->setDate(bis);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

// The name goes into the SQL unquoted, so a table name with a hyphen would not work here.
int anzahl(const char* tabelle) {
    return db::Database::byAlias("A1DAT")
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabelle))
        .toInt();
}

struct Umgebung {
    MainWindowFixture f;
    ui::testing::MessageScript msgs;
    Umgebung() {
        f.w->FormActivate();
        CreateAdressDatei(kDatei);
        // Birthdays on both sides of a month's end, and one missing: March must find Alpha alone.
        f.w->datenbanken().TdbDatabase5.exec(
            "INSERT INTO \"Kunden-Nord\" (Adr1Lfdnr, Firma1, Name, GebDat) VALUES "
            "(1, 'Alpha', 'Ahrens', '1970-03-31'), (2, 'Beta', 'Brandt', '1980-04-01'), (3, 'Gamma', "
            "'Gross', NULL)");
        // Three lines fall in March 2024, one of them on its last day: 10.5 + 20.25 + 4 = 34.75.
        // The line of 1 April lies one day outside.
        f.w->datenbanken().TdbDatabase4.exec(
            "INSERT INTO \"Kunden-Norduz\" (Adr1Lfdnr, Datum, Text, Betrag) VALUES "
            "(1, '2024-03-01', 'A', 10.5), (1, '2024-03-31', 'B', 20.25), (2, '2024-03-15', 'A', 4), "
            "(2, '2024-04-01', 'A', 99)");
        f.w->OpenAdressDatei(kDatei);
        // Drops messages from the set-up, so the tests see only those of the command.
        msgs.clear();
    }
};

} // namespace

class TestStatistik : public QObject {
    Q_OBJECT
private slots:
    void umsatzWirdGefuelltGezeigtUndGeleert() {
        Umgebung u;
        Fenster fenster;
        fenster.umsatzArt = 1;
        // A run that ended early left a row behind.
        db::Database::byAlias("A1DAT")->exec("INSERT INTO AW2 (Adr1Lfdnr, Betrag) VALUES (7, 1)");
        ui::testing::DialogScript s;
        bereich(s, {2024, 3, 1}, {2024, 3, 31});
        u.f.w->Umsatzdaten1Click();
        QCOMPARE(fenster.gezeigt, QStringList{"1: Umsatzdaten gesamt von 01.03.2024 bis 31.03.2024 "
                                              "(TZeigUmsGes1) 2024-03-01..2024-03-31 34.75 Kunden-Nord"});
        // Three turnover lines match but belong to two addresses. The leftover row for address 7
        // would make the count 3.
        QCOMPARE(fenster.zeilen, 2);
        QCOMPARE(anzahl("AW2"), 0);
        QVERIFY(!DM1->tblTable2.active() && !DM1->tblDatei2.active());
        QVERIFY(u.msgs.texts().isEmpty());
    }

    void umsatzOhneArtOderOhneTrefferZeigtNichts() {
        Umgebung u;
        Fenster fenster;
        db::Database::byAlias("A1DAT")->exec("INSERT INTO AW2 (Adr1Lfdnr, Betrag) VALUES (7, 1)");
        {
            ui::testing::DialogScript s;
            bereich(s, {2024, 3, 1}, {2024, 3, 31});
            u.f.w->Umsatzdaten1Click(); // kind chooser cancelled
        }
        // The leftover row must go even when the kind chooser is cancelled.
        QCOMPARE(anzahl("AW2"), 0);
        // A valid kind this time, so only the empty range can keep the view from opening.
        fenster.umsatzArt = 0;
        {
            ui::testing::DialogScript s;
            bereich(s, {2023, 1, 1}, {2023, 12, 31});
            u.f.w->Umsatzdaten1Click(); // nothing in the range
        }
        QVERIFY(fenster.gezeigt.isEmpty());
        QVERIFY(u.msgs.texts().isEmpty());
        QVERIFY(!DM1->tblTable2.active());
    }

    void geburtstagslisteWirdGefuelltGezeigtUndGeleert() {
        Umgebung u;
        Fenster fenster;
        fenster.monat = 2; // March
        u.f.w->Geburtstagsliste1Click();
        QCOMPARE(fenster.gezeigt, QStringList{QString::fromUtf8("Geburtstagsliste - März / Kunden-Nord")});
        QCOMPARE(fenster.zeilen, 1);
        QCOMPARE(anzahl("a1aw1"), 0);
        // The question answers with an index from 0, the global counts from 1: index 2 becomes 3.
        QCOMPARE(GeburtsMonat, qint16(3));
        QVERIFY(!DM1->tblQTable2.active() && !hauptfensterModul().tblGebDat1.active());
        QVERIFY(u.msgs.texts().isEmpty());
    }

    void geburtstagslisteOhneMonatOderOhneTreffer() {
        Umgebung u;
        Fenster fenster;
        u.f.w->Geburtstagsliste1Click(); // month question cancelled
        QCOMPARE(GeburtsMonat, qint16(-1));
        QVERIFY(GeburtsMonatName.isEmpty());
        QVERIFY(u.msgs.texts().isEmpty());
        fenster.monat = 4; // May
        u.f.w->Geburtstagsliste1Click();
        // Unlike the turnover command, the birthday list reports an empty result. The chosen month
        // stays set.
        QCOMPARE(u.msgs.texts(), QStringList{"...nichts gefunden...\n"});
        QVERIFY(fenster.gezeigt.isEmpty());
        QCOMPARE(GeburtsMonat, qint16(5));
    }

    void ohneRechtGeschiehtNichts() {
        Umgebung u;
        Fenster fenster;
        // Both questions would get valid answers, so only the missing right can stop the commands.
        fenster.umsatzArt = 0;
        fenster.monat = 2;
        u.f.w->datenbanken().TdbDatabase3.exec("INSERT INTO zugr1 (Bearbeiter) VALUES ('Eva')");
        db::Table& pro = DM1->tblPro1;
        pro.first();
        pro.edit();
        // PName matches the Bearbeiter of the row added above, which sets no right. The other
        // tests leave both fields alone and their commands run.
        pro.fieldByName("PwVor").setAsBoolean(true);
        pro.fieldByName("PName").setAsString("Eva");
        pro.post();
        ui::testing::DialogScript s;
        QVERIFY(u.f.w->befehle().gebaut("Umsatzdaten1")); // hidden: reached through the table only
        QVERIFY(u.f.w->action("Geburtstagsliste1")->isEnabled());
        u.f.w->befehle().fuehreAus("Umsatzdaten1");
        u.f.w->action("Geburtstagsliste1")->trigger();
        // One refusal for each command: the action stays enabled, and the check comes when it
        // runs.
        QCOMPARE(u.msgs.texts(), (QStringList{"Zugriff ist nicht erlaubt!", "Zugriff ist nicht erlaubt!"}));
        QVERIFY(s.opened().isEmpty());
        QVERIFY(fenster.gezeigt.isEmpty());
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestStatistik)
#include "test_statistik.moc"
