// A window's paint memory is prepared before its first paint: it has the window's size, and the
// paint that follows keeps it and shows the window as it is.
#include "platform/ui/WindowMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtTest>

namespace {

// A window that paints its left half red and its right half blue.
class Zweifarbig : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), Qt::red);
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::blue);
    }
};

} // namespace

class TestWindowMemory : public QObject {
    Q_OBJECT
private slots:
    void ersterPaintBehaeltDenVorbereitetenSpeicher() {
        Zweifarbig w;
        w.resize(1280, 800);
        w.show();
        ui::prepareWindowMemory(&w);
        QBackingStore* speicher = w.backingStore();
        QVERIFY(speicher);
        QCOMPARE(speicher->size(), w.size());
        const QPaintDevice* vorher = speicher->paintDevice();
        QCOMPARE(vorher->devType(), QInternal::Image);
        const uchar* bitsVorher = static_cast<const QImage*>(vorher)->constBits();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.repaint();
        const auto* bild = static_cast<const QImage*>(speicher->paintDevice());
        QCOMPARE(bild->constBits(), bitsVorher);
        QCOMPARE(bild->pixelColor(10, 400), QColor(Qt::red));
        QCOMPARE(bild->pixelColor(1270, 400), QColor(Qt::blue));
        // A widget inside a window and no widget at all are left alone.
        QWidget kind(&w);
        ui::prepareWindowMemory(&kind);
        ui::prepareWindowMemory(nullptr);
        QCOMPARE(speicher->size(), w.size());
    }
};

QTEST_MAIN(TestWindowMemory)
#include "test_windowmemory.moc"
