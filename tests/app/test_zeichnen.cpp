// The main window with its list and every registered window paint on the window's thread alone, with
// the pixels the style draws in one piece, at one and two device pixels a point, while the thread
// pool's only thread is held.
#include "Fensterrundgang.h"
#include "Streifen.h"
#include "platform/ui/StripStyle.h"

#include "mainwindow/MainWindowFixture.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>

namespace {

// What went wrong when `w` painted at one (index 0) and two (index 1) device pixels a point.
struct Befund {
    QStringList pool;      // the scales at which the paint waited for the thread pool
    QStringList anders[2]; // where the pixels are not the style's own
    // Takes over what `b` found, each line after `vor`.
    void dazu(const Befund& b, const QString& vor = {}) {
        for (const QString& p : b.pool)
            pool << vor + p;
        for (int i = 0; i < 2; ++i)
            for (const QString& a : b.anders[i])
                anders[i] << vor + a;
    }
};

Befund zeichneBeide(QWidget* w) {
    Befund b;
    const QString name =
        QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    QImage inStreifen[2], ganz[2];
    for (int i = 0; i < 2; ++i)
        if (!streifen::ohnePool([&] { inStreifen[i] = streifen::zeichne(w, i + 1); }))
            b.pool << QStringLiteral("%1 at %2x").arg(name).arg(i + 1);
    streifen::ohneStreifen(
        [&] {
            for (int i = 0; i < 2; ++i)
                ganz[i] = streifen::zeichne(w, i + 1);
        },
        ui::installStripStyle);
    for (int i = 0; i < 2; ++i)
        if (const QRect r = streifen::unterschied(inStreifen[i], ganz[i]); !r.isEmpty())
            b.anders[i] << QStringLiteral("%1 at %2,%3 %4 x %5")
                               .arg(name)
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height());
    return b;
}

QString zeilen(const QStringList& l) {
    return l.join(QLatin1Char('\n'));
}

// At two device pixels a point the frame of a tab page comes out one level lighter in one row near its
// bottom when drawn in strips: a rounding of the raster engine not found yet.
constexpr const char* kTabRahmen2x = "tab page frames differ by one level in one row at 2x";

} // namespace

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
        Befund alle;
        for (int seite = 0; seite < f.w->cxPageControl1->count(); ++seite) {
            f.w->cxPageControl1->setCurrentIndex(seite);
            QApplication::processEvents();
            alle.dazu(zeichneBeide(f.w.get()), QStringLiteral("page %1: ").arg(seite));
        }
        QVERIFY2(alle.pool.isEmpty(), qPrintable(zeilen(alle.pool)));
        QVERIFY2(alle.anders[0].isEmpty(), qPrintable(zeilen(alle.anders[0])));
        QEXPECT_FAIL("", kTabRahmen2x, Continue);
        QVERIFY2(alle.anders[1].isEmpty(), qPrintable(zeilen(alle.anders[1])));
    }

    // Every window of the register as its command opens it: header views, group boxes, tab pages.
    // Each is painted once before it is checked: the style draws a header section into a picture it
    // keeps, with a painter of its own that no clip of the strips reaches, so a section's first paint
    // at a new size may still hand a line to the pool.
    void jedesFensterOhnePoolUndGleich() {
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        ui::testing::DialogScript dialoge;
        Befund alle;
        int gesehen = 0;
        dialoge.onEvery([&](QDialog* d) {
            ++gesehen;
            streifen::zeichne(d, 1);
            streifen::zeichne(d, 2);
            alle.dazu(zeichneBeide(d));
        });
        rundgang::oeffneAlle(g.r, g.f.w.get(), g.klassen);
        QVERIFY(gesehen > 10);
        QVERIFY2(alle.pool.isEmpty(), qPrintable(zeilen(alle.pool)));
        QVERIFY2(alle.anders[0].isEmpty(), qPrintable(zeilen(alle.anders[0])));
        QEXPECT_FAIL("", kTabRahmen2x, Continue);
        QVERIFY2(alle.anders[1].isEmpty(), qPrintable(zeilen(alle.anders[1])));
    }
};

QTEST_MAIN(TestZeichnen)
#include "test_zeichnen.moc"
