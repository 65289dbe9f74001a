#include "platform/ui/ProgressDialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QtTest>

class TestProgressDialog : public QObject {
    Q_OBJECT
private slots:
    void appearsOnlyForLongWorkAndCancels() {
        ui::ProgressDialog p(nullptr, QStringLiteral("Adressen werden markiert ..."), 300);
        for (int i = 0; i <= 100; ++i)
            p.step(i, 1000);
        // Short work shows nothing.
        QVERIFY(!p.dialog());
        QVERIFY(!p.cancelled());
        QThread::msleep(350);
        p.step(101, 1000);
        QVERIFY(p.dialog());
        QVERIFY(p.dialog()->isVisible());
        QCOMPARE(p.dialog()->value(), 101);
        QVERIFY(!p.cancelled());
        auto* abbrechen = p.dialog()->findChild<QPushButton*>();
        QVERIFY(abbrechen);
        QCOMPARE(abbrechen->text(), QStringLiteral("Abbrechen"));
        abbrechen->click();
        QVERIFY(p.cancelled());
    }

    // Before the box shows, the work lets the window paint at its first step and then every period; a
    // caller whose window was served a moment ago has the first turn come a period later instead.
    void windowIsServedEveryPeriod() {
        for (const bool servedJustNow : {false, true}) {
            QElapsedTimer seit;
            seit.start();
            ui::ProgressDialog p(nullptr, QStringLiteral("Adressen werden markiert ..."), 10000);
            if (servedJustNow) p.windowServedJustNow();
            int served = 0;
            QTimer::singleShot(0, [&] { ++served; });
            p.step(0, 1000);
            // A machine that stalled here has passed the period.
            if (seit.elapsed() < 40) QCOMPARE(served, servedJustNow ? 0 : 1);
            for (int i = 1; i < 1000 && served == 0; ++i) {
                QThread::msleep(1);
                p.step(i, 1000);
            }
            QCOMPARE(served, 1);
            QVERIFY(!p.dialog());
        }
    }

    // The caption shows whole: in the title bar and above the bar, wrapped when it is wider than the
    // screen, never running off it.
    void captionShowsWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("kurz") << QStringLiteral("Umsatzdaten");
        QTest::newRow("eine Zeile") << QStringLiteral(
            "Die Kennzahlen für die Nebendaten werden eingetragen ...");
        QTest::newRow("breiter als der Bildschirm") << QStringLiteral(
            "Die Adressen der Adressdatei Kunden_Nord_Sueddeutschland_Vertrieb_2026 werden in die "
            "Adressdatei Kunden_Gesamt_Archiv_Altbestand kopiert; bitte warten Sie, bis alle "
            "Adressen übertragen sind ...");
    }
    void captionShowsWhole() {
        QFETCH(QString, text);
        ui::ProgressDialog p(nullptr, text, 0);
        p.step(1, 10);
        QProgressDialog* box = p.dialog();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->windowTitle(), text);
        auto* label = box->findChild<QLabel*>();
        QCOMPARE(label->text(), text);
        const QRect frei = box->screen()->availableGeometry();
        QVERIFY2(frei.contains(box->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2").arg(box->frameGeometry().width()).arg(frei.width())));
        // Every line of the text fits the label as laid out.
        const QFontMetrics fm(label->font());
        if (label->wordWrap()) {
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
        } else {
            QVERIFY(label->width() >= fm.horizontalAdvance(text));
            QVERIFY(label->height() >= fm.height());
        }
        QVERIFY(label->geometry().bottom() < box->findChild<QProgressBar*>()->geometry().top());
        // The title bar holds the caption beside its buttons.
        QVERIFY(box->width() >=
                std::min(frei.width() * 9 / 10,
                         QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(text)));
    }
};

QTEST_MAIN(TestProgressDialog)
#include "test_progressdialog.moc"
