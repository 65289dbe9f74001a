// The program quits while a synchronisation asks in its change prompts: the run ends as its cancel does
// (what was answered before stays written), no prompt comes after the quit, and the program ends.
#include "Beendenfall.h"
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
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

template <typename T> T* kind(QObject* d, const char* name) {
    return d->findChild<T*>(QLatin1String(name));
}

// The arguments pick the case. The function fills both data sets, hands its window actions to fall
// and runs the event loop; only after that loop has ended does it report the target's names.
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
    // Has no counterpart in the target, so a run that got to its end would append it; "Neu 9"
    // missing from the expected names shows that the run stopped early.
    f.quellAdresse({{"KdNr", "9"}, {"Name", "Neu 9"}, {"Adr1Lfdnr", 9}});
    Beendenfall fall(phase, abbrechen, "DagAenderDialog1");
    QDialog* abgleich = nullptr;
    // abgleich is null until the window's hook below sets it, so abbruch must not be called
    // earlier.
    fall.abbruch = [&] { kind<QPushButton>(abgleich, "BtnAbr1")->click(); };
    fall.ersteAntwort = [](QDialog* d) {
        // Differs from both "Neu 1" and "Alt 1", so the name found in the target tells whether
        // this answer was written.
        kind<QLineEdit>(d, "AdvEdit3")->setText("Gefragt 1");
        kind<QPushButton>(d, "BtnOk1")->click();
    };
    // The run starts when the synchronisation's window shows.
    fall.beimFenster("DAbgleich1", [&](QDialog* d) {
        abgleich = d;
        static_cast<TDAbgleich1*>(d)->setStapel(1);
        kind<QLineEdit>(d, "AdvEdit2")->setText(f.ziel());
        kind<QCheckBox>(d, "CheckBox9")->setChecked(true);
        kind<QCheckBox>(d, "CheckBox15")->setChecked(true);
        fall.vorDemLauf();
        kind<QPushButton>(d, "BtnSp1")->click();
    });
    // Queued so that the command starts inside exec(); the captured locals stay alive because
    // exec() returns before this function does.
    QTimer::singleShot(0, qApp, [&] {
        AbgleichKontext k;
        k.m_datei = f.datei;
        k.keys = f.quelleAlle().schluessel;
        Befehlsregister::instanz().handler("MDDAbgleich1")(k);
    });
    QCoreApplication::exec();
    fall.melden(AbgleichFixture::wert(*f.z5, "SELECT group_concat(Name, ',') FROM (SELECT Name FROM Kunden "
                                             "ORDER BY Lfdnr)")
                    .toString());
    return 0;
}

} // namespace

class TestAbgleichBeenden : public QObject {
    Q_OBJECT

private slots:
    void beendenWaehrendDerRueckfragen_data() {
        // On the left no answer was written; on the right the first prompt's answer was, and
        // addresses 2 and 3 keep their names.
        beendenfall::zeilen("Alt 1,Alt 2,Alt 3", "Gefragt 1,Alt 2,Alt 3");
    }
    void beendenWaehrendDerRueckfragen() { beendenfall::pruefen(); }
};

int main(int argc, char** argv) {
    return beendenfall::main<TestAbgleichBeenden>(argc, argv, kindLaeuft);
}

#include "test_abgleich_beenden.moc"
