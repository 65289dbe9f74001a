// The contact cards on a real address file of a few hundred addresses, opened through the window
// register with the key in the Aufruf while the cursors they once read stand on other rows: which button
// reads which column, what it hands to the desktop (URL, dialler program, clipboard) under which right, and
// the keys.
#include "addresses/AdressFixture.h"
#include "core/Anmeldung.h"
#include "records/Kontaktkarte.h"
#include "records/Registrierung.h"

#include "Screenshots.h"
#include "core/Fensterregister.h"
#include "core/Zugriff.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/shell/Shell.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

struct Fixture : AdressFixture {
    ui::testing::MessageScript msgs;
    // Collects the URLs opened and programs started, which the tests compare as whole lists, so an
    // extra call fails as surely as a missing one.
    shell::testing::ShellRecorder shellAufrufe;

    Fixture() {
        // A failing QVERIFY returns from the constructor, so the inserts below run only once all
        // three tables are open.
        QVERIFY(OpenTabelle(DM1->tblPro1, "A1DAT", "a1pro"));
        QVERIFY(OpenTabelle(DM1->tblZgr3, "ADRDAT", "zugr1"));
        QVERIFY(OpenTabelle(DM1->tblStamm1, "ADRDAT", "a1stamm1"));
        // Abel is the address of the cards; Berg's numbers must never be used.
        d5().exec(R"(INSERT INTO Kunden (Name, Vorname, Firma1, Firma2, Land, Plz, Ort, Strasse, Fon1, Fon2,
                     Fax1, Fax2, Mobil1, Mobil2, EMail1, EMail2, Internet1, Internet2, KdNr, Adr1Lfdnr) VALUES
                     ('Berg', 'Bernd', '', '', '', '', '', '', '0999 1', '0999 2', '', '', '0999 3', '0999 4',
                      'berg@berg.de', 'b2@berg.de', 'www.berg.de', 'www.berg2.de', 'K2', 2),
                     ('Abel', 'Anna', 'Abel GmbH', 'Werk Süd', 'D', '50667', 'Köln', 'Domstraße 1',
                      '0221 / 11 22-33', '0221 44', '0221 55', '0221 66', '0171 / 22 33-44', '0172 99',
                      'anna@abel.de', 'info@abel.de', 'www.abel.de', 'abel-shop.de', 'K1', 1))");
        d4().exec(
            R"(INSERT INTO Kundenas (Vorname, Name, Abteilung, Fon1, Fon2, Mobil1, Mobil2, eMail1, eMail2,
                     Internet1, Internet2, Adr1Lfdnr, ALfdnr) VALUES
                     ('Vera', 'Vogt', 'Einkauf', '', '+49 (0)30 1234', '0160 1', '0160-2', 'vera@abel.de',
                      'einkauf@abel.de', 'www.vogt.de', 'http://www.einkauf.de', 1, 1))");
        // A few hundred other addresses and contact persons around them.
        d5().exec(R"(WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < 1300)
                     INSERT INTO Kunden (Name, Vorname, Firma1, Fon1, Mobil1, EMail1, Internet1, KdNr, Adr1Lfdnr)
                     SELECT 'Voll' || i, 'V', 'Firma ' || i, '0800 ' || i, '0170 ' || i, 'v' || i || '@voll.de',
                            'www.voll' || i || '.de', 'K' || i, i FROM n)");
        // i runs from 1001 to 1300, so these 300 persons stay clear of the link numbers 1 and 2
        // used by Abel and Berg. quelleVorbereiten relies on 1100 lying in this range.
        d4().exec(R"(WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < 1300)
                     INSERT INTO Kundenas (Vorname, Name, Abteilung, Fon1, Fon2, eMail1, eMail2, Adr1Lfdnr, ALfdnr)
                     SELECT 'P', 'Person' || i, 'Lager', '0800 ' || i, '0801 ' || i, 'p' || i || '@voll.de',
                            'q' || i || '@voll.de', i, i FROM n)");
        // The addresses went in by SQL and not through this table, so it is refreshed before a
        // test calls locate on it.
        DM1->tblAdresse1.refresh();
        // The dialler path that applies unless a test sets another; knoepfe overwrites it from its
        // data row.
        setWhilfe("/opt/wahl/waehler");
        // Drops whatever the setup reported, so that the exact comparisons with msgs.texts() see
        // the messages of the test alone.
        msgs.clear();
    }
    // The body runs before the members and the AdressFixture base are destroyed. The list also
    // names tblTable2, which only the TZeigKdDatTerm1 branch of quelleVorbereiten opens, so
    // CloseTabelle is called for it even when the test left it alone.
    ~Fixture() {
        for (db::Table* t :
             {&DM1->tblPro1, &DM1->tblZgr3, &DM1->tblStamm1, &DM1->tblTable2, &DM1->tblAdresse1})
            CloseTabelle(*t);
        DM1->tblQDatei1.close();
    }
    static db::Database& d3() { return d("ADRDAT"); }
    static db::Database& d4() { return d("NEBENDAT"); }
    static db::Database& d5() { return d("ADRESSE"); }
    // Stores the dialler path in the WHilfe column and refreshes the open tblStamm1, since the
    // write does not go through that table. An empty path stands for no dialler program.
    void setWhilfe(const QString& pfad) {
        setze("ADRDAT", "a1stamm1", {{"WHilfe", pfad}});
        DM1->tblStamm1.refresh();
    }
    // Logs "Anna" in with every right but `ohne` (0: every right).
    void anmelden(int ohne) { bearbeiterAnmelden("Anna", alleRechteAusser({ohne})); }
    // What the card's caller hands in: the file and Abel's key or link number in the Aufruf (the
    // cursors these cards once read stand on Berg), or the cursor the card reads, positioned.
    Fensterregister::Aufruf aufruf;
    // Fills the Aufruf for one card class and puts the old cursor, where there is one, on a wrong
    // row, so a card that still read the cursor would show the wrong person. The lookups by name
    // need Abel and Vogt to exist, so call this before deleting them. Class names not listed fall
    // into the last branch, the contact person's.
    void quelleVorbereiten(const QString& klasse) {
        aufruf = {};
        if (klasse == "TWVLKontaktdaten1") {
            // The resubmission list's cursor is the list window's own now: only the Aufruf reaches the card.
            aufruf.datei = "Kunden";
            // Lfdnr is not among the inserted columns, so the key is looked up by name instead of
            // being written down as a number.
            aufruf.lfdnr = d5().scalar("SELECT Lfdnr FROM Kunden WHERE Name = 'Abel'").toLongLong();
        } else if (klasse == "TKontaktdatenzeigen1") {
            // Berg has link number 2 and the Aufruf names 1, so cursor and key disagree on
            // purpose. A failed locate ends the method before the key is set.
            QVERIFY(DM1->tblAdresse1.locate("Name", "Berg"));
            aufruf.datei = "Kunden";
            // The Adr1Lfdnr the fixture gives Abel; this card is addressed by the link number, not
            // by Lfdnr like the two other address cards.
            aufruf.adr1Lfdnr = 1;
        } else if (klasse == "TZeigKdDatTerm1") {
            // The task list's second cursor once held the task's address: it stands on Berg now.
            QVERIFY(OpenTabelle(DM1->tblTable2, "ADRESSE", "Kunden"));
            // Without this check the cursor might stand on Abel by chance, and the test could no
            // longer tell a card that reads the Aufruf from one that reads the cursor.
            QVERIFY(DM1->tblTable2.locate("Name", "Berg"));
            aufruf.datei = "Kunden";
            aufruf.lfdnr = d5().scalar("SELECT Lfdnr FROM Kunden WHERE Name = 'Abel'").toLongLong();
        } else {
            // The contact-person list once held the chosen row: it stands on someone else's now.
            db::Query& q = DM1->tblQDatei1;
            // The query object is shared through DM1, so it is closed before its database and SQL
            // are changed.
            q.close();
            q.setDatabaseName("NEBENDAT");
            // Matches the one filler row with i = 1100, "Person1100" from "Lager", and so never
            // Vogt, whose link number is 1.
            q.setSql("SELECT * FROM Kundenas WHERE Adr1Lfdnr = 1100");
            q.open();
            QVERIFY(!q.isEmpty());
            aufruf.datei = "Kunden";
            // The contact person's own Lfdnr from Kundenas goes into schluessel, while datei still
            // names the address file Kunden.
            aufruf.schluessel = d4().scalar("SELECT Lfdnr FROM Kundenas WHERE Name = 'Vogt'").toLongLong();
        }
    }
    // Shows the card through the register; `tun` runs while it is open.
    void zeige(const QString& klasse, std::function<void(QDialog*)> tun) {
        // Lives only for this call, so opened() lists just the dialogs of this one showing.
        ui::testing::DialogScript dlgs;
        // The script knows a dialog by its class name without the leading T: "TZeigKundedaten1" is
        // registered as "ZeigKundedaten1".
        dlgs.on(QString(klasse).mid(1), std::move(tun));
        Fensterregister::instanz().zeige(klasse, aufruf);
        // If the card did not open, the checks inside `tun` would not run and could not fail; this
        // comparison catches that, and a second dialog as well.
        QCOMPARE(dlgs.opened(), QStringList{QString(klasse).mid(1)});
    }
};

// Puts a known text on the clipboard, so a test can tell an untouched clipboard from one the card
// wrote to.
void setzeAblage(const QString& text) {
    QApplication::clipboard()->setText(text);
}

} // namespace

// The functions ending in _data supply the rows for the test function of the same name, and each
// row runs with a Fixture of its own.
class TestKontaktkarten : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the test functions. The cards are opened by class name through the
    // register, so their classes must be registered first.
    void initTestCase() { registriereRecords(Fensterregister::instanz()); }

    // Each card fills its edits from its own source row, not from the main list's address.
    void fuellen_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("erwartet"); // edit=text
        // The resubmission card has no cursor to be misled by; its values come from Firma1,
        // Firma2, Strasse, Mobil2 and Internet2 of Abel's row.
        QTest::newRow("Wiedervorlage")
            << "TWVLKontaktdaten1"
            << "Kontaktdaten"
            << QStringList{"AdvEdit18=Abel GmbH", "AdvEdit17=Werk Süd", "AdvEdit7=Domstraße 1",
                           "AdvEdit13=0172 99", "AdvEdit1=abel-shop.de"};
        // tblAdresse1 stands on Berg here, so reading it would give "Bernd" and "Berg" instead of
        // "Anna" and "Abel".
        QTest::newRow("Umsatz") << "TKontaktdatenzeigen1"
                                << "Kontaktdaten"
                                << QStringList{"AdvEdit6=Anna", "AdvEdit2=Abel", "AdvEdit4=50667",
                                               "AdvEdit5=Köln", "AdvEdit14=anna@abel.de"};
        QTest::newRow("Aufgabe") << "TZeigKdDatTerm1"
                                 << "Kundedaten"
                                 << QStringList{"AdvEdit18=Abel GmbH", "AdvEdit8=0221 / 11 22-33",
                                                "AdvEdit10=0221 55", "AdvEdit11=0221 66", "AdvEdit3=D"};
        // AdvEdit17 holds Firma2 on the address cards but Abteilung here, hence "Einkauf". The
        // last entry has no "=" and means that the edit must be absent.
        QTest::newRow("Ansprechpartner")
            << "TZeigKundedaten1"
            << "Ansprechpartner"
            << QStringList{"AdvEdit17=Einkauf", "AdvEdit6=Vera", "AdvEdit9=+49 (0)30 1234",
                           "AdvEdit15=einkauf@abel.de", "AdvEdit18"};
    }
    void fuellen() {
        QFETCH(QString, klasse);
        QFETCH(QString, caption);
        QFETCH(QStringList, erwartet);
        Fixture f;
        f.quelleVorbereiten(klasse);
        // The lambda runs inside zeige while the card is open, so it may capture the local
        // variables by reference. A failed check in it leaves only the lambda.
        f.zeige(klasse, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), caption);
            for (const QString& e : erwartet) {
                // "AdvEdit18=Abel GmbH" gives two parts, the bare "AdvEdit18" just one. Only the
                // first two parts are used, so an expected text must not contain "=" itself.
                const QStringList teile = e.split('=');
                auto* edit = d->findChild<QLineEdit*>(teile[0]);
                if (teile.size() == 1) {
                    QVERIFY2(!edit, qPrintable(teile[0])); // the contact-person card has no firm line
                    continue;
                }
                // Stops before the pointer is used when the card has no edit of that name.
                QVERIFY2(edit, qPrintable(teile[0]));
                QCOMPARE(edit->text(), teile[1]);
                QVERIFY(edit->isReadOnly());
            }
            // The card opens with the focus on the OK button, not in the first field, which the
            // key test also builds on.
            QCOMPARE(d->focusWidget(), d->findChild<QPushButton*>("BtnOk1"));
        });
    }

    // A button of a card → what it opens or starts, and what lies on the clipboard afterwards.
    void knoepfe_data() {
        // The first two columns pick card and button, the next five change the conditions, and the
        // last four say what must be observed. "vorher" in ablage means that the card left the
        // clipboard alone.
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("tabelle"); // where the column's value is set, "" for none
        QTest::addColumn<QString>("spalte");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<int>("ohneRecht"); // the right the editor lacks, 0: all rights
        QTest::addColumn<QString>("whilfe");
        QTest::addColumn<QString>("url");      // URL opened, "" for none
        QTest::addColumn<QString>("programm"); // program started, "" for none
        QTest::addColumn<QString>("ablage");   // clipboard afterwards
        QTest::addColumn<QString>("meldung");  // message shown, "" for none

        // Address rows that dial name this path twice, once as the setting and once as the program
        // expected to start.
        const QString wahl = "/opt/wahl/waehler";
        // Dialling from an address card: the number as stored on the clipboard, the dialler program.
        QTest::newRow("Aufgabe Fon 1") << "TZeigKdDatTerm1"
                                       << "SpeedButton8"
                                       << ""
                                       << ""
                                       << "" << 0 << wahl << "" << wahl << "0221 / 11 22-33"
                                       << "";
        QTest::newRow("Aufgabe Fon 2") << "TZeigKdDatTerm1"
                                       << "SpeedButton4"
                                       << ""
                                       << ""
                                       << "" << 0 << wahl << "" << wahl << "0221 44"
                                       << "";
        // The stored "0171 / 22 33-44" must reach the clipboard with blanks, slash and hyphen;
        // only the contact person's card strips them for its tel: URL.
        QTest::newRow("Aufgabe Mobil 1") << "TZeigKdDatTerm1"
                                         << "SpeedButton5"
                                         << ""
                                         << ""
                                         << "" << 0 << wahl << "" << wahl << "0171 / 22 33-44"
                                         << "";
        QTest::newRow("Aufgabe Mobil 2") << "TZeigKdDatTerm1"
                                         << "SpeedButton6"
                                         << ""
                                         << ""
                                         << "" << 0 << wahl << "" << wahl << "0172 99"
                                         << "";
        // With an empty WHilfe the number is still copied, but no program starts and no message
        // appears.
        QTest::newRow("Aufgabe ohne Wählprogramm") << "TZeigKdDatTerm1"
                                                   << "SpeedButton6"
                                                   << ""
                                                   << ""
                                                   << "" << 0 << ""
                                                   << ""
                                                   << ""
                                                   << "0172 99"
                                                   << "";
        QTest::newRow("Wiedervorlage Fon 2") << "TWVLKontaktdaten1"
                                             << "SpeedButton4"
                                             << ""
                                             << ""
                                             << "" << 0 << wahl << "" << wahl << "0221 44"
                                             << "";
        // The cursor stands on Berg, whose Mobil2 is "0999 4", so "0172 99" proves that the button
        // too follows the key in the Aufruf.
        QTest::newRow("Umsatz Mobil 2") << "TKontaktdatenzeigen1"
                                        << "SpeedButton6"
                                        << ""
                                        << ""
                                        << "" << 0 << wahl << "" << wahl << "0172 99"
                                        << "";
        // Fon1 is set to two blanks, which count as no number: nothing starts, no message appears,
        // and the clipboard keeps its old text.
        QTest::newRow("leere Nummer") << "TKontaktdatenzeigen1"
                                      << "SpeedButton8"
                                      << "Kunden"
                                      << "Fon1"
                                      << "  " << 0 << wahl << ""
                                      << ""
                                      << "vorher"
                                      << "";
        // The refusal must come before the copy, since the clipboard still holds "vorher" and no
        // program has started.
        QTest::newRow("Wählen ohne Recht 13") << "TZeigKdDatTerm1"
                                              << "SpeedButton8"
                                              << ""
                                              << ""
                                              << "" << 13 << wahl << ""
                                              << ""
                                              << "vorher"
                                              << "Zugriff ist nicht erlaubt!";
        // The contact-person card dials its own numbers through telephony; the clipboard stays.
        QTest::newRow("Ansprechpartner Fon 2") << "TZeigKundedaten1"
                                               << "SpeedButton4"
                                               << ""
                                               << ""
                                               << "" << 0 << wahl << "tel:+49301234"
                                               << ""
                                               << "vorher"
                                               << "";
        // Vogt's Fon1 is already empty in the fixture, so the row needs no table, column or value.
        QTest::newRow("Ansprechpartner Fon 1 leer") << "TZeigKundedaten1"
                                                    << "SpeedButton8"
                                                    << ""
                                                    << ""
                                                    << "" << 0 << wahl << ""
                                                    << ""
                                                    << "vorher"
                                                    << "";
        // "0160-2" becomes "01602" in the URL. The dialler is configured here as well, yet no
        // program may start.
        QTest::newRow("Ansprechpartner Mobil 2") << "TZeigKundedaten1"
                                                 << "SpeedButton6"
                                                 << ""
                                                 << ""
                                                 << "" << 0 << wahl << "tel:01602"
                                                 << ""
                                                 << "vorher"
                                                 << "";
        // Right 13 guards dialling on this card too, although it goes through a tel: URL and not
        // through the dialler program.
        QTest::newRow("Ansprechpartner ohne Recht 13") << "TZeigKundedaten1"
                                                       << "SpeedButton5"
                                                       << ""
                                                       << ""
                                                       << "" << 13 << wahl << ""
                                                       << ""
                                                       << "vorher"
                                                       << "Zugriff ist nicht erlaubt!";
        // Mail and web.
        QTest::newRow("eMail 1") << "TKontaktdatenzeigen1"
                                 << "SpeedButton1"
                                 << ""
                                 << ""
                                 << "" << 0 << wahl << "mailto:anna@abel.de"
                                 << ""
                                 << "vorher"
                                 << "";
        QTest::newRow("eMail 2") << "TWVLKontaktdaten1"
                                 << "SpeedButton2"
                                 << ""
                                 << ""
                                 << "" << 0 << wahl << "mailto:info@abel.de"
                                 << ""
                                 << "vorher"
                                 << "";
        QTest::newRow("eMail 2 Ansprechpartner") << "TZeigKundedaten1"
                                                 << "SpeedButton2"
                                                 << ""
                                                 << ""
                                                 << "" << 0 << wahl << "mailto:einkauf@abel.de"
                                                 << ""
                                                 << "vorher"
                                                 << "";
        // The empty value is written here because the table name is set; an empty wert alone
        // changes nothing.
        QTest::newRow("eMail leer") << "TZeigKdDatTerm1"
                                    << "SpeedButton1"
                                    << "Kunden"
                                    << "EMail1"
                                    << "" << 0 << wahl << ""
                                    << ""
                                    << "vorher"
                                    << "";
        // Mail hangs on right 14, separate from 13 for dialling and 15 for web pages.
        QTest::newRow("eMail ohne Recht 14") << "TZeigKdDatTerm1"
                                             << "SpeedButton2"
                                             << ""
                                             << ""
                                             << "" << 14 << wahl << ""
                                             << ""
                                             << "vorher"
                                             << "Zugriff ist nicht erlaubt!";
        QTest::newRow("Internet 1 www.") << "TZeigKdDatTerm1"
                                         << "SpeedButton3"
                                         << ""
                                         << ""
                                         << "" << 0 << wahl << "http://www.abel.de"
                                         << ""
                                         << "vorher"
                                         << "";
        QTest::newRow("Internet 2 ohne www.") << "TWVLKontaktdaten1"
                                              << "SpeedButton7"
                                              << ""
                                              << ""
                                              << "" << 0 << wahl << "http://www.abel-shop.de"
                                              << ""
                                              << "vorher"
                                              << "";
        QTest::newRow("Internet 2 Ansprechpartner") << "TZeigKundedaten1"
                                                    << "SpeedButton7"
                                                    << ""
                                                    << ""
                                                    << "" << 0 << wahl << "http://www.einkauf.de"
                                                    << ""
                                                    << "vorher"
                                                    << "";
        QTest::newRow("Internet ohne Recht 15") << "TKontaktdatenzeigen1"
                                                << "SpeedButton3"
                                                << ""
                                                << ""
                                                << "" << 15 << wahl << ""
                                                << ""
                                                << "vorher"
                                                << "Zugriff ist nicht erlaubt!";
        // A scheme other than http or https gets neither a prefix nor a call to the desktop; the
        // message quotes the stored value as it is.
        QTest::newRow("Internet fremdes Schema")
            << "TKontaktdatenzeigen1"
            << "SpeedButton3"
            << "Kunden"
            << "Internet1"
            << "javascript:alert(1)" << 0 << wahl << ""
            << ""
            << "vorher"
            << "Die Internetseite \"javascript:alert(1)\" kann nicht geöffnet werden.\n\n"
               "Es werden nur Adressen mit http:// oder https:// geöffnet.";
    }
    // The order matters: column value, dialler path and login are in place before the card opens,
    // and the clipboard mark is set last, so any other text found afterwards comes from the press.
    void knoepfe() {
        QFETCH(QString, klasse);
        QFETCH(QString, knopf);
        QFETCH(QString, tabelle);
        QFETCH(QString, spalte);
        QFETCH(QString, wert);
        QFETCH(int, ohneRecht);
        QFETCH(QString, whilfe);
        QFETCH(QString, url);
        QFETCH(QString, programm);
        QFETCH(QString, ablage);
        QFETCH(QString, meldung);
        Fixture f;
        // The statement runs in the ADRESSE database and picks the row by Name, so a data row can
        // only change a table there that has an Abel. The value goes between quotes as it stands
        // and must contain no apostrophe.
        if (!tabelle.isEmpty())
            f.d5().exec(QString("UPDATE %1 SET %2 = '%3' WHERE Name = 'Abel'").arg(tabelle, spalte, wert));
        // Lets tblAdresse1 see the changed column before quelleVorbereiten positions it.
        DM1->tblAdresse1.refresh();
        f.setWhilfe(whilfe);
        // Only rows that withhold a right log in; the others run with the login state the fixture
        // leaves.
        if (ohneRecht) f.anmelden(ohneRecht);
        f.quelleVorbereiten(klasse);
        setzeAblage("vorher");
        f.zeige(klasse, [&](QDialog* d) {
            auto* b = d->findChild<QToolButton*>(knopf);
            QVERIFY(b);
            b->click();
        });
        QStringList urls;
        for (const QUrl& u : f.shellAufrufe.urls())
            urls << u.toString();
        QCOMPARE(urls, url.isEmpty() ? QStringList{} : QStringList{url});
        QStringList gestartet;
        for (const auto& s : f.shellAufrufe.started()) {
            gestartet << s.program;
            // The dialler gets no arguments, so the clipboard is the only way the number reaches
            // it.
            QVERIFY(s.arguments.isEmpty());
        }
        QCOMPARE(gestartet, programm.isEmpty() ? QStringList{} : QStringList{programm});
        QCOMPARE(QApplication::clipboard()->text(), ablage);
        // The number goes as plain text only.
        QCOMPARE(QApplication::clipboard()->mimeData()->hasHtml(), false);
        // The whole list is compared, so an unexpected message fails the row even when URL,
        // program and clipboard are right.
        QCOMPARE(f.msgs.texts(), meldung.isEmpty() ? QStringList{} : QStringList{meldung});
    }

    // A row removed meanwhile, or no file, gives its message and no card.
    void fehlendeZeile_data() {
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("Aufgabe") << "TZeigKdDatTerm1"
                                 << "Kunden"
                                 << "...Adresse nicht gefunden...";
        // Abel's row is deleted in this case as well, yet the message is about the file, so the
        // file has to be looked up before the row.
        QTest::newRow("Aufgabe ohne Datei") << "TZeigKdDatTerm1"
                                            << "Weg"
                                            << "Datei Weg nicht gefunden";
        QTest::newRow("Ansprechpartner") << "TZeigKundedaten1"
                                         << "Kunden"
                                         << "...Ansprechpartner nicht gefunden...";
    }
    void fehlendeZeile() {
        QFETCH(QString, klasse);
        QFETCH(QString, datei);
        QFETCH(QString, meldung);
        Fixture f;
        // Must come before the deletes, because it finds the keys by the names Abel and Vogt. The
        // Aufruf then points to a row that has just gone.
        f.quelleVorbereiten(klasse);
        f.d5().exec("DELETE FROM Kunden WHERE Name = 'Abel'");
        f.d4().exec("DELETE FROM Kundenas WHERE Name = 'Vogt'");
        // Replaces the "Kunden" set above; only the row with "Weg" really changes anything.
        f.aufruf.datei = datei;
        ui::testing::DialogScript dlgs;
        // Calls the register directly, because the fixture's zeige demands that one dialog opens.
        QCOMPARE(Fensterregister::instanz().zeige(klasse, f.aufruf), 0);
        // 0 is also the value of QDialog::Rejected, so the return value alone would not prove that
        // no card was shown.
        QVERIFY(dlgs.opened().isEmpty());
        QCOMPARE(f.msgs.texts(), QStringList{meldung});
    }

    // A button reads its column when pressed, not the edit filled at opening.
    void knopfLiestSpalteNeu() {
        // Vogt starts with an empty Fon1, so the edit is filled with nothing. The number written
        // while the card is open can therefore reach the URL only if the button reads the column
        // again.
        Fixture f;
        f.quelleVorbereiten("TZeigKundedaten1");
        f.zeige("TZeigKundedaten1", [&](QDialog* d) {
            f.d4().exec("UPDATE Kundenas SET Fon1 = '0301 777', eMail1 = 'neu@vogt.de' WHERE Name = 'Vogt'");
            // The update went by SQL past the card's source, so the source is refreshed. The cast
            // is unchecked and relies on the class being derived from TKontaktkarte.
            static_cast<TKontaktkarte*>(d)->quelle().refresh();
            // Shows that the refresh does not refill the edit, so the dialled number cannot have
            // come from there.
            QCOMPARE(d->findChild<QLineEdit*>("AdvEdit8")->text(), QString());
            d->findChild<QToolButton*>("SpeedButton8")->click();
            d->findChild<QToolButton*>("SpeedButton1")->click();
        });
        // The list keeps the order of the clicks: "0301 777" without its blank first, then the new
        // mail address.
        QCOMPARE(f.shellAufrufe.urls(), (QList<QUrl>{QUrl("tel:0301777"), QUrl("mailto:neu@vogt.de")}));
    }

    // Esc closes every card from any control, "&OK" included; Enter in an edit moves to "&OK"; Tab goes
    // on from "&OK" to the buttons beside the fields.
    void tasten_data() {
        QTest::addColumn<QString>("klasse");
        QTest::newRow("Wiedervorlage") << "TWVLKontaktdaten1";
        QTest::newRow("Umsatz") << "TKontaktdatenzeigen1";
        QTest::newRow("Aufgabe") << "TZeigKdDatTerm1";
        QTest::newRow("Ansprechpartner") << "TZeigKundedaten1";
    }
    void tasten() {
        QFETCH(QString, klasse);
        Fixture f;
        f.quelleVorbereiten(klasse);
        auto* ok = static_cast<QPushButton*>(nullptr);
        // The card is opened three times from the same Aufruf, because each of the three ways to
        // leave it needs a fresh dialog.
        f.zeige(klasse, [&](QDialog* d) {
            ok = d->findChild<QPushButton*>("BtnOk1");
            QCOMPARE(d->focusWidget(), ok);
            QTest::keyClick(ok, Qt::Key_Tab);
            // Tab must reach one of the small buttons; the type is checked and not the name, so
            // the order among them stays free.
            QVERIFY(qobject_cast<QToolButton*>(d->focusWidget()));
            QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            // Esc has to end the card as a cancel, in contrast to Enter on the OK button at the
            // end of this test.
            QCOMPARE(d->result(), int(QDialog::Rejected));
        });
        f.zeige(klasse, [&](QDialog* d) {
            auto* name = d->findChild<QLineEdit*>("AdvEdit2");
            // The edits are read-only but must still take the focus on a click, or Enter could not
            // be tried from inside one.
            QTest::mouseClick(name, Qt::LeftButton);
            QCOMPARE(d->focusWidget(), name);
            QTest::keyClick(name, Qt::Key_Return);
            // Enter in a field must only move the focus. In a QDialog it would otherwise press the
            // default button and could close the card.
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), d->findChild<QPushButton*>("BtnOk1"));
            // Puts the focus back into a field, so Esc is also tried from an edit and not just
            // from a button.
            QTest::mouseClick(d->findChild<QLineEdit*>("AdvEdit16"), Qt::LeftButton);
            QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        f.zeige(klasse, [&](QDialog* d) {
            // Only Enter on the OK button itself closes the card with Accepted.
            QTest::keyClick(d->findChild<QPushButton*>("BtnOk1"), Qt::Key_Return);
            QCOMPARE(d->result(), int(QDialog::Accepted));
        });
    }

    void bildschirmfoto() {
        Fixture f;
        f.quelleVorbereiten("TKontaktdatenzeigen1");
        f.zeige("TKontaktdatenzeigen1", [&](QDialog* d) { SCREENSHOT_CHECK(d, "Kontaktdaten"); });
        // Prepared again because the contact card needs schluessel, while the Aufruf of the first
        // picture carried only the link number.
        f.quelleVorbereiten("TZeigKundedaten1");
        f.zeige("TZeigKundedaten1", [&](QDialog* d) { SCREENSHOT_CHECK(d, "Ansprechpartner-Kontaktdaten"); });
    }
};

// Supplies main() with the application object that widgets and clipboard need. The .moc include
// after it is required because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestKontaktkarten)
#include "test_kontaktkarten.moc"
