// The target picker for copying addresses: lists the address files but hidden ones, refuses the file
// the copy reads from (handed in the Aufruf) under any spelling, hands the chosen name back.
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Fensterregister.h"
#include "exchange/HolCopyAdrDatei1.h"
#include "exchange/Registrierung.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

class TestHolCopyAdrDatei : public QObject {
    Q_OBJECT
private slots:
    void waehltZielUndLehntDieOffeneDateiAb_data() {
        QTest::addColumn<QString>("wahl");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("auswahl");
        QTest::addColumn<QStringList>("meldungen");
        const QStringList dieselbe{"Adresse kann nicht in dieselbe Datei kopiert werden.\n"};
        QTest::newRow("andere Datei") << "Archiv" << 1 << "Archiv" << QStringList{};
        // Refused, the picker stays open; Esc then closes it.
        QTest::newRow("offene Datei") << "kunden" << -1 << "" << dieselbe;
        QTest::newRow("abgebrochen") << "" << -1 << "" << QStringList{};
    }
    void waehltZielUndLehntDieOffeneDateiAb() {
        QFETCH(QString, wahl);
        QFETCH(int, tag);
        QFETCH(QString, auswahl);
        QFETCH(QStringList, meldungen);
        CoreFixture f;
        f.openAll();
        for (const char* d : {"kunden", "Archiv"})
            CreateAdressDatei(d);
        // A hidden table of the address database, as the program's own work tables are.
        f.dbs->TdbDatabase5.exec(R"(CREATE TABLE "~Temp" (Lfdnr INTEGER))");
        // The settings name another file than the one the copy reads from: the Aufruf decides.
        db::Table& st2 = DM1->tblStamm2;
        st2.setDatabaseName("A1DAT");
        st2.open();
        st2.first();
        st2.edit();
        st2.fieldByName("ADatei").setAsString("Archiv");
        st2.post();
        registriereExchange(Fensterregister::instanz());

        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        QStringList gelistet;
        dialoge.on("THolCopyAdrDatei1", [&](QDialog* d) {
            auto* liste = d->findChild<QListWidget*>("cxListBox1");
            for (int i = 0; i < liste->count(); ++i)
                gelistet << liste->item(i)->text();
            if (wahl.isEmpty()) {
                d->findChild<QPushButton*>("BtnAbr1")->click();
                return;
            }
            liste->setCurrentItem(liste->findItems(wahl, Qt::MatchExactly).value(0));
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        AuswahlText = "vorher";
        // The file the copy reads from, named with other letter case than in the database.
        Fensterregister::Aufruf aufruf;
        aufruf.datei = "KUNDEN";
        QCOMPARE(Fensterregister::instanz().zeige("THolCopyAdrDatei1", aufruf), tag);
        QCOMPARE(gelistet, (QStringList{"Archiv", "kunden"}));
        QCOMPARE(AuswahlText, auswahl);
        QCOMPARE(msgs.texts(), meldungen);
    }
};

QTEST_MAIN(TestHolCopyAdrDatei)
#include "test_holcopyadrdatei.moc"
