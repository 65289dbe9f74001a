// Renaming and deleting address files from the File menu: names the new-file rule refuses, taken
// names in any letter case, the open file; all ten tables with the field-name and pairing rows
// renamed or deleted together, and nothing changed when another workstation holds a database.
#include "exchange/DateienFixture.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// A name that is not listed gives a null item, so no entry becomes current and the dialog sees no
// choice.
void waehle(QDialog* d, const QString& name) {
    auto* liste = d->findChild<QListWidget*>("cxListBox1");
    liste->setCurrentItem(liste->findItems(name, Qt::MatchExactly).value(0));
}

// Keeps the order shown, so comparisons also check the sorting of the list.
QStringList zeilen(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Looks the command up in the global registry, which the constructor of DateienFixture fills; a
// fixture must therefore exist before this call.
void ausfuehren(const char* befehl, Kontext& k) {
    Befehlsregister::instanz().handler(befehl)(k);
}

} // namespace

// Every test function builds its own DateienFixture, so none depends on what another left behind.
// The message and dialog scripts are set up before the command runs, the dialog callback plays the
// user while the dialog is showing, and the tables are compared afterwards.
class TestAdressdateien : public QObject {
    Q_OBJECT
private slots:
    // `meldungen` is the complete list of boxes expected, and umbenennen() also reads from it
    // whether the rename should have happened.
    void umbenennen_data() {
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<QStringList>("meldungen");
        const QStringList ungueltig{"Ungültige Eingabe"};
        QTest::newRow("umbenannt") << "Archiv"
                                   << "Neu-2" << QStringList{"...Archiv in Neu-2 umbenannt..."};
        QTest::newRow("Bindestrich vorn") << "Archiv"
                                          << "-a" << ungueltig;
        QTest::newRow("Leerzeichen") << "Archiv"
                                     << "a b" << ungueltig;
        QTest::newRow("Umlaut") << "Archiv"
                                << "Müller" << ungueltig;
        // With the next row this pins the length limit: 40 characters pass, 41 are refused.
        QTest::newRow("41 Zeichen") << "Archiv" << QString(41, QLatin1Char('x')) << ungueltig;
        QTest::newRow("40 Zeichen") << "Archiv" << QString(40, QLatin1Char('x'))
                                    << QStringList{"...Archiv in " + QString(40, QLatin1Char('x')) +
                                                   " umbenannt..."};
        QTest::newRow("vergebener Name in anderer Schreibung")
            << "Archiv"
            << "KUNDEN" << QStringList{"Datei KUNDEN ist schon vorhanden."};
        // A change of letter case alone is refused too, because the file's own name counts as
        // taken.
        QTest::newRow("eigener Name") << "Archiv"
                                      << "archiv" << QStringList{"Datei archiv ist schon vorhanden."};
        // No address table is called "Streu", but the companion database holds "Streuzu", the name
        // its "zu" table would need. That alone makes the name taken.
        QTest::newRow("verirrte Nebentabelle") << "Archiv"
                                               << "Streu" << QStringList{"Datei Streu ist schon vorhanden."};
        // "Neu" is a valid and free name, so the refusal is due to the old name only.
        QTest::newRow("offene Datei")
            << "kunden"
            << "Neu" << QStringList{"aktuelle Datei kunden kann nicht umbenannt werden werden."};
        QTest::newRow("keine Auswahl")
            << ""
            << "Neu"
            << QStringList{
                   "...wählen Sie bitte erst eine vorhanden Adressdatei aus die umbenannt werden soll..."};
        // An empty new name ends without any message and leaves the file as it was.
        QTest::newRow("kein neuer Name") << "Archiv"
                                         << "" << QStringList{};
    }
    void umbenennen() {
        QFETCH(QString, alt);
        QFETCH(QString, neu);
        QFETCH(QStringList, meldungen);
        DateienFixture f;
        CreateAdressDatei("kunden");
        CreateAdressDatei("Archiv");
        f.fuellen("Archiv", 300);
        f.spurenAnlegen("Archiv");
        f.neben().exec(R"(CREATE TABLE "Streuzu" (x INTEGER))");
        // A table that the rename dialog must not offer; the list compared below has only the two
        // address files. The delete dialog does show it, see zweiNacheinander().
        f.adressen().exec(R"(CREATE TABLE "~Temp" (x INTEGER))");
        f.offeneDatei("kunden");

        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        QStringList gelistet;
        // Runs while the dialog is showing. The list is read first, before a selection or the
        // click can change it.
        dialoge.on("TRenFile1", [&](QDialog* d) {
            gelistet = zeilen(d->findChild<QListWidget*>("cxListBox1"));
            // For the row without a selection the list is left just as the dialog opened it.
            if (!alt.isEmpty()) waehle(d, alt);
            d->findChild<QLineEdit*>("cxTextEdit2")->setText(neu);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        Kontext k;
        // The open file is named both in the workstation's record and in the command context, and
        // the two have to agree.
        k.offen = "kunden";
        ausfuehren("Umbenennen1", k);

        QCOMPARE(gelistet, (QStringList{"Archiv", "kunden"}));
        QCOMPARE(msgs.texts(), meldungen);
        // Only the success message ends in " umbenannt..."; the one for a missing selection goes
        // on with "werden soll...". value(0) gives an empty string when no box is expected, which
        // counts as not renamed.
        const bool umbenannt = meldungen.value(0).endsWith(" umbenannt...");
        // The name under which the 300 addresses must now be found: "Neu-2" after the first data
        // row, still "Archiv" after "a b".
        const QString jetzt = umbenannt ? neu : QStringLiteral("Archiv");
        const QString weg = umbenannt ? QStringLiteral("Archiv") : neu;
        // Ten is the address table plus its nine companions, which lie in another database.
        QCOMPARE(f.vorhanden(jetzt).size(), 10);
        QCOMPARE(f.zeilen(f.adressen(), jetzt), 300);
        QCOMPARE(f.zeilen(f.neben(), jetzt + "ko"), 300);
        if (!weg.isEmpty() && weg.compare("archiv", Qt::CaseInsensitive) != 0 &&
            weg.compare("kunden", Qt::CaseInsensitive) != 0)
            QCOMPARE(f.vorhanden(weg), weg == "Streu" ? QStringList{"Streuzu"} : QStringList{});
        for (const char* t : {"fielddef1", "fielddef2"})
            QCOMPARE(f.zaehle(f.stamm(), t, jetzt), 1);
        // spurenAnlegen() made one pairing for the address table and one for its "ko" table. Both
        // must follow the rename, so the suffixed name has to be rewritten as well.
        QCOMPARE(f.paarungen(jetzt), 1);
        QCOMPARE(f.paarungen(jetzt + "ko"), 1);
        // The workstation's list columns and the layout keep the old name.
        QCOMPARE(f.zaehle(f.lokal(), "FZeigen1", "Archiv"), 1);
        QVERIFY(QFile::exists(f.layout("Archiv")));
        QCOMPARE(f.vorhanden("kunden").size(), 10);
    }

    // A companion table missing: the rest of the file gets its new name.
    void umbenennenOhneNebentabelle() {
        DateienFixture f;
        CreateAdressDatei("Halb");
        // Two of the ten tables are gone now, which leaves the eight expected under the new name.
        f.neben().deleteTable("Halbuz");
        f.neben().deleteTable("Halbgs");
        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("TRenFile1", [&](QDialog* d) {
            waehle(d, "Halb");
            d->findChild<QLineEdit*>("cxTextEdit2")->setText("Ganz");
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        Kontext k;
        // The context names no open file, so nothing stands in the way of renaming "Halb".
        ausfuehren("Umbenennen1", k);
        QCOMPARE(msgs.texts(), QStringList{"...Halb in Ganz umbenannt..."});
        QCOMPARE(f.vorhanden("Ganz").size(), 8);
        QCOMPARE(f.vorhanden("Halb"), QStringList{});
        // The indexes went with their tables.
        QVERIFY(f.neben().indexExists("Ganzko", "Adr1Lfdnr-00"));
        QVERIFY(!f.neben().indexExists("Halbko", "Adr1Lfdnr-00"));
    }

    // Another workstation reads the companion database while the rename would commit: the rename
    // fails as a whole, says so, and every table, row and pairing keeps the old name.
    void umbenennenBeiGesperrterDatenbank() {
        DateienFixture f;
        db::Database leser;
        // The count of 200 shows that the reader has really read the table inside its transaction,
        // which is what makes the writes here fail.
        QCOMPARE(f.archivMitLeser(leser, f.neben(), "Archivko"), 200);

        ui::testing::MessageScript msgs;
        ui::testing::DialogScript dialoge;
        dialoge.on("TRenFile1", [&](QDialog* d) {
            waehle(d, "Archiv");
            d->findChild<QLineEdit*>("cxTextEdit2")->setText("Neu");
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        Kontext k;
        ausfuehren("Umbenennen1", k);
        // The reader lets go only after the command has returned, so it was in the way during the
        // whole rename.
        leser.rollback();

        QCOMPARE(msgs.shown().size(), 1);
        QVERIFY(msgs.texts().first().startsWith("Datei Archiv konnte nicht in Neu umbenannt werden."));
        // The box must also carry details of the failure besides its text.
        QVERIFY(!msgs.shown().first().details.isEmpty());
        // The address table lies in a database that the reader does not touch. Finding all ten
        // tables under the old name shows that the change there was taken back too.
        QCOMPARE(f.vorhanden("Archiv").size(), 10);
        QCOMPARE(f.vorhanden("Neu"), QStringList{});
        QCOMPARE(f.zaehle(f.stamm(), "fielddef1", "Archiv"), 1);
        QCOMPARE(f.paarungen("Archivko"), 1);
    }

    void loeschen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<bool>("geloescht");
        QTest::newRow("gelöscht") << "Archiv" << int(ui::mrOk)
                                  << QStringList{"Datei Archiv wirklich löschen?"} << true;
        QTest::newRow("Nein") << "Archiv" << int(ui::mrNo) << QStringList{"Datei Archiv wirklich löschen?"}
                              << false;
        // An answer is scripted here as well, but the refusal is the only box expected: the open
        // file is turned down before any question.
        QTest::newRow("offene Datei")
            << "kunden" << int(ui::mrOk) << QStringList{"aktuelle Datei kunden kann nicht gelöscht werden."}
            << false;
    }
    void loeschen() {
        QFETCH(QString, name);
        QFETCH(int, antwort);
        QFETCH(QStringList, meldungen);
        QFETCH(bool, geloescht);
        DateienFixture f;
        // Both files get the same rows and traces, so a deletion that reached too far would show
        // up in the other file.
        for (const char* d : {"kunden", "Archiv"}) {
            CreateAdressDatei(d);
            f.fuellen(d, 200);
            f.spurenAnlegen(d);
        }
        f.offeneDatei("kunden");

        ui::testing::MessageScript msgs;
        msgs.answer(antwort);
        ui::testing::DialogScript dialoge;
        QStringList danach;
        dialoge.on("TDelDateiWahl1", [&](QDialog* d) {
            waehle(d, name);
            d->findChild<QPushButton*>("BtnOk1")->click();
            // The dialog stays open and lists the files again.
            QVERIFY(d->isVisible());
            // Read after the click, so this is the list as the dialog rebuilt it. A failed QVERIFY
            // above leaves only this callback, and the comparison further down then finds an empty
            // list.
            danach = zeilen(d->findChild<QListWidget*>("cxListBox1"));
        });
        // Layouts still waiting for the writer thread, the file's own last: the deletion waits for them
        // rather than have its layout come back.
        {
            grid::LayoutWritesBeside nebenher;
            grid::Layout l;
            l.columns = {{"Name", 0, 80}};
            for (int i = 0; i < 20; ++i)
                grid::writeLayout(f.layout(QStringLiteral("andere%1").arg(i)), l);
            // Comes after 20 other layouts, so this write is likely still waiting when the command
            // starts.
            grid::writeLayout(f.layout(name), l);
        }
        Kontext k;
        k.offen = "kunden";
        ausfuehren("Lschen1", k);
        // Lets the remaining writes finish before the checks; a layout written late would
        // otherwise appear only after the test had looked for it.
        grid::finishLayoutWrites();

        QCOMPARE(msgs.texts(), meldungen);
        QCOMPARE(danach, geloescht ? QStringList{"kunden"} : (QStringList{"Archiv", "kunden"}));
        QCOMPARE(f.vorhanden(name).size(), geloescht ? 0 : 10);
        // The setup left one matching row per file in each place counted below, so the count is 0
        // after a deletion and 1 otherwise.
        const int rest = geloescht ? 0 : 1;
        for (const char* t : {"fielddef1", "fielddef2"})
            QCOMPARE(f.zaehle(f.stamm(), t, name), rest);
        QCOMPARE(f.zaehle(f.lokal(), "FZeigen1", name), rest);
        QCOMPARE(f.paarungen(name + "ko"), rest);
        // Unlike a rename, which leaves the layout under its old name, a deletion takes it along.
        QCOMPARE(QFile::exists(f.layout(name)), !geloescht);
        // The other file is untouched.
        QCOMPARE(f.vorhanden("kunden").size(), 10);
        QCOMPARE(f.zeilen(f.neben(), "kundenko"), 200);
        QCOMPARE(f.zaehle(f.stamm(), "fielddef1", "kunden"), 1);
        QVERIFY(QFile::exists(f.layout("kunden")));
    }

    // Two files one after the other in one showing: a hidden table and a file without some of its
    // companions and without any rows elsewhere; then the open file is still refused.
    void zweiNacheinander() {
        DateienFixture f;
        CreateAdressDatei("kunden");
        CreateAdressDatei("Halb");
        f.neben().deleteTable("Halbas");
        f.neben().deleteTable("Halbzu");
        f.adressen().exec(R"(CREATE TABLE "~Temp" (x INTEGER))");
        f.offeneDatei("kunden");

        ui::testing::MessageScript msgs;
        // Two answers for three names: "~Temp" and "Halb" are asked about, while "kunden" gets the
        // refusal.
        msgs.answer(ui::mrOk).answer(ui::mrOk);
        ui::testing::DialogScript dialoge;
        QList<QStringList> listen;
        dialoge.on("TDelDateiWahl1", [&](QDialog* d) {
            auto* liste = d->findChild<QListWidget*>("cxListBox1");
            // The list as opened, followed by one copy after each of the three clicks, makes the
            // four lists compared below.
            listen << zeilen(liste);
            for (const char* n : {"~Temp", "Halb", "kunden"}) {
                waehle(d, n);
                d->findChild<QPushButton*>("BtnOk1")->click();
                listen << zeilen(liste);
            }
            // OK without a selection does nothing.
            liste->clearSelection();
            // clearSelection() does not reset the current item of a list widget. A dialog that
            // went by the current item could act on "kunden" again, and the three expected
            // messages would not match.
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        Kontext k;
        k.offen = "kunden";
        ausfuehren("Lschen1", k);
        QCOMPARE(msgs.texts(), (QStringList{"Datei ~Temp wirklich löschen?", "Datei Halb wirklich löschen?",
                                            "aktuelle Datei kunden kann nicht gelöscht werden."}));
        // The last two lists are equal because the refused "kunden" stays. "~Temp" sorts behind
        // the letters.
        QCOMPARE(listen, (QList<QStringList>{
                             {"Halb", "kunden", "~Temp"}, {"Halb", "kunden"}, {"kunden"}, {"kunden"}}));
        QVERIFY(!f.adressen().tableExists("~Temp"));
        QCOMPARE(f.vorhanden("Halb"), QStringList{});
    }

    // Another workstation reads the address database: nothing is deleted, not even the rows and the
    // layout that follow the tables.
    void loeschenBeiGesperrterDatenbank() {
        DateienFixture f;
        db::Database leser;
        // Here the reader holds the address database, while the companion database stays free for
        // writing.
        QCOMPARE(f.archivMitLeser(leser, f.adressen(), "Archiv"), 200);

        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrOk);
        ui::testing::DialogScript dialoge;
        dialoge.on("TDelDateiWahl1", [&](QDialog* d) {
            waehle(d, "Archiv");
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        Kontext k;
        ausfuehren("Lschen1", k);
        leser.rollback();
        // The question comes first and the failure second, hence the index 1 below.
        QCOMPARE(msgs.shown().size(), 2);
        QVERIFY(msgs.texts().at(1).startsWith("Datei Archiv konnte nicht gelöscht werden."));
        // Nine of the ten tables lie in the database that was free, so they must not be dropped
        // ahead of the address table.
        QCOMPARE(f.vorhanden("Archiv").size(), 10);
        QCOMPARE(f.zaehle(f.stamm(), "fielddef1", "Archiv"), 1);
        // The list columns are in a third database and the layout is a plain file. Neither is
        // locked, so they survive only if the command leaves them alone after the failure.
        QCOMPARE(f.zaehle(f.lokal(), "FZeigen1", "Archiv"), 1);
        QCOMPARE(f.paarungen("Archiv"), 1);
        QVERIFY(QFile::exists(f.layout("Archiv")));
    }
};

QTEST_MAIN(TestAdressdateien)
#include "test_adressdateien.moc"
