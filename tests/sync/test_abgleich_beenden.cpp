// The program quits while a synchronisation asks in its change prompts: the run ends as its cancel does
// (what was answered before stays written), no prompt comes after the quit, and the program ends. Each
// case is a child process with the real dialogs in their own modal loops; the parent only guards against
// a hang and reads what the child found.
#include "Kindprozess.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "platform/ui/MessageDlg.h"
#include "sync/AbgleichFixture.h"
#include "sync/DAbgleich1.h"
#include "sync/DagAenderDialog1.h"
#include "sync/Registrierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

// The command context of a main window that lists every address of the file.
struct Kontext : Befehlskontext {
    QString m_datei;
    std::vector<qint64> keys;
    QWidget* owner() override { return nullptr; }
    QString datei() const override { return m_datei; }
    std::vector<qint64> gelisteteSchluessel() const override { return keys; }
    qint64 aktuellerSchluessel() const override { return keys.empty() ? -1 : keys.front(); }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    bool positioniere(qint64) override { return true; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
};

template <typename T> T* kind(QObject* d, const char* name) {
    return d->findChild<T*>(QLatin1String(name));
}

// Starts the run when the synchronisation's window shows, counts the prompts shown (and those after the
// quit) and acts on the first as the case says.
class Fenster : public QObject {
public:
    std::function<void(QDialog*)> start, beiDerErsten;
    int gezeigt = 0;
    int nachDemEnde = 0;
    bool beendet = false;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* d = qobject_cast<QDialog*>(o);
        if (!d) return false;
        // Once the dialog's own loop runs.
        if (d->objectName() == QLatin1String("DAbgleich1")) QTimer::singleShot(0, d, [this, d] { start(d); });
        if (d->objectName() == QLatin1String("DagAenderDialog1")) {
            ++gezeigt;
            if (beendet) ++nachDemEnde;
            if (gezeigt == 1 && beiDerErsten) QTimer::singleShot(0, d, [this, d] { beiDerErsten(d); });
        }
        return false;
    }
};

// "vor": the quit is under way when the run starts; "waehrend": it comes while the first prompt is
// open; "zwischen": right after the first prompt's "OK". `abbrechen`: the window's "&Abbruch" was
// pressed first.
int kindLaeuft(const QString& phase, bool abbrechen) {
    registriereSync(Fensterregister::instanz());
    AbgleichFixture f;
    ui::testing::MessageScript msgs; // the run's closing note
    f.eigen("A1DAT").exec("UPDATE a1stamm2 SET DAgMsg = 0");
    abgleich::schreibeModi(f.eigen("A1DAT"), {{15, abgleich::ViaDialog}}); // Name
    for (int i = 1; i <= 3; ++i) {
        const QString k = QString::number(i);
        f.quellAdresse({{"KdNr", k}, {"Name", "Neu " + k}, {"Adr1Lfdnr", i}});
        f.zielAdresse({{"KdNr", k}, {"Name", "Alt " + k}, {"Adr1Lfdnr", i}});
    }
    f.quellAdresse({{"KdNr", "9"}, {"Name", "Neu 9"}, {"Adr1Lfdnr", 9}});
    Fenster fenster;
    QDialog* abgleich = nullptr;
    const auto beenden = [&] {
        if (abbrechen) kind<QPushButton>(abgleich, "BtnAbr1")->click();
        QCoreApplication::exit(0);
        fenster.beendet = true;
    };
    fenster.start = [&](QDialog* d) {
        abgleich = d;
        static_cast<TDAbgleich1*>(d)->setStapel(1);
        kind<QLineEdit>(d, "AdvEdit2")->setText(f.ziel());
        kind<QCheckBox>(d, "CheckBox9")->setChecked(true);
        kind<QCheckBox>(d, "CheckBox15")->setChecked(true);
        if (phase == QLatin1String("vor")) beenden();
        kind<QPushButton>(d, "BtnSp1")->click();
    };
    if (phase == QLatin1String("waehrend")) fenster.beiDerErsten = [&](QDialog*) { beenden(); };
    if (phase == QLatin1String("zwischen"))
        fenster.beiDerErsten = [&](QDialog* d) {
            kind<QLineEdit>(d, "AdvEdit3")->setText("Gefragt 1");
            kind<QPushButton>(d, "BtnOk1")->click();
            QMetaObject::invokeMethod(qApp, beenden, Qt::QueuedConnection);
        };
    qApp->installEventFilter(&fenster);
    QTimer::singleShot(0, qApp, [&] {
        Kontext k;
        k.m_datei = f.datei;
        k.keys = f.quelleAlle().schluessel;
        Befehlsregister::instanz().handler("MDDAbgleich1")(k);
    });
    QCoreApplication::exec();
    qApp->removeEventFilter(&fenster);
    std::printf("%d %d\n%s\n", fenster.gezeigt, fenster.nachDemEnde,
                qPrintable(AbgleichFixture::wert(
                               *f.z5, "SELECT group_concat(Name, ',') FROM (SELECT Name FROM Kunden "
                                      "ORDER BY Lfdnr)")
                               .toString()));
    return 0;
}

} // namespace

class TestAbgleichBeenden : public QObject {
    Q_OBJECT

private slots:
    void beendenWaehrendDerRueckfragen_data() {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("abbrechen");
        QTest::addColumn<QString>("namen");
        QTest::newRow("vor der ersten Frage") << "vor" << false << "Alt 1,Alt 2,Alt 3";
        QTest::newRow("während der ersten Frage") << "waehrend" << false << "Alt 1,Alt 2,Alt 3";
        QTest::newRow("während der ersten Frage, mit Abbruch") << "waehrend" << true << "Alt 1,Alt 2,Alt 3";
        QTest::newRow("zwischen zwei Fragen") << "zwischen" << false << "Gefragt 1,Alt 2,Alt 3";
        QTest::newRow("zwischen zwei Fragen, mit Abbruch") << "zwischen" << true << "Gefragt 1,Alt 2,Alt 3";
    }
    void beendenWaehrendDerRueckfragen() {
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
        return kindLauf(
            [&] { return kindLaeuft(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "1") == 0); });
    }
    QApplication app(argc, argv);
    TestAbgleichBeenden t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_abgleich_beenden.moc"
