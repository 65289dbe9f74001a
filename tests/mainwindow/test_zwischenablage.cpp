// The clipboard composer: the line of every list entry for an address, and the dialog through its
// command: choices loaded and kept however it closes, lines collected, rich and plain text copied.
#include "MainWindowFixture.h"
#include "Screenshots.h"
#include "mainwindow/C2CB1.h"
#include "mainwindow/Zwischenablage.h"
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {

const QHash<QString, QString> kAdresse{{"Firma1", "Nordlicht GmbH"},
                                       {"Firma2", "Werk Süd"},
                                       {"Branche", "Druck"},
                                       {"Abteilung", "Einkauf"},
                                       {"Anrede", "Frau"},
                                       {"Vorname", "Agnieszka"},
                                       {"Name", "Łukasiewicz"},
                                       {"BAnrede", "Sehr geehrte Frau"},
                                       {"Land", "PL"},
                                       {"BLand", ""},
                                       {"Plz", ""},
                                       {"Ort", "Łódź"},
                                       {"Strasse", "Piotrkowska 5"},
                                       {"Postfach", "PF 12"},
                                       {"PlzP", "90-001"}};

QString feld(const QString& name) {
    return kAdresse.value(name);
}

} // namespace

class TestZwischenablage : public QObject {
    Q_OBJECT
private slots:
    void zeilen_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("zeile");
        const QStringList soll{" ",
                               "Nordlicht GmbH",
                               "Werk Süd",
                               "Druck",
                               "Einkauf",
                               "Frau",
                               "Agnieszka",
                               "Łukasiewicz",
                               "Sehr geehrte Frau",
                               "PL",
                               "",
                               "",
                               "Łódź",
                               "Piotrkowska 5",
                               "PF 12",
                               "90-001",
                               "PL  Łódź",
                               " Łódź",
                               "Agnieszka Łukasiewicz",
                               "Łukasiewicz Agnieszka"};
        const QStringList eintraege = zwischenablage::eintraege();
        QCOMPARE(eintraege.size(), 20);
        for (int i = 0; i < 20; ++i)
            QTest::newRow(qPrintable(eintraege[i])) << i << soll[i];
    }
    void zeilen() {
        QFETCH(int, index);
        QFETCH(QString, zeile);
        const QString ist = zwischenablage::zeile(index, feld);
        QVERIFY(!ist.isNull());
        QCOMPARE(ist, zeile);
    }
    void ausserhalbKeineZeile() {
        QVERIFY(zwischenablage::zeile(-1, feld).isNull());
        QVERIFY(zwischenablage::zeile(20, feld).isNull());
    }

    // The dialog from its command: the stored choices show; "Einfügen" adds the five lines (twice when
    // pressed twice); OK copies rich and plain text; the choices are stored at every close.
    void dialog() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden-Nord");
        f.w->datenbanken().TdbDatabase5.exec(
            R"(INSERT INTO "Kunden-Nord" (Firma1, Vorname, Name, Plz, Ort, Strasse) VALUES
               ('Nordlicht GmbH', 'Agnieszka', 'Łukasiewicz', '24103', 'Kiel', 'Holstenstraße 1'))");
        f.w->OpenAdressDatei("Kunden-Nord");
        f.w->Button1Click();
        msgs.clear();
        // Stored: Firma 1, Vorname + Name, Strasse, Plz + Ort, and one value outside the list.
        MainWindowFixture::setStamm2("ClbCB5", 33);
        QApplication::clipboard()->clear();

        ui::testing::DialogScript dialoge;
        QStringList wahl;
        dialoge.on("C2CB1", [&](QDialog* d) {
            auto* dlg = static_cast<TC2CB1*>(d);
            for (QComboBox* c : dlg->AdvComboBoxen)
                wahl << c->currentText();
            dlg->BtnEinfuegen1->click();
            SCREENSHOT_CHECK(dlg, "TC2CB1");
            QCOMPARE(dlg->RichEdit1->toPlainText(),
                     QString("Nordlicht GmbH\nAgnieszka Łukasiewicz\nHolstenstraße 1\n24103 Kiel"));
            dlg->BtnEinfuegen1->click();
            QCOMPARE(dlg->RichEdit1->toPlainText().count('\n'), 7);
            dlg->BtnLeeren1->click();
            QVERIFY(dlg->RichEdit1->toPlainText().isEmpty());
            dlg->AdvComboBoxen[1]->setCurrentIndex(19); // Name + Vorname
            dlg->AdvComboBoxen[4]->setCurrentIndex(0);  // "keine Wahl": one blank
            dlg->BtnEinfuegen1->click();
            dlg->BtnOk1->click();
        });
        f.w->befehle().fuehreAus("MBADRZwAb1");
        QCOMPARE(wahl, (QStringList{"Firma 1", "Vorname + Name", "Strasse", "Plz + Ort", ""}));
        const QString text = "Nordlicht GmbH\nŁukasiewicz Agnieszka\nHolstenstraße 1\n24103 Kiel\n ";
        const QMimeData* daten = QApplication::clipboard()->mimeData();
        QVERIFY(daten->hasHtml());
        QVERIFY(daten->html().contains("Łukasiewicz Agnieszka"));
        QCOMPARE(daten->text(), text);
        DM1->tblStamm2.refresh();
        DM1->tblStamm2.first();
        QCOMPARE(DM1->tblStamm2.fieldByName("ClbCB2").asInteger(), 19);
        QCOMPARE(DM1->tblStamm2.fieldByName("ClbCB5").asInteger(), 0);

        // Cancelled: nothing copied, the new choices kept all the same; "Zurücksetzen" brings back the
        // choices of the last close, not the ones just picked.
        dialoge.on("C2CB1", [&](QDialog* d) {
            auto* dlg = static_cast<TC2CB1*>(d);
            dlg->AdvComboBoxen[0]->setCurrentIndex(7);
            dlg->BtnReset1->click();
            QCOMPARE(dlg->AdvComboBoxen[0]->currentIndex(), 1);
            dlg->AdvComboBoxen[0]->setCurrentIndex(7);
            dlg->BtnEinfuegen1->click();
            dlg->BtnAbr2->click();
        });
        f.w->befehle().fuehreAus("MBADRZwAb1");
        QCOMPARE(QApplication::clipboard()->mimeData()->text(), text);
        DM1->tblStamm2.first();
        QCOMPARE(DM1->tblStamm2.fieldByName("ClbCB1").asInteger(), 7);
        QVERIFY(msgs.texts().isEmpty());
    }

    // An empty field gives an empty line wherever it stands, the first line too; an empty box after
    // "Inhalt löschen" or after the user deleted its text starts with the first line again.
    void leereZeilen() {
        MainWindowFixture f;
        ui::testing::MessageScript msgs;
        f.w->FormActivate();
        CreateAdressDatei("Kunden-Nord");
        f.w->datenbanken().TdbDatabase5.exec(
            R"(INSERT INTO "Kunden-Nord" (Firma1, Name, Ort) VALUES ('', 'Müller', 'Köln'))");
        f.w->OpenAdressDatei("Kunden-Nord");
        f.w->Button1Click();
        msgs.clear();
        QApplication::clipboard()->clear();
        ui::testing::DialogScript dialoge;
        QStringList texte;
        dialoge.on("C2CB1", [&](QDialog* d) {
            auto* dlg = static_cast<TC2CB1*>(d);
            const int wahl[] = {1, 7, 12, -1, -1}; // Firma 1 (empty), Name, Ort, nothing, nothing
            for (int i = 0; i < 5; ++i)
                dlg->AdvComboBoxen[i]->setCurrentIndex(wahl[i]);
            dlg->BtnEinfuegen1->click();
            texte << dlg->RichEdit1->toPlainText();
            dlg->BtnEinfuegen1->click();
            texte << dlg->RichEdit1->toPlainText();
            dlg->BtnLeeren1->click();
            dlg->BtnEinfuegen1->click();
            texte << dlg->RichEdit1->toPlainText();
            // The user deletes the text: the next line is the first again.
            dlg->RichEdit1->selectAll();
            dlg->RichEdit1->textCursor().removeSelectedText();
            dlg->AdvComboBoxen[0]->setCurrentIndex(7);
            dlg->BtnEinfuegen1->click();
            texte << dlg->RichEdit1->toPlainText();
            dlg->RichEdit1->clear();
            dlg->AdvComboBoxen[0]->setCurrentIndex(1);
            dlg->BtnEinfuegen1->click();
            dlg->BtnOk1->click();
        });
        f.w->befehle().fuehreAus("MBADRZwAb1");
        QCOMPARE(texte, (QStringList{"\nMüller\nKöln", "\nMüller\nKöln\n\nMüller\nKöln", "\nMüller\nKöln",
                                     "Müller\nMüller\nKöln"}));
        QCOMPARE(QApplication::clipboard()->mimeData()->text(), QString("\nMüller\nKöln"));
        QVERIFY(msgs.texts().isEmpty());
    }
};

QTEST_MAIN(TestZwischenablage)
#include "test_zwischenablage.moc"
