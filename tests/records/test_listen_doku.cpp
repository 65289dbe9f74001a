// The document list window on a real address file: the range and its ends, the address panel, opening a
// document through the shell, the last deletion, the rights, and the print of kind 16 through Einfg.
#include "ListenFixture.h"

#include "Screenshots.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/shell/Shell.h"
#include "platform/ui/MessageDlg.h"
#include "records/Listenfenster.h"
#include "records/ZeigAllKdDoku1.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// The result tells whether the window is still open once tun has run: emptyRange expects true,
// lastDeletion false after the last entry is gone. The script s is needed only where tun reaches a
// dialog, such as the template choice before a print.
bool imFenster(const std::function<void(TZeigAllKdDoku1*)>& tun, DialogScript* s = nullptr) {
    return ListenFixture::imFenster<TZeigAllKdDoku1>("TZeigAllKdDoku1", tun, s);
}

// Registers the answer to the template dialog, so it must be called before the key that starts the
// print. The row is selected before the click, which makes the first registered form the chosen
// one.
void waehleVorlage(DialogScript& s) {
    s.on("DokuDruckvorlage1", [](QDialog* d) {
        d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

// Collects the keys in the order the query delivers them. The query comes by reference, so this
// walks the window's own cursor.
QList<qint64> gelistet(db::Query& q) {
    QList<qint64> l;
    for (q.first(); !q.eof(); q.next())
        l << q.fieldByName("Lfdnr").asLargeInt();
    // Leaves the cursor on the first row instead of past the end, so the caller goes on from a
    // known row.
    q.first();
    return l;
}

} // namespace

// Each private slot runs as a test of its own, and pfad_data supplies the rows for pfad. The tests
// that need the address file build a ListenFixture first and only then call its static helpers to
// fill it.
class TestListenDoku : public QObject {
    Q_OBJECT
private slots:
    void pfad_data() {
        QTest::addColumn<bool>("global");
        QTest::addColumn<QString>("doPfad");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("pfad");
        // The document's own stored path. pfad() passes the same literal as third argument, so
        // both must be changed together. Rows expecting this text are those where the own path is
        // used: the entry is not global, or no folder is set.
        const QString text = "/home/eva/Angebot alt.pdf";
        QTest::newRow("global in the folder") << true << "/srv/dokumente"
                                              << "Angebot.pdf"
                                              << "/srv/dokumente/Angebot.pdf";
        QTest::newRow("folder ending in a separator") << true << "/srv/dokumente/"
                                                      << "Angebot.pdf"
                                                      << "/srv/dokumente/Angebot.pdf";
        QTest::newRow("global without folder") << true << ""
                                               << "Angebot.pdf" << text;
        QTest::newRow("not global, folder set") << false << "/srv/dokumente"
                                                << "Angebot.pdf" << text;
        // From here on the names are refused. The expected result is empty and not the own path,
        // although pfad() passes one: a bad name in a global entry does not fall back to it.
        QTest::newRow("name leading up") << true << "/srv/dokumente"
                                         << "../geheim.pdf"
                                         << "";
        QTest::newRow("name with a folder") << true << "/srv/dokumente"
                                            << "privat/brief.pdf"
                                            << "";
        QTest::newRow("absolute name") << true << "/srv/dokumente"
                                       << "/etc/passwd"
                                       << "";
        QTest::newRow("backslash") << true << "/srv/dokumente"
                                   << "..\\x.pdf"
                                   << "";
        // A name of blanks counts as no name. Joined to the folder it would otherwise yield a path
        // to no document.
        QTest::newRow("no name") << true << "/srv/dokumente"
                                 << "  "
                                 << "";
    }
    void pfad() {
        QFETCH(bool, global);
        QFETCH(QString, doPfad);
        QFETCH(QString, datei);
        QFETCH(QString, pfad);
        QCOMPARE(listen::dokumentPfad(global, doPfad, "/home/eva/Angebot alt.pdf", datei), pfad);
    }

    // Newest first, both ends of the range in, the days outside out; the panel shows the row's address,
    // found by its link number (which differs from the address's own number).
    void rangeAndAddressPanel() {
        ListenFixture f;
        // These 300 all lie inside the range. With erster, letzter and verwaist that makes the 303
        // expected below; the entries of 2023-12-31 and 2025-01-01 miss it by one day each.
        ListenFixture::dokumente(300);
        const qint64 erster = ListenFixture::dokument(1007, QDate(2024, 1, 1), "a.pdf", "/a.pdf", false);
        const qint64 letzter = ListenFixture::dokument(1007, QDate(2024, 12, 31), "b.pdf", "/b.pdf", false);
        ListenFixture::dokument(1007, QDate(2023, 12, 31), "c.pdf", "/c.pdf", false);
        ListenFixture::dokument(1007, QDate(2025, 1, 1), "d.pdf", "/d.pdf", false);
        // No address carries the link number 4711. The date is one day before letzter, so this
        // entry takes neither the first nor the last place in the order checked below.
        const qint64 verwaist = ListenFixture::dokument(4711, QDate(2024, 12, 30), "e.pdf", "/e.pdf", false);
        MessageScript m;
        // A failing QCOMPARE or QVERIFY in here returns from the lambda only. The code after
        // imFenster still runs, so later failures may just follow from the first one.
        imFenster([&](TZeigAllKdDoku1* w) {
            QCOMPARE(w->GradientLabel1->text(), QString("303 Dokumente"));
            QCOMPARE(w->DBGrid1->model()->rowCount(), 303);
            const QList<qint64> l = gelistet(w->tblQTable1);
            QCOMPARE(l.first(), letzter);
            QCOMPARE(l.last(), erster);
            QVERIFY(w->tblQTable1.findKey(erster));
            // The test sends the row change itself so that the panel is filled for the row just
            // found. recNo counts from 1 and the grid's rows from 0, hence the minus 1.
            emit w->DBGrid1->currentRowChanged(w->tblQTable1.recNo() - 1);
            QCOMPARE(w->AdvPanel3->DBAdvEdit[0]->text(), QString("Firma 7"));
            QCOMPARE(w->AdvPanel3->DBAdvEdit[3]->text(), QString("Name00007"));
            QVERIFY(w->tblQTable1.findKey(verwaist));
            emit w->DBGrid1->currentRowChanged(w->tblQTable1.recNo() - 1);
            // The panel still held "Firma 7" from the row before, so the empty text shows that a
            // missing address clears it and leaves no foreign data beside the document.
            QCOMPARE(w->AdvPanel3->DBAdvEdit[0]->text(), QString());
            QVERIFY(w->AdvToolButton3->isHidden());
            QVERIFY(w->AdvToolButton4->isHidden());
            QVERIFY(w->AdvToolButton7->isHidden());
        });
        QVERIFY(m.texts().isEmpty());
    }

    void emptyRange() {
        ListenFixture f;
        // Dated 2023 and so outside the window's range: the file has an entry, but the list is
        // empty.
        ListenFixture::dokument(1001, QDate(2023, 5, 5), "a.pdf", "/a.pdf", false);
        MessageScript m;
        const bool offen = imFenster([](TZeigAllKdDoku1* w) {
            QCOMPARE(w->GradientLabel1->text(), QString("0 Dokumente"));
            // Opening and deleting without a current row must do nothing. The single message
            // expected below covers the opening of the window and both clicks together.
            w->AdvToolButton2->click();
            w->AdvToolButton6->click();
        });
        QVERIFY(offen);
        QCOMPARE(m.texts(), QStringList{"Leider nichts gefunden!\n"});
    }

    // The document opens through the shell: a global entry from the documents folder, another its own
    // path; a name leading out of the folder, or a file the desktop cannot open, gives the message.
    void openDocument() {
        ListenFixture f;
        // The folder for global entries. The first document below is expected from here under its
        // file name, and its stored path under /alt is ignored.
        ListenFixture::einstellung("DoPfad", "/srv/dokumente");
        const qint64 global =
            ListenFixture::dokument(1002, QDate(2024, 3, 1), "Angebot.pdf", "/alt/Angebot.pdf", true);
        const qint64 eigen =
            ListenFixture::dokument(1002, QDate(2024, 3, 2), "Brief.pdf", "/home/eva/Brief.pdf", false);
        const qint64 hinaus =
            ListenFixture::dokument(1002, QDate(2024, 3, 3), "../x.pdf", "/alt/x.pdf", true);
        // Records the addresses handed to the desktop, and setResult decides what the call reports
        // back.
        shell::testing::ShellRecorder shell;
        MessageScript m;
        imFenster([&](TZeigAllKdDoku1* w) {
            for (qint64 k : {global, eigen, hinaus}) {
                QVERIFY(w->tblQTable1.findKey(k));
                w->AdvToolButton2->click();
            }
            // From here the shell reports failure. The call is still recorded, which is why
            // Brief.pdf appears twice in the expected list.
            shell.setResult(false);
            QVERIFY(w->tblQTable1.findKey(eigen));
            w->AdvToolButton2->click();
        });
        QCOMPARE(shell.urls(), QList<QUrl>({QUrl::fromLocalFile("/srv/dokumente/Angebot.pdf"),
                                            QUrl::fromLocalFile("/home/eva/Brief.pdf"),
                                            QUrl::fromLocalFile("/home/eva/Brief.pdf")}));
        // Four clicks give three recorded addresses and two messages. The name leading out of the
        // folder gives a message without reaching the shell; the last click reaches it and gives
        // one because the shell failed.
        QCOMPARE(m.texts(), QStringList(2, "...Pfad und/oder Dokument nicht gefunden...\n"));
    }

    // "Nein" keeps the entry and the window; the last entry deleted closes the window; the file stays.
    void lastDeletion() {
        ListenFixture f;
        const qint64 k = ListenFixture::dokument(1003, QDate(2024, 6, 1), "a.pdf", "/a.pdf", false);
        MessageScript m;
        m.answer(ui::mrNo);
        QVERIFY(imFenster([](TZeigAllKdDoku1* w) {
            // The key goes to the window itself here, while the second pass below uses the button,
            // so both ways to delete are covered.
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Delete);
        }));
        QCOMPARE(ListenFixture::anzahl("do"), qint64(1));
        // Drops the question of the first pass, so that the texts checked below belong to the
        // second window alone.
        m.clear();
        m.answer(ui::mrOk);
        const bool offen = imFenster([](TZeigAllKdDoku1* w) { w->AdvToolButton6->click(); });
        QVERIFY(!offen);
        QCOMPARE(m.texts(), QStringList({"Dokument wirklich löschen?", "Es liegen keine Daten mehr vor."}));
        // The question must offer "Nein" as its default, so that a hasty Enter does not delete the
        // entry.
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(ListenFixture::anzahl("do", QString("Lfdnr = %1").arg(k)), qint64(0));
    }

    // Deleting one of hundreds: the count follows, the others stay.
    void deleteOneOfMany() {
        ListenFixture f;
        ListenFixture::dokumente(400);
        MessageScript m;
        m.answer(ui::mrOk);
        qint64 weg = 0;
        QVERIFY(imFenster([&](TZeigAllKdDoku1* w) {
            // Deleting acts on the query's current row. Its key is read before the click, because
            // afterwards the cursor can no longer stand on that entry, and is kept outside the
            // lambda for the check on the table.
            w->tblQTable1.setRecNo(17);
            weg = w->tblQTable1.fieldByName("Lfdnr").asLargeInt();
            w->AdvToolButton6->click();
            QCOMPARE(w->GradientLabel1->text(), QString("399 Dokumente"));
        }));
        QCOMPARE(ListenFixture::anzahl("do"), qint64(399));
        QCOMPARE(ListenFixture::anzahl("do", QString("Lfdnr = %1").arg(weg)), qint64(0));
    }

    // Under the view right alone: opening, changing and deleting ask right 101, the preview right 34.
    void rights() {
        ListenFixture f;
        ListenFixture::dokumente(20);
        // The form is registered so that the missing print can only come from the missing right
        // and not from a missing form.
        DruckFixture::registriere("doku.lst", 16);
        WvlFixture::anmeldenMit({25});
        shell::testing::ShellRecorder shell;
        RecordingJobs jobs;
        MessageScript m;
        // If the question were asked despite the missing right, this answer would let the deletion
        // through and the count of 20 at the end would fail.
        m.answer(ui::mrOk);
        imFenster([](TZeigAllKdDoku1* w) {
            w->AdvToolButton2->click();
            w->AdvToolButton6->click();
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Insert);
        });
        // One refusal for each of the three actions. As the list is compared whole, it also proves
        // that the deletion question never came up.
        QCOMPARE(m.texts(), QStringList(3, "Zugriff ist nicht erlaubt!"));
        QVERIFY(shell.urls().isEmpty());
        QCOMPARE(jobs.records().size(), size_t(0));
        QCOMPARE(ListenFixture::anzahl("do"), qint64(20));
    }

    // Einfg in the list previews the document list: every listed entry with its own address, in the order
    // of the grid's first column without a sort; an entry whose address is gone prints the address names
    // empty (flags "nein"), its own values still; columns the main table lacks print empty, the notes
    // come from the supplement row.
    void previewThroughInsert() {
        ListenFixture f;
        ListenFixture::dokumente(200);
        // The last day of the range puts this entry at the end of a print in date order, which the
        // checks on the last row rely on.
        ListenFixture::dokument(4711, QDate(2024, 12, 31), "weg.pdf", "/weg.pdf", false);
        // The column names and the printed names are crossed: the column Notiz is printed as
        // "Sonstiges", and Notiz2 as "Notiz".
        WvlFixture::zusatz(1003, {{"Notiz", "Sonstiges 3"}, {"Notiz2", "Notiz 3"}});
        WvlFixture::datenbank("ADRESSE").exec("UPDATE \"" + kDatei +
                                              "\" SET Sperre = 1 WHERE Adr1Lfdnr = 1003");
        DruckFixture::registriere("doku.lst", 16);
        RecordingJobs jobs;
        DialogScript s;
        waehleVorlage(s);
        MessageScript m;
        imFenster(
            [](TZeigAllKdDoku1* w) {
                w->DBGrid1->view()->setFocus();
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_Insert);
                // After the preview the window's own query still stands on its first row, so
                // printing does not disturb the user's place in the list.
                QCOMPARE(w->tblQTable1.recNo(), 1);
            },
            &s);
        QVERIFY(m.texts().isEmpty());
        QCOMPARE(jobs.records().size(), size_t(1));
        const auto& rec = jobs.last();
        QVERIFY(rec.calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath("doku.lst") +
                                   ", 512, 1, Drucken...)"));
        QVERIFY(rec.calls.contains("previewDisplay(" + QDir(f.formulare).filePath("doku.lst") + ", )"));
        QStringList anlagen, firmen;
        // Counts the three entries checked in detail. Without it, an entry missing from the print
        // would skip its branch and the test would still pass.
        int gesehen = 0;
        for (const auto& item : rec.printed) {
            // Items that are not rows carry the variables of a page and would spoil the counts.
            if (!item.row) continue;
            anlagen << item.values.value("Doku_DatumZeit");
            firmen << item.values.value("Firma1");
            QCOMPARE(item.values.value("Ansprechpartner"), QString());
            const QString datei = item.values.value("Doku_Datei");
            if (datei == "weg.pdf") {
                ++gesehen;
                QCOMPARE(item.values.value("Firma1"), QString());
                QCOMPARE(item.values.value("Vorname-Name"), QString());
                QCOMPARE(item.values.value("Sperre"), QString("nein"));
                QCOMPARE(item.values.value("Serienbrief"), QString("nein"));
                QCOMPARE(item.values.value("Doku_Art"), QString("Angebot"));
                // The range comes from the window and not from the address, so it is printed even
                // where the address is gone.
                QCOMPARE(item.values.value("vonDatum"), QString("01.01.2024"));
                QCOMPARE(item.values.value("bisDatum"), QString("31.12.2024"));
            } else if (datei == "Dokument 2.pdf") {
                ++gesehen;
                QCOMPARE(item.values.value("Firma1"), QString("Firma 3"));
                QCOMPARE(item.values.value("Nachname"), QString("Name00003"));
                QCOMPARE(item.values.value("Sperre"), QString("ja"));
                QCOMPARE(item.values.value("Sonstiges"), QString("Sonstiges 3"));
                QCOMPARE(item.values.value("Notiz"), QString("Notiz 3"));
                QCOMPARE(item.values.value("Doku_Dokument"), QString("/ablage/Dokument 2.pdf"));
                QCOMPARE(item.values.value("Doku_DatumZeit"), QString("04.01.2024"));
                QCOMPARE(item.values.value("Doku_Bearbeiter"), QString("Bearb 2"));
            } else if (datei == "Dokument 4.pdf") {
                ++gesehen;
                QCOMPARE(item.values.value("Sonstiges"), QString()); // no supplement row
                QCOMPARE(item.values.value("Sperre"), QString("nein"));
            }
        }
        QCOMPARE(gesehen, 3);
        // The 200 entries and the one without an address: a missing address must not drop the
        // document from the print.
        QCOMPARE(anlagen.size(), 201);
        // The print runs oldest first, from 03.01.2024 to 31.12.2024, although the window itself
        // lists the newest first. Without a sort in the grid, the print does not take over the
        // list's order.
        QCOMPARE(anlagen.first(), QString("03.01.2024"));
        QCOMPARE(anlagen.last(), QString("31.12.2024"));
        QCOMPARE(firmen.last(), QString());
    }

    // Sorted by Bearbeiter descending, the print follows; the column filter does not reach it.
    void printFollowsTheSort() {
        ListenFixture f;
        ListenFixture::dokumente(140);
        DruckFixture::registriere("doku.lst", 16);
        RecordingJobs jobs;
        DialogScript s;
        waehleVorlage(s);
        imFenster(
            [](TZeigAllKdDoku1* w) {
                w->DBGrid1->setSort("Bearbeiter", Qt::DescendingOrder);
                // The filter leaves 28 of the 140 entries in the window, yet 140 rows are expected
                // in the print below.
                w->DBGrid1->setColumnFilter("Art", QString("Art 1"));
                QCOMPARE(w->GradientLabel1->text(), QString("28 Dokumente"));
                // Here Einfg goes to the window, in previewThroughInsert to the list; it must
                // start the print from both.
                w->setFocus();
                QTest::keyClick(w, Qt::Key_Insert);
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        QStringList bearbeiter;
        for (const auto& item : jobs.last().printed)
            if (item.row) bearbeiter << item.values.value("Doku_Bearbeiter");
        QCOMPARE(bearbeiter.size(), 140);
        QCOMPARE(bearbeiter.first(), QString("Bearb 6"));
        QCOMPARE(bearbeiter.last(), QString("Bearb 0"));
    }

    void screenshot() {
        ListenFixture f;
        ListenFixture::dokumente(80);
        imFenster([](TZeigAllKdDoku1* w) {
            w->tblQTable1.setRecNo(3);
            // Row 2 of the grid is record 3 of the query. The signal fills the address panel for
            // that row before the picture is taken.
            emit w->DBGrid1->currentRowChanged(2);
            SCREENSHOT_CHECK(w, "dokumentliste");
        });
    }
};

// Supplies main() and runs the slots. The moc include after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestListenDoku)
#include "test_listen_doku.moc"
