// Every window opens within a screen of 1366 x 768, frame and buttons included: the main window, every
// window of the register, the designer and the preview.
#include "Fensterrundgang.h"

#include "app/Registrierung.h"
#include "mainwindow/MainWindowFixture.h"

#include "core/AdressBestand.h"
#include "core/AdressDatei.h"
#include "platform/report/Engine.h"
#include "platform/report/Windows.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

namespace {

QString lage(const QWidget* w) {
    const QRect r = w->frameGeometry();
    return QStringLiteral("%1 (%2): %3,%4 %5 x %6")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

} // namespace

class TestFenstergroessen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(frei.size(), QSize(1366, 768));
    }

    void jedesFensterPasstAufDenBildschirm() {
        const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
        rundgang::Rahmen g;
        QVERIFY(g.gezeigt());
        MainWindowFixture& f = g.f;
        Fensterregister& r = g.r;
        const QStringList& klassen = g.klassen;
        QStringList zuGross;
        if (!frei.contains(f.w->frameGeometry())) zuGross << lage(f.w.get());

        // Every window of the register, opened as its command opens it.
        QVERIFY(klassen.size() > 10);

        ui::testing::DialogScript dialoge;
        int gesehen = 0;
        dialoge.onEvery([&](QDialog* d) {
            ++gesehen;
            if (!frei.contains(d->frameGeometry())) zuGross << lage(d);
        });
        // A window has been looked at once it showed.
        rundgang::oeffneAlle(r, f.w.get(), klassen);

        // The designer and the preview of the report layer.
        report::Engine e;
        e.defineVariableStart();
        e.defineVariable(QStringLiteral("Firma1"), QStringLiteral("Muster GmbH"));
        e.defineFieldStart();
        e.defineField(QStringLiteral("Firma1"), QStringLiteral("Muster GmbH"));
        const QString liste = f.path("work/liste.lst");
        QCOMPARE(e.designer(f.w.get(), QStringLiteral("Designer"), 2, liste), report::kOk);
        report::PreparedPage seite;
        seite.size = QSizeF(210, 297);
        report::runPreview({seite}, QStringLiteral("Vorschau"), f.w.get());

        QVERIFY2(zuGross.isEmpty(), qPrintable(zuGross.join(QStringLiteral("\n"))));
        QVERIFY(dialoge.opened().contains(QStringLiteral("DesignerWindow")));
        QVERIFY(dialoge.opened().contains(QStringLiteral("PreviewWindow")));
        qInfo("%d Fenster geprüft: %s", gesehen, qPrintable(dialoge.opened().join(QStringLiteral(", "))));
        QVERIFY(gesehen > 10);
    }
};

int main(int argc, char** argv) {
    // An offscreen screen of the size of a small notebook's.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 2;
    f.write(R"({"screens": [{"name": "klein", "x": 0, "y": 0, "width": 1366, "height": 768,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestFenstergroessen t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_fenstergroessen.moc"
