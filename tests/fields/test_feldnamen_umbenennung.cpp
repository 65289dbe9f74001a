// Renaming the own columns of an address file on real SQLite files: the checks of the new names as the
// dialog makes them, rename plans with swaps, chains and rings, a rename that another workstation's
// lock stops, the reset to Eigene1 .. Eigene24 and the layout entries that follow the columns.
#include "Screenshots.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Feldnamen.h"
#include "fields/AenderFName1.h"
#include "fields/Feldlauf.h"
#include "fields/Feldumbenennung.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/MessageDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden");
constexpr int kAdressen = 300;

using Aenderungen = QMap<int, QString>; // slot -> new name

QStringList mitAenderungen(const Aenderungen& a) {
    QStringList n = feldumbenennung::standardNamen();
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        n[it.key() - 1] = it.value();
    return n;
}

} // namespace

class TestFeldnamenUmbenennung : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreFixture> f;
    ui::testing::MessageScript* msgs = nullptr;

    db::Database& d3() { return f->dbs->TdbDatabase3; }
    db::Database& d5() { return f->dbs->TdbDatabase5; }
    QStringList eigene() { return feldumbenennung::eigeneSpalten(feldumbenennung::spalten(kDatei)); }
    QStringList eintraege(int bis = 24) {
        QStringList out;
        for (int k = 1; k <= bis; ++k)
            out << d3().scalar(QStringLiteral("SELECT Feldname%1 FROM fielddef1 WHERE Dateiname = :d").arg(k),
                               {{":d", kDatei}})
                       .toString();
        return out;
    }
    // Own column k (whatever its name) holds "E<k>-<Lfdnr>" in every row: the rows whose value differs.
    QStringList falscheDaten() {
        QStringList out;
        const QStringList namen = eigene();
        for (int k = 1; k <= 24; ++k) {
            const int falsch =
                d5().scalar(
                        QStringLiteral("SELECT COUNT(*) FROM Kunden WHERE \"%1\" IS NOT ('E%2-' || Lfdnr)")
                            .arg(namen.at(k - 1))
                            .arg(k))
                    .toInt();
            if (falsch) out << QStringLiteral("%1: %2").arg(namen.at(k - 1)).arg(falsch);
        }
        return out;
    }
    // The dialog over the file's row, as the command shows it.
    std::unique_ptr<TAenderFName1> dialog() {
        QStringList namen;
        if (!feldnamen::Oeffnen(kDatei)) return nullptr;
        for (int k = 1; k <= 24; ++k)
            namen << DM2->tblFieldDef1.fieldByName(QStringLiteral("Feldname%1").arg(k)).asString();
        feldnamen::Schliessen();
        auto d = std::make_unique<TAenderFName1>(kDatei, namen);
        d->show();
        return d;
    }

private slots:
    void init() {
        f = std::make_unique<CoreFixture>();
        f->openAll();
        CreateAdressDatei(kDatei);
        QStringList werte;
        for (int k = 1; k <= 24; ++k)
            werte << QStringLiteral("'E%1-' || Lfdnr").arg(k);
        QStringList spalten = feldumbenennung::standardNamen();
        d5().begin(true);
        for (int i = 1; i <= kAdressen; ++i)
            d5().exec("INSERT INTO Kunden (Name) VALUES (:n)", {{":n", QStringLiteral("Adresse %1").arg(i)}});
        QStringList zuweisungen;
        for (int k = 1; k <= 24; ++k)
            zuweisungen << QStringLiteral("Eigene%1 = %2").arg(k).arg(werte.at(k - 1));
        d5().exec("UPDATE Kunden SET " + zuweisungen.join(", "));
        d5().commit();
        QVERIFY(feldnamen::Oeffnen(kDatei)); // creates the file's rows
        feldnamen::Schliessen();
        msgs = new ui::testing::MessageScript;
    }
    void cleanup() {
        delete msgs;
        msgs = nullptr;
        feldnamen::Schliessen();
        f.reset();
    }

    // The dialog's OK refuses these names with the first message only, the focus where the Part puts
    // it, and writes nothing.
    void namenspruefung_data() {
        QTest::addColumn<Aenderungen>("aenderungen");
        QTest::addColumn<QString>("meldung"); // empty: accepted
        QTest::addColumn<int>("fokus");       // slot whose edit has the focus; 0: not checked
        QTest::newRow("5 leer, 3 mit Ziffer")
            << Aenderungen{{5, ""}, {3, "7x"}} << "Fehler: Feld 3 darf nicht mit einer Nummer (0-9) beginnen."
            << 3;
        QTest::newRow("7 leer") << Aenderungen{{7, ""}} << "Fehler: Feld 7 ist leer." << 7;
        QTest::newRow("1a") << Aenderungen{{1, "1a"}}
                            << "Fehler: Feld 1 darf nicht mit einer Nummer (0-9) beginnen." << 1;
        QTest::newRow("a1, Ort 2, Blank 1a") << Aenderungen{{1, "a1"}, {2, "Ort 2"}, {3, " 1a"}} << "" << 0;
        QTest::newRow("Kunde zweimal")
            << Aenderungen{{2, "Kunde"}, {20, "Kunde"}} << "Feld Kunde ist schon vorhanden." << 0;
        QTest::newRow("Kunde und kunde")
            << Aenderungen{{2, "Kunde"}, {20, "kunde"}} << "Feld Kunde ist schon vorhanden." << 0;
        QTest::newRow("Name") << Aenderungen{{4, "Name"}} << "Feld Name ist schon vorhanden." << 0;
        QTest::newRow("Äpfel und äpfel")
            << Aenderungen{{6, "äpfel"}, {9, "Äpfel"}} << "Feld äpfel ist schon vorhanden." << 0;
        QTest::newRow("altes Eigene2 frei") << Aenderungen{{1, "Eigene2"}, {2, "Zwei"}} << "" << 0;
        // The engine's names of the row key, in any letter case: the file would stay uneditable.
        QTest::newRow("rowid") << Aenderungen{{1, "rowid"}} << "Feld rowid ist schon vorhanden." << 0;
        QTest::newRow("ROWID") << Aenderungen{{24, "ROWID"}} << "Feld ROWID ist schon vorhanden." << 0;
        QTest::newRow("Oid") << Aenderungen{{5, "Oid"}} << "Feld Oid ist schon vorhanden." << 0;
        QTest::newRow("_RowId_") << Aenderungen{{9, "_RowId_"}} << "Feld _RowId_ ist schon vorhanden." << 0;
        QTest::newRow("rowid2") << Aenderungen{{1, "rowid2"}, {2, "oid_"}} << "" << 0;
    }
    void namenspruefung() {
        QFETCH(Aenderungen, aenderungen);
        QFETCH(QString, meldung);
        QFETCH(int, fokus);
        auto d = dialog();
        QVERIFY(d);
        for (auto it = aenderungen.cbegin(); it != aenderungen.cend(); ++it)
            d->neuEdit(it.key())->setText(it.value());
        d->neuEdit(12)->setFocus();
        d->BtnOk1->click();
        const QStringList neu = mitAenderungen(aenderungen);
        if (meldung.isEmpty()) {
            QCOMPARE(msgs->texts(), QStringList());
            QCOMPARE(d->result(), int(QDialog::Accepted));
            QCOMPARE(eigene(), neu);
            QCOMPARE(eintraege(), neu);
        } else {
            QCOMPARE(msgs->texts(), QStringList{meldung});
            QVERIFY(d->isVisible());
            QCOMPARE(DialogErfolg, false);
            QCOMPARE(eigene(), feldumbenennung::standardNamen());
            QCOMPARE(eintraege(), feldumbenennung::standardNamen());
            QCOMPARE(d->focusWidget(), fokus ? d->neuEdit(fokus) : d->neuEdit(12));
        }
        QCOMPARE(falscheDaten(), QStringList());
    }

    // Entry k names column 52 + k afterwards, and every column keeps its data.
    void plaene_data() {
        QTest::addColumn<Aenderungen>("aenderungen");
        QTest::newRow("keine Änderung") << Aenderungen{};
        QTest::newRow("nur Feld 1") << Aenderungen{{1, "Kunde"}};
        QTest::newRow("Tausch") << Aenderungen{{1, "Eigene2"}, {2, "Eigene1"}};
        QTest::newRow("Kette") << Aenderungen{{1, "Eigene2"}, {2, "Eigene3"}, {3, "Drei"}};
        QTest::newRow("Ring aus drei") << Aenderungen{{4, "Eigene5"}, {5, "Eigene6"}, {6, "Eigene4"}};
        QTest::newRow("nur Groß und klein") << Aenderungen{{24, "EIGENE24"}};
        QTest::newRow("Umlaute und Leerzeichen") << Aenderungen{{7, "Größe (cm)"}, {8, "Jahr 2"}};
    }
    void plaene() {
        QFETCH(Aenderungen, aenderungen);
        // Twice: from the default names, then back from the new ones.
        const QStringList neu = mitAenderungen(aenderungen);
        auto d = dialog();
        QVERIFY(d);
        for (auto it = aenderungen.cbegin(); it != aenderungen.cend(); ++it)
            d->neuEdit(it.key())->setText(it.value());
        d->BtnOk1->click();
        QCOMPARE(msgs->texts(), QStringList());
        QVERIFY(!d->isVisible());
        QCOMPARE(DialogErfolg, true);
        QCOMPARE(eigene(), neu);
        QCOMPARE(eintraege(), neu);
        QCOMPARE(falscheDaten(), QStringList());
        QCOMPARE(d->spaltenVorher(), feldumbenennung::standardNamen());
        QCOMPARE(d->spaltenNachher(), neu);

        feldumbenennung::umbenennen(kDatei, feldumbenennung::standardNamen());
        QCOMPARE(eigene(), feldumbenennung::standardNamen());
        QCOMPARE(eintraege(), feldumbenennung::standardNamen());
        QCOMPARE(falscheDaten(), QStringList());
    }

    // Another workstation holds the write lock: the failure message, the dialog stays, and neither the
    // row nor a column has changed.
    void gesperrt() {
        d5().setBusyTimeout(200);
        d3().setBusyTimeout(200);
        db::Database andere;
        andere.setBusyTimeout(200);
        andere.setLocation(d5().location());
        andere.open(true);
        auto d = dialog();
        QVERIFY(d);
        d->neuEdit(1)->setText("Kunde");
        d->neuEdit(2)->setText("Eigene3");
        d->neuEdit(3)->setText("Eigene2");
        andere.begin(true);
        d->BtnOk1->click();
        andere.rollback();
        QCOMPARE(msgs->texts(), QStringList{"...Feldumbenennung fehlgeschlagen..."});
        QVERIFY(!msgs->shown().first().details.isEmpty());
        QVERIFY(d->isVisible());
        QCOMPARE(DialogErfolg, false);
        QCOMPARE(eigene(), feldumbenennung::standardNamen());
        QCOMPARE(eintraege(), feldumbenennung::standardNamen());
        QCOMPARE(falscheDaten(), QStringList());
        // The lock gone, the same OK goes through.
        msgs->clear();
        d->BtnOk1->click();
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(eigene().mid(0, 3), (QStringList{"Kunde", "Eigene3", "Eigene2"}));
    }

    // A file whose own column was named rowid before such names were refused: the column hides the key
    // by which rows are found. A change, a replace over the file and a delete say so and write nothing
    // (no "deleted at another workstation", no other row hit); the column can be renamed again.
    void spalteRowidVerdecktDenSchluessel() {
        d5().renameField(kDatei, "Eigene1", "rowid");
        d5().exec("UPDATE Kunden SET rowid = '7' WHERE Lfdnr = 7");
        const auto pruefeMeldung = [](const QString& text) {
            QVERIFY2(text.contains("'rowid'") && text.contains("Kunden") && !text.contains("Arbeitsplatz"),
                     qPrintable(text));
        };
        db::Table t;
        t.setDatabaseName("ADRESSE");
        t.setTableName(kDatei);
        t.open();
        t.last();
        t.edit();
        t.fieldByName("Name").setAsString("geändert");
        try {
            t.post();
            QFAIL("posted");
        } catch (const db::Error& e) {
            pruefeMeldung(e.message());
        }
        t.cancel();
        try {
            t.del();
            QFAIL("deleted");
        } catch (const db::Error& e) {
            pruefeMeldung(e.message());
        }
        try {
            feldlauf::Ersetzen e;
            e.spalte = "Name";
            e.suche = "Adresse 7";
            e.neu = "x";
            feldlauf::ersetzen(t, t.keySnapshot(), e, nullptr);
            QFAIL("replaced");
        } catch (const db::Error& e) {
            pruefeMeldung(e.message());
        }
        t.close();
        QCOMPARE(d5().scalar("SELECT count(*) FROM Kunden WHERE Name = 'Adresse ' || Lfdnr").toInt(),
                 kAdressen);
        // Renamed again, the file is editable.
        msgs->clear();
        auto d = dialog();
        QVERIFY(d);
        QCOMPARE(d->altEdit(1)->text(), QString("Eigene1")); // the row still names the default
        d->neuEdit(1)->setText("Kunde");
        d->BtnOk1->click();
        QCOMPARE(msgs->texts(), QStringList());
        QCOMPARE(eigene().first(), QString("Kunde"));
        t.open();
        t.last();
        t.edit();
        t.fieldByName("Name").setAsString("geändert");
        t.post();
        QCOMPARE(d5().scalar("SELECT Name FROM Kunden WHERE Lfdnr = ?", {}, {kAdressen}).toString(),
                 QString("geändert"));
    }

    // Partly renamed columns get their default names back; Feldname25 .. 69 are emptied, fielddef2 stays.
    void zuruecksetzen() {
        feldumbenennung::umbenennen(kDatei, mitAenderungen({{2, "Kunde"}, {5, "Eigene6"}, {6, "Eigene5"}}));
        QStringList rest;
        for (int k = 25; k <= 69; ++k)
            rest << QStringLiteral("Feldname%1 = 'x%1'").arg(k);
        d3().exec("UPDATE fielddef1 SET " + rest.join(", "));
        d3().exec("UPDATE fielddef2 SET LC1 = 'Beschriftung', LC24 = 'Ende'");

        feldumbenennung::zuruecksetzen(kDatei);
        QCOMPARE(eigene(), feldumbenennung::standardNamen());
        QCOMPARE(eintraege(69), feldumbenennung::standardNamen() + QStringList(45, QString()));
        QCOMPARE(d3().scalar("SELECT LC1 || '/' || LC24 FROM fielddef2").toString(), "Beschriftung/Ende");
        QCOMPARE(falscheDaten(), QStringList());
    }

    // A renamed column's entry in a layout file moves to the new name (place, width, sorting).
    void layoutEintraege() {
        const QString pfad = f->path("lokal/grd/Kunden.grd");
        grid::Layout l;
        l.sortField = "Kunde";
        l.columns = {{"Name", 0, 80}, {"Kunde", 1, 123}, {"Ort", 2, 90}, {"Eigene2", 3, 55, false}};
        QVERIFY(grid::writeLayout(pfad, l));
        feldumbenennung::layoutNachziehen(pfad, {"Kunde", "Eigene2", "Eigene3"},
                                          {"Eigene2", "Kunde", "Eigene3"});
        const auto neu = grid::readLayout(pfad);
        QVERIFY(neu);
        grid::Layout erwartet = l;
        erwartet.sortField = "Eigene2";
        erwartet.columns[1].field = "Eigene2";
        erwartet.columns[3].field = "Kunde";
        QCOMPARE(*neu == erwartet, true);
    }

    void bildschirmfoto() {
        feldumbenennung::umbenennen(kDatei,
                                    mitAenderungen({{1, "Kundengruppe"}, {13, "Geburtsort der Mutter"}}));
        auto d = dialog();
        QVERIFY(d);
        QCOMPARE(d->altEdit(1)->text(), "Kundengruppe");
        QCOMPARE(d->neuEdit(13)->text(), "Geburtsort der Mutter");
        QVERIFY(d->altEdit(1)->isReadOnly());
        QCOMPARE(d->altEdit(1)->focusPolicy(), Qt::NoFocus);
        QCOMPARE(d->neuEdit(1)->maxLength(), 60);
        QCOMPARE(d->focusWidget(), d->neuEdit(1));
        SCREENSHOT_CHECK(d.get(), "AenderFName1");
    }
};

QTEST_MAIN(TestFeldnamenUmbenennung)
#include "test_feldnamen_umbenennung.moc"
