// The own appointment dialog driven headless through the window register, on real files
// (under both test zones, the clock set by the test): what it shows, what OK writes or refuses,
// the pickers, and the defaults every close stores.
#include "KalenderFixture.h"
#include "ZweiZonen.h"
#include "calendar/NewTgDaten12.h"
#include "calendar/Registrierung.h"
#include "calendar/Zeitregeln.h"
#include "core/StammDat1.h"

#include "Screenshots.h"
#include "platform/db/Query.h"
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

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// The three accessors dereference what byAlias finds, so use them only while a fixture holds the
// databases open under these aliases.
db::Database& adrdat() {
    return *db::Database::byAlias("ADRDAT");
}
db::Database& a1dat() {
    return *db::Database::byAlias("A1DAT");
}
db::Database& adressen() {
    return *db::Database::byAlias("ADRESSE");
}

// A window of the program's register replaced while this lives.
struct Ersatz {
    QString klasse;
    // Puts an opener for `klasse` into the global register, which is where the dialog looks up its
    // pickers, although zeige() opens the dialog itself from a register of its own. The openers
    // capture locals of the test by reference, so declare an Ersatz after them: it is then
    // destroyed first and its entry removed while they still exist.
    Ersatz(const QString& k, Fensterregister::Oeffner o) : klasse(k) {
        Fensterregister::instanz().addOeffner(k, std::move(o));
    }
    ~Ersatz() { Fensterregister::instanz().remove(klasse); }
};

// An address file of 300 addresses (KdNr "K0001" ...), four resources, kinds, reasons and editors.
struct TerminFixture : KalenderFixture {
    TerminFixture() : KalenderFixture() {
        // The clock stands on 9 May 2025, three days before the appointment that zeige() hands in.
        // letzterBesuch depends on the difference, since the visit is stamped with the day of the
        // clock and not with that of the appointment.
        zeitregeln::setzeUhr(QDateTime(QDate(2025, 5, 9), QTime(8, 0), Qt::LocalTime));
        db::Database& a = adressen();
        {
            // Without the transaction the 301 inserts would each be committed on their own. The
            // loop pads customer numbers to four digits, so 7 gives "K0007", the customer zeige()
            // hands in.
            db::Database::Transaction tx(a);
            for (int i = 1; i <= 300; ++i)
                a.exec("INSERT INTO \"" + kDatei + "\" (Name, Firma1, KdNr, Adr1Lfdnr) VALUES (?, ?, ?, ?)",
                       {},
                       {QString("Name%1").arg(i), QString("Firma %1").arg(i),
                        QString("K%1").arg(i, 4, 10, QChar('0')), 1000 + i});
            a.exec("INSERT INTO \"" + kDatei + "\" (Name, KdNr, Adr1Lfdnr) VALUES ('Müller', 'Mü-77', 2000)");
            tx.commit();
        }
        db::Database& d = adrdat();
        a1dat().exec("DELETE FROM a1termorder");
        // The numbers follow the order of insertion, but the dialog sorts by name, so
        // "Außendienst" with number 3 stands second. Code that mixed up list position and ResNr
        // would therefore fail. The 0x0000FF of "Büro" comes back as 255 in the Color column
        // checked by the span case.
        const struct {
            const char* name;
            int nr, farbe;
        } res[] = {{"Allgemein", 1, 0xFFE0C0},
                   {"Büro", 2, 0x0000FF},
                   {"Außendienst", 3, 0x00FF00},
                   {"Werkstatt", 4, 0xFF0000}};
        for (const auto& r : res)
            a1dat().exec("INSERT INTO a1termorder (ResName, ResNr, ResFarbe) VALUES (?, ?, ?)", {},
                         {QString::fromUtf8(r.name), r.nr, r.farbe});
        // Emptied first, so the lists hold nothing but the entries below. The kinds keep the order
        // of insertion, which makes their positions 0 to 2 usable as TArt; the reasons are shown
        // sorted.
        for (const char* t : {"a1tart", "TGWahl", "a1bea"})
            d.exec(QString("DELETE FROM \"%1\"").arg(t));
        for (const char* k : {"Kundentermin", "Besprechung", "Telefonat"})
            d.exec("INSERT INTO a1tart (Text) VALUES (?)", {}, {QString::fromUtf8(k)});
        for (const char* g : {"Wartung", "Angebot besprechen", "Rückruf"})
            d.exec("INSERT INTO TGWahl (Text) VALUES (?)", {}, {QString::fromUtf8(g)});
        for (const char* b : {"Eva", "Otto"})
            d.exec("INSERT INTO a1bea (BName) VALUES (?)", {}, {QString::fromUtf8(b)});
        // Known defaults, written last. oeffnen overrides three of them, and
        // vorgabenBeimSchliessen picks a different value for each, so that a field left unwritten
        // would show.
        stammtermin({{"TEr", 0},
                     {"TArt", 0},
                     {"TPrio", 3},
                     {"TSta", 1},
                     {"TWoz", 1},
                     {"TBel", false},
                     {"ResName", "Büro"}});
    }
    ~TerminFixture() { zeitregeln::echteUhr(); }

    // Column names cannot be bound as parameters and are joined into the text, whereas the values
    // are bound. The UPDATE has no WHERE, as stammtermin is read like a table of one row; without
    // a row it would change nothing.
    static void stammtermin(const QVariantMap& werte) {
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            a1dat().exec("UPDATE stammtermin SET \"" + it.key() + "\" = ?", {}, {it.value()});
    }
    static QVariant stamm(const QString& feld) {
        return a1dat().scalar("SELECT \"" + feld + "\" FROM stammtermin");
    }
    // Sets the name of the logged-in user. It has to happen before zeige(), because the dialog
    // picks its editor on opening; an empty name leads to "Alle".
    static void anmelden(const QString& name) { a1dat().exec("UPDATE a1pro SET PName = ?", {}, {name}); }

    // Opens the dialog as a resubmission does (reason, notes, date, time, customer) and lets `tun` work
    // on it; answers the dialog's Tag.
    static int zeige(const std::function<void(TNewTgDaten12*)>& tun, const QVariantMap& werte = {}) {
        Fensterregister r;
        registriereCalendar(r);
        Fensterregister::Aufruf a;
        a.datei = kDatei;
        a.caption = "neuer Wiedervorlagetermin";
        a.tag = 2;
        // An empty map stands for the usual resubmission: 12 May 2025, 10:00, customer K0007. No
        // end time is among the values, which is why tests that save set one with setzeEnde first.
        a.werte = werte.isEmpty() ? QVariantMap{{"Grund", "Wartung"},
                                                {"Notiz", "Heizung prüfen"},
                                                {"Datum", QDate(2025, 5, 12)},
                                                {"Zeit", QTime(10, 0)},
                                                {"KdNr", "K0007"}}
                                  : werte;
        DialogScript s;
        // The script knows the dialog as NewTgDaten12, the register as TNewTgDaten12; both
        // spellings are needed. `tun` runs while the window is open, so nothing may use its
        // pointer after zeige() has returned.
        s.on("NewTgDaten12", [&](QDialog* d) { tun(static_cast<TNewTgDaten12*>(d)); });
        return r.zeige("TNewTgDaten12", a);
    }
};

void setzeEnde(TNewTgDaten12* w, const QDate& d, const QTime& t) {
    w->cxDateEdit2->setValue(d);
    w->cxTimeEdit2->setTime(t);
}

} // namespace

// A failed QCOMPARE or QVERIFY returns from the function it stands in. Inside the callback given
// to zeige() it ends that callback alone, and the checks behind the call still run. Several tests
// therefore copy what they need into locals and compare after the window is gone.
class TestTerminDialog : public QObject {
    Q_OBJECT
private slots:
    // What the dialog shows on opening, by the stored defaults and the log-in.
    void oeffnen_data() {
        // TEr chooses the radio button: 0 the first, 1 the second, and 2 or 7 the third. TArt is a
        // position in the kinds, so 2 gives "Telefonat", while -1 and 9 lie outside the list and
        // leave the kind empty.
        QTest::addColumn<int>("tEr");
        QTest::addColumn<int>("tArt");
        QTest::addColumn<QString>("angemeldet");
        QTest::addColumn<QString>("resName");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("bearbeiter");
        QTest::addColumn<int>("farbe");
        QTest::newRow("defaults") << 0 << 0 << ""
                                  << "Büro"
                                  << "cxRadioButton1"
                                  << "Kundentermin"
                                  << "Alle" << 0x0000FF;
        QTest::newRow("TEr 1, kind 2, Eva") << 1 << 2 << "Eva"
                                            << "Werkstatt"
                                            << "cxRadioButton2"
                                            << "Telefonat"
                                            << "Eva" << 0xFF0000;
        QTest::newRow("TEr 7, kind -1") << 7 << -1 << ""
                                        << "Büro"
                                        << "cxRadioButton3"
                                        << ""
                                        << "Alle" << 0x0000FF;
        QTest::newRow("TEr 2, kind past the list") << 2 << 9 << ""
                                                   << "Büro"
                                                   << "cxRadioButton3"
                                                   << ""
                                                   << "Alle" << 0x0000FF;
        // A resource that is not in the list: the colour of the first of the sorted list.
        QTest::newRow("unknown resource") << 0 << 0 << ""
                                          << "Keller"
                                          << "cxRadioButton1"
                                          << "Kundentermin"
                                          << "Alle" << 0xFFE0C0;
    }
    void oeffnen() {
        QFETCH(int, tEr);
        QFETCH(int, tArt);
        QFETCH(QString, angemeldet);
        QFETCH(QString, resName);
        QFETCH(QString, radio);
        QFETCH(QString, art);
        QFETCH(QString, bearbeiter);
        QFETCH(int, farbe);
        TerminFixture f;
        TerminFixture::stammtermin({{"TEr", tEr}, {"TArt", tArt}, {"ResName", resName}});
        TerminFixture::anmelden(angemeldet);
        QStringList ressourcen, bearbeiterListe, gruende;
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            QCOMPARE(w->windowTitle(), QString("neuer Wiedervorlagetermin"));
            QVERIFY(w->findChild<QRadioButton*>(radio)->isChecked());
            // Counts the pressed buttons, as a stored value out of range, such as TEr 7, must
            // still leave exactly one of them on.
            int an = 0;
            for (auto* r : {w->cxRadioButton1, w->cxRadioButton2, w->cxRadioButton3})
                an += r->isChecked();
            QCOMPARE(an, 1);
            QCOMPARE(w->CBArt1->currentText(), art);
            QCOMPARE(w->CBBearbeiter1->currentText(), bearbeiter);
            // The stored name is shown even if the list does not have it: "Keller" stays in the
            // box, while the colour falls back to 0xFFE0C0 of "Allgemein", the first entry after
            // sorting.
            QCOMPARE(w->cxComboBox7->currentText(), resName);
            QCOMPARE(w->cxColorComboBox1->farbe(), farbe);
            QCOMPARE(w->AdvComboBox1->currentText(), QString("3 - mittel"));
            QCOMPARE(w->AdvComboBox2->currentText(), QString("offen"));
            QCOMPARE(w->AdvComboBox3->currentText(), QString("nur aktueller Bearbeiter"));
            QCOMPARE(w->cxSpinEdit1->value(), 30);
            QCOMPARE(w->ComboBox1->currentText(), QString("Minute(n)"));
            QVERIFY(!w->cxCheckBox2->isChecked());
            QVERIFY(!w->AdvORBLBesuch1->isChecked());
            // What the resubmission handed in stays.
            QCOMPARE(w->cxGrundCombo1->currentText(), QString("Wartung"));
            QCOMPARE(w->Memo1->toPlainText(), QString("Heizung prüfen"));
            QCOMPARE(w->cxDateEdit1->value(), QDate(2025, 5, 12));
            QCOMPARE(w->cxDateEdit2->value(), QDate(2025, 5, 12));
            QCOMPARE(w->cxTimeEdit1->time(), QTime(10, 0));
            QCOMPARE(w->AdvEdit2->text(), QString("K0007"));
            QCOMPARE(QApplication::focusWidget(), w->CBBearbeiter1);
            for (int i = 0; i < w->cxComboBox7->count(); ++i)
                ressourcen << w->cxComboBox7->itemText(i);
            for (int i = 0; i < w->CBBearbeiter1->count(); ++i)
                bearbeiterListe << w->CBBearbeiter1->itemText(i);
            for (int i = 0; i < w->cxGrundCombo1->count(); ++i)
                gruende << w->cxGrundCombo1->itemText(i);
        });
        QCOMPARE(ressourcen, (QStringList{"Allgemein", "Außendienst", "Büro", "Werkstatt"}));
        QCOMPARE(bearbeiterListe, (QStringList{"Alle", "Eva", "Otto"}));
        QCOMPARE(gruende, (QStringList{"Angebot besprechen", "Rückruf", "Wartung"}));
    }

    // OK: what is written, what is refused and with which message, by what the user changed.
    void speichern_data() {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QStringList>("termine");      // Starttime|Endtime|User|ResNr|ResName|KdNr|KdDat|Art
        QTest::addColumn<QStringList>("erinnerungen"); // ADatum|Tawoz|AZeigen|TermA
        QTest::addColumn<QStringList>("meldungen");
        // True when the refused dialog must stay open; speichern derives the expected answer from
        // it, 0 for open and 1 for saved.
        QTest::addColumn<bool>("offen");
        const QString k = kDatei;
        // The span of three days becomes three appointments of 10:00 to 12:00, not one running
        // through from the 12th to the 14th. Each gets its own reminder, 30 minutes before: 10:00
        // gives 09:30.
        QTest::newRow("span with reminders")
            << "span"
            << QStringList{"2025-05-12 10:00:00|2025-05-12 12:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin",
                           "2025-05-13 10:00:00|2025-05-13 12:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin",
                           "2025-05-14 10:00:00|2025-05-14 12:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin"}
            << QStringList{"2025-05-12 09:30:00|1|Eva|W", "2025-05-13 09:30:00|1|Eva|W",
                           "2025-05-14 09:30:00|1|Eva|W"}
            << QStringList{} << false;
        // Start 12 May 14:00 and end 10 May 10:00. Dates and times are put in order separately, so
        // the result is 10 to 12 May, each day from 10:00 to 14:00.
        QTest::newRow("reversed dates and times")
            << "reversed"
            << QStringList{"2025-05-10 10:00:00|2025-05-10 14:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin",
                           "2025-05-11 10:00:00|2025-05-11 14:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin",
                           "2025-05-12 10:00:00|2025-05-12 14:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin"}
            << QStringList{"2025-05-10 09:30:00|1|Eva|W", "2025-05-11 09:30:00|1|Eva|W",
                           "2025-05-12 09:30:00|1|Eva|W"}
            << QStringList{} << false;
        QTest::newRow("equal start and end") << "equal" << QStringList{} << QStringList{}
                                             << QStringList{"Terminanfang und Terminende sind gleich\nund "
                                                            "wird aus diesem Grund nicht gespeichert!"}
                                             << true;
        QTest::newRow("reason empty") << "noreason" << QStringList{} << QStringList{}
                                      << QStringList{"...ein Grund muß eingetragen werden..."} << true;
        QTest::newRow("start date empty") << "nostart" << QStringList{} << QStringList{}
                                          << QStringList{"Anfangsdatum ist ungültig."} << true;
        // "Alle" in this spelling is stored as an empty user, in the appointment and in the
        // reminder. The next row shows that the comparison is exact: "alle" is kept as a name.
        QTest::newRow("Alle") << "Alle"
                              << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00||2|Büro|K0007|" + k +
                                             "|Kundentermin"}
                              << QStringList{"2025-05-12 09:30:00|1||W"} << QStringList{} << false;
        QTest::newRow("alle") << "alle"
                              << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00|alle|2|Büro|K0007|" +
                                             k + "|Kundentermin"}
                              << QStringList{"2025-05-12 09:30:00|1|alle|W"} << QStringList{} << false;
        // A name outside the list does not stop the save; number and name of the resource stay
        // empty.
        QTest::newRow("unknown resource")
            << "resource"
            << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00|Eva|||K0007|" + k + "|Kundentermin"}
            << QStringList{"2025-05-12 09:30:00|1|Eva|W"} << QStringList{} << false;
        // Found without regard to case, and what is written is the list's own spelling together
        // with its number 3. The customer number below behaves otherwise: "mü-77" is accepted for
        // "Mü-77" but stored as typed.
        QTest::newRow("resource in other case")
            << "resourcecase"
            << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00|Eva|3|Außendienst|K0007|" + k +
                           "|Kundentermin"}
            << QStringList{"2025-05-12 09:30:00|1|Eva|W"} << QStringList{} << false;
        // A lead of 0 puts the reminder at the start, cut to the full minute: 10:00:45 gives
        // 10:00:00, while the appointment keeps its 45 seconds.
        QTest::newRow("lead 0, nur Erinnerung, seconds")
            << "lead0"
            << QStringList{"2025-05-12 10:00:45|2025-05-12 11:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin"}
            << QStringList{"2025-05-12 10:00:00|1|Eva|W"} << QStringList{} << false;
        QTest::newRow("keine Erinnerung")
            << "none"
            << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin"}
            << QStringList{} << QStringList{} << false;
        QTest::newRow("customer in other case")
            << "case"
            << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00|Eva|2|Büro|mü-77|" + k + "|Kundentermin"}
            << QStringList{"2025-05-12 09:30:00|1|Eva|W"} << QStringList{} << false;
        QTest::newRow("unknown customer") << "unknown" << QStringList{} << QStringList{}
                                          << QStringList{"Kundennummer K9999 ist nicht vorhanden"} << true;
        QTest::newRow("no customer")
            << "nocustomer"
            << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00|Eva|2|Büro|||Kundentermin"}
            << QStringList{"2025-05-12 09:30:00|1|Eva|W"} << QStringList{} << false;
        QTest::newRow("times typed over the fields")
            << "typedtimes"
            << QStringList{"2025-05-12 15:17:00|2025-05-12 16:05:00|Eva|2|Büro|K0007|" + k + "|Kundentermin"}
            << QStringList{"2025-05-12 14:47:00|1|Eva|W"} << QStringList{} << false;
        QTest::newRow("typed kind")
            << "typedkind"
            << QStringList{"2025-05-12 10:00:00|2025-05-12 11:00:00|Eva|2|Büro|K0007|" + k + "|Hausbesuch"}
            << QStringList{"2025-05-12 09:30:00|1|Eva|W"} << QStringList{} << false;
        // Daylight saving: a start in the skipped hour is stored as what it means; 2 hours are real.
        QTest::newRow("30 March 02:30, 2 hours")
            << "march"
            << QStringList{"2025-03-30 03:30:00|2025-03-30 05:00:00|Eva|2|Büro|K0007|" + k + "|Kundentermin"}
            << QStringList{"2025-03-30 00:30:00|1|Eva|W"} << QStringList{} << false;
    }
    void speichern() {
        // The row for 30 March needs a zone in which 02:30 does not exist on that day, whatever
        // zone the run uses; so it is set before the fixture and the dialog work with local times.
        const zweizonen::ZoneFuerZeilen berlin("Europe/Berlin", {"30 March"});
        QFETCH(QString, fall);
        QFETCH(QStringList, termine);
        QFETCH(QStringList, erinnerungen);
        QFETCH(QStringList, meldungen);
        QFETCH(bool, offen);
        TerminFixture f;
        MessageScript m;
        bool nochOffen = false;
        const int tag = TerminFixture::zeige([&](TNewTgDaten12* w) {
            // Common starting point: Eva, 12 May, 10:00 to 11:00. The cases below change just what
            // they are about, and the rest of the expected rows follows from these values.
            w->CBBearbeiter1->setEditText("Eva");
            setzeEnde(w, QDate(2025, 5, 12), QTime(11, 0));
            if (fall == "span") setzeEnde(w, QDate(2025, 5, 14), QTime(12, 0));
            if (fall == "reversed") {
                w->cxTimeEdit1->setTime(QTime(14, 0));
                setzeEnde(w, QDate(2025, 5, 10), QTime(10, 0));
            }
            if (fall == "equal") setzeEnde(w, QDate(2025, 5, 12), QTime(10, 0));
            if (fall == "noreason") w->cxGrundCombo1->setEditText("");
            if (fall == "nostart") w->cxDateEdit1->setValue(QDate());
            if (fall == "Alle") w->CBBearbeiter1->setEditText("Alle");
            if (fall == "alle") w->CBBearbeiter1->setEditText("alle");
            if (fall == "resource") w->cxComboBox7->setEditText("Keller");
            if (fall == "resourcecase") w->cxComboBox7->setEditText("AUßENDIENST");
            if (fall == "lead0") {
                w->cxTimeEdit1->setTime(QTime(10, 0, 45));
                w->cxSpinEdit1->setValue(0);
                w->cxRadioButton2->setChecked(true);
            }
            if (fall == "none") w->cxRadioButton3->setChecked(true);
            if (fall == "case") w->AdvEdit2->setText("mü-77");
            if (fall == "unknown") w->AdvEdit2->setText("K9999");
            if (fall == "nocustomer") w->AdvEdit2->clear();
            if (fall == "typedkind") w->CBArt1->setEditText("Hausbesuch");
            if (fall == "typedtimes") {
                // As a user types: a click into the field, Ctrl+A, the time, Tab.
                for (auto [feld, zeit] :
                     {std::pair{w->cxTimeEdit1, "15:17"}, std::pair{w->cxTimeEdit2, "16:05"}}) {
                    // The keys must pass through the editor inside the time field, as setTime()
                    // would skip its parsing. The click near the left edge puts the cursor into
                    // the first section; Ctrl+A then selects the text so that "15:17" replaces it,
                    // and Tab leaves the field. 15:17 less 30 minutes gives the reminder at 14:47.
                    auto* zeile = feld->findChild<QLineEdit*>();
                    feld->setFocus();
                    QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(6, zeile->height() / 2));
                    QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(feld, zeit);
                    QTest::keyClick(feld, Qt::Key_Tab);
                }
            }
            // On this day clocks in Berlin go from 02:00 to 03:00, so 02:30 is read as 03:30
            // summer time, 01:30 UTC. Two real hours earlier is 23:30 UTC, which is 00:30 winter
            // time. Subtracting on the clock face would give 01:30. Index 1 of ComboBox1 makes the
            // 2 mean hours.
            if (fall == "march") {
                w->cxDateEdit1->setValue(QDate(2025, 3, 30));
                w->cxTimeEdit1->setTime(QTime(2, 30));
                setzeEnde(w, QDate(2025, 3, 30), QTime(5, 0));
                w->cxSpinEdit1->setValue(2);
                w->ComboBox1->setCurrentIndex(1);
            }
            w->BtnSpeichern->click();
            // Read right after the click, since the window is gone once zeige() has returned.
            nochOffen = w->isVisible();
            if (fall == "noreason") QCOMPARE(QApplication::focusWidget(), w->cxGrundCombo1);
            if (fall == "nostart") QCOMPARE(QApplication::focusWidget(), w->cxDateEdit1);
            if (fall == "unknown") {
                QCOMPARE(QApplication::focusWidget(), w->AdvEdit2);
                QVERIFY(w->AdvEdit2->text().isEmpty());
            }
        });
        QCOMPARE(m.texts(), meldungen);
        QCOMPARE(nochOffen, offen);
        QCOMPARE(tag, offen ? 0 : 1);
        // Ordered by key, so the rows of a span come by day as they were inserted. `zeilen` joins
        // the fields with "|", and empty fields leave nothing between the bars.
        QCOMPARE(zeilen(adrdat(),
                        "SELECT Starttime, Endtime, User, ResNr, ResName, KdNr, KdDat, Art FROM a1term "
                        "ORDER BY Lfdnr"),
                 termine);
        QCOMPARE(zeilen(adrdat(), "SELECT ADatum, Tawoz, AZeigen, TermA FROM a1wterm ORDER BY TLfdnr"),
                 erinnerungen);
        // A typed kind has no position in the list, so -1 is stored as the default although the
        // text itself is in the appointment.
        if (fall == "typedkind") QCOMPARE(TerminFixture::stamm("TArt").toInt(), -1);
        if (fall == "span") {
            // DISTINCT folds the three appointments into one line only if they agree in all these
            // fields. 255 is the colour 0x0000FF of "Büro" and 30 the lead in minutes.
            QCOMPARE(zeilen(adrdat(),
                            "SELECT DISTINCT Subject, Notes, Color, TPrio, TSta, TAwoz, Alarm, AlZei, AArt, "
                            "AZeit, AZEt, TE, TermA FROM a1term"),
                     QStringList{"Wartung|Heizung prüfen|255|3|1|1|1|1|1|30|0|0|W"});
            // The rows of a span are tied together by Serie, the key of the first one, and each
            // repeats its own key as text in KeyField; all 3 must match.
            QCOMPARE(adrdat()
                         .scalar("SELECT COUNT(*) FROM a1term WHERE Serie = (SELECT MIN(Lfdnr) FROM a1term) "
                                 "AND KeyField = CAST(Lfdnr AS TEXT)")
                         .toInt(),
                     3);
        }
    }

    // "letzter Besuch setzen": stamped only once the appointment is stored; a taken start stamps nothing.
    void letzterBesuch_data() {
        QTest::addColumn<bool>("belegt");
        QTest::newRow("free") << false;
        QTest::newRow("slot taken") << true;
    }
    void letzterBesuch() {
        QFETCH(bool, belegt);
        TerminFixture f;
        if (belegt)
            adrdat().exec("INSERT INTO a1term (Starttime, Subject) VALUES ('2025-05-12T10:00:00', 'alt')");
        MessageScript m;
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            setzeEnde(w, QDate(2025, 5, 12), QTime(11, 0));
            w->AdvEdit2->setText("k0007");
            w->AdvORBLBesuch1->setChecked(true);
            w->cxCheckBox1->setChecked(true);
            w->BtnSpeichern->click();
            QCOMPARE(w->isVisible(), belegt);
        });
        QCOMPARE(m.texts(),
                 belegt ? QStringList{"Der Termin 12.05.2025 10:00:00 ist schon belegt"} : QStringList{});
        // The stamp is the day of the clock, 9 May. The count below makes sure that the update hit
        // this one address and not the whole file.
        QCOMPARE(adressen().scalar("SELECT LBesuch FROM \"" + kDatei + "\" WHERE KdNr = 'K0007'").toString(),
                 belegt ? QString() : QString("2025-05-09"));
        QCOMPARE(
            adressen().scalar("SELECT COUNT(*) FROM \"" + kDatei + "\" WHERE LBesuch IS NOT NULL").toInt(),
            belegt ? 0 : 1);
        QCOMPARE(adrdat().rowCount("a1term"), qint64(1));
    }

    // Every close stores the choices as list positions; a typed kind opens next time with none.
    void vorgabenBeimSchliessen_data() {
        QTest::addColumn<QString>("wie");
        QTest::newRow("Abbruch") << "Abbruch";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("OK") << "OK";
    }
    void vorgabenBeimSchliessen() {
        QFETCH(QString, wie);
        TerminFixture f;
        MessageScript m;
        // Closing without a save asks before it drops what was typed.
        if (wie != "OK") m.answer(ui::mrYes);
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            setzeEnde(w, QDate(2025, 5, 12), QTime(11, 0));
            w->cxRadioButton2->setChecked(true);
            w->CBArt1->setEditText("Hausbesuch");
            w->AdvComboBox1->setCurrentIndex(5);
            w->AdvComboBox2->setCurrentIndex(3);
            w->AdvComboBox3->setCurrentIndex(2);
            w->cxCheckBox1->setChecked(true);
            w->cxComboBox7->setEditText("Werkstatt");
            if (wie == "OK")
                w->BtnSpeichern->click();
            else if (wie == "Abbruch")
                w->BtnAbbruch1->click();
            else
                QTest::keyClick(w->AdvEdit2, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
        if (wie != "OK") QCOMPARE(m.texts(), QStringList{"Eingaben verwerfen?"});
        // The stored values are positions counted from 0: the second radio button gives 1, index 5
        // of the priorities gives 5. "Hausbesuch" is not in the list and gives -1, which the next
        // opening shows as an empty kind.
        QCOMPARE(TerminFixture::stamm("TEr").toInt(), 1);
        QCOMPARE(TerminFixture::stamm("TArt").toInt(), -1);
        QCOMPARE(TerminFixture::stamm("TPrio").toInt(), 5);
        QCOMPARE(TerminFixture::stamm("TSta").toInt(), 3);
        QCOMPARE(TerminFixture::stamm("TWoz").toInt(), 2);
        QCOMPARE(TerminFixture::stamm("TBel").toBool(), true);
        QCOMPARE(TerminFixture::stamm("ResName").toString(), QString("Werkstatt"));
        // "?" is not a kind of the list, so an empty string afterwards shows that the callback ran
        // and read the box.
        QString art = "?";
        bool einmal = false;
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            art = w->CBArt1->currentText();
            einmal = w->cxCheckBox1->isChecked();
            QVERIFY(w->cxRadioButton2->isChecked());
        });
        QCOMPARE(art, QString());
        QVERIFY(einmal);
    }

    // Without a1term the dialog closes itself with the message and stores no defaults.
    void ohneTermintabelle() {
        TerminFixture f;
        // Deleted after the fixture has built everything, so the table is missing when the dialog
        // opens. The callback still runs, and the dialog ends with answer 0.
        adrdat().deleteTable("a1term");
        MessageScript m;
        bool gesehen = false;
        const int tag = TerminFixture::zeige([&](TNewTgDaten12*) { gesehen = true; });
        QVERIFY(gesehen);
        QCOMPARE(tag, 0);
        QCOMPARE(m.shown().size(), 1);
        QCOMPARE(m.shown().first().type, ui::MsgType::Error);
        QCOMPARE(TerminFixture::stamm("ResName").toString(), QString("Büro"));
        QCOMPARE(TerminFixture::stamm("TPrio").toInt(), 3);
    }

    // The kind pick list: a kind taken over is selected in the new list; a cancelled one restores the
    // position held before, also when it changed the kinds.
    void artWahl() {
        TerminFixture f;
        int aufrufe = 0;
        QString tabelle;
        // Replaces the real pick list and changes the table on both calls: it adds "Neu 1" and
        // then "Neu 2", and removes "Kundentermin", which has an effect the first time only. The
        // first call answers 1, taken over, with the choice in the global AuswahlText; the second
        // answers 0, cancelled.
        Ersatz ersatz("TTerminArt1", [&](const Fensterregister::Aufruf& a) {
            ++aufrufe;
            tabelle = a.tabelle;
            adrdat().exec("INSERT INTO a1tart (Text) VALUES (?)", {}, {QString("Neu %1").arg(aufrufe)});
            adrdat().exec("DELETE FROM a1tart WHERE Text = 'Kundentermin'");
            AuswahlText = aufrufe == 1 ? "Neu 1" : "Telefonat";
            return aufrufe == 1 ? 1 : 0;
        });
        QString nachUebernahme, nachAbbruch;
        QStringList liste;
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            w->Button18->click();
            nachUebernahme = w->CBArt1->currentText();
            // After the first call the list is Besprechung, Telefonat, Neu 1, so position 1 is
            // "Telefonat". The cancelled call appends "Neu 2" at the end, and position 1 still
            // means the same kind.
            w->CBArt1->setCurrentIndex(1);
            w->Button18->click();
            nachAbbruch = w->CBArt1->currentText();
            for (int i = 0; i < w->CBArt1->count(); ++i)
                liste << w->CBArt1->itemText(i);
            QCOMPARE(QApplication::focusWidget(), w->CBArt1);
        });
        QCOMPARE(tabelle, QString("a1tart"));
        QCOMPARE(nachUebernahme, QString("Neu 1"));
        QCOMPARE(liste, (QStringList{"Besprechung", "Telefonat", "Neu 1", "Neu 2"}));
        QCOMPARE(nachAbbruch, QString("Telefonat"));
    }

    // The reason pick list: a reason taken over replaces the text, nothing taken leaves it.
    void grundWahl() {
        TerminFixture f;
        QString caption;
        int n = 0;
        // The first call answers 0 with an empty text, the second 1 with a reason. The box must
        // follow the answer, so the empty text of the first call may not wipe out "Wartung".
        Ersatz ersatz("TGrundWahl2", [&](const Fensterregister::Aufruf& a) {
            caption = a.caption;
            AuswahlText = ++n == 1 ? QString() : QString("Angebot besprechen");
            return n == 1 ? 0 : 1;
        });
        QString erst, dann;
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            w->Button1->click();
            erst = w->cxGrundCombo1->currentText();
            w->Button1->click();
            dann = w->cxGrundCombo1->currentText();
        });
        QCOMPARE(caption, QString("Termingrundauswahl"));
        QCOMPARE(erst, QString("Wartung"));
        QCOMPARE(dann, QString("Angebot besprechen"));
    }

    // The customer picker answers an address's key: its number lands in the edit and the file in KdDat.
    void kundenWahl() {
        TerminFixture f;
        // The picker answers with Lfdnr, the key of the table, not with the customer number; the
        // dialog has to look up "Mü-77" from it. As 0 means nothing taken, the key must not be 0.
        const qint64 mueller =
            adressen().scalar("SELECT Lfdnr FROM \"" + kDatei + "\" WHERE KdNr = 'Mü-77'").toLongLong();
        int antwort = 0;
        QString datei;
        // `antwort` is captured by reference, so the same replacement answers 0 to the first click
        // and Müller's key to the second.
        Ersatz ersatz("TKdAuswahl1", [&](const Fensterregister::Aufruf& a) {
            datei = a.datei;
            return antwort;
        });
        MessageScript m;
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            w->Button2->click(); // nothing taken
            QCOMPARE(w->AdvEdit2->text(), QString("K0007"));
            QCOMPARE(w->auswahlKdNr(), QString());
            antwort = int(mueller);
            w->Button2->click();
            QCOMPARE(w->AdvEdit2->text(), QString("Mü-77"));
            QCOMPARE(w->auswahlKdDatei(), kDatei);
            setzeEnde(w, QDate(2025, 5, 12), QTime(11, 0));
            w->BtnSpeichern->click();
        });
        QCOMPARE(datei, kDatei);
        QCOMPARE(m.texts(), QStringList{});
        QCOMPARE(zeilen(adrdat(), "SELECT KdNr, KdDat FROM a1term"), QStringList{"Mü-77|" + kDatei});
        // An empty address file: the picker is not shown.
        adressen().exec("DELETE FROM \"" + kDatei + "\"");
        // Cleared so that a name found here afterwards would show that the picker had been opened
        // despite the empty file.
        datei.clear();
        TerminFixture::zeige([&](TNewTgDaten12* w) { w->Button2->click(); });
        QCOMPARE(m.texts(), QStringList{"...nichts gefunden..."});
        QCOMPARE(datei, QString());
    }

    // A double click in the notes shows the hint; Enter there starts a new line, elsewhere moves on.
    void notizenUndTasten() {
        TerminFixture f;
        MessageScript m;
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            // Mouse events of a text edit go to its viewport; sent to Memo1 itself the double
            // click would miss the text.
            QTest::mouseDClick(w->Memo1->viewport(), Qt::LeftButton);
            w->Memo1->setFocus();
            QTest::keyClick(w->Memo1, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(w->Memo1, Qt::Key_Return);
            QCOMPARE(w->Memo1->toPlainText(), QString("Heizung prüfen\n"));
            QVERIFY(w->isVisible());
            // A single-line field is the counterpart: Enter must neither save nor close, and the
            // focus moves on.
            w->AdvEdit2->setFocus();
            QTest::keyClick(w->AdvEdit2, Qt::Key_Return);
            QVERIFY(w->isVisible());
            QVERIFY(QApplication::focusWidget() != w->AdvEdit2);
        });
        QCOMPARE(m.texts(),
                 QStringList{"wenn Sie den Text ändern möchten, dann wählen Sie die Tagesansicht.\n"
                             "Führen Sie einen Doppelklick auf den gewählten Termin aus\n"
                             "und ändern Sie den Text Ihren Wünschen entsprechend ab."});
    }

    void bild() {
        TerminFixture f;
        TerminFixture::anmelden("Eva");
        TerminFixture::zeige([&](TNewTgDaten12* w) {
            setzeEnde(w, QDate(2025, 5, 14), QTime(12, 0));
            w->CBArt1->setCurrentIndex(1);
            SCREENSHOT_CHECK(w, "TNewTgDaten12");
        });
    }
};

// The pickers, the notes and the picture hold no times: under the second zone only the cases that do.
ZWEI_ZONEN_MAIN_NUR(TestTerminDialog, "oeffnen", "speichern", "letzterBesuch", "vorgabenBeimSchliessen")
#include "test_termindialog.moc"
