// The filter builder on a real address file, driven through its boxes and edits: the statement its rows
// make (rows 1 and 6, row 3 alone, "oder" under the own-addresses restriction, text folded, German order,
// dates, truth values, German numbers, values with quotes and wildcards), the messages and the previous
// list on no hits and on bad values; and the saved filters (ten rows round trip, a name taken in another
// case, deleting the last, each file its own).
#include "FilterFixture.h"

#include "Screenshots.h"
#include "core/Shared.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "search/HolFilter1.h"
#include "search/Modul.h"
#include "search/SQLFilter1.h"
#include "search/SpeicherFilter1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// adressen() inserts this many fillers and alleNamen() expects the same number, so the full list
// has 307 names: the seven special cases and 300 fillers.
constexpr int kFueller = 300;

// Addresses with the cases the filter must tell apart, and filler addresses in Hamburg.
void adressen() {
    db::Database& d = FilterFixture::datenbank("ADRESSE");
    db::Database::Transaction tx(d);
    // The rows come in near pairs that differ in one respect: Müller and MÜLLER in case, Pro%zent
    // and Pro_zent in the wildcard character, 1000.5 and 1000.49 around the limits used in
    // filtern_data(). NULL stands in Ort, Geaendert, Marke, Umsatz and GebDat at least once each.
    // Changing a value here shifts the expected hits of several data rows.
    d.exec(R"(INSERT INTO "Kunden-Nord" (Name, Ort, Bearbeiter, Geaendert, Marke, Umsatz, GebDat) VALUES
        ('Müller', 'Bonn', 'Anna', '2020-02-01', 1, 1500.5, '1980-05-17'),
        ('MÜLLER', 'Köln', 'Bernd', '2020-01-15', NULL, 999, NULL),
        ('O''Brien', 'Bonn', 'Anna', '2020-03-01', 0, NULL, '1975-01-02'),
        ('meier', 'Köln', 'Anna', '2020-02-02', 1, 1000.5, NULL),
        ('Pro%zent', 'Ulm', 'O''Neil', NULL, 0, 1000.49, NULL),
        ('Pro_zent', 'Ulm', 'Bernd', NULL, 1, 20, NULL),
        ('Ärger', NULL, 'Anna', '2019-12-31', 0, 0, NULL))");
    // The fillers stay out of most expected lists by their values: Umsatz 5 lies below the limit
    // of 10, Bernd keeps them from Anna's own addresses, and Ort Hamburg lets a row exclude them
    // by name.
    for (int i = 1; i <= kFueller; ++i)
        d.exec(
            R"(INSERT INTO "Kunden-Nord" (Name, Ort, Bearbeiter, Umsatz) VALUES (?, 'Hamburg', 'Bernd', 5))",
            {}, {QString("Adresse %1").arg(i, 3, 10, QChar('0'))});
    // The commit comes before the list is renewed, so the list is built from the complete set of
    // rows.
    tx.commit();
    FilterFixture::listeNeu();
}

// Walks the shared address query and so moves its cursor; afterwards it stands on the first
// record, not where it was before. A closed query gives an empty list.
QStringList namen() {
    QStringList l;
    db::Query& q = DM1->tblQAdresse1;
    if (!q.active()) return l;
    for (q.first(); !q.eof(); q.next())
        l << q.fieldByName("Name").asString();
    q.first();
    // Sorted by character code, so the order of the statement does not matter to the tests.
    // Expected lists must be written in this order: capitals before small letters and umlauts
    // last, as in "MÜLLER", "Müller", "O'Brien", "meier".
    l.sort();
    return l;
}

// One row as a user fills it: connector, field label, comparison and the value typed.
struct Reihe {
    // Counts from 1, while the builder's array counts from 0; fuelle() subtracts one.
    int nr; // 1 to 10
    QString verknuepfung;
    QString feld;
    QString vergleich;
    QString wert;
};

// Sets only the rows given and leaves the others as they are. A failed check marks the test as
// failed but returns only from this function, so the caller still goes on with rows partly filled.
void fuelle(TSQLFilter1* f, const QList<Reihe>& reihen) {
    for (const Reihe& r : reihen) {
        TSQLFilter1::Reihe& z = f->reihen[size_t(r.nr - 1)];
        // A row may have no connector box, and an empty connector text leaves an existing box at
        // its current entry.
        if (z.verknuepfung && !r.verknuepfung.isEmpty()) {
            const int i = z.verknuepfung->findText(r.verknuepfung);
            QVERIFY(i >= 0);
            z.verknuepfung->setCurrentIndex(i);
        }
        // findText() compares the whole text including case, so the label must be written exactly
        // as the box shows it.
        const int feld = z.feld->findText(r.feld);
        QVERIFY2(feld >= 0, qPrintable(r.feld));
        z.feld->setCurrentIndex(feld);
        // The prompt "(Ihre Wahl)" is an entry like the others, so a data row can choose it to
        // leave the comparison open.
        const int v = z.vergleich->findText(r.vergleich);
        QVERIFY2(v >= 0, qPrintable(r.vergleich));
        z.vergleich->setCurrentIndex(v);
        z.wert->clear();
        tippe(z.wert, r.wert);
    }
}

// Shows the builder as the command does, fills the rows and presses OK; answers its Tag.
int filtere(const QList<Reihe>& reihen) {
    // The handler must be registered before execModal(), which returns only once the dialog has
    // ended; filling and clicking therefore happen inside that call.
    DialogScript s;
    s.on("SQLFilter1", [&](QDialog* d) {
        fuelle(static_cast<TSQLFilter1*>(d), reihen);
        static_cast<TSQLFilter1*>(d)->BtnSp1->click();
    });
    TSQLFilter1 dlg(kDatei);
    ui::execModal(&dlg);
    // Tag is read after the dialog has ended, while the object still exists on the stack: 1 for an
    // applied filter, -1 otherwise.
    return dlg.Tag;
}

// What namen() must give when no filter has been applied, sorted by the same rule so that the two
// lists can be compared directly.
QStringList alleNamen() {
    QStringList l{"Müller", "MÜLLER", "O'Brien", "meier", "Pro%zent", "Pro_zent", "Ärger"};
    for (int i = 1; i <= kFueller; ++i)
        l << QString("Adresse %1").arg(i, 3, 10, QChar('0'));
    l.sort();
    return l;
}

} // namespace

// Each test builds its own fixture, so a renamed column or a deleted table does not reach the next
// one. The builder is operated inside DialogScript handlers while it is modal; the results are
// then read from state shared with the application: the query DM1->tblQAdresse1, AbfrageOk,
// DateiOffen and AnzahlAdressen.
class TestFilter : public QObject {
    Q_OBJECT
private slots:
    // The boxes: "(Ihre Wahl" first, then the labels in German order; columns never offered are missing.
    void feldliste() {
        FilterFixture f;
        DialogScript s;
        QStringList felder;
        s.on("SQLFilter1", [&](QDialog* d) {
            auto* w = static_cast<TSQLFilter1*>(d);
            // Tag starts at -1, so a builder that is closed without applying anything reports the
            // same value as a failed filter.
            QCOMPARE(w->Tag, -1);
            QCOMPARE(QApplication::focusWidget(), w->reihen[0].feld);
            // The labels are taken from the tenth row, which shows that the last field box is
            // filled too.
            for (int i = 0; i < w->reihen[9].feld->count(); ++i)
                felder << w->reihen[9].feld->itemText(i);
            // The prompt and six comparisons: equal, unequal, and less or greater, each with and
            // without equality.
            QCOMPARE(w->reihen[0].vergleich->count(), 7);
            QCOMPARE(w->reihen[3].verknuepfung->objectName(), QString("ComboBox13"));
            // An untouched connector means "und".
            QCOMPARE(w->reihen[3].verknuepfung->currentText(), QString("und"));
        });
        TSQLFilter1 dlg(kDatei);
        ui::execModal(&dlg);
        QCOMPARE(felder.first(), QString("(Ihre Wahl"));
        for (const char* label :
             {"Briefanrede", "erfaßt am", "geändert von", "Markierung", "Umsatz", "Eigene24"})
            QVERIFY2(felder.contains(label), label);
        for (const char* nie :
             {"Lfdnr", "Adr1Lfdnr", "WVLGrund", "SFax", "Serienfax", "ADKontakt", "Erledigt"})
            QVERIFY2(!felder.contains(nie), nie);
        // German order: case and umlauts folded.
        const int bank = int(felder.indexOf("Bank")), branche = int(felder.indexOf("Branche")),
                  briefanrede = int(felder.indexOf("Briefanrede")), bic = int(felder.indexOf("BIC"));
        QVERIFY(bank < bic && bic < branche && branche < briefanrede);
        // With ä folded to a and case ignored, "gea" comes before "geb"; by character code the
        // capital G of "Geburtsdatum" would come first.
        QVERIFY(felder.indexOf("geändert am") < felder.indexOf("Geburtsdatum"));
        QVERIFY(felder.indexOf("erfaßt am") < felder.indexOf("erfaßt von"));
    }

    void filtern_data() {
        QTest::addColumn<QList<Reihe>>("reihen");
        QTest::addColumn<bool>("nurEigene"); // logged in as Anna, own addresses only
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("treffer"); // empty: the previous list
        QTest::addColumn<QStringList>("meldungen");
        const QStringList keine;
        const QString nichts = "...nichts gefunden...";
        QTest::newRow("row 1, text folded") << QList<Reihe>{{1, "", "Name", "gleich", "müller"}} << false << 1
                                            << QStringList{"MÜLLER", "Müller"} << keine;
        // Rows 2 to 5 stay empty and are passed over, so the "oder" of row 6 joins directly to row
        // 1.
        QTest::newRow("rows 1 and 6")
            << QList<Reihe>{{1, "", "Ort", "gleich", "bonn"}, {6, "oder", "Ort", "gleich", "KÖLN"}} << false
            << 1 << QStringList{"MÜLLER", "Müller", "O'Brien", "meier"} << keine;
        QTest::newRow("row 3 alone drops its connector")
            << QList<Reihe>{{3, "oder", "Ort", "gleich", "Ulm"}} << false << 1
            << QStringList{"Pro%zent", "Pro_zent"} << keine;
        // Köln alone gives MÜLLER and meier; the second row removes meier.
        QTest::newRow("und") << QList<Reihe>{{1, "", "Ort", "gleich", "Köln"},
                                             {2, "und", "Name", "ungleich", "meier"}}
                             << false << 1 << QStringList{"MÜLLER"} << keine;
        // Ärger has no Ort. In SQL a comparison of NULL with <> is not true, so a bare <> would
        // lose this address.
        QTest::newRow("ungleich keeps empty fields")
            << QList<Reihe>{{1, "", "Ort", "ungleich", "Hamburg"},
                            {2, "und", "Ort", "ungleich", "Ulm"},
                            {3, "und", "Ort", "ungleich", "Köln"}}
            << false << 1 << QStringList{"Müller", "O'Brien", "Ärger"} << keine;
        // The restriction must cover the whole "oder" group. MÜLLER is in Köln but belongs to
        // Bernd; since AND binds tighter than OR, "Köln OR Bonn AND own" would let it in.
        QTest::newRow("oder under the restriction")
            << QList<Reihe>{{1, "", "Ort", "gleich", "Köln"}, {2, "oder", "Ort", "gleich", "Bonn"}} << true
            << 1 << QStringList{"Müller", "O'Brien", "meier"} << keine;
        // The 300 addresses in Hamburg all belong to Bernd, so for Anna the condition matches
        // nothing.
        QTest::newRow("restriction, nothing own") << QList<Reihe>{{1, "", "Ort", "gleich", "Hamburg"}} << true
                                                  << -1 << QStringList{} << QStringList{nichts};
        QTest::newRow("apostrophe is a value") << QList<Reihe>{{1, "", "Name", "gleich", "o'brien"}} << false
                                               << 1 << QStringList{"O'Brien"} << keine;
        // Taken as a LIKE pattern, the percent sign would also match Pro_zent.
        QTest::newRow("percent and underscore are plain")
            << QList<Reihe>{{1, "", "Name", "gleich", "Pro%zent"}} << false << 1 << QStringList{"Pro%zent"}
            << keine;
        // Ä sorts like A and so lies before "b", whereas by character code it would follow z. The
        // fillers begin with "Adresse" and would match as well, hence the second row.
        QTest::newRow("German order")
            << QList<Reihe>{{1, "", "Name", "kleiner als", "b"}, {2, "und", "Ort", "ungleich", "Hamburg"}}
            << false << 1 << QStringList{"Ärger"} << keine;
        // The value means 1 February: Müller, changed on that very day, is left out, and O'Brien
        // (1 March) and meier (2 February) remain. Read as 2 January it would also let in Müller
        // and MÜLLER.
        QTest::newRow("date as German date") << QList<Reihe>{{1, "", "geändert am", "größer als", "1.2.2020"}}
                                             << false << 1 << QStringList{"O'Brien", "meier"} << keine;
        QTest::newRow("date equal") << QList<Reihe>{{1, "", "Geburtsdatum", "gleich", "17.05.1980"}} << false
                                    << 1 << QStringList{"Müller"} << keine;
        QTest::newRow("TRUE") << QList<Reihe>{{1, "", "Markierung", "gleich", "TRUE"}} << false << 1
                              << QStringList{"Müller", "Pro_zent", "meier"} << keine;
        // MÜLLER has NULL in Marke and the others found have 0. The second row is needed because
        // the fillers have no Marke set and would count as "no" too.
        QTest::newRow("false counts empty as no")
            << QList<Reihe>{{1, "", "Markierung", "gleich", "false"},
                            {2, "und", "Ort", "ungleich", "Hamburg"}}
            << false << 1 << QStringList{"MÜLLER", "O'Brien", "Pro%zent", "Ärger"} << keine;
        // meier has exactly 1000.5 and must be missing, which shows that the decimals are compared
        // and that the limit is excluded.
        QTest::newRow("1000,50") << QList<Reihe>{{1, "", "Umsatz", "größer als", "1000,50"}} << false << 1
                                 << QStringList{"Müller"} << keine;
        // The point groups thousands and the comma starts the decimals, so Pro%zent with 1000.49
        // is just included. Read as 1.00049, the limit would leave nothing above 10. The second
        // row drops the fillers (5) and Ärger (0).
        QTest::newRow("1.000,49 or less")
            << QList<Reihe>{{1, "", "Umsatz", "kleiner oder gleich", "1.000,49"},
                            {2, "und", "Umsatz", "größer als", "10"}}
            << false << 1 << QStringList{"MÜLLER", "Pro%zent", "Pro_zent"} << keine;
        QTest::newRow("abc") << QList<Reihe>{{1, "", "Umsatz", "größer als", "abc"}} << false << -1
                             << QStringList{} << QStringList{nichts + "\n\n'abc' ist keine gültige Zahl"};
        QTest::newRow("no hits") << QList<Reihe>{{1, "", "Ort", "gleich", "Berlin"}} << false << -1
                                 << QStringList{} << QStringList{nichts};
        QTest::newRow("truth value neither true nor false")
            << QList<Reihe>{{1, "", "Markierung", "gleich", "ja"}} << false << -1 << QStringList{}
            << QStringList{"Es wird die Eingabe true oder false erwartet!"};
        // The expected text comes from the same function that words the refusal of a typed date,
        // so the test does not repeat the wording.
        QTest::newRow("no date") << QList<Reihe>{{1, "", "geändert am", "gleich", "31.02.2020"}} << false
                                 << -1 << QStringList{} << QStringList{ui::typedDateRefusal("31.02.2020")};
        // Without a comparison no row is usable: nothing is applied, and no message appears,
        // unlike a filter without hits.
        QTest::newRow("row without comparison is not used")
            << QList<Reihe>{{1, "", "Ort", "(Ihre Wahl)", "Bonn"}} << false << -1 << QStringList{} << keine;
        // A single blank is not treated as an empty edit; it is compared, and no Ort equals it.
        QTest::newRow("a blank is a value") << QList<Reihe>{{1, "", "Ort", "gleich", " "}} << false << -1
                                            << QStringList{} << QStringList{nichts};
    }
    void filtern() {
        QFETCH(QList<Reihe>, reihen);
        QFETCH(bool, nurEigene);
        QFETCH(int, tag);
        QFETCH(QStringList, treffer);
        QFETCH(QStringList, meldungen);
        FilterFixture f;
        adressen();
        // The login comes after adressen() has built the list, so the previous list still holds
        // all 307 addresses. The row "restriction, nothing own" relies on this when it expects
        // alleNamen().
        if (nurEigene) FilterFixture::anmelden("Anna", true);
        const QString vorher = DM1->tblQAdresse1.sql();
        MessageScript m;
        QCOMPARE(filtere(reihen), tag);
        QCOMPARE(m.texts(), meldungen);
        // AbfrageOk must agree with the Tag, while the file stays open and the address count fits
        // the list whether the filter succeeded or not.
        QCOMPARE(AbfrageOk, tag == 1);
        QVERIFY(DateiOffen);
        QCOMPARE(AnzahlAdressen, DM1->tblQAdresse1.recordCount());
        if (treffer.isEmpty()) {
            // After a failure both the statement and the rows must be the earlier ones; the text
            // alone would not show that the query is open again with its data.
            QCOMPARE(DM1->tblQAdresse1.sql(), vorher);
            QCOMPARE(namen(), alleNamen());
        } else {
            QCOMPARE(namen(), treffer);
            // Only bound values: nothing typed is in the statement's text.
            for (const Reihe& r : reihen)
                if (r.wert.size() >= 3)
                    QVERIFY2(!DM1->tblQAdresse1.sql().contains(r.wert), qPrintable(DM1->tblQAdresse1.sql()));
        }
    }

    // Enter moves on and never applies; Esc in a value edit closes the builder without applying.
    void tasten() {
        FilterFixture f;
        adressen();
        const QString vorher = DM1->tblQAdresse1.sql();
        DialogScript s;
        QString nachEnter;
        bool nachEnterOffen = false;
        s.on("SQLFilter1", [&](QDialog* d) {
            auto* w = static_cast<TSQLFilter1*>(d);
            fuelle(w, {{1, "", "Ort", "gleich", "Bonn"}});
            w->reihen[0].wert->setFocus();
            QTest::keyClick(w->reihen[0].wert, Qt::Key_Return);
            // Recorded inside the handler, because after execModal() the dialog is closed in any
            // case and could no longer show that Enter left it open.
            nachEnterOffen = d->isVisible();
            nachEnter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            // The key goes straight to the value edit of row 1, although Enter has moved the focus
            // on to row 2.
            QTest::keyClick(w->reihen[0].wert, Qt::Key_Escape);
        });
        TSQLFilter1 dlg(kDatei);
        ui::execModal(&dlg);
        QVERIFY(nachEnterOffen);
        QCOMPARE(nachEnter, QString("ComboBox5")); // row 2's connector
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.Tag, -1);
        QCOMPARE(DM1->tblQAdresse1.sql(), vorher);
        QCOMPARE(namen(), alleNamen());
    }

    // A statement the engine refuses (the column was renamed by another workstation while the builder was
    // open) is a failure, not "nothing found": the message with the engine's reason, the previous list.
    void fehlschlag() {
        FilterFixture f;
        adressen();
        const QString vorher = DM1->tblQAdresse1.sql();
        MessageScript m;
        DialogScript s;
        s.on("SQLFilter1", [&](QDialog* d) {
            // The row is filled before the column is renamed, and OK comes last, so the builder
            // makes its statement with a name the table no longer has.
            fuelle(static_cast<TSQLFilter1*>(d), {{1, "", "Ort", "gleich", "Bonn"}});
            FilterFixture::datenbank("ADRESSE").renameField(kDatei, "Ort", "Stadt");
            static_cast<TSQLFilter1*>(d)->BtnSp1->click();
        });
        TSQLFilter1 dlg(kDatei);
        ui::execModal(&dlg);
        QCOMPARE(dlg.Tag, -1);
        QVERIFY(!AbfrageOk);
        QCOMPARE(m.texts().size(), 1);
        QCOMPARE(m.texts().first(), "...nichts gefunden...");
        // The message text is the same as for a filter without hits; only the details, which must
        // name the column, tell the two cases apart.
        QVERIFY2(m.shown().first().details.contains("Ort"), qPrintable(m.shown().first().details));
        QVERIFY(DateiOffen);
        QCOMPARE(DM1->tblQAdresse1.sql(), vorher);
        QCOMPARE(namen(), alleNamen());
        QCOMPARE(AnzahlAdressen, DM1->tblQAdresse1.recordCount());
    }

    // Ten rows saved and loaded give back every box and every text; a loaded filter is not applied
    // before OK.
    void zehnZeilenGespeichertUndGeladen() {
        FilterFixture f;
        adressen();
        MessageScript m;
        QList<suchfilter::Zeile> gesetzt, geladen;
        DialogScript s;
        s.on("SQLFilter1", [&](QDialog* d) {
            auto* w = static_cast<TSQLFilter1*>(d);
            // Gives the rows differing contents: connectors alternate, field positions run 3, 7,
            // 11 up to 39, and comparisons go through all seven entries before starting again at
            // row 8. The field list therefore needs at least 40 entries.
            for (int r = 0; r < 10; ++r) {
                TSQLFilter1::Reihe& z = w->reihen[size_t(r)];
                if (z.verknuepfung) z.verknuepfung->setCurrentIndex(r % 2);
                z.feld->setCurrentIndex(3 + r * 4);
                z.vergleich->setCurrentIndex(r % 7);
                // The text holds an apostrophe, an umlaut and both wildcards, characters that a
                // statement put together from text would spoil.
                tippe(z.wert, QString("Wert %1 'ä%_").arg(r + 1));
            }
            gesetzt = w->zeilen();
            // The handler for the inner dialog is registered before the click that opens it, since
            // that click returns only when the dialog has ended.
            s.on("SpeicherFilter1", [&](QDialog* n) {
                auto* sf = static_cast<TSpeicherFilter1*>(n);
                QCOMPARE(sf->windowTitle(), QString("Filter speichern"));
                tippe(sf->AdvEdit1, "Alle zehn");
                tippe(sf->AdvEdit2, "jede Zeile belegt");
                sf->BtnSp1->click();
            });
            w->BitBtn2->click();
            w->BtnDel1->click();
            // Proves that the rows are empty before loading; otherwise the later comparison could
            // succeed on what was left in the boxes.
            QCOMPARE(w->zeilen(), QList<suchfilter::Zeile>(10));
            s.on("HolFilter1", [&](QDialog* h) {
                QCOMPARE(h->windowTitle(), QString("Filter laden"));
                static_cast<THolFilter1*>(h)->BtnOk1->click();
            });
            w->BitBtn1->click();
            geladen = w->zeilen();
            QCOMPARE(w->focusWidget(), w->reihen[0].feld);
            w->BtnAbr1->click();
        });
        TSQLFilter1 dlg(kDatei);
        ui::execModal(&dlg);
        QCOMPARE(dlg.Tag, -1);
        QCOMPARE(geladen, gesetzt);
        QCOMPARE(namen(), alleNamen()); // Abbruch after loading: the list as it was
        QVERIFY(m.texts().isEmpty());
        QVERIFY(!suchModul().tblGFilter1.active());
        // Reads the stored record directly, so that errors in saving and loading that cancel each
        // other out would still show.
        const auto zeile =
            FilterFixture::datenbank("NEBENDAT")
                .scalar("SELECT R1CB1 || '/' || R2Lg1 || '/' || R10CB2 || '/' || R10Ed1 FROM \"" + kDatei +
                        "gf\" WHERE Bezeichnung = 'Alle zehn'")
                .toString();
        // Boxes are stored by position, not by label: 3 is the field of row 1, 1 the connector
        // "oder" of row 2, 2 the comparison of row 10 (9 modulo 7), followed by its text. A change
        // in the order of the box entries would thus change the meaning of saved filters.
        QCOMPARE(zeile, QString("3/1/2/Wert 10 'ä%_"));
    }

    // A saved row loads as it was stored: empty rows as empty rows, a position outside the list as a box
    // without an entry, whose row then does not count.
    void gespeicherteZeileAusserhalbDerListe() {
        FilterFixture f;
        adressen();
        // Only row 1 is given, with a field position far beyond the list; the columns of the other
        // rows are left out and must load as empty rows.
        QVariantMap werte{{"Bezeichnung", "Alt"}, {"R1CB1", 999}, {"R1CB2", 5}, {"R1Ed1", "Bonn"}};
        FilterFixture::neben(kDatei + "gf", werte);
        MessageScript m;
        DialogScript s;
        s.on("SQLFilter1", [&](QDialog* d) {
            auto* w = static_cast<TSQLFilter1*>(d);
            s.on("HolFilter1", [&](QDialog* h) { static_cast<THolFilter1*>(h)->BtnOk1->click(); });
            w->BitBtn1->click();
            // Position -1 means a box with no entry, in contrast to 0, the prompt, which row 2
            // shows. The text beside it is kept all the same.
            QCOMPARE(w->reihen[0].feld->currentIndex(), -1);
            QCOMPARE(w->reihen[0].wert->text(), QString("Bonn"));
            QCOMPARE(w->reihen[1].feld->currentIndex(), 0);
            // Row 1 has a comparison and a value but no field, so no row counts and OK applies
            // nothing, without a message.
            w->BtnSp1->click();
        });
        TSQLFilter1 dlg(kDatei);
        ui::execModal(&dlg);
        QCOMPARE(dlg.Tag, -1);
        QVERIFY(m.texts().isEmpty());
    }

    // Saving under a name another filter has in another case keeps the name dialog open with the
    // message; each file lists only its own filters, and deleting the last one empties the pick list.
    void namenUndDateien() {
        FilterFixture f;
        CreateAdressDatei("Kunden-Sued");
        FilterFixture::neben(kDatei + "gf", {{"Bezeichnung", "Kunden"}});
        FilterFixture::neben("Kunden-Suedgf", {{"Bezeichnung", "Süden"}});
        MessageScript m;
        QStringList gezeigt;
        DialogScript s;
        s.on("SQLFilter1", [&](QDialog* d) {
            auto* w = static_cast<TSQLFilter1*>(d);
            s.on("SpeicherFilter1", [&](QDialog* n) {
                auto* sf = static_cast<TSpeicherFilter1*>(n);
                tippe(sf->AdvEdit1, "kunden");
                sf->BtnSp1->click();
                // Checked straight after the click, while the handler still holds the dialog: the
                // refusal must not close it.
                QVERIFY(sf->isVisible());
            });
            w->BitBtn2->click();
            s.on("HolFilter1", [&](QDialog* h) {
                auto* p = static_cast<THolFilter1*>(h);
                // The names are collected before the deletion below, which empties the list.
                for (int r = 0; r < p->DBGrid1->model()->rowCount(); ++r)
                    gezeigt << p->DBGrid1->model()->displayText(r, 0);
                // The answer must be set before the key is pressed, because the question appears
                // and waits for it during the key press.
                m.answer(ui::mrOk);
                QTest::keyClick(p->DBGrid1->view(), Qt::Key_Delete);
                QVERIFY(!p->BtnOk1->isEnabled());
                QVERIFY(!p->BtnDel1->isEnabled());
            });
            w->BitBtn1->click();
        });
        TSQLFilter1 dlg(kDatei);
        ui::execModal(&dlg);
        QCOMPARE(m.texts(),
                 QStringList({"Filterbezeichnung: kunden ist schon vorhanden.", "...wirklich löschen?"}));
        QCOMPARE(gezeigt, QStringList{"Kunden"});
        QCOMPARE(FilterFixture::anzahl("NEBENDAT", kDatei + "gf"), qint64(0));
        // The other file's filter must survive, which shows that the deletion touched only the
        // table of the open file.
        QCOMPARE(FilterFixture::anzahl("NEBENDAT", "Kunden-Suedgf"), qint64(1));
    }

    // A file without its filter table: the open's message, nothing saved, the builder keeps its rows.
    void ohneFiltertabelle() {
        FilterFixture f;
        FilterFixture::datenbank("NEBENDAT").deleteTable(kDatei + "gf");
        MessageScript m;
        DialogScript s;
        QString wert;
        s.on("SQLFilter1", [&](QDialog* d) {
            auto* w = static_cast<TSQLFilter1*>(d);
            tippe(w->reihen[0].wert, "Bonn");
            // Saving and loading each try to open the missing table, which is why the same message
            // is expected twice.
            w->BitBtn2->click();
            w->BitBtn1->click();
            wert = w->reihen[0].wert->text();
        });
        TSQLFilter1 dlg(kDatei);
        ui::execModal(&dlg);
        QCOMPARE(m.texts(), QStringList(2, "Datei Kunden-Nordgf nicht gefunden"));
        QCOMPARE(wert, QString("Bonn"));
        // Only the builder was opened: neither the name dialog nor the pick list may appear when
        // the table cannot be opened.
        QCOMPARE(s.opened(), QStringList{"SQLFilter1"});
    }

    void bild() {
        FilterFixture f;
        adressen();
        DialogScript s;
        s.on("SQLFilter1", [&](QDialog* d) {
            fuelle(static_cast<TSQLFilter1*>(d), {{1, "", "Ort", "gleich", "Köln"},
                                                  {2, "oder", "geändert am", "größer als", "01.02.2020"},
                                                  {3, "und", "Umsatz", "größer oder gleich", "1000,50"}});
            // Taken inside the handler, while the filled builder is on screen; OK is not pressed,
            // so the filter is not applied.
            SCREENSHOT_CHECK(d, "filter");
        });
        TSQLFilter1 dlg(kDatei);
        ui::execModal(&dlg);
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The test class is
// declared in a .cpp file, so its moc output has to be included here, after the class.
QTEST_MAIN(TestFilter)
#include "test_filter.moc"
