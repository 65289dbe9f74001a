// Tall parts of a window (menu bar, tab page frame, tool bars, group box, text edit, scroll bars, splitter)
// paint on the window's thread alone, with the pixels the style draws in one piece.
#include "Streifen.h"
#include "platform/ui/StripStyle.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A window with every kind of tall part the program's windows have.
struct Fenster {
    QWidget w;
    Fenster() {
        auto* ganz = new QVBoxLayout(&w);
        // A menu bar's space beside its entries is a clip of several rectangles.
        auto* menue = new QMenuBar;
        for (const char* m : {"Datei", "Bearbeiten", "Ansicht", "Extras", "Hilfe"})
            menue->addMenu(QString::fromLatin1(m));
        ganz->setMenuBar(menue);
        auto* aussen = new QHBoxLayout;
        ganz->addLayout(aussen);
        auto* links = new QToolBar;
        links->setOrientation(Qt::Vertical);
        for (int i = 0; i < 12; ++i)
            links->addAction(QStringLiteral("Aktion %1").arg(i));
        aussen->addWidget(links);
        auto* innen = new QVBoxLayout;
        aussen->addLayout(innen);
        auto* oben = new QToolBar;
        for (int i = 0; i < 8; ++i)
            oben->addAction(QStringLiteral("Befehl %1").arg(i));
        innen->addWidget(oben);
        auto* tabs = new QTabWidget;
        innen->addWidget(tabs);
        auto* seite = new QWidget;
        tabs->addTab(seite, QStringLiteral("Adressen"));
        tabs->addTab(new QLabel(QStringLiteral("leer")), QStringLiteral("Notizen"));
        auto* spalten = new QHBoxLayout(seite);
        auto* gruppe = new QGroupBox(QStringLiteral("Anschrift"));
        gruppe->setCheckable(true);
        spalten->addWidget(gruppe);
        auto* g = new QVBoxLayout(gruppe);
        auto* text = new QPlainTextEdit;
        QStringList zeilen;
        for (int i = 0; i < 400; ++i)
            zeilen
                << QStringLiteral("Zeile %1 mit etwas mehr Text, als die Breite fasst, und noch mehr").arg(i);
        text->setPlainText(zeilen.join(QLatin1Char('\n')));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        g->addWidget(text);
        g->addWidget(new QPushButton(QStringLiteral("Übernehmen")));
        auto* teiler = new QSplitter(Qt::Vertical);
        spalten->addWidget(teiler);
        auto* liste = new QListWidget;
        for (int i = 0; i < 500; ++i)
            liste->addItem(QStringLiteral("Eintrag %1").arg(i));
        liste->setCurrentRow(3);
        teiler->addWidget(liste);
        auto* rich = new QTextEdit;
        rich->setHtml(QStringLiteral("<p>Notiz</p>").repeated(200));
        teiler->addWidget(rich);
        auto* tabelle = new QTableWidget(300, 8);
        tabelle->setAlternatingRowColors(true);
        for (int i = 0; i < 300; ++i)
            tabelle->setItem(i, 0, new QTableWidgetItem(QStringLiteral("Muster %1").arg(i)));
        tabelle->selectRow(2);
        innen->addWidget(tabelle);
        auto* regler = new QSlider(Qt::Vertical);
        spalten->addWidget(regler);
        auto* balken = new QProgressBar;
        balken->setOrientation(Qt::Vertical);
        balken->setValue(40);
        spalten->addWidget(balken);
        w.resize(1000, 800);
    }
};

} // namespace

class TestStreifen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::installStripStyle();
        QVERIFY(ui::isStripStyle(QApplication::style()));
        // Once in place, a second call keeps the same style.
        const QStyle* s = QApplication::style();
        ui::installStripStyle();
        QCOMPARE(QApplication::style(), s);
    }

    // Drawn at one and two device pixels a point: no fill waits for the pool, and every pixel is the
    // style's own, the frames over their background included.
    void fensterOhnePoolUndGleich() {
        Fenster f;
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        QImage inStreifen[2];
        QVERIFY2(streifen::ohnePool([&] { inStreifen[0] = streifen::zeichne(&f.w, 1); }),
                 "the window waited for the thread pool while painting at 1x");
        QVERIFY2(streifen::ohnePool([&] { inStreifen[1] = streifen::zeichne(&f.w, 2); }),
                 "the window waited for the thread pool while painting at 2x");
        QImage ganz[2];
        streifen::ohneStreifen(
            [&] {
                ganz[0] = streifen::zeichne(&f.w, 1);
                ganz[1] = streifen::zeichne(&f.w, 2);
            },
            ui::installStripStyle);
        QCOMPARE(streifen::unterschied(inStreifen[0], ganz[0]), QRect());
        QCOMPARE(streifen::unterschied(inStreifen[1], ganz[1]), QRect());
    }

    // As the screen paints: into the window's own paint memory, the whole window and a part of it
    // (a clip that cuts the tall parts), with the same pixels.
    void bildschirmOhnePoolUndGleich() {
        Fenster f;
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        const auto bildschirm = [&] { return f.w.screen()->grabWindow(f.w.winId()).toImage(); };
        QImage inStreifen[2];
        QVERIFY2(streifen::ohnePool([&] {
                     f.w.repaint();
                     inStreifen[0] = bildschirm();
                     f.w.repaint(QRect(150, 130, 300, 333));
                     inStreifen[1] = bildschirm();
                 }),
                 "the window waited for the thread pool while painting");
        QImage ganz[2];
        streifen::ohneStreifen(
            [&] {
                f.w.repaint();
                ganz[0] = bildschirm();
                f.w.repaint(QRect(150, 130, 300, 333));
                ganz[1] = bildschirm();
            },
            ui::installStripStyle);
        QCOMPARE(inStreifen[0], ganz[0]);
        QCOMPARE(inStreifen[1], ganz[1]);
    }

    // Where a strip would not land on whole pixels (one and a half device pixels a point), the parts are
    // drawn in one piece: the pixels are the style's all the same.
    void andereSkalierungInEinemStueck() {
        Fenster f;
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        const QImage mit = streifen::zeichne(&f.w, 1.5);
        QImage ohne;
        streifen::ohneStreifen([&] { ohne = streifen::zeichne(&f.w, 1.5); }, ui::installStripStyle);
        QCOMPARE(mit, ohne);
    }

    // Lists coloured alike, each given its palette by itself as every window that colours its list does,
    // draw under one palette key, so the header's pictures in the style's cache serve them all; other
    // colours keep their own key, and the pixels are the style's own, a disabled list's included.
    void gleicheFarbenEinSchluessel() {
        const auto liste = [](const QColor& grund, bool aktiv) {
            auto t = std::make_unique<QTableWidget>(30, 4);
            t->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ort"),
                                          QStringLiteral("Plz"), QStringLiteral("Firma")});
            QPalette p = t->palette();
            p.setColor(QPalette::Base, grund);
            t->setPalette(p);
            t->setEnabled(aktiv);
            t->resize(420, 300);
            return t;
        };
        const auto erste = liste(Qt::yellow, true), zweite = liste(Qt::yellow, true),
                   andere = liste(Qt::cyan, true), gesperrte = liste(Qt::yellow, false);
        const auto schluessel = [](const QTableWidget& t) {
            return ui::sharedPalette(t.horizontalHeader()->palette()).cacheKey();
        };
        QVERIFY(erste->horizontalHeader()->palette().cacheKey() !=
                zweite->horizontalHeader()->palette().cacheKey());
        QCOMPARE(schluessel(*zweite), schluessel(*erste));
        QCOMPARE(schluessel(*gesperrte), schluessel(*erste));
        QVERIFY(schluessel(*andere) != schluessel(*erste));
        QPalette inaktiv = zweite->palette();
        inaktiv.setCurrentColorGroup(QPalette::Disabled);
        QCOMPARE(ui::sharedPalette(inaktiv).currentColorGroup(), QPalette::Disabled);

        QList<QImage> mit;
        for (QTableWidget* t : {erste.get(), zweite.get(), andere.get(), gesperrte.get()})
            mit << streifen::zeichne(t, 1);
        QList<QImage> ohne;
        streifen::ohneStreifen(
            [&] {
                for (QTableWidget* t : {erste.get(), zweite.get(), andere.get(), gesperrte.get()})
                    ohne << streifen::zeichne(t, 1);
            },
            ui::installStripStyle);
        for (int i = 0; i < mit.size(); ++i)
            QCOMPARE(streifen::unterschied(mit[i], ohne[i]), QRect());
    }
};

QTEST_MAIN(TestStreifen)
#include "test_streifen.moc"
