#include "platform/ui/Hourglass.h"

#include <QGuiApplication>
#include <QtTest>

using ui::HourglassGuard;

namespace {
Qt::CursorShape shape() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::BitmapCursor; // BitmapCursor: no override at all
}
} // namespace

class TestHourglass : public QObject {
    Q_OBJECT
private slots:
    void nestsAndRestores() {
        QVERIFY(!ui::hourglassActive());
        {
            HourglassGuard outer;
            QVERIFY(ui::hourglassActive());
            QCOMPARE(shape(), Qt::WaitCursor);
            {
                HourglassGuard inner;
                QCOMPARE(shape(), Qt::WaitCursor);
            }
            QVERIFY(ui::hourglassActive()); // the inner end leaves the outer wait
            QCOMPARE(shape(), Qt::WaitCursor);
        }
        QVERIFY(!ui::hourglassActive());
        QCOMPARE(shape(), Qt::BitmapCursor);
    }

    void releaseEndsEarlyOnce() {
        HourglassGuard outer;
        {
            HourglassGuard inner;
            inner.release();
            inner.release(); // must not pop the outer guard's cursor
            QVERIFY(ui::hourglassActive());
            QCOMPARE(shape(), Qt::WaitCursor);
        } // the destructor after release does nothing either
        QCOMPARE(shape(), Qt::WaitCursor);
        outer.release();
        QVERIFY(!ui::hourglassActive());
        QCOMPARE(shape(), Qt::BitmapCursor);
    }
};

QTEST_MAIN(TestHourglass)
#include "test_hourglass.moc"
