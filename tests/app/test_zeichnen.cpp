// The main window with its list paints on the window's thread alone, with the pixels the style draws in
// one piece, on each of its pages, while the thread pool's only thread is held.
#include "Fensterrundgang.h"
#include "Streifen.h"
#include "platform/ui/StripStyle.h"

#include "mainwindow/MainWindowFixture.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QtTest>

class TestZeichnen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::installStripStyle(); }

    void hauptfensterOhnePoolUndGleich() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        rundgang::zeigeMitKunden(f);
        f.w->resize(1280, 800);
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        for (int seite = 0; seite < f.w->cxPageControl1->count(); ++seite) {
            f.w->cxPageControl1->setCurrentIndex(seite);
            QApplication::processEvents();
            QImage inStreifen, ganz;
            QVERIFY2(streifen::ohnePool([&] { inStreifen = streifen::zeichne(f.w.get(), 1); }),
                     qPrintable(QStringLiteral("page %1 waited for the thread pool").arg(seite)));
            streifen::ohneStreifen([&] { ganz = streifen::zeichne(f.w.get(), 1); }, ui::installStripStyle);
            QCOMPARE(streifen::unterschied(inStreifen, ganz), QRect());
        }
    }
};

QTEST_MAIN(TestZeichnen)
#include "test_zeichnen.moc"
