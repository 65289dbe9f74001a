// The note editors and the picture viewer on a real address file, opened through the window register:
// which column the Tag edits, what "&OK", "&Abbruch" and Esc write, a failed write, the contact-person
// note's result, the picture's place in its window.
#include "addresses/AdressFixture.h"
#include "platform/db/FileCode.h"
#include "records/Registrierung.h"
#include "records/ZeigKdBild1.h"

#include "Screenshots.h"
#include "core/Fensterregister.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Fixture : AdressFixture {
    ui::testing::MessageScript msgs;

    Fixture() {
        d5().exec("INSERT INTO Kunden (Name, Adr1Lfdnr) VALUES ('Abel', 1), ('Berg', 2), ('Cramer', 3)");
        d4().exec("INSERT INTO Kundenzu (Adr1Lfdnr, ALfdnr, Notiz, Notiz2) VALUES "
                  "(1, 1, 'Notiz Abel', 'Alt Abel'), (2, 2, 'Notiz Berg', 'Alt Berg')");
        // The task table of the task list, as far as its text editor reads it.
        d3().exec("DROP TABLE IF EXISTS Aufgabe1");
        d3().exec("CREATE TABLE Aufgabe1 (Lfdnr INTEGER PRIMARY KEY AUTOINCREMENT, KdNr TEXT, KdDat TEXT, "
                  "TextM TEXT, Bemerkung TEXT)");
        d3().exec("INSERT INTO Aufgabe1 (KdNr, KdDat, TextM, Bemerkung) VALUES "
                  "('K1', 'Kunden', 'Aufgabe eins', 'b1'), ('K2', 'Kunden', 'Alt Aufgabe', 'b2')");
        // Every write of a row, changed or not, leaves a line.
        for (auto [db, tabelle] : {std::pair{&d4(), "Kundenzu"}, std::pair{&d3(), "Aufgabe1"}}) {
            db->exec("CREATE TABLE schreib (t TEXT)");
            db->exec(QString("CREATE TRIGGER schreib_%1 AFTER UPDATE ON %1 BEGIN INSERT INTO schreib VALUES "
                             "('%1'); END")
                         .arg(QLatin1String(tabelle)));
        }
        msgs.clear();
    }
    ~Fixture() {
        CloseTabelle(DM1->tblTable2);
        CloseTabelle(DM1->tblAdresse1);
    }
    static db::Database& d3() { return d("ADRDAT"); }
    static db::Database& d4() { return d("NEBENDAT"); }
    static db::Database& d5() { return d("ADRESSE"); }
    QVariant wert(db::Database& d, const QString& sql) { return d.scalar(sql); }

    // The row the note editor edits, as its callers position it: the supplement row of Berg, or the
    // second task.
    void zeilePositionieren(bool aufgabe) {
        if (aufgabe) {
            QVERIFY(OpenTabelle(DM1->tblTable2, "ADRDAT", "Aufgabe1"));
            DM1->tblTable2.first();
            QVERIFY(LocateFeldwert(DM1->tblTable2, "Lfdnr", "2", false, 2));
        } else {
            QVERIFY(OpenTabelle(DM1->tblTable2, "NEBENDAT", "Kundenzu"));
            QVERIFY(LocateFeldwert(DM1->tblTable2, "Adr1Lfdnr", "2", false, 2));
        }
    }
};

QString bildDatei(const QString& ordner, const QString& name, QSize groesse) {
    QImage bild(groesse, QImage::Format_RGB32);
    bild.fill(Qt::darkCyan);
    QPainter p(&bild);
    p.setPen(QPen(Qt::yellow, 8));
    p.drawEllipse(bild.rect().adjusted(10, 10, -10, -10));
    p.end();
    const QString pfad = QDir(ordner).filePath(name);
    bild.save(pfad);
    return pfad;
}

} // namespace

class TestNotizfenster : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
        registriereRecords(Fensterregister::instanz());
    }

    // Tag → column; "&OK" writes the row even unchanged, "&Abbruch" and Esc write nothing.
    void notiz_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<QString>("erwartet"); // the column's text afterwards
        QTest::addColumn<int>("schreibungen");
        for (int tag : {0, 1, 2}) {
            const bool aufgabe = tag == 1;
            const QString alt = aufgabe ? "Alt Aufgabe" : "Alt Berg";
            const QString t = QString("Tag %1 ").arg(tag);
            QTest::newRow(qPrintable(t + "getippt, OK")) << tag << "tippen ok"
                                                         << "Neu\nZeile 2" << 1;
            QTest::newRow(qPrintable(t + "unverändert, OK")) << tag << "ok" << alt << 1;
            QTest::newRow(qPrintable(t + "getippt, Abbruch")) << tag << "tippen abbruch" << alt << 0;
            QTest::newRow(qPrintable(t + "getippt, Esc")) << tag << "tippen esc" << alt << 0;
        }
    }
    void notiz() {
        QFETCH(int, tag);
        QFETCH(QString, aktion);
        QFETCH(QString, erwartet);
        QFETCH(int, schreibungen);
        Fixture f;
        const bool aufgabe = tag == 1;
        f.zeilePositionieren(aufgabe);
        ui::testing::DialogScript dlgs;
        dlgs.on("ZeigeMemo1", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), "Notiz bearbeiten");
            auto* memo = d->findChild<QPlainTextEdit*>("Memo1");
            QCOMPARE(d->focusWidget(), memo);
            QCOMPARE(memo->toPlainText(), aufgabe ? "Alt Aufgabe" : "Alt Berg");
            if (aktion.startsWith("tippen")) {
                QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(memo, "Neu");
                // Enter starts a new line in the memo.
                QTest::keyClick(memo, Qt::Key_Return);
                QTest::keyClicks(memo, "Zeile 2");
                QVERIFY(d->isVisible());
            }
            if (aktion.endsWith("ok")) d->findChild<QPushButton*>("BtnOk1")->click();
            if (aktion.endsWith("abbruch")) {
                // Dropping what was typed is asked first.
                f.msgs.answer(ui::mrYes);
                d->findChild<QPushButton*>("BtnAbbruch1")->click();
            }
            if (aktion.endsWith("esc")) {
                // The first Esc puts the note from before back, the next one closes.
                QTest::keyClick(memo, Qt::Key_Escape);
                QVERIFY(d->isVisible());
                QCOMPARE(memo->toPlainText(), aufgabe ? "Alt Aufgabe" : "Alt Berg");
                QTest::keyClick(memo, Qt::Key_Escape);
            }
            QVERIFY(!d->isVisible());
        });
        Fensterregister::instanz().zeige("TZeigeMemo1", nullptr, QString(), tag);
        QCOMPARE(dlgs.opened(), QStringList{"ZeigeMemo1"});
        if (aufgabe) {
            QCOMPARE(f.wert(f.d3(), "SELECT TextM FROM Aufgabe1 WHERE Lfdnr = 2").toString(), erwartet);
            QCOMPARE(f.wert(f.d3(), "SELECT COUNT(*) FROM schreib").toInt(), schreibungen);
            QCOMPARE(f.wert(f.d3(), "SELECT TextM || Bemerkung FROM Aufgabe1 WHERE Lfdnr = 1").toString(),
                     "Aufgabe einsb1");
        } else {
            QCOMPARE(f.wert(f.d4(), "SELECT Notiz2 FROM Kundenzu WHERE Adr1Lfdnr = 2").toString(), erwartet);
            QCOMPARE(f.wert(f.d4(), "SELECT COUNT(*) FROM schreib").toInt(), schreibungen);
            // The other note and the other rows stay.
            QCOMPARE(f.wert(f.d4(), "SELECT group_concat(Notiz || '|' || Notiz2, ';') FROM Kundenzu "
                                    "WHERE Adr1Lfdnr <> 2 OR Notiz <> 'Notiz Berg'")
                         .toString(),
                     "Notiz Abel|Alt Abel");
        }
        QCOMPARE(f.msgs.texts(),
                 aktion == "tippen abbruch" ? QStringList{"Eingaben verwerfen?"} : QStringList());
    }

    // Through the window register with the file and link number of one address among several hundred,
    // while the second cursor stands on another supplement row: the note of that address is shown and
    // written, nothing else; an address without a supplement row gets one.
    void notizAusDemRegister() {
        Fixture f;
        {
            db::Database::Transaction tx(f.d4(), true);
            for (int i = 100; i < 400; ++i)
                f.d4().exec("INSERT INTO Kundenzu (Adr1Lfdnr, ALfdnr, Notiz, Notiz2) VALUES (?, ?, '', ?)",
                            {}, {i, i, QString("Alt %1").arg(i)});
            tx.commit();
        }
        f.zeilePositionieren(false);
        QString gezeigt;
        ui::testing::DialogScript dlgs;
        const auto schreiben = [&](QDialog* d) {
            auto* memo = d->findChild<QPlainTextEdit*>("Memo1");
            gezeigt = memo->toPlainText();
            memo->setPlainText("Neu");
            d->findChild<QPushButton*>("BtnOk1")->click();
        };
        dlgs.on("ZeigeMemo1", schreiben);
        dlgs.on("ZeigeMemo1", schreiben);
        Fensterregister::Aufruf aufruf;
        aufruf.datei = "Kunden";
        aufruf.adr1Lfdnr = 237;
        Fensterregister::instanz().zeige("TZeigeMemo1", aufruf);
        QCOMPARE(gezeigt, "Alt 237");
        QCOMPARE(
            f.wert(f.d4(), "SELECT group_concat(Adr1Lfdnr) FROM Kundenzu WHERE Notiz2 = 'Neu'").toString(),
            "237");
        aufruf.adr1Lfdnr = 500;
        Fensterregister::instanz().zeige("TZeigeMemo1", aufruf);
        QCOMPARE(gezeigt, "");
        QCOMPARE(
            f.wert(f.d4(), "SELECT group_concat(Adr1Lfdnr) FROM Kundenzu WHERE Notiz2 = 'Neu'").toString(),
            "237,500");
        QCOMPARE(f.wert(f.d4(), "SELECT Notiz2 FROM Kundenzu WHERE Adr1Lfdnr = 2").toString(), "Alt Berg");
        QVERIFY(f.msgs.texts().isEmpty());
    }

    // A row that another workstation deleted meanwhile: the message with the engine's text in its
    // details, and the window stays open with the typed text.
    void notizSchreibfehler() {
        Fixture f;
        f.zeilePositionieren(false);
        ui::testing::DialogScript dlgs;
        dlgs.on("ZeigeMemo1", [&](QDialog* d) {
            auto* memo = d->findChild<QPlainTextEdit*>("Memo1");
            QTest::keyClicks(memo, "Wichtig: ");
            f.d4().exec("DELETE FROM Kundenzu WHERE Adr1Lfdnr = 2");
            d->findChild<QPushButton*>("BtnOk1")->click();
            QVERIFY(d->isVisible());
            QCOMPARE(memo->toPlainText(), "Wichtig: Alt Berg");
            QCOMPARE(f.msgs.shown().size(), 1);
            const auto m = f.msgs.shown().first();
            QCOMPARE(m.type, ui::MsgType::Error);
            QVERIFY2(m.text.startsWith("Der Text konnte nicht in \"Kundenzu\" gespeichert werden."),
                     qPrintable(m.text));
            QVERIFY2(m.details.contains("gelöscht"), qPrintable(m.details));
            d->findChild<QPushButton*>("BtnAbbruch1")->click();
        });
        Fensterregister::instanz().zeige("TZeigeMemo1", nullptr);
        QCOMPARE(f.wert(f.d4(), "SELECT COUNT(*) FROM Kundenzu").toInt(), 1);
    }

    // The contact-person note says only whether the user confirmed; it writes nothing.
    void kontaktNotiz_data() {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<int>("tag");
        QTest::newRow("OK") << "ok" << 1;
        QTest::newRow("Abbruch") << "abbruch" << -1;
        QTest::newRow("Esc") << "esc" << -1;
        QTest::newRow("Schließen") << "schliessen" << -1;
    }
    void kontaktNotiz() {
        QFETCH(QString, aktion);
        QFETCH(int, tag);
        Fixture f;
        ui::testing::DialogScript dlgs;
        QString text;
        dlgs.on("ZeigeKontaktMemo1", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), "Ansprechpartner - Notiz");
            auto* memo = d->findChild<QPlainTextEdit*>("Memo1");
            QCOMPARE(d->focusWidget(), memo);
            QTest::keyClicks(memo, "Bitte anrufen");
            text = memo->toPlainText();
            if (aktion == "ok") d->findChild<QPushButton*>("BtnOk1")->click();
            if (aktion == "abbruch") d->findChild<QPushButton*>("BtnAbbruch1")->click();
            if (aktion == "esc") QTest::keyClick(memo, Qt::Key_Escape);
            if (aktion == "schliessen") d->close();
        });
        // The caller's Tag is replaced by the window's answer.
        QCOMPARE(
            Fensterregister::instanz().zeige("TZeigeKontaktMemo1", nullptr, "Ansprechpartner - Notiz", 5),
            tag);
        QCOMPARE(text, "Bitte anrufen");
        QCOMPARE(f.wert(f.d4(), "SELECT COUNT(*) FROM schreib").toInt(), 0);
    }

    // Where a picture of the size is drawn in an area of 400 x 300: centred, shrunk with its proportions
    // kept, never enlarged.
    void bildLage_data() {
        QTest::addColumn<QSize>("bild");
        QTest::addColumn<QRect>("lage");
        QTest::newRow("kleiner") << QSize(100, 50) << QRect(150, 125, 100, 50);
        QTest::newRow("genau passend") << QSize(400, 300) << QRect(0, 0, 400, 300);
        QTest::newRow("ein Punkt") << QSize(1, 1) << QRect(199, 149, 1, 1);
        QTest::newRow("breiter") << QSize(800, 300) << QRect(0, 75, 400, 150);
        QTest::newRow("höher") << QSize(300, 900) << QRect(150, 0, 100, 300);
        QTest::newRow("viel größer") << QSize(4000, 3000) << QRect(0, 0, 400, 300);
        QTest::newRow("nur zu breit") << QSize(500, 100) << QRect(0, 110, 400, 80);
        QTest::newRow("sehr schmal") << QSize(10000, 2) << QRect(0, 149, 400, 1);
        QTest::newRow("leer") << QSize(0, 0) << QRect();
    }
    void bildLage() {
        QFETCH(QSize, bild);
        QFETCH(QRect, lage);
        QCOMPARE(kdbild::rechteck(bild, QSize(400, 300)), lage);
    }

    // The viewer opened through the register on the file named in the Aufruf, as the address
    // commands' picture command hands it (AuswahlText, which once carried it, names another picture): a large
    // picture shrunk into its area, a small one at its own size, both centred; a missing or unreadable file
    // gives a message naming it and no window.
    void bildfenster() {
        Fixture f;
        const QString gross = bildDatei(f.path("lokal"), "gross.png", QSize(2400, 1200));
        const QString klein = bildDatei(f.path("lokal"), "klein.jpg", QSize(40, 30));
        const QString kaputt = f.path("lokal/kaputt.png");
        QFile k(kaputt);
        QVERIFY(k.open(QIODevice::WriteOnly));
        k.write("kein Bild");
        k.close();
        const QString fehlt = f.path("lokal/fehlt.png");

        ui::testing::DialogScript dlgs;
        dlgs.on("ZeigKdBild1", [&](QDialog* d) {
            auto* fenster = static_cast<TZeigKdBild1*>(d);
            QCOMPARE(d->windowTitle(), "Bild");
            QCOMPARE(fenster->AdvPicture1->bild().size(), QSize(2400, 1200));
            const QRect r = fenster->AdvPicture1->bildRechteck();
            const QRect flaeche = fenster->AdvPicture1->rect();
            QVERIFY(flaeche.contains(r));
            QVERIFY(r.width() == flaeche.width() || r.height() == flaeche.height());
            QVERIFY(qAbs(r.width() - 2 * r.height()) <= 2);
            QVERIFY(qAbs(r.center().x() - flaeche.center().x()) <= 1);
            QVERIFY(qAbs(r.center().y() - flaeche.center().y()) <= 1);
            SCREENSHOT_CHECK(d, "Bild");
            QTest::keyClick(d->findChild<QPushButton*>("BtnSp1"), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        dlgs.on("ZeigKdBild1", [&](QDialog* d) {
            auto* fenster = static_cast<TZeigKdBild1*>(d);
            // Never enlarged.
            const QRect r = fenster->AdvPicture1->bildRechteck();
            QCOMPARE(r.size(), QSize(40, 30));
            QVERIFY(qAbs(r.center().x() - fenster->AdvPicture1->rect().center().x()) <= 1);
            QVERIFY(qAbs(r.center().y() - fenster->AdvPicture1->rect().center().y()) <= 1);
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        for (const QString& pfad : {gross, klein, kaputt, fehlt}) {
            AuswahlText = klein;
            Fensterregister::Aufruf aufruf;
            aufruf.pfad = pfad;
            Fensterregister::instanz().zeige("TZeigKdBild1", aufruf);
        }
        QCOMPARE(dlgs.opened(), (QStringList{"ZeigKdBild1", "ZeigKdBild1"}));
        QCOMPARE(f.msgs.shown().size(), 2);
        QCOMPARE(
            f.msgs.shown()[0].text,
            QString("Die Bilddatei \"%1\" kann nicht angezeigt werden.\nSie ist beschädigt oder in einem "
                    "unbekannten Format; speichern Sie das Bild zum Beispiel als PNG oder JPEG.")
                .arg(kaputt));
        QVERIFY(!f.msgs.shown()[0].details.isEmpty());
        QCOMPARE(
            f.msgs.shown()[1].text,
            QString("Die Bilddatei \"%1\" wurde nicht gefunden.\nPrüfen Sie den Bildpfad bei der Adresse.")
                .arg(fehlt));
        QCOMPARE(f.msgs.shown()[1].type, ui::MsgType::Error);
    }

    void bildschirmfoto() {
        Fixture f;
        f.zeilePositionieren(false);
        f.d4().exec(
            "UPDATE Kundenzu SET Notiz2 = 'Rückruf am Montag vereinbart.\nAngebot für die Wartung "
            "der Anlagen im Werk Süd bis Ende des Monats schicken.\nAnsprechpartner: Frau Vogt, Einkauf' "
            "WHERE Adr1Lfdnr = 2");
        DM1->tblTable2.refresh();
        ui::testing::DialogScript dlgs;
        dlgs.on("ZeigeMemo1", [&](QDialog* d) { SCREENSHOT_CHECK(d, "Notiz-bearbeiten"); });
        Fensterregister::instanz().zeige("TZeigeMemo1", nullptr);
    }
};

QTEST_MAIN(TestNotizfenster)
#include "test_notizfenster.moc"
