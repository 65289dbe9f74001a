// The template chooser opened through the window register: it reads the registered forms itself,
// whatever the data module's cursors stand on, and hands the chosen file name back.
#include "printing/DruckFixture.h"

#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Auswahl.h"
#include "printing/Registrierung.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using ui::testing::DialogScript;

class TestVorlagenwahl : public QObject {
    Q_OBJECT
private slots:
    // 300 registered forms of five kinds; the cursor the chooser once read stands on another table.
    void chooserReadsItsOwnForms() {
        DruckFixture f(20);
        for (int i = 1; i <= 300; ++i)
            DruckFixture::registriere(QString("form%1.lst").arg(i, 3, 10, QChar('0')), 10 + i % 5);
        QVERIFY(OpenTabelle(DM1->tblTable1, "ADRDAT", "a1bea"));
        Fensterregister r;
        registrierePrinting(r);
        DialogScript s;
        QStringList gezeigt;
        s.on("DokuDruckvorlage1", [&](QDialog* d) {
            auto* l = d->findChild<QListWidget*>("ListBox1");
            for (int i = 0; i < l->count(); ++i)
                gezeigt << l->item(i)->text();
            l->setCurrentRow(2);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        AuswahlText = "alt";
        Fensterregister::Aufruf aufruf;
        aufruf.tag = 12;
        QCOMPARE(r.zeige("TDokuDruckvorlage1", aufruf), 12);
        QCOMPARE(gezeigt.size(), 60);
        QCOMPARE(gezeigt.first(), QString("form002.lst"));
        QCOMPARE(AuswahlText, QString("form012.lst"));
        // The cursor of the data module is left as it stood.
        QCOMPARE(DM1->tblTable1.tableName(), QString("a1bea"));
        QVERIFY(DM1->tblTable1.active());
        CloseTabelle(DM1->tblTable1);
    }

    // Cancelled, or no form of the kind: nothing is chosen; the printing windows' helper answers the same.
    void nothingChosen() {
        DruckFixture f(20);
        DruckFixture::registriere("eins.lst", 3);
        ui::testing::MessageScript msgs;
        DialogScript s;
        s.on("DokuDruckvorlage1", [](QDialog* d) { d->findChild<QPushButton*>("BtnAbr1")->click(); });
        AuswahlText = "alt";
        QCOMPARE(waehleDruckvorlage(nullptr, 3), QString());
        QCOMPARE(s.opened(), QStringList{"DokuDruckvorlage1"});
        s.on("DokuDruckvorlage1", [](QDialog* d) { d->reject(); });
        QCOMPARE(waehleDruckvorlage(nullptr, 7), QString());
        QCOMPARE(msgs.texts(),
                 QStringList{"keine Druckvorlage gefunden.\nLegen Sie bitte im Druckcenter eine "
                             "neue Druckvorlage an."});
    }
};

QTEST_MAIN(TestVorlagenwahl)
#include "test_vorlagenwahl.moc"
