// The resubmission list window on a real address file: deleting one and all listed (under a column
// filter), the last deletion, the done mark, the rights, the card, and the print through the recording job.
#include "WvlFixture.h"

#include "Screenshots.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/ZeigWVLGrund1.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Drives the resubmission list window through simulated keys and clicks, then checks the outcome
// in three places: the window itself, the tables ADRESSE and NEBENDAT read by SQL, and the
// recorded messages and print jobs. A test fills its data with WvlFixture, sets up its scripts and
// hands a function to imFenster, which shows the window and runs that function inside it. Scripts
// must stand before the window opens, because their answers are used while it is up. The expected
// numbers rest on a fixed pattern: address i is Name plus i in five digits, has link number 1000 +
// i, and is marked done when i is divisible by 3.
constexpr int kZeilen = 400;

// Shows the list window as the main window does and lets `tun` work on it; answers whether it was still
// open when `tun` returned.
bool imFenster(const std::function<void(TZeigWVLGrund1*)>& tun, DialogScript* script = nullptr) {
    // A script of its own is made only when the caller passes none. The optional keeps it alive
    // until the function returns, so the reference below stays valid while the window is shown.
    // Callers that expect a second dialog, such as the choice of a print template, pass the script
    // that already holds the handler for it.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    bool offen = false;
    // The handler has to be entered before zeige, since it runs while the window is being shown.
    // It reads isVisible directly after `tun`, so a window that closed itself during `tun` gives
    // false. The result is also false if the handler never ran.
    s.on("ZeigWVLGrund1", [&](QDialog* d) {
        tun(static_cast<TZeigWVLGrund1*>(d));
        offen = d->isVisible();
    });
    WvlFixture::zeige("TZeigWVLGrund1");
    return offen;
}

// The condition is pasted into the SQL as it stands, so callers write complete SQL with their own
// quotes, such as "Ort = 'Bonn'".
qint64 anzahl(const QString& bedingung) {
    return WvlFixture::datenbank("ADRESSE")
        .scalar("SELECT COUNT(*) FROM \"" + kDatei + "\" WHERE " + bedingung)
        .toLongLong();
}

// Counts in the supplement table, whose name is the file's name with "zu" appended and which lies
// in the other database, NEBENDAT.
qint64 anzahlZusatz(const QString& bedingung) {
    return WvlFixture::datenbank("NEBENDAT")
        .scalar("SELECT COUNT(*) FROM \"" + kDatei + "zu\" WHERE " + bedingung)
        .toLongLong();
}

// The address Name<i> of WvlFixture::wiedervorlagen.
qint64 lfdnrVon(int i) {
    // The number is padded to five digits, so 7 looks for Name00007.
    return WvlFixture::datenbank("ADRESSE")
        .scalar("SELECT Lfdnr FROM \"" + kDatei + "\" WHERE Name = ?", {},
                {QString("Name%1").arg(i, 5, 10, QChar('0'))})
        .toLongLong();
}

// Moves the dataset to the key and checks that the grid followed. recNo counts from 1 and the
// grid's rows from 0, hence the subtraction.
void aufZeile(TZeigWVLGrund1* w, qint64 lfdnr) {
    QVERIFY(w->tblQTable1.findKey(lfdnr));
    QCOMPARE(w->DBGrid1->currentRow(), w->tblQTable1.recNo() - 1);
}

} // namespace

// Each test that opens the window builds and fills its own fixture first, so its counts start from
// the number of resubmissions it asked for and not from what another test left.
class TestZeigWVLGrund : public QObject {
    Q_OBJECT
private slots:
    void opensWithCountAndText() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(kZeilen);
        imFenster([](TZeigWVLGrund1* w) {
            QCOMPARE(w->GradientLabel1->text(), QString("400 Wiedervorlage(n)"));
            QCOMPARE(w->DBGrid1->model()->rowCount(), kZeilen);
            QVERIFY(w->DBGrid1->columnFiltersVisible());
            // The memo has to follow the current row: after the move to address 7 it shows that
            // row's text and not the first row's.
            aufZeile(w, lfdnrVon(7));
            QCOMPARE(w->DBMemo1->toPlainText(), QString("Text 7"));
        });
    }

    // Entf on the grid: the row's resubmission goes; notes, picture and the done mark stay.
    void deleteOne() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(kZeilen);
        // The key is looked up beforehand and used again after the window has closed, to read the
        // same address from the table. Address 9 is taken because its done mark is set, so the
        // check that the mark survives the deletion means something.
        const qint64 k = lfdnrVon(9); // done (9 % 3 == 0)
        MessageScript m;
        m.answer(ui::mrOk);
        const bool offen = imFenster([&](TZeigWVLGrund1* w) {
            aufZeile(w, k);
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
            QCOMPARE(w->GradientLabel1->text(), QString("399 Wiedervorlage(n)"));
            // After a deletion the list is ordered by date, newest first.
            w->tblQTable1.first();
            QCOMPARE(w->tblQTable1.fieldByName("Name").asString(), QString("Name00400"));
        });
        // With 399 resubmissions left the window has no reason to close; compare lastDeletion.
        QVERIFY(offen);
        QCOMPARE(m.texts(), QStringList{"...Wiedervorlage wirklich löschen?..."});
        // The question is answered with OK by the script, but its preselected button must be No,
        // so that a stray Return deletes nothing.
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        const auto a = WvlFixture::adressZeile(k);
        QCOMPARE(a->fieldByName("WVLDa").asBoolean(), false);
        QCOMPARE(a->fieldByName("WVLGrund").asString(), QString());
        QCOMPARE(a->fieldByName("WVLNotiz").asString(), QString());
        // A deleted resubmission is not left with null values: the date goes to 2000-01-01 and the
        // time to 00:00. deleteAllUnderColumnFilter counts deleted rows by this date.
        QCOMPARE(a->fieldByName("ADKontakt").asDate(), QDate(2000, 1, 1));
        QCOMPARE(a->fieldByName("WVLZeit").asTime(), QTime(0, 0));
        QCOMPARE(a->fieldByName("Erledigt").asBoolean(), true);
        // The supplement row is found by the link number, 1000 + 9, and not by the Lfdnr used for
        // the address.
        const auto z = WvlFixture::zusatzZeilen(1009);
        QCOMPARE(z->fieldByName("WVlGrund").asString(), QString());
        QCOMPARE(z->fieldByName("Zeit").asTime(), QTime(0, 0));
        QCOMPARE(z->fieldByName("Notiz").asString(), QString("Notiz 9"));
        QCOMPARE(z->fieldByName("AdrBild").asString(), QString("bild.png"));
        // The counts over both tables show that no other row was touched: 399 addresses are still
        // flagged and exactly one supplement text is empty.
        QCOMPARE(anzahl("WVLDa = 1"), qint64(kZeilen - 1));
        QCOMPARE(anzahlZusatz("WVlGrund = ''"), qint64(1));
    }

    // A filter typed into the town's drop-down narrows the list; Einfg deletes exactly the rows it lets
    // through, each once, and the window stays open on the rest.
    void deleteAllUnderColumnFilter() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(kZeilen);
        MessageScript m;
        m.answer(ui::mrOk);
        const bool offen = imFenster([&](TZeigWVLGrund1* w) {
            auto* ort = w->findChild<QComboBox*>("Filter_Ort");
            QVERIFY(ort);
            QCOMPARE(ort->lineEdit()->placeholderText(),
                     QString("Klicken Sie hier, um einen Filter festzulegen"));
            QCOMPARE(w->DBGrid1->columnFilterBar()->offeredTexts("Ort"),
                     QStringList({"(Alle Daten zeigen)", "Bonn", "Köln"}));
            ort->lineEdit()->setFocus();
            // Typed in lower case on purpose: the filter has to find "Bonn" regardless of case.
            // Return puts it into force.
            QTest::keyClicks(ort->lineEdit(), "bonn");
            QTest::keyClick(ort->lineEdit(), Qt::Key_Return);
            QCOMPARE(w->GradientLabel1->text(), QString("100 Wiedervorlage(n)"));
            // The dataset itself is narrowed and not just the grid's view of it, which matters
            // because the deletion and the print must keep to the same 100 rows.
            QCOMPARE(w->tblQTable1.recordCount(), 100);
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Insert);
            // The count is 0 because the filter still holds and none of its rows are left. The
            // other 300 are only hidden, so the window must not take this for the end of the list
            // and close.
            QCOMPARE(w->GradientLabel1->text(), QString("0 Wiedervorlage(n)"));
            // The filter lifted: the rest of the file's resubmissions.
            ort->lineEdit()->selectAll();
            QTest::keyClick(ort->lineEdit(), Qt::Key_Backspace);
            QTest::keyClick(ort->lineEdit(), Qt::Key_Return);
            QCOMPARE(w->GradientLabel1->text(), QString("300 Wiedervorlage(n)"));
        });
        QVERIFY(offen);
        QCOMPARE(m.texts(), QStringList{"...wirklich alle Wiedervorlagen löschen?..."});
        QCOMPARE(anzahl("WVLDa = 1"), qint64(300));
        QCOMPARE(anzahl("WVLDa = 1 AND Ort = 'Bonn'"), qint64(0));
        // Two counts together pin down the set: 100 rows carry the reset date, and the 100 rows in
        // Bonn with that date are the same ones. One row too many or from another town would make
        // the figures differ.
        QCOMPARE(anzahl("ADKontakt = '2000-01-01'"), qint64(100));
        QCOMPARE(anzahl("ADKontakt = '2000-01-01' AND Ort = 'Bonn'"), qint64(100));
        QCOMPARE(anzahlZusatz("WVlGrund = '' AND Zeit = '00:00:00'"), qint64(100));
        // Deleting clears text and time in the supplement rows but leaves the notes, so all 400
        // are still there.
        QCOMPARE(anzahlZusatz("Notiz LIKE 'Notiz %'"), qint64(kZeilen));
    }

    // "Nein" deletes nothing.
    void deleteAllAnsweredNo() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(50);
        MessageScript m;
        m.answer(ui::mrNo);
        // AdvToolButton4 asks the same kind of question as the Einfg key does; here the answer No
        // has to leave all 50 flags standing.
        imFenster([](TZeigWVLGrund1* w) { w->AdvToolButton4->click(); });
        QCOMPARE(anzahl("WVLDa = 1"), qint64(50));
    }

    // The last resubmission deleted: the message, and the window closes.
    void lastDeletion() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(1);
        MessageScript m;
        m.answer(ui::mrOk);
        const bool offen = imFenster([](TZeigWVLGrund1* w) { w->AdvToolButton6->click(); });
        // A false result alone could also mean that the window never came up. The two messages
        // checked next prove that it did and that the deletion went through.
        QVERIFY(!offen);
        QCOMPARE(m.texts(), QStringList({"...Wiedervorlage wirklich löschen?...",
                                         "...keine Wiedervorlage mehr vorhanden..."}));
        QCOMPARE(anzahl("WVLDa = 1"), qint64(0));
    }

    // Pressed twice, the done mark is back as it was; the list stays on the row.
    void toggleTwice() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(20);
        // 5 is not divisible by 3, so the mark starts unset and the two presses must give true,
        // then false.
        const qint64 k = lfdnrVon(5);
        QList<bool> marken;
        imFenster([&](TZeigWVLGrund1* w) {
            aufZeile(w, k);
            for (int i = 0; i < 2; ++i) {
                w->AdvToolButton7->click();
                // Read from the table after each press, so the test sees what was stored and not
                // what the grid displays. The key check below makes sure that the second press
                // hits the same address.
                marken << WvlFixture::adressZeile(k)->fieldByName("Erledigt").asBoolean();
                QCOMPARE(w->tblQTable1.currentKey(), k);
            }
        });
        QCOMPARE(marken, QList<bool>({true, false}));
    }

    // Without right 7 nothing is deleted or marked; the view right alone opens the window.
    void right7Refused() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(30);
        // Only right 27 is given, which is enough to open the window.
        WvlFixture::anmeldenMit({27});
        MessageScript m;
        imFenster([&](TZeigWVLGrund1* w) {
            w->AdvToolButton6->click();
            w->AdvToolButton4->click();
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Insert);
            w->AdvToolButton7->click();
        });
        // One refusal for each of the four actions, and no question before it: a confirmation
        // asked first would show up in this list.
        QCOMPARE(m.texts(), QStringList(4, "Zugriff ist nicht erlaubt!"));
        QCOMPARE(anzahl("WVLDa = 1"), qint64(30));
        // Of 30 addresses, 3, 6, ... 30 are done, which makes 10. A mark switched in spite of the
        // refusal would give 9 or 11.
        QCOMPARE(anzahl("Erledigt = 1"), qint64(10));
    }

    // The card is asked for through the register with the file and the key of the row's address.
    void contactCard() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(20);
        const qint64 k = lfdnrVon(12);
        QList<qint64> karten;
        QStringList dateien;
        // Stands in for the contact card under its registered name and notes what it is called
        // with. It must exist before the click. Because lists are kept, the comparison at the end
        // also shows that the card was asked for exactly once.
        Ersatzfenster karte("TWVLKontaktdaten1", [&](const Fensterregister::Aufruf& a) {
            karten << a.lfdnr;
            dateien << a.datei;
            return 0;
        });
        imFenster([&](TZeigWVLGrund1* w) {
            aufZeile(w, k);
            w->AdvToolButton5->click();
        });
        QCOMPARE(karten, QList<qint64>{k});
        QCOMPARE(dateien, QStringList{kDatei});
    }

    // The print: rows in the grid's order, the supplement row's text (empty without one), "ja"/"nein",
    // and an own column under the name the user gave it.
    void printThroughRecordingJob() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(40);
        // Takes the supplement row from address 2 (link number 1000 + 2), so that the print has
        // one row without a text.
        WvlFixture::datenbank("NEBENDAT").exec("DELETE FROM \"" + kDatei + "zu\" WHERE Adr1Lfdnr = 1002");
        // Both cursors of the data module are closed, so that neither is open on the table while
        // its column is renamed.
        DM1->tblAdresse1.close();
        DM1->tblQAdresse1.close();
        const QString eigene = WvlFixture::datenbank("ADRESSE").fieldDefs(kDatei).at(53).name;
        WvlFixture::datenbank("ADRESSE").renameField(kDatei, eigene, "Kundenwunsch");
        // Each address gets a value that contains its own name, so a value printed beside the
        // wrong address would be noticed.
        WvlFixture::datenbank("ADRESSE").exec("UPDATE \"" + kDatei +
                                              "\" SET Kundenwunsch = 'Wunsch ' || Name");
        DruckFixture::registriere("wvl.lst", 11);
        RecordingJobs jobs;
        DialogScript s;
        // The print button opens this dialog on top of the list. The handler takes the first
        // template and confirms; it sits in the same script that imFenster gets below.
        s.on("DokuDruckvorlage1", [](QDialog* d) {
            d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        imFenster(
            [](TZeigWVLGrund1* w) {
                // Descending order is set so that the print can be told apart from one in the
                // order of the keys or names.
                w->DBGrid1->setSort("Name", Qt::DescendingOrder);
                QCOMPARE(listen::ordnungsText(w->druckSortierung()), QString("\"Name\" DESC"));
                w->AdvToolButton3->click();
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        QVERIFY(jobs.last().calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath("wvl.lst") +
                                           ", 2048, 1, Drucken...)"));
        QStringList namen, texte, erledigt, wuensche;
        for (const auto& item : jobs.last().printed) {
            // Entries without the row flag are passed over, so the lists hold one value per
            // printed address.
            if (!item.row) continue;
            namen << item.values.value("Nachname");
            texte << item.values.value("WiedervorlageText");
            erledigt << item.values.value("Erledigt");
            wuensche << item.values.value("Kundenwunsch");
        }
        QCOMPARE(namen.size(), 40);
        QCOMPARE(namen.first(), QString("Name00040"));
        QCOMPARE(namen.last(), QString("Name00001"));
        // With 40 rows in descending order, Name i stands at index 40 - i: address 2 at 38,
        // address 3 at 37, address 4 at 36. Address 3 is divisible by 3 and prints "ja", address 4
        // prints "nein".
        QCOMPARE(texte.at(39 - 1), QString()); // Name00002 has no supplement row
        QCOMPARE(texte.at(39 - 2), QString("Text 3"));
        QCOMPARE(erledigt.at(39 - 2), QString("ja"));
        QCOMPARE(erledigt.at(39 - 3), QString("nein"));
        QCOMPARE(wuensche.first(), QString("Wunsch Name00040"));
        const QStringList felder = jobs.last().fieldNames();
        QVERIFY(felder.indexOf("erfasst_am") < felder.indexOf("WiedervorlageText"));
    }

    // Under a column filter the print holds exactly the rows the list shows.
    void printFollowsTheColumnFilter() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(kZeilen);
        DruckFixture::registriere("wvl.lst", 11);
        RecordingJobs jobs;
        DialogScript s;
        s.on("DokuDruckvorlage1", [](QDialog* d) {
            d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        imFenster(
            [](TZeigWVLGrund1* w) {
                auto* ort = w->findChild<QComboBox*>("Filter_Ort");
                QVERIFY(ort);
                ort->lineEdit()->setFocus();
                QTest::keyClicks(ort->lineEdit(), "bonn");
                QTest::keyClick(ort->lineEdit(), Qt::Key_Return);
                QCOMPARE(w->GradientLabel1->text(), QString("100 Wiedervorlage(n)"));
                w->AdvToolButton3->click();
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        QStringList orte;
        for (const auto& item : jobs.last().printed)
            if (item.row) orte << item.values.value("Ort");
        // Both counts are needed: the size rules out extra rows from other towns, the second that
        // one of the 100 is not from Bonn.
        QCOMPARE(orte.size(), 100);
        QCOMPARE(orte.count("Bonn"), 100);
    }

    // Printing asks the print centre's rights.
    void printRights() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(5);
        DruckFixture::registriere("wvl.lst", 11);
        // Viewing and deleting are allowed here, so a refusal can only come from the print rights.
        // Both buttons must refuse, and no job may have been started.
        WvlFixture::anmeldenMit({27, 7});
        RecordingJobs jobs;
        MessageScript m;
        imFenster([](TZeigWVLGrund1* w) {
            w->AdvToolButton3->click();
            w->AdvToolButton2->click();
        });
        QCOMPARE(m.texts(), QStringList(2, "Zugriff ist nicht erlaubt!"));
        QCOMPARE(jobs.records().size(), size_t(0));
    }

    // The register alone opens the list: the window reads the file's resubmissions and its supplement
    // table on cursors of its own, whatever the shared supplement cursor stands on (here, as a print job
    // leaves it, the secondary addresses).
    void opensOnItsOwnCursors() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(300);
        // Puts the shared cursor on a different table before the window opens. If the window read
        // its texts through that cursor, the memo and the printed texts below would not match.
        QVERIFY(OpenTabelle(DM1->tblNebenAdr2, "NEBENDAT", kDatei + "Nn"));
        DruckFixture::registriere("wvl.lst", 11);
        RecordingJobs jobs;
        DialogScript s;
        s.on("DokuDruckvorlage1", [](QDialog* d) {
            d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        const bool offen = imFenster(
            [](TZeigWVLGrund1* w) {
                QCOMPARE(w->GradientLabel1->text(), QString("300 Wiedervorlage(n)"));
                QCOMPARE(w->DBGrid1->model()->rowCount(), 300);
                aufZeile(w, lfdnrVon(250));
                QCOMPARE(w->DBMemo1->toPlainText(), QString("Text 250"));
                w->AdvToolButton3->click();
            },
            &s);
        QVERIFY(offen);
        // The window and its print must also leave the shared cursor where it was, since its other
        // users rely on its position.
        QCOMPARE(DM1->tblNebenAdr2.tableName(), kDatei + "Nn");
        CloseTabelle(DM1->tblNebenAdr2);
        QCOMPARE(jobs.records().size(), size_t(1));
        int zeilen = 0;
        for (const auto& item : jobs.last().printed) {
            if (!item.row) continue;
            ++zeilen;
            // Cuts off "Name" and reads the rest as a number: "Name00250" gives 250, so the text
            // has to be "Text 250". This ties every printed text to its own address.
            const int i = item.values.value("Nachname").mid(4).toInt();
            QCOMPARE(item.values.value("WiedervorlageText"), QString("Text %1").arg(i));
        }
        QCOMPARE(zeilen, 300);
    }

    // The opener shows no window for a file without resubmissions, a file that is gone (it is no longer
    // offered as the last file) or no file.
    void openerRefuses_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("wiedervorlagen");
        QTest::addColumn<QStringList>("meldungen");
        // Each row gives the file asked for, the number of resubmissions and the messages
        // expected. An empty file name is turned away without a message.
        QTest::newRow("none flagged") << kDatei << 0 << QStringList{"...keine Wiedervorlagen gefunden..."};
        QTest::newRow("file gone") << "Gibtsnicht" << 5
                                   << QStringList{"Datei: ADRESSE\\Gibtsnicht ist nicht vorhanden."};
        QTest::newRow("no file") << "" << 5 << QStringList();
    }
    void openerRefuses() {
        QFETCH(QString, datei);
        QFETCH(int, wiedervorlagen);
        QFETCH(QStringList, meldungen);
        WvlFixture f;
        WvlFixture::fuelle(20);
        WvlFixture::wiedervorlagen(wiedervorlagen);
        MessageScript m;
        DialogScript s;
        bool gezeigt = false;
        // Notes whether the window came up at all; the handler does nothing else.
        s.on("ZeigWVLGrund1", [&](QDialog*) { gezeigt = true; });
        // Goes through registers filled by registriereRecords, so the check covers the registered
        // opener and its refusals and not just the window class.
        Fensterregister r;
        Befehlsregister b;
        registriereRecords(r, b);
        Fensterregister::Aufruf a;
        a.datei = datei;
        r.zeige("TZeigWVLGrund1", a);
        QVERIFY(!gezeigt);
        QCOMPARE(m.texts(), meldungen);
        if (datei == "Gibtsnicht") {
            // The settings record is read afresh before the check, so that the comparison sees the
            // stored value: the missing file's name must have been emptied.
            DM1->tblStamm2.refresh();
            DM1->tblStamm2.first();
            QCOMPARE(DM1->tblStamm2.fieldByName("ADatei").asString(), QString());
        }
    }

    void screenshot() {
        WvlFixture f;
        WvlFixture::wiedervorlagen(60);
        imFenster([](TZeigWVLGrund1* w) {
            // The filter is set on the grid directly; typing into the drop-down is covered by the
            // tests above.
            w->DBGrid1->setColumnFilter("Ort", QString("Köln"));
            SCREENSHOT_CHECK(w, "wiedervorlage-liste");
        });
    }
};

QTEST_MAIN(TestZeigWVLGrund)
#include "test_zeigwvlgrund.moc"
