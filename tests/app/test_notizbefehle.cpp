// The main window's note and picture commands open the real windows through the window register, as
// main() registers them: the note written into the address's supplement row, the picture shown.
#include "addresses/Adressbefehle.h"
#include "core/Befehlsregister.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "records/Registrierung.h"
#include "records/ZeigKdBild1.h"

#include "core/AdressDatei.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;

    Fixture() {
        w->FormActivate();
        CreateAdressDatei("Kunden");
        d5().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES ('Abel', 1), ('Berg', 2), ('Cramer', 3)");
        d4().exec("INSERT INTO Kundenzu (Adr1Lfdnr, ALfdnr, Notiz, Notiz2) VALUES (1, 1, 'Notiz Abel', 'Alt "
                  "Abel')");
        msgs.clear();
    }
    db::Database& d4() { return w->datenbanken().TdbDatabase4; }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    void befehl(const char* name) { w->befehle().fuehreAus(QLatin1String(name)); }
    void gehe(const char* name) { QVERIFY(DM1->tblQAdresse1.locate("Name", QLatin1String(name))); }
};

} // namespace

class TestNotizbefehle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        registriereRecords(Fensterregister::instanz());
        registriereAdressbefehle(Befehlsregister::instanz());
    }

    // The note of an address without a supplement row: the row is made, the editor shows it empty, and
    // the typed note lands in Notiz2 of that row.
    void notiz() {
        Fixture f;
        f.w->OpenAdressDatei("Kunden");
        f.gehe("Cramer");
        ui::testing::DialogScript dlgs;
        dlgs.on("ZeigeMemo1", [&](QDialog* d) {
            auto* memo = d->findChild<QPlainTextEdit*>("Memo1");
            QCOMPARE(memo->toPlainText(), QString());
            QTest::keyClicks(memo, "Termin vereinbaren");
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        f.befehl("cxDBMemo2DblClick");
        QCOMPARE(dlgs.opened(), QStringList{"ZeigeMemo1"});
        QCOMPARE(f.d4().scalar("SELECT Notiz2 || '|' || Notiz FROM Kundenzu WHERE Adr1Lfdnr = 3").toString(),
                 "Termin vereinbaren|");
        QCOMPARE(f.d4().scalar("SELECT Notiz2 FROM Kundenzu WHERE Adr1Lfdnr = 1").toString(), "Alt Abel");
        QVERIFY(!DM1->tblTable2.active());
    }

    // The picture of the current address opens in the viewer; a missing file gives its message.
    void bild() {
        Fixture f;
        const QString pfad = f.path("work/abel.png");
        QImage bild(300, 200, QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        QVERIFY(bild.save(pfad));
        f.d4().exec(QString("UPDATE Kundenzu SET AdrBild = '%1' WHERE Adr1Lfdnr = 1").arg(pfad));
        f.d4().exec(QString("INSERT INTO Kundenzu (Adr1Lfdnr, ALfdnr, AdrBild) VALUES (2, 2, '%1')")
                        .arg(f.path("work/fehlt.png")));
        f.w->OpenAdressDatei("Kunden");
        ui::testing::DialogScript dlgs;
        dlgs.on("ZeigKdBild1", [&](QDialog* d) {
            QCOMPARE(static_cast<TZeigKdBild1*>(d)->AdvPicture1->bild().size(), QSize(300, 200));
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        f.gehe("Abel");
        f.befehl("SpeedButton69");
        f.gehe("Berg");
        f.befehl("SpeedButton69");
        QCOMPARE(dlgs.opened(), QStringList{"ZeigKdBild1"});
        QCOMPARE(f.msgs.texts().size(), 1);
        QVERIFY(f.msgs.texts().first().contains(f.path("work/fehlt.png")));
    }
};

QTEST_MAIN(TestNotizbefehle)
#include "test_notizbefehle.moc"
