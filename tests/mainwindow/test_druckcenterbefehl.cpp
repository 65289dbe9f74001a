// The main window's print-centre command: the print centre gets the open file in its Aufruf (its
// opener opens its tables) and they are closed afterwards; the list stands on its first address again.
#include "MainWindowFixture.h"

#include "core/AdressDatei.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageDlg.h"

#include <QAction>
#include <QtTest>

class TestDruckcenterBefehl : public QObject {
    Q_OBJECT
private slots:
    void opensThePrintCentreOnItsTables() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei(QStringLiteral("Kunden-Nord"));
        db::Database& adr = f.w->datenbanken().TdbDatabase5;
        // Three rows, N0 to N2 with Adr1Lfdnr 1 to 3, so the first and last address differ and a
        // cursor move shows.
        for (int i = 0; i < 3; ++i)
            adr.exec("INSERT INTO \"Kunden-Nord\" (Name, Adr1Lfdnr) VALUES (?, ?)", {},
                     {QString("N%1").arg(i), i + 1});
        f.w->OpenAdressDatei(QStringLiteral("Kunden-Nord"));
        QString datei;
        int aufrufe = 0;
        QWidget* eigner = nullptr;
        Attrappen fenster;
        // Takes the place of the print centre's window. It writes to locals by reference, so it
        // may run only while this test function does.
        fenster.add("TDruckCenter1", [&](const Fensterregister::Aufruf& a) {
            ++aufrufe;
            eigner = a.owner;
            datei = a.datei;
            // Leaves the list on its third address; the recNo() of 1 checked at the end then shows
            // that the command moved it back.
            DM1->tblQAdresse1.last();
            return 0;
        });
        // Needed before trigger(), which does nothing on a disabled action.
        f.w->EnableMenues();
        QAction* druck = f.w->action("MDPrint1");
        QVERIFY(druck->isEnabled());
        // Counted here so that messages from the setup do not matter: the command itself must add
        // none.
        const auto vorher = msgs.shown().size();
        druck->trigger();
        QCOMPARE(aufrufe, 1);
        QCOMPARE(eigner, static_cast<QWidget*>(f.w.get()));
        QCOMPARE(datei, QString("Kunden-Nord"));
        for (db::Table* t : {&DM1->tblDruckCenter1, &DM1->tblBearb1, &DM1->tblAdresse2, &DM1->tblNebenAdr2})
            QVERIFY(!t->active());
        QCOMPARE(DM1->tblQAdresse1.recNo(), 1);
        QCOMPARE(msgs.shown().size(), vorher);
    }
};

QTEST_MAIN(TestDruckcenterBefehl)
#include "test_druckcenterbefehl.moc"
