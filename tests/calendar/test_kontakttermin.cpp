// The contact appointment dialog on real files, opened through the window register as the contact entry
// dialogs open it, with the clock set: what it shows, what OK stores or refuses, the last visit, the
// start-slot check, the pickers, what every close keeps, and a picture with data.
#include "Screenshots.h"
#include "Zeitzone.h"
#include "ZweiZonen.h"
#include "calendar/KontaktTermin.h"
#include "calendar/Registrierung.h"
#include "calendar/Zeitregeln.h"
#include "core/AdressDatei.h"
#include "core/CoreFixture.h"
#include "core/Fensterregister.h"
#include "core/Shared.h"
#include "core/StammDat1.h"
#include "platform/db/Database.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

#include <functional>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// The hyphen makes this an unusual table name, so SQL that names the address file has to put it in
// double quotes.
const QString kDatei = QStringLiteral("Kunden-Nord");
// Friday, 14 March 2025, 09:41:17 on the wall clock.
const QDateTime kJetzt(QDate(2025, 3, 14), QTime(9, 41, 17), Qt::LocalTime);
// Expected in ok() by two rows: the untouched dialog, and the March row whose two clock times fall
// on the same moment.
const QString kGleich = QStringLiteral(
    "...Terminanfang und Terminende sind gleich\nund wird aus diesem Grund nicht gespeichert!...");

// The pointer from byAlias() is used unchecked, so the alias has to be known by then. Fixture's
// constructor calls openAll() first, which is why the tests build a Fixture before they call this.
db::Database& datenbank(const char* alias) {
    return *db::Database::byAlias(QLatin1String(alias));
}

// A clock time's fields: kept in UTC, since a clock time the zone skips is no valid local QDateTime.
QDateTime uhr(int mo, int d, int h, int mi, int s = 0) {
    // The year is fixed at 2025. ok() takes date() and time() apart and hands them to the boxes
    // one by one, so the UTC mark never shifts the hour that is entered.
    return QDateTime(QDate(2025, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Stored date-times as text: a clock time the zone skips is no valid QDateTime to compare.
QString gespeichert(const QVariant& v) {
    return v.toString();
}

// A window of the program's register replaced for the lifetime of this object.
struct Ersatz {
    QString klasse;
    Ersatz(const QString& k, Fensterregister::Oeffner o) : klasse(k) {
        // This is the program-wide register, not the local one that zeige() fills: the dialog
        // comes from the local register, its pick lists are looked up here.
        Fensterregister::instanz().addOeffner(k, std::move(o));
    }
    // Takes the opener out again; one registered earlier under the same name is not put back. The
    // openers capture locals of the test by reference, so an Ersatz has to be declared after those
    // locals in order to go first.
    ~Ersatz() { Fensterregister::instanz().remove(klasse); }
};

// An address file of 300 addresses (customer numbers "K-<i>", Albers holds "AB-12"), 300 contact
// appointments in the year before, editors, contact kinds, reasons and four resources.
struct Fixture : CoreFixture {
    // Lfdnr of the Albers row, read back after the insert because the database gives it out.
    // letzterBesuch() looks the row up by it, and the customer list in auswahllisten() answers
    // with it.
    qint64 albers = 0;

    // The order counts: the clock is set before anything opens, openAll() makes the aliases
    // usable, and the address file has to exist before rows go into it.
    Fixture() {
        zeitregeln::setzeUhr(kJetzt);
        openAll();
        CreateAdressDatei(kDatei);
        db::Database& a = datenbank("ADRESSE");
        {
            // One transaction around the 300 inserts, so that they cost one commit and not 300.
            db::Database::Transaction t(a);
            // Row 150 becomes Albers with "AB-12", so there is no "K-150". The numbers end at
            // "K-300", which leaves "K-999" as a number that ok() can expect to be missing.
            for (int i = 1; i <= 300; ++i)
                a.exec("INSERT INTO \"" + kDatei + "\" (KdNr, Name, Adr1Lfdnr) VALUES (?, ?, ?)", {},
                       {i == 150 ? QStringLiteral("AB-12") : QStringLiteral("K-%1").arg(i),
                        i == 150 ? QStringLiteral("Albers") : QStringLiteral("Name %1").arg(i), 1000 + i});
            t.commit();
        }
        albers = a.scalar("SELECT Lfdnr FROM \"" + kDatei + "\" WHERE KdNr = 'AB-12'").toLongLong();
        db::Database& d = datenbank("ADRDAT");
        {
            db::Database::Transaction t(d);
            // Each row lies a day earlier and starts a minute later than the one before: i = 0
            // starts on 1 January 2025 at 08:00, i = 1 on 31 December 2024 at 08:01. None reaches
            // March 2025, so the start-slot check in ok() can only meet the row which that test
            // adds itself.
            for (int i = 0; i < 300; ++i)
                d.exec("INSERT INTO TerminMain (Start, Finish, Caption) VALUES (?, ?, 'alt')", {},
                       {uhr(1, 1, 8, 0).addDays(-i).addSecs(i * 60), uhr(1, 1, 9, 0).addDays(-i)});
            // "Angebot" goes in last, yet the dialog has to offer it as the first reason. A list
            // in insertion order would show "Wartung" and fail in vorgabenUndKontakt().
            for (const char* g : {"Wartung", "Beratung", "Angebot"})
                d.exec("INSERT INTO TGWahl (Text) VALUES (?)", {}, {QString::fromUtf8(g)});
            // The small "berta" tells the sort orders apart: by character code it would come after
            // "Otto", while eroeffnung() expects it between "Alle" and "Eva".
            for (const char* b : {"Otto", "berta", "Eva"})
                d.exec("INSERT INTO a1bea (BName) VALUES (?)", {}, {QString::fromUtf8(b)});
            t.commit();
        }
        db::Database& l = datenbank("A1DAT");
        // Numbers start at 2 because a fresh database already holds "Allgemein" as number 1;
        // together they make four.
        l.exec("INSERT INTO a1termorder (ResName, ResNr, ResFarbe) VALUES ('Zentrale', 2, 255), "
               "('Büro', 3, 65280), ('Werkstatt', 4, 16711680)");
        // The default resource is deliberately not the first of the sorted list, so a test can
        // tell the stored choice from a mere first entry.
        stammtermin({{"ResName", "Zentrale"}});
    }
    // The clock set in the constructor is shared by the whole process. Without this, tests that
    // run later would still see 14 March 2025.
    ~Fixture() { zeitregeln::echteUhr(); }

    // Column names cannot be bound as parameters, so the keys go into the SQL text and only the
    // values are bound. There is no WHERE here or in stammwert(): both treat stammtermin as a
    // table of a single row.
    static void stammtermin(const QVariantMap& werte) {
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            datenbank("A1DAT").exec("UPDATE stammtermin SET \"" + it.key() + "\" = ?", {}, {it.value()});
    }
    static QVariant stammwert(const char* feld) {
        return datenbank("A1DAT").scalar(
            QStringLiteral("SELECT \"%1\" FROM stammtermin").arg(QLatin1String(feld)));
    }
    // An empty name stands for nobody logged in. Like stammtermin(), it has to run before the
    // dialog is opened, since the tests check what the dialog shows on opening.
    static void angemeldet(const QString& name) {
        datenbank("A1DAT").exec("UPDATE a1pro SET PName = ?", {}, {name});
    }
    // Counts the 300 rows of the constructor too, so tests compare against a count taken before or
    // against 300.
    static int termine() { return datenbank("ADRDAT").scalar("SELECT COUNT(*) FROM TerminMain").toInt(); }
    // NULL as long as no visit was stamped, which ok() sees as an empty string.
    QVariant letzterBesuch() const {
        return datenbank("ADRESSE").scalar("SELECT LBesuch FROM \"" + kDatei + "\" WHERE Lfdnr = ?", {},
                                           {albers});
    }
    // Counts over the whole address file. With letzterBesuch() it shows not only that Albers was
    // stamped but that no other address was.
    static int gestempelt() {
        return datenbank("ADRESSE")
            .scalar("SELECT COUNT(*) FROM \"" + kDatei + "\" WHERE LBesuch IS NOT NULL")
            .toInt();
    }
};

// Opens the dialog as the contact entry dialogs do; `tun` works on it while it is shown. Answers the
// window's Tag (-1: not registered).
int zeige(const std::function<void(TNewTgDaten1*)>& tun, const QVariantMap& vorgaben = {}) {
    Fensterregister r;
    registriereCalendar(r);
    DialogScript s;
    // The script is keyed by "NewTgDaten1", the register by "TNewTgDaten1". With the wrong one of
    // the two here, `tun` would not run and the checks inside it would be skipped. The cast is
    // unchecked and relies on this name belonging to that class.
    s.on(QStringLiteral("NewTgDaten1"), [&](QDialog* d) { tun(static_cast<TNewTgDaten1*>(d)); });
    Fensterregister::Aufruf a;
    a.datei = kDatei;
    a.caption = QStringLiteral("neuer Kontakttermin");
    a.tag = 3;
    // Keys used by the tests are Bearbeiter, Grund, Notiz, Datum and Zeit; a missing key leaves
    // the dialog's own default.
    a.werte = vorgaben;
    // Returns only after the dialog has closed, so what `tun` wrote into captured locals can be
    // read afterwards. ok() and schliessen() expect 1 after an OK that stored and 0 after a
    // refusal, Abbruch or Esc.
    return r.zeige(QStringLiteral("TNewTgDaten1"), a);
}

// An invalid date is allowed and stands for an empty date box. The times have to be valid, so ok()
// puts in 10:00 and 11:00 where a row has no date.
void setzeZeiten(TNewTgDaten1* w, const QDate& anfang, const QTime& anfangszeit, const QDate& ende,
                 const QTime& endzeit) {
    w->cxDateEdit1->setValue(anfang);
    w->cxTimeEdit1->setTime(anfangszeit);
    w->cxDateEdit2->setValue(ende);
    w->cxTimeEdit2->setTime(endzeit);
}

// Position of the checked button, 0 to 2, the same numbers that AArt stores; -1 if none is
// checked.
int radio(TNewTgDaten1* w) {
    return w->cxRadioButton1->isChecked()   ? 0
           : w->cxRadioButton2->isChecked() ? 1
           : w->cxRadioButton3->isChecked() ? 2
                                            : -1;
}

} // namespace

// Every test builds its own Fixture, so no test sees rows of another. Inside the functions passed
// to zeige(), a failing QCOMPARE leaves only that function: the dialog still closes and the test
// runs on. Results that matter later are therefore copied to locals and compared outside.
class TestKontaktTermin : public QObject {
    Q_OBJECT
private slots:
    // Editor and reminder choice, by who is logged in, what the caller hands in and AArt.
    void eroeffnung_data() {
        QTest::addColumn<QString>("angemeldet");
        QTest::addColumn<QString>("vorgabe"); // the contact's editor
        QTest::addColumn<int>("aArt");
        QTest::addColumn<QString>("bearbeiter");
        QTest::addColumn<int>("radio");
        // With neither a login nor a contact's editor the box stays empty; no editor of the list
        // is chosen in their place.
        QTest::newRow("nobody, nothing handed in") << ""
                                                   << "" << 0 << "" << 0;
        QTest::newRow("nobody, the contact's editor") << ""
                                                      << "Otto" << 1 << "Otto" << 1;
        // The login wins over the editor handed in: Eva is shown although the contact belongs to
        // Otto.
        QTest::newRow("Eva logged in") << "Eva"
                                       << "Otto" << 2 << "Eva" << 2;
        // A value above the last button falls to the third one, so 7 gives 2. "Alle" is accepted
        // as an editor although it is no row of a1bea.
        QTest::newRow("AArt 7") << ""
                                << "Alle" << 7 << "Alle" << 2;
    }
    void eroeffnung() {
        QFETCH(QString, angemeldet);
        QFETCH(QString, vorgabe);
        QFETCH(int, aArt);
        Fixture f;
        Fixture::angemeldet(angemeldet);
        Fixture::stammtermin({{"AArt", aArt}});
        QString bearbeiter;
        // radio() never returns -2, so a dialog that was not shown cannot be mistaken for one
        // without a checked button.
        int gewaehlt = -2;
        QStringList eintraege;
        zeige(
            [&](TNewTgDaten1* w) {
                bearbeiter = w->cxComboBox1->currentText();
                gewaehlt = radio(w);
                for (int i = 0; i < w->cxComboBox1->count(); ++i)
                    eintraege << w->cxComboBox1->itemText(i);
                QCOMPARE(QApplication::focusWidget(), w->cxComboBox1);
            },
            {{"Bearbeiter", vorgabe}});
        QTEST(bearbeiter, "bearbeiter");
        QTEST(gewaehlt, "radio");
        // "Alle" is sorted among the editors.
        QCOMPARE(eintraege, QStringList({"Alle", "berta", "Eva", "Otto"}));
    }

    // The stored list positions, the resource with the first one's colour, today and now, the first
    // reason; what a contact hands in survives them.
    void vorgabenUndKontakt() {
        Fixture f;
        // TArt counts from 0: 1 picks "Besuch", the second entry after "Besprechung". TBel is the
        // tick of cxCheckBox2, the start-slot check.
        Fixture::stammtermin({{"TArt", 1}, {"TPrio", 3}, {"TSta", 2}, {"TWoz", 2}, {"TBel", true}});
        // Both rounds use one Fixture. Closing stores the resource shown as the new default, so
        // the first round has to end on "Zentrale" for the second to find it again.
        for (const bool kontakt : {false, true}) {
            QVariantMap vorgaben;
            if (kontakt)
                vorgaben = {{"Grund", "Rückruf Angebot"},
                            {"Notiz", "Zeile 1\nZeile 2"},
                            {"Datum", QDate(2025, 3, 17)},
                            {"Zeit", QTime(15, 30, 12)}};
            zeige(
                [&](TNewTgDaten1* w) {
                    QCOMPARE(w->windowTitle(), QString("neuer Kontakttermin"));
                    QCOMPARE(w->cxComboBox2->currentText(), QString("Besuch")); // Besprechung, Besuch, ...
                    QCOMPARE(w->cxComboBox3->currentText(), QString("3 - mittel"));
                    QCOMPARE(w->cxComboBox4->currentText(), QString("in Arbeit"));
                    QCOMPARE(w->cxComboBox6->currentText(), QString("nur aktueller Rechner"));
                    QVERIFY(w->cxCheckBox2->isChecked());
                    QVERIFY(!w->cxCheckBox1->isChecked());
                    QVERIFY(!w->cxCheckBox3->isChecked());
                    // Half an hour is expected although the test stores nothing for it: 30 here,
                    // the unit in the next box.
                    QCOMPARE(w->cxSpinEdit1->value(), 30);
                    QCOMPARE(w->cxComboBox5->currentText(), QString("Minute(n)"));
                    QCOMPARE(w->cxTextEdit1->text(), QString());
                    // The stored resource is shown; the colour is the first of the sorted list's.
                    QCOMPARE(w->cxComboBox7->currentText(), QString("Zentrale"));
                    QCOMPARE(w->cxComboBox7->itemText(0), QString("Allgemein"));
                    QCOMPARE(w->cxColorComboBox1->farbe(), 0xFFE0C0);
                    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice
                    // made by the user. The signal is sent by hand so that the colour follows: 255
                    // is what the Fixture stored for "Zentrale".
                    w->cxComboBox7->setCurrentIndex(w->cxComboBox7->findText("Zentrale"));
                    emit w->cxComboBox7->activated(w->cxComboBox7->currentIndex());
                    QCOMPARE(w->cxColorComboBox1->farbe(), 255);
                    if (kontakt) {
                        QCOMPARE(w->cxGrundCombo1->currentText(), QString("Rückruf Angebot"));
                        QCOMPARE(w->cxMemo1->toPlainText(), QString("Zeile 1\nZeile 2"));
                        QCOMPARE(w->cxDateEdit1->value(), QDate(2025, 3, 17));
                        // The one date handed in fills both start and end, and the one time does
                        // the same, seconds included. A contact therefore opens with a zero-length
                        // appointment until the user changes it.
                        QCOMPARE(w->cxDateEdit2->value(), QDate(2025, 3, 17));
                        QCOMPARE(w->cxTimeEdit1->time(), QTime(15, 30, 12));
                        QCOMPARE(w->cxTimeEdit2->time(), QTime(15, 30, 12));
                    } else {
                        QCOMPARE(w->cxGrundCombo1->currentText(), QString("Angebot"));
                        QCOMPARE(w->cxMemo1->toPlainText(), QString());
                        QCOMPARE(w->cxDateEdit1->value(), QDate(2025, 3, 14));
                        QCOMPARE(w->cxDateEdit2->value(), QDate(2025, 3, 14));
                        // The seconds of the clock are kept. Start and end are the same moment,
                        // which is why OK on an untouched dialog is refused in ok().
                        QCOMPARE(w->cxTimeEdit1->time(), QTime(9, 41, 17));
                        QCOMPARE(w->cxTimeEdit2->time(), QTime(9, 41, 17));
                    }
                },
                vorgaben);
        }
        // A kind position outside the list selects none.
        Fixture::stammtermin({{"TArt", -1}});
        zeige([](TNewTgDaten1* w) { QCOMPARE(w->cxComboBox2->currentText(), QString()); });
    }

    // OK: what is stored, refused or stamped, by what was entered.
    void ok_data() {
        QTest::addColumn<QDateTime>("anfang");
        QTest::addColumn<QDateTime>("ende");
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QString>("kdNr");
        QTest::addColumn<bool>("besuch");      // "letzter Besuch setzen"
        QTest::addColumn<bool>("einmal");      // "Terminanfang nur einmal belegen"
        QTest::addColumn<QDateTime>("belegt"); // start of a stored appointment; invalid: none
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("start"); // stored Start; empty: no row
        QTest::addColumn<QString>("finish");
        QTest::addColumn<bool>("gestempelt");
        // `keine` stays an invalid QDateTime, which tells ok() not to store an appointment
        // beforehand.
        const QDateTime jetzt = kJetzt, keine;
        const QDateTime m1_10 = uhr(3, 1, 10, 0), m1_11 = uhr(3, 1, 11, 0);
        QTest::newRow("untouched: start equals end") << jetzt << jetzt << "Angebot"
                                                     << "" << false << false << keine << kGleich << ""
                                                     << "" << false;
        // Entered from 1 March 10:00 to 3 March 11:00. Finish takes the end's time but the first
        // day's date, so 1 March 11:00 is stored.
        QTest::newRow("span keeps the first day") << m1_10 << uhr(3, 3, 11, 0) << "Angebot"
                                                  << "" << false << false << keine << ""
                                                  << "2025-03-01T10:00:00"
                                                  << "2025-03-01T11:00:00" << false;
        QTest::newRow("times exchanged") << uhr(3, 1, 11, 0) << uhr(3, 1, 10, 0) << "Angebot"
                                         << "" << false << false << keine << ""
                                         << "2025-03-01T10:00:00"
                                         << "2025-03-01T11:00:00" << false;
        // Dates and times are put in order separately. From 2 March 10:00 to 1 March 11:00 the
        // earlier date and the earlier time make the start, 1 March 10:00; exchanging the two
        // moments as a whole would start at 11:00.
        QTest::newRow("dates exchanged") << uhr(3, 2, 10, 0) << m1_11 << "Angebot"
                                         << "" << false << false << keine << ""
                                         << "2025-03-01T10:00:00"
                                         << "2025-03-01T11:00:00" << false;
        // The check for equal times works on what was entered, and these are a day apart. Only
        // afterwards does Finish move to the first day, so a row with equal Start and Finish is
        // stored.
        QTest::newRow("same time, other day") << m1_10 << uhr(3, 2, 10, 0) << "Angebot"
                                              << "" << false << false << keine << ""
                                              << "2025-03-01T10:00:00"
                                              << "2025-03-01T10:00:00" << false;
        QTest::newRow("empty reason")
            << m1_10 << m1_11 << ""
            << "" << false << false << keine << "...ein Grund muß eingetragen werden..."
            << ""
            << "" << false;
        QTest::newRow("no start date") << QDateTime() << m1_11 << "Angebot"
                                       << "" << false << false << keine << "...Anfangsdatum ist ungültig..."
                                       << ""
                                       << "" << false;
        QTest::newRow("no end date") << m1_10 << QDateTime() << "Angebot"
                                     << "" << false << false << keine << "...Enddatum ist ungültig..."
                                     << ""
                                     << "" << false;
        // The tick for the last visit is set as well, to show that an unknown number stops
        // everything: no row, no stamp. ok() also expects the number box to be emptied.
        QTest::newRow("unknown customer")
            << m1_10 << m1_11 << "Angebot"
            << "K-999" << true << false << keine << "Kundennummer K-999 ist nicht vorhanden"
            << ""
            << "" << false;
        // The number is found regardless of case, "ab-12" for "AB-12", and the stamp goes to that
        // address.
        QTest::newRow("customer in other case, last visit") << m1_10 << m1_11 << "Angebot"
                                                            << "ab-12" << true << false << keine << ""
                                                            << "2025-03-01T10:00:00"
                                                            << "2025-03-01T11:00:00" << true;
        QTest::newRow("customer without last visit") << m1_10 << m1_11 << "Angebot"
                                                     << "AB-12" << false << false << keine << ""
                                                     << "2025-03-01T10:00:00"
                                                     << "2025-03-01T11:00:00" << false;
        // Without a number there is no address to stamp; the tick is ignored and the appointment
        // is stored all the same.
        QTest::newRow("no customer, last visit ticked") << m1_10 << m1_11 << "Angebot"
                                                        << "" << true << false << keine << ""
                                                        << "2025-03-01T10:00:00"
                                                        << "2025-03-01T11:00:00" << false;
        // The refusal has to come before the stamp, or the address would record a visit for an
        // appointment that does not exist.
        QTest::newRow("start taken, last visit ticked") << m1_10 << m1_11 << "Angebot"
                                                        << "AB-12" << true << true << uhr(3, 1, 10, 0)
                                                        << "Der Termin 01.03.2025 10:00:00 ist schon belegt"
                                                        << ""
                                                        << "" << false;
        // Only starts are compared, not spans. The stored appointment runs from 10:01 to 10:11,
        // inside the new one, and still does not block it.
        QTest::newRow("taken one minute later is free") << m1_10 << m1_11 << "Angebot"
                                                        << "" << false << true << uhr(3, 1, 10, 1) << ""
                                                        << "2025-03-01T10:00:00"
                                                        << "2025-03-01T11:00:00" << false;
        QTest::newRow("taken, check off") << m1_10 << m1_11 << "Angebot"
                                          << "" << false << false << uhr(3, 1, 10, 0) << ""
                                          << "2025-03-01T10:00:00"
                                          << "2025-03-01T11:00:00" << false;
        {
            // Around Berlin's changes, read as Berlin's clock times.
            Zeitzone berlin("Europe/Berlin");
            // Clocks go from 02:00 to 03:00 that night, so 02:30 does not exist and is stored as
            // 03:30.
            QTest::newRow("skipped hour means an hour later")
                << uhr(3, 30, 2, 30) << uhr(3, 30, 4, 0) << "Angebot"
                << "" << false << false << keine << ""
                << "2025-03-30T03:30:00"
                << "2025-03-30T04:00:00" << false;
            // 02:30 becomes 03:30 as in the row above and then equals the end, so the dialog
            // refuses although the two boxes show different times.
            QTest::newRow("02:30 and 03:30 in March are one moment")
                << uhr(3, 30, 2, 30) << uhr(3, 30, 3, 30) << "Angebot"
                << "" << false << false << keine << kGleich << ""
                << "" << false;
            // 02:30 occurs twice that night. The clock time has to be stored as entered, without
            // an hour added or taken off.
            QTest::newRow("repeated hour in October") << uhr(10, 26, 2, 30) << uhr(10, 26, 3, 0) << "Angebot"
                                                      << "" << false << false << keine << ""
                                                      << "2025-10-26T02:30:00"
                                                      << "2025-10-26T03:00:00" << false;
        }
    }
    void ok() {
        // The strings are the openings of the three Berlin rows' names; whoever renames a row has
        // to change them here too. It stands first, so that the zone is set before the Fixture and
        // outlives it.
        const zweizonen::ZoneFuerZeilen berlin("Europe/Berlin", {"skipped", "02:30 and 03:30", "repeated"});
        QFETCH(QDateTime, anfang);
        QFETCH(QDateTime, ende);
        QFETCH(QString, grund);
        QFETCH(QString, kdNr);
        QFETCH(bool, besuch);
        QFETCH(bool, einmal);
        QFETCH(QDateTime, belegt);
        QFETCH(QString, meldung);
        QFETCH(QString, start);
        QFETCH(QString, finish);
        Fixture f;
        if (belegt.isValid())
            datenbank("ADRDAT").exec(
                "INSERT INTO TerminMain (Start, Finish, Caption) VALUES (?, ?, 'belegt')", {},
                {belegt, belegt.addSecs(600)});
        // Taken after the `belegt` row went in, so the difference at the end is the dialog's work
        // alone.
        const int vorher = Fixture::termine();
        MessageScript m;
        bool offen = true;
        QString kdNrDanach;
        const int tag = zeige([&](TNewTgDaten1* w) {
            setzeZeiten(w, anfang.date(), anfang.isValid() ? anfang.time() : QTime(10, 0), ende.date(),
                        ende.isValid() ? ende.time() : QTime(11, 0));
            w->cxGrundCombo1->setEditText(grund);
            w->cxTextEdit1->setText(kdNr);
            w->cxCheckBox1->setChecked(besuch);
            // Overrides the default that TBel gives the box, so each row decides for itself
            // whether the start is checked.
            w->cxCheckBox2->setChecked(einmal);
            w->cxMemo1->setPlainText("Notiz\nzweite Zeile");
            w->BtnOk1->click();
            // Read right after the click: a refusal leaves the window open, and after zeige()
            // there is no window left to ask.
            offen = w->isVisible();
            kdNrDanach = w->cxTextEdit1->text();
        });
        QCOMPARE(m.texts(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        QCOMPARE(offen, !meldung.isEmpty());
        QCOMPARE(tag, meldung.isEmpty() ? 1 : 0);
        if (meldung.startsWith("Kundennummer")) QCOMPARE(kdNrDanach, QString());
        QCOMPARE(Fixture::termine(), vorher + (start.isEmpty() ? 0 : 1));
        if (!start.isEmpty()) {
            // Four columns in one string so that a single scalar() fetches them. In SQL, || with a
            // NULL gives NULL, so a missing value in any column fails the comparison. The highest
            // Lfdnr is the row just stored.
            const auto zeile = datenbank("ADRDAT").scalar(
                "SELECT Start || '|' || Finish || '|' || Caption || '|' || Message FROM TerminMain "
                "ORDER BY Lfdnr DESC LIMIT 1");
            QCOMPARE(gespeichert(zeile), start + "|" + finish + "|" + grund + "|Notiz\nzweite Zeile");
        }
        QFETCH(bool, gestempelt);
        // The stamp is the day of the set clock, 14 March, not the day of the appointment, 1
        // March. Only the date part is compared.
        QCOMPARE(f.letzterBesuch().toString().left(10), gestempelt ? QString("2025-03-14") : QString());
        QCOMPARE(Fixture::gestempelt(), gestempelt ? 1 : 0);
    }

    // Every close keeps the resource shown as the default; a dialog that could not open keeps nothing.
    void schliessen_data() {
        QTest::addColumn<QString>("wie");
        QTest::newRow("OK") << "OK";
        QTest::newRow("Abbruch") << "Abbruch";
        QTest::newRow("Esc") << "Esc";
    }
    void schliessen() {
        QFETCH(QString, wie);
        Fixture f;
        // Closing without a save asks before it drops what was typed.
        MessageScript fragen;
        // Queued before the dialog opens, since the question comes up while the click or key press
        // is still being handled. After OK no question is expected.
        if (wie != "OK") fragen.answer(ui::mrYes);
        const int tag = zeige([&](TNewTgDaten1* w) {
            // Typed, not picked, so activated() is not emitted: what counts is the text the box
            // shows on closing.
            w->cxComboBox7->setEditText("Werkstatt");
            setzeZeiten(w, QDate(2025, 3, 20), QTime(8, 0), QDate(2025, 3, 20), QTime(9, 0));
            if (wie == "OK")
                w->BtnOk1->click();
            else if (wie == "Abbruch")
                w->BtnAbr1->click();
            else
                QTest::keyClick(w->cxComboBox3, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(tag, wie == "OK" ? 1 : 0);
        if (wie != "OK") QCOMPARE(fragen.texts(), QStringList{"Eingaben verwerfen?"});
        QCOMPARE(Fixture::stammwert("ResName").toString(), QString("Werkstatt"));
        QCOMPARE(Fixture::termine(), 300 + (wie == "OK" ? 1 : 0));
    }

    void ohneTerminMain() {
        Fixture f;
        datenbank("ADRDAT").deleteTable("TerminMain");
        MessageScript m;
        // Has no handler and only records which windows opened. zeige() is not used here, because
        // the point is that none does.
        DialogScript s;
        Fensterregister r;
        registriereCalendar(r);
        Fensterregister::Aufruf a;
        a.datei = kDatei;
        // The answer is 0 and not -1: the class is registered, but its dialog refused to open.
        QCOMPARE(r.zeige("TNewTgDaten1", a), 0);
        QCOMPARE(m.texts(), QStringList{"Datei TerminMain nicht gefunden"});
        QVERIFY(s.opened().isEmpty());
        QCOMPARE(Fixture::stammwert("ResName").toString(), QString("Zentrale"));
    }

    // The three pick lists: a take-over lands in its box, leaving one keeps what the box held.
    void auswahllisten() {
        Fixture f;
        qint64 kunde = 0;
        QString art;
        QString grund;
        Ersatz kd("TKdAuswahl1", [&](const Fensterregister::Aufruf& a) {
            // A failing QCOMPARE ends in a plain `return;`, which does not compile in a function
            // returning int. The inner lambda without a result takes it up.
            [&] { QCOMPARE(a.datei, kDatei); }();
            // The customer list answers with the Lfdnr of the address taken, 0 for none. `kunde`
            // is changed between the clicks, so one opener plays both cases.
            return int(kunde);
        });
        Ersatz ko("TKoArt1", [&](const Fensterregister::Aufruf&) {
            // The list may add kinds: the box gets them anew.
            datenbank("ADRDAT").exec("INSERT INTO a1kat (Text) VALUES ('Anruf')");
            // The other two lists hand their text over in the global AuswahlText, and the answer 1
            // says that it is to be taken.
            AuswahlText = art;
            return art.isEmpty() ? 0 : 1;
        });
        Ersatz gw("TGrundWahl2", [&](const Fensterregister::Aufruf& a) {
            [&] {
                QCOMPARE(a.tabelle, QString("TGWahl"));
                QCOMPARE(a.caption, QString("Termingrundauswahl"));
            }();
            AuswahlText = grund;
            return grund.isEmpty() ? 0 : 1;
        });
        zeige([&](TNewTgDaten1* w) {
            // Customer: nothing taken keeps the number; an address taken brings its own.
            w->cxTextEdit1->setText("K-7");
            w->SpeedButton2->click();
            QCOMPARE(w->cxTextEdit1->text(), QString("K-7"));
            kunde = f.albers;
            w->SpeedButton2->click();
            QCOMPARE(w->cxTextEdit1->text(), QString("AB-12"));
            QCOMPARE(QApplication::focusWidget(), w->cxTextEdit1);
            // Kind.
            w->cxComboBox2->setEditText("Fax");
            w->SpeedButton1->click();
            QCOMPARE(w->cxComboBox2->currentText(), QString("Fax"));
            // "Anruf" was added while the list was open. Finding it at the top shows that the box
            // was filled anew, and the line before that the refill kept the typed "Fax".
            QCOMPARE(w->cxComboBox2->itemText(0), QString("Anruf"));
            art = "Besuch";
            w->SpeedButton1->click();
            QCOMPARE(w->cxComboBox2->currentText(), QString("Besuch"));
            // Reason: a typed one survives a list left without a take-over.
            w->cxGrundCombo1->setEditText("eigener Grund");
            w->SpeedButton3->click();
            QCOMPARE(w->cxGrundCombo1->currentText(), QString("eigener Grund"));
            grund = "Wartung";
            w->SpeedButton3->click();
            QCOMPARE(w->cxGrundCombo1->currentText(), QString("Wartung"));
        });
    }

    void kundenauswahlOhneAdressen() {
        Fixture f;
        datenbank("ADRESSE").exec("DELETE FROM \"" + kDatei + "\"");
        bool gezeigt = false;
        Ersatz kd("TKdAuswahl1", [&](const Fensterregister::Aufruf&) {
            gezeigt = true;
            return 0;
        });
        MessageScript m;
        zeige([&](TNewTgDaten1* w) {
            w->cxTextEdit1->setText("K-7");
            w->SpeedButton2->click();
            QCOMPARE(w->cxTextEdit1->text(), QString("K-7"));
        });
        // The dialog looks for addresses before it opens the list; with an empty file only the
        // notice appears and the number typed stays.
        QVERIFY(!gezeigt);
        QCOMPARE(m.texts(), QStringList{"...nichts gefunden..."});
    }

    // Enter moves on in the one-line boxes and starts a new line in the note.
    void enter() {
        Fixture f;
        zeige([&](TNewTgDaten1* w) {
            w->cxComboBox1->setFocus();
            QTest::keyClick(w->cxComboBox1, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), w->cxComboBox2);
            w->cxMemo1->setFocus();
            w->cxMemo1->setPlainText("a");
            // setPlainText() leaves the cursor at the start, where Return would give "\na".
            w->cxMemo1->moveCursor(QTextCursor::End);
            QTest::keyClick(w->cxMemo1, Qt::Key_Return);
            QCOMPARE(w->cxMemo1->toPlainText(), QString("a\n"));
            // Neither Return may reach the OK button, which would close or refuse the dialog.
            QVERIFY(w->isVisible());
        });
    }

    void bild() {
        Fixture f;
        // Whatever the picture shows has to be fixed: the clock by the Fixture, the editor by this
        // login, the rest by the stored positions and the values handed in.
        Fixture::angemeldet("Eva");
        Fixture::stammtermin({{"TArt", 1}, {"TPrio", 3}, {"TSta", 3}});
        zeige(
            [&](TNewTgDaten1* w) {
                w->cxTextEdit1->setText("AB-12");
                w->cxCheckBox1->setChecked(true);
                w->cxTimeEdit2->setTime(QTime(11, 0));
                SCREENSHOT_CHECK(w, "TNewTgDaten1");
            },
            {{"Grund", "Wartung der Heizung"},
             {"Notiz", "Kunde bittet um Rückruf vorher."},
             {"Datum", QDate(2025, 3, 17)},
             {"Zeit", QTime(9, 30)}});
    }
};

ZWEI_ZONEN_MAIN(TestKontaktTermin)
#include "test_kontakttermin.moc"
