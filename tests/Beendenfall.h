#pragma once
// The program quits while a run asks the user: before the first question ("vor"), while it is open
// ("waehrend") or right after its first answer ("zwischen"), each with or without the window's
// "&Abbruch" pressed just before the quit. Each case is a child process (the test program started again
// with "--kind <phase> <0|1>") with the real windows in their own modal loops; it counts the questions
// shown, and those shown after the quit. The parent only guards against a hang and reads what the child
// found.
#include "Kindprozess.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>

class Beendenfall : public QObject {
public:
    // `frage`: the objectName of the question's window.
    Beendenfall(QString phase, bool abbrechen, QString frage)
        : m_phase(std::move(phase)), m_abbrechen(abbrechen), m_frage(std::move(frage)) {
        qApp->installEventFilter(this);
    }
    ~Beendenfall() override {
        if (qApp) qApp->removeEventFilter(this);
    }

    std::function<void()> abbruch;              // presses the window's "&Abbruch"
    std::function<void(QDialog*)> ersteAntwort; // answers the first question ("zwischen")
    // Runs `f` with the window named `name` once its own loop runs (e.g. to start the run there).
    void beimFenster(const QString& name, std::function<void(QDialog*)> f) {
        m_beim.insert(name, std::move(f));
    }
    // Right before the run starts: the quit of "vor".
    void vorDemLauf() {
        if (m_phase == QLatin1String("vor")) beenden();
    }
    // The child's report: the questions shown and those after the quit, then `ergebnis`.
    void melden(const QString& ergebnis) const {
        std::printf("%d %d\n%s\n", m_gezeigt, m_nachDemEnde, qPrintable(ergebnis));
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* d = qobject_cast<QDialog*>(o);
        if (!d) return false;
        // Once the window's own loop runs.
        if (const auto f = m_beim.constFind(d->objectName()); f != m_beim.constEnd())
            QTimer::singleShot(0, d, [f = *f, d] { f(d); });
        if (d->objectName() != m_frage) return false;
        ++m_gezeigt;
        if (m_beendet) ++m_nachDemEnde;
        if (m_gezeigt == 1) QTimer::singleShot(0, d, [this, d] { ersteFrage(d); });
        return false;
    }

private:
    void beenden() {
        if (m_abbrechen) abbruch();
        QCoreApplication::exit(0);
        m_beendet = true;
    }
    void ersteFrage(QDialog* d) {
        if (m_phase == QLatin1String("waehrend")) beenden();
        if (m_phase == QLatin1String("zwischen")) {
            ersteAntwort(d);
            QMetaObject::invokeMethod(
                qApp, [this] { beenden(); }, Qt::QueuedConnection);
        }
    }

    QString m_phase;
    bool m_abbrechen;
    QString m_frage;
    QHash<QString, std::function<void(QDialog*)>> m_beim;
    int m_gezeigt = 0;
    int m_nachDemEnde = 0;
    bool m_beendet = false;
};

namespace beendenfall {

// The cases as rows: `unberuehrt` is what the data hold when no question was answered, `nachDerErsten`
// after the first answer.
inline void zeilen(const QString& unberuehrt, const QString& nachDerErsten) {
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("abbrechen");
    QTest::addColumn<QString>("daten");
    QTest::newRow("vor der ersten Frage") << "vor" << false << unberuehrt;
    QTest::newRow("während der ersten Frage") << "waehrend" << false << unberuehrt;
    QTest::newRow("während der ersten Frage, mit Abbruch") << "waehrend" << true << unberuehrt;
    QTest::newRow("zwischen zwei Fragen") << "zwischen" << false << nachDerErsten;
    QTest::newRow("zwischen zwei Fragen, mit Abbruch") << "zwischen" << true << nachDerErsten;
}

// The case of the current row in a child: no question after the quit, and the data as the row says.
inline void pruefen() {
    QFETCH(QString, phase);
    QFETCH(bool, abbrechen);
    QFETCH(QString, daten);
    QByteArray ausgabe;
    kindLaufen({"--kind", phase, abbrechen ? "1" : "0"}, ausgabe, "the program did not end after its quit");
    if (QTest::currentTestFailed()) return;
    const QStringList zeilen = QString::fromLocal8Bit(ausgabe).split('\n');
    QCOMPARE(zeilen.value(0), phase == QLatin1String("vor") ? QString("0 0") : QString("1 0"));
    QCOMPARE(zeilen.value(1), daten);
}

// The test program's main: the child's case when its arguments name one, else the tests of `T`.
// `kind` runs the case and returns the exit code.
template <typename T> int main(int argc, char** argv, int (*kind)(const QString& phase, bool abbrechen)) {
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--kind") == 0)
        return kindLauf([&] { return kind(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "1") == 0); });
    T t;
    return QTest::qExec(&t, argc, argv);
}

} // namespace beendenfall
