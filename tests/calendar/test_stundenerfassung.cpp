// The hours window on real files, driven through its dialogs: the list's three states, the sums below
// the grid, persons with their tables, the day dialog, the lists through the recording job, the
// templates and the list choice.
#include "ZweiZonen.h"
#include "printing/DruckFixture.h"

#include "Screenshots.h"
#include "calendar/NeueStunde1.h"
#include "calendar/Personenverwaltung1.h"
#include "calendar/Registrierung.h"
#include "calendar/StdDrVor.h"
#include "calendar/Stunden.h"
#include "calendar/Stundenerfassung1.h"
#include "calendar/Zeitregeln.h"
#include "core/Fensterregister.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <optional>

using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;
using Liste = TStundenerfassung1::Liste;

namespace {

// Reaches the controls of a dialog by object name where no typed member is used. A missing control
// or one of another type ends the test program, so callers may use the result without a null
// check.
template <class W> W* kind(QWidget* d, const char* name) {
    W* w = d->findChild<W*>(QLatin1String(name));
    if (!w) qFatal("no %s", name);
    return w;
}

// Sets up what each test of the hours window starts from: a fixed clock, the open hours database
// and a notice already marked as read. The destructor gives the real clock back, so a test that
// holds a Fixture does not leave its date to the next one.
struct Fixture : DruckFixture {
    Fixture() {
        // The day dialog proposes the day of this clock; leereTabelle() expects 12 March 2025 for
        // that reason.
        zeitregeln::setzeUhr(QDateTime(QDate(2025, 3, 12), QTime(14, 47)));
        if (!dbs->OpenStundenDatenbank()) qFatal("no hours database");
        // The notice has been read on this workstation.
        datenbank("A1DAT").exec("UPDATE a1stamm2 SET StdMeldung = 1");
    }
    ~Fixture() { zeitregeln::echteUhr(); }
    static db::Database& d7() { return datenbank("ADRSTD"); }

    // A day row written as the day dialog writes it.
    static qint64 tag(const QString& tabelle, const QString& start, int stunden, int pause, int art = -1,
                      const QString& notiz = QString()) {
        // Goes through the same berechne() and speichere() as the program, so leave, sick and
        // absent rows arrive with their hours and pause already zeroed. The span is given in whole
        // hours.
        stunden::Eingabe e;
        e.start = QDateTime::fromString(start, "yyyy-MM-dd HH:mm");
        e.ende = e.start.addSecs(stunden * 3600);
        e.pause = QString::number(pause);
        e.art = art;
        e.notiz = notiz;
        // Each row gets the weekday name Tag, whatever its date, so a correct weekday in a list
        // cannot come from this column. The 0 makes a new row, and its Lfdnr is returned.
        return stunden::speichere(d7(), tabelle, stunden::leseStamm(d7()),
                                  stunden::berechne(e, [](int) { return QString("Tag"); }), 0);
    }
    static qint64 anzahl(const QString& sql) { return d7().scalar(sql).toLongLong(); }
};

// Shows the hours window through the register, as the main window's command does; `tun` runs inside.
int imFenster(const std::function<void(TStundenerfassung1*)>& tun, DialogScript* script = nullptr) {
    // A test without dialogs of its own passes no script and gets a local one. It is created only
    // in that case, and it must outlive zeige(), because the handler registered below runs during
    // that call.
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    // The handler holds tun by reference and is called while zeige() runs. Tests rely on this
    // order when they read their local variables after imFenster() has returned.
    s.on("TStundenerfassung1", [&](QDialog* d) { tun(static_cast<TStundenerfassung1*>(d)); });
    return Fensterregister::instanz().zeige("TStundenerfassung1", nullptr);
}

// Fills the day dialog and confirms it.
std::function<void(QDialog*)> tagEintragen(const QString& start, const QString& ende, const QString& pause,
                                           int art = -1) {
    // Captures by value, because the function is called later, when the dialog opens and the
    // caller's arguments may be gone.
    return [=](QDialog* d) {
        auto* t = static_cast<TNeueStunde1*>(d);
        // The start must be set before the end: a new start day moves the end along, so the other
        // order could overwrite an end already entered.
        t->AdvDateTimePicker1->setDateTime(QDateTime::fromString(start, "yyyy-MM-dd HH:mm"));
        t->AdvDateTimePicker2->setDateTime(QDateTime::fromString(ende, "yyyy-MM-dd HH:mm"));
        t->AdvEdit1->setText(pause);
        t->setzeArt(art);
        t->BtnSp1->click();
    };
}

// Rows of a query as "a|b|c" lines.
QStringList zeilenText(db::Database& d, const QString& sql) {
    db::Query q;
    q.setDatabase(&d);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList z;
        for (int i = 0; i < q.fieldCount(); ++i) {
            // A Bool field would read true or false as text; it is written as 1 or 0 so that the
            // expected lines look like the other numbers. A null value becomes an empty part
            // between two bars.
            const QVariant v = q.field(i).value();
            z << (v.typeId() == QMetaType::Bool ? QString(v.toBool() ? "1" : "0") : v.toString());
        }
        out << z.join('|');
    }
    return out;
}

// Reads what the grid displays, from the top row down, so a comparison checks the order and the
// date format as well as the rows listed.
QStringList datumsfolge(TStundenerfassung1* w) {
    QStringList l;
    for (int r = 0; r < w->DBGrid1->model()->rowCount(); ++r)
        l << w->DBGrid1->model()->displayText(r, w->DBGrid1->columnOfField("ADatum"));
    return l;
}

// Collects one field over the printed rows of a job. Records that are not rows, such as the page
// values, and rows with a result other than 0 are passed over; a field the record lacks gives an
// empty text.
QStringList zeilenwerte(const report::testing::JobRecord& rec, const QString& name) {
    QStringList l;
    for (const auto& p : rec.printed)
        if (p.row && p.result == 0) l << p.values.value(name);
    return l;
}

} // namespace

class TestStundenerfassung : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. zeige() finds windows by their class name, so the calendar
    // windows have to be in the register first.
    void initTestCase() { registriereCalendar(Fensterregister::instanz()); }

    // An empty table: the caption, the empty grid, the commands that need rows do nothing; a new row
    // opens the list with that row. The dialog proposes today with the default times.
    void leereTabelle() {
        Fixture f;
        MessageScript m;
        DialogScript s;
        imFenster(
            [&](TStundenerfassung1* w) {
                QCOMPARE(w->windowTitle(), QString("Stunden für Standard"));
                QCOMPARE(w->zustand(), Liste::Geschlossen);
                QCOMPARE(w->DBGrid1->view()->emptyText(), QString("<...keine Daten vorhanden...>"));
                // With no row to work on, these commands must return quietly. The checks of
                // s.opened() and m.texts() at the end would show a dialog or a message from any of
                // them.
                w->SpBtnEdit1Click();
                w->SpBtnDel1Click();
                w->vonDatumbisDatum1Click();
                w->SpBtnDruck1Click();
                w->druckeListe(1, 512);
                // The handler has to be registered before the click that opens the dialog, because
                // that click returns only after the dialog has closed.
                s.on("TNeueStunde1", [](QDialog* d) {
                    auto* t = static_cast<TNeueStunde1*>(d);
                    QCOMPARE(d->windowTitle(), QString("neuer Datensatz"));
                    QCOMPARE(t->AdvDateTimePicker1->dateTime(), QDateTime(QDate(2025, 3, 12), QTime(8, 0)));
                    QCOMPARE(t->AdvDateTimePicker2->dateTime(), QDateTime(QDate(2025, 3, 12), QTime(17, 0)));
                    QCOMPARE(t->art(), -1);
                    // A later start day takes the end along, with its own time.
                    t->AdvDateTimePicker1->setDateTime(QDateTime(QDate(2025, 3, 14), QTime(7, 30)));
                    // The end follows to 14 March but keeps 17:00; it does not move by the same
                    // span, which would have given 16:30.
                    QCOMPARE(t->AdvDateTimePicker2->dateTime(), QDateTime(QDate(2025, 3, 14), QTime(17, 0)));
                    t->AdvEdit1->setText("45");
                    t->Memo1->setPlainText("Messe");
                    t->BtnSp1->click();
                });
                w->MBBtnNeu1Click();
                // The list was closed while the table was empty; the first stored row opens it
                // with all rows.
                QCOMPARE(w->zustand(), Liste::Alle);
                QCOMPARE(datumsfolge(w), QStringList{"14.03.2025"});
                QCOMPARE(w->DBMemo1->toPlainText(), QString("Messe"));
            },
            &s);
        QCOMPARE(s.opened(), (QStringList{"TStundenerfassung1", "TNeueStunde1"}));
        QCOMPARE(m.texts(), QStringList());
        // 07:30 to 17:00 is 9.5 hours, and 45 minutes of pause leave 8.75. 14 March 2025 is a
        // Friday.
        QCOMPARE(zeilenText(Fixture::d7(), "SELECT WTag, Pause, StdoPau, StdmPau FROM Stunden0"),
                 QStringList{"Freitag|45|9.5|8.75"});
    }

    // Range, change under a range (all rows afterwards, the changed row current), all rows, delete
    // with No and with OK, and the last row deleted closes the list.
    void listenzustaende() {
        Fixture f;
        Fixture::tag("Stunden0", "2025-02-03 08:00", 8, 30);
        // The number is kept to recognise the row after its date and times have changed.
        const qint64 maerz = Fixture::tag("Stunden0", "2025-03-03 08:00", 8, 30);
        Fixture::tag("Stunden0", "2025-04-01 08:00", 6, 0);
        MessageScript m;
        DialogScript s;
        imFenster(
            [&](TStundenerfassung1* w) {
                QCOMPARE(w->zustand(), Liste::Alle);
                QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
                // The dates are entered the wrong way round, 31 March first, and the March row is
                // still found. The answer serves a single opening of the dialog; the next one has
                // none and is left with Esc.
                s.on("GetDatum1", [](QDialog* d) {
                    kind<QDateEdit>(d, "DateEdit1")->setDate(QDate(2025, 3, 31));
                    kind<QDateEdit>(d, "DateEdit2")->setDate(QDate(2025, 3, 1));
                    kind<QPushButton>(d, "BtnOk1")->click();
                });
                w->vonDatumbisDatum1Click();
                QCOMPARE(w->zustand(), Liste::Bereich);
                QCOMPARE(datumsfolge(w), QStringList{"03.03.2025"});
                // The range is still in force when the row is changed. Saving drops it, which is
                // why all three rows are listed afterwards.
                s.on("TNeueStunde1", tagEintragen("2025-03-04 09:00", "2025-03-04 12:00", "0"));
                w->SpBtnEdit1Click();
                QCOMPARE(w->zustand(), Liste::Alle);
                QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
                // After the list is reopened the cursor stands on the changed row, not on the
                // first one. Its hours are now 3, from 09:00 to 12:00.
                QCOMPARE(w->tblQStdVw1.fieldByName("Lfdnr").asLargeInt(), maerz);
                QCOMPARE(w->tblQStdVw1.fieldByName("StdoPau").asFloat(), 3.0);
                w->vonDatumbisDatum1Click(); // Esc in the range dialog keeps the list
                QCOMPARE(w->zustand(), Liste::Alle);
                // Answers are queued before the click, since the question is asked and answered
                // inside SpBtnDel1Click().
                m.answer(ui::mrNo);
                w->tblQStdVw1.last();
                w->SpBtnDel1Click();
                QCOMPARE(Fixture::anzahl("SELECT COUNT(*) FROM Stunden0"), qint64(3));
                // The cursor was on the last row before the question. Refusing leaves all three
                // rows but puts the cursor on the first one.
                QCOMPARE(w->DBGrid1->currentRow(), 0);
                // One answer for each of the three deletions below.
                m.answer(ui::mrOk).answer(ui::mrOk).answer(ui::mrOk);
                w->SpBtnDel1Click();
                w->SpBtnDel1Click();
                // One row is left after two deletions, so the list stays open; the third deletion
                // empties the table and closes it.
                QCOMPARE(w->zustand(), Liste::Alle);
                w->SpBtnDel1Click();
                QCOMPARE(w->zustand(), Liste::Geschlossen);
                // Asking for all rows of an empty table does not open the list.
                w->alleDatenzeigen1Click();
                QCOMPARE(w->zustand(), Liste::Geschlossen);
            },
            &s);
        // Four questions: the one refused and the three confirmed.
        QCOMPARE(m.texts(), QStringList(4, "...aktuellen Datensatz wirklich löschen?..."));
        // No is the default button, so pressing Enter on the question does not delete.
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(Fixture::anzahl("SELECT COUNT(*) FROM Stunden0"), qint64(0));
    }

    // The sums below the grid follow the listed rows; the print's totals are the same.
    void summenUndDruck() {
        Fixture f;
        f.datei("Stunden2.lst");
        // Enters the file as template of list 2 only. List 1 stays without one, which the last
        // print of this test needs.
        stundendruckVorlage(2, "Stunden2.lst");
        // The four rows give 7.5, 8, 0 and 3.75 hours with pause: a working day, a holiday that
        // keeps its hours, a sick day that has none, and a short day outside March.
        Fixture::tag("Stunden0", "2025-03-03 08:05", 8, 30, -1, "erste");
        Fixture::tag("Stunden0", "2025-03-04 08:00", 8, 0, 0);
        Fixture::tag("Stunden0", "2025-03-05 08:00", 8, 30, 2);
        Fixture::tag("Stunden0", "2025-04-01 08:00", 4, 15);
        RecordingJobs jobs;
        MessageScript m;
        DialogScript s;
        imFenster(
            [&](TStundenerfassung1* w) {
                // 7.5 + 8 + 0 + 3.75 = 19.25. The footer writes a decimal comma, while the printed
                // lists use a point.
                QCOMPARE(w->DBGrid1->footerText("StdmPau"), QString("Stunden mit Pause 19,25"));
                // 30 + 0 + 0 + 15: the pause of the sick day was set to 0 when the row was
                // computed.
                QCOMPARE(w->DBGrid1->footerText("Pause"), QString("45,00"));
                QCOMPARE(w->DBGrid1->footerText("Krank"), QString("1,00"));
                s.on("GetDatum1", [](QDialog* d) {
                    kind<QDateEdit>(d, "DateEdit1")->setDate(QDate(2025, 3, 1));
                    kind<QDateEdit>(d, "DateEdit2")->setDate(QDate(2025, 3, 31));
                    kind<QPushButton>(d, "BtnOk1")->click();
                });
                w->vonDatumbisDatum1Click();
                // With the April row out of the range, 8 + 8 + 0 hours remain.
                QCOMPARE(w->DBGrid1->footerValue("StdoPau"), 16.0);
                SCREENSHOT_CHECK(w, "stundenerfassung");
                s.on("TStdDrVorWahl1", [](QDialog* d) {
                    QCOMPARE(d->windowTitle(), QString("Druckvorschau"));
                    // The choices count from 0, the lists from 1: entry 1 stands for list 2, whose
                    // template the job must name.
                    static_cast<TStdDrVorWahl1*>(d)->Liste[1]->setChecked(true);
                    kind<QPushButton>(d, "BtnOk1")->click();
                });
                w->SpBtnPrev1Click();
                QCOMPARE(jobs.records().size(), size_t(1));
                const auto& r = jobs.last();
                QVERIFY(r.calls.filter("printWithBoxStart(").first().contains("Stunden2.lst, 512"));
                // Only the range, newest first.
                QCOMPARE(zeilenwerte(r, "Datum"), (QStringList{"05.03.2025", "04.03.2025", "03.03.2025"}));
                // The sick day comes first and prints 00:00, because its times were stored as
                // midnight.
                QCOMPARE(zeilenwerte(r, "Anfangszeit"), (QStringList{"00:00", "08:00", "08:05"}));
                QCOMPARE(zeilenwerte(r, "StundenMinusPause"), (QStringList{"0.00", "8.00", "7.50"}));
                QCOMPARE(zeilenwerte(r, "Feiertag"), (QStringList{"0", "1", "0"}));
                QCOMPARE(zeilenwerte(r, "Krank"), (QStringList{"1", "0", "0"}));
                QCOMPARE(zeilenwerte(r, "Notiz"), (QStringList{"", "", "erste"}));
                // The totals are handed over with every row and have the same value in each,
                // covering the whole range and not a running sum.
                QCOMPARE(zeilenwerte(r, "StundenOhnePauseGesamt"), QStringList(3, "16.00"));
                // 7.5 + 8 + 0, the same rows as in the footer after the range was set.
                QCOMPARE(zeilenwerte(r, "StundenMinusPauseGesamt"), QStringList(3, "15.50"));
                QCOMPARE(zeilenwerte(r, "PauseGesamt"), QStringList(3, "30"));
                QCOMPARE(zeilenwerte(r, "KrankGesamt"), QStringList(3, "1"));
                // The rows were stored with the weekday name Tag, so the short names have to come
                // from something other than that text.
                QCOMPARE(zeilenwerte(r, "WochentagKurz"), (QStringList{"Mi", "Di", "Mo"}));
                // The first record carries the page values and is not a row, so zeilenwerte()
                // leaves it out.
                const auto& seite = r.printed.front();
                QVERIFY(!seite.row);
                // The period printed is that of the rows found, 3 to 5 March, not the 1 to 31
                // March entered in the dialog.
                QCOMPARE(seite.values.value("vonDatum"), QString("03.03.2025"));
                QCOMPARE(seite.values.value("bisDatum"), QString("05.03.2025"));
                QCOMPARE(seite.values.value("Name"), QString("Standard"));
                // List 1 has no template: said, nothing printed.
                w->druckeListe(1, 2048);
                // Still the one preview from before: the missing template stops the print before a
                // job starts.
                QCOMPARE(jobs.records().size(), size_t(1));
            },
            &s);
        QCOMPARE(m.texts(),
                 QStringList{"Für Stundenliste 1 ist keine Druckvorlage festgelegt.\n\nLegen Sie sie im "
                             "Menü Datei unter \"Druckvorlagenvorbelegung\" fest."});
    }

    // Print 33 and preview 34 as the print centre asks them.
    void rechte() {
        Fixture f;
        f.datei("Stunden1.lst");
        stundendruckVorlage(1, "Stunden1.lst");
        Fixture::tag("Stunden0", "2025-03-03 08:00", 8, 30);
        // Only the right to preview is given. The template and the row are in place, so nothing
        // but the missing right can stop the print.
        DruckFixture::anmelden({34});
        RecordingJobs jobs;
        MessageScript m;
        imFenster([&](TStundenerfassung1* w) {
            w->druckeListe(1, 2048);
            w->druckeListe(1, 512);
        });
        // The print with 2048 is refused with this message and leaves no job; the preview with 512
        // goes through and is the one job recorded.
        QCOMPARE(m.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(jobs.records().size(), size_t(1));
    }

    // New persons: the checks in their order; a refused number leaves the dialog open with an empty
    // number; a leftover table closes it; a table that cannot be made leaves neither row nor table.
    void neuePerson_data() {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("offen");
        QTest::addColumn<QStringList>("personen");
        // The persons as they stand before the attempt; every refused case must leave exactly this
        // list.
        const QStringList alt{"7|Alt|Anna"};
        QTest::newRow("ok") << "8"
                            << "Muster"
                            << "Erika"
                            << "" << false << QStringList{"7|Alt|Anna", "8|Muster|Erika"};
        QTest::newRow("0") << "0"
                           << "Muster"
                           << "Erika"
                           << "...Nummer muss grösser Null sein..." << true << alt;
        QTest::newRow("-1") << "-1"
                            << "Muster"
                            << "Erika"
                            << "...Nummer muss grösser Null sein..." << true << alt;
        // A number that cannot be read gives no message. The dialog stays open and the field is
        // emptied, which neuePerson() checks for this text separately.
        QTest::newRow("text") << "acht"
                              << "Muster"
                              << "Erika"
                              << "" << true << alt;
        // A blank counts as no name.
        QTest::newRow("no name") << "8"
                                 << " "
                                 << "Erika"
                                 << "...ein Name muss angegeben werden..." << true << alt;
        QTest::newRow("no first name") << "8"
                                       << "Muster"
                                       << ""
                                       << "...ein Vorname muss angegeben werden..." << true << alt;
        QTest::newRow("duplicate") << "7"
                                   << "Muster"
                                   << "Erika"
                                   << "...Nummer 7 ist schon vorhanden..." << true << alt;
        // The one refusal that closes the dialog: a table Stunden9 exists without a person 9, and
        // no person is added to it.
        QTest::newRow("leftover table") << "9"
                                        << "Muster"
                                        << "Erika"
                                        << "Datei Stunden9 ist schon vorhanden.\n"
                                        << false << alt;
        // The row for the person must not remain when making its table fails, otherwise a person
        // without hours would be listed.
        QTest::newRow("table cannot be made") << "5"
                                              << "Muster"
                                              << "Erika"
                                              << "Die Person wurde nicht angelegt." << true << alt;
    }
    void neuePerson() {
        QFETCH(QString, nummer);
        QFETCH(QString, name);
        QFETCH(QString, vorname);
        QFETCH(QString, meldung);
        QFETCH(bool, offen);
        QFETCH(QStringList, personen);
        Fixture f;
        db::Database& d = Fixture::d7();
        // Creates person 7, who makes the number 7 of the duplicate case already taken.
        stunden::legeAn(d, 7, "Alt", "Anna");
        d.exec("CREATE TABLE Stunden9 (Lfdnr INTEGER PRIMARY KEY)");
        // A name the engine holds already (an index), so that making the table fails.
        d.exec("CREATE INDEX Stunden5 ON Personen (Name)");
        MessageScript m;
        DialogScript s;
        bool blieb = false;
        QString nummerDanach;
        imFenster(
            [&](TStundenerfassung1* w) {
                // The handlers are nested like the dialogs: the window's command opens the persons
                // dialog, whose button opens the entry dialog. Each inner answer is registered
                // before the click that needs it.
                s.on("TPersonenverwaltung1", [&](QDialog* p) {
                    s.on("TPersonBearbeiten1", [&](QDialog* b) {
                        auto* pb = static_cast<TPersonBearbeiten1*>(b);
                        QCOMPARE(b->windowTitle(), QString("neuer Eintrag"));
                        pb->AdvEdit3->setText(nummer);
                        pb->AdvEdit1->setText(name);
                        pb->AdvEdit2->setText(vorname);
                        pb->BtnSp1->click();
                        // Read straight after the click, while the dialog still exists. A refused
                        // entry leaves it visible, an accepted one has closed it; the comparison
                        // waits until the window is gone.
                        blieb = b->isVisible();
                        nummerDanach = pb->AdvEdit3->text();
                    });
                    static_cast<TPersonenverwaltung1*>(p)->SpBtnNewDay1Click();
                });
                w->Personenvw1Click();
            },
            &s);
        QCOMPARE(blieb, offen);
        // The message is compared by its beginning only, so that further text may follow it.
        // value(0) gives an empty text if no message came, which fails the check without reading
        // past the list.
        if (meldung.isEmpty())
            QCOMPARE(m.texts(), QStringList());
        else
            QVERIFY2(m.texts().value(0).startsWith(meldung), qPrintable(m.texts().join(" / ")));
        // The number is cleared only when the number itself was refused. With a missing name or
        // first name it may stay, so those cases are not checked here.
        if (meldung.contains("Nummer") || nummer == "acht") QCOMPARE(nummerDanach, QString());
        QCOMPARE(zeilenText(d, "SELECT Nummer, Name, Vorname FROM Personen ORDER BY Nummer"), personen);
        // Two persons mean success, and only then may the table of person 8 exist.
        QCOMPARE(d.tableExists("Stunden8"), personen.size() == 2);
        // The index of that name does not count as a table, so this holds in every case, also
        // after the failed attempt.
        QVERIFY(!d.tableExists("Stunden5"));
        if (personen.size() == 2) {
            QStringList felder;
            for (const auto& fd : d.fieldDefs("Stunden8"))
                felder << fd.name;
            QCOMPARE(felder.size(), 21);
            QCOMPARE(felder.last(), QString("Art"));
            // The table has no index of its own; an engine that reports the primary key as an
            // index passes as well.
            QVERIFY(d.indexDefs("Stunden8").isEmpty() || d.indexDefs("Stunden8").first().primary);
        }
    }

    // Activation shows the person's rows under its name; the active person can be neither deleted nor
    // activated again; deleting the last one goes back to the standard table; the standard table twice.
    void personenAktivierenUndLoeschen() {
        Fixture f;
        db::Database& d = Fixture::d7();
        stunden::legeAn(d, 7, "Muster", "Erika");
        stunden::legeAn(d, 8, "Beispiel", "Max");
        // Only person 7 has a row; the standard table and that of person 8 stay empty.
        Fixture::tag("Stunden7", "2025-03-03 08:00", 8, 30);
        MessageScript m;
        DialogScript s;
        imFenster(
            [&](TStundenerfassung1* w) {
                s.on("TPersonenverwaltung1", [&](QDialog* p) {
                    auto* pv = static_cast<TPersonenverwaltung1*>(p);
                    SCREENSHOT_CHECK(pv, "personenverwaltung");
                    // The buttons act on the current row of the persons list, so the person is
                    // selected first.
                    QVERIFY(pv->tblDatei4.locate("Nummer", 7));
                    pv->SpBtnAktiv1Click();
                });
                w->Personenvw1Click();
                QCOMPARE(w->windowTitle(), QString("Stunden für Erika Muster"));
                // The window switches from Stunden0 to the table named after the person's number.
                QCOMPARE(w->StundenDatei(), QString("Stunden7"));
                QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
                s.on("TPersonenverwaltung1", [&](QDialog* p) {
                    auto* pv = static_cast<TPersonenverwaltung1*>(p);
                    // Person 7 is active now. Deleting and activating are both refused, each with
                    // its own message, and the dialog stays open.
                    QVERIFY(pv->tblDatei4.locate("Nummer", 7));
                    pv->SpBtnDel1Click();
                    pv->SpBtnAktiv1Click();
                    QVERIFY(p->isVisible());
                    // Person 8 is not active and can be deleted after the question, together with
                    // its table.
                    QVERIFY(pv->tblDatei4.locate("Nummer", 8));
                    m.answer(ui::mrOk);
                    pv->SpBtnDel1Click();
                    // Goes back to the standard table, so the window shows Standard again, with a
                    // closed list because that table has no rows.
                    pv->SpeedButton1Click();
                });
                w->Personenvw1Click();
                QCOMPARE(w->windowTitle(), QString("Stunden für Standard"));
                QCOMPARE(w->zustand(), Liste::Geschlossen);
                s.on("TPersonenverwaltung1", [&](QDialog* p) {
                    auto* pv = static_cast<TPersonenverwaltung1*>(p);
                    // The standard table is already active, so this brings a message. Person 7 is
                    // no longer active and can now be deleted.
                    pv->SpeedButton1Click();
                    QVERIFY(pv->tblDatei4.locate("Nummer", 7));
                    m.answer(ui::mrOk);
                    pv->SpBtnDel1Click();
                    // With the last person gone there is no row for these three buttons to act on.
                    QVERIFY(!pv->SpBtnEdit1->isEnabled() && !pv->SpBtnDel1->isEnabled() &&
                            !pv->SpBtnAktiv1->isEnabled());
                });
                w->Personenvw1Click();
            },
            &s);
        // The order follows the clicks above: two refusals for person 7, the question for person
        // 8, the refusal for the standard table, the question for person 7.
        QCOMPARE(m.texts(),
                 (QStringList{"...die Person ist aktuell aktiv und kann nicht gelöscht werden...",
                              "...die Person ist zur Zeit aktiv...",
                              "aktuelle Persion wirklich löschen?...\n\n\t\tHinweis\nes werden auch alle "
                              "zugehörigen Stundendaten gelöscht!\n",
                              "...die Person/Datei ist zur Zeit aktiv...",
                              "aktuelle Persion wirklich löschen?...\n\n\t\tHinweis\nes werden auch alle "
                              "zugehörigen Stundendaten gelöscht!\n"}));
        QVERIFY(!d.tableExists("Stunden7") && !d.tableExists("Stunden8"));
        // After all the switching, the stored selection names the standard table again.
        QCOMPARE(zeilenText(d, "SELECT StdNummer, StdName, StdDatei, StdUser FROM StammStd"),
                 QStringList{"0|Standard|Stunden0|Standard"});
    }

    // Changing a person keeps its number; the rows of its table keep the names they were written with.
    void personAendern() {
        Fixture f;
        db::Database& d = Fixture::d7();
        stunden::legeAn(d, 7, "Muster", "Erika");
        DialogScript s;
        imFenster(
            [&](TStundenerfassung1* w) {
                s.on("TPersonenverwaltung1", [&](QDialog* p) {
                    s.on("TPersonBearbeiten1", [](QDialog* b) {
                        auto* pb = static_cast<TPersonBearbeiten1*>(b);
                        QCOMPARE(b->windowTitle(), QString("Eintrag Bearbeiten"));
                        QCOMPARE(pb->AdvEdit3->text(), QString("7"));
                        // The number is part of the table name Stunden7, so a change here would
                        // part the person from its rows.
                        QVERIFY(pb->AdvEdit3->isReadOnly());
                        SCREENSHOT_CHECK(b, "personbearbeiten");
                        pb->AdvEdit1->setText("Neu");
                        pb->BtnSp1->click();
                    });
                    // No row is selected first, as there is just one person.
                    static_cast<TPersonenverwaltung1*>(p)->SpBtnEdit1Click();
                });
                w->Personenvw1Click();
            },
            &s);
        QCOMPARE(zeilenText(d, "SELECT Nummer, Name, Vorname FROM Personen"), QStringList{"7|Neu|Erika"});
    }

    // StdDatei is a table name only when it names an hours table: anything else is said and nothing opens.
    void fremderTabellenname() {
        Fixture f;
        // Personen is a table that does exist, so the refusal rests on the form of the name and
        // not on a missing table.
        Fixture::d7().exec("UPDATE StammStd SET StdDatei = 'Personen'");
        MessageScript m;
        DialogScript s;
        // Called without imFenster(), which would register an answer for a window that must not
        // open at all.
        Fensterregister::instanz().zeige("TStundenerfassung1", nullptr);
        QCOMPARE(s.opened(), QStringList());
        QCOMPARE(m.texts(), QStringList{stunden::ungueltigeTabelleText("Personen")});
    }

    // The notice until its box is ticked; window state and StdDatei are kept on closing.
    void hinweisUndFensterzustand() {
        Fixture f;
        // Takes back what the fixture has set, so the notice is due again.
        Fixture::datenbank("A1DAT").exec("UPDATE a1stamm2 SET StdMeldung = 0");
        DialogScript s;
        s.on("TStdInfo1", [](QDialog* d) {
            auto* i = static_cast<TStdInfo1*>(d);
            SCREENSHOT_CHECK(d, "stdinfo");
            i->CheckBox1->setChecked(true);
            // Esc: the box counts all the same.
        });
        // The window is maximised while open; its state is written when it closes, after this
        // function has returned.
        imFenster([](TStundenerfassung1* w) { w->showMaximized(); }, &s);
        QCOMPARE(s.opened(), (QStringList{"TStundenerfassung1", "TStdInfo1"}));
        QCOMPARE(zeilenText(Fixture::datenbank("A1DAT"), "SELECT StdMeldung FROM a1stamm2"),
                 QStringList{"1"});
        // The maximised state is stored as 0 in StdWin; the second opening below reads it back.
        QCOMPARE(zeilenText(Fixture::d7(), "SELECT StdWin, StdDatei FROM StammStd"),
                 QStringList{"0|Stunden0"});
        // A script of its own, so that opened() lists the dialogs of the second opening alone and
        // shows that the notice is not among them.
        DialogScript zweites;
        bool maximiert = false;
        imFenster([&](TStundenerfassung1* w) { maximiert = w->windowState() & Qt::WindowMaximized; },
                  &zweites);
        QCOMPARE(zweites.opened(), QStringList{"TStundenerfassung1"});
        QVERIFY(maximiert);
    }

    // The day dialog's look, and the key A with a modifier opens it on the current row.
    void tagesdialog() {
        Fixture f;
        // Stored as leave, so the pause of 30 given here becomes 0, and that is what the dialog
        // shows.
        Fixture::tag("Stunden0", "2025-03-03 08:00", 8, 30, 1);
        DialogScript s;
        imFenster(
            [&](TStundenerfassung1* w) {
                s.on("TNeueStunde1", [](QDialog* d) {
                    auto* t = static_cast<TNeueStunde1*>(d);
                    QCOMPARE(d->windowTitle(), QString("Datensatz ändern"));
                    QCOMPARE(t->art(), 1);
                    QCOMPARE(t->AdvEdit1->text(), QString("0"));
                    SCREENSHOT_CHECK(d, "neuestunde");
                });
                // The key goes to the grid's view, where the user's focus is when a row is
                // current, and not to the window.
                QTest::keyClick(w->DBGrid1->view(), Qt::Key_A, Qt::ControlModifier);
            },
            &s);
        QCOMPARE(s.opened(), (QStringList{"TStundenerfassung1", "TNeueStunde1"}));
    }

    // The list choice: the list chosen last, -1 for Abbruch and Esc, the selection kept either way.
    void listenwahl_data() {
        QTest::addColumn<QString>("knopf"); // empty: Esc
        QTest::addColumn<int>("tag");
        // The tag is the index of the chosen entry, counted from 0.
        QTest::newRow("OK") << "BtnOk1" << 2;
        QTest::newRow("Abbruch") << "BtnAbr1" << -1;
        QTest::newRow("Esc") << "" << -1;
    }
    void listenwahl() {
        QFETCH(QString, knopf);
        QFETCH(int, tag);
        Fixture f;
        Fixture::datenbank("A1DAT").exec("UPDATE a1stamm2 SET StdDrWahl1 = 3");
        DialogScript s;
        s.on("TStdDrVorWahl1", [&](QDialog* d) {
            auto* w = static_cast<TStdDrVorWahl1*>(d);
            // The selection starts with the stored choice, 3 in this test, and not with the first
            // entry.
            QVERIFY(w->Liste[3]->isChecked());
            w->Liste[2]->setChecked(true);
            // Without a button name the handler returns and leaves the dialog open, which then
            // ends with Esc.
            if (!knopf.isEmpty()) kind<QPushButton>(d, qPrintable(knopf))->click();
        });
        // Created here and not through the register because Tag is read after the dialog has
        // closed; the test owns the object and deletes it.
        auto* w = new TStdDrVorWahl1;
        ui::execModal(w);
        QCOMPARE(w->Tag, tag);
        delete w;
        // All three data rows expect 2: the selection is stored even when the dialog is left with
        // -1.
        QCOMPARE(zeilenText(Fixture::datenbank("A1DAT"), "SELECT StdDrWahl1 FROM a1stamm2"),
                 QStringList{"2"});
    }

    // The designer of list 3 stores the chosen file's name without its folder; the others stay.
    void vorlagenDesigner() {
        Fixture f;
        stundendruckVorlage(1, "Liste1.lst");
        RecordingJobs jobs;
        // The path the scripted file dialog returns. Its folder must not appear in the stored
        // name.
        jobs.script().fileDialogPath = f.path("anderswo/Stunden3.lst");
        DialogScript s;
        s.on("TStdDrVorAuswahl1", [](QDialog* d) {
            auto* a = static_cast<TStdDrVorAuswahl1*>(d);
            QCOMPARE(a->DBEdit1->text(), QString("Liste1.lst"));
            SCREENSHOT_CHECK(d, "stddrvorauswahl");
            // Button6 belongs to DBEdit6, which is the template of list 3. The field shows the new
            // name while the dialog is still open.
            a->Button6->click();
            QCOMPARE(a->DBEdit6->text(), QString("Stunden3.lst"));
        });
        imFenster([](TStundenerfassung1* w) { w->Druckvorlagenvorbelegung1Click(); }, &s);
        // The third of the four templates is new and the first is unchanged; the two empty parts
        // are lists without a template.
        QCOMPARE(zeilenText(Fixture::datenbank("ADRDAT"), "SELECT * FROM drvor"),
                 QStringList{"Liste1.lst||Stunden3.lst|"});
        // The designer runs through the recording job, so it can be checked that it was offered
        // the same kind of variables and fields as a print.
        QCOMPARE(jobs.records().size(), size_t(1));
        QVERIFY(jobs.last().variableNames().contains("vonDatum"));
        QCOMPARE(jobs.last().fieldNames().size(), 20);
    }

private:
    // Sets the template of one list, counted from 1. A column name cannot be bound as a parameter,
    // so the number goes into the statement text and the file name is passed as a value. There is
    // no WHERE, so every row of drvor is changed.
    static void stundendruckVorlage(int liste, const QString& datei) {
        Fixture::datenbank("ADRDAT").exec(QString("UPDATE drvor SET StdVorlage%1 = ?").arg(liste), {},
                                          {datei});
    }
};

ZWEI_ZONEN_MAIN(TestStundenerfassung)
#include "test_stundenerfassung.moc"
