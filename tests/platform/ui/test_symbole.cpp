// Icons of the windows' buttons over a session.
#include "platform/ui/Buttons.h"

#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class TestSymbole : public QObject {
    Q_OBJECT

private slots:
    // A window opened 50 times builds its buttons 50 times: they all show the one icon of the file,
    // so the images Qt draws of it are cached once, not once for every opening.
    void knoepfeTeilenIhrSymbol() {
        QTemporaryDir dir;
        QImage bild(32, 32, QImage::Format_ARGB32);
        bild.fill(Qt::darkGreen);
        const QString pfad = dir.filePath("drucken.png");
        QVERIFY(bild.save(pfad));
        QSet<qint64> schluessel;
        for (int i = 0; i < 50; ++i) {
            QWidget fenster;
            QToolButton* b = ui::toolButton("Drucken", "SpBtnPrint1", &fenster, "drucken", pfad,
                                            Qt::ToolButtonTextUnderIcon);
            QVERIFY(!b->icon().isNull());
            schluessel.insert(b->icon().cacheKey());
        }
        QCOMPARE(schluessel.size(), 1);
    }
};

QTEST_MAIN(TestSymbole)
#include "test_symbole.moc"
