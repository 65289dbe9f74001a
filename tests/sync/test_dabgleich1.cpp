// The synchronisation's windows driven through the dialog seams on two data folders: the command with
// its backup reminder, the dialog's run, the change prompts, the field settings and the saved settings.
#include "Screenshots.h"
#include "core/Befehlskontext.h"
#include "core/Fensterregister.h"
#include "core/Globfunk1.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "sync/AbgleichFixture.h"
#include "sync/DAbgleich1.h"
#include "sync/DagAlleFelder1.h"
#include "sync/DagEinSpeichern1.h"
#include "sync/DagFeldEinstellung1.h"
#include "sync/DatenAbglHinweis1.h"
#include "sync/Gespeichert.h"
#include "sync/Registrierung.h"
#include "sync/Rueckfragen.h"
#include "sync/ZeigDagEin1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QtTest>

#include <thread>

using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {
// Searches the whole widget tree below d by object name. A missing or differently typed widget
// ends the test program with its name in the message, so callers use the result without a null
// check.
template <typename T> T* kind(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(QLatin1String(name));
    if (!w) qFatal("%s fehlt in %s", name, qPrintable(d->objectName()));
    return w;
}
void klick(QDialog* d, const char* name) {
    kind<QPushButton>(d, name)->click();
}

} // namespace

class TestDAbgleich1 : public QObject {
    Q_OBJECT
    std::unique_ptr<AbgleichFixture> f;
    db::Database& lokal() { return f->eigen("A1DAT"); }
    db::Database& adrdat() { return f->eigen("ADRDAT"); }

    // Starts the synchronisation through the command register, as the program would, with the
    // whole source as its selection. The dialogs open inside this call, so scripts and data must
    // be prepared before it; the results can be checked once it returns.
    void befehl() {
        AbgleichKontext k;
        k.m_datei = f->datei;
        k.keys = f->quelleAlle().schluessel;
        Befehlsregister::instanz().handler("MDDAbgleich1")(k);
    }

private slots:
    void initTestCase() { registriereSync(Fensterregister::instanz()); }
    // A fresh fixture for each test and each data row, so modes, saved settings and addresses
    // written by one do not reach the next.
    void init() { f = std::make_unique<AbgleichFixture>(); }
    void cleanup() { f.reset(); }

    // The reminder: shown while DAgMsg is on; only "&OK" with the box ticked switches it off.
    void hinweis_data() {
        QTest::addColumn<bool>("an");
        QTest::addColumn<bool>("ankreuzen");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("danach");
        QTest::newRow("ticked, OK") << true << true << true << false;
        QTest::newRow("ticked, Esc") << true << true << false << true;
        QTest::newRow("not ticked, OK") << true << false << true << true;
        // With the reminder off its handler is not registered, so the ankreuzen and ok values of
        // this row have no effect; the flag just has to stay off.
        QTest::newRow("switched off") << false << false << true << false;
    }
    void hinweis() {
        QFETCH(bool, an);
        QFETCH(bool, ankreuzen);
        QFETCH(bool, ok);
        QFETCH(bool, danach);
        lokal().exec("UPDATE a1stamm2 SET DAgMsg = ?", {}, {an});
        DialogScript s;
        // Registered only when the window is expected. The box has to start unticked, otherwise
        // the "not ticked" row would prove nothing.
        if (an)
            s.on("DatenAbglHinweis1", [&](QDialog* d) {
                QVERIFY(!kind<QCheckBox>(d, "CheckBox1")->isChecked());
                screenshots::save(d, "sync_hinweis");
                SCREENSHOT_CHECK(d, "sync_hinweis");
                kind<QCheckBox>(d, "CheckBox1")->setChecked(ankreuzen);
                // Without this click the handler returns with the window still open, which stands
                // for leaving it by Esc: the tick is then dropped and the reminder stays on.
                if (ok) klick(d, "BtnSp1");
            });
        s.on("DAbgleich1", [](QDialog*) {});
        befehl();
        // Checks the order as well: the reminder comes first, and the synchronisation's window
        // follows whether the reminder was confirmed or left.
        QCOMPARE(s.opened(),
                 an ? QStringList({"DatenAbglHinweis1", "DAbgleich1"}) : QStringList{"DAbgleich1"});
        QCOMPARE(HinweisZeigen(lokal()), danach);
    }

    // The whole command: boxes ticked in the dialog, the run writes the target, the pages' pictures.
    void lauf() {
        lokal().exec("UPDATE a1stamm2 SET DAgMsg = 0");
        f->quellAdresse({{"KdNr", "1"}, {"Name", "Neu"}, {"Adr1Lfdnr", 1}});
        f->quellAdresse({{"KdNr", "2"}, {"Name", "Geändert"}, {"Adr1Lfdnr", 2}});
        // Same KdNr as the second source address but another Adr1Lfdnr, 5 instead of 2, so a link
        // number copied over unchanged would show up in the contacts check at the end.
        f->zielAdresse({{"KdNr", "2"}, {"Name", "Alt"}, {"Adr1Lfdnr", 5}});
        for (int nr : {1, 2})
            AbgleichFixture::einfuegen(
                f->eigen("NEBENDAT"), "Kundenko",
                {{"Adr1Lfdnr", nr}, {"ALfdnr", nr}, {"Art", QString("Anruf %1").arg(nr)}});
        DialogScript s;
        MessageScript m;
        s.on("DAbgleich1", [&](QDialog* d) {
            auto* pages = kind<QTabWidget>(d, "PageControl1");
            QCOMPARE(pages->currentIndex(), 0);
            QCOMPARE(d->focusWidget(), kind<QPushButton>(d, "BitBtn1"));
            // Its client area, with room for every page's controls.
            QCOMPARE(d->size(), QSize(636, 283));
            QVERIFY2(d->layout()->minimumSize().height() <= 283,
                     qPrintable(QString::number(d->layout()->minimumSize().height())));
            for (int i = 0; i < 3; ++i) {
                pages->setCurrentIndex(i);
                screenshots::save(d, QString("sync_dialog_%1").arg(i));
                SCREENSHOT_CHECK(d, QString("sync_dialog_%1").arg(i));
            }
            // An empty path: the message, and the dialog stays.
            klick(d, "BtnSp1");
            // The handler continues in the same window after the refusal, so the second click on
            // BtnSp1 below starts the real run. The same one-entry list is compared again after
            // the command, which shows that the run itself added no message.
            QCOMPARE(m.texts(), QStringList{"es wurde kein Pfad zur Zieldatei angegeben"});
            QVERIFY(d->isVisible());
            kind<QLineEdit>(d, "AdvEdit2")->setText(f->ziel());
            kind<QCheckBox>(d, "CheckBox9")->setChecked(true);
            kind<QCheckBox>(d, "CheckBox15")->setChecked(true);
            kind<QCheckBox>(d, "CheckBox16")->setChecked(true);
            klick(d, "BtnSp1");
        });
        befehl();
        QCOMPARE(m.texts(), QStringList{"es wurde kein Pfad zur Zieldatei angegeben"});
        // Number 2 was matched and changed in its existing row, so it comes first; number 1 was
        // unknown to the target and is appended behind it.
        QCOMPARE(
            AbgleichFixture::wert(*f->z5, "SELECT group_concat(KdNr || Name, ',') FROM Kunden").toString(),
            QString("2Geändert,1Neu"));
        // The contacts went along, each under its target address's link number.
        QCOMPARE(AbgleichFixture::wert(*f->z4, "SELECT group_concat(Art, ',') FROM (SELECT Art FROM Kundenko "
                                               "ORDER BY Lfdnr)")
                     .toString(),
                 QString("Anruf 1,Anruf 2"));
        // The contact came from source address 2, whose match in the target has link number 5, so
        // it has to carry 5 there.
        QCOMPARE(
            AbgleichFixture::wert(*f->z4, "SELECT Adr1Lfdnr FROM Kundenko WHERE Art = 'Anruf 2'").toInt(), 5);
    }

    // The run goes on a worker while the window waits: every statement of the run off the window's
    // thread, every prompt asked on the window's thread and its answer taken; "&Abbruch" during a
    // prompt stops the run after its batch.
    void laufImHintergrund_data() {
        QTest::addColumn<bool>("abbrechen");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled at the first prompt") << true;
    }
    void laufImHintergrund() {
        QFETCH(bool, abbrechen);
        lokal().exec("UPDATE a1stamm2 SET DAgMsg = 0");
        abgleich::schreibeModi(lokal(), {{15, abgleich::ViaDialog}}); // Name
        for (int i = 1; i <= 3; ++i) {
            const QString k = QString::number(i);
            f->quellAdresse({{"KdNr", k}, {"Name", "Neu " + k}, {"Adr1Lfdnr", i}});
            f->zielAdresse({{"KdNr", k}, {"Name", "Alt " + k}, {"Adr1Lfdnr", i}});
        }
        f->quellAdresse({{"KdNr", "9"}, {"Name", "Neu 9"}, {"Adr1Lfdnr", 9}});
        DialogScript s;
        MessageScript m;
        QDialog* dialog = nullptr;
        QList<db::StatementLog::Run> laeufe;
        s.on("DAbgleich1", [&](QDialog* d) {
            dialog = d;
            // One address per batch, so that a cancel during the first prompt ends the run after
            // address 1 and leaves 2 and 3 untouched.
            static_cast<TDAbgleich1*>(d)->setStapel(1);
            kind<QLineEdit>(d, "AdvEdit2")->setText(f->ziel());
            kind<QCheckBox>(d, "CheckBox9")->setChecked(true);
            kind<QCheckBox>(d, "CheckBox15")->setChecked(true);
            // Has to exist before the click and be read after it: the click comes back when the
            // run is over, so the log then holds the run's statements. They are copied out because
            // the log ends with this handler.
            db::StatementLog log;
            klick(d, "BtnSp1");
            laeufe = log.runs();
        });
        QStringList gefragt;
        // Collected across the prompts and checked after the command, so a prompt on the wrong
        // thread fails the test once, in the test function itself.
        bool imFenster = true;
        // One handler per expected prompt: three when the run goes to its end, one when it is
        // cancelled. Address 9 has no counterpart in the target and so raises no question. i is
        // captured by value because the handlers run after the loop has finished.
        for (int i = 1; i <= (abbrechen ? 1 : 3); ++i)
            s.on("DagAenderDialog1", [&, i](QDialog* d) {
                imFenster = imFenster && QThread::currentThread() == qApp->thread();
                gefragt << kind<QLineEdit>(d, "AdvEdit1")->text() + " / " +
                               kind<QLineEdit>(d, "AdvEdit2")->text();
                // Presses the cancel button of the synchronisation's window, not the one of the
                // prompt. The prompt stays open and is still answered below, and that answer has
                // to be written: the cancelled case expects "Gefragt 1" in the target.
                if (abbrechen) klick(dialog, "BtnAbr1");
                if (i == 2) {
                    klick(d, "BtnAbr1"); // the field stays
                    return;
                }
                kind<QLineEdit>(d, "AdvEdit3")->setText(QString("Gefragt %1").arg(i));
                klick(d, "BtnOk1");
            });
        befehl();
        QVERIFY(m.texts().isEmpty());
        // Zero means that each prepared window really opened; a prompt that never came would leave
        // its handler waiting.
        QCOMPARE(s.pendingHandlers(), 0);
        QVERIFY(imFenster);
        QCOMPARE(gefragt, abbrechen ? QStringList{"Neu 1 / Alt 1"}
                                    : QStringList({"Neu 1 / Alt 1", "Neu 2 / Alt 2", "Neu 3 / Alt 3"}));
        // To the end: 1 and 3 take the typed names, 2 keeps "Alt 2" because its prompt was
        // declined, and 9 is appended. Cancelled: only the first answer arrives. The inner SELECT
        // orders the rows before they are joined.
        QCOMPARE(AbgleichFixture::wert(*f->z5, "SELECT group_concat(Name, ',') FROM (SELECT Name FROM Kunden "
                                               "ORDER BY Lfdnr)")
                     .toString(),
                 abbrechen ? QString("Gefragt 1,Alt 2,Alt 3") : QString("Gefragt 1,Alt 2,Gefragt 3,Neu 9"));
        // Guards against an empty log, with which the thread check would pass without testing
        // anything. A full run writes at least three times, for addresses 1, 3 and 9; a cancelled
        // one at least once, for address 1.
        int schreibend = 0;
        for (const db::StatementLog::Run& r : laeufe) {
            QVERIFY2(r.thread != std::this_thread::get_id(), qPrintable(r.text));
            if (r.text.startsWith("UPDATE") || r.text.startsWith("INSERT")) ++schreibend;
        }
        QVERIFY(schreibend >= (abbrechen ? 1 : 3));
    }

    // The number the run draws on its own connection reaches the window's cursor on the counter.
    void nummerImFenster() {
        lokal().exec("UPDATE a1stamm2 SET DAgMsg = 0");
        adrdat().exec("UPDATE a1stamm1 SET IKdNr = 100");
        // Has no KdNr of its own, so the run has to draw one from the counter.
        f->quellAdresse({{"Name", "Neu"}, {"Adr1Lfdnr", 1}});
        // Opened before the run and left open through it, so the later check reads through a
        // cursor that had already seen 100.
        db::Table zaehler;
        QVERIFY(OpenTabelle(zaehler, "ADRDAT", "a1stamm1"));
        QCOMPARE(zaehler.fieldByName("IKdNr").asLargeInt(), 100);
        DialogScript s;
        MessageScript m;
        s.on("DAbgleich1", [&](QDialog* d) {
            kind<QLineEdit>(d, "AdvEdit2")->setText(f->ziel());
            for (const char* k : {"CheckBox11", "CheckBox15", "CheckBox25"})
                kind<QCheckBox>(d, k)->setChecked(true);
            klick(d, "BtnSp1");
        });
        befehl();
        QVERIFY(m.texts().isEmpty());
        // The counter holds the next free number: the new address gets 100 and the counter moves
        // on to 101.
        QCOMPARE(AbgleichFixture::wert(*f->z5, "SELECT KdNr FROM Kunden WHERE Name = 'Neu'").toString(),
                 QString("100"));
        QCOMPARE(zaehler.fieldByName("IKdNr").asLargeInt(), 101);
        // Closed here because cleanup() drops the fixture with its databases right after the test.
        CloseTabelle(zaehler);
    }

    // The prompts: what each answers for what the user does, and its caption.
    void rueckfragen_data() {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("eingabe"); // typed; "-" leaves the preset
        QTest::addColumn<int>("antwort");     // answer to the empty-content question
        QTest::addColumn<bool>("ergebnis");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QString>("danach"); // the entry after a refused OK
        // Pressing OK on the untouched preset returns a single blank and asks nothing; only a
        // completely emptied entry, as in the next two rows, leads to the question.
        QTest::newRow("text preset blank") << "text"
                                           << "-" << 0 << true << " "
                                           << "";
        QTest::newRow("text emptied, OK") << "text"
                                          << "" << int(ui::mrOk) << true << ""
                                          << "";
        QTest::newRow("text emptied, No") << "text"
                                          << "" << int(ui::mrNo) << false << ""
                                          << "";
        // The target's date is 1 January 1970 and the source has none, yet the prompt starts with
        // today's date.
        QTest::newRow("date at once is today")
            << "datum"
            << "-" << 0 << true << QDate::currentDate().toString(Qt::ISODate) << "";
        QTest::newRow("date typed") << "datum"
                                    << "3.2.2001" << 0 << true << "2001-02-03"
                                    << "";
        // 31 February is refused without a message, and the entry goes back to today's date.
        QTest::newRow("impossible date")
            << "datum"
            << "31.02.2001" << 0 << false << "" << QDate::currentDate().toString("dd.MM.yyyy");
        // The dot groups thousands and the comma starts the decimals, so "1.234,5" becomes 1234.5.
        QTest::newRow("amount German") << "betrag"
                                       << "1.234,5" << 0 << true << "1234.5"
                                       << "";
        QTest::newRow("bad amount") << "betrag"
                                    << "zwölf" << 0 << false << ""
                                    << "0";
    }
    void rueckfragen() {
        QFETCH(QString, art);
        QFETCH(QString, eingabe);
        QFETCH(int, antwort);
        QFETCH(bool, ergebnis);
        QFETCH(QString, wert);
        QFETCH(QString, danach);
        DialogScript s;
        MessageScript m;
        // 0 means that no question is expected and none is prepared; the other rows queue the
        // answer before the prompt opens.
        if (antwort) m.answer(antwort);
        QString titel, nachher;
        const char* name = art == "text"    ? "DagAenderDialog1"
                           : art == "datum" ? "DagDatumDialog1"
                                            : "DagFADialog1";
        s.on(name, [&](QDialog* d) {
            titel = d->windowTitle();
            screenshots::save(d, QString("sync_frage_") + art);
            SCREENSHOT_CHECK(d, QString("sync_frage_") + art);
            auto* e = kind<QLineEdit>(d, art == "text" ? "AdvEdit3" : "AdvEdit1");
            if (eingabe != "-") e->setText(eingabe);
            klick(d, art == "text" ? "BtnOk1" : "BtnOk1");
            // Read while the window still exists, because the entry cannot be reached once the
            // prompt has returned. After a refused OK this is the text the prompt put back.
            nachher = e->text();
        });
        DialogRueckfragen fragen(nullptr);
        QString text;
        QDate datum;
        double betrag = 0;
        bool ok = false;
        if (art == "text") ok = fragen.text("Ort", "Bonn", "Köln", text);
        if (art == "datum") ok = fragen.datum("Geburtsdatum", QDate(), QDate(1970, 1, 1), datum);
        if (art == "betrag") ok = fragen.betrag("Umsatz", 1, 2, betrag);
        QCOMPARE(ok, ergebnis);
        QCOMPARE(titel, QString("Änderung im Feld ") + (art == "text"    ? "Ort"
                                                        : art == "datum" ? "Geburtsdatum"
                                                                         : "Umsatz"));
        if (ok) {
            const QString ist = art == "text"    ? text
                                : art == "datum" ? datum.toString(Qt::ISODate)
                                                 : QString::number(betrag);
            QCOMPARE(ist, wert);
        } else if (!danach.isEmpty()) {
            // Rows with an empty danach skip this check, as "text emptied, No" does, where just
            // the refusal counts.
            QCOMPARE(nachher, danach);
        }
        // Only the emptied text raises a message, whichever answer it gets; refused dates and
        // amounts must stay silent.
        QCOMPARE(m.texts().size(), art == "text" && eingabe.isEmpty() ? 1 : 0);
    }

    // "alle &Ändern": what every kind of combo shows for each mode, and what "&OK" stores.
    void alleAendern_data() {
        QTest::addColumn<int>("modus");
        QTest::addColumn<int>("zusatz"); // what "Zusatzdaten" shows
        // Covers modes 0 to 4. "Zusatzdaten" follows them except at the upper end: mode 3 shows
        // entry 0 and mode 4 shows entry 3, while 0, 1 and 2 stay the same.
        for (int modus = 0; modus <= 4; ++modus)
            QTest::newRow(qPrintable(QString::number(modus))) << modus
                                                              << (modus == 3   ? 0
                                                                  : modus == 4 ? 3
                                                                               : modus);
    }
    void alleAendern() {
        QFETCH(int, modus);
        QFETCH(int, zusatz);
        DialogScript s;
        s.on("DagFeldEinstellung1", [&](QDialog* d) {
            auto* dlg = static_cast<TDagFeldEinstellung1*>(d);
            // An empty table: every combo shows mode 0.
            QCOMPARE(dlg->LUCombo[1]->currentIndex(), 0);
            // This combo has nothing selected, and the check is repeated after the change for all
            // fields to show that it is left out of it.
            QCOMPARE(dlg->LUCombo[73]->currentIndex(), -1);
            // The first title comes from the fielddef2 row inserted below, the second has no entry
            // there and falls back to its default name.
            QCOMPARE(dlg->labels[45]->text(), QString("Hobby"));
            QCOMPARE(dlg->labels[46]->text(), QString("Eigene2"));
            screenshots::save(d, "sync_feldeinstellungen");
            SCREENSHOT_CHECK(d, "sync_feldeinstellungen");
            // Opens DagAlleFelder1, whose handler runs to its end inside this click, so the combos
            // checked next already show the chosen mode.
            klick(d, "BitBtn2");
            for (int k : {1, 21, 43, 45, 68, 70, 72, 74, 76})
                QCOMPARE(dlg->LUCombo[k]->currentIndex(), modus);
            QCOMPARE(dlg->LUCombo[75]->currentIndex(), zusatz);
            QCOMPARE(dlg->LUCombo[73]->currentIndex(), -1);
            klick(d, "BtnSp1");
        });
        s.on("DagAlleFelder1", [&](QDialog* d) {
            QVERIFY(kind<QRadioButton>(d, "AdvOfficeRadioButton1")->isChecked());
            // The radio buttons count from 1 and the modes from 0, so mode 4 is
            // AdvOfficeRadioButton5.
            kind<QRadioButton>(d, qPrintable(QString("AdvOfficeRadioButton%1").arg(modus + 1)))
                ->setChecked(true);
            klick(d, "BtnSp1");
        });
        // Has to come before the dialog is created, since the titles are read for its constructor.
        f->eigen("ADRDAT").exec("INSERT INTO fielddef2 (Dateiname, LC1) VALUES ('Kunden', 'Hobby')");
        auto* d =
            new TDagFeldEinstellung1(lokal(), abgleich::eigeneTitel(adrdat(), f->eigen("ADRESSE"), "Kunden"));
        ui::execModal(d);
        delete d;
        const abgleich::Modi m = abgleich::leseModi(lokal());
        QCOMPARE(m[1], modus);
        QCOMPARE(m[72], modus);  // "Wiedervorlagetext"
        QCOMPARE(m[80], modus);  // "Titel"
        QCOMPARE(m[79], zusatz); // "Zusatzdaten"
        // Columns no combo edits stay empty.
        for (int n : {19, 20, 43, 44, 77})
            QVERIFY(AbgleichFixture::wert(lokal(), QString("SELECT FDag%1 FROM FDag1").arg(n)).isNull());
    }

    // Saving and loading a setting: which columns travel, and names in other case.
    void gespeichert() {
        // Two kinds of field: 1 and 76 are saved with the setting and must come back as 2 and 1,
        // while 72 and 80 are not and must keep whatever the workstation has.
        abgleich::schreibeModi(lokal(), {{1, 2}, {72, 3}, {76, 1}, {80, 4}});
        abgleich::Einstellungen e;
        e.pfad = "/daten/ziel";
        e.angekreuzt = {"CheckBox9", "CheckBox20", "CheckBox25"};
        DialogScript s;
        MessageScript m;
        s.on("DAbgleich1", [&](QDialog* d) {
            auto* dlg = static_cast<TDAbgleich1*>(d);
            dlg->setzeEinstellungen(e);
            // Each click opens DagEinSpeichern1, and the two handlers registered for that name are
            // used in order: the first saves "Filiale", the second tries "FILIALE".
            klick(d, "BitBtn2");
            klick(d, "BitBtn2"); // the same name in other case is refused
            // Another workstation's modes: loading restores the saved ones, but not those that do not travel.
            abgleich::schreibeModi(lokal(), {{1, 0}, {72, 0}, {76, 0}, {80, 0}});
            // Clears path and boxes, so that the comparison after loading can succeed only with
            // values that came from the saved row.
            dlg->setzeEinstellungen({});
            klick(d, "BitBtn1");
            QCOMPARE(dlg->einstellungen().pfad, e.pfad);
            QCOMPARE(dlg->einstellungen().angekreuzt, e.angekreuzt);
        });
        s.on("DagEinSpeichern1", [&](QDialog* d) {
            screenshots::save(d, "sync_speichern");
            SCREENSHOT_CHECK(d, "sync_speichern");
            kind<QLineEdit>(d, "AdvEdit1")->setText("Filiale");
            kind<QLineEdit>(d, "AdvEdit2")->setText("jeden Montag");
            klick(d, "BtnSp1");
        });
        s.on("DagEinSpeichern1", [&](QDialog* d) {
            kind<QLineEdit>(d, "AdvEdit1")->setText("FILIALE");
            klick(d, "BtnSp1");
            // A refused name keeps the window open for another entry, and the count of one row in
            // DagEin shows that nothing was added.
            QVERIFY(d->isVisible());
        });
        s.on("HolFilter1", [&](QDialog* d) { klick(d, "BtnOk1"); });
        // Created directly instead of through the command, so no reminder can come before it and
        // no addresses need to be selected.
        auto* d = new TDAbgleich1(f->datei, {});
        ui::execModal(d);
        delete d;
        QCOMPARE(m.texts(), QStringList{"Bezeichnung: FILIALE ist schon vorhanden."});
        QCOMPARE(AbgleichFixture::wert(adrdat(), "SELECT COUNT(*) FROM DagEin").toInt(), 1);
        // Joined to one text: the description, then 1, 1, 1 for the three ticked boxes, 0 for
        // Firma1, 2 for mode 1 and 1 for mode 76. A NULL in one of these columns would turn the
        // whole text into NULL and fail too.
        QCOMPARE(AbgleichFixture::wert(adrdat(),
                                       "SELECT Beschreibung || KdNr || Bundesland || KdNrAuto || Firma1 "
                                       "|| FDag1 || FDag76 FROM DagEin")
                     .toString(),
                 QString("jeden Montag1110"
                         "21"));
        const abgleich::Modi mo = abgleich::leseModi(lokal());
        // Before loading all four modes were 0: the first two return to their saved values, the
        // last two stay 0.
        QCOMPARE(mo[1], 2);
        QCOMPARE(mo[76], 1);
        QCOMPARE(mo[72], 0);
        QCOMPARE(mo[80], 0);
    }

    // The list of saved settings: delete after asking, "&Löschen" off when none is left.
    void liste() {
        // Saved as B before A, so finding A in the first row shows that the list is sorted by name
        // and not by the order of saving.
        abgleich::einstellungSpeichern(adrdat(), lokal(), "B", "", {});
        abgleich::einstellungSpeichern(adrdat(), lokal(), "A", "", {});
        DialogScript s;
        MessageScript m;
        // One answer for each press of BtnDel1: the first keeps both rows, the next two delete one
        // each until the list is empty and the button goes off.
        m.answer(ui::mrNo).answer(ui::mrOk).answer(ui::mrOk);
        s.on("ZeigDagEin1", [&](QDialog* d) {
            auto* z = static_cast<TZeigDagEin1*>(d);
            QCOMPARE(z->windowTitle(), QString("gespeicherte Datenübernahmeeinstellungen"));
            QCOMPARE(z->DBGrid1->item(0, 0)->text(), QString("A"));
            klick(d, "BtnDel1"); // No
            QCOMPARE(z->DBGrid1->rowCount(), 2);
            klick(d, "BtnDel1");
            klick(d, "BtnDel1");
            QVERIFY(!z->BtnDel1->isEnabled());
        });
        // The first click opens the list, where both settings are deleted. The second finds
        // nothing and gives only the message checked at the end, so a single handler for
        // ZeigDagEin1 is enough.
        s.on("DagEinSpeichern1", [&](QDialog* d) {
            klick(d, "Button1");
            klick(d, "Button1"); // none left
        });
        auto* d = new TDagEinSpeichern1(adrdat());
        ui::execModal(d);
        delete d;
        QCOMPARE(AbgleichFixture::wert(adrdat(), "SELECT COUNT(*) FROM DagEin").toInt(), 0);
        // Only the last text is compared, because the three delete questions stand before it in
        // the same list.
        QCOMPARE(m.texts().last(), QString("zur Zeit sind keine Einstellungen gespeichert."));
    }
};

QTEST_MAIN(TestDAbgleich1)
#include "test_dabgleich1.moc"
