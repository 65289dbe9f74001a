// The View menu's "&Kontaktdaten..." and "&Dokumentdaten..." open the contact log and the document list
// of the range asked for, over the whole open file; the detail tabs show their rows again afterwards.
#include "mainwindow/MainWindowFixture.h"

#include "core/AdressDatei.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/Registrierung.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Runs two menu commands of the main window on a freshly filled address file and checks the
// windows they open. Each data row names a command, its window and the expected texts; a scripted
// range dialog answers with March 2024, and a second handler reads the window's count label and
// title. The same window is then opened directly through the register, with the range in the call
// and a different one in the shared dates.
const QString kDatei = QStringLiteral("Kunden-Sued");

} // namespace

class TestListenbefehle : public QObject {
    Q_OBJECT
private slots:
    // Goes into the program-wide register because the direct call at the end of the test uses that
    // same instance.
    void initTestCase() { registriereRecords(Fensterregister::instanz()); }

    // The window name stands without the leading "T" that the register expects. The unit starts
    // with a space because it is appended straight to the number, as in "123 Kontakte".
    void commandsOpenTheWindows_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("fenster");
        QTest::addColumn<QString>("einheit");
        QTest::addColumn<QString>("caption");
        QTest::newRow("contact log") << "Kontaktdaten1"
                                     << "ZeigAllKdKontakt1"
                                     << " Kontakte"
                                     << "Kontaktdaten von 01.03.2024 - bis 31.03.2024";
        QTest::newRow("document list") << "Dokumentdaten1"
                                       << "ZeigAllKdDoku1"
                                       << " Dokumente"
                                       << "Dokumentdaten von 01.03.2024 - bis 31.03.2024";
    }
    void commandsOpenTheWindows() {
        QFETCH(QString, befehl);
        QFETCH(QString, fenster);
        QFETCH(QString, einheit);
        QFETCH(QString, caption);
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        f.w->FormActivate();
        CreateAdressDatei(kDatei);
        db::Database& adr = f.w->datenbanken().TdbDatabase5;
        db::Database& neben = f.w->datenbanken().TdbDatabase4;
        for (int i = 1; i <= 40; ++i)
            adr.exec("INSERT INTO \"" + kDatei + "\" (Name, Firma1, Adr1Lfdnr) VALUES (?, ?, ?)", {},
                     {QString("Name %1").arg(i), QString("Firma %1").arg(i), 500 + i});
        // 240 contacts and documents over March and April.
        for (int i = 1; i <= 240; ++i) {
            // i % 61 runs from 0 to 60, so the dates go from 1 March to 30 April. In 240 rows the
            // offsets 1 to 30 come up four times and offset 0 three times: 123 rows in March, 117
            // in April.
            const QString datum = QDate(2024, 3, 1).addDays(i % 61).toString(Qt::ISODate);
            // 501 + i % 40 spreads the rows over all 40 addresses, six each, so a list limited to
            // one address would show at most 6.
            neben.exec("INSERT INTO \"" + kDatei +
                           "ko\" (Adr1Lfdnr, ALfdnr, Datum, Art) VALUES (?, ?, ?, 'Besuch')",
                       {}, {501 + i % 40, 501 + i % 40, datum});
            neben.exec("INSERT INTO \"" + kDatei +
                           "do\" (Adr1Lfdnr, ALfdnr, Anlage, Art) VALUES (?, ?, ?, 'Brief')",
                       {}, {501 + i % 40, 501 + i % 40, datum});
        }
        // Counted on the contacts but valid for the documents too, whose Anlage gets the same
        // dates. An upper bound is enough as no row lies before 1 March, and ISO dates compare
        // correctly as text.
        const int marz =
            neben.scalar("SELECT COUNT(*) FROM \"" + kDatei + "ko\" WHERE Datum <= '2024-03-31'").toInt();
        // Makes sure the range really cuts the data, so that an unfiltered list of 240 cannot
        // pass.
        QVERIFY(marz > 100 && marz < 200);
        f.w->OpenAdressDatei(kDatei);
        f.w->EnableMenues();
        msgs.clear();
        dialoge.on("StatDat1", [](QDialog* d) {
            d->findChild<QDateEdit*>("DateEdit1")->setDate(QDate(2024, 3, 1));
            d->findChild<QDateEdit*>("DateEdit2")->setDate(QDate(2024, 3, 31));
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        QString gesehen, titel;
        dialoge.on(fenster, [&](QDialog* d) {
            gesehen = d->findChild<QLabel*>("GradientLabel1")->text();
            titel = d->windowTitle();
        });
        // Shared texts no window reads stay as they were.
        AuswahlText = "unberührt";
        SQLText = "unberührt";
        QAction* a = f.w->action(befehl);
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QCOMPARE(gesehen, QString::number(marz) + einheit);
        QCOMPARE(titel, caption);
        QVERIFY2(msgs.texts().isEmpty(), qPrintable(msgs.texts().join(" | ")));
        QCOMPARE(AuswahlText, QString("unberührt"));
        QCOMPARE(SQLText, QString("unberührt"));
        // The window takes its range from the Aufruf, whatever the shared range says.
        DatumVon = QDate(2024, 4, 1);
        DatumBis = QDate(2024, 4, 30);
        // Emptied so that a window that does not open cannot pass with the text of the first run.
        gesehen.clear();
        dialoge.on(fenster, [&](QDialog* d) { gesehen = d->findChild<QLabel*>("GradientLabel1")->text(); });
        Fensterregister::Aufruf aufruf;
        aufruf.owner = f.w.get();
        aufruf.datei = kDatei;
        aufruf.von = QDate(2024, 3, 1);
        aufruf.bis = QDate(2024, 3, 31);
        Fensterregister::instanz().zeige("T" + fenster, aufruf);
        // The shared April range would give 117 here.
        QCOMPARE(gesehen, QString::number(marz) + einheit);
    }
};

QTEST_MAIN(TestListenbefehle)
#include "test_listenbefehle.moc"
