// The program quits while a replace that asks per hit runs: the run ends as its cancel does (the rows
// answered before stay written, nothing else changes), no question comes after the quit, and the program
// ends. Each case is a child process with the real question dialog in its own modal loop; the parent
// only guards against a hang and reads what the child found.
#include "FeldFixture.h"
#include "Kindprozess.h"

#include "fields/CNFeld1.h"
#include "fields/FeldInhaltUe1.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

// Counts the questions shown, and those shown after the quit; acts on the first as the case says.
class Fragen : public QObject {
public:
    std::function<void(TFeldInhaltUe1*)> beiDerErsten;
    int gezeigt = 0;
    int nachDemEnde = 0;
    bool beendet = false;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("FeldInhaltUe1")) {
            ++gezeigt;
            if (beendet) ++nachDemEnde;
            auto* frage = static_cast<TFeldInhaltUe1*>(o);
            // Once the dialog's own loop runs.
            if (gezeigt == 1 && beiDerErsten)
                QTimer::singleShot(0, frage, [this, frage] { beiDerErsten(frage); });
        }
        return false;
    }
};

// "vor": the quit is under way when the run starts; "waehrend": it comes while the first question is
// open; "zwischen": right after the first "Ja". `abbrechen`: the dialog's "&Abbruch" was pressed first.
int kind(const QString& phase, bool abbrechen) {
    FeldDatei f;
    ui::testing::MessageScript msgs; // the run's closing note
    f.adressen({"Name"}, {{"Name 1"}, {"Name 2"}, {"Name 3"}, {"Name 4"}, {"Name 5"}});
    f.liste();
    TCNFeld1 d;
    d.show();
    d.AdvComboBox1->setCurrentIndex(d.AdvComboBox1->findText("Name"));
    d.AdvEdit1->setText("Name");
    d.AdvEdit2->setText("X");
    d.CheckBox1->setChecked(false); // asks per hit
    d.CheckBox2->setChecked(false);
    Fragen fragen;
    qApp->installEventFilter(&fragen);
    const auto beenden = [&] {
        if (abbrechen) d.BtnAbr1->click();
        QCoreApplication::exit(0);
        fragen.beendet = true;
    };
    if (phase == QLatin1String("waehrend")) fragen.beiDerErsten = [&](TFeldInhaltUe1*) { beenden(); };
    if (phase == QLatin1String("zwischen"))
        fragen.beiDerErsten = [&](TFeldInhaltUe1* frage) {
            frage->BtnSp1->click();
            QMetaObject::invokeMethod(qApp, beenden, Qt::QueuedConnection);
        };
    QTimer::singleShot(0, &d, [&] {
        if (phase == QLatin1String("vor")) beenden();
        d.BtnSp1->click();
    });
    QCoreApplication::exec();
    qApp->removeEventFilter(&fragen);
    std::printf("%d %d\n%s\n", fragen.gezeigt, fragen.nachDemEnde, qPrintable(f.spalte("Name").join(',')));
    return 0;
}

} // namespace

class TestFeldinhaltBeenden : public QObject {
    Q_OBJECT

private slots:
    void beendenWaehrendDesErsetzens_data() {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("abbrechen");
        QTest::addColumn<QString>("namen");
        const QString alle = "Name 1,Name 2,Name 3,Name 4,Name 5";
        QTest::newRow("vor der ersten Frage") << "vor" << false << alle;
        QTest::newRow("während der ersten Frage") << "waehrend" << false << alle;
        QTest::newRow("während der ersten Frage, mit Abbruch") << "waehrend" << true << alle;
        QTest::newRow("zwischen zwei Fragen") << "zwischen" << false << "X 1,Name 2,Name 3,Name 4,Name 5";
        QTest::newRow("zwischen zwei Fragen, mit Abbruch")
            << "zwischen" << true << "X 1,Name 2,Name 3,Name 4,Name 5";
    }
    void beendenWaehrendDesErsetzens() {
        QFETCH(QString, phase);
        QFETCH(bool, abbrechen);
        QFETCH(QString, namen);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--kind", phase, abbrechen ? "1" : "0"});
        // Only a guard against a hang: the child ends at once.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("the program did not end after its quit");
        }
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QStringList zeilen = QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n');
        QCOMPARE(zeilen.value(0), phase == QLatin1String("vor") ? QString("0 0") : QString("1 0"));
        QCOMPARE(zeilen.value(1), namen);
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--kind") == 0) {
        QApplication app(argc, argv);
        return kindLauf([&] { return kind(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "1") == 0); });
    }
    QApplication app(argc, argv);
    TestFeldinhaltBeenden t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_feldinhalt_beenden.moc"
