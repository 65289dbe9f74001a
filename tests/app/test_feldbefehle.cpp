// Commands on fields of the listed addresses, driven through the command table on a real address
// file: flags, customer number, last visit, dialling, mail and web, re-linking of the dependent
// rows, resets of the supplement texts, deleting contacts and the notices beside the address.
#include "Screenshots.h"
#include "addresses/Adressbefehle.h"
#include "core/Anmeldung.h"
#include "core/Befehlsregister.h"
#include "mainwindow/MainWindowFixture.h"
#include "mainwindow/befehle/Befehl.h"
#include "records/Nebendaten.h"

#include "core/AdressDatei.h"
#include "core/Listenlauf.h"
#include "core/Zugriff.h"
#include "platform/db/BackgroundIndex.h"
#include "platform/db/Database.h"
#include "platform/shell/Shell.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden");

struct Fixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    // Creates the file but leaves it closed. Tests first write their rows with SQL and then call
    // oeffne(), so that the list is loaded with them.
    Fixture() {
        w->FormActivate();
        CreateAdressDatei(kDatei);
    }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    db::Database& d4() { return w->datenbanken().TdbDatabase4; }
    db::Query& q() { return DM1->tblQAdresse1; }
    // The last step of every preparation: it also clears the messages of opening, so later checks
    // see only those of the command.
    void oeffne() {
        w->OpenAdressDatei(kDatei);
        w->EnableMenues();
        msgs.clear();
    }
    void befehl(const char* name) { w->befehle().fuehreAus(QLatin1String(name)); }
    // Addresses with these names, Lfdnr = Adr1Lfdnr = 1, 2, 3 ...
    void adressen(const QStringList& namen) {
        for (const QString& n : namen)
            d5().exec("INSERT INTO Kunden (Name) VALUES (:n)", {{":n", n}});
        // The keys are given out by the database on insert; copying them afterwards makes key and
        // link number agree, which is the normal state of a file.
        d5().exec("UPDATE Kunden SET Adr1Lfdnr = Lfdnr");
    }
    QVariant wert(const QString& sql) { return d5().scalar(sql); }
    // One column of every address in key order, as "name=value".
    QStringList spalte(const QString& feld) {
        db::Query r;
        r.setDatabaseName("ADRESSE");
        // NULL is read as 0, so a flag that was not yet set and one that was cleared look alike in
        // the result. The column name is put into the SQL as text.
        r.setSql(QString("SELECT Name, IFNULL(%1, 0) AS v FROM Kunden ORDER BY Lfdnr").arg(feld));
        r.open();
        QStringList out;
        for (r.first(); !r.eof(); r.next())
            out << r.fieldByName("Name").asString() + "=" + r.fieldByName("v").asString();
        return out;
    }
    void anmelden(const QString& name, const QList<int>& rechte) { bearbeiterAnmelden(name, rechte); }
    // Rows of a dependent table as "Adr1Lfdnr/ALfdnr:Text", sorted.
    QStringList neben(const QString& suffix, const QString& text = "Text", bool alfdnr = true) {
        // Tables without the second link column are read with alfdnr = false; a constant 0 then
        // takes its place, so a row appears as "2/0:b".
        db::Query r;
        r.setDatabaseName("NEBENDAT");
        r.setSql(QString("SELECT IFNULL(Adr1Lfdnr, 0) AS a, %1 AS b, %2 AS t FROM \"Kunden%3\"")
                     .arg(alfdnr ? "IFNULL(ALfdnr, 0)" : "0", text, suffix));
        r.open();
        QStringList out;
        for (r.first(); !r.eof(); r.next())
            out << QString("%1/%2:%3")
                       .arg(r.fieldByName("a").asString(), r.fieldByName("b").asString(),
                            r.fieldByName("t").asString());
        // Sorted as text, because a run may leave the rows in any order. Expected lists have to be
        // in text order as well: "2/2:b" comes before "20/20:a", as "/" sorts before "0".
        out.sort();
        return out;
    }
};

// The progress of every run: recording doubles, kept after the run, that cancel after `abbrechenBei` rows.
struct Fortschritte {
    // The run owns the progress object it gets and may destroy it at its end. This thin wrapper is
    // what it destroys, while the recorder behind it stays readable for the test.
    struct Weiter : db::Progress {
        db::ProgressRecorder* p;
        explicit Weiter(db::ProgressRecorder* p) : p(p) {}
        void step(qint64 erledigt, qint64 gesamt) override { p->step(erledigt, gesamt); }
        bool cancelled() override { return p->cancelled(); }
    };
    qint64 abbrechenBei;
    // Holds the recorders through pointers, so that their addresses stay the same when the vector
    // grows; each wrapper keeps a plain pointer to its recorder.
    std::vector<std::unique_ptr<db::ProgressRecorder>> laeufe;
    // Declared last on purpose: members are built in this order and destroyed in reverse, so the
    // factory, which uses the two members above through this, is gone before they are.
    listenlauf::FabrikErsetzen ersetzen{[this](QWidget*, const QString&) -> std::unique_ptr<db::Progress> {
        laeufe.push_back(std::make_unique<db::ProgressRecorder>(abbrechenBei));
        return std::make_unique<Weiter>(laeufe.back().get());
    }};
    // With -1 a run goes through to its end; 0 cancels at the start and a positive number after
    // that many rows.
    explicit Fortschritte(qint64 bei = -1) : abbrechenBei(bei) {}
};

} // namespace

class TestFeldbefehle : public QObject {
    Q_OBJECT
private slots:
    // The handlers of the address and records libraries, as main() registers them.
    void initTestCase() {
        // The main window finds its handlers through this registry, so they have to be in it
        // before the first Fixture exists.
        registriereAdressbefehle(Befehlsregister::instanz());
        registriereNebendatenbefehle(Befehlsregister::instanz());
    }

    // Five listed addresses, one of them locked, and one more outside the list. The current row is the
    // second listed one.
    void flaggen_data() {
        // Each row names the command, the column it writes and the state expected afterwards. The
        // single toggles act on B, the second digit: Marke 10100 becomes 11100.
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("danach"); // the five listed rows, 0/1
        //                                                 field     before: Marke 10100, SBrief 01100,
        //                                                           Sperre 00100, SEMail 11000
        QTest::newRow("Marke umkehren") << "Markierenumkehren1"
                                        << "Marke"
                                        << "11100";
        // Every listed flag is inverted, 10100 to 01011. D holds NULL at first and comes out as 1,
        // so an unset flag has to count as 0.
        QTest::newRow("alle Marken umkehren") << "alleMarkierungenumkehren1"
                                              << "Marke"
                                              << "01011";
        QTest::newRow("alle Marken zurück") << "alleMarkierungenzurcksetzen1"
                                            << "Marke"
                                            << "00000";
        QTest::newRow("Serienbrief umkehren") << "Serienbriefmarkierungumkehren1"
                                              << "SBrief"
                                              << "00100";
        // Inverts 01100 to 10011; here it is E that starts with NULL.
        QTest::newRow("alle Serienbriefe umkehren") << "alleSerienbriefmarkierungumkehren1"
                                                    << "SBrief"
                                                    << "10011";
        QTest::newRow("alle Serienbriefe zurück") << "alleSerienbriefmarkierungzurcksetzen1"
                                                  << "SBrief"
                                                  << "00000";
        QTest::newRow("alle Serienbriefe setzen") << "SerienbriefmarkierungfralleDatenstze1"
                                                  << "SBrief"
                                                  << "11111";
        // Only the second digit changes, 00100 to 01100. C is locked already and must stay so.
        QTest::newRow("Sperre umkehren") << "Sperreumkehren1"
                                         << "Sperre"
                                         << "01100";
        QTest::newRow("alle Sperren umkehren") << "alleSperrenumkehren1"
                                               << "Sperre"
                                               << "11011";
        QTest::newRow("alle Sperren zurück") << "alleSperrenzurcksetzen1"
                                             << "Sperre"
                                             << "00000";
        QTest::newRow("alle sperren") << "alleDatenstzesperren1"
                                      << "Sperre"
                                      << "11111";
        // B is set in 11000, so this toggle clears a flag, giving 10000, where the one for Marke
        // sets it.
        QTest::newRow("Serien-eMail umkehren") << "SerieneMailumkehren1"
                                               << "SEMail"
                                               << "10000";
        // Inverts 11000 to 00111, with C as the row that starts from NULL.
        QTest::newRow("alle Serien-eMails umkehren") << "alleSerieneMailumkehrhren1"
                                                     << "SEMail"
                                                     << "00111";
        QTest::newRow("alle Serien-eMails zurück") << "alleSerieneMailzurcksetzen1"
                                                   << "SEMail"
                                                   << "00000";
        // This command sets all five flags, although its name reads like the resetting one above.
        // The two differ only in the place of one "l", so take care when editing either.
        QTest::newRow("alle Serien-eMails setzen") << "alleSerieneMaizurcksetzenl1"
                                                   << "SEMail"
                                                   << "11111";
    }
    void flaggen() {
        QFETCH(QString, befehl);
        QFETCH(QString, feld);
        QFETCH(QString, danach);
        Fixture f;
        // F lives in another town and has all four flags set; a run that went beyond the list
        // would change it, whether it inverts or clears.
        f.d5().exec(R"(INSERT INTO Kunden (Name, Ort, Marke, SBrief, Sperre, SEMail) VALUES
            ('A', 'Köln', 1, 0, 0, 1), ('B', 'Köln', 0, 1, 0, 1), ('C', 'Köln', 1, 1, 1, NULL),
            ('D', 'Köln', NULL, 0, 0, 0), ('E', 'Köln', 0, NULL, 0, 0), ('F', 'Bonn', 1, 1, 1, 1))");
        f.oeffne();
        // Limits the list to the five rows from Köln and fixes their order, on which the digits of
        // the expected state rely. The step after it moves from A to B.
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM Kunden WHERE Ort = 'Köln' ORDER BY Name"));
        f.q().next();
        // Read before the command, but only its last entry is used: F has to look the same
        // afterwards.
        const QStringList vorher = f.spalte(feld);
        f.befehl(befehl.toLatin1());
        QCOMPARE(f.msgs.texts(), QStringList());
        QStringList erwartet;
        // Turns digit i into the row's text, so "01011" becomes A=0, B=1, C=0, D=1, E=1.
        for (int i = 0; i < 5; ++i)
            erwartet << QString("%1=%2").arg(QChar('A' + i)).arg(danach[i]);
        erwartet << vorher.last(); // outside the list
        QCOMPARE(f.spalte(feld), erwartet);
        // A toggle keeps the row current; a run over all ends on the first row.
        const bool einzeln = befehl.endsWith("umkehren1") && !befehl.startsWith("alle");
        QCOMPARE(f.q().fieldByName("Name").asString(), einzeln ? QString("B") : QString("A"));
        QCOMPARE(f.q().recordCount(), 5);
    }

    // A toggle that empties a flag view gives way to the whole file; without the right nothing changes.
    void flaggeLeertAnsichtUndRecht() {
        Fixture f;
        f.adressen({"A", "B", "C"});
        f.d5().exec("UPDATE Kunden SET Marke = 1 WHERE Name = 'B'");
        f.oeffne();
        // Narrows the list to the marked addresses, which is B alone. Taking away its mark then
        // leaves the view without a row.
        f.w->action("allemarkierten1")->trigger();
        QCOMPARE(f.q().recordCount(), 1);
        f.befehl("Markierenumkehren1");
        QCOMPARE(f.msgs.texts(), QStringList{"Es liegen keine entsprechenden Daten vor."});
        // The full file is back with 3 rows, so the user does not end up on an empty list.
        QCOMPARE(f.q().recordCount(), 3);
        QCOMPARE(f.wert("SELECT COUNT(*) FROM Kunden WHERE Marke = 1").toInt(), 0);

        f.msgs.clear();
        // Logged in without a single right: the command must stop before it writes, which the
        // count of locked rows confirms.
        f.anmelden("Anna", {});
        f.befehl("alleDatenstzesperren1");
        QCOMPARE(f.msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(f.wert("SELECT COUNT(*) FROM Kunden WHERE Sperre = 1").toInt(), 0);
    }

    // 1,000 listed rows with progress; a cancel keeps the batches done and says how many rows were done.
    void alleTausendUndAbbruch() {
        Fixture f;
        // Empties the table, fills it with n numbered rows in one recursive statement and opens
        // the file again, so that the list knows the new rows.
        const auto zeilen = [&](int n) {
            f.d5().exec("DELETE FROM Kunden");
            f.d5().exec(
                QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO Kunden (Name, Adr1Lfdnr) SELECT 'N' || i, i FROM n")
                    .arg(n));
            f.oeffne();
        };
        zeilen(1000);
        {
            // Lives in its own block, so this replacement has ended before the cancelling one
            // further down is set up.
            Fortschritte p;
            f.befehl("alleDatenstzesperren1");
            QCOMPARE(f.wert("SELECT COUNT(*) FROM Kunden WHERE Sperre = 1").toInt(), 1000);
            QCOMPARE(p.laeufe.size(), size_t(1));
            // The last reported step has to reach the total; a run that reported only full batches
            // could stop short of it.
            QCOMPARE(p.laeufe[0]->steps.last(), 1000);
            QCOMPARE(p.laeufe[0]->total, 1000);
            QCOMPARE(f.msgs.texts(), QStringList());
        }
        // Large enough for several batches.
        zeilen(25000);
        // Asks for the cancel once 10000 rows are done. The exact end depends on the batch size,
        // so the test accepts any count from there to below 25000.
        Fortschritte p(10000);
        f.befehl("alleSperrenumkehren1");
        // Sperre starts unset in every row, so inverting turns each handled row to 1 and the count
        // of ones is the number of rows done.
        const int erledigt = f.wert("SELECT COUNT(*) FROM Kunden WHERE Sperre = 1").toInt();
        QVERIFY2(erledigt >= 10000 && erledigt < 25000, qPrintable(QString::number(erledigt)));
        QCOMPARE(f.msgs.texts(), QStringList{listenlauf::abbruchText(erledigt, 25000)});
        // Counts with German grouping.
        QVERIFY(f.msgs.texts().first().startsWith(QString("Abgebrochen: %1.%2 von 25.000 Adressen")
                                                      .arg(erledigt / 1000)
                                                      .arg(erledigt % 1000, 3, 10, QChar('0'))));
    }

    void kundennummer_data() {
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<bool>("vergeben");
        QTest::addColumn<QString>("form"); // as stored and named in the message
        QTest::newRow("frei") << "K-100" << false << "K-100";
        QTest::newRow("eine andere hat sie") << "K-2" << true << "K-2";
        QTest::newRow("andere Schreibweise") << "k-2" << true << "k-2";
        // Stored is "mü-7", so ignoring case must also work for umlauts, which a comparison for
        // ASCII letters alone would not do.
        QTest::newRow("Umlaut in anderer Schreibweise") << "MÜ-7" << true << "MÜ-7";
        // Entering the number that the address already has is refused like any other taken number.
        QTest::newRow("die eigene") << "K-1" << true << "K-1";
        // K-9 belongs to D in Bonn, which the list does not show. The check has to ask the whole
        // file.
        QTest::newRow("nur außerhalb der Liste") << "K-9" << true << "K-9";
        QTest::newRow("Leerzeichen davor") << " K-2" << true << "K-2";
        QTest::newRow("Leerzeichen danach") << "K-2 " << true << "K-2";
        // An A followed by a combining diaeresis looks like the stored "Äpfel" but has other code
        // points; both sides must be brought to the composed form before comparing.
        QTest::newRow("zerlegtes Ä, gespeichert zusammengesetzt")
            << QString("A\u0308pfel") << true << "Äpfel";
        // The blanks are removed before the number is stored, not just for the comparison.
        QTest::newRow("frei, ohne Leerzeichen gespeichert") << " K-100 " << false << "K-100";
        QTest::newRow("frei, zusammengesetzt gespeichert") << QString("O\u0308-3") << false << "Ö-3";
        // The first letter is the Cyrillic one, which only looks like a Latin K. It is a different
        // character, so the number is free beside K-2.
        QTest::newRow("andere Schrift bleibt anders") << QString("\u041A-2") << false << QString("\u041A-2");
    }
    void kundennummer() {
        QFETCH(QString, eingabe);
        QFETCH(bool, vergeben);
        QFETCH(QString, form);
        Fixture f;
        f.d5().exec(R"(INSERT INTO Kunden (Name, KdNr, Ort) VALUES ('A', 'K-1', 'Köln'), ('B', 'K-2', 'Köln'),
            ('C', 'mü-7', 'Köln'), ('D', 'K-9', 'Bonn'), ('E', 'Äpfel', 'Bonn'))");
        f.oeffne();
        // D and E stay outside the list, and A becomes the current address whose number the dialog
        // changes.
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM Kunden WHERE Ort = 'Köln' ORDER BY Name"));
        ui::testing::DialogScript s;
        QString alt;
        bool offen = false;
        s.on("TNewKdNr1", [&](QDialog* d) {
            alt = d->findChild<QLineEdit*>("AdvEdit1")->text();
            d->findChild<QLineEdit*>("AdvEdit2")->setText(eingabe);
            SCREENSHOT_CHECK(d, "TNewKdNr1");
            d->findChild<QPushButton*>("BtnSp1")->click();
            // Read straight after the click: a refused number leaves the dialog on screen for
            // another try, an accepted one closes it.
            offen = d->isVisible();
        });
        f.befehl("MBAenderKd1");
        QCOMPARE(alt, QString("K-1"));
        QCOMPARE(offen, vergeben);
        // The message names the number in its cleaned form, for example <K-2> for the input "
        // K-2".
        QCOMPARE(f.msgs.texts(),
                 vergeben ? QStringList{"Die Nummer <" + form + "> ist schon vorhanden!"} : QStringList());
        QCOMPARE(f.wert("SELECT KdNr FROM Kunden WHERE Name = 'A'").toString(), vergeben ? "K-1" : form);
        // Five different numbers before and after, whether the new one was taken over or refused:
        // no number may end up on two addresses.
        QCOMPARE(f.wert("SELECT COUNT(DISTINCT KdNr) FROM Kunden").toInt(), 5);
    }

    // An address file made before the index of the numbers stored otherwise gets it when the main
    // window opens it; the check still finds a number stored with blanks around it.
    void kundennummerAlteDatei() {
        Fixture f;
        // Takes the file back to the state without this index. The dot joins table and index name,
        // so the quotes are needed; indexExists below gets the two parts separately.
        f.d5().exec(R"(DROP INDEX "Kunden.KdNr-Andere")");
        QStringList namen;
        for (int i = 1; i <= 300; ++i)
            namen << QString("N%1").arg(i, 3, 10, QChar('0'));
        f.adressen(namen);
        f.d5().exec("UPDATE Kunden SET KdNr = 'K-' || Lfdnr");
        // Address 7 gets its number with blanks around it, so a plain comparison with "K-7" would
        // not find it.
        f.d5().exec("UPDATE Kunden SET KdNr = ' K-7 ' WHERE Lfdnr = 7");
        f.oeffne();
        // The index is built in the background after opening; without waiting, the check for its
        // existence could come too early.
        db::waitForBackgroundIndexes();
        QVERIFY(f.d5().indexExists("Kunden", "KdNr-Andere"));
        ui::testing::DialogScript s;
        s.on("TNewKdNr1", [&](QDialog* d) {
            // Differs from the stored " K-7 " in case and in the blanks, so both differences have
            // to be bridged at once. The current address is another one, N001.
            d->findChild<QLineEdit*>("AdvEdit2")->setText("k-7");
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        f.befehl("MBAenderKd1");
        QCOMPARE(f.msgs.texts(), QStringList{"Die Nummer <k-7> ist schon vorhanden!"});
    }

    // A text that is no date is refused with a message and the dialog stays open; a date is written
    // into the current address and shown at once.
    void letzterBesuch() {
        Fixture f;
        f.adressen({"A", "B"});
        f.oeffne();
        // Moves to B, so that a command writing to the first row instead of the current one would
        // be noticed.
        f.q().last();
        ui::testing::DialogScript s;
        QStringList alt;
        QList<bool> offen;
        s.on("TChangeLBesuch1", [&](QDialog* d) {
            alt << d->findChild<QLineEdit*>("AdvEdit1")->text();
            auto* neu = d->findChild<QLineEdit*>("AdvEdit2");
            // The field for the new date comes filled with today's date, while the old one is
            // empty because B has no visit yet.
            QCOMPARE(neu->text(), QDate::currentDate().toString("dd.MM.yyyy"));
            SCREENSHOT_CHECK(d, "TChangeLBesuch1");
            // All three texts go through the same open dialog. The first has the shape of a date
            // but names no day, the second is a word, the third is a short form that has to be
            // accepted.
            for (const char* text : {"31.02.2026", "gestern", "7.3.26"}) {
                neu->setText(text);
                d->findChild<QPushButton*>("BtnOk1")->click();
                offen << d->isVisible();
            }
        });
        f.befehl("MBADRlBesu1");
        QCOMPARE(alt, QStringList{""});
        QCOMPARE(offen, (QList<bool>{true, true, false}));
        QCOMPARE(f.msgs.texts().size(), 2);
        QVERIFY(f.msgs.texts()[0].startsWith("\"31.02.2026\" ist kein gültiges Datum."));
        QCOMPARE(f.msgs.shown()[1].type, ui::MsgType::Error);
        // The short year is read as 2026, and the column holds the date in ISO form: "7.3.26"
        // becomes 2026-03-07.
        QCOMPARE(f.wert("SELECT LBesuch FROM Kunden WHERE Name = 'B'").toString(), QString("2026-03-07"));
        // COUNT over a column skips NULL, so 1 means that no other address received a date.
        QCOMPARE(f.wert("SELECT COUNT(LBesuch) FROM Kunden").toInt(), 1);
        QCOMPARE(f.q().fieldByName("Name").asString(), QString("B"));
        QCOMPARE(f.q().fieldByName("LBesuch").asDate(), QDate(2026, 3, 7));
    }

    // Menu dial: the number as stored on the clipboard and the dialler started without arguments;
    // card buttons: the digits as a tel: address; mail and web through their addresses. Every one asks
    // the right of its menu item.
    void waehlenMailWeb_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("url");       // opened
        QTest::addColumn<QString>("gestartet"); // program started
        QTest::addColumn<QString>("ablage");    // clipboard afterwards
        QTest::addColumn<int>("recht");
        // The dialler gets no argument; the number travels over the clipboard with its blanks and
        // signs. In the last columns, "alt" means an untouched clipboard, and 13, 14 and 15 are
        // the rights for dialling, mail and web.
        QTest::newRow("Fon 1 über Wählprogramm") << "Fon11"
                                                 << ""
                                                 << "/opt/waehler"
                                                 << "0221 / 12-34 5" << 13;
        QTest::newRow("Mobil 2 über Wählprogramm") << "Mobil21"
                                                   << ""
                                                   << "/opt/waehler"
                                                   << "+49 (0)171 999" << 13;
        // The address has no second number: no message, nothing started, and the clipboard keeps
        // its old text.
        QTest::newRow("Fon 2 leer") << "Fon21"
                                    << ""
                                    << ""
                                    << "alt" << 13;
        // The card button hands over a tel: address instead of starting the dialler, so blanks,
        // slash and hyphen are dropped.
        QTest::newRow("Karte Fon 1") << "SpeedButton2"
                                     << "tel:022112345"
                                     << ""
                                     << "alt" << 13;
        // The plus sign is kept, but the bracketed 0 is left out: "+49 (0)171 999" becomes
        // +49171999, as that 0 is not dialled after a country code.
        QTest::newRow("Karte Mobil 2") << "SpeedButton5"
                                       << "tel:+49171999"
                                       << ""
                                       << "alt" << 13;
        QTest::newRow("eMail 1") << "eMail11"
                                 << "mailto:info@firma.de"
                                 << ""
                                 << "alt" << 14;
        QTest::newRow("Karte eMail 1") << "SpeedButton6"
                                       << "mailto:info@firma.de"
                                       << ""
                                       << "alt" << 14;
        // Stored without a scheme, which is put in front before the address is opened.
        QTest::newRow("Internet 1") << "Internet11"
                                    << "http://www.firma.de"
                                    << ""
                                    << "alt" << 15;
        QTest::newRow("Karte Internet 2") << "SpeedButton9"
                                          << "http://www.beispiel.de"
                                          << ""
                                          << "alt" << 15;
        QTest::newRow("Ansprechpartner eMail 2") << "SpeedButton29"
                                                 << "mailto:eva@firma.de"
                                                 << ""
                                                 << "alt" << 14;
        // Comes from the contact person's row and already has its scheme, which must remain as it
        // is.
        QTest::newRow("Ansprechpartner Internet 1") << "SpeedButton26"
                                                    << "https://eva.example"
                                                    << ""
                                                    << "alt" << 15;
    }
    void waehlenMailWeb() {
        QFETCH(QString, befehl);
        QFETCH(QString, url);
        QFETCH(QString, gestartet);
        QFETCH(QString, ablage);
        QFETCH(int, recht);
        Fixture f;
        f.d5().exec(R"(INSERT INTO Kunden (Name, Adr1Lfdnr, Fon1, Mobil2, EMail1, Internet1, Internet2)
            VALUES ('A', 1, '0221 / 12-34 5', '+49 (0)171 999', 'info@firma.de', 'www.firma.de', 'beispiel.de'))");
        f.d4().exec(R"(INSERT INTO Kundenas (Name, Adr1Lfdnr, ALfdnr, eMail2, Internet1)
            VALUES ('Eva', 1, 1, 'eva@firma.de', 'https://eva.example'))");
        f.w->datenbanken().TdbDatabase3.exec("UPDATE a1stamm1 SET WHilfe = '/opt/waehler'");
        // The path was written by SQL past the open settings table, so that table has to be read
        // again to see it.
        DM1->tblStamm1.refresh();
        f.oeffne();
        QGuiApplication::clipboard()->setText("alt");
        // The refusal comes first. It must leave the clipboard at "alt", because the second pass
        // compares against that text for the commands that do not copy.
        for (bool mitRecht : {false, true}) {
            // A new recorder for each pass, so the second one does not count anything from the
            // first.
            shell::testing::ShellRecorder rec;
            f.msgs.clear();
            f.anmelden("Anna", mitRecht ? QList<int>{recht} : QList<int>{});
            f.befehl(befehl.toLatin1());
            if (!mitRecht) {
                QCOMPARE(f.msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
                QVERIFY(rec.urls().isEmpty() && rec.started().isEmpty());
                continue;
            }
            QCOMPARE(f.msgs.texts(), QStringList());
            QCOMPARE(rec.urls(), url.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(url)});
            QCOMPARE(rec.started().size(), gestartet.isEmpty() ? 0 : 1);
            if (!gestartet.isEmpty()) {
                QCOMPARE(rec.started()[0].program, gestartet);
                QCOMPARE(rec.started()[0].arguments, QStringList());
            }
            QCOMPARE(QGuiApplication::clipboard()->text(), ablage);
        }
    }

    // Without a dialler in the settings the menu dial only puts the number on the clipboard.
    void waehlenOhneWaehlprogramm() {
        Fixture f;
        f.d5().exec("INSERT INTO Kunden (Name, Fon2) VALUES ('A', '030/123')");
        // The settings are left as the fixture made them, with no dialler entered.
        f.oeffne();
        shell::testing::ShellRecorder rec;
        f.befehl("Fon21");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("030/123"));
        QVERIFY(rec.started().isEmpty() && rec.urls().isEmpty());
        QCOMPARE(f.msgs.texts(), QStringList());
    }

    // The menu dial hands the number over as stored, blanks around it included; blanks alone are no
    // number.
    void waehlenWieGespeichert() {
        Fixture f;
        // Fon1 has blanks on both ends, Fon2 consists of three blanks only and has to be treated
        // like an empty field.
        f.d5().exec("INSERT INTO Kunden (Name, Fon1, Fon2) VALUES ('A', '  0221 / 12-34 5 ', '   ')");
        f.oeffne();
        shell::testing::ShellRecorder rec;
        f.befehl("Fon11");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("  0221 / 12-34 5 "));
        // Puts a known text back, since the first command has just filled the clipboard; only so
        // can the second be seen to leave it alone.
        QGuiApplication::clipboard()->setText("alt");
        f.befehl("Fon21");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("alt"));
        QVERIFY(rec.started().isEmpty() && rec.urls().isEmpty());
        QCOMPARE(f.msgs.texts(), QStringList());
    }

    // Links that collide and disagree: every address keeps its own rows, under its key afterwards.
    void neuVerknuepfen() {
        Fixture f;
        // Lfdnr/Adr1Lfdnr: 1/1; 2/3 and 3/2 swapped; 4/12 (12 is no key); 5/0 unnumbered; 6/6 and 8/6
        // share 6; 7/7.
        f.d5().exec(R"(INSERT INTO Kunden (Lfdnr, Name, Adr1Lfdnr) VALUES (1, 'A', 1), (2, 'B', 3),
            (3, 'C', 2), (4, 'D', 12), (5, 'E', 0), (6, 'F', 6), (7, 'G', 7), (8, 'H', 6))");
        // Fills one dependent table. "Nn" has no second link column, so its rows come with one
        // value less, and the text goes into Name for "Nn" and "as" and into Text otherwise.
        const auto dazu = [&](const QString& suffix, const QString& werte) {
            const bool alfdnr = suffix != "Nn";
            f.d4().exec(QString("INSERT INTO \"Kunden%1\" (Adr1Lfdnr, %2 %3) VALUES %4")
                            .arg(suffix, alfdnr ? "ALfdnr," : "",
                                 suffix == "Nn"   ? "Name"
                                 : suffix == "as" ? "Name"
                                                  : "Text",
                                 werte));
        };
        // Each row is labelled after its owner. B and C have swapped numbers, so 3 must become 2
        // while 2 becomes 3; updating one after the other would mix their rows. In d2 the columns
        // disagree, 7 against 12, and 99 belongs to no address.
        for (const QString& s : {"ko", "do", "uz"})
            dazu(s, "(1, 1, 'a'), (3, 3, 'b'), (2, 2, 'c'), (12, 12, 'd'), (7, 12, 'd2'), (0, 0, 'e'), "
                    "(6, 6, 'f'), (7, 7, 'g'), (99, 99, 'weg'), (7, 50, 'weg2')");
        // The same cases for the contact persons, with fewer rows: again the swapped pair, and one
        // row whose two columns disagree.
        dazu("as", "(3, 3, 'b'), (2, 2, 'c'), (7, 12, 'd2'), (0, 0, 'e'), (7, 7, 'g')");
        f.d4().exec(
            "INSERT INTO KundenNn (Adr1Lfdnr, Name) VALUES (3, 'b'), (2, 'c'), (12, 'd'), (99, 'weg')");
        // Set too low on purpose. The run has to raise the counter to 8, the highest key, or later
        // numbers would collide.
        f.d4().exec("UPDATE Kundennr SET Nummer = 3");
        f.oeffne();
        f.befehl("NebenSync1");
        QCOMPARE(f.msgs.texts(), QStringList{"...fertig..."});
        QCOMPARE(f.spalte("Adr1Lfdnr"),
                 (QStringList{"A=1", "B=2", "C=3", "D=4", "E=5", "F=6", "G=7", "H=8"}));
        // Contacts and documents also move by a disagreeing ALfdnr, and lose a row whose ALfdnr lies above
        // the highest number; sales rows go by their link alone.
        const QStringList erwartet{"1/1:a", "2/2:b", "3/3:c", "4/4:d", "4/4:d2", "0/0:e", "6/6:f", "7/7:g"};
        auto sortiert = [](QStringList l) {
            l.sort();
            return l;
        };
        QCOMPARE(f.neben("ko"), sortiert(erwartet));
        QCOMPARE(f.neben("do"), sortiert(erwartet));
        // Here d2 and weg2 stay with address 7 in spite of 12 and 50 in the second column. The row
        // with link 99 goes, as no address has that number.
        QCOMPARE(f.neben("uz"), sortiert({"1/1:a", "2/2:b", "3/3:c", "4/4:d", "7/12:d2", "0/0:e", "6/6:f",
                                          "7/7:g", "7/50:weg2"}));
        QCOMPARE(f.neben("as", "Name"), sortiert({"2/2:b", "3/3:c", "4/4:d2", "0/0:e", "7/7:g"}));
        QCOMPARE(f.neben("Nn", "Name", false), sortiert({"2/0:b", "3/0:c", "4/0:d"}));
        QCOMPARE(f.d4().scalar("SELECT Nummer FROM Kundennr").toInt(), 8);
        QCOMPARE(HilfsZahl, 8);
        // A second run changes nothing.
        f.msgs.clear();
        // The state after the first run is the yardstick: with all links equal to the keys there
        // must be nothing left to move.
        const QStringList ko = f.neben("ko");
        f.befehl("NebenSync1");
        QCOMPARE(f.neben("ko"), ko);
        QCOMPARE(f.msgs.texts(), QStringList{"...fertig..."});
    }

    // The address with key 1 keeps its link number unless another address has that number as its key.
    void neuVerknuepfenErsteAdresse_data() {
        QTest::addColumn<int>("link1");
        QTest::addColumn<int>("danach");
        // The keys in the file are 1 and 2, so 20 collides with nothing and A may keep it.
        QTest::newRow("frei") << 20 << 20;
        // 2 is the key of B, so A has to give it up and gets its own key, 1.
        QTest::newRow("Schlüssel einer anderen") << 2 << 1;
    }
    void neuVerknuepfenErsteAdresse() {
        QFETCH(int, link1);
        QFETCH(int, danach);
        Fixture f;
        f.d5().exec("INSERT INTO Kunden (Lfdnr, Name, Adr1Lfdnr) VALUES (1, 'A', :l), (2, 'B', 2)",
                    {{":l", link1}});
        f.d4().exec("INSERT INTO Kundenko (Adr1Lfdnr, ALfdnr, Text) VALUES (:l, :l, 'a'), (2, 2, 'b')",
                    {{":l", link1}});
        f.oeffne();
        f.befehl("NebenSync1");
        QCOMPARE(f.spalte("Adr1Lfdnr"), (QStringList{QString("A=%1").arg(danach), "B=2"}));
        // With link 2, both rows already carried B's number, and nothing tells whose "a" was: both
        // stay at 2. With link 20, A keeps its row as "20/20:a".
        const QStringList ko =
            link1 == 2 ? QStringList{"2/2:a", "2/2:b"} : QStringList{"2/2:b", QString("%1/%1:a").arg(danach)};
        QCOMPARE(f.neben("ko"), ko);
    }

    // A missing dependent table stops the run before anything changes; so does a cancel.
    void neuVerknuepfenFehltOderAbbruch() {
        Fixture f;
        f.d5().exec("INSERT INTO Kunden (Lfdnr, Name, Adr1Lfdnr) VALUES (1, 'A', 1), (2, 'B', 9)");
        f.d4().exec("INSERT INTO Kundenko (Adr1Lfdnr, ALfdnr, Text) VALUES (9, 9, 'b')");
        f.oeffne();
        {
            // Cancels before the first row. The file does have something to correct, B's link 9 on
            // key 2, so a run that wrote regardless would show.
            Fortschritte p(0);
            f.befehl("NebenSync1");
            QCOMPARE(f.msgs.texts(),
                     QStringList{"Abgebrochen: Die Nebendateien wurden nicht synchronisiert; es "
                                 "wurde nichts geändert."});
        }
        f.msgs.clear();
        // Only one of the dependent tables is taken away; the others could still be processed, but
        // the run has to refuse as a whole.
        f.d4().exec("DROP TABLE Kundenuz");
        f.befehl("NebenSync1");
        QCOMPARE(f.msgs.texts(),
                 QStringList{"Datei Kundenuz nicht gefunden\n\nDie Nebendateien der Adressdatei "
                             "Kunden wurden nicht synchronisiert; es wurde nichts geändert."});
        // Checked once after both attempts: link 9 on the address and on its contact shows that
        // neither of them changed anything.
        QCOMPARE(f.spalte("Adr1Lfdnr"), (QStringList{"A=1", "B=9"}));
        QCOMPARE(f.neben("ko"), QStringList{"9/9:b"});
    }

    // The note and the "Sonstiges" text of the listed addresses only, found by their link numbers;
    // the question defaults to "Nein".
    void zusatzZuruecksetzen_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("frage");
        // The names cross over: the command for "Notiz" works on column Notiz2.
        QTest::newRow("Notiz") << "FeldNotizfrallesichtbarenAdressenzurcksetzen1"
                               << "Notiz2"
                               << "...Feld Notiz für alle sichtbaren Adressen zurücksetzen?...";
        // And the one for "Sonstiges" works on column Notiz.
        QTest::newRow("Sonstiges") << "FeldSonstigesfrallesichbarenAdressenzurcksetzen1"
                                   << "Notiz"
                                   << "...Feld Sonstiges für alle sichtbaren Adressen zurücksetzen?...";
    }
    void zusatzZuruecksetzen() {
        QFETCH(QString, befehl);
        QFETCH(QString, feld);
        QFETCH(QString, frage);
        Fixture f;
        // Keys and link numbers differ on purpose; C and E are unnumbered.
        f.d5().exec(R"(INSERT INTO Kunden (Lfdnr, Name, Ort, Adr1Lfdnr) VALUES (1, 'A', 'Köln', 11),
            (2, 'B', 'Köln', 12), (3, 'C', 'Köln', 0), (4, 'D', 'Bonn', 14), (5, 'E', 'Bonn', 0))");
        // Links 11 and 12 belong to the listed A and B. Rows 1 and 2 carry their keys instead, so
        // a reset that mixed up key and link number would wipe x and y rather than a and b.
        f.d4().exec(QString(R"(INSERT INTO Kundenzu (Adr1Lfdnr, %1) VALUES (11, 'a'), (12, 'b'), (0, 'c'),
            (14, 'd'), (1, 'x'), (2, 'y'))")
                        .arg(feld));
        f.oeffne();
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM Kunden WHERE Ort = 'Köln'"));
        // Joins the column in key order into one text. A NULL would show as "-", so the expected
        // "cdxy" also says that the reset fields do not come back as NULL.
        const QString inhalt =
            QString("SELECT group_concat(IFNULL(%1, '-'), '') FROM (SELECT %1 FROM Kundenzu "
                    "ORDER BY Lfdnr)")
                .arg(feld);
        // No answer is queued for this call, so the default button decides and all six texts must
        // survive.
        f.befehl(befehl.toLatin1()); // Enter: "Nein"
        QCOMPARE(f.msgs.shown().size(), 1);
        QCOMPARE(f.msgs.shown()[0].text, frage);
        QCOMPARE(f.msgs.shown()[0].defaultButton, int(ui::mbNo));
        QCOMPARE(f.d4().scalar(inhalt).toString(), QString("abcdxy"));
        f.msgs.clear();
        // The answer is queued before the command, since the question is put while fuehreAus is
        // running.
        f.msgs.answer(ui::mrOk);
        f.befehl(befehl.toLatin1());
        QCOMPARE(f.msgs.texts(), (QStringList{frage, "...fertig..."}));
        QCOMPARE(f.d4().scalar(inhalt).toString(), QString("cdxy"));
    }

    // Contacts of the current, all listed or all marked addresses, by link number, after a question
    // that defaults to "Nein" and with the right that deleting contacts asks on the tab.
    void kontakteLoeschen_data() {
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<QString>("aktuell"); // the current address
        QTest::addColumn<QString>("meldung"); // after the question
        QTest::addColumn<QString>("bleiben"); // contacts left, by text
        // A has link number 11 and four contacts under it; all of them go and the other three rows
        // remain.
        QTest::newRow("aktuelle") << "KDelaktuelleAdresse1"
                                  << "A"
                                  << "\t\t...fertig...\n\nes wurden 4 Kontakte gelöscht"
                                  << "b c0 d";
        // C has no link number, so the contact under 0 cannot be taken as C's. The expected
        // message is empty because the test leaves its loop before comparing it.
        QTest::newRow("aktuelle ohne Nummer") << "KDelaktuelleAdresse1"
                                              << "C"
                                              << ""
                                              << "a a a a b c0 d";
        // A's four and B's one make 5. C is listed but has no number and is reported as skipped; D
        // is not in the list.
        QTest::newRow("alle sichtbaren")
            << "DelAlleKont1"
            << "A"
            << "\t\t...fertig...\n\nes wurden 5 Kontakte gelöscht\n\n1 Adressen ohne "
               "laufende Nummer wurden übersprungen."
            << "c0 d";
        // Of the listed addresses B and C are marked: B loses one contact, C is skipped. D is
        // marked too, but outside the list, so its contact stays.
        QTest::newRow("alle markierten")
            << "DelAlleMarkKont1"
            << "A"
            << "\t\t...fertig...\n\nes wurden 1 Kontakte gelöscht\n\n1 Adressen ohne "
               "laufende Nummer wurden übersprungen."
            << "a a a a c0 d";
    }
    void kontakteLoeschen() {
        QFETCH(QString, befehl);
        QFETCH(QString, aktuell);
        QFETCH(QString, meldung);
        QFETCH(QString, bleiben);
        Fixture f;
        f.d5().exec(R"(INSERT INTO Kunden (Lfdnr, Name, Ort, Adr1Lfdnr, Marke) VALUES (1, 'A', 'Köln', 11, 0),
            (2, 'B', 'Köln', 12, 1), (3, 'C', 'Köln', 0, 1), (4, 'D', 'Bonn', 14, 1))");
        f.d4().exec(R"(INSERT INTO Kundenko (Adr1Lfdnr, ALfdnr, Text) VALUES (11, 11, 'a'), (11, 11, 'a'),
            (11, 11, 'a'), (11, 11, 'a'), (12, 12, 'b'), (0, 0, 'c0'), (14, 14, 'd'))");
        // Asks the database anew on each call and joins the texts in sorted order, so it can be
        // used before and after the deletion.
        const auto rest = [&] {
            return f.d4()
                .scalar("SELECT group_concat(Text, ' ') FROM (SELECT Text FROM Kundenko ORDER BY Text)")
                .toString();
        };
        f.oeffne();
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM Kunden WHERE Ort = 'Köln' ORDER BY Name"));
        QVERIFY(f.q().locate("Name", aktuell));
        // Without the right of the contacts tab: refused.
        f.anmelden("Anna", {});
        f.befehl(befehl.toLatin1());
        QCOMPARE(f.msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        // Right 102 alone has to be enough for all the variants of the command.
        f.anmelden("Anna", {102});
        // "Nein" first (the default), then OK.
        for (int antwort : {int(ui::mrNo), int(ui::mrOk)}) {
            f.msgs.clear();
            f.msgs.answer(antwort);
            f.befehl(befehl.toLatin1());
            // Without a number the command stops with a notice and asks nothing, so there is no
            // question to check and no second round.
            if (aktuell == "C") {
                QCOMPARE(f.msgs.texts().size(), 1);
                QVERIFY(f.msgs.texts()[0].startsWith("Die aktuelle Adresse hat keine laufende Nummer"));
                break;
            }
            QCOMPARE(f.msgs.shown()[0].type, ui::MsgType::Confirmation);
            QCOMPARE(f.msgs.shown()[0].defaultButton, int(ui::mbNo));
            if (antwort == ui::mrNo) {
                QCOMPARE(f.msgs.shown().size(), 1);
                QCOMPARE(rest(), QString("a a a a b c0 d"));
            } else {
                // The first text is the question itself; only what follows it is compared with the
                // expected message.
                QCOMPARE(f.msgs.texts().mid(1), QStringList{meldung});
            }
        }
        QCOMPARE(rest(), bleiben);
    }

    // The field dialogs get their tables prepared and the list back on its first row; "Dokumente" works on
    // the documents of the whole file.
    void feldinhaltDialoge() {
        Fixture f;
        f.adressen({"A", "B", "C"});
        f.d4().exec(
            "INSERT INTO Kundendo (Adr1Lfdnr, ALfdnr, Text) VALUES (1, 1, 'x'), (2, 2, 'y'), (3, 3, 'z')");
        f.oeffne();
        QStringList gesehen;
        Attrappen fenster;
        fenster.add("TCNFeld2", [&](const Fensterregister::Aufruf& a) {
            gesehen << a.caption << QString::number(DM1->tblTable2.recordCount());
            return 0;
        });
        // Records whether the group table is open as a number, hence "1" in the expected list;
        // this window is called without a caption.
        fenster.add("TChangeNGruppe1", [&](const Fensterregister::Aufruf& a) {
            gesehen << a.caption << QString::number(DM1->tblGruppe1.active());
            return 0;
        });
        for (const char* befehl : {"Dokumente1", "nachGruppe1"}) {
            // Starts from the last row, so that finding row 1 afterwards shows that the command
            // moved the list.
            f.q().last();
            f.befehl(befehl);
            QCOMPARE(f.q().recNo(), 1);
        }
        QCOMPARE(gesehen, (QStringList{"Dokumente", "3", "", "1"}));
        // Both tables were open while their windows ran, as the recorded values show, and have to
        // be closed again by the command.
        QVERIFY(!DM1->tblTable2.active() && !DM1->tblGruppe1.active());
        // Without its dialog a command stays inactive.
        QVERIFY(!f.w->action("Feld3")->isEnabled());
        QVERIFY(f.w->action("Dokumente1")->isEnabled());
    }

    // The resubmission of the current address gets its link number; an unnumbered address draws the
    // next one first. The running-number command's dialog finds the file's counter open.
    void wiedervorlageUndLaufendeNummer() {
        Fixture f;
        // A has link number 7 and B none. With the counter set to 7 next, the number that B draws
        // must be 8.
        f.d5().exec("INSERT INTO Kunden (Lfdnr, Name, Adr1Lfdnr) VALUES (1, 'A', 7), (2, 'B', 0)");
        f.d4().exec("UPDATE Kundennr SET Nummer = 7");
        f.oeffne();
        QList<qint64> gezeigt;
        // Starts at -1, so a window that did not open cannot be taken for a counter value.
        int zaehler = -1;
        Attrappen fenster;
        fenster.add("TWVorlage1", [&](const Fensterregister::Aufruf& a) {
            gezeigt << a.adr1Lfdnr;
            return 0;
        });
        // Has to read the counter here, inside the window, because the table is closed again once
        // the command returns.
        fenster.add("TAenderLfdnr1", [&](const Fensterregister::Aufruf&) {
            zaehler = DM1->tblNummer1.fieldByName("Nummer").asInteger();
            return 0;
        });
        f.befehl("SpeedButton20");
        // The second call runs on B. Its window must receive the freshly drawn 8 and not the 0
        // still held when the command began.
        f.q().last();
        f.befehl("SpeedButton20");
        QCOMPARE(gezeigt, (QList<qint64>{7, 8}));
        QCOMPARE(f.msgs.texts(), QStringList{});
        f.befehl("laufendeNummersetzen1");
        // The 8 drawn for B has also been written to the counter, not just to the address.
        QCOMPARE(zaehler, 8);
        QVERIFY(!DM1->tblNummer1.active());
    }

    // Who entered and who changed the address; an empty name says so.
    void werHatErfasstUndGeaendert() {
        Fixture f;
        // One name is filled in and the other is NULL, so the two buttons cover both forms of the
        // message; the missing name leaves a blank line part before the added note.
        f.d5().exec("INSERT INTO Kunden (Name, PErfasst, PGeaendert) VALUES ('A', 'Anna', NULL)");
        f.oeffne();
        f.befehl("SpeedButton13");
        f.befehl("SpeedButton19");
        QCOMPARE(f.msgs.texts(),
                 (QStringList{"dieser Datensatz wurde erfaßt von:\n Anna",
                              "dieser Datensatz wurde geändert von:\n \n...kein Eintrag vorhanden..."}));
    }
};

QTEST_MAIN(TestFeldbefehle)
#include "test_feldbefehle.moc"
