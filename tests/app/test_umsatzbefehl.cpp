// The main window's sales command with the windows the records library registers: date range,
// kind chooser, the kind's view over the filled work table, and everything released afterwards.
#include "core/Befehlsregister.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "records/Registrierung.h"
#include "records/ZeigUmsatz.h"

#include "core/AdressDatei.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Drives the sales command "Umsatzdaten1" from the date range to the finished view, once per data
// row. Umgebung prepares a main window with two customers and four sales; the test then lays down
// answers for the three dialogs, runs the command and compares what the last handler copied out of
// the view. The handlers must be registered before fuehreAus, because the dialogs open while it
// runs.
const QString kDatei = QStringLiteral("Kunden-Nord");

struct Umgebung {
    MainWindowFixture f;
    ui::testing::MessageScript msgs;
    // The address file must exist before rows go into its tables, and the rows go in before
    // OpenAdressDatei, so the window opens a file that is already filled.
    Umgebung() {
        f.w->FormActivate();
        CreateAdressDatei(kDatei);
        f.w->datenbanken().TdbDatabase5.exec(
            "INSERT INTO \"Kunden-Nord\" (Adr1Lfdnr, Firma1, Name, KdNr) VALUES "
            "(1, 'Alpha', 'Ahrens', 'K1'), (2, 'Beta', 'Brandt', 'K2')");
        // Both borders of March are occupied: 1 and 31 March count, 1 April does not. The expected
        // total is 10.5 + 20.25 + 4 = 34.75; the 99 would show up in it if the end date slipped.
        f.w->datenbanken().TdbDatabase4.exec(
            "INSERT INTO \"Kunden-Norduz\" (Adr1Lfdnr, Datum, Text, Betrag) VALUES "
            "(1, '2024-03-01', 'A', 10.5), (1, '2024-03-31', 'B', 20.25), (2, '2024-03-15', 'A', 4), "
            "(2, '2024-04-01', 'A', 99)");
        f.w->OpenAdressDatei(kDatei);
        // Drops what the setup may have reported, so the later check for no messages concerns the
        // command alone.
        msgs.clear();
    }
};

} // namespace

class TestUmsatzbefehl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registriereRecords(Fensterregister::instanz(), Befehlsregister::instanz()); }

    void salesCommandOpensTheChosenView_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("fenster");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QStringList>("kunden");
        // "einzeln" has one line per sale, so K1 appears twice; "gesamt" below folds the same
        // sales into one line per customer.
        QTest::newRow("einzeln") << 0 << "ZeigUmsGesEin1"
                                 << "Umsatzdaten einzeln von 01.03.2024 bis 31.03.2024"
                                 << QStringList{"K1", "K1", "K2"};
        QTest::newRow("gesamt") << 1 << "ZeigUmsGes1"
                                << "Umsatzdaten gesamt von 01.03.2024 bis 31.03.2024"
                                << QStringList{"K1", "K2"};
        QTest::newRow("Text") << 3 << "ZeigUmsText1"
                              << "Umsatzdaten Text von 01.03.2024 bis 31.03.2024"
                              << QStringList{"K1", "K1", "K2"};
    }
    void salesCommandOpensTheChosenView() {
        QFETCH(int, item);
        QFETCH(QString, fenster);
        QFETCH(QString, titel);
        QFETCH(QStringList, kunden);
        Umgebung u;
        QVERIFY(u.f.w->befehle().gebaut("Umsatzdaten1"));
        ui::testing::DialogScript s;
        s.on("GetDatum1", [](QDialog* d) {
            d->findChild<QDateEdit*>("DateEdit1")->setDate({2024, 3, 1});
            d->findChild<QDateEdit*>("DateEdit2")->setDate({2024, 3, 31});
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        s.on("UmsKdWahl1", [&](QDialog* d) {
            // The kinds count from 0 and the buttons from 1: item 3 clicks RadioButton4.
            d->findChild<QRadioButton*>(QString("RadioButton%1").arg(item + 1))->click();
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        QStringList gesehen;
        QString gesamt, gezeigterTitel;
        // The view is read while it is open and judged after the command has returned.
        s.on(fenster, [&](QDialog* d) {
            auto* w = static_cast<TZeigUmsatz*>(d);
            gezeigterTitel = w->windowTitle();
            gesamt = w->AdvEdit1->text();
            const int spalte = w->DBGrid1->columnOfField("Text8");
            for (int r = 0; r < w->DBGrid1->model()->rowCount(); ++r)
                gesehen << w->DBGrid1->model()->displayText(r, spalte);
        });
        u.f.w->befehle().fuehreAus("Umsatzdaten1");
        // Zero left means that the date range, the chooser and the expected view each really
        // opened.
        QCOMPARE(s.pendingHandlers(), 0);
        QCOMPARE(gezeigterTitel, titel);
        QCOMPARE(gesehen, kunden);
        QCOMPARE(gesamt, QString::fromUtf8("34,75\u00a0€"));
        QVERIFY(u.msgs.texts().isEmpty());
        QVERIFY(!DM1->tblDatei2.active());
        DM1->tblStamm2.first();
        // The chosen kind is stored in UmsAn under the same number as `item`.
        QCOMPARE(DM1->tblStamm2.fieldByName("UmsAn").asInteger(), item);
    }
};

QTEST_MAIN(TestUmsatzbefehl)
#include "test_umsatzbefehl.moc"
