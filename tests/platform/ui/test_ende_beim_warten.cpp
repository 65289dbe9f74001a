// A quit while work beside the window waits for the window's answer: the wait cancels the work, refuses
// its further questions, waits for it, and the program ends. Each case runs in a child process that
// quits; the parent only guards against a hang.
#include "Kindprozess.h"

#include "platform/db/OffThread.h"
#include "platform/ui/Modal.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// The child: a wait whose work asks up to three questions, and a quit in `phase` ("vor": before the
// first question, "waehrend": while the first is open, "zwischen": after the first answer,
// "gleichauf": handled right before the wait's own turn to the second question, in the same pass over
// the window's events). `weg`: how
// the work asks ("askWaiting" in a wait that can cancel its work, as onWorker's; "imFensterWarten" in
// one that cannot, as the maintenance runs'). `abbrechen`: the progress's cancel was pressed just
// before the quit. Prints what happened, one line each.
int kind(const QString& weg, const QString& phase, bool abbrechen) {
    QObject fenster;
    std::atomic<bool> beendet{false}, angehalten{false}, abbruchGedrueckt{false};
    QMutex lock;
    QStringList protokoll;
    const auto notiere = [&](const QString& zeile) {
        QMutexLocker l(&lock);
        protokoll << zeile;
    };
    const auto beenden = [&] {
        if (abbrechen) abbruchGedrueckt = true;
        QCoreApplication::exit(0);
        beendet = true;
    };
    // The quit comes from the window while the work waits for it.
    const auto beendenUndWarten = [&] {
        QMetaObject::invokeMethod(&fenster, beenden, Qt::QueuedConnection);
        while (!beendet)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto frage = [&](int i) {
        notiere(QStringLiteral("Frage %1").arg(i));
        if (i == 1 && phase == QLatin1String("waehrend")) {
            QEventLoop dialog; // a question box, which the quit closes
            QTimer::singleShot(0, &fenster, beenden);
            dialog.exec();
        }
    };
    // The wait's turn to a question comes as an event to its loop (queued, or its timer's).
    std::atomic<bool> zweiteKommt{false};
    struct Davor : QObject {
        std::function<void(QObject*, QEvent*)> sieht;
        bool eventFilter(QObject* o, QEvent* e) override {
            sieht(o, e);
            return false;
        }
    } davor;
    davor.sieht = [&](QObject* o, QEvent* e) {
        const bool derWarte = (e->type() == QEvent::MetaCall && qobject_cast<QEventLoop*>(o)) ||
                              (e->type() == QEvent::Timer && qobject_cast<QTimer*>(o));
        if (derWarte && zweiteKommt && !beendet) beenden();
    };
    if (phase == QLatin1String("gleichauf")) QCoreApplication::instance()->installEventFilter(&davor);
    const bool mitAnhalten = weg == QLatin1String("askWaiting");
    db::offthread::Wait wait;
    if (mitAnhalten) {
        wait.tick = [&] {
            if (abbruchGedrueckt) angehalten = true;
        };
        wait.halt = [&] { angehalten = true; };
    }
    const auto arbeit = [&] {
        for (int i = 1; i <= 3; ++i) {
            if (i == 1 && phase == QLatin1String("vor")) beendenUndWarten();
            const bool gefragt = mitAnhalten ? db::offthread::askWaiting([&] { frage(i); })
                                             : ui::imFensterWarten(&fenster, [&] { frage(i); });
            notiere(QStringLiteral("%1 %2").arg(gefragt ? "Antwort" : "Abbruch").arg(i));
            if (angehalten) {
                notiere(QStringLiteral("angehalten"));
                return;
            }
            if (i == 1 && phase == QLatin1String("zwischen")) beendenUndWarten();
            if (i == 1) zweiteKommt = true;
        }
        notiere(QStringLiteral("fertig"));
    };
    QTimer::singleShot(0, &fenster, [&] { db::offthread::run(arbeit, wait); });
    QCoreApplication::exec();
    for (const QString& z : protokoll)
        std::printf("%s\n", qPrintable(z));
    return 0;
}

} // namespace

class TestEndeBeimWarten : public QObject {
    Q_OBJECT

private slots:
    void beendenBeendetDieArbeit_data() {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("abbrechen");
        // The questions the window was asked, and what the work heard, in order.
        QTest::addColumn<QStringList>("erwartet");
        for (const char* weg : {"askWaiting", "imFensterWarten"})
            for (bool abbrechen : {false, true}) {
                const bool a = QLatin1String(weg) == QLatin1String("askWaiting");
                const QString ende = a ? "angehalten" : "fertig";
                const auto zeile = [&](const char* phase) -> QTestData& {
                    return QTest::addRow("%s, %s%s", weg, phase, abbrechen ? ", mit Abbrechen" : "")
                           << QString(weg) << QString(phase) << abbrechen;
                };
                // With a cancel the work stops at its first refusal; without one it hears "Abbruch"
                // to every further question.
                zeile("vor") << (a ? QStringList{"Abbruch 1", ende}
                                   : QStringList{"Abbruch 1", "Abbruch 2", "Abbruch 3", ende});
                zeile("waehrend") << (a ? QStringList{"Frage 1", "Antwort 1", ende}
                                        : QStringList{"Frage 1", "Antwort 1", "Abbruch 2", "Abbruch 3",
                                                      ende});
                for (const char* phase : {"zwischen", "gleichauf"})
                    zeile(phase) << (a ? QStringList{"Frage 1", "Antwort 1", "Abbruch 2", ende}
                                       : QStringList{"Frage 1", "Antwort 1", "Abbruch 2", "Abbruch 3", ende});
            }
    }
    void beendenBeendetDieArbeit() {
        QFETCH(QString, weg);
        QFETCH(QString, phase);
        QFETCH(bool, abbrechen);
        QFETCH(QStringList, erwartet);
        QByteArray ausgabe;
        kindLaufen({"--kind", weg, phase, abbrechen ? "1" : "0"}, ausgabe,
                   "the program did not end after its quit");
        if (QTest::currentTestFailed()) return;
        QStringList gehoert = QString::fromLocal8Bit(ausgabe).split('\n', Qt::SkipEmptyParts);
        // Without a cancel the work may hear of it before or after its answer to a question it was
        // asked: what counts is that it ends after refusals only.
        if (!abbrechen && phase == QLatin1String("waehrend") && weg == QLatin1String("askWaiting") &&
            gehoert.size() == 4)
            gehoert.removeAt(2);
        QCOMPARE(gehoert, erwartet);
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], "--kind") == 0) {
        QCoreApplication app(argc, argv);
        return kindLauf([&] {
            return kind(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        qstrcmp(argv[4], "1") == 0);
        });
    }
    QCoreApplication app(argc, argv);
    TestEndeBeimWarten t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ende_beim_warten.moc"
