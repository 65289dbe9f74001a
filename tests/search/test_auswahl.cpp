// The address pickers through the register on a real address file of a few hundred addresses: the list
// statement, opening, take-over and leaving without one (Esc, space bar, Enter, "Zurück"), the header
// sort, relocating through the search dialogs, own addresses only, the layout both pickers share, an
// empty file, and a picture of a picker with data.
#include "test_dubletten_fixture.h"

#include "Screenshots.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "core/GridLayoutDatei.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/KdAuswahlFenster.h"
#include "search/KdAuswahlSql.h"
#include "search/Registrierung.h"
#include "search/SuchKdFenster.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

const int kAnzahl = 300;
const char* const kNamen[] = {"Schulz", "Becker", "Zander", "Albers", "Wagner", "Kühn", "Hoffmann", "Lang"};

void registrieren() {
    static bool fertig = false;
    if (fertig) return;
    fertig = true;
    registriereSearch(Fensterregister::instanz(), Befehlsregister::instanz());
}

// 300 addresses whose customer numbers, firms and names run in other orders than the key; every third
// belongs to Eva. "MÜLLER" and "O'Brien" are among them.
struct AuswahlFixture : DublettenFixture {
    AuswahlFixture() {
        db::Database::Transaction t(d("ADRESSE"));
        for (int i = 0; i < kAnzahl; ++i) {
            QString name = QString::fromUtf8(kNamen[i % 8]);
            if (i == 150) name = QStringLiteral("MÜLLER");
            if (i == 151) name = QStringLiteral("O'Brien");
            adresse({{"KdNr", QStringLiteral("K%1").arg(kAnzahl - i, 4, 10, QChar('0'))},
                     {"Firma1", QStringLiteral("Firma %1").arg((i * 37) % kAnzahl, 3, 10, QChar('0'))},
                     {"Name", name},
                     {"Vorname", QStringLiteral("Vorname %1").arg(i)},
                     {"Plz", QStringLiteral("%1").arg(10000 + (i * 53) % 900)},
                     {"Ort", i % 2 ? QStringLiteral("Berlin") : QStringLiteral("Hamburg")},
                     {"Bearbeiter", i % 3 == 0 ? QStringLiteral("Eva") : QStringLiteral("Otto")}});
        }
        t.commit();
    }
};

// Opens the picker through the register; `tun` works on it while it is shown. Answers the opener's result.
int oeffne(const QString& klasse, const QString& datei, const std::function<void(KdAuswahlFenster*)>& tun,
           DialogScript* script = nullptr) {
    registrieren();
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    s.on(klasse.mid(1), [&](QDialog* d) {
        auto* w = static_cast<KdAuswahlFenster*>(d);
        tun(w);
        if (w->isVisible()) w->reject();
    });
    Fensterregister::Aufruf a;
    a.datei = datei;
    a.tag = 77; // a caller's Tag means nothing to the picker
    return Fensterregister::instanz().zeige(klasse, a);
}

QString feld(KdAuswahlFenster* w, const char* name) {
    return w->tblQDatei2.fieldByName(QLatin1String(name)).asString();
}

void klickeKopf(KdAuswahlFenster* w, const QString& feldName) {
    QHeaderView* h = w->DBGrid1->view()->horizontalHeader();
    const int spalte = w->DBGrid1->columnOfField(feldName);
    const QPoint p(h->sectionViewportPosition(spalte) + h->sectionSize(spalte) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

// The column's values of the first rows, as the grid shows them.
QStringList ersteZeilen(KdAuswahlFenster* w, const QString& feldName, int n) {
    QStringList z;
    const int spalte = w->DBGrid1->columnOfField(feldName);
    for (int r = 0; r < n; ++r)
        z << w->DBGrid1->model()->displayText(r, spalte);
    return z;
}

} // namespace

class TestAuswahl : public QObject {
    Q_OBJECT
private slots:
    void anweisung_data() {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("absteigend");
        QTest::addColumn<bool>("nurEigene");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("parameter");
        const QString basis = QStringLiteral("SELECT * FROM \"Kunden-Nord\"");
        QTest::newRow("plain") << QString() << false << false << basis << QVariantMap();
        QTest::newRow("Firma aufsteigend")
            << "Firma1" << false << false << basis + "\nORDER BY \"Firma1\" ASC, rowid" << QVariantMap();
        QTest::newRow("Name absteigend")
            << "Name" << true << false << basis + "\nORDER BY \"Name\" DESC, rowid DESC" << QVariantMap();
        QTest::newRow("no picker column") << "Name; DROP TABLE x" << false << false << basis << QVariantMap();
        QTest::newRow("own addresses")
            << "Ort" << false << true
            << basis + " WHERE \"Bearbeiter\" = :bearbeiter\nORDER BY \"Ort\" ASC, rowid"
            << QVariantMap{{":bearbeiter", "O'Neil"}};
    }
    void anweisung() {
        QFETCH(QString, feld);
        QFETCH(bool, absteigend);
        QFETCH(bool, nurEigene);
        kdauswahl::Anmeldung anm{nurEigene, nurEigene, QStringLiteral("O'Neil")};
        const auto a = kdauswahl::liste(QStringLiteral("Kunden-Nord"), anm, feld, absteigend);
        QTEST(a.sql, "sql");
        QTEST(a.parameter, "parameter");
    }

    void titelUndFelder() {
        QCOMPARE(kdauswahl::feldVonTitel("Kundennr."), QString("KdNr"));
        QCOMPARE(kdauswahl::feldVonTitel("Firma"), QString("Firma1"));
        QCOMPARE(kdauswahl::feldVonTitel("Straße"), QString("Strasse"));
        QCOMPARE(kdauswahl::feldVonTitel("Ort"), QString("Ort"));
        QCOMPARE(kdauswahl::suchFeld(3), QString("Plz"));
        QCOMPARE(kdauswahl::suchFeld(4), QString());
    }

    // Opening: the caption, the count, the first row in key order, rows read as the grid needs them.
    void oeffnenUndUebernehmen() {
        for (const QString klasse : {"TKdAuswahl2", "TKdAuswahl1"}) {
            AuswahlFixture f;
            QString kdNr;
            qint64 schluessel = 0;
            const int ergebnis = oeffne(klasse, f.datei, [&](KdAuswahlFenster* w) {
                QCOMPARE(w->windowTitle(), QString("Kalvors Belvana - Datei: Kunden-Nord"));
                QCOMPARE(w->Anzahl->text(), QString("300 Adressen"));
                QCOMPARE(w->DBGrid1->model()->rowCount(), kAnzahl);
                QCOMPARE(feld(w, "KdNr"), QString("K0300"));
                QCOMPARE(w->Tag, 0);
                w->tblQDatei2.setRecNo(10);
                schluessel = w->tblQDatei2.currentKey();
                kdNr = feld(w, "KdNr");
                w->Uebernehmen->click();
                QVERIFY(!w->isVisible());
                QCOMPARE(w->kundenNr(), kdNr);
            });
            QCOMPARE(kdNr, QString("K0291"));
            QCOMPARE(ergebnis, int(schluessel));
        }
    }

    // Esc, the space bar, Enter and the back button take nothing over, also after a sort and a move.
    void nichtsUebernommen_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<int>("taste"); // 0: the back/end button
        for (const char* k : {"TKdAuswahl2", "TKdAuswahl1"}) {
            QTest::newRow(QByteArray(k) + " Esc") << k << int(Qt::Key_Escape);
            QTest::newRow(QByteArray(k) + " space") << k << int(Qt::Key_Space);
            QTest::newRow(QByteArray(k) + " button") << k << 0;
        }
    }
    void nichtsUebernommen() {
        QFETCH(QString, klasse);
        QFETCH(int, taste);
        AuswahlFixture f;
        bool offenNachEnter = false;
        const int ergebnis = oeffne(klasse, f.datei, [&](KdAuswahlFenster* w) {
            klickeKopf(w, "Name");
            w->tblQDatei2.setRecNo(5);
            QWidget* v = w->DBGrid1->view();
            v->setFocus();
            QTest::keyClick(v, Qt::Key_Return);
            offenNachEnter = w->isVisible();
            if (taste)
                QTest::keyClick(v, Qt::Key(taste));
            else
                w->Zurueck->click();
            QVERIFY(!w->isVisible());
            QCOMPARE(w->kundenNr(), QString());
        });
        QVERIFY(offenNachEnter);
        QCOMPARE(ergebnis, 0);
    }

    // A header click sorts ascending by its column, a second click descending; the statement keeps its
    // first line and has one order line.
    void kopfSortierung() {
        AuswahlFixture f;
        oeffne("TKdAuswahl2", f.datei, [&](KdAuswahlFenster* w) {
            klickeKopf(w, "Firma1");
            QCOMPARE(w->tblQDatei2.sql(),
                     QString("SELECT * FROM \"Kunden-Nord\"\nORDER BY \"Firma1\" ASC, rowid"));
            QCOMPARE(ersteZeilen(w, "Firma1", 2), QStringList({"Firma 000", "Firma 001"}));
            QCOMPARE(feld(w, "Firma1"), QString("Firma 000"));
            klickeKopf(w, "Firma1");
            QCOMPARE(w->tblQDatei2.sql(),
                     QString("SELECT * FROM \"Kunden-Nord\"\nORDER BY \"Firma1\" DESC, rowid DESC"));
            QCOMPARE(ersteZeilen(w, "Firma1", 1), QStringList({"Firma 299"}));
            klickeKopf(w, "KdNr");
            QCOMPARE(ersteZeilen(w, "KdNr", 2), QStringList({"K0001", "K0002"}));
            QCOMPARE(w->Anzahl->text(), QString("300 Adressen"));
        });
    }

    // The search dialog finds the first row whose column begins with the text, letter case aside; the
    // picker then shows it in the list sorted by that column.
    void sucheUndNeuPositionieren_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("2") << "TKdAuswahl2"
                           << "SuchKd2";
        QTest::newRow("1") << "TKdAuswahl1"
                           << "SuchKd1";
    }
    void sucheUndNeuPositionieren() {
        QFETCH(QString, klasse);
        QFETCH(QString, dialog);
        AuswahlFixture f;
        MessageScript m;
        DialogScript s;
        int tagNachAbbruch = 0;
        qint64 gefundenNachAbbruch = -1;
        // First try: the middle of a value finds nothing; then cancelled.
        s.on(dialog, [&](QDialog* d) {
            auto* such = static_cast<SuchKdFenster*>(d);
            QCOMPARE(such->FeldCombo1->currentIndex(), 0);
            such->FeldCombo1->setCurrentIndex(2);
            QTest::keyClicks(such->AdvEdit1, "ller");
            such->BtnOk1->click();
            QVERIFY(such->isVisible());
            QVERIFY(such->AdvEdit1->text().isEmpty());
            such->BtnOk1->click(); // an empty text is refused without a message
            QVERIFY(such->isVisible());
            such->BtnAbr1->click();
            tagNachAbbruch = such->Tag;
            gefundenNachAbbruch = such->gefunden();
        });
        // Second: the start in other letter case.
        s.on(dialog, [&](QDialog* d) {
            auto* such = static_cast<SuchKdFenster*>(d);
            such->FeldCombo1->setCurrentIndex(2);
            QTest::keyClicks(such->AdvEdit1, "m");
            such->AdvEdit1->insert(QStringLiteral("ü")); // typed as a German keyboard gives it
            QTest::keyClicks(such->AdvEdit1, "l");
            such->BtnOk1->click();
            QVERIFY(!such->isVisible());
            QCOMPARE(such->Tag, 2);
        });
        QString kdNr;
        const int ergebnis = oeffne(
            klasse, f.datei,
            [&](KdAuswahlFenster* w) {
                klickeKopf(w, "Ort");
                w->tblQDatei2.setRecNo(7);
                const qint64 vorher = w->tblQDatei2.currentKey();
                w->Suchen->click();
                QCOMPARE(w->tblQDatei2.currentKey(), vorher); // cancelled: nothing changed
                QVERIFY(w->tblQDatei2.sql().contains("ORDER BY \"Ort\""));
                w->Suchen->click();
                QCOMPARE(feld(w, "Name"), QString("MÜLLER"));
                QCOMPARE(w->tblQDatei2.sql(),
                         QString("SELECT * FROM \"Kunden-Nord\"\nORDER BY \"Name\" ASC, rowid"));
                QCOMPARE(w->DBGrid1->sortField(), QString("Name"));
                QCOMPARE(w->DBGrid1->currentRow() + 1, w->tblQDatei2.recNo());
                QCOMPARE(w->Anzahl->text(), QString("300 Adressen"));
                kdNr = feld(w, "KdNr");
                QWidget* vp = w->DBGrid1->view()->viewport();
                const QPoint p = w->DBGrid1->view()->visualRect(w->DBGrid1->view()->currentIndex()).center();
                QTest::mouseClick(vp, Qt::LeftButton, {}, p);
                QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
            },
            &s);
        QCOMPARE(tagNachAbbruch, -1);
        QCOMPARE(gefundenNachAbbruch, qint64(0));
        QCOMPARE(m.texts(), QStringList({"...nichts gefunden..."}));
        QCOMPARE(kdNr, QString("K0150"));
        QVERIFY(ergebnis > 0);
    }

    // Each search dialog's controls carry the names of its own components (TSuchKd1's box and text are of
    // other kinds than TSuchKd2's); a user picks the field and types the start of a postcode into them.
    void suchdialogKomponenten_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("2") << "TKdAuswahl2" << "SuchKd2" << "Kundensuche" << "FeldCombo1" << "AdvEdit1";
        QTest::newRow("1") << "TKdAuswahl1" << "SuchKd1" << "Suche" << "cxComboBox1" << "cxTextEdit1";
        // clang-format on
    }
    void suchdialogKomponenten() {
        QFETCH(QString, klasse);
        QFETCH(QString, dialog);
        QFETCH(QString, titel);
        QFETCH(QString, box);
        QFETCH(QString, text);
        AuswahlFixture f;
        DialogScript s;
        bool gesehen = false;
        s.on(dialog, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), titel);
            auto* feldBox = d->findChild<QComboBox*>(box);
            auto* suchText = d->findChild<QLineEdit*>(text);
            QVERIFY2(feldBox && suchText, qPrintable(box + " / " + text));
            QCOMPARE(feldBox->itemText(3), QString("Plz"));
            feldBox->setCurrentIndex(3);
            QTest::keyClicks(suchText, "1053");
            d->findChild<QPushButton*>("BtnOk1")->click();
            QCOMPARE(static_cast<SuchKdFenster*>(d)->Tag, 3);
            gesehen = true;
        });
        oeffne(
            klasse, f.datei,
            [&](KdAuswahlFenster* w) {
                w->Suchen->click();
                QVERIFY2(feld(w, "Plz").startsWith("1053"), qPrintable(feld(w, "Plz")));
                QCOMPARE(w->DBGrid1->sortField(), QString("Plz"));
            },
            &s);
        QVERIFY(gesehen);
    }

    // With several rows beginning with the text, the first in the present order is found; the typed field
    // box of TSuchKd1 takes an item's text and refuses another.
    void ersterTrefferUndGetipptesFeld() {
        AuswahlFixture f;
        DialogScript s;
        s.on("SuchKd1", [&](QDialog* d) {
            auto* such = static_cast<SuchKdFenster*>(d);
            such->FeldCombo1->setEditText("Vorname");
            QTest::keyClicks(such->AdvEdit1, "k0");
            such->BtnOk1->click();
            QVERIFY(such->isVisible()); // no item named: refused
            such->FeldCombo1->setEditText("Kundennr.");
            such->BtnOk1->click();
            QCOMPARE(such->Tag, 0);
        });
        oeffne(
            "TKdAuswahl1", f.datei,
            [&](KdAuswahlFenster* w) {
                klickeKopf(w, "KdNr");
                klickeKopf(w, "KdNr"); // descending: K0300 first
                w->Suchen->click();
                // Found K0300 in the descending order, shown again in the list sorted ascending.
                QCOMPARE(feld(w, "KdNr"), QString("K0300"));
                QCOMPARE(w->tblQDatei2.recNo(), kAnzahl);
            },
            &s);
    }

    // Own addresses only: the list, the count and the search see Eva's addresses alone.
    void nurEigene() {
        AuswahlFixture f;
        DublettenFixture::anmelden({}, true);
        oeffne("TKdAuswahl2", f.datei, [&](KdAuswahlFenster* w) {
            QCOMPARE(w->Anzahl->text(), QString("100 Adressen"));
            for (w->tblQDatei2.first(); !w->tblQDatei2.eof(); w->tblQDatei2.next())
                QCOMPARE(feld(w, "Bearbeiter"), QString("Eva"));
            klickeKopf(w, "Name");
            QCOMPARE(w->tblQDatei2.recordCount(), 100);
        });
    }

    // Both pickers keep their layout in one file, by field name: what one stored the other restores,
    // its sort included.
    void gemeinsamesLayout() {
        AuswahlFixture f;
        oeffne("TKdAuswahl2", f.datei, [&](KdAuswahlFenster* w) {
            klickeKopf(w, "Ort");
            klickeKopf(w, "Ort");
            w->DBGrid1->setColumnWidth("Name", 222);
            w->DBGrid1->setColumnVisible("Land", false);
        });
        const auto layout = grid::readLayout(GridLayoutDatei(KdAuswahlFenster::kLayout));
        QVERIFY(layout);
        QCOMPARE(layout->sortField, QString("Ort"));
        oeffne("TKdAuswahl1", f.datei, [&](KdAuswahlFenster* w) {
            QCOMPARE(w->DBGrid1->columnWidth("Name"), 222);
            QVERIFY(!w->DBGrid1->isColumnVisible("Land"));
            QCOMPARE(w->tblQDatei2.sql(),
                     QString("SELECT * FROM \"Kunden-Nord\"\nORDER BY \"Ort\" DESC, rowid DESC"));
            QCOMPARE(feld(w, "Ort"), QString("Hamburg"));
            QCOMPARE(w->tblQDatei2.recNo(), 1);
        });
    }

    // An empty file: "...nichts gefunden...", an empty closed list; the take-over takes nothing.
    void leereDatei() {
        DublettenFixture f;
        MessageScript m;
        const int ergebnis = oeffne("TKdAuswahl2", f.datei, [&](KdAuswahlFenster* w) {
            QVERIFY(!w->tblQDatei2.active());
            w->Uebernehmen->click();
            QVERIFY(w->isVisible());
            w->Suchen->click();
        });
        QCOMPARE(m.texts(), QStringList({"...nichts gefunden..."}));
        QCOMPARE(ergebnis, 0);
    }

    // Both pickers open wide enough to show all eight columns beside the scroll bar, within the screen.
    void alleSpaltenImBlick() {
        AuswahlFixture f;
        for (const auto art : {KdAuswahlFenster::Art::Aufgabe, KdAuswahlFenster::Art::Termin}) {
            KdAuswahlFenster w(nullptr, f.datei, art);
            int spalten = 0;
            for (const grid::Column& c : w.DBGrid1->columns())
                spalten += c.width;
            QCOMPARE(w.DBGrid1->columnCount(), 8);
            QVERIFY2(w.width() >= spalten + w.style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                     qPrintable(QString("%1 < %2").arg(w.width()).arg(spalten)));
            QVERIFY(w.width() <= 1366 - 20);
        }
    }

    void bild() {
        for (const QString klasse : {"TKdAuswahl2", "TKdAuswahl1"}) {
            AuswahlFixture f;
            oeffne(klasse, f.datei, [&](KdAuswahlFenster* w) {
                // As on a real screen: the offscreen one is smaller.
                w->resize(w->vorgeseheneGroesse());
                klickeKopf(w, "Firma1");
                w->tblQDatei2.setRecNo(3);
                QCoreApplication::processEvents();
                SCREENSHOT_CHECK(w,
                                 klasse == "TKdAuswahl2" ? "adressauswahl-aufgabe" : "adressauswahl-termin");
            });
        }
        AuswahlFixture f;
        DialogScript s;
        s.on("SuchKd2", [&](QDialog* d) {
            auto* such = static_cast<SuchKdFenster*>(d);
            such->FeldCombo1->setCurrentIndex(1);
            QTest::keyClicks(such->AdvEdit1, "Firma 12");
            QCoreApplication::processEvents();
            SCREENSHOT_CHECK(such, "kundensuche");
            such->reject();
        });
        oeffne(
            "TKdAuswahl2", f.datei, [&](KdAuswahlFenster* w) { w->Suchen->click(); }, &s);
    }
};

QTEST_MAIN(TestAuswahl)
#include "test_auswahl.moc"
