// Print and preview of a registered form: the source each kind prepares, the run it calls, every
// empty-source message, and the list back on its address; 1,200 addresses, runs recorded.
#include "DruckFixture.h"
#include "printing/Modul.h"

#include "platform/db/BatchLoop.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/Auswahl.h"
#include "printing/DruckCenter1.h"
#include "printing/Druckauftrag.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using druckcenter::DruckFenster;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// More than the 700 rows at which the scripted list page is full, so a list run reaches a second
// page, and a multiple of 3, so the last address has a secondary address too.
constexpr int kAdressen = 1200;

// What a run saw when it was called.
struct Aufruf {
    QString lauf;
    // -1 in extra marks a run that takes no such argument; -1 in umfang marks a window without an
    // umfang function. A real 0 in either stays distinguishable.
    int optionswort = 0, projekttyp = 0, extra = -1, umfang = -1;
    QString datei;
    QStringList zeilen; // the rows of its source, as "column=value" of its key column
};

// Puts recorders in place of the print runs while it lives, so a test sees what the dispatcher
// prepared without printing. The recorders hold this object's address and append to aufrufe, so it
// must stay in place until the last print is over.
struct Laeufe {
    QList<Aufruf> aufrufe;
    druckcenter::Laeufe vorher = druckcenter::laeufe();

    static QStringList werte(db::DataSet& ds, const QString& spalte) {
        QStringList l;
        // Reading walks the whole dataset, so the key of the current row is kept and looked up
        // again afterwards; the source is meant to stand where the run found it.
        const qint64 key = ds.currentKey();
        for (ds.first(); !ds.eof(); ds.next())
            l << ds.fieldByName(spalte).asString();
        ds.findKey(key);
        return l;
    }
    druckcenter::Lauf lauf(const QString& name, std::function<QStringList(const DruckFenster&)> quelle) {
        // name and quelle are copied into the closure, which outlives this call. quelle reads the
        // rows during the run, because sources such as tblTable1 are closed again when the print
        // is over.
        return [=, this](const DruckFenster& f, int wort, int typ, const QString& datei) {
            aufrufe << Aufruf{name, wort, typ, -1, f.umfang ? f.umfang() : -1, datei, quelle(f)};
        };
    }
    druckcenter::MonatsLauf monatsLauf(const QString& name,
                                       std::function<QStringList(const DruckFenster&)> quelle) {
        return [=, this](const DruckFenster& f, int wort, int typ, const QString& datei, int extra) {
            aufrufe << Aufruf{name, wort, typ, extra, f.umfang ? f.umfang() : -1, datei, quelle(f)};
        };
    }
    Laeufe() {
        auto& l = druckcenter::laeufe();
        l.DruckAdressen = lauf("DruckAdressen", [](const DruckFenster&) { return QStringList{}; });
        l.DruckGeburtstage = monatsLauf("DruckGeburtstage",
                                        [](const DruckFenster&) { return werte(DM1->tblTable1, "ALfdnr"); });
        l.DruckSerienbrief = monatsLauf(
            "DruckSerienbrief", [](const DruckFenster&) { return werte(druckModul().tblQDruck1, "Name"); });
        l.DruckTermine = lauf("DruckTermine", [](const DruckFenster& f) {
            // The two columns are listed one after the other, not row by row: three appointments
            // give six entries, reasons first, then the resource names in the same order.
            QStringList l = werte(*f.abfrage, "Grund");
            l << werte(*f.abfrage, "ResName");
            return l;
        });
        l.DruckKontakte =
            lauf("DruckKontakte", [](const DruckFenster&) { return werte(DM1->tblQTable2, "Tag"); });
        l.DruckAufgaben =
            lauf("DruckAufgaben", [](const DruckFenster&) { return werte(DM1->tblTable1, "Titel"); });
        l.DruckWiedervorlagen =
            lauf("DruckWiedervorlagen", [](const DruckFenster&) { return werte(DM1->tblAdresse1, "Name"); });
    }
    ~Laeufe() { druckcenter::laeufe() = vorher; }
};

void setze(const QString& name, const QString& feld, const QVariant& wert) {
    DruckFixture::datenbank("ADRESSE").exec(
        "UPDATE \"" + kDatei + "\" SET \"" + feld + "\" = ? WHERE Name = ?", {}, {wert, name});
}

// Same padding as in DruckFixture::fuelle, so name(12) is "Name00012" and finds the twelfth
// address.
QString name(int i) {
    return QString("Name%1").arg(i, 5, 10, QChar('0'));
}

// Prints the only registered form through the print centre's print (P) or preview (V) key.
void drucke(Qt::Key taste, DialogScript* s = nullptr) {
    // A script of its own is made just when the caller passes none; a caller's script keeps its
    // handlers for the questions a print asks and gets the key press added.
    std::optional<DialogScript> eigenes;
    if (!s) eigenes.emplace();
    DialogScript& script = s ? *s : *eigenes;
    script.on("DruckCenter1", [taste](QDialog* d) {
        QTest::keyClick(static_cast<TDruckCenter1*>(d)->DBGrid2->view(), taste);
    });
    TDruckCenter1 w;
    ui::execModal(&w);
}

QStringList texte(const MessageScript& m) {
    QStringList l;
    for (const auto& s : m.shown())
        l << s.text;
    return l;
}

// index counts from 0: monat(s, 2) picks March, and the birthday run then receives 3 as its extra
// argument.
void monat(DialogScript& s, int index) {
    s.on("GetMonth1", [index](QDialog* d) {
        d->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(index);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

void bereich(DialogScript& s, const QString& caption, QDate von, QDate bis) {
    s.on("GetDatum1", [=](QDialog* d) {
        // A wrong title ends this handler before OK is clicked, so the range stays unanswered and
        // the test fails here.
        QCOMPARE(d->windowTitle(), caption);
        const auto edits = d->findChildren<QDateEdit*>();
        edits[0]->setDate(von);
        edits[1]->setDate(bis);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

// The scheduler's tables as the calendar will create them.
void termine(bool mitResourcen) {
    db::Database& d = DruckFixture::datenbank("ADRDAT");
    // In place of the catalogue's, with the columns the print reads.
    d.exec("DROP TABLE IF EXISTS TerminDev1");
    d.exec("DROP TABLE IF EXISTS ResourcesDev1");
    d.exec("CREATE TABLE TerminDev1 (ID INTEGER PRIMARY KEY, Start TEXT, Finish TEXT, Caption TEXT, Message "
           "TEXT, "
           "Location TEXT, ResourceID INTEGER)");
    // With mitResourcen false there is no ResourcesDev1 at all, not an empty one. Resource numbers
    // other than 1 and 2 have no name, which the appointments test uses with 9.
    if (mitResourcen) {
        d.exec("CREATE TABLE ResourcesDev1 (ResourceID INTEGER, ResourceName TEXT)");
        d.exec("INSERT INTO ResourcesDev1 VALUES (1, 'Raum A'), (2, 'Auto')");
    }
}

// The print runs the program uses, in place of the recorders, while it lives.
struct EchteLaeufe {
    druckcenter::Laeufe vorher = druckcenter::laeufe();
    EchteLaeufe() { druckcenter::laeufe() = druckcenter::standardLaeufe(); }
    ~EchteLaeufe() { druckcenter::laeufe() = vorher; }
};

// Values of `name` of each accepted print() (or printFields(): `zeilen`) call, in order.
QStringList gedruckt(const report::testing::JobRecord& rec, const QString& name, bool zeilen) {
    // A call with a result other than 0 did not take the address, which is then printed again;
    // counting it would list that address twice. The flag picks printFields() rows when true and
    // print() calls when false.
    QStringList out;
    for (const auto& p : rec.printed)
        if (p.row == zeilen && p.result == 0) out << p.values.value(name);
    return out;
}

} // namespace

// The tests share global state: the tables of DM1 and druckModul(), the run table
// druckcenter::laeufe() and values such as DatumVon. Each test therefore starts with a
// DruckFixture of its own and puts the recorders or the real runs, where it needs them, after it;
// locals are destroyed in reverse, so the run table is restored while the data still stands.
class TestDruckauftrag : public QObject {
    Q_OBJECT
private slots:
    // The project type is not the kind itself: 0 becomes 2, 1 becomes 3 and 2 becomes 1.
    void addressKindsRunWithTheirProjectType_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("typ");
        QTest::newRow("list") << 0 << 2;
        QTest::newRow("card") << 1 << 3;
        QTest::newRow("label") << 2 << 1;
    }
    void addressKindsRunWithTheirProjectType() {
        QFETCH(int, art);
        QFETCH(int, typ);
        DruckFixture f(kAdressen);
        DruckFixture::registriere("form", art);
        Laeufe l;
        drucke(Qt::Key_V);
        drucke(Qt::Key_P);
        QCOMPARE(l.aufrufe.size(), 2);
        QCOMPARE(l.aufrufe[0].lauf, QString("DruckAdressen"));
        QCOMPARE(l.aufrufe[0].optionswort, 512);
        QCOMPARE(l.aufrufe[1].optionswort, 2048);
        QCOMPARE(l.aufrufe[0].projekttyp, typ);
        QCOMPARE(l.aufrufe[0].datei, QString("form"));
        // The companion tables stood open during the run and are closed again.
        QVERIFY(!DM1->tblNebenAdr2.active());
    }

    // The dispatcher with the real address run: every listed address reaches the job once, in the
    // list's order, with its secondary address; a full list page goes on with the same address.
    void realAddressRunsPrintEveryListedAddress_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("datei");
        QTest::newRow("list") << 0 << 2 << "liste.lst";
        QTest::newRow("labels") << 2 << 1 << "etiketten.lbl";
    }
    void realAddressRunsPrintEveryListedAddress() {
        QFETCH(int, art);
        QFETCH(int, typ);
        QFETCH(QString, datei);
        DruckFixture f(kAdressen);
        db::Database& neben = DruckFixture::datenbank("NEBENDAT");
        {
            db::Database::Transaction tx(neben);
            // Addresses 3, 6 and so on up to 1200 get one secondary address each, 400 in all. 1000
            // + i is the Adr1Lfdnr that fuelle gave address i.
            for (int i = 3; i <= kAdressen; i += 3)
                neben.exec("INSERT INTO \"" + kDatei + "Nn\" (Adr1Lfdnr, Ort) VALUES (?, ?)", {},
                           {1000 + i, QString("Lager %1").arg(i)});
            tx.commit();
        }
        // The dispatcher is called without the print centre window here, so the test itself
        // prepares the companion tables before the run and closes them after it.
        druckcenter::OeffneNebenTabellen(true);
        EchteLaeufe echt;
        report::testing::JobScript s;
        s.allNamesUsed = false;
        s.usedVariables = {"Firma1", "NebenAdr_Ort", "Seite"};
        s.usedFields = {"Firma1", "NebenAdr_Ort"};
        // The 700th row of fields is answered with a full page. The run must then start page 2
        // with address 700 again, neither skipping it nor counting it twice. The labels are
        // checked through their print() calls instead.
        s.fullOnFields = {700};
        report::testing::RecordingJobs jobs(s);
        druckcenter::DruckFenster fenster;
        fenster.umfang = [] { return 0; };
        druckcenter::DruckNachArt(fenster, art, 2048, typ, datei);
        druckcenter::OeffneNebenTabellen(false);

        QCOMPARE(jobs.records().size(), size_t(1));
        const report::testing::JobRecord& rec = jobs.last();
        QVERIFY(rec.closed);
        QVERIFY(rec.calls.filter("printWithBoxStart(" + QString::number(typ)).first().contains(datei));
        QStringList firmen, orte;
        // An address without a secondary address expects an empty value, so a value left over from
        // the address before would show: 3 has "Lager 3", 4 has nothing.
        for (int i = 1; i <= kAdressen; ++i) {
            firmen << QString("Firma %1").arg(i);
            orte << (i % 3 ? QString() : QString("Lager %1").arg(i));
        }
        // A list prints an address as a row of fields, labels print it through variables, so the
        // flag for gedruckt depends on the project type.
        const bool liste = typ == 2;
        QCOMPARE(gedruckt(rec, "Firma1", liste), firmen);
        QCOMPARE(gedruckt(rec, "NebenAdr_Ort", liste), orte);
        if (liste) {
            // Page variables come from each page's first address.
            QCOMPARE(gedruckt(rec, "Seite", false), (QStringList{"1", "2"}));
            QCOMPARE(gedruckt(rec, "Firma1", false), (QStringList{"Firma 1", "Firma 700"}));
        }
    }

    // The companion tables wait for a run's first lookup: a run that names none of their columns opens
    // none of them (opening lists all rows of a table, a million contacts for nothing).
    void companionTablesOpenAtTheirFirstLookup_data() {
        QTest::addColumn<QStringList>("namen");
        QTest::addColumn<QStringList>("geoeffnet");
        QTest::newRow("no companion name") << QStringList{"Firma1"} << QStringList{};
        QTest::newRow("a secondary address name")
            << QStringList{"Firma1", "NebenAdr_Ort"} << QStringList{kDatei + "Nn"};
    }
    void companionTablesOpenAtTheirFirstLookup() {
        QFETCH(QStringList, namen);
        QFETCH(QStringList, geoeffnet);
        DruckFixture f(kAdressen);
        druckcenter::OeffneNebenTabellen(true);
        QStringList offen;
        QList<QMetaObject::Connection> verbunden;
        for (db::Table* t : {&DM1->tblNebenAdr2, &druckModul().tblDoku2, &druckModul().tblKontakt2,
                             &druckModul().tblAnsprech2}) {
            // The check for closed tables comes before connecting: a table already open would not
            // report its opening, and offen would be short of it.
            QVERIFY(!t->active());
            verbunden << connect(t, &db::DataSet::opened, this, [&offen, t] { offen << t->tableName(); });
        }
        EchteLaeufe echt;
        report::testing::JobScript s;
        s.allNamesUsed = false;
        s.usedVariables = QSet<QString>(namen.begin(), namen.end());
        s.usedFields = s.usedVariables;
        report::testing::RecordingJobs jobs(s);
        druckcenter::DruckFenster fenster;
        fenster.umfang = [] { return 0; };
        druckcenter::DruckNachArt(fenster, 0, 2048, 2, "liste.lst");
        druckcenter::OeffneNebenTabellen(false);
        // The lambdas refer to the local offen while the tables outlive this test, so the
        // connections must go before it ends.
        for (const auto& c : std::as_const(verbunden))
            disconnect(c);
        QCOMPARE(jobs.records().size(), size_t(1));
        // 1,200 printed rows show that the run did its work, so an empty offen means that no table
        // was needed.
        QCOMPARE(gedruckt(jobs.last(), "Firma1", true).size(), kAdressen);
        // The comparison is exact: one entry for 1,200 addresses also shows that the table is
        // opened once and not for each lookup.
        QCOMPARE(offen, geoeffnet);
        QVERIFY(!DM1->tblNebenAdr2.active());
    }

    void theListStaysOnItsAddress() {
        DruckFixture f(kAdressen);
        DruckFixture::registriere("form", 0);
        Laeufe l;
        db::Query& liste = DM1->tblQAdresse1;
        QVERIFY(LocateFeldwertQuery(liste, "Name", name(777), false, 0));
        // Replaces the recorder with a run that moves the list to its last row; l puts this back
        // as well at the end. Without the return to the address the list would stand on 1200
        // instead of 777.
        druckcenter::laeufe().DruckAdressen = [](const DruckFenster&, int, int, const QString&) {
            DM1->tblQAdresse1.last(); // a run may move the list
        };
        drucke(Qt::Key_P);
        QCOMPARE(liste.fieldByName("Name").asString(), name(777));
    }

    // Birth years up to 1901 and empty dates make no row; rows come in calendar order.
    void birthdays() {
        DruckFixture f(kAdressen);
        // Address 10 fails on the year and 13 on the month. The rest are ordered by day and not by
        // year: 12 on the 1st, 14 on the 15th, 11 on the 31st.
        setze(name(10), "GebDat", "1901-03-05");
        setze(name(11), "GebDat", "1902-03-31");
        setze(name(12), "GebDat", "1985-03-01");
        setze(name(13), "GebDat", "1970-04-01");
        setze(name(14), "GebDat", "1999-03-15");
        DruckFixture::registriere("geb.lbl", 5);
        Laeufe l;
        DialogScript s;
        monat(s, 2);
        drucke(Qt::Key_P, &s);
        QCOMPARE(l.aufrufe.size(), 1);
        QCOMPARE(l.aufrufe[0].lauf, QString("DruckGeburtstage"));
        QCOMPARE(l.aufrufe[0].extra, 3);
        QCOMPARE(l.aufrufe[0].projekttyp, 1);
        // ALfdnr holds 12 here, not the Adr1Lfdnr 1012; in the contacts test the same column holds
        // 1007 for address 7.
        QCOMPARE(l.aufrufe[0].zeilen, (QStringList{"12", "14", "11"}));
        QCOMPARE(GeburtsMonatName, QString("März"));
        QVERIFY(!DM1->tblTable1.active());
    }

    // 109 and 113 are no kinds of their own: the added 100 means that the table is missing, and
    // art % 100 gives back kind 9 or 13. An empty meldung means that no message at all may appear.
    void emptySources_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("birthdays") << 3 << "keine Geburtdaten für den Monat Dezember gefunden.\n";
        QTest::newRow("serial letters") << 6 << "Keine Daten gefunden";
        QTest::newRow("contacts") << 10 << "Es liegen keine Kontaktdaten vor.";
        QTest::newRow("appointments") << 9 << "...es liegen keine Termindaten vor...";
        QTest::newRow("tasks") << 13 << "...es liegt keine Aufgabe vor...";
        QTest::newRow("no appointment table") << 109 << "Datei TerminDev1 nicht gefunden";
        QTest::newRow("no task table") << 113 << "Datei Aufgabe1 nicht gefunden";
        QTest::newRow("resubmission list") << 11
                                           << "Eine Wiedervorlageliste kann nur vom Menü Ansicht,\nPunkt "
                                              "Wiedervorlagedaten aus gedruckt werden.\n";
        QTest::newRow("day overview")
            << 12
            << "Eine Tagesübersichtliste kann nur von der Tagesansicht aus ausgedruckt "
               "werden.\n(siehe Menü Ansicht)\n";
        QTest::newRow("e-mail") << 21 << "";
    }
    void emptySources() {
        QFETCH(int, art);
        QFETCH(QString, meldung);
        DruckFixture f(kAdressen);
        if (art == 9) termine(true);
        db::Database& d = DruckFixture::datenbank("ADRDAT");
        if (art == 109) d.exec("DROP TABLE TerminDev1");
        // Kind 13 gets an empty table with the Titel column in place of the catalogue's, while 113
        // is left without one.
        if (art == 113 || art == 13) d.exec("DROP TABLE Aufgabe1");
        if (art == 13) d.exec("CREATE TABLE Aufgabe1 (Lfdnr INTEGER, Titel TEXT)");
        DruckFixture::registriere("form", art % 100);
        Laeufe l;
        MessageScript m;
        DialogScript s;
        monat(s, 11);
        s.on("GetDatum1", [](QDialog* d) { d->findChild<QPushButton*>("BtnOk1")->click(); });
        drucke(Qt::Key_V, &s);
        QCOMPARE(texte(m), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
        QCOMPARE(l.aufrufe.size(), 0);
        // The work sources must be closed on the way out through a message too, not just after a
        // run.
        QVERIFY(!DM1->tblTable1.active());
        QVERIFY(!druckModul().tblKontakt2.active());
    }

    // An address file without addresses ends the birthday print silently.
    void birthdaysOfAnEmptyFile() {
        DruckFixture f;
        DruckFixture::registriere("form", 4);
        Laeufe l;
        MessageScript m;
        DialogScript s;
        // The month is answered, so the silent end cannot come from a cancelled question.
        monat(s, 0);
        drucke(Qt::Key_P, &s);
        QCOMPARE(texte(m), QStringList{});
        QCOMPARE(l.aufrufe.size(), 0);
    }

    void cancelledQuestionsPrintNothing_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("month") << 3 << "GetMonth1";
        QTest::newRow("range") << 9 << "GetDatum1";
    }
    void cancelledQuestionsPrintNothing() {
        QFETCH(int, art);
        QFETCH(QString, dialog);
        DruckFixture f(kAdressen);
        termine(false);
        // One appointment is on file, so an empty source gives no reason for a message here.
        DruckFixture::datenbank("ADRDAT").exec(
            "INSERT INTO TerminDev1 VALUES (1, '2026-05-01T10:00:00', NULL, "
            "'x', '', '', 0)");
        DruckFixture::registriere("form", art);
        Laeufe l;
        MessageScript m;
        DialogScript s;
        drucke(Qt::Key_P, &s);
        // The script has no handler for the question. That its name is in unhandled() proves the
        // print asked and did not stop earlier.
        QVERIFY(s.unhandled().contains(dialog));
        QCOMPARE(texte(m), QStringList{});
        QCOMPARE(l.aufrufe.size(), 0);
    }

    void serialLettersCoverTheWholeFile() {
        DruckFixture f(kAdressen);
        for (int i : {5, 600, 1199})
            setze(name(i), "SBrief", 1);
        // The list shows only one of them.
        DM1->tblQAdresse1.close();
        DM1->tblQAdresse1.setSql("SELECT * FROM \"" + kDatei + "\" WHERE Name = '" + name(600) + "'");
        DM1->tblQAdresse1.open();
        DruckFixture::registriere("form", 7);
        Laeufe l;
        drucke(Qt::Key_P);
        QCOMPARE(l.aufrufe.size(), 1);
        QCOMPARE(l.aufrufe[0].extra, 0);
        QCOMPARE(l.aufrufe[0].projekttyp, 3);
        // 5 and 1199 are expected although the list shows 600 alone, so the source comes from the
        // file. Sets are compared because the order is left open.
        QCOMPARE(QSet<QString>(l.aufrufe[0].zeilen.begin(), l.aufrufe[0].zeilen.end()),
                 (QSet<QString>{name(5), name(600), name(1199)}));
    }

    void contactsOfEveryAddressAndTheScopeComesBack() {
        DruckFixture f(kAdressen);
        db::Database& neben = DruckFixture::datenbank("NEBENDAT");
        {
            db::Database::Transaction tx(neben);
            // Contacts 1201 to 1500 are a second one for addresses 1 to 300. i = 1200 gives
            // Adr1Lfdnr 1000, which no address has, and its contact still counts among the 1,500
            // expected.
            for (int i = 1; i <= 1500; ++i)
                neben.exec(
                    "INSERT INTO \"" + kDatei + "ko\" (Adr1Lfdnr, Datum, Art) VALUES (?, ?, 'Anruf')", {},
                    {1000 + i % kAdressen, QDate(2026, 1, 1).addDays((i * 7) % 300).toString(Qt::ISODate)});
            tx.commit();
        }
        DruckFixture::registriere("form", 10);
        Laeufe l;
        DialogScript s;
        s.on("DruckCenter1", [](QDialog* d) {
            auto* w = static_cast<TDruckCenter1*>(d);
            // The window's scope is 1, the run must see 0, and after the key press the window must
            // be back at 1. This needs more than a key press, so the test does without drucke().
            w->setzeDruckUmfang(1);
            QTest::keyClick(w->DBGrid2->view(), Qt::Key_P);
            QCOMPARE(w->druckUmfang(), 1);
        });
        TDruckCenter1 w;
        ui::execModal(&w);
        QCOMPARE(l.aufrufe.size(), 1);
        const Aufruf& a = l.aufrufe[0];
        QCOMPARE(a.umfang, 0);
        QCOMPARE(a.zeilen.size(), 1500);
        // One row per contact: its number in Tag, its address in ALfdnr.
        db::Database& a1 = DruckFixture::datenbank("A1DAT");
        QCOMPARE(a1.scalar("SELECT COUNT(*) FROM a1aw1").toInt(), 1500);
        QCOMPARE(a1.scalar("SELECT ALfdnr FROM a1aw1 WHERE Tag = 7").toInt(), 1007);
        QVERIFY(!DM1->tblQTable2.active());
    }

    void appointmentsNewestFirstWithResources() {
        DruckFixture f(10);
        termine(true);
        // The third appointment names resource 9, which does not exist, and starts on the first
        // day of the range: it must still be printed, with an empty resource name.
        DruckFixture::datenbank("ADRDAT").exec("INSERT INTO TerminDev1 VALUES (1, '2026-05-01T10:00:00', "
                                               "'2026-05-01T11:00:00', 'Besprechung', '', "
                                               "'Köln', 1), (2, '2026-06-01T09:00:00', NULL, 'Fahrt', "
                                               "'Text', '', 2), (3, '2026-04-01T08:00:00', "
                                               "NULL, 'Ohne', '', '', 9)");
        DruckFixture::registriere("termine.lst", 9);
        Laeufe l;
        DialogScript s;
        bereich(s, "von Termistart bis Terminstart", QDate(2026, 4, 1), QDate(2026, 6, 30));
        drucke(Qt::Key_V, &s);
        QCOMPARE(l.aufrufe.size(), 1);
        // Newest first means June, May, April; the resource names follow in that order, 2 for
        // Auto, 1 for Raum A, then nothing for 9.
        QCOMPARE(l.aufrufe[0].zeilen, (QStringList{"Fahrt", "Besprechung", "Ohne", "Auto", "Raum A", ""}));
        QCOMPARE(DatumVon, QDate(2026, 4, 1));
        QCOMPARE(DatumBis, QDate(2026, 6, 30));
        QCOMPARE(DruckFixture::datenbank("A1DAT")
                     .scalar("SELECT Startzeit FROM TAnzeige WHERE TLfdnr = 2")
                     .toString(),
                 QString("2026-06-01T09:00:00"));
    }

    // The work tables a print fills (birthdays, contacts, appointments) are emptied, written and
    // committed beside the window, and the run sees the same rows.
    void workTablesFilledBesideTheWindow_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("gedruckt");
        QTest::newRow("birthdays") << 5 << "a1aw1" << 2 << 2;
        QTest::newRow("contacts") << 10 << "a1aw1" << 300 << 300;
        // The run records each appointment's reason and resource.
        QTest::newRow("appointments") << 9 << "TAnzeige" << 2 << 4;
    }
    void workTablesFilledBesideTheWindow() {
        QFETCH(int, art);
        QFETCH(QString, tabelle);
        QFETCH(int, zeilen);
        QFETCH(int, gedruckt);
        DruckFixture f(kAdressen);
        setze(name(12), "GebDat", "1985-03-01");
        setze(name(14), "GebDat", "1999-03-15");
        db::Database& neben = DruckFixture::datenbank("NEBENDAT");
        for (int i = 1; i <= 300; ++i)
            neben.exec("INSERT INTO \"" + kDatei + "ko\" (Adr1Lfdnr, Datum, Art) VALUES (?, ?, 'Anruf')", {},
                       {1000 + i, QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate)});
        termine(true);
        DruckFixture::datenbank("ADRDAT").exec("INSERT INTO TerminDev1 VALUES (1, '2026-05-01T10:00:00', "
                                               "NULL, 'Besprechung', '', 'Köln', 1), (2, "
                                               "'2026-06-01T09:00:00', NULL, 'Fahrt', '', '', 2)");
        db::Database& a1 = DruckFixture::datenbank("A1DAT");
        // Rows of an earlier print, which this one empties.
        a1.exec("INSERT INTO \"" + tabelle + "\" DEFAULT VALUES");
        DruckFixture::registriere("form", art);
        Laeufe l;
        DialogScript s;
        monat(s, 2);
        bereich(s, "von Termistart bis Terminstart", QDate(2026, 4, 1), QDate(2026, 6, 30));
        QList<db::StatementLog::Run> laeufe;
        {
            // The log covers the print alone: it ends with this block, before the test's own query
            // further down, and its runs are taken out first.
            const db::StatementLog protokoll(
                {&a1, &neben, &DruckFixture::datenbank("ADRDAT"), &DruckFixture::datenbank("ADRESSE")});
            drucke(Qt::Key_P, &s);
            laeufe = protokoll.runs();
        }
        QCOMPARE(l.aufrufe.size(), 1);
        QCOMPARE(l.aufrufe[0].zeilen.size(), gedruckt);
        int geschrieben = 0, commits = 0;
        for (const auto& r : laeufe) {
            // Writes to the work table are recognised by the start of their text. They and the
            // commits must have run on another thread than the test's, which is also the window's.
            const bool schreibt = r.text.startsWith("INSERT INTO \"" + tabelle + "\"") ||
                                  r.text.startsWith("DELETE FROM \"" + tabelle + "\"");
            geschrieben += schreibt;
            commits += r.text == "COMMIT";
            if (schreibt || r.text == "COMMIT")
                QVERIFY2(r.thread != std::this_thread::get_id(), qPrintable(r.text));
        }
        // At least one DELETE comes on top of the inserts: for birthdays 2 inserts and 1 delete
        // make 3, which is more than 2.
        QVERIFY(geschrieben > zeilen);
        QVERIFY(commits >= 2);
        QCOMPARE(a1.scalar("SELECT COUNT(*) FROM \"" + tabelle + "\"").toInt(), zeilen);
    }

    void tasks() {
        DruckFixture f(10);
        db::Database& d = DruckFixture::datenbank("ADRDAT");
        d.exec("DROP TABLE Aufgabe1");
        d.exec("CREATE TABLE Aufgabe1 (Lfdnr INTEGER, Titel TEXT)");
        d.exec("INSERT INTO Aufgabe1 VALUES (1, 'Angebot'), (2, 'Rückruf')");
        DruckFixture::registriere("aufgaben.lst", 13);
        Laeufe l;
        drucke(Qt::Key_P);
        QCOMPARE(l.aufrufe.size(), 1);
        QCOMPARE(l.aufrufe[0].zeilen, (QStringList{"Angebot", "Rückruf"}));
        QVERIFY(!DM1->tblTable1.active());
    }

    // Reached only through the dispatcher: the resubmissions due within the range, then the filter goes.
    void resubmissionsThroughTheDispatcher() {
        DruckFixture f(kAdressen);
        // Each entry is the address number, the date and WVLDa. Addresses 1 and 2 lie on the two
        // bounds of March and count; 3 and 4 miss it by a day on either side; 5 is inside the
        // range but has WVLDa 0.
        const std::tuple<int, const char*, int> wvl[] = {{1, "2026-03-01", 1},
                                                         {2, "2026-03-31", 1},
                                                         {3, "2026-04-01", 1},
                                                         {4, "2026-02-28", 1},
                                                         {5, "2026-03-15", 0}};
        for (auto [i, datum, da] : wvl) {
            setze(name(i), "ADKontakt", datum);
            setze(name(i), "WVLDa", da);
        }
        // setze wrote past the open main table, which is what this kind prints from.
        DM1->tblAdresse1.refresh();
        Laeufe l;
        DialogScript s;
        bereich(s, "Wiedervorlage: von Datum - bis Datum", QDate(2026, 3, 1), QDate(2026, 3, 31));
        druckcenter::DruckFenster fenster;
        // Through the print centre kind 11 ends with a message, so the test calls the dispatcher
        // directly, with the preview's 512.
        druckcenter::DruckNachArt(fenster, 11, 512, 2, "wvl.lst");
        QCOMPARE(l.aufrufe.size(), 1);
        QCOMPARE(l.aufrufe[0].zeilen, (QStringList{name(1), name(2)}));
        // The count is back at 1,200, so the range filter is no longer on the main table.
        QCOMPARE(DM1->tblAdresse1.recordCount(), kAdressen);
    }

    void rightsOfPrintAndPreview_data() {
        QTest::addColumn<QList<int>>("rechte");
        QTest::addColumn<int>("aufrufe");
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("print only") << QList<int>{33} << 1;
        QTest::newRow("preview only") << QList<int>{34} << 1;
        QTest::newRow("both") << QList<int>{33, 34} << 2;
    }
    void rightsOfPrintAndPreview() {
        QFETCH(QList<int>, rechte);
        QFETCH(int, aufrufe);
        DruckFixture f(10);
        // Kind 11 answers an allowed command with a message and no run, so two commands give two
        // messages in each data row: with the print right alone, one is the kind's and one the
        // refusal.
        DruckFixture::registriere("form", 11);
        DruckFixture::anmelden(rechte);
        MessageScript m;
        drucke(Qt::Key_P);
        drucke(Qt::Key_V);
        // Each command allowed shows the kind's message, each refused the right's.
        QCOMPARE(texte(m).count("Zugriff ist nicht erlaubt!"), 2 - aufrufe);
        QCOMPARE(texte(m).size(), 2);
    }
};

QTEST_MAIN(TestDruckauftrag)
#include "test_druckauftrag.moc"
