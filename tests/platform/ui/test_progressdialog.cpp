#include "platform/ui/ProgressDialog.h"

#include "platform/db/BatchLoop.h"
#include "platform/db/OffThread.h"

#include "Tastenzeuge.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// A dialog's own bar with its own "Abbrechen" (as the field and sync dialogs have): it takes the values,
// the button is its cancel control.
class DialogBalken : public db::Progress {
public:
    explicit DialogBalken(QWidget* dialog)
        : bar(new QProgressBar(dialog)), knopf(new QPushButton(QStringLiteral("Abbrechen"), dialog)),
          kontrolle([this](const QObject* o) { return o == knopf; }) {
        QObject::connect(knopf, &QPushButton::clicked, [this] { abbruch = true; });
    }
    void step(qint64 done, qint64 total) override {
        bar->setMaximum(int(qMax<qint64>(total, 1)));
        bar->setValue(int(done));
        if (db::offthread::waiting()) return;
        if (!tor) tor.emplace();
        db::offthread::serveWindow();
    }
    bool cancelled() override { return abbruch; }
    QProgressBar* bar;
    QPushButton* knopf;
    bool abbruch = false;
    db::offthread::CancelControl kontrolle;
    std::optional<db::offthread::InputGate> tor;
};

// A click posted to a button, as the window system hands it over.
void klickeSpaeter(QPushButton* b) {
    const QPointF mitte = QRectF(b->rect()).center();
    const QPointF global = b->mapToGlobal(mitte);
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            b,
            new QMouseEvent(t, mitte, global, Qt::LeftButton,
                            t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}

} // namespace

class TestProgressDialog : public QObject {
    Q_OBJECT
private slots:

    // While work runs under a progress, a key for another window waits until the work is done (and then
    // arrives), while a click on the progress's own "Abbrechen" arrives at once and stops the work: for
    // the progress box and for a dialog's own bar, with the work beside the window and on its thread.
    void eingabenWaehrendDerArbeit_data() {
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("nebenDemFenster");
        QTest::newRow("Fortschrittsfenster, Arbeit daneben") << true << true;
        QTest::newRow("Fortschrittsfenster, Arbeit im Fenster") << true << false;
        QTest::newRow("Balken eines Dialogs, Arbeit daneben") << false << true;
        QTest::newRow("Balken eines Dialogs, Arbeit im Fenster") << false << false;
    }
    void eingabenWaehrendDerArbeit() {
        QFETCH(bool, box);
        QFETCH(bool, nebenDemFenster);
        QWidget anderes;
        auto* feld = new QLineEdit(&anderes);
        anderes.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anderes));
        QDialog dialog;
        std::unique_ptr<db::Progress> fortschritt;
        QPushButton* abbrechen = nullptr;
        if (box) {
            auto p = std::make_unique<ui::ProgressDialog>(nullptr, QStringLiteral("Arbeit"), 0);
            p->step(0, 100);
            QVERIFY(p->dialog());
            abbrechen = p->dialog()->findChild<QPushButton*>();
            fortschritt = std::move(p);
        } else {
            auto p = std::make_unique<DialogBalken>(&dialog);
            dialog.show();
            abbrechen = p->knopf;
            fortschritt = std::move(p);
        }
        QVERIFY(abbrechen);
        // The work posts the key and the click, then waits for the cancel to reach it.
        Tastenzeuge zeuge(feld);
        const auto poste = [&] {
            QCoreApplication::postEvent(feld,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            QCoreApplication::postEvent(feld,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
            klickeSpaeter(abbrechen);
        };
        bool gestoppt = false;
        QElapsedTimer uhr;
        if (nebenDemFenster) {
            const db::WalkResult e = db::onWorker(fortschritt.get(), [&](db::Progress* schritte) {
                QMetaObject::invokeMethod(abbrechen, poste, Qt::QueuedConnection);
                uhr.start();
                db::WalkResult r;
                qint64 i = 0;
                while (!schritte->cancelled() && uhr.elapsed() < 10000) {
                    schritte->step(++i % 100, 100);
                    QThread::msleep(5);
                }
                r.cancelled = schritte->cancelled();
                return r;
            });
            gestoppt = e.cancelled;
        } else {
            poste();
            uhr.start();
            qint64 i = 0;
            while (!fortschritt->cancelled() && uhr.elapsed() < 10000) {
                fortschritt->step(++i % 100, 100);
                QThread::msleep(5);
            }
            gestoppt = fortschritt->cancelled();
        }
        // The progress ends with the work.
        fortschritt.reset();
        zeuge.laeuft = false;
        QVERIFY2(gestoppt, "the click on Abbrechen did not reach the progress");
        QVERIFY2(!zeuge.waehrend, "a key reached another window during the work");
        QTRY_COMPARE(feld->text(), QStringLiteral("a"));
    }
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
