// The six dialogs that list the address files: which names each shows (hidden "~" tables in three
// of them), an address database without tables, and one that cannot be reached.
#include "Screenshots.h"
#include "core/HolDatei1.h"
#include "core/NeuerDateiname1.h"
#include "exchange/DateienFixture.h"
#include "exchange/DelDateiWahl1.h"
#include "exchange/HolCopyAdrDatei1.h"
#include "exchange/HolExportFile1.h"
#include "exchange/RenFile1.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Creates the dialog for a class name and hands it to the caller to delete. A name that matches
// none of the tests yields TDelDateiWahl1, so a new dialog needs its own line here and an entry in
// kAlle.
QDialog* neu(const QString& klasse) {
    if (klasse == "THolDatei1") return new THolDatei1;
    if (klasse == "THolExportFile1") return new THolExportFile1;
    if (klasse == "THolCopyAdrDatei1") return new THolCopyAdrDatei1("kunden");
    if (klasse == "TNeuerDateiname1") return new TNeuerDateiname1;
    if (klasse == "TRenFile1") return new TRenFile1("kunden");
    return new TDelDateiWahl1("kunden");
}

// The dialogs name their list widgets differently, and findChild needs the exact object name.
QString listeVon(const QString& klasse) {
    if (klasse == "THolExportFile1") return "ListBox1";
    if (klasse == "TNeuerDateiname1") return "cxListBox2";
    return "cxListBox1";
}

// What one run of a dialog left behind, copied out so that the tests can compare it after the
// dialog has been deleted.
struct Lauf {
    QStringList gelistet;
    bool offen = false; // still open after its activation
    QString auswahl;    // AuswahlText after OK without a choice
};

// Runs one dialog through its script and reports what it did. The handler fills the result by
// reference while execModal is still running, so the result is complete once that call returns.
Lauf zeige(const QString& klasse, bool okOhneWahl = false) {
    ui::testing::DialogScript dialoge;
    Lauf l;
    dialoge.on(klasse, [&](QDialog* d) {
        // Work that the dialog does on activation has to be finished before its state is read;
        // that work may fill the list or close the dialog again.
        QCoreApplication::processEvents();
        l.offen = d->isVisible();
        auto* liste = d->findChild<QListWidget*>(listeVon(klasse));
        for (int i = 0; i < liste->count(); ++i)
            l.gelistet << liste->item(i)->text();
        // One picture per case: with files, without, out of reach.
        SCREENSHOT_CHECK(d, "dateiwahl-" + klasse + "-" + QTest::currentTestFunction());
        // A dialog that has closed itself is left alone. Clearing the selection makes sure that OK
        // is pressed without a choice even if the dialog had preselected a row.
        if (okOhneWahl && l.offen) {
            liste->clearSelection();
            auto* ok = d->findChild<QPushButton*>(klasse == "THolExportFile1" ? "BtnSp1" : "BtnOk1");
            ok->click();
        }
    });
    // AuswahlText is a global that the dialogs write. The marker "vorher" makes it visible whether
    // a dialog set the text to empty or did not touch it.
    AuswahlText = "vorher";
    std::unique_ptr<QDialog> d(neu(klasse));
    ui::execModal(d.get());
    l.auswahl = AuswahlText;
    return l;
}

const QStringList kAlle{"THolDatei1",       "THolExportFile1", "THolCopyAdrDatei1",
                        "TNeuerDateiname1", "TRenFile1",       "TDelDateiWahl1"};

} // namespace

// The table-driven tests run once per dialog class and go through zeige, each with a fixture of
// its own. The last test scripts the export picker by itself because it needs a selection and a
// double click.
class TestDateiwahl : public QObject {
    Q_OBJECT
private slots:
    // The other two data functions reuse these rows; their tests fetch only the class name and
    // ignore the second column.
    void listen_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<bool>("versteckte");
        for (const QString& k : kAlle)
            QTest::newRow(qPrintable(k))
                << k << (k == "THolDatei1" || k == "THolExportFile1" || k == "TDelDateiWahl1");
    }
    void listen() {
        QFETCH(QString, klasse);
        QFETCH(bool, versteckte);
        DateienFixture f;
        // The names are created out of order, so the expected list below also proves that the
        // dialogs sort them.
        for (const char* d : {"kunden", "Archiv", "zentrale"})
            CreateAdressDatei(d);
        // The tilde is not allowed in a bare SQL identifier, hence the quoted name and the raw
        // string.
        f.adressen().exec(R"(CREATE TABLE "~Temp" (x INTEGER))");
        ui::testing::MessageScript msgs;
        const Lauf l = zeige(klasse);
        QStringList soll{"Archiv", "kunden", "zentrale"};
        if (versteckte) soll << "~Temp";
        QCOMPARE(l.gelistet, soll);
        QCOMPARE(msgs.texts(), QStringList{});
    }

    // No tables: every list is empty; the open and export pickers answer the empty text on OK.
    void leereDatenbank_data() { listen_data(); }
    void leereDatenbank() {
        QFETCH(QString, klasse);
        DateienFixture f;
        ui::testing::MessageScript msgs;
        const Lauf l = zeige(klasse, true);
        QCOMPARE(l.gelistet, QStringList{});
        QVERIFY(l.offen);
        // The marker "vorher" must have been replaced by an empty text. Nothing is asserted about
        // AuswahlText for the other four dialogs.
        if (klasse == "THolDatei1" || klasse == "THolExportFile1") QCOMPARE(l.auswahl, QString());
        // The rename asks for a file first.
        QCOMPARE(msgs.texts(), klasse == "TRenFile1"
                                   ? QStringList{"...wählen Sie bitte erst eine vorhanden Adressdatei aus "
                                                 "die umbenannt werden soll..."}
                                   : QStringList{});
    }

    // The address database out of reach: the dialog's message; only the export picker stays open.
    void unerreichbar_data() { listen_data(); }
    void unerreichbar() {
        QFETCH(QString, klasse);
        DateienFixture f;
        // The path of the address database is a field of the settings record. It must be posted
        // before the dialog is created, and it points to a folder that the test never creates.
        db::Table& e = DM1->tblEinst1;
        e.first();
        e.edit();
        e.fieldByName("NPDaten").setAsString(f.path("fehlt"));
        e.post();
        ui::testing::MessageScript msgs;
        const Lauf l = zeige(klasse);
        QCOMPARE(msgs.texts(),
                 QStringList{klasse == "TRenFile1" ? "...kann Datenbank BVNDaten5.tdbd nicht öffnen...\n"
                                                   : "Kann Datenbank BVNDaten5.tdbd nicht öffnen\n"});
        // The comparison above has already ended the test unless there is exactly one message, so
        // first() is valid here.
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QCOMPARE(l.offen, klasse == "THolExportFile1");
        QCOMPARE(l.gelistet, QStringList{});
        // These four dialogs empty AuswahlText even though no button was pressed.
        if (klasse != "TNeuerDateiname1" && klasse != "TRenFile1") QCOMPARE(l.auswahl, QString());
    }

    // The export picker: OK takes the selected name, a double click takes nothing.
    void exportWahl() {
        DateienFixture f;
        CreateAdressDatei("kunden");
        CreateAdressDatei("Archiv");
        ui::testing::DialogScript dialoge;
        bool offenNachDoppelklick = false;
        dialoge.on("THolExportFile1", [&](QDialog* d) {
            auto* liste = d->findChild<QListWidget*>("ListBox1");
            // The list is sorted, so row 1 is "kunden" although it was created first. The
            // double-click signal is emitted by hand and moves no selection itself, so the row is
            // set beforehand.
            liste->setCurrentRow(1);
            emit liste->itemDoubleClicked(liste->item(1));
            // After the double click the dialog must still be open with nothing chosen; only the
            // button below may take the name.
            offenNachDoppelklick = d->isVisible() && AuswahlText.isEmpty();
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        auto* d = new THolExportFile1;
        ui::execModal(d);
        delete d;
        QVERIFY(offenNachDoppelklick);
        QCOMPARE(AuswahlText, QString("kunden"));
    }
};

QTEST_MAIN(TestDateiwahl)
#include "test_dateiwahl.moc"
