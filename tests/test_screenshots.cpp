// The check every screenshot test asserts: what it finds in a window, and what it lets pass.
#include "Screenshots.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using Bau = std::function<void(QDialog&)>;

// A small sound window: a label and a button in a layout.
void gesund(QDialog& d) {
    // Handing the dialog to the layout's constructor installs the layout on it, so label and
    // button get their places from their size hints. Rows that call this first and then resize
    // change only the window.
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Name der Adressdatei:"), &d));
    l->addWidget(new QPushButton(QStringLiteral("&Übernehmen"), &d));
}

} // namespace

// Lets a std::function travel through QVariant, which addColumn and QFETCH need. It specialises a
// Qt template and so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Bau)

class TestScreenshots : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs this with faults() by its name and runs that slot once per row.
    void faults_data() {
        QTest::addColumn<Bau>("bau");
        QTest::addColumn<QString>("fehler"); // part of the one fault expected; empty: none

        // The explicit Bau matters: operator<< takes the type from its argument, and a bare
        // function or lambda would not match the column type.
        QTest::newRow("sound") << Bau(gesund) << QString();
        QTest::newRow("too tall") << Bau([](QDialog& d) {
            gesund(d);
            // Only the height breaks the limit: 800 is over 768, while 600 is well under 1366.
            d.resize(600, 800);
        }) << QStringLiteral("passt nicht auf 1366 x 768");
        QTest::newRow("too wide") << Bau([](QDialog& d) {
            gesund(d);
            d.resize(1400, 300);
        }) << QStringLiteral("passt nicht auf 1366 x 768");
        QTest::newRow("label cut") << Bau([](QDialog& d) {
            auto* l = new QLabel(QStringLiteral("Dateiname der Sicherung:"), &d);
            l->setObjectName(QStringLiteral("Label1"));
            // No layout is set here, so this geometry stays as given, and 40 pixels are too few
            // for the text.
            l->setGeometry(10, 10, 40, 20);
            d.resize(300, 100);
        }) << QStringLiteral("Label1 (QLabel) schneidet seinen Text ab");
        QTest::newRow("wrapped label too low") << Bau([](QDialog& d) {
            auto* l = new QLabel(QStringLiteral("Ein langer Hinweis, der über mehrere Zeilen umbricht."), &d);
            l->setObjectName(QStringLiteral("Hinweis1"));
            l->setWordWrap(true);
            // With word wrap on, the text can fit the width by breaking into lines, so here it is
            // the height of 12 that is too small.
            l->setGeometry(10, 10, 80, 12);
            d.resize(300, 100);
        }) << QStringLiteral("Hinweis1 (QLabel) schneidet");
        QTest::newRow("button cut") << Bau([](QDialog& d) {
            auto* b = new QPushButton(QStringLiteral("Übernehmen"), &d);
            b->setObjectName(QStringLiteral("BtnOk1"));
            b->setGeometry(10, 10, 30, 25);
            d.resize(300, 100);
        }) << QStringLiteral("BtnOk1 (QPushButton) schneidet");
        QTest::newRow("widget outside") << Bau([](QDialog& d) {
            auto* w = new QLabel(QStringLiteral("x"), &d);
            w->setObjectName(QStringLiteral("Rand1"));
            // The right edge falls at 280 + 40 = 320 in a window 300 wide. The one-letter text
            // keeps a cut label from being reported as well.
            w->setGeometry(280, 10, 40, 20);
            d.resize(300, 100);
        }) << QStringLiteral("Rand1 (QLabel) liegt bei 280,10 40 x 20 außerhalb");
        QTest::newRow("hidden widget outside") << Bau([](QDialog& d) {
            auto* w = new QLabel(QStringLiteral("x"), &d);
            w->setGeometry(280, 10, 40, 20);
            // An explicit hide() outlasts the later show() of the dialog. The geometry is that of
            // the row above, so visibility alone makes the difference.
            w->hide();
            d.resize(300, 100);
        }) << QString();
        QTest::newRow("content of a scroll area") << Bau([](QDialog& d) {
            auto* l = new QVBoxLayout(&d);
            auto* s = new QScrollArea(&d);
            auto* inhalt = new QLabel(QStringLiteral("Inhalt"));
            inhalt->setMinimumSize(2000, 2000);
            s->setWidget(inhalt);
            l->addWidget(s);
            d.resize(300, 200);
        }) << QString();
        QTest::newRow("label that elides on purpose") << Bau([](QDialog& d) {
            auto* l = new QLabel(QStringLiteral("/home/anna/Belvana/Daten/Sicherung/BkUpNelv.zip"), &d);
            // The Ignored horizontal policy sets this row apart from "label cut": the text is
            // again wider than its label, yet no fault is expected.
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            l->setGeometry(10, 10, 60, 20);
            d.resize(300, 100);
        }) << QString();
    }
    void faults() {
        QFETCH(Bau, bau);
        QFETCH(QString, fehler);
        QDialog d;
        // Build before showing: children that exist by then appear with the dialog, while ones
        // added later would stay hidden.
        bau(d);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QStringList gefunden = screenshots::faults(&d);
        if (fehler.isEmpty()) {
            QVERIFY2(gefunden.isEmpty(), qPrintable(gefunden.join('\n')));
        } else {
            // Exactly one, so a second, unexpected fault fails the row too. A failed compare
            // leaves the function, which keeps first() off an empty list.
            QCOMPARE(gefunden.size(), 1);
            QVERIFY2(gefunden.first().contains(fehler), qPrintable(gefunden.first()));
        }
    }

    // Without a folder no picture is written; with one, the picture is there.
    void bildNurAufWunsch() {
        QDialog d;
        gesund(d);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTemporaryDir ordner;
        // The variable may be inherited from the environment of the test run, so it is cleared
        // first.
        qunsetenv("BV_SCREENSHOTS");
        SCREENSHOT_CHECK(&d, QStringLiteral("probe"));
        QVERIFY(QDir(ordner.path()).isEmpty());
        qputenv("BV_SCREENSHOTS", QFile::encodeName(ordner.path()));
        SCREENSHOT_CHECK(&d, QStringLiteral("probe"));
        // Cleared before the last check, because a failing QVERIFY returns at once and would leave
        // the variable set.
        qunsetenv("BV_SCREENSHOTS");
        QVERIFY(QFileInfo::exists(ordner.filePath(QStringLiteral("probe.png"))));
    }
};

QTEST_MAIN(TestScreenshots)
#include "test_screenshots.moc"
