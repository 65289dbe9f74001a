#include "platform/ui/ProgressDialog.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QtTest>

class TestProgressDialog : public QObject {
    Q_OBJECT
private slots:
    void appearsOnlyForLongWorkAndCancels() {
        ui::ProgressDialog p(nullptr, QStringLiteral("Adressen werden markiert ..."), 300);
        for (int i = 0; i <= 100; ++i)
            p.schritt(i, 1000);
        // Short work shows nothing.
        QVERIFY(!p.dialog());
        QVERIFY(!p.abgebrochen());
        QThread::msleep(350);
        p.schritt(101, 1000);
        QVERIFY(p.dialog());
        QVERIFY(p.dialog()->isVisible());
        QCOMPARE(p.dialog()->value(), 101);
        QVERIFY(!p.abgebrochen());
        auto* abbrechen = p.dialog()->findChild<QPushButton*>();
        QVERIFY(abbrechen);
        QCOMPARE(abbrechen->text(), QStringLiteral("Abbrechen"));
        abbrechen->click();
        QVERIFY(p.abgebrochen());
    }
};

QTEST_MAIN(TestProgressDialog)
#include "test_progressdialog.moc"
