// The program quits while a replace that asks per hit runs: the run ends as its cancel does (the rows
// answered before stay written, nothing else changes), no question comes after the quit, and the program
// ends.
#include "Beendenfall.h"
#include "FeldFixture.h"

#include "fields/CNFeld1.h"
#include "fields/FeldInhaltUe1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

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
    Beendenfall fall(phase, abbrechen, "FeldInhaltUe1");
    fall.abbruch = [&] { d.BtnAbr1->click(); };
    fall.ersteAntwort = [](QDialog* frage) { static_cast<TFeldInhaltUe1*>(frage)->BtnSp1->click(); };
    QTimer::singleShot(0, &d, [&] {
        fall.vorDemLauf();
        d.BtnSp1->click();
    });
    QCoreApplication::exec();
    fall.melden(f.spalte("Name").join(','));
    return 0;
}

} // namespace

class TestFeldinhaltBeenden : public QObject {
    Q_OBJECT

private slots:
    void beendenWaehrendDesErsetzens_data() {
        beendenfall::zeilen("Name 1,Name 2,Name 3,Name 4,Name 5", "X 1,Name 2,Name 3,Name 4,Name 5");
    }
    void beendenWaehrendDesErsetzens() { beendenfall::pruefen(); }
};

int main(int argc, char** argv) {
    return beendenfall::main<TestFeldinhaltBeenden>(argc, argv, kind);
}

#include "test_feldinhalt_beenden.moc"
