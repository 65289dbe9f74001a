// The tasks on real files (under both test zones, the clock set by the test), driven headless
// through the window register and the dialog seams: the new task's proposal, what OK writes or refuses,
// the reminder row, the changed task's customer, delete one and all, done, the customer card, the quick
// search and the print through the recording job.
#include "Zeitzone.h"
#include "ZweiZonen.h"
#include "printing/DruckFixture.h"

#include "Screenshots.h"
#include "calendar/AufgabeDialog.h"
#include "calendar/Aufgaben.h"
#include "calendar/Aufgabenliste1.h"
#include "calendar/Registrierung.h"
#include "calendar/SuchAufgabe1.h"
#include "calendar/Zeitregeln.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/DateField.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "records/Registrierung.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>

using report::testing::JobRecord;
using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

// Exercises the task list and the dialogs for new and changed tasks against real database files,
// with the clock held at a chosen time. Fixture fills the files and registers the windows;
// imDialog and inListe open a window through the register and hand it to the test's function,
// which types, clicks and presses keys. The results are then read back by SQL, from the message
// script or from the recorded print jobs. Scripts and answers have to be in place before a window
// opens, because the call that opens it returns only after the window has closed.
const QString kSued = QStringLiteral("Kunden-Sued");

// The alias is looked up at each call and not kept, because each test builds its own Fixture with
// its own databases.
db::Database& adrdat() {
    return *db::Database::byAlias("ADRDAT");
}
db::Database& a1dat() {
    return *db::Database::byAlias("A1DAT");
}

// The clock time is read in the local zone in force at the call, so the same arguments can mean
// another instant while a Zeitzone is set.
QDateTime uhr(int j, int m, int t, int h, int min, int s = 0) {
    return QDateTime(QDate(j, m, t), QTime(h, min, s), Qt::LocalTime);
}

// 300 addresses with KdNr "K0001" ..., a second file with "S-1", editors, task texts, and the clock at
// 9 May 2025 14:47.
struct Fixture : DruckFixture {
    // The clock is fixed before the windows are used, so a test that does not set its own time
    // sees 9 May 2025 14:47.
    Fixture() : DruckFixture(300) {
        zeitregeln::setzeUhr(uhr(2025, 5, 9, 14, 47));
        db::Database& a = datenbank("ADRESSE");
        // Pads to four digits by cutting from the right: 7 becomes '00007' and then '0007', giving
        // K0007; 300 becomes '0000300' and then '0300', giving K0300.
        a.exec("UPDATE \"" + kDatei + "\" SET KdNr = 'K' || substr('0000' || Lfdnr, -4)");
        CreateAdressDatei(kSued);
        // S-1 exists only in this second file. The customer tests use it to tell a lookup in the
        // open file from one in the task's own file.
        a.exec("INSERT INTO \"" + kSued + "\" (Name, KdNr, Adr1Lfdnr) VALUES ('Süd', 'S-1', 1)");
        for (const char* b : {"Eva", "Otto"})
            adrdat().exec("INSERT INTO a1bea (BName) VALUES (?)", {}, {QString::fromUtf8(b)});
        for (const char* t : {"Rückruf", "Angebot", "Wartung"})
            adrdat().exec("INSERT INTO AWahl (Text) VALUES (?)", {}, {QString::fromUtf8(t)});
        // The defaults a new dialog starts from: no reminder, and the priority and status that the
        // proposal test sees as "mittel" and "offen". reminderRows changes them for itself.
        a1dat().exec("UPDATE stammtermin SET AEr = 0, APrio = 3, AStat = 1, AWoz = 1");
        Fensterregister& r = Fensterregister::instanz();
        // The window register is one instance for the whole process and outlives a Fixture, so the
        // entries of the previous test are taken out before the windows are registered again.
        for (const char* k : {"TAufgabenliste1", "TNewAufgabe1", "TAenderAufgabe1"})
            r.remove(QLatin1String(k));
        Befehlsregister befehle;
        registriereRecords(r, befehle);
        registriereCalendar(r, befehle);
    }
    // The set clock is global too; without this the fixed time would reach into whatever runs
    // after the test.
    ~Fixture() { zeitregeln::echteUhr(); }

    // Inserts one task from column names and values and answers its number. Names, placeholders
    // and values are collected in one pass over the map, so they stay in step. Columns not given
    // are left to the table, which lets a test state just what it needs. The map must not be
    // empty, as the statement would then have no columns.
    static qint64 aufgabe(const QVariantMap& werte) {
        QStringList spalten, platz;
        QVariantList liste;
        for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
            spalten << "\"" + it.key() + "\"";
            platz << "?";
            liste << it.value();
        }
        adrdat().exec("INSERT INTO Aufgabe1 (" + spalten.join(", ") + ") VALUES (" + platz.join(", ") + ")",
                      {}, liste);
        // Has to be read before the next insert on this connection, which would replace it.
        return adrdat().lastInsertId();
    }
    // Adds a reminder row by hand. "A" in TermA marks a task's reminder and "W" an appointment's;
    // both kinds may carry the same TLfdnr, and the tests use that to see that the task windows
    // touch their own kind.
    static void erinnerung(qint64 t, const char* art, const QString& datum = "2025-05-01T09:00:00") {
        adrdat().exec("INSERT INTO a1wterm (TLfdnr, ADatum, TermA) VALUES (?, ?, ?)", {},
                      {t, datum, QString::fromLatin1(art)});
    }
    // Answers each row as one line with '|' between the values. A null or empty value leaves
    // nothing between the bars, so a row that ends in an empty KdNr and KdDat ends in "||".
    static QStringList zeilen(const QString& sql) {
        db::Query q;
        q.setDatabase(&adrdat());
        q.setSql(sql);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList z;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant v = q.field(i).value();
                // Dates get a fixed format and truth values become 1 or 0, so the expected lines
                // do not depend on how QVariant would write them.
                z << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("yyyy-MM-dd HH:mm:ss")
                      : v.typeId() == QMetaType::Bool    ? QString(v.toBool() ? "1" : "0")
                                                         : v.toString());
            }
            out << z.join('|');
        }
        return out;
    }
};

// Opens a task dialog through the register (`lfdnr` 0: new) and lets `tun` work on it; answers its Tag.
int imDialog(qint64 lfdnr, const std::function<void(AufgabeDialog*)>& tun, DialogScript* script = nullptr) {
    // A script of its own is made only when the caller brings none. The optional keeps it alive to
    // the end of the function, and so for as long as the dialog is open.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    // The handler holds `tun` by reference, which is enough because the dialog opens and closes
    // inside zeige below.
    s.on(lfdnr ? "AenderAufgabe1" : "NewAufgabe1", [&](QDialog* d) { tun(static_cast<AufgabeDialog*>(d)); });
    Fensterregister::Aufruf a;
    a.datei = kDatei;
    a.tag = lfdnr ? 1 : 0;
    a.schluessel = lfdnr;
    // The day is fixed and independent of the set clock. This is why the proposal rows for March
    // and October expect 09.05.2025 with a time taken from the clock.
    a.werte.insert("Datum", QDate(2025, 5, 9));
    return Fensterregister::instanz().zeige(lfdnr ? "TAenderAufgabe1" : "TNewAufgabe1", a);
}

// The list as its command shows it; `tun` works on it.
void inListe(const std::function<void(TAufgabenliste1*)>& tun, DialogScript* script = nullptr) {
    // Same arrangement as in imDialog: a caller passes its own script when the list opens further
    // dialogs that need answers, such as the customer card, the search or the form chooser.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    s.on("Aufgabenliste1", [&](QDialog* d) { tun(static_cast<TAufgabenliste1*>(d)); });
    Fensterregister::Aufruf a;
    Fensterregister::instanz().zeige("TAufgabenliste1", a);
}

void taste(QWidget* w, Qt::Key k) {
    QTest::keyClick(w, k);
}

// Start and end as the fields show them, for example "09.05.2025 14:30 - 09.05.2025 15:00", before
// anything is stored.
QString gezeigt(AufgabeDialog* w) {
    return w->cxDateEdit1->value().toString("dd.MM.yyyy") + " " + w->cxTimeEdit1->time().toString("HH:mm") +
           " - " + w->cxDateEdit2->value().toString("dd.MM.yyyy") + " " +
           w->cxTimeEdit2->time().toString("HH:mm");
}

// Takes the row entries with result 0 in the order they were printed. Lists fetched for different
// names from one record therefore line up, and an index found in one can be used in another.
QStringList zeilenwerte(const JobRecord& rec, const QString& name) {
    QStringList l;
    for (const auto& p : rec.printed)
        if (p.row && p.result == 0) l << p.values.value(name);
    return l;
}

} // namespace

class TestAufgaben : public QObject {
    Q_OBJECT
private slots:
    // The proposal of a new task: now rounded down to :00 or :30, the end 30 minutes of clock time later;
    // what OK stores (a skipped clock time as the time it means).
    void proposal_data() {
        QTest::addColumn<QDateTime>("jetzt");
        QTest::addColumn<QString>("anzeige");
        QTest::addColumn<QString>("gespeichert");
        // 14:47 goes down to 14:30, and half an hour more gives 15:00.
        QTest::newRow("14:47") << uhr(2025, 5, 9, 14, 47) << "09.05.2025 14:30 - 09.05.2025 15:00"
                               << "2025-05-09 14:30:00|2025-05-09 15:00:00";
        // The start stays on 9 May, while the end reaches 00:00 and must take the next date with
        // it.
        QTest::newRow("23:45 over midnight")
            << uhr(2025, 5, 9, 23, 45) << "09.05.2025 23:30 - 10.05.2025 00:00"
            << "2025-05-09 23:30:00|2025-05-10 00:00:00";
        {
            // Around Berlin's changes, read as Berlin's clock times.
            Zeitzone berlin("Europe/Berlin");
            // At 01:47 the half hour after 01:30 crosses the change in elapsed time, where 02:00
            // jumps to 03:00. The proposal counts clock time and is for 9 May, so the end is
            // 02:00.
            QTest::newRow("spring night") << uhr(2025, 3, 30, 1, 47) << "09.05.2025 01:30 - 09.05.2025 02:00"
                                          << "2025-05-09 01:30:00|2025-05-09 02:00:00";
            // Given in UTC because 02:40 occurs twice that night in Berlin. The clocks go back at
            // 01:00 UTC, so 01:40 UTC is the second 02:40; it goes down to 02:30 and ends at
            // 03:00.
            QTest::newRow("autumn night, second pass")
                << QDateTime(QDate(2025, 10, 26), QTime(1, 40), Qt::UTC)
                << "09.05.2025 02:30 - 09.05.2025 03:00"
                << "2025-05-09 02:30:00|2025-05-09 03:00:00";
        }
    }
    void proposal() {
        // The zone set in the data function ended with its block, so the spring and autumn rows
        // need Berlin again here. It stands before Fixture so that it also outlasts it.
        const zweizonen::ZoneFuerZeilen berlin("Europe/Berlin", {"spring", "autumn"});
        QFETCH(QDateTime, jetzt);
        QFETCH(QString, anzeige);
        QFETCH(QString, gespeichert);
        Fixture f;
        // Replaces the Fixture's 14:47 before the dialog opens, since the proposal is made from
        // the clock at that point.
        zeitregeln::setzeUhr(jetzt);
        MessageScript m;
        const int tag = imDialog(0, [&](AufgabeDialog* w) {
            // What is shown is checked before OK and what is stored after it, so a wrong proposal
            // can be told from a wrong save.
            QCOMPARE(gezeigt(w), anzeige);
            QCOMPARE(w->CBBearbeiter1->currentText(), QString("Alle"));
            QCOMPARE(w->AdvComboBox1->currentText(), QString("mittel"));
            QCOMPARE(w->AdvComboBox2->currentText(), QString("offen"));
            QVERIFY(!w->AdvOfficeRadioButton1->isVisibleTo(w));
            w->cxGrundCombo1->setEditText("Rückruf");
            w->BtnSpeichern1->click();
        });
        QVERIFY(m.texts().isEmpty());
        // A saved task answers a positive Tag; a change that cannot be assigned answers 0, as
        // changedCustomer shows.
        QVERIFY(tag > 0);
        QCOMPARE(Fixture::zeilen("SELECT Startzeit, Endzeit FROM Aufgabe1"), QStringList{gespeichert});
    }

    // Proposed on the day of the spring change: 02:00 does not exist and is stored as the 03:00 it means.
    void proposalOnTheSpringDay() {
        Zeitzone berlin("Europe/Berlin");
        Fixture f;
        zeitregeln::setzeUhr(uhr(2025, 3, 30, 1, 47));
        MessageScript m;
        DialogScript s;
        // Opened without imDialog, because that passes 9 May as the date and this case needs the
        // day of the change itself.
        s.on("NewAufgabe1", [](QDialog* d) {
            auto* w = static_cast<AufgabeDialog*>(d);
            w->cxGrundCombo1->setEditText("Rückruf");
            w->BtnSpeichern1->click();
        });
        Fensterregister::Aufruf a;
        a.datei = kDatei;
        a.werte.insert("Datum", QDate(2025, 3, 30));
        QVERIFY(Fensterregister::instanz().zeige("TNewAufgabe1", a) > 0);
        // The start of 01:30 lies before the gap and stays; the proposed end of 02:00 lies in it
        // and moves to 03:00.
        QCOMPARE(Fixture::zeilen("SELECT Startzeit, Endzeit FROM Aufgabe1"),
                 QStringList{"2025-03-30 01:30:00|2025-03-30 03:00:00"});
    }

    // What OK stores or refuses, by the entries.
    void save_data() {
        QTest::addColumn<QDate>("anfang");
        QTest::addColumn<QTime>("anfangszeit");
        QTest::addColumn<QDate>("ende");
        QTest::addColumn<QTime>("endzeit");
        QTest::addColumn<QString>("fortschritt");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("bearbeiter");
        QTest::addColumn<QString>("kdnr");
        QTest::addColumn<QString>("ergebnis"); // the row, or the message
        const QDate m1(2025, 3, 1), m2(2025, 3, 2);
        // The start has the later clock time, 15:00 against 10:00. The dates decide the order, so
        // nothing may be exchanged.
        QTest::newRow("overnight keeps its times")
            << m1 << QTime(15, 0) << m2 << QTime(10, 0) << "20"
            << "offen"
            << "Eva"
            << ""
            << "2025-03-01 15:00:00|2025-03-02 10:00:00|Eva|offen|20||";
        // Date and time move as a pair. Exchanging just the dates would give 1 March 10:00 to 2
        // March 15:00 instead of the row expected here.
        QTest::newRow("start after end: exchanged whole")
            << m2 << QTime(10, 0) << m1 << QTime(15, 0) << "20"
            << "offen"
            << "Eva"
            << ""
            << "2025-03-01 15:00:00|2025-03-02 10:00:00|Eva|offen|20||";
        // The status wins over the typed 40.
        QTest::newRow("fertig gives 100") << m1 << QTime(9, 0) << m1 << QTime(10, 0) << "40"
                                          << "fertig"
                                          << "Eva"
                                          << ""
                                          << "2025-03-01 09:00:00|2025-03-01 10:00:00|Eva|fertig|100||";
        // Progress is capped at 100, here with a status that does not itself force it.
        QTest::newRow("150 gives 100") << m1 << QTime(9, 0) << m1 << QTime(10, 0) << "150"
                                       << "offen"
                                       << "Eva"
                                       << ""
                                       << "2025-03-01 09:00:00|2025-03-01 10:00:00|Eva|offen|100||";
        // "Alle" is stored as an empty Bearbeiter, and a status that is not in the list is kept as
        // typed.
        QTest::newRow("empty progress 0") << m1 << QTime(9, 0) << m1 << QTime(10, 0) << ""
                                          << "frei getippt"
                                          << "Alle"
                                          << ""
                                          << "2025-03-01 09:00:00|2025-03-01 10:00:00||frei getippt|0||";
        // The Fixture's number is K0007, so the check ignores case while the task keeps the
        // spelling that was typed. KdDat records the open file.
        QTest::newRow("typed customer: the open file")
            << m1 << QTime(9, 0) << m1 << QTime(10, 0) << "0"
            << "offen"
            << "Eva"
            << "k0007"
            << "2025-03-01 09:00:00|2025-03-01 10:00:00|Eva|offen|0|k0007|" + kDatei;
        // S-1 exists in the second file, but a number typed into a new task is looked for in the
        // open one.
        QTest::newRow("customer of another file") << m1 << QTime(9, 0) << m1 << QTime(10, 0) << "0"
                                                  << "offen"
                                                  << "Eva"
                                                  << "S-1"
                                                  << "Kundennummer S-1 ist nicht vorhanden";
        QTest::newRow("start equals end") << m1 << QTime(9, 0) << m1 << QTime(9, 0) << "0"
                                          << "offen"
                                          << "Eva"
                                          << ""
                                          << "Terminanfang und Terminende sind gleich\nund wird aus "
                                             "diesem Grund nicht gespeichert!";
        // The clock times are equal as in the row before, yet the message must be about the
        // missing date.
        QTest::newRow("empty end date") << m1 << QTime(9, 0) << QDate() << QTime(9, 0) << "0"
                                        << "offen"
                                        << "Eva"
                                        << ""
                                        << "Enddatum ist ungültig.";
    }
    void save() {
        QFETCH(QDate, anfang);
        QFETCH(QTime, anfangszeit);
        QFETCH(QDate, ende);
        QFETCH(QTime, endzeit);
        QFETCH(QString, fortschritt);
        QFETCH(QString, status);
        QFETCH(QString, bearbeiter);
        QFETCH(QString, kdnr);
        QFETCH(QString, ergebnis);
        Fixture f;
        MessageScript m;
        bool offen = false;
        imDialog(0, [&](AufgabeDialog* w) {
            w->cxGrundCombo1->setEditText("Wartung");
            w->cxDateEdit1->setValue(anfang);
            w->cxTimeEdit1->setTime(anfangszeit);
            w->cxDateEdit2->setValue(ende);
            w->cxTimeEdit2->setTime(endzeit);
            w->AdvEdit3->setText(fortschritt);
            w->AdvComboBox2->setEditText(status);
            // Choosing a listed status by its index makes it the current item, which setting the
            // text alone does not do. A status outside the list, such as "frei getippt", gives -1
            // and stays as plain text.
            const int i = w->AdvComboBox2->findText(status);
            if (i >= 0) w->AdvComboBox2->setCurrentIndex(i);
            w->CBBearbeiter1->setEditText(bearbeiter);
            w->AdvEdit2->setText(kdnr);
            w->BtnSpeichern1->click();
            // Read right after the click, while the dialog still exists: it is true when OK
            // refused and left the window open.
            offen = w->isVisible();
        });
        const QStringList z = Fixture::zeilen(
            "SELECT Startzeit, Endzeit, Bearbeiter, Status, Fortschritt, KdNr, KdDat FROM Aufgabe1");
        // An expected row begins with its start year, which no expected message does, so one
        // column can serve both outcomes.
        if (ergebnis.startsWith("2025")) {
            QVERIFY2(m.texts().isEmpty(), qPrintable(m.texts().join("; ")));
            QCOMPARE(z, QStringList{ergebnis});
        } else {
            QCOMPARE(m.texts(), QStringList{ergebnis});
            QVERIFY(offen); // the dialog stays for a correction
            QVERIFY(z.isEmpty());
        }
    }

    // A reminder: one "A" row at start minus the lead, seconds cleared; a change replaces it and leaves
    // an appointment reminder with the same number; a task without one leaves a1wterm alone. The defaults
    // follow the last dialog closed.
    void reminderRows() {
        Fixture f;
        // Turns the reminder on by default, so the new dialog below writes one without touching
        // its reminder fields.
        a1dat().exec("UPDATE stammtermin SET AEr = 1, AWoz = 1");
        MessageScript m;
        const int lfdnr = imDialog(0, [](AufgabeDialog* w) {
            w->cxGrundCombo1->setEditText("Wartung");
            w->cxDateEdit1->setValue(QDate(2025, 5, 12));
            // With the lead of 30 minutes this gives 09:30:30, and the row must hold 09:30:00.
            w->cxTimeEdit1->setTime(QTime(10, 0, 30));
            w->cxDateEdit2->setValue(QDate(2025, 5, 12));
            w->cxTimeEdit2->setTime(QTime(11, 0));
            w->CBBearbeiter1->setEditText("Alle");
            w->AdvComboBox1->setEditText("dringend"); // no item of the list
            w->BtnSpeichern1->click();
        });
        QVERIFY(lfdnr > 0);
        QCOMPARE(Fixture::zeilen("SELECT TLfdnr, ADatum, Tawoz, AZeigen, TermA FROM a1wterm"),
                 QStringList{QString("%1|2025-05-12 09:30:00|1||A").arg(lfdnr)});
        // The lead that was used is stored with the task as AZeit 30, and the priority as the
        // typed text.
        QCOMPARE(Fixture::zeilen("SELECT Alarm, AZeit, AZEt, Prio FROM Aufgabe1"),
                 QStringList{"1|30|0|dringend"});
        // "dringend" is not an item of the list, so the remembered default becomes -1, none
        // selected.
        QCOMPARE(a1dat().scalar("SELECT APrio FROM stammtermin").toInt(), -1);

        // Shares the task's number but is an appointment's row; the change below must replace the
        // "A" row and pass this one by.
        Fixture::erinnerung(lfdnr, "W");
        imDialog(lfdnr, [](AufgabeDialog* w) {
            QCOMPARE(w->AdvEdit1->text(), QString("Wartung"));
            w->cxTimeEdit1->setTime(QTime(14, 0));
            w->cxTimeEdit2->setTime(QTime(15, 0));
            w->BtnSpeichern1->click();
        });
        // The new start of 14:00 less 30 minutes is 13:30. There is still a single "A" row, so the
        // old one of 09:30 is gone, and the "W" row keeps its date.
        QCOMPARE(Fixture::zeilen("SELECT ADatum, TermA FROM a1wterm ORDER BY TermA"),
                 QStringList({"2025-05-12 13:30:00|A", "2025-05-01 09:00:00|W"}));
        // The change dialog never stores "none selected".
        QCOMPARE(a1dat().scalar("SELECT APrio FROM stammtermin").toInt(), 0);

        const qint64 ohne = Fixture::aufgabe({{"Aufgabe", "still"},
                                              {"Startzeit", "2025-05-12T08:00:00"},
                                              {"Endzeit", "2025-05-12T09:00:00"},
                                              {"Alarm", false}});
        imDialog(ohne, [](AufgabeDialog* w) { w->BtnSpeichern1->click(); });
        // The two rows are those of the first task's number, "A" and "W"; saving the task without
        // a reminder added none and removed none.
        QCOMPARE(adrdat().scalar("SELECT COUNT(*) FROM a1wterm").toInt(), 2);
        // A cancelled change still stores the reminder default of the task it showed.
        QCOMPARE(a1dat().scalar("SELECT AEr FROM stammtermin").toInt(), 0);
        QVERIFY(m.texts().isEmpty());
    }

    // The changed task's customer: an unchanged number keeps its file unchecked; a typed one is checked
    // against the open file; a task deleted meanwhile is never saved over another.
    void changedCustomer() {
        Fixture f;
        // The task belongs to the second file, while imDialog opens the change with kDatei as the
        // open file.
        const qint64 t = Fixture::aufgabe({{"Aufgabe", "Süd anrufen"},
                                           {"Startzeit", "2025-05-12T08:00:00"},
                                           {"Endzeit", "2025-05-12T09:00:00"},
                                           {"KdNr", "S-1"},
                                           {"KdDat", kSued}});
        MessageScript m;
        // Saves the task with the given number and answers the stored number and file. It also
        // requires that the dialog starts with S-1, so it can be used only as long as the task
        // still holds that number.
        auto speichere = [&](const QString& nr) {
            imDialog(t, [&](AufgabeDialog* w) {
                QCOMPARE(w->AdvEdit2->text(), QString("S-1"));
                w->AdvEdit2->setText(nr);
                w->BtnSpeichern1->click();
            });
            return Fixture::zeilen("SELECT KdNr, KdDat FROM Aufgabe1").join(";");
        };
        QCOMPARE(speichere("S-1"), "S-1|" + kSued);
        QVERIFY(m.texts().isEmpty());
        // A number that differs from the task's own is checked in the open file, and KdDat moves
        // there with it.
        QCOMPARE(speichere("K0003"), "K0003|" + kDatei);
        // Now a typed "S-1" is no longer the task's own number: the open file does not hold it.
        imDialog(t, [&](AufgabeDialog* w) {
            w->AdvEdit2->setText("S-1");
            w->BtnSpeichern1->click();
        });
        QCOMPARE(m.texts(), QStringList{"Kundennummer S-1 ist nicht vorhanden"});
        QCOMPARE(Fixture::zeilen("SELECT KdNr, KdDat FROM Aufgabe1"), QStringList{"K0003|" + kDatei});

        m.clear();
        // A snapshot of every column, so that the call with an unknown number can be shown to
        // change nothing at all.
        const QStringList vorher = Fixture::zeilen("SELECT * FROM Aufgabe1");
        // No task has the number t + 50. The call answers 0 and names the number in its message.
        QCOMPARE(imDialog(t + 50, [](AufgabeDialog* w) { QVERIFY(w->BtnSpeichern1); }), 0);
        QCOMPARE(m.texts(), QStringList{QString("Aufgabe %1 kann nicht zugeordnet werden.").arg(t + 50)});
        QCOMPARE(Fixture::zeilen("SELECT * FROM Aufgabe1"), vorher);
    }

    // Delete one and all: each task with its first "A" reminder row; appointment reminders with the same
    // numbers and a task's second "A" row stay; a "No" changes nothing.
    void deleteOneAndAll() {
        Fixture f;
        // One transaction around the more than 900 inserts spares a commit for each. It has to be
        // committed before the list opens and starts deleting.
        db::Database::Transaction tx(adrdat());
        QList<qint64> nummern;
        for (int i = 0; i < 600; ++i) {
            // 1 + i % 28 keeps the day between 1 and 28, and so a valid date in May for every i.
            const qint64 t = Fixture::aufgabe({{"Aufgabe", QString("Aufgabe %1").arg(i)},
                                               {"Startzeit", uhr(2025, 5, 1 + i % 28, 8, 0)},
                                               {"Endzeit", uhr(2025, 5, 1 + i % 28, 9, 0)}});
            nummern << t;
            // Every third task gets a task reminder and every fifth an appointment reminder, so
            // there are tasks with both, with one and with none.
            if (i % 3 == 0) Fixture::erinnerung(t, "A");
            if (i % 5 == 0) Fixture::erinnerung(t, "W");
        }
        // A second "A" row for the first task, entered after its first one. It must be the one
        // left at the end.
        Fixture::erinnerung(nummern[0], "A", "2025-06-01T09:00:00");
        tx.commit();
        // Counted beforehand, as the appointment reminders have to come through both kinds of
        // delete in full number.
        const int w = adrdat().scalar("SELECT COUNT(*) FROM a1wterm WHERE TermA = 'W'").toInt();

        MessageScript m;
        // The answers are used up in the order of the questions: the button, Delete in the grid,
        // Delete in the text, F8, and the button for all. A further question in between would
        // shift every later answer.
        m.answer(ui::mrNo).answer(ui::mrNo).answer(ui::mrOk).answer(ui::mrNo).answer(ui::mrOk);
        inListe([&](TAufgabenliste1* l) {
            QCOMPARE(l->GradientLabel2->text(), QString("Anz. Datensätze: 600"));
            l->SBtnDel1Click(); // No
            QCOMPARE(l->tblQTable1.recordCount(), 600);
            l->DBGrid1->view()->setFocus();
            taste(l->DBGrid1->view(), Qt::Key_Delete); // No: Entf asks in the list, too
            QCOMPARE(m.texts().size(), 2);
            QCOMPARE(l->tblQTable1.recordCount(), 600);
            // The list opens on its first task, which is the one with two "A" rows.
            taste(l->DBRichEdit1, Qt::Key_Delete); // OK: the first task goes with its first "A" row
            QCOMPARE(l->GradientLabel2->text(), QString("Anz. Datensätze: 599"));
            // F8 asks about all tasks and not about the current one, as the fourth message shows.
            taste(l->DBRichEdit1, Qt::Key_F8); // No
            QCOMPARE(l->tblQTable1.recordCount(), 599);
            l->SBtnDelAll1->click();
            QCOMPARE(l->GradientLabel2->text(), QString("Anz. Datensätze: 0"));
            // The grid's model is checked as well as the label, so the grid cannot go on showing
            // rows of the emptied table.
            QCOMPARE(l->DBGrid1->view()->model()->rowCount(), 0);
        });
        QCOMPARE(m.texts(),
                 QStringList({"aktuelle Aufgabe wirklich löschen?", "aktuelle Aufgabe wirklich löschen?",
                              "aktuelle Aufgabe wirklich löschen?", "Sollen alle Aufgaben gelöscht werden?",
                              "Sollen alle Aufgaben gelöscht werden?"}));
        QCOMPARE(adrdat().scalar("SELECT COUNT(*) FROM Aufgabe1").toInt(), 0);
        // The row left over belongs to a task that went singly: its first "A" row went with it,
        // and deleting all the others did not reach its second.
        QCOMPARE(Fixture::zeilen("SELECT TLfdnr, ADatum FROM a1wterm WHERE TermA = 'A'"),
                 QStringList{QString("%1|2025-06-01 09:00:00").arg(nummern[0])});
        QCOMPARE(adrdat().scalar("SELECT COUNT(*) FROM a1wterm WHERE TermA = 'W'").toInt(), w);
    }

    // Done: "fertig" and 100, the reminder stays; the bar shows the progress.
    void doneAndProgressBar() {
        Fixture f;
        // Starts from 20 and "in Arbeit", so both columns have to change.
        const qint64 t = Fixture::aufgabe({{"Aufgabe", "Angebot"},
                                           {"Startzeit", "2025-05-12T08:00:00"},
                                           {"Endzeit", "2025-05-12T09:00:00"},
                                           {"Fortschritt", 20},
                                           {"Status", "in Arbeit"},
                                           {"TextM", "Langer Text"}});
        Fixture::erinnerung(t, "A");
        inListe([&](TAufgabenliste1* l) {
            QCOMPARE(l->DBRichEdit1->toPlainText(), QString("Langer Text"));
            // The column is found by its field name, so the check does not hang on the order of
            // the grid's columns.
            const int c = l->DBGrid1->columnOfField("Fortschritt");
            QVERIFY(l->DBGrid1->model()->column(c).progressBar);
            taste(l->DBRichEdit1, Qt::Key_F);
            // The grid must show 100 while the list is still open, without being loaded again.
            QCOMPARE(l->DBGrid1->model()->data(l->DBGrid1->model()->index(0, c), Qt::EditRole).toInt(), 100);
        });
        QCOMPARE(Fixture::zeilen("SELECT Status, Fortschritt FROM Aufgabe1"), QStringList{"fertig|100"});
        // A finished task keeps its reminder row, unlike a deleted one.
        QCOMPARE(adrdat().scalar("SELECT COUNT(*) FROM a1wterm").toInt(), 1);
    }

    // The customer card: its messages, or the card of the task's address in the task's file.
    void customerCard_data() {
        QTest::addColumn<QString>("kdnr");
        QTest::addColumn<QString>("kddat");
        QTest::addColumn<QString>("meldung"); // empty: the card opens
        // Without a number the message comes first, even though the file exists.
        QTest::newRow("no number") << "" << kDatei << "...keine Kundennummer vorhanden...";
        // K0001 does exist in the open file, so the message shows that the card looks in the
        // task's file and does not fall back to the open one.
        QTest::newRow("file gone") << "K0001"
                                   << "Gibtsnicht"
                                   << "Datei Gibtsnicht nicht gefunden";
        QTest::newRow("number gone") << "K9999" << kDatei << "Kundennummer K9999 nicht gefunden";
        QTest::newRow("other file") << "S-1" << kSued << "";
        // k0007 must find K0007, whose address carries the name Name00007.
        QTest::newRow("open file, case aside") << "k0007" << kDatei << "";
    }
    void customerCard() {
        QFETCH(QString, kdnr);
        QFETCH(QString, kddat);
        QFETCH(QString, meldung);
        Fixture f;
        Fixture::aufgabe({{"Aufgabe", "Besuch"}, {"KdNr", kdnr}, {"KdDat", kddat}});
        MessageScript m;
        DialogScript s;
        QString firma;
        s.on("ZeigKdDatTerm1", [&](QDialog* d) {
            // The name is looked for in all the card's input fields, so the test does not depend
            // on which of them shows it.
            for (auto* e : d->findChildren<QLineEdit*>())
                if (e->text() == "Süd" || e->text() == "Name00007") firma = e->text();
        });
        inListe([](TAufgabenliste1* l) { taste(l->DBRichEdit1, Qt::Key_Z); }, &s);
        QCOMPARE(m.texts(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        // The card may open exactly when no message is expected; a message together with an open
        // card would fail here.
        QCOMPARE(s.opened().contains("ZeigKdDatTerm1"), meldung.isEmpty());
        if (meldung.isEmpty()) QCOMPARE(firma, kdnr == "S-1" ? QString("Süd") : QString("Name00007"));
    }

    // The quick search: the first task in table order whose field begins with the value; the grid sorted
    // by that field stands on it; the field is remembered, also after a cancel.
    void quickSearch_data() {
        QTest::addColumn<int>("feld");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("aufgabe"); // empty: nothing found
        // "sehr hoch" of task A contains "ho" but does not begin with it. B and C both fit, and B
        // comes first in the table.
        QTest::newRow("priority ho") << 0 << "ho"
                                     << "B";
        // Task C has the number 1234, so the beginning is enough here too.
        QTest::newRow("customer 12") << 3 << "12"
                                     << "C";
        QTest::newRow("task text, case aside") << 2 << "c an"
                                               << "C";
        // As a wildcard "%" would match every task; taken as a character, it begins none of them.
        QTest::newRow("wildcard is a letter") << 2 << "%"
                                              << "";
    }
    void quickSearch() {
        QFETCH(int, feld);
        QFETCH(QString, wert);
        QFETCH(QString, aufgabe);
        Fixture f;
        Fixture::aufgabe({{"Aufgabe", "A"}, {"Prio", "sehr hoch"}, {"KdNr", "99"}});
        Fixture::aufgabe({{"Aufgabe", "B"}, {"Prio", "hoch"}, {"KdNr", "5"}});
        Fixture::aufgabe({{"Aufgabe", "C Angebot"}, {"Prio", "Hoch"}, {"KdNr", "1234"}});
        // 200 more tasks that fit none of the searches, so the found row has to be reached in a
        // long list and in the order of the new sorting.
        for (int i = 0; i < 200; ++i)
            Fixture::aufgabe({{"Aufgabe", QString("Z %1").arg(i)}, {"Prio", "niedrig"}});
        MessageScript m;
        DialogScript s;
        s.on("SuchAufgabe1", [&](QDialog* d) {
            auto* w = static_cast<TSuchAufgabe1*>(d);
            QCOMPARE(w->FeldCombo1->currentIndex(), 0);
            w->FeldCombo1->setCurrentIndex(feld);
            w->BtnOk1->click(); // empty: stays open, no message
            QVERIFY(w->isVisible());
            QVERIFY(m.texts().isEmpty());
            w->AdvEdit1->setText(wert);
            w->BtnOk1->click();
            if (aufgabe.isEmpty()) {
                // After a failed search the dialog clears the value and stays open, so the test
                // has to leave it by Cancel.
                QCOMPARE(m.texts(), QStringList{"...nichts gefunden..."});
                QVERIFY(w->AdvEdit1->text().isEmpty());
                w->BtnAbbruch1->click();
            }
        });
        inListe(
            [&](TAufgabenliste1* l) {
                // Starting from the last row makes both outcomes visible: a hit has to move away
                // from it, and a miss has to stay on it.
                l->tblQTable1.last();
                const qint64 vorher = l->tblQTable1.currentKey();
                taste(l->DBRichEdit1, Qt::Key_S);
                if (aufgabe.isEmpty()) {
                    // A search without a hit must not sort the grid, even though a field had been
                    // chosen.
                    QVERIFY(l->DBGrid1->sortField().isEmpty());
                    QCOMPARE(l->tblQTable1.currentKey(), vorher);
                    return;
                }
                QCOMPARE(l->DBGrid1->sortField(), aufgaben::suchSpalte(feld));
                QVERIFY(l->tblQTable1.fieldByName("Aufgabe").asString().startsWith(aufgabe));
                // The table's current record and the grid's current row are checked separately,
                // since after the sorting both must stand on the same task.
                QVERIFY(
                    l->DBGrid1->model()->fieldText(l->DBGrid1->currentRow(), "Aufgabe").startsWith(aufgabe));
            },
            &s);
        // Read after the list has closed. In the row without a hit the dialog was cancelled, and
        // the field is stored all the same.
        QCOMPARE(a1dat().scalar("SELECT SAufgabe FROM a1stamm2").toInt(), feld);
    }

    // Print and preview: rights 33 and 34, the chooser of task-list forms (kind 13), the rows in the
    // grid's order, each row's values.
    void printThroughRecordingJob() {
        Fixture f;
        for (int i = 0; i < 150; ++i)
            Fixture::aufgabe({{"Aufgabe", QString("Aufgabe %1").arg(i, 3, 10, QChar('0'))},
                              {"Startzeit", uhr(2025, 5, 1 + i % 28, i % 2 ? 0 : 9, 0)},
                              {"Endzeit", uhr(2025, 5, 1 + i % 28, 10, 0)},
                              {"Prio", aufgaben::prioritaeten().at(i % 6)},
                              {"Status", "offen"},
                              {"KdNr", QString("K%1").arg(i)},
                              {"Bearbeiter", "Eva"},
                              {"TextM", QString("Text %1").arg(i)}});
        DruckFixture::registriere("termine.lst", 12);
        // Two forms of different kinds are registered, and the chooser may offer just the one of
        // kind 13.
        DruckFixture::registriere("aufgaben.lst", 13);
        RecordingJobs jobs;
        DialogScript s;
        QStringList angeboten;
        // One handler for each opening of the chooser, the first for the print and the second for
        // the preview.
        for (int i = 0; i < 2; ++i)
            s.on("DokuDruckvorlage1", [&](QDialog* d) {
                auto* l = d->findChild<QListWidget*>("ListBox1");
                for (int r = 0; r < l->count(); ++r)
                    angeboten << l->item(r)->text();
                l->setCurrentRow(0);
                d->findChild<QPushButton*>("BtnOk1")->click();
            });
        inListe(
            [](TAufgabenliste1* l) {
                // P prints with the grid sorted by priority; the sorting is then cleared, so V
                // must show the rows in the list's own order. The two records would agree if the
                // job ignored the grid.
                l->DBGrid1->setSort("Prio", Qt::DescendingOrder);
                taste(l->DBRichEdit1, Qt::Key_P);
                l->DBGrid1->clearSorting();
                taste(l->DBRichEdit1, Qt::Key_V);
            },
            &s);
        QCOMPARE(angeboten, QStringList({"aufgaben.lst", "aufgaben.lst"}));
        QCOMPARE(jobs.records().size(), size_t(2));
        const JobRecord& druck = *jobs.records().at(0);
        QVERIFY(druck.calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath("aufgaben.lst") +
                                     ", 2048, 1, Drucken...)"));
        const QStringList prio = zeilenwerte(druck, "Aufgabe_Prioritaet");
        QCOMPARE(prio.size(), 150);
        // The printed values are compared with their own copy sorted descending, so the check
        // holds for any order among tasks of equal priority.
        QStringList sortiert = prio;
        std::sort(sortiert.begin(), sortiert.end(), [](const QString& a, const QString& b) { return a > b; });
        QCOMPARE(prio, sortiert);
        const QStringList texte = zeilenwerte(druck, "Aufgabe_Aufgabe");
        const int i = texte.indexOf("Aufgabe 001");
        // Task 1 starts on 2 May at 00:00, as odd numbers get midnight, and its start is printed
        // as the date alone.
        QCOMPARE(zeilenwerte(druck, "Aufgabe_Startzeit").at(i), QString("02.05.2025"));
        QCOMPARE(zeilenwerte(druck, "Aufgabe_Text").at(i), QString("Text 1"));
        QCOMPARE(zeilenwerte(druck, "Aufgabe_Kundennr.").at(i), QString("K1"));
        const JobRecord& vorschau = *jobs.records().at(1);
        const QStringList starts = zeilenwerte(vorschau, "Aufgabe_Aufgabe");
        QCOMPARE(starts.size(), 150);
        // Six tasks fall on 1 May, those with i = 0, 28, 56, 84, 112 and 140. All are even and
        // start at 09:00, so the first one entered has to lead.
        QCOMPARE(starts.first(), QString("Aufgabe 000")); // 1 May 09:00, the first of six
    }

    // A logged-in editor without the print right gets no chooser and no print.
    void printRights() {
        Fixture f;
        Fixture::aufgabe({{"Aufgabe", "A"}, {"Startzeit", "2025-05-12T08:00:00"}});
        DruckFixture::registriere("aufgaben.lst", 13);
        // The editor holds right 34 but not 33, and P is refused, so the one right does not stand
        // in for the other.
        DruckFixture::anmelden({34});
        RecordingJobs jobs;
        MessageScript m;
        DialogScript s;
        inListe([](TAufgabenliste1* l) { taste(l->DBRichEdit1, Qt::Key_P); }, &s);
        QVERIFY(!s.opened().contains("DokuDruckvorlage1"));
        QCOMPARE(jobs.records().size(), size_t(0));
        // The refusal is told to the user once, and no job was started before it.
        QCOMPARE(m.texts().size(), 1);
    }

    // Pictures of the list and the dialog with data.
    void screenshots() {
        Fixture f;
        for (int i = 0; i < 40; ++i)
            Fixture::aufgabe({{"Aufgabe", QString("Angebot für Kunde %1 nachfassen").arg(i)},
                              {"Startzeit", uhr(2025, 5, 1 + i % 28, 9, 0)},
                              {"Endzeit", uhr(2025, 5, 1 + i % 28, 10, 30)},
                              {"Prio", aufgaben::prioritaeten().at(i % 6)},
                              {"Status", aufgaben::stati().at(i % 6)},
                              {"Fortschritt", (i * 17) % 101},
                              {"KdNr", QString("K%1").arg(i + 1, 4, 10, QChar('0'))},
                              {"Bearbeiter", i % 2 ? "Eva" : "Otto"},
                              {"TextM", "Rückfrage zum Angebot vom 28. April.\nPreise prüfen."}});
        inListe([](TAufgabenliste1* l) { SCREENSHOT_CHECK(l, "Aufgabenliste1"); });
        // Counts on the numbering of a fresh table: 3 is the third task inserted above.
        imDialog(3, [](AufgabeDialog* w) { SCREENSHOT_CHECK(w, "AenderAufgabe1"); });
        imDialog(0, [](AufgabeDialog* w) { SCREENSHOT_CHECK(w, "NewAufgabe1"); });
    }
};

// Deleting, done, the card, the search, the rights and the pictures hold no times: under the second zone
// only the cases that do.
ZWEI_ZONEN_MAIN_NUR(TestAufgaben, "proposal", "save", "reminderRows", "printThroughRecordingJob")
#include "test_aufgaben.moc"
