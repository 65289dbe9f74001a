// A long session in the main window keeps no record of every step it took.
#include "MainWindowFixture.h"

#include "core/AdressDatei.h"
#include "platform/ui/MessageDlg.h"

#include <QtTest>

class TestSitzungsschritte : public QObject {
    Q_OBJECT

private slots:
    // 600 opens and closes of a file: the list of steps keeps the last ones, not 1,200.
    void schritteBleibenBegrenzt() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei(QStringLiteral("Kunden"));
        f.w->datenbanken().TdbDatabase5.exec(R"(INSERT INTO "Kunden" (Name, Adr1Lfdnr) VALUES ('Abel', 1))");
        for (int i = 0; i < 600; ++i) {
            f.w->OpenAdressDatei(QStringLiteral("Kunden"));
            f.w->CloseAdressDatei();
        }
        QVERIFY2(f.w->schritte().size() <= 1000, qPrintable(QString::number(f.w->schritte().size())));
        QCOMPARE(f.w->schritte().mid(f.w->schritte().size() - 2),
                 QStringList({"OpenAdressDatei", "CloseAdressDatei"}));
    }
};

QTEST_MAIN(TestSitzungsschritte)
#include "test_sitzungsschritte.moc"
