// The main window's commands that open the contact-person windows, on a real address file: the list of
// the current address from the menu and the speed button, the tab's "Neu" and "Bearbeiten" through
// the entry dialog, and the two serial-flag items with their right.
#include "addresses/Adressbefehle.h"
#include "core/AdressDatei.h"
#include "core/Anmeldung.h"
#include "core/Befehlsregister.h"
#include "core/Zugriff.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/AdrAnsprech1.h"
#include "records/AnspSetzSBrief1.h"
#include "records/NeuAnsprechPart1.h"
#include "records/Registrierung.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// The hyphen is why the statements put the table names in double quotes: bare, SQL would read
// Kunden-Nord as a subtraction.
const QString kDatei = QStringLiteral("Kunden-Nord");

struct Fixture : MainWindowFixture {
    MessageScript msgs;
    Fixture() {
        w->FormActivate();
        CreateAdressDatei(kDatei);
        d5().exec(
            R"(INSERT INTO "Kunden-Nord" (Name, Firma1, Adr1Lfdnr) VALUES ('Abel', 'A', 1), ('Berg', 'B', 2))");
        // The contact persons lie in the other database, in a table named after the file plus
        // "as". Both link columns hold the address number, 1 for Abel and 2 for Berg. The letter
        // flags start mixed (0/nein, 1/ja, 0/ja), so no flag state holds for all three rows from
        // the start.
        d4().exec(R"(INSERT INTO "Kunden-Nordas" (ALfdnr, Adr1Lfdnr, Name, SEBrief, SEBriefA)
                     VALUES (1, 1, 'Anna', 0, 'nein'), (1, 1, 'Adam', 1, 'ja'), (2, 2, 'Bea', 0, 'ja'))");
        w->OpenAdressDatei(kDatei);
        w->EnableMenues();
        w->Button1Click(); // sorted by name: Abel first
        // Drops whatever messages opening the file produced, so that texts() later holds only
        // those of the command under test.
        msgs.clear();
    }
    db::Database& d4() { return w->datenbanken().TdbDatabase4; }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    void gehe(const QString& name) { QVERIFY(DM1->tblQAdresse1.locate("Name", name)); }
    // The condition goes into the SQL as plain text, so "1" counts the whole table and string
    // literals need their own quotes in the argument.
    int anzahl(const QString& wo) {
        return d4()
            .scalar(QStringLiteral(R"(SELECT COUNT(*) FROM "Kunden-Nordas" WHERE %1)").arg(wo))
            .toInt();
    }
    void anmelden(const QList<int>& rechte) { bearbeiterAnmelden("Anna", rechte); }
};

} // namespace

class TestAnsprechBefehle : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first Fixture brings up a main window, so the handlers already stand
    // in the shared registries by then.
    void initTestCase() {
        registriereAdressbefehle(Befehlsregister::instanz());
        registriereRecords(Fensterregister::instanz(), Befehlsregister::instanz());
    }

    // Menu item and speed button are active and show the current address's contact persons.
    void listeDerAdresse_data() {
        QTest::addColumn<QString>("befehl");
        QTest::newRow("Menü") << "AnsprechpartnerfrdieaktuelleAdresse1";
        QTest::newRow("Knopf") << "SpBtnAnsprechP1";
    }
    void listeDerAdresse() {
        QFETCH(QString, befehl);
        Fixture f;
        QVERIFY(f.w->befehle().gebaut(befehl));
        DialogScript s;
        QStringList namen;
        // One handler per expected opening: the command runs twice, first on Abel and then on
        // Berg.
        for (int i = 0; i < 2; ++i)
            s.on("AdrAnsprech1", [&](QDialog* d) {
                auto* w = static_cast<TAdrAnsprech1*>(d);
                QStringList l;
                for (w->tblQDatei1.first(); !w->tblQDatei1.eof(); w->tblQDatei1.next())
                    l << w->tblQDatei1.fieldByName("Name").asString();
                // The table's own order is not under test; sorted, the names read "Adam,Anna"
                // although Anna was inserted first.
                l.sort();
                namen << l.join(",");
            });
        f.gehe("Abel");
        f.w->befehle().fuehreAus(befehl);
        f.gehe("Berg");
        f.w->befehle().fuehreAus(befehl);
        QCOMPARE(namen, QStringList({"Adam,Anna", "Bea"}));
    }

    // The tab's "Neu" saves a contact person of the current address; "Bearbeiten" changes the tab's row.
    void tabNeuUndBearbeiten() {
        Fixture f;
        f.gehe("Berg");
        DialogScript s;
        // Registered before the command runs, because the dialog is worked from inside fuehreAus,
        // which returns only after the handler has clicked.
        s.on("NeuAnsprechPart1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("neuer Ansprechpartner"));
            auto* e = static_cast<TNeuAnsprechPart1*>(d);
            QTest::keyClicks(e->AdvEdit2, "Brandt");
            e->BitBtnSpn1->click();
        });
        f.w->befehle().fuehreAus("SpeedButton21");
        // Berg's number 2 must arrive in both link columns, although the dialog was given nothing
        // but a name.
        QCOMPARE(f.anzahl("Name = 'Brandt' AND Adr1Lfdnr = 2 AND ALfdnr = 2"), 1);
        QVERIFY(DM1->tblAnsprech1.active());
        // "Bearbeiten" takes the row on which the tab's table stands, so the test moves from
        // wherever the insert left it to Bea.
        QVERIFY(DM1->tblAnsprech1.locate("Name", "Bea"));
        s.on("NeuAnsprechPart1", [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Ansprechpartner bearbeiten"));
            auto* e = static_cast<TNeuAnsprechPart1*>(d);
            QCOMPARE(e->AdvEdit2->text(), QString("Bea"));
            e->AdvEdit2->setText("Beate");
            e->BitBtnSpn1->click();
        });
        f.w->befehle().fuehreAus("SpeedButton22");
        // Zero pending handlers proves that both dialogs opened, and so that the comparisons
        // inside the handlers ran at all.
        QCOMPARE(s.pendingHandlers(), 0);
        QCOMPARE(f.anzahl("Name = 'Beate' AND Adr1Lfdnr = 2"), 1);
        // Three rows from the fixture plus Brandt make 4; a higher count would mean that the edit
        // inserted a row instead of changing Bea's.
        QCOMPARE(f.anzahl("1"), 4);
        QVERIFY(!DM1->tblTable2.active());
    }

    // The two serial-flag items open their dialogs on the open file's contact persons.
    void serienflagsAlle() {
        Fixture f;
        QVERIFY(f.w->befehle().action("SerienbrieffralleAnsprechpartnersetzen1")->isEnabled());
        DialogScript s;
        // Both window names lead to the same class. Here the box is ticked, which has to write 1
        // and "ja"; the mail dialog below is confirmed as it opens and has to write 0 and "nein".
        s.on("AnspSetzSBrief1", [](QDialog* d) {
            auto* e = static_cast<TAnspSetzSerie*>(d);
            e->cxCheckBox1->setChecked(true);
            e->BtnSp1->click();
        });
        s.on("AnspSetzsemail1", [](QDialog* d) { static_cast<TAnspSetzSerie*>(d)->BtnSp1->click(); });
        f.w->befehle().fuehreAus("SerienbrieffralleAnsprechpartnersetzen1");
        f.w->befehle().fuehreAus("SereineMailfralleAnsprechpartnersetzen1");
        QCOMPARE(s.pendingHandlers(), 0);
        QCOMPARE(f.msgs.texts(), QStringList(2, "...fertig..."));
        // All 3 rows must match in all four columns, whichever address they belong to and whatever
        // flags they had before.
        QCOMPARE(f.anzahl("SEBrief = 1 AND SEBriefA = 'ja' AND SEMail = 0 AND SEMailA = 'nein'"), 3);
    }

    // They ask right 104, as the list window's serial-flag button does.
    void serienflagsRecht() {
        Fixture f;
        // Someone is logged in with rights, only not with 104, so both items must refuse before a
        // dialog opens.
        f.anmelden({24, 25});
        DialogScript s;
        f.w->befehle().fuehreAus("SerienbrieffralleAnsprechpartnersetzen1");
        f.w->befehle().fuehreAus("SereineMailfralleAnsprechpartnersetzen1");
        QCOMPARE(s.opened(), QStringList());
        QCOMPARE(f.msgs.texts(), QStringList(2, "Zugriff ist nicht erlaubt!"));
        // The same window after a new login with 104 alone: the opening is enough here, so the
        // handler just rejects the dialog.
        f.anmelden({104});
        s.on("AnspSetzSBrief1", [](QDialog* d) { d->reject(); });
        f.w->befehle().fuehreAus("SerienbrieffralleAnsprechpartnersetzen1");
        QCOMPARE(s.opened(), QStringList{"AnspSetzSBrief1"});
    }
};

QTEST_MAIN(TestAnsprechBefehle)
#include "test_ansprech_befehle.moc"
