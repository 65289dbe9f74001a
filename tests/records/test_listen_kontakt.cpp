// The contact log window on a real address file: the sort rule and the print queries, the stored order,
// the keys, the last deletion, the rights, and both prints through the recording job.
#include "ListenFixture.h"

#include "Screenshots.h"
#include "core/report/RadioWahl.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Database.h"
#include "platform/db/RowStream.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "printing/Druckwerte.h"
#include "records/ListenDruck.h"
#include "records/Listenfenster.h"
#include "records/ZeigAllKdKontakt1.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

bool imFenster(const std::function<void(TZeigAllKdKontakt1*)>& tun, DialogScript* s = nullptr) {
    return ListenFixture::imFenster<TZeigAllKdKontakt1>("TZeigAllKdKontakt1", tun, s);
}

// The template chooser takes the first form; the print choice `wahl`.
void druckWahl(DialogScript& s, int wahl) {
    s.on("DokuDruckvorlage1", [](QDialog* d) {
        d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
    s.on("KontaktDrWahl1", [wahl](QDialog* d) {
        auto* w = static_cast<TRadioWahl*>(d);
        w->setItemIndex(wahl);
        w->BtnOk1->click();
    });
}

QList<qint64> schluessel(db::Query& q) {
    QList<qint64> l;
    if (!q.active()) return l;
    for (q.first(); !q.eof(); q.next())
        l << q.fieldByName("Lfdnr").asLargeInt();
    return l;
}

// The named contacts of the range cases: two of address 5001, one of 5002, two outside the range.
struct Bereich {
    qint64 a, b, c, d, e;
    Bereich() {
        a = ListenFixture::kontakt(5001, QDate(2024, 1, 1), "Zz3");
        b = ListenFixture::kontakt(5002, QDate(2024, 12, 31), "Zz1");
        c = ListenFixture::kontakt(5001, QDate(2023, 12, 31), "Zz0");
        d = ListenFixture::kontakt(5001, QDate(2025, 1, 1), "Zz9");
        e = ListenFixture::kontakt(5001, QDate(2024, 6, 1), "Zz4");
    }
};

} // namespace

class TestListenKontakt : public QObject {
    Q_OBJECT
private slots:
    // The first sorted column in its direction, else the view's first column ascending; a column the
    // table lacks never orders a print: the fallback does, ascending, or (the resubmission list's
    // "Erledigt") in the direction the grid asked for.
    void sortRule_data() {
        QTest::addColumn<QString>("sortiert");
        QTest::addColumn<int>("richtung");
        QTest::addColumn<bool>("artZuerst");
        QTest::addColumn<bool>("ersatzRichtung");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("absteigend");
        QTest::newRow("none") << "" << 0 << false << false << "Datum" << false;
        QTest::newRow("Bemerkung descending")
            << "Bemerkung" << int(Qt::DescendingOrder) << false << false << "Bemerkung" << true;
        QTest::newRow("Bearbeiter ascending")
            << "Bearbeiter" << int(Qt::AscendingOrder) << false << false << "Bearbeiter" << false;
        QTest::newRow("none, Art moved first") << "" << 0 << true << false << "Art" << false;
        QTest::newRow("column the table lacks")
            << "Fremd" << int(Qt::DescendingOrder) << false << false << "Datum" << false;
        QTest::newRow("column the table lacks, direction kept")
            << "Fremd" << int(Qt::DescendingOrder) << false << true << "Datum" << true;
        QTest::newRow("column the table lacks ascending, direction kept")
            << "Fremd" << int(Qt::AscendingOrder) << false << true << "Datum" << false;
        QTest::newRow("direction kept, real column")
            << "Art" << int(Qt::DescendingOrder) << false << true << "Art" << true;
    }
    void sortRule() {
        QFETCH(QString, sortiert);
        QFETCH(int, richtung);
        QFETCH(bool, artZuerst);
        QFETCH(bool, ersatzRichtung);
        QFETCH(QString, feld);
        QFETCH(bool, absteigend);
        grid::DataGrid g;
        g.setColumns({grid::Column("Datum"), grid::Column("Art"), grid::Column("Bemerkung"),
                      grid::Column("Bearbeiter"), grid::Column("Fremd")});
        if (artZuerst) g.view()->horizontalHeader()->moveSection(1, 0);
        if (!sortiert.isEmpty()) g.setSort(sortiert, Qt::SortOrder(richtung), false);
        const listen::Sortierung s =
            listen::druckSortierung(&g, {"Lfdnr", "Datum", "Art", "Bemerkung", "Bearbeiter"}, "Datum",
                                    ersatzRichtung ? listen::Ersatz::Richtung : listen::Ersatz::Aufsteigend);
        QCOMPARE(s.feld, feld);
        QCOMPARE(s.absteigend, absteigend);
    }

    // Both print queries: the range with both ends, the address, the order; no row or an unknown column
    // leaves the query closed.
    void printQueries_data() {
        QTest::addColumn<qint64>("adr1");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<bool>("absteigend");
        QTest::addColumn<QString>("erwartet"); // letters of Bereich, "-" closed
        QTest::newRow("address by Datum") << qint64(5001) << "Datum" << false << "ae";
        QTest::newRow("address by Datum desc") << qint64(5001) << "Datum" << true << "ea";
        QTest::newRow("address by Bemerkung desc") << qint64(5001) << "Bemerkung" << true << "ea";
        QTest::newRow("other address, last day") << qint64(5002) << "Datum" << false << "b";
        QTest::newRow("address without contacts") << qint64(5003) << "Datum" << false << "-";
        QTest::newRow("unknown column") << qint64(5001) << "Gibtsnicht" << false << "-";
        QTest::newRow("all, first day first") << qint64(0) << "Datum" << false << "a*b";
        QTest::newRow("all by Bemerkung desc") << qint64(0) << "Bemerkung" << true << "e*";
    }
    void printQueries() {
        QFETCH(qint64, adr1);
        QFETCH(QString, feld);
        QFETCH(bool, absteigend);
        QFETCH(QString, erwartet);
        ListenFixture f;
        ListenFixture::kontakte(300);
        const Bereich r;
        db::Query q;
        listen::oeffneDruckabfrage(q, kDatei + "Ko", "Datum", QDate(2024, 1, 1), QDate(2024, 12, 31),
                                   {feld, absteigend}, adr1);
        const QList<qint64> l = schluessel(q);
        if (erwartet == "-") {
            QVERIFY(!q.active());
            return;
        }
        const QHash<QChar, qint64> k{{'a', r.a}, {'b', r.b}, {'e', r.e}};
        QVERIFY(!l.contains(r.c) && !l.contains(r.d));
        if (!erwartet.contains('*')) {
            QList<qint64> soll;
            for (QChar c : erwartet)
                soll << k.value(c);
            QCOMPARE(l, soll);
            return;
        }
        QCOMPARE(l.size(), 303);
        QCOMPARE(l.first(), k.value(erwartet.at(0)));
        if (erwartet.size() == 3) QCOMPARE(l.last(), k.value(erwartet.at(2)));
    }

    // The contacts come in the order they were stored, whatever their dates; the memo and the panel
    // follow the current row.
    void storedOrderMemoAndAddress() {
        ListenFixture f;
        const qint64 spaet = ListenFixture::kontakt(1009, QDate(2024, 11, 1), "spät");
        ListenFixture::kontakte(250);
        const qint64 frueh = ListenFixture::kontakt(1004, QDate(2024, 1, 1), "früh");
        MessageScript m;
        imFenster([&](TZeigAllKdKontakt1* w) {
            QCOMPARE(w->GradientLabel1->text(), QString("252 Kontakte"));
            const QList<qint64> l = schluessel(w->tblQTable1);
            QCOMPARE(l.first(), spaet);
            QCOMPARE(l.last(), frueh);
            QVERIFY(std::is_sorted(l.begin(), l.end()));
            QVERIFY(w->tblQTable1.findKey(spaet));
            emit w->DBGrid1->currentRowChanged(0);
            QCOMPARE(w->DBMemo1->toPlainText(), QString("Notiz"));
            QCOMPARE(w->Shader1->DBAdvEdit[0]->text(), QString("Firma 9"));
            QCOMPARE(w->Shader1->DBAdvEdit[6]->text(), QString("Köln"));
        });
        QVERIFY(m.texts().isEmpty());
    }

    void emptyRange() {
        ListenFixture f;
        ListenFixture::kontakt(1001, QDate(2025, 2, 1), "später");
        MessageScript m;
        QVERIFY(imFenster([](TZeigAllKdKontakt1* w) {
            QCOMPARE(w->GradientLabel1->text(), QString("0 Kontakte"));
            w->AdvToolButton6->click();
            w->AdvToolButton3->click();
        }));
        QCOMPARE(m.texts(), QStringList{"...nichts gefunden...\n"});
    }

    // Entf and A act only while the window itself has the focus; A opens the entry dialog on the row.
    void keysOnTheWindowOnly() {
        ListenFixture f;
        ListenFixture::kontakte(120);
        QList<qint64> geoeffnet;
        Ersatzfenster eingabe("TNewKontakt2", [&](const Fensterregister::Aufruf& a) {
            geoeffnet << a.schluessel << a.adr1Lfdnr << a.tag;
            return 0;
        });
        MessageScript m;
        m.answer(ui::mrOk).answer(ui::mrOk);
        qint64 k = 0;
        QVERIFY(imFenster([&](TZeigAllKdKontakt1* w) {
            w->DBGrid1->view()->setFocus();
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_A);
            QCOMPARE(w->GradientLabel1->text(), QString("120 Kontakte"));
            QVERIFY(geoeffnet.isEmpty());
            w->tblQTable1.setRecNo(10);
            k = w->tblQTable1.currentKey();
            w->setFocus();
            QTest::keyClick(w, Qt::Key_A, Qt::ShiftModifier);
            // The change hands the focus back to the list.
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Delete);
            QCOMPARE(w->GradientLabel1->text(), QString("119 Kontakte"));
        }));
        QCOMPARE(geoeffnet, QList<qint64>({k, 1001 + 10 % 50, 1}));
        // Typed into the list, the letter is the grid's own search.
        QCOMPARE(m.texts().last(), QString("Kontakt wirklich löschen?"));
        QCOMPARE(m.texts().count("Kontakt wirklich löschen?"), 1);
        QCOMPARE(ListenFixture::anzahl("ko"), qint64(119));
        QCOMPARE(ListenFixture::anzahl("ko", QString("Lfdnr = %1").arg(k)), qint64(0));
    }

    void lastDeletion() {
        ListenFixture f;
        ListenFixture::kontakt(1001, QDate(2024, 2, 1), "einzig");
        MessageScript m;
        m.answer(ui::mrOk);
        QVERIFY(!imFenster([](TZeigAllKdKontakt1* w) { w->AdvToolButton6->click(); }));
        QCOMPARE(m.texts(), QStringList({"Kontakt wirklich löschen?", "Es liegen keine Daten mehr vor."}));
        QCOMPARE(ListenFixture::anzahl("ko"), qint64(0));
    }

    // The view right alone: deleting asks right 102, printing 33 and previewing 34.
    void rights() {
        ListenFixture f;
        ListenFixture::kontakte(30);
        DruckFixture::registriere("kontakte.lst", 10);
        WvlFixture::anmeldenMit({24});
        RecordingJobs jobs;
        MessageScript m;
        m.answer(ui::mrOk);
        imFenster([](TZeigAllKdKontakt1* w) {
            w->AdvToolButton6->click();
            w->AdvToolButton3->click();
            w->AdvToolButton2->click();
        });
        QCOMPARE(m.texts(), QStringList(3, "Zugriff ist nicht erlaubt!"));
        QCOMPARE(jobs.records().size(), size_t(0));
        QCOMPARE(ListenFixture::anzahl("ko"), qint64(30));
    }

    // "alle Kontaktdaten" prints every contact of the range with its own address (found by its link
    // number, not its own number); an address that is gone prints empty names and "nein" for the flags,
    // the contact's values and the range still; an own column under the name the user gave it; a page's
    // variables come from the contact that opens the page.
    void printAll() {
        ListenFixture f;
        ListenFixture::kontakte(200);
        ListenFixture::kontakt(4711, QDate(2024, 12, 31), "ohne Adresse");
        const QString eigene = WvlFixture::datenbank("ADRESSE").fieldDefs(kDatei).at(53).name;
        WvlFixture::datenbank("ADRESSE").renameField(kDatei, eigene, "Kundenwunsch");
        WvlFixture::datenbank("ADRESSE").exec("UPDATE \"" + kDatei +
                                              "\" SET Kundenwunsch = 'Wunsch ' || Name, "
                                              "SBrief = 1 WHERE Adr1Lfdnr = 1003");
        DruckFixture::registriere("kontakte.lst", 10);
        RecordingJobs jobs;
        jobs.script().fullOnFields = {40};
        DialogScript s;
        druckWahl(s, 0);
        imFenster([](TZeigAllKdKontakt1* w) { w->AdvToolButton3->click(); }, &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        const auto& rec = jobs.last();
        QVERIFY(rec.calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath("kontakte.lst") +
                                   ", 2048, 1, Drucken...)"));
        QVERIFY(rec.variableNames().contains("Kundenwunsch"));
        QVERIFY(rec.fieldNames().contains("Kundenwunsch"));
        QStringList bemerkungen;
        int verwaiste = 0;
        QList<const report::testing::PrintedItem*> seiten;
        for (const auto& item : rec.printed) {
            if (!item.row) {
                seiten << &item;
                continue;
            }
            if (item.result != 0) continue;
            bemerkungen << item.values.value("Kont_Bemerkung");
            if (item.values.value("Kont_Bemerkung") == "Bemerkung 0002") {
                QCOMPARE(item.values.value("Firma1"), QString("Firma 3"));
                QCOMPARE(item.values.value("Kundenwunsch"), QString("Wunsch Name00003"));
                QCOMPARE(item.values.value("Serienbrief"), QString("ja"));
                QCOMPARE(item.values.value("Kont_Datum"), QString("04.01.2024"));
                QCOMPARE(item.values.value("Kont_Notiz"), QString("Text 2"));
                QCOMPARE(item.values.value("Kont_Art"), QString("Art 2"));
                QCOMPARE(item.values.value("Kont_Bearbeiter"), QString("Bearb 2"));
                QCOMPARE(item.values.value("Beruf"), QString());
            }
            if (item.values.value("Kont_Bemerkung") == "ohne Adresse") {
                ++verwaiste;
                QCOMPARE(item.values.value("Firma1"), QString());
                QCOMPARE(item.values.value("Kundenwunsch"), QString());
                QCOMPARE(item.values.value("erfasst_am"), QString());
                QCOMPARE(item.values.value("Sperre"), QString("nein"));
                QCOMPARE(item.values.value("Markierung"), QString("nein"));
                QCOMPARE(item.values.value("Kont_Art"), QString("Besuch"));
                QCOMPARE(item.values.value("vonDatum"), QString("01.01.2024"));
                QCOMPARE(item.values.value("bisDatum"), QString("31.12.2024"));
            }
        }
        QCOMPARE(bemerkungen.size(), 201);
        QCOMPARE(verwaiste, 1);
        QCOMPARE(bemerkungen.last(), QString("ohne Adresse"));
        // Page 2 opens with the 40th row, which did not fit on page 1.
        QCOMPARE(seiten.size(), 2);
        QCOMPARE(seiten[0]->values.value("Kont_Bemerkung"), QString("Bemerkung 0001"));
        QCOMPARE(seiten[0]->values.value("Firma1"), QString("Firma 2"));
        QCOMPARE(seiten[1]->values.value("Kont_Bemerkung"), bemerkungen.at(39));
        QCOMPARE(seiten[1]->values.value("Firma1"),
                 QString("Firma %1").arg((bemerkungen.at(39).right(4).toInt() % 50) + 1));
    }

    // Every name of every printed page and row against the contact and its address read one at a time:
    // the address row of the link number with the lowest Lfdnr (a second row of that number never wins),
    // its supplement row, the values in the print centre's text forms. An address that was deleted and a
    // contact without any print empty texts and "nein" for the flags, their own values still; the rows
    // come in the print query's order.
    void printValuesAsReadOneAtATime_data() {
        QTest::addColumn<QString>("sortiert"); // grid column sorted descending; empty: none
        QTest::addColumn<int>("namen"); // 0: the form uses every name; 1: a few of each kind; 2: texts only
        QTest::newRow("every name, date order") << QString() << 0;
        QTest::newRow("every name, by editor descending") << "Bearbeiter" << 0;
        QTest::newRow("a few names") << QString() << 1;
        QTest::newRow("texts only, by editor descending") << "Bearbeiter" << 2;
    }
    void printValuesAsReadOneAtATime() {
        QFETCH(QString, sortiert);
        QFETCH(int, namen);
        const bool alleNamen = namen == 0;
        ListenFixture f(60);
        ListenFixture::kontakte(400, 60);
        db::Database& adr = WvlFixture::datenbank("ADRESSE");
        const QString eigene = adr.fieldDefs(kDatei).at(53).name;
        adr.renameField(kDatei, eigene, "Kundenwunsch");
        adr.exec("UPDATE \"" + kDatei +
                 "\" SET Vorname = 'Eva ' || Lfdnr, BAnrede = CASE WHEN Lfdnr % 4 = 0 THEN NULL ELSE 'Liebe "
                 "Eva' END, SBrief = Lfdnr % 2, Sperre = Lfdnr % 3 = 0, GebDat = date('1970-01-01', '+' || "
                 "(Lfdnr * 97) || ' days'), Umsatz = Lfdnr * 10.25, Kundenwunsch = 'Wunsch ' || Lfdnr");
        WvlFixture::adresse({{"Adr1Lfdnr", 1005}, {"Firma1", "zweite Zeile"}, {"Vorname", "Otto"}});
        for (qint64 n : {1003, 1010, 1044})
            WvlFixture::zusatz(
                n, {{"Notiz", QString("Sonstiges %1").arg(n)}, {"Notiz2", QString("Notiz %1").arg(n)}});
        adr.exec("DELETE FROM \"" + kDatei + "\" WHERE Adr1Lfdnr = 1007");
        ListenFixture::kontakt(0, QDate(2024, 3, 3), "ohne Adresse");
        ListenFixture::kontakt(4711, QDate(2024, 7, 7), "Adresse nie da");
        DruckFixture::registriere("kontakte.lst", 10);
        RecordingJobs jobs;
        jobs.script().fullOnFields = {40, 95, 150};
        if (namen == 1) {
            jobs.script().allNamesUsed = false;
            jobs.script().usedVariables = {"Kont_Bemerkung", "Firma1", "Sperre", "Name-Vorname", "bisDatum"};
            jobs.script().usedFields = {"Kont_Bemerkung", "Kont_Datum", "Vorname-Name", "Ort",
                                        "Serienbrief",    "Sonstiges",  "Kundenwunsch", "GebDat-Heute"};
        } else if (namen == 2) {
            // Texts only: the addresses too may be read as plain values.
            jobs.script().allNamesUsed = false;
            jobs.script().usedVariables = {"Kont_Bemerkung", "Firma1", "Name-Vorname", "Kont_Art"};
            jobs.script().usedFields = {"Kont_Bemerkung", "Kont_Datum", "Vorname-Name", "Ort",
                                        "Sonstiges",      "Notiz",      "Kundenwunsch", "Briefanrede"};
        }
        DialogScript s;
        druckWahl(s, 0);
        imFenster(
            [&](TZeigAllKdKontakt1* w) {
                if (!sortiert.isEmpty()) w->DBGrid1->setSort(sortiert, Qt::DescendingOrder);
                w->AdvToolButton3->click();
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));

        // The names of the print as the print centre defines them; the contact's own from its row.
        const QStringList eigeneNamen = listen::eigeneSpaltenDerDatei(kDatei);
        QHash<QString, printing::Druckname> satz;
        for (const printing::Druckname& n : printing::adressVariablen(eigeneNamen))
            satz.insert(n.name, n);
        const char* const ansprech[][2] = {{"Ansprechpartner", "AnsprechP"}, {"Beruf", "Beruf"},
                                           {"Position", "Position"},         {"Fon (ge.)", "AFonG"},
                                           {"Fon (pr.)", "AFonP"},           {"Fax (ge.)", "AFaxG"},
                                           {"Fax (pr.)", "AFaxP"},           {"Mobil", "AMobil"},
                                           {"eMail (ge.)", "EMailG"},        {"eMail (pr.)", "EMailP"}};
        for (const auto& a : ansprech)
            satz.insert(a[0], {a[0], printing::Zeile::Haupt, a[1], printing::Form::Text});
        QStringList druckNamen = listen::kontaktDruckNamen(eigeneNamen);
        druckNamen.removeAll("Seite");
        for (const QString& n : std::as_const(druckNamen))
            QVERIFY2(satz.contains(n), qPrintable(n));

        const auto pruefe = [&](const report::testing::PrintedItem& item) {
            const QString bemerkung = item.values.value("Kont_Bemerkung");
            auto kontakt = WvlFixture::zeile(
                "NEBENDAT", "SELECT * FROM \"" + ListenFixture::tabelle("ko") + "\" WHERE Bemerkung = :b",
                {{":b", bemerkung}});
            QVERIFY2(kontakt->recordCount() == 1, qPrintable(bemerkung));
            const qint64 n = kontakt->fieldByName("Adr1Lfdnr").asLargeInt();
            auto haupt = WvlFixture::zeile(
                "ADRESSE", "SELECT * FROM \"" + kDatei + "\" WHERE Adr1Lfdnr = :n ORDER BY Lfdnr LIMIT 1",
                {{":n", n}});
            auto zusatz = WvlFixture::zeile(
                "NEBENDAT", "SELECT * FROM \"" + kDatei + "zu\" WHERE Adr1Lfdnr = :n ORDER BY Lfdnr LIMIT 1",
                {{":n", n}});
            printing::Druckzeilen z;
            z.haupt = haupt.get();
            z.hauptDa = !haupt->isEmpty();
            z.zusatz = zusatz.get();
            z.zusatzDa = !zusatz->isEmpty();
            z.kontakt = kontakt.get();
            z.kontaktDa = true;
            int verglichen = 0;
            for (const QString& name : std::as_const(druckNamen)) {
                if (!item.values.contains(name)) continue;
                const printing::Druckname& d = satz[name];
                QString soll = printing::druckwert(d, z);
                if (!z.hauptDa && d.zeile == printing::Zeile::Haupt && d.form == printing::Form::JaNein)
                    soll = "nein";
                QVERIFY2(item.values.value(name) == soll,
                         qPrintable(bemerkung + ": " + name + " = '" + item.values.value(name) + "', not '" +
                                    soll + "'"));
                ++verglichen;
            }
            QVERIFY(verglichen >= (alleNamen ? druckNamen.size() : 4));
        };
        QStringList gedruckt;
        int seiten = 0;
        for (const auto& item : jobs.last().printed) {
            if (item.result != 0) continue;
            pruefe(item);
            if (QTest::currentTestFailed()) return;
            if (item.row)
                gedruckt << item.values.value("Kont_Bemerkung");
            else
                ++seiten;
        }
        QCOMPARE(seiten, 4);
        // Every contact of the range once, in the print query's order.
        // A descending list holds equal values in descending key order.
        const QString ordnung = sortiert.isEmpty() ? QString("Datum, rowid") : sortiert + " DESC, rowid DESC";
        QStringList soll;
        db::RowStream st(WvlFixture::datenbank("NEBENDAT"),
                         "SELECT Bemerkung FROM \"" + ListenFixture::tabelle("ko") +
                             "\" WHERE Datum BETWEEN '2024-01-01' AND '2024-12-31' ORDER BY " + ordnung);
        while (st.next())
            soll << st.asString(0);
        QCOMPARE(soll.size(), 402);
        QCOMPARE(gedruckt, soll);
        QVERIFY(gedruckt.contains("ohne Adresse"));
        QVERIFY(gedruckt.contains("Adresse nie da"));
    }

    // "nur Kontaktdaten der aktuellen Adresse": the current row's address, its contacts of the range
    // only, in the grid's order; the preview.
    void printOfCurrentAddress() {
        ListenFixture f;
        ListenFixture::kontakte(300);
        ListenFixture::kontakt(1008, QDate(2025, 1, 1), "außerhalb");
        DruckFixture::registriere("kontakte.lst", 10);
        RecordingJobs jobs;
        DialogScript s;
        druckWahl(s, 1);
        imFenster(
            [](TZeigAllKdKontakt1* w) {
                w->DBGrid1->setSort("Bemerkung", Qt::DescendingOrder);
                QVERIFY(w->tblQTable1.locate("Adr1Lfdnr", 1008));
                w->AdvToolButton2->click();
                QCOMPARE(w->tblQTable1.recNo(), 1);
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        QVERIFY(jobs.last().calls.contains("previewDisplay(" + QDir(f.formulare).filePath("kontakte.lst") +
                                           ", )"));
        QStringList bemerkungen, firmen;
        for (const auto& item : jobs.last().printed)
            if (item.row) {
                bemerkungen << item.values.value("Kont_Bemerkung");
                firmen << item.values.value("Firma1");
            }
        // Address 1008 has the contacts 7, 57, ..., 257.
        QCOMPARE(bemerkungen.size(), 6);
        QCOMPARE(bemerkungen.first(), QString("Bemerkung 0257"));
        QCOMPARE(bemerkungen.last(), QString("Bemerkung 0007"));
        QCOMPARE(firmen, QStringList(6, "Firma 8"));
    }

    // Many addresses: every row still prints its own address, whatever order the print takes.
    void printManyAddresses() {
        ListenFixture f(700);
        ListenFixture::kontakte(1500, 700);
        DruckFixture::registriere("kontakte.lst", 10);
        RecordingJobs jobs;
        DialogScript s;
        druckWahl(s, 0);
        imFenster(
            [](TZeigAllKdKontakt1* w) {
                w->DBGrid1->setSort("Bearbeiter", Qt::DescendingOrder);
                w->AdvToolButton3->click();
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        int zeilen = 0;
        for (const auto& item : jobs.last().printed) {
            if (!item.row) continue;
            ++zeilen;
            const int i = item.values.value("Kont_Bemerkung").right(4).toInt();
            QCOMPARE(item.values.value("Firma1"), QString("Firma %1").arg(1 + i % 700));
            QCOMPARE(item.values.value("Kont_Notiz"), QString("Text %1").arg(i));
        }
        QCOMPARE(zeilen, 1500);
    }

    // A long print reads its rows under a read transaction a block at a time: the file's lock is taken
    // a bounded number of times, not for every statement, and let go when the print ends or breaks off.
    void printReadsInBlocks_data() {
        QTest::addColumn<int>("abbruchBei"); // percent at which the user breaks off; -1 never
        QTest::newRow("whole print") << -1;
        QTest::newRow("broken off") << 40;
    }
    void printReadsInBlocks() {
        QFETCH(int, abbruchBei);
        ListenFixture f(300);
        ListenFixture::kontakte(2000, 300);
        DruckFixture::registriere("kontakte.lst", 10);
        RecordingJobs jobs;
        jobs.script().abortAtPercent = abbruchBei;
        DialogScript s;
        druckWahl(s, 0);
        db::Database* neben = db::Database::byAlias("NEBENDAT");
        QVERIFY(neben);
        int begonnen = 0;
        bool offenDanach = true;
        imFenster(
            [&](TZeigAllKdKontakt1* w) {
                db::StatementLog log({neben});
                w->AdvToolButton3->click();
                for (const auto& r : log.runs())
                    if (r.text.trimmed().compare("BEGIN", Qt::CaseInsensitive) == 0) ++begonnen;
                offenDanach = neben->inTransaction();
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        int zeilen = 0;
        for (const auto& item : jobs.last().printed)
            if (item.row && item.result == 0) ++zeilen;
        QCOMPARE(zeilen, abbruchBei < 0 ? 2000 : 800);
        QVERIFY2(begonnen >= 1 && begonnen <= 2000 / 500 + 2, qPrintable(QString::number(begonnen)));
        QVERIFY(!offenDanach);
    }

    // The addresses of a long print are read a block of numbers at a time, each block one short
    // statement with one list parameter: not a statement per row, nor one placeholder per number.
    void printAddressLookupsBounded() {
        ListenFixture f(600);
        ListenFixture::kontakte(2000, 600);
        DruckFixture::registriere("kontakte.lst", 10);
        RecordingJobs jobs;
        DialogScript s;
        druckWahl(s, 0);
        db::Database* adresse = db::Database::byAlias("ADRESSE");
        QVERIFY(adresse);
        QStringList suchen;
        imFenster(
            [&](TZeigAllKdKontakt1* w) {
                db::StatementLog log({adresse});
                w->AdvToolButton3->click();
                for (const auto& r : log.runs())
                    if (r.text.contains("Adr1Lfdnr", Qt::CaseInsensitive)) suchen << r.text;
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        int zeilen = 0;
        for (const auto& item : jobs.last().printed)
            if (item.row && item.result == 0) {
                ++zeilen;
                const int i = item.values.value("Kont_Bemerkung").right(4).toInt();
                QCOMPARE(item.values.value("Firma1"), QString("Firma %1").arg(1 + i % 600));
            }
        QCOMPARE(zeilen, 2000);
        QVERIFY(!suchen.isEmpty());
        QVERIFY2(suchen.size() <= 40, qPrintable(QString::number(suchen.size())));
        for (const QString& t : suchen)
            QVERIFY2(t.count(QLatin1Char(':')) <= 2, qPrintable(t.left(300)));
    }

    // A window prints the range it was opened for: "vonDatum", "bisDatum" and the rows stay its own when
    // the shared range is asked anew elsewhere before the print.
    void printTakesTheWindowsRange() {
        ListenFixture f;
        ListenFixture::kontakte(360);
        DruckFixture::registriere("kontakte.lst", 10);
        RecordingJobs jobs;
        DialogScript s;
        druckWahl(s, 0);
        s.on("ZeigAllKdKontakt1", [](QDialog* d) {
            DatumVon = QDate(2023, 1, 1);
            DatumBis = QDate(2023, 3, 31);
            static_cast<TZeigAllKdKontakt1*>(d)->AdvToolButton3->click();
        });
        {
            Fensterregister r;
            Befehlsregister b;
            registriereRecords(r, b);
            Fensterregister::Aufruf a;
            a.datei = kDatei;
            a.von = QDate(2024, 6, 1);
            a.bis = QDate(2024, 9, 30);
            r.zeige("TZeigAllKdKontakt1", a);
        }
        QCOMPARE(jobs.records().size(), size_t(1));
        int zeilen = 0;
        for (const auto& item : jobs.last().printed) {
            QCOMPARE(item.values.value("vonDatum"), QString("01.06.2024"));
            QCOMPARE(item.values.value("bisDatum"), QString("30.09.2024"));
            if (!item.row || item.result != 0) continue;
            ++zeilen;
            const QDate datum = QDate::fromString(item.values.value("Kont_Datum"), "dd.MM.yyyy");
            QVERIFY2(datum >= QDate(2024, 6, 1) && datum <= QDate(2024, 9, 30), qPrintable(datum.toString()));
        }
        QCOMPARE(zeilen, int(ListenFixture::anzahl("ko", "Datum BETWEEN '2024-06-01' AND '2024-09-30'")));
        QVERIFY(zeilen > 100);
    }

    // A long print reads its rows a block at a time: the statements it runs on both files stay few, not
    // one (or more) for every row, and no statement spells out a block's numbers in its text.
    void printStatementsBounded() {
        ListenFixture f(600);
        ListenFixture::kontakte(3000, 600);
        DruckFixture::registriere("kontakte.lst", 10);
        RecordingJobs jobs;
        DialogScript s;
        druckWahl(s, 0);
        db::Database* adresse = db::Database::byAlias("ADRESSE");
        db::Database* neben = db::Database::byAlias("NEBENDAT");
        QStringList texte;
        imFenster(
            [&](TZeigAllKdKontakt1* w) {
                db::StatementLog log({adresse, neben});
                w->AdvToolButton3->click();
                for (const auto& r : log.runs())
                    texte << r.text;
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        int zeilen = 0;
        for (const auto& item : jobs.last().printed)
            if (item.row && item.result == 0) {
                ++zeilen;
                const int i = item.values.value("Kont_Bemerkung").right(4).toInt();
                QCOMPARE(item.values.value("Firma1"), QString("Firma %1").arg(1 + i % 600));
                QCOMPARE(item.values.value("Kont_Notiz"), QString("Text %1").arg(i));
            }
        QCOMPARE(zeilen, 3000);
        QVERIFY2(texte.size() <= 150, qPrintable(QString::number(texte.size())));
        const QRegularExpression zahlenliste(R"(\d+\s*,\s*\d+\s*,\s*\d+)");
        for (const QString& t : texte)
            QVERIFY2(!t.contains(zahlenliste), qPrintable(t.left(300)));
    }

    // Contacts another workstation deletes after the print query listed them are left out, never printed
    // empty nor with another row's values; the rows around them print whole.
    void printSkipsContactsDeletedMeanwhile() {
        ListenFixture f(300);
        ListenFixture::kontakte(1500, 300);
        DruckFixture::registriere("kontakte.lst", 10);
        db::Database dort("DORT");
        dort.setLocation(db::Database::byAlias("NEBENDAT")->location());
        dort.open();
        // The options dialog comes after the print query was read: the other workstation deletes then.
        struct Loeschend : report::testing::RecordingJob {
            using RecordingJob::RecordingJob;
            std::function<void()> vorher;
            int printOptionsDialog(QWidget* w, const QString& t) override {
                vorher();
                return RecordingJob::printOptionsDialog(w, t);
            }
        };
        auto rec = std::make_shared<report::testing::JobRecord>();
        const auto alt = report::setJobFactory([&](int) {
            auto j = std::make_unique<Loeschend>(report::testing::JobScript{}, rec);
            j->vorher = [&] {
                dort.exec(
                    "DELETE FROM \"" + ListenFixture::tabelle("ko") +
                    "\" WHERE Text GLOB '*7' OR Bemerkung BETWEEN 'Bemerkung 0490' AND 'Bemerkung 0530'");
            };
            return j;
        });
        DialogScript s;
        druckWahl(s, 0);
        imFenster([](TZeigAllKdKontakt1* w) { w->AdvToolButton3->click(); }, &s);
        report::setJobFactory(alt);
        QSet<QString> gedruckt;
        for (const auto& item : rec->printed)
            if (item.row && item.result == 0) {
                const QString b = item.values.value("Kont_Bemerkung");
                const int i = b.right(4).toInt();
                QVERIFY2(!b.isEmpty() && i % 10 != 7 && (i < 490 || i > 530), qPrintable(b));
                QCOMPARE(item.values.value("Firma1"), QString("Firma %1").arg(1 + i % 300));
                QCOMPARE(item.values.value("Kont_Notiz"), QString("Text %1").arg(i));
                gedruckt << b;
            }
        QCOMPARE(gedruckt.size(), int(ListenFixture::anzahl("ko")));
        QVERIFY(gedruckt.size() < 1500 - 150);
    }

    void screenshot() {
        ListenFixture f;
        ListenFixture::kontakte(90);
        imFenster([](TZeigAllKdKontakt1* w) {
            w->tblQTable1.setRecNo(4);
            emit w->DBGrid1->currentRowChanged(3);
            SCREENSHOT_CHECK(w, "kontaktprotokoll");
        });
    }
};

QTEST_MAIN(TestListenKontakt)
#include "test_listen_kontakt.moc"
