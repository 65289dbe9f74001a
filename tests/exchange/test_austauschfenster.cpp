// The import and export hosts driven through the dialog seams: the notice switched off, the wizard's
// pages filled and confirmed into the address file, the export dialog writing a file; screenshots of
// every page.
#include "Screenshots.h"
#include "core/AdressDatei.h"
#include "core/Befehlsregister.h"
#include "core/CoreFixture.h"
#include "core/Datenbanken.h"
#include "core/Fensterregister.h"
#include "exchange/EMSExport1.h"
#include "exchange/EMSImport1.h"
#include "exchange/ImpHinweis1.h"
#include "exchange/Registrierung.h"
#include "platform/db/Database.h"
#include "platform/exchange/ExportDialog.h"
#include "platform/exchange/ImportWizard.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The handlers of a DialogScript run while a dialog is modal, so each script must be filled before
// execModal or zeige is called; both calls return only after the dialog has ended. Results are
// then read from the database, the written file or the recorded message texts. Where a host opens
// a second dialog, that dialog's handler runs nested inside the host's own.
class TestAustauschFenster : public QObject {
    Q_OBJECT
private slots:
    // The column danach is what ImportHinweisZeigen must answer once the dialog has gone. Only the
    // tick together with OK turns the notice off; the third row proves that a tick without OK is
    // not stored.
    void hinweisAbschalten_data() {
        QTest::addColumn<bool>("haken");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("danach");
        QTest::newRow("Haken und OK") << true << true << false;
        QTest::newRow("ohne Haken") << false << true << true;
        QTest::newRow("Haken, dann Esc") << true << false << true;
    }
    void hinweisAbschalten() {
        QFETCH(bool, haken);
        QFETCH(bool, ok);
        QFETCH(bool, danach);
        CoreFixture f;
        f.openAll();
        db::Database& lokal = f.dbs->TdbDatabase2;
        // The notice has to be on at the start, or the row that expects false would pass without
        // the dialog having written anything.
        QVERIFY(ImportHinweisZeigen(lokal));
        ui::testing::DialogScript skript;
        skript.on("ImpHinweis1", [&](QDialog* d) {
            auto* h = static_cast<TImpHinweis1*>(d);
            SCREENSHOT_CHECK(h, "ImpHinweis1");
            h->CheckBox1->setChecked(haken);
            // In the Esc row the handler returns with the box ticked and no button clicked, so the
            // dialog ends without its OK path having run.
            if (ok) h->cxButton1->click();
        });
        ui::execModal(new TImpHinweis1(lokal));
        QCOMPARE(ImportHinweisZeigen(lokal), danach);
    }

    // "&Weiter" runs the wizard; its pages lead from the file to the rows written.
    void importUeberDenAssistenten() {
        CoreFixture f;
        f.openAll();
        CreateAdressDatei("kunden");
        // The host shows the rows the file holds already.
        f.dbs->TdbDatabase5.exec("INSERT INTO kunden (Firma1, Name, Vorname, Ort) VALUES ('Bäckerei Groß', "
                                 "'Groß', 'Jörg', 'Würzburg'), "
                                 "('Autohaus Süd', 'Öztürk', 'Ayşe', 'München')");
        const QString pfad = f.path("adressen.csv");
        QFile datei(pfad);
        // The bytes below form one string literal split after \xE4 on purpose: a hex escape takes
        // in every hex digit that follows, so the "c" of "ckerei" would otherwise become part of
        // the escape. \xFC and \xF6 are followed by "l", which is no hex digit, and need no split.
        // The second data row leaves Firma and eMail empty.
        QVERIFY(datei.open(QIODevice::WriteOnly));
        // Everyday headers, Windows-1252.
        datei.write("Firma;eMail;Name;ORT;Umsatz\nB\xE4"
                    "ckerei;a@b.de;M\xFCller;K\xF6ln;1.234,50\n;;Meier;Bonn;7\n");
        datei.close();
        ui::testing::DialogScript skript;
        ui::testing::MessageScript meldungen;
        // This handler is registered first but runs second: the wizard opens only when the
        // EMSImport1 handler further down clicks Button2.
        skript.on("ImportWizard", [&](QDialog* d) {
            auto* w = static_cast<exchange::ImportWizard*>(d);
            w->EditFile->setText(pfad);
            SCREENSHOT_CHECK(w, "ImportWizard-Datei");
            w->next();
            // The encoding is already recognised when the format page appears. The byte E4
            // followed by "c" is no valid UTF-8 sequence, so the file cannot be taken for UTF-8.
            QCOMPARE(w->ComboEncoding->currentText(), "Windows-1252 (ANSI)");
            SCREENSHOT_CHECK(w, "ImportWizard-Format");
            w->next();
            // Each field under the name the list gives it, the headers mapped to them.
            auto feld = [&](int r) {
                // Row r of the mapping table stands for column r of the file, and the combo box in
                // its column 1 holds the chosen target.
                return qobject_cast<QComboBox*>(w->TableMapping->cellWidget(r, 1))->currentText();
            };
            // The headers are Firma, eMail, Name, ORT and Umsatz, so rows 0, 1 and 3 are the ones
            // whose header differs from the list's name: "Firma" finds "Firma 1", "eMail" finds
            // "eMail 1", and "ORT" matches "Ort" despite its capitals.
            QCOMPARE(feld(0), "Firma 1");
            QCOMPARE(feld(1), "eMail 1");
            QCOMPARE(feld(3), "Ort");
            SCREENSHOT_CHECK(w, "ImportWizard-Zuordnung");
            w->next();
            QCOMPARE(w->TablePreview->horizontalHeaderItem(1)->text(), "eMail 1");
            // Column 4 is Umsatz, and the preview shows the amount in the notation of the file.
            QCOMPARE(w->TablePreview->item(0, 4)->text(), "1.234,50");
            QCOMPARE(w->LabelError->text(), "");
            SCREENSHOT_CHECK(w, "ImportWizard-Vorschau");
            w->accept();
        });
        skript.on("EMSImport1", [&](QDialog* d) {
            SCREENSHOT_CHECK(d, "EMSImport1");
            // The grid's columns under the list's names, not the table's.
            auto* g = static_cast<TEMSImport1*>(d)->DBGrid1;
            // The column is looked up by its field name, so the check does not depend on the order
            // of the grid's columns.
            QCOMPARE(g->model()->headerData(g->columnOfField("EMail1"), Qt::Horizontal).toString(),
                     "eMail 1");
            // The click opens the wizard, and the ImportWizard handler above runs inside this
            // call.
            static_cast<TEMSImport1*>(d)->Button2->click();
        });
        auto* host = new TEMSImport1("kunden");
        ui::execModal(host);
        // "Kundennummer bei Neuanlage automatisch vorgeben" is on by default: the rows drew numbers.
        QCOMPARE(
            meldungen.texts(),
            QStringList{"2 Zeilen wurden importiert.\n2 Adressen haben eine neue Kundennummer erhalten."});
        // The expected text holds the two rows inserted by SQL first and then the two from the
        // file, in file order. "Müller/Köln" also proves that the Windows-1252 bytes were decoded.
        QCOMPARE(
            f.dbs->TdbDatabase5.scalar("SELECT group_concat(Name || '/' || Ort, ',') FROM kunden").toString(),
            "Groß/Würzburg,Öztürk/München,Müller/Köln,Meier/Bonn");
        // In SQL, joining with NULL gives NULL, so the comparison fails if either Firma1 or EMail1
        // was not filled.
        QCOMPARE(
            f.dbs->TdbDatabase5.scalar("SELECT Firma1 || '/' || EMail1 FROM kunden WHERE Name = 'Müller'")
                .toString(),
            "Bäckerei/a@b.de");
    }

    // By keys: each page starts on its first control, the two tables have names, and Enter in a table
    // moves down a row and neither closes the assistant nor turns its page.
    void assistentPerTastatur() {
        QTemporaryDir dir;
        const QString pfad = dir.filePath("adressen.csv");
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write("Name;Ort\nMüller;Köln\nMeier;Bonn\n");
        datei.close();
        ui::testing::MessageScript boxen;
        // Each target field is a pair of field name and displayed name, here the same text twice.
        // The wizard runs without any database in this test.
        exchange::ImportWizard w({{"Name", "Name"}, {"Ort", "Ort"}}, nullptr, nullptr);
        w.show();
        // Qt reports a focus widget only for the active window, so the wizard must be exposed and
        // activated first. The focus arrives through the event loop, hence the polling comparison
        // below.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.EditFile));
        w.EditFile->setText(pfad);
        // Two steps lead from the file page over the format page to the mapping page, where the
        // loop below starts.
        w.next();
        w.next();
        // The first pass works on the mapping page and ends by turning to the preview, so the
        // second pass meets its table on the page that is then current. Both tables hold two rows,
        // for the two columns and the two data rows of the file, which leaves room for Enter to
        // move from row 0 to row 1.
        for (QTableWidget* t : {w.TableMapping, w.TablePreview}) {
            QVERIFY(!t->accessibleName().isEmpty());
            const int seite = w.currentId();
            t->setFocus();
            t->setCurrentCell(0, 0);
            // A dialog usually passes an unhandled Enter on to its default button, which would
            // turn the page; visibility, page id and row are therefore all checked.
            QTest::keyClick(t, Qt::Key_Return);
            QVERIFY(w.isVisible());
            QCOMPARE(w.currentId(), seite);
            QCOMPARE(t->currentRow(), 1);
            if (t == w.TableMapping) {
                // Entry 0 of each combo box is not a field, so the fields start at 1: file column
                // 0 takes entry 1, "Name", and column 1 takes entry 2, "Ort".
                for (int r = 0; r < 2; ++r)
                    qobject_cast<QComboBox*>(w.TableMapping->cellWidget(r, 1))->setCurrentIndex(r + 1);
                w.next();
            }
        }
        QVERIFY2(boxen.texts().isEmpty(), qPrintable(boxen.texts().join('|')));
    }

    // The mapping page holds a row for each column of the file: a header wider than anyone could map is
    // refused with a box naming the file and its columns, and the page stays empty; one within the
    // limit is mapped as usual.
    void zuordnungBeiZuVielenSpalten() {
        QTemporaryDir dir;
        QList<exchange::TargetField> felder;
        for (int i = 0; i < 80; ++i)
            felder << exchange::TargetField{QString("F%1").arg(i), QString("Feld %1").arg(i)};
        exchange::ImportWizard w(felder, nullptr, nullptr);
        // The same wizard gets the refused file first and the accepted one second, which also
        // shows that the refusal does not block the next load.
        for (const int spalten : {5000, exchange::kMaxImportColumns}) {
            const QString pfad = dir.filePath(QString("breit%1.csv").arg(spalten));
            QFile datei(pfad);
            QVERIFY(datei.open(QIODevice::WriteOnly));
            // The header reads F0;x1;x2 and so on, and the file has no data rows. "F0" equals a
            // field name but not its displayed name "Feld 0".
            QByteArray zeile = "F0";
            for (int i = 1; i < spalten; ++i)
                zeile += ";x" + QByteArray::number(i);
            datei.write(zeile + "\n");
            datei.close();
            w.EditFile->setText(pfad);
            // A fresh script in each round keeps the box of the first file out of the check on the
            // second.
            ui::testing::MessageScript boxen;
            w.loadMapping();
            if (spalten > exchange::kMaxImportColumns) {
                QCOMPARE(boxen.texts().size(), 1);
                QVERIFY2(boxen.texts().first().contains(QFileInfo(pfad).fileName()),
                         qPrintable(boxen.texts().first()));
                // The file is called breit5000.csv without a dot in the number, so "5.000" can
                // only come from the column count in the message.
                QVERIFY2(boxen.texts().first().contains("5.000"), qPrintable(boxen.texts().first()));
                QCOMPARE(w.TableMapping->rowCount(), 0);
            } else {
                QVERIFY2(boxen.texts().isEmpty(), qPrintable(boxen.texts().join('|')));
                QCOMPARE(w.TableMapping->rowCount(), spalten);
                // The last column is checked to show that the rows are complete to the end. Its
                // combo box has 81 entries, the 80 fields and the one for no field.
                auto* c = qobject_cast<QComboBox*>(w.TableMapping->cellWidget(spalten - 1, 1));
                QCOMPARE(c->count(), 81);
                c->setCurrentIndex(c->findText("Feld 7"));
                // The choice is made by the displayed name "Feld 7", but the settings keep the
                // field name "F7" under the file's column number. Column 0 stays without a field.
                QCOMPARE(w.settings().mapping.value(spalten - 1), QString("F7"));
                QCOMPARE(w.settings().mapping.value(0), QString());
            }
        }
    }

    void exportUeberDenDialog() {
        CoreFixture f;
        f.openAll();
        CreateAdressDatei("kunden");
        f.dbs->TdbDatabase5.exec("INSERT INTO kunden (Name, Ort, GebDat, Umsatz) VALUES ('Müller', 'Köln', "
                                 "'1970-05-01', 1234.5)");
        // The host is opened by name through the register further down, so it has to be registered
        // before that call.
        registriereExchange(Fensterregister::instanz(), Befehlsregister::instanz());
        const QString pfad = f.path("aus.html");
        ui::testing::DialogScript skript;
        ui::testing::MessageScript meldungen;
        skript.on("ExportDialog", [&](QDialog* d) {
            auto* e = static_cast<exchange::ExportDialog*>(d);
            SCREENSHOT_CHECK(e, "ExportDialog");
            // The format is found by its stored enum value, so the order of the entries does not
            // matter.
            e->ComboFormat->setCurrentIndex(e->ComboFormat->findData(int(exchange::ExportFormat::Html)));
            e->EditFile->setText(pfad);
            e->BtnExport->click();
        });
        // This handler runs first; its click on BitBtn1 opens the ExportDialog handled above.
        skript.on("EMSExport1", [&](QDialog* d) {
            auto* h = static_cast<TEMSExport1*>(d);
            QCOMPARE(h->Edit1->text(), "kunden");
            QCOMPARE(h->windowTitle(), "Export von kunden");
            SCREENSHOT_CHECK(h, "EMSExport1");
            h->BitBtn1->click();
        });
        Fensterregister::Aufruf a;
        a.tabelle = "kunden";
        a.caption = "Export von kunden";
        Fensterregister::instanz().zeige("TEMSExport1", a);
        QCOMPARE(meldungen.texts(), QStringList{"1 Zeile wurde in die Datei aus.html exportiert."});
        QFile html(pfad);
        QVERIFY(html.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(html.readAll()).contains("<td>Köln</td>"));
        // A table that does not open: the host goes unshown and silent.
        a.tabelle = "fehlt";
        // The script and the message list are still active, so a host shown here would add a third
        // name to opened() and a message would raise the count above 1.
        Fensterregister::instanz().zeige("TEMSExport1", a);
        QCOMPARE(skript.opened(), QStringList({"EMSExport1", "ExportDialog"}));
        QCOMPARE(meldungen.texts().size(), 1);
    }
};

QTEST_MAIN(TestAustauschFenster)
#include "test_austauschfenster.moc"
