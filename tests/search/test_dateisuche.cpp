// The search over address files: its field lists, the telephone pattern, the search through the
// dialog's widgets over several files of the three kinds into the result tables, its failures, own
// addresses, cancel, keys and the command that opens it.
#include "search/DateisucheFixture.h"

#include "Screenshots.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "platform/db/Progress.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Registrierung.h"
#include "search/AdrFound1.h"
#include "search/Registrierung.h"
#include "search/SuchInDateien1.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// What a case asks the dialog for.
struct Eingabe {
    QStringList dateien;
    int art = 0;
    QStringList felder;
    int modus = 1;
    QString wert;
};

// Opens the dialog as the command does, fills it through its widgets and presses "&Suchen"; the
// result window, when one opens, is looked at by `fenster` (else just closed).
void suche(const Eingabe& e, const std::function<void(TAdrFound1*)>& fenster = {},
           QStringList* angeboten = nullptr) {
    DialogScript s;
    s.on("SuchInDateien1", [&](QDialog* d) {
        auto* w = static_cast<TSuchInDateien1*>(d);
        for (const QString& datei : e.dateien)
            QVERIFY2(w->hakeDatei(datei), qPrintable(datei));
        w->setArt(e.art);
        w->PageControl1->setCurrentIndex(1);
        if (angeboten) *angeboten = w->felder();
        for (const QString& f : e.felder)
            QVERIFY2(w->hakeFeld(f), qPrintable(f));
        w->setModus(e.modus);
        tippe(w->AdvEdit1, e.wert);
        w->BitBtn1->click();
    });
    for (const char* k : {"AdrFound1", "NebenAdrFound1", "AnsprechFound1"})
        s.on(k, [&](QDialog* d) {
            if (fenster) fenster(static_cast<TAdrFound1*>(d));
        });
    auto h = Befehlsregister::instanz().handler("globaleSuche1");
    QVERIFY(h);
    Kontext k(kDatei);
    h(k);
}

} // namespace

class TestDateisuche : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        registriereSearch(Fensterregister::instanz());
        registrierePrinting(Fensterregister::instanz());
    }

    // ---- pieces

    void phonePattern_data() {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("muster");
        QTest::newRow("digits") << "0221"
                                << "0%2%2%1";
        QTest::newRow("brackets and blank") << "(0221) 4711"
                                            << "%0%2%2%1%4%7%1%1";
        QTest::newRow("plus") << "+49"
                              << "%4%9";
        QTest::newRow("no digit") << "abc"
                                  << "";
    }
    void phonePattern() {
        QFETCH(QString, wert);
        QFETCH(QString, muster);
        QCOMPARE(dateisuche::PhoneDigitPattern(wert), muster);
    }

    // The kinds' lists: exclusions, labels, own columns by the names of the file open in the main window.
    void fieldLists() {
        DateisucheFixture f(0);
        db::Database& a = DruckFixture::datenbank("ADRESSE");
        QStringList haupt, neben, ansprech;
        for (const auto& d : a.fieldDefs(kDatei))
            haupt << d.name;
        for (const auto& d : DruckFixture::datenbank("NEBENDAT").fieldDefs(kDatei + "Nn"))
            neben << d.name;
        for (const auto& d : DruckFixture::datenbank("NEBENDAT").fieldDefs(kDatei + "as"))
            ansprech << d.name;
        // The open file calls its first own column "Branchencode"; another file calls it "Eigene1".
        const QStringList eigene = dateisuche::eigeneSpalten(kDatei);
        QCOMPARE(eigene.size(), 24);
        QCOMPARE(eigene.first(), QString("Eigene1"));
        QStringList eigeneUmbenannt = eigene;
        eigeneUmbenannt[0] = "Branchencode";
        const QStringList h = dateisuche::feldliste(0, haupt, eigene);
        for (const char* da :
             {"KdNr", "Titel", "WVLNotiz", "Postfach-Plz", "Briefanrede", "Bundesland", "Name"})
            QVERIFY2(h.contains(da), da);
        for (const char* weg : {"KNr", "Lfdnr", "Adr1Lfdnr", "GebDat", "Eigene1", "Eigene24", "PlzP"})
            QVERIFY2(!h.contains(weg), weg);
        QVERIFY(dateisuche::feldliste(0, haupt, eigeneUmbenannt).contains("Eigene1"));
        // German order: "Abteilung" before "Bank", "Ort" before "Postfach".
        QVERIFY(h.indexOf("Abteilung") < h.indexOf("Bank"));
        QVERIFY(h.indexOf("gültig bis") < h.indexOf("IBAN"));
        const QStringList n = dateisuche::feldliste(1, neben, eigene);
        for (const char* da : {"KNr", "KLand", "KdNr", "Postfach-Plz", "Bundesland"})
            QVERIFY2(n.contains(da), da);
        QVERIFY(!n.contains("KdLfdnr"));
        const QStringList c = dateisuche::feldliste(2, ansprech, eigene);
        QVERIFY(!c.contains("Notiz"));
        QVERIFY(c.contains("Briefanrede"));
        QVERIFY(c.contains("eMail1"));
        // Labels stand for their fields; "Mobil" is a telephone field of the main kind.
        QCOMPARE(dateisuche::feldVonLabel(0, "Postfach-Plz"), QString("PlzP"));
        QCOMPARE(dateisuche::feldVonLabel(0, "Sonstiges"), QString("Notiz2"));
        QCOMPARE(dateisuche::feldVonLabel(0, "Mobil"), QString("AMobil"));
        QVERIFY(dateisuche::istTelefonfeld(0, "AMobil"));
        QVERIFY(!dateisuche::istTelefonfeld(1, "AMobil"));
        QVERIFY(!dateisuche::istTelefonfeld(0, "AFonP"));
    }

    // ---- the search through the dialog

    void search_data() {
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("felder");
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QStringList>("treffer"); // rows of the kind's result table, "Dateiname|Name"
        QTest::addColumn<QStringList>("meldungen");
        const QStringList beide{kDatei, kSued};
        QTest::newRow("case folded, two files in order")
            << beide << 0 << QStringList{"Name"} << 1 << "müller"
            << QStringList{kDatei + "|MÜLLER", kSued + "|Müller"} << QStringList{};
        QTest::newRow("M%r as a whole value")
            << beide << 0 << QStringList{"Name"} << 2 << "M%r"
            << QStringList{kDatei + "|MÜLLER", kDatei + "|Meier", kDatei + "|Max_Muster", kSued + "|Müller",
                           kSued + "|Maier"}
            << QStringList{};
        QTest::newRow("apostrophe at the start") << beide << 0 << QStringList{"Name", "Ort"} << 0 << "O'B"
                                                 << QStringList{kDatei + "|O'Brien"} << QStringList{};
        QTest::newRow("percent and underscore in data")
            << beide << 0 << QStringList{"Ort", "Name"} << 0 << "100%" << QStringList{kDatei + "|Mustermann"}
            << QStringList{};
        QTest::newRow("underscore is a wildcard")
            << QStringList{kDatei} << 0 << QStringList{"Name"} << 2 << "Max_Muster"
            << QStringList{kDatei + "|Max_Muster"} << QStringList{};
        QTest::newRow("phone digits through separators")
            << beide << 0 << QStringList{"Fon1"} << 1 << "(0221) 47" << QStringList{kDatei + "|O'Brien"}
            << QStringList{};
        QTest::newRow("phone digits as a whole value") << beide << 0 << QStringList{"Fon1"} << 2 << "0711 22"
                                                       << QStringList{kSued + "|Müller"} << QStringList{};
        QTest::newRow("only phone fields and no digit")
            << beide << 0 << QStringList{"Fon1", "Fax1"} << 1 << "abc" << QStringList{}
            << QStringList{"...nichts gefunden..."};
        QTest::newRow("secondary addresses carry the plain file name")
            << beide << 1 << QStringList{"Name"} << 0 << "M"
            << QStringList{kDatei + "|Müller-Lüdenscheidt", kDatei + "|Müllerin", kSued + "|Meyer"}
            << QStringList{};
        QTest::newRow("contact persons; a file without hits is named")
            << beide << 2 << QStringList{"Name"} << 1 << "mü"
            << QStringList{kDatei + "|Mühlberg", kDatei + "|Müller"}
            << QStringList{"..." + kSued + "as nicht gefunden..."};
        QTest::newRow("hidden and older-layout files are listed and searched")
            << QStringList{"Alt", "~Archiv", kSued} << 0 << QStringList{"Name"} << 0 << "Müller"
            << QStringList{"Alt|Müllerchen", kSued + "|Müller", "~Archiv|Müllerbach"} << QStringList{};
    }
    void search() {
        QFETCH(QStringList, dateien);
        QFETCH(int, art);
        QFETCH(QStringList, felder);
        QFETCH(int, modus);
        QFETCH(QString, wert);
        QFETCH(QStringList, treffer);
        QFETCH(QStringList, meldungen);
        DateisucheFixture f;
        MessageScript m;
        int gezeigt = -1;
        suche({dateien, art, felder, modus, wert}, [&](TAdrFound1* w) { gezeigt = w->anzahl(); });
        QCOMPARE(m.texts(), meldungen);
        const QString tabelle = dateisuche::artDaten(art).ergebnis;
        QCOMPARE(DateisucheFixture::treffer(tabelle), treffer);
        QCOMPARE(gezeigt, treffer.isEmpty() ? -1 : int(treffer.size()));
        // Every search empties all three tables first.
        for (const QString& t : dateisuche::ergebnisTabellen())
            if (t != tabelle) QVERIFY(DateisucheFixture::treffer(t).isEmpty());
    }

    // The copied columns: titles and customer numbers arrive, contact persons have no editor, and a
    // file whose table lacks a column gives it empty.
    void copiedColumns() {
        DateisucheFixture f(0);
        suche({{kDatei, "Alt"}, 0, {"Name"}, 0, "O'Brien"});
        db::Database& d = DruckFixture::datenbank("A1DAT");
        QCOMPARE(d.scalar("SELECT Titel || '/' || KdNr || '/' || PlzP || '/' || Bearbeiter FROM GAdresse")
                     .toString(),
                 QString("Dr./K1/5000/Eva"));
        suche({{"Alt"}, 0, {"Name"}, 0, "Müllerchen"});
        QCOMPARE(d.scalar("SELECT quote(Titel) || quote(Ort) FROM GAdresse").toString(), QString("'''Kiel'"));
        suche({{kDatei}, 2, {"Name"}, 0, "Mühl"});
        QCOMPARE(d.scalar("SELECT quote(Bearbeiter) || Vorname || eMail1 || Fon1 FROM GAnsprech").toString(),
                 QString("''Annaanna@x.de0221 1"));
    }

    // A file whose table lacks a ticked field contributes nothing and is named with the engine's
    // message, for every kind; the other files are searched.
    void failingFileIsNamed_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("feld");
        QTest::newRow("main addresses") << 0 << "Titel";
        QTest::newRow("secondary addresses") << 1 << "Titel";
        QTest::newRow("contact persons") << 2 << "Titel";
    }
    void failingFileIsNamed() {
        QFETCH(int, art);
        QFETCH(QString, feld);
        DateisucheFixture f(0);
        // The older file has no Titel; for kinds 1 and 2 its tables are missing altogether, so a
        // secondary table of the new file loses the column instead.
        if (art > 0)
            DruckFixture::datenbank("NEBENDAT")
                .exec("ALTER TABLE \"" + kSued + dateisuche::artDaten(art).suffix +
                      "\" DROP COLUMN \"Titel\"");
        const QString kaputt = art == 0 ? QString("Alt") : kSued + dateisuche::artDaten(art).suffix;
        const QStringList dateien = art == 0 ? QStringList{"Alt", kDatei} : QStringList{kSued, kDatei};
        // Field lists come from the first ticked file: tick the field on a list built from the good file.
        DialogScript s;
        MessageScript m;
        s.on("SuchInDateien1", [&](QDialog* d) {
            auto* w = static_cast<TSuchInDateien1*>(d);
            w->setArt(art);
            w->hakeDatei(kDatei);
            w->PageControl1->setCurrentIndex(1);
            QVERIFY(w->hakeFeld(feld));
            QVERIFY(w->hakeFeld("Name"));
            w->PageControl1->setCurrentIndex(0);
            for (const QString& d2 : dateien)
                w->hakeDatei(d2);
            QTest::keyClicks(w->AdvEdit1, "M");
            w->BitBtn1->click();
        });
        Kontext k(kDatei);
        Befehlsregister::instanz().handler("globaleSuche1")(k);
        QVERIFY(!m.texts().isEmpty());
        const QString erste = m.texts().first();
        QCOMPARE(erste, "..." + kaputt + " nicht gefunden...");
        QVERIFY2(m.shown().first().details.contains("Titel"), qPrintable(m.shown().first().details));
        const QStringList t = DateisucheFixture::treffer(dateisuche::artDaten(art).ergebnis);
        QVERIFY(!t.isEmpty());
        for (const QString& z : t)
            QVERIFY2(z.startsWith(kDatei + "|"), qPrintable(z));
    }

    // A file without the kind's table is said by name and skipped.
    void missingTableIsSkipped() {
        DateisucheFixture f(0);
        MessageScript m;
        DialogScript s;
        s.on("SuchInDateien1", [&](QDialog* d) {
            auto* w = static_cast<TSuchInDateien1*>(d);
            w->setArt(1);
            w->hakeDatei(kDatei);
            w->PageControl1->setCurrentIndex(1);
            QVERIFY(w->hakeFeld("Name"));
            w->PageControl1->setCurrentIndex(0);
            w->hakeDatei("Alt");
            tippe(w->AdvEdit1, "Müllerin");
            w->BitBtn1->click();
        });
        Kontext k(kDatei);
        Befehlsregister::instanz().handler("globaleSuche1")(k);
        QCOMPARE(m.texts(), QStringList{"Datei AltNn nicht gefunden"});
        QCOMPARE(DateisucheFixture::treffer("GNebenAdr"), QStringList{kDatei + "|Müllerin"});
        // Entering page 2 with it as the first ticked file says so too, and offers no field.
        m.clear();
        QStringList felder{"x"};
        s.on("SuchInDateien1", [&](QDialog* d) {
            auto* w = static_cast<TSuchInDateien1*>(d);
            w->setArt(1);
            w->hakeDatei("Alt");
            w->PageControl1->setCurrentIndex(1);
            felder = w->felder();
        });
        Befehlsregister::instanz().handler("globaleSuche1")(k);
        QCOMPARE(m.texts(), QStringList{"Datei AltNn nicht gefunden"});
        QVERIFY(felder.isEmpty());
    }

    // Own addresses only: main addresses by their editor, the others by their main address.
    void ownAddressesOnly_data() {
        QTest::addColumn<bool>("nurEigene");
        QTest::addColumn<int>("art");
        QTest::addColumn<QStringList>("treffer");
        QTest::newRow("main, off") << false << 0
                                   << QStringList{kDatei + "|O'Brien", kDatei + "|MÜLLER", kDatei + "|Meier",
                                                  kDatei + "|Mustermann", kDatei + "|Max_Muster"};
        QTest::newRow("main, on") << true << 0 << QStringList{kDatei + "|O'Brien", kDatei + "|Mustermann"};
        QTest::newRow("secondary, on") << true << 1 << QStringList{kDatei + "|Müller-Lüdenscheidt"};
        QTest::newRow("secondary, off")
            << false << 1 << QStringList{kDatei + "|Müller-Lüdenscheidt", kDatei + "|Müllerin"};
        QTest::newRow("contacts, on") << true << 2 << QStringList{kDatei + "|Mühlberg"};
        QTest::newRow("contacts, off") << false << 2 << QStringList{kDatei + "|Mühlberg", kDatei + "|Müller"};
    }
    void ownAddressesOnly() {
        QFETCH(bool, nurEigene);
        QFETCH(int, art);
        QFETCH(QStringList, treffer);
        DateisucheFixture f;
        DateisucheFixture::anmeldenAls(nurEigene);
        MessageScript m;
        // "r" is in every name of the cases and in none of the fillers (Name00000 ...).
        suche({{kDatei}, art, {"Name"}, 1, "r"});
        QCOMPARE(DateisucheFixture::treffer(dateisuche::artDaten(art).ergebnis), treffer);
    }

    // With own addresses only, a secondary table without its link to the main address is named like
    // any file that cannot take the search; the other file's hits come.
    void ownAddressesWithoutLink() {
        DateisucheFixture f(0);
        DateisucheFixture::anmeldenAls(true);
        DruckFixture::datenbank("NEBENDAT").exec("ALTER TABLE \"" + kSued + "Nn\" DROP COLUMN \"KdLfdnr\"");
        MessageScript m;
        suche({{kSued, kDatei}, 1, {"Name"}, 1, "M"});
        QCOMPARE(m.texts(), QStringList{"..." + kSued + "Nn nicht gefunden..."});
        QVERIFY2(m.shown().first().details.contains("KdLfdnr"), qPrintable(m.shown().first().details));
        QCOMPARE(DateisucheFixture::treffer("GNebenAdr"), QStringList{kDatei + "|Müller-Lüdenscheidt"});
    }

    // A search that fails while writing (here: a result table of an older layout) says so in German and
    // keeps the last search's hits.
    void failedRunKeepsTheLastSearch() {
        DateisucheFixture f(0);
        suche({{kDatei}, 0, {"Name"}, 0, "Meier"});
        DruckFixture::datenbank("A1DAT").exec("ALTER TABLE \"GNebenAdr\" DROP COLUMN \"Titel\"");
        MessageScript m;
        bool fenster = false;
        suche({{kDatei, kSued}, 1, {"Name"}, 1, "M"}, [&](TAdrFound1*) { fenster = true; });
        QCOMPARE(m.texts().size(), 1);
        QVERIFY2(m.texts().first().startsWith("Die Suche in den Adressdateien ist fehlgeschlagen"),
                 qPrintable(m.texts().first()));
        QVERIFY(!fenster);
        QCOMPARE(DateisucheFixture::treffer("GAdresse"), QStringList{kDatei + "|Meier"});
    }

    // An editor's name with an apostrophe is bound like any value.
    void editorWithApostrophe() {
        DateisucheFixture f(0);
        DateisucheFixture::anmeldenAls(true);
        db::Table& p = DM1->tblPro1;
        p.first();
        p.edit();
        p.fieldByName("PName").setAsString("O'Neil");
        p.post();
        db::Table& z = DM1->tblZgr3;
        z.first();
        z.edit();
        z.fieldByName("Bearbeiter").setAsString("O'Neil");
        z.post();
        MessageScript m;
        suche({{kDatei}, 0, {"Name"}, 0, "M"});
        QCOMPARE(m.texts(), QStringList{});
        QCOMPARE(DateisucheFixture::treffer("GAdresse"), QStringList{kDatei + "|Meier"});
    }

    // Right 57 is asked by the search: refused, nothing is searched and the last hits stay.
    void rightOfTheSearch() {
        DateisucheFixture f(0);
        suche({{kDatei}, 0, {"Name"}, 0, "Meier"});
        DateisucheFixture::anmeldenAls(false, {57});
        MessageScript m;
        suche({{kDatei}, 0, {"Name"}, 0, "O'B"});
        QCOMPARE(m.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(DateisucheFixture::treffer("GAdresse"), QStringList{kDatei + "|Meier"});
    }

    // No value: the tables stay; a value without a ticked file: they are emptied, nothing is said.
    void missingValueAndNoFile() {
        DateisucheFixture f(0);
        suche({{kDatei}, 0, {"Name"}, 0, "Meier"});
        MessageScript m;
        suche({{kDatei}, 0, {"Name"}, 0, ""});
        QCOMPARE(m.texts(), QStringList{"...Suchkriterium fehlt..."});
        QCOMPARE(DateisucheFixture::treffer("GAdresse"), QStringList{kDatei + "|Meier"});
        m.clear();
        suche({{}, 0, {}, 0, "Meier"});
        QCOMPARE(m.texts(), QStringList{});
        QVERIFY(DateisucheFixture::treffer("GAdresse").isEmpty());
    }

    // A search is whole or not at all: a cancel, early or just before the commit, leaves the last
    // search's hits in every result table; uncancelled, the progress runs over the rows of all files up
    // to its total.
    void cancelLeavesTheLastSearch_data() {
        QTest::addColumn<qint64>("abbruchBei");
        QTest::newRow("at the first report") << qint64(0);
        QTest::newRow("before the commit") << qint64(912);
    }
    void cancelLeavesTheLastSearch() {
        QFETCH(qint64, abbruchBei);
        DateisucheFixture f;
        suche({{kDatei, kSued}, 1, {"Name"}, 1, "M"});
        const QStringList vorher = DateisucheFixture::treffer("GNebenAdr");
        QCOMPARE(vorher.size(), 3);
        dateisuche::Suche s;
        s.art = 0;
        s.modus = 1;
        s.wert = "Name0";
        s.labels = {"Name"};
        db::ProgressRecorder p(abbruchBei);
        const dateisuche::Ergebnis e = dateisuche::sucheDateien(s, {kDatei, kSued, kDatei}, &p);
        QVERIFY(e.abgebrochen);
        QCOMPARE(e.treffer(), qint64(0));
        QVERIFY(DateisucheFixture::treffer("GAdresse").isEmpty());
        QCOMPARE(DateisucheFixture::treffer("GNebenAdr"), vorher);

        db::ProgressRecorder alles;
        const dateisuche::Ergebnis g = dateisuche::sucheDateien(s, {kDatei, kSued, kDatei}, &alles);
        QVERIFY(!g.abgebrochen);
        QCOMPARE(g.treffer(), qint64(900));
        QCOMPARE(g.dateien.size(), 3);
        for (const dateisuche::DateiErgebnis& d : g.dateien)
            QCOMPARE(d.treffer, qint64(300));
        QVERIFY(DateisucheFixture::treffer("GNebenAdr").isEmpty());
        // The rows of the three tables, one after another (305, 302 and 305 rowids).
        QCOMPARE(alles.total, qint64(912));
        QCOMPARE(alles.steps.last(), alles.total);
        QVERIFY(std::is_sorted(alles.steps.cbegin(), alles.steps.cend()));
    }

    // One statement per file, whatever the number of addresses.
    void oneStatementPerFile() {
        DateisucheFixture f;
        dateisuche::Suche s;
        s.wert = "a";
        s.labels = {"Name", "Ort", "Fon1"};
        db::StatementLog log;
        dateisuche::sucheDateien(s, {kDatei, kSued}, nullptr);
        int kopien = 0;
        for (const auto& r : log.runs())
            if (r.text.startsWith("INSERT INTO main.\"GAdresse\"")) ++kopien;
        QCOMPARE(kopien, 2);
    }

    // Page 2 without a file open in the main window offers nothing, the mark buttons do nothing, and
    // the search finds nothing; with one, the fields of the first ticked file of the kind.
    void fieldsNeedAnOpenFile() {
        DateisucheFixture f(0);
        DialogScript s;
        MessageScript m;
        QStringList ohne;
        s.on("SuchInDateien1", [&](QDialog* d) {
            auto* w = static_cast<TSuchInDateien1*>(d);
            w->hakeDatei(kDatei);
            w->PageControl1->setCurrentIndex(1);
            w->Button1->click();
            ohne = w->felder();
            QTest::keyClicks(w->AdvEdit1, "Meier");
            w->BitBtn1->click();
        });
        Fensterregister::Aufruf a;
        Fensterregister::instanz().zeige("TSuchInDateien1", a);
        QVERIFY(ohne.isEmpty());
        QCOMPARE(m.texts(), QStringList{"...nichts gefunden..."});
    }

    // Every table of the main database is listed, hidden names too; the first ticked file's
    // fields, ticked by the mark button, untick again.
    void fileListAndMarks() {
        DateisucheFixture f(0);
        DialogScript s;
        s.on("SuchInDateien1", [&](QDialog* d) {
            auto* w = static_cast<TSuchInDateien1*>(d);
            QCOMPARE(w->windowTitle(), QString("Suche in Adressdatei"));
            QCOMPARE(w->art(), 0);
            QCOMPARE(w->modus(), 1);
            QStringList l = w->dateien();
            l.sort();
            QStringList erwartet{"Alt", kDatei, kSued, "~Archiv"};
            erwartet.sort();
            QCOMPARE(l, erwartet);
            w->hakeDatei(kSued);
            w->setArt(2);
            w->PageControl1->setCurrentIndex(1);
            QVERIFY(w->felder().contains("eMail1"));
            QVERIFY(!w->felder().contains("Firma1"));
            w->Button1->click();
            for (int i = 0; i < w->CheckListBox1->count(); ++i)
                QCOMPARE(w->CheckListBox1->item(i)->checkState(), Qt::Checked);
            w->Button2->click();
            for (int i = 0; i < w->CheckListBox1->count(); ++i)
                QCOMPARE(w->CheckListBox1->item(i)->checkState(), Qt::Unchecked);
        });
        Kontext k(kDatei);
        Befehlsregister::instanz().handler("globaleSuche1")(k);
        QCOMPARE(s.opened(), QStringList{"SuchInDateien1"});
    }

    // The Delete key runs the search and leaves the dialog open with an empty value in focus; Enter moves on.
    void keys() {
        DateisucheFixture f(0);
        DialogScript s;
        bool offen = false;
        int fenster = 0;
        s.on("AdrFound1", [&](QDialog*) { ++fenster; });
        s.on("SuchInDateien1", [&](QDialog* d) {
            auto* w = static_cast<TSuchInDateien1*>(d);
            w->show();
            w->hakeDatei(kDatei);
            w->PageControl1->setCurrentIndex(1);
            w->hakeFeld("Name");
            w->AdvEdit1->setFocus();
            QTest::keyClicks(w->AdvEdit1, "Meier");
            QTest::keyClick(w->AdvEdit1, Qt::Key_Delete);
            offen = w->isVisible() && w->result() == 0;
            QCOMPARE(w->AdvEdit1->text(), QString());
            QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->AdvEdit1));
            QTest::keyClick(w->AdvEdit1, Qt::Key_Return);
            QVERIFY(w->focusWidget() != w->AdvEdit1);
        });
        Kontext k(kDatei);
        Befehlsregister::instanz().handler("globaleSuche1")(k);
        QVERIFY(offen);
        QCOMPARE(fenster, 1);
        QCOMPARE(DateisucheFixture::treffer("GAdresse"), QStringList{kDatei + "|Meier"});
    }

    void screenshots() {
        DateisucheFixture f(40);
        DialogScript s;
        s.on("SuchInDateien1", [&](QDialog* d) {
            auto* w = static_cast<TSuchInDateien1*>(d);
            w->hakeDatei(kDatei);
            w->hakeDatei(kSued);
            SCREENSHOT_CHECK(w, "SuchInDateien1_Seite1");
            w->PageControl1->setCurrentIndex(1);
            w->hakeFeld("Name");
            w->hakeFeld("Ort");
            tippe(w->AdvEdit1, "Mü");
            SCREENSHOT_CHECK(w, "SuchInDateien1_Seite2");
        });
        Kontext k(kDatei);
        Befehlsregister::instanz().handler("globaleSuche1")(k);
    }
};

QTEST_MAIN(TestDateisuche)
#include "test_dateisuche.moc"
