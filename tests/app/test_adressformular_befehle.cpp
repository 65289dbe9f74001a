// The address record commands of the main window with the real entry form: the list stands on the
// row the form wrote.
#include "core/AdressBestand.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"

#include "addresses/Feldzuordnung.h"
#include "addresses/Registrierung.h"
#include "core/AdressDatei.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QPushButton>
#include <QtTest>

// Runs three address commands by name against a list of 40 generated rows, with a scripted dialog
// handler typing into the real entry form and clicking its button. Each data row supplies the
// command plus the name and town to type. Afterwards the query that backs the list must stand on a
// record with those values, without any message having been shown.
class TestAdressformularBefehle : public QObject {
    Q_OBJECT
private slots:
    // The real entry form, saved with a few fields typed: the list stands on the row it wrote.
    void mitDemEingabeformular_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ort");
        QTest::newRow("neu") << "neueHauptadresse1"
                             << "Zander"
                             << "Ulm";
        QTest::newRow("Kopie") << "MBAdrCopy1"
                               << "Zuse"
                               << "Ulm";
        // The name equals that of the row located before the command runs, so of name and town
        // only the town differs, and the row count has to stay at 40.
        QTest::newRow("ändern") << "MBAdrChange1"
                                << "Name 7"
                                << "Hürth";
    }
    void mitDemEingabeformular() {
        QFETCH(QString, befehl);
        QFETCH(QString, name);
        QFETCH(QString, ort);
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden");
        db::Database& adr = f.w->datenbanken().TdbDatabase5;
        AdressBestand{adr, f.w->datenbanken().TdbDatabase4}.fuelle("Kunden", 40);
        f.w->OpenAdressDatei("Kunden");
        f.w->EnableMenues();
        // Drops messages from the setup, so the later emptiness check covers only what follows.
        msgs.clear();
        db::Query& q = DM1->tblQAdresse1;
        registriereAddresses(Fensterregister::instanz());
        // A failing QVERIFY or QCOMPARE returns from the function at once; the destructor still
        // removes these keys from the shared registry before the next data row registers them
        // again.
        struct Abmelden {
            ~Abmelden() {
                for (const char* k :
                     {"TNeueAdresse1", "TAdrNebenAdr1", "TVorgabeNeu1", "TAenderLfdnr1", "TAenderAdresse1"})
                    Fensterregister::instanz().remove(k);
            }
        } abmelden;
        f.w->SortListe("Name", true);
        QVERIFY(q.locate("Name", "Name 7"));
        QString nameEdit, ortEdit;
        // Takes the edit names from the form's own field mapping instead of fixing them here.
        for (const adressfelder::Paar& p : adressfelder::hauptzeile()) {
            if (p.spalte == "Name") nameEdit = p.control;
            if (p.spalte == "Ort") ortEdit = p.control;
        }
        ui::testing::DialogScript dialoge;
        // Must be in place before the command runs; the lambda captures locals by reference.
        dialoge.on("NeueAdresse1", [&](QDialog* d) {
            adressfelder::insFormular(d, {{nameEdit, name}, {ortEdit, ort}, {"AdvEdit13", "K-" + name}});
            d->findChild<QPushButton*>("BitBtnSpn1")->click();
        });
        f.w->befehle().fuehreAus(befehl);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join("|")));
        QCOMPARE(q.fieldByName("Name").asString(), name);
        QCOMPARE(q.fieldByName("Ort").asString(), ort);
        // Starting from 40 rows, new and copy each add one, giving 41.
        QCOMPARE(q.recordCount(), befehl == "MBAdrChange1" ? 40 : 41);
        // A new row carries a link number of its own, and the counter moved to it.
        QCOMPARE(adr.scalar("SELECT count(DISTINCT Adr1Lfdnr) FROM Kunden").toInt(), q.recordCount());
    }
};

QTEST_MAIN(TestAdressformularBefehle)
#include "test_adressformular_befehle.moc"
