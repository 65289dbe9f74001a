// The appointment data list on real files: the range with its last evening, deleting one and all listed
// appointments (under a column filter), the print through the recording job (order, texts, own columns,
// page break), the print rights, the window state, and the menu command that asks for the range.
#include "ZweiZonen.h"
#include "printing/DruckFixture.h"

#include "Screenshots.h"
#include "calendar/TerminListe.h"
#include "calendar/TerminListeFenster.h"
#include "core/Befehlskontext.h"
#include "core/Befehlsregister.h"
#include "core/Fensterregister.h"
#include "core/Listenlauf.h"
#include "core/Zugriff.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <optional>

using report::testing::JobRecord;
using report::testing::JobScript;
using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

const QDate kVon(2024, 3, 1);
const QDate kBis(2024, 3, 31);

struct Fixture : DruckFixture {
    Fixture() : DruckFixture(20) {}

    static db::Database& termine() { return datenbank("ADRDAT"); }

    static qint64 termin(const QString& start, const QString& grund, const QVariantMap& weitere = {}) {
        QVariantMap werte = weitere;
        werte.insert("Starttime", start);
        werte.insert("Subject", grund);
        QStringList spalten, platz;
        QVariantList liste;
        for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
            spalten << "\"" + it.key() + "\"";
            platz << "?";
            liste << it.value();
        }
        termine().exec("INSERT INTO a1term (" + spalten.join(", ") + ") VALUES (" + platz.join(", ") + ")",
                       {}, liste);
        return termine().lastInsertId();
    }

    // `n` appointments in March 2024: the i-th on day 1 + i % 31 at 8 + i % 10 o'clock for an hour, editor
    // "Bearb <i % 4>", kind "Art <i % 3>", reason "Grund <i, four digits>", note "Notiz <i>", priority and
    // status i % 6.
    static void maerz(int n) {
        db::Database::Transaction tx(termine());
        for (int i = 1; i <= n; ++i) {
            const QDateTime start(kVon.addDays(i % 31), QTime(8 + i % 10, 0));
            termine().exec(
                "INSERT INTO a1term (Starttime, Endtime, \"User\", Art, Subject, Notes, TPrio, TSta, "
                "TermA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {},
                {start.toString(Qt::ISODate), start.addSecs(3600).toString(Qt::ISODate),
                 QString("Bearb %1").arg(i % 4), QString("Art %1").arg(i % 3),
                 QString("Grund %1").arg(i, 4, 10, QChar('0')), QString("Notiz %1").arg(i), i % 6, i % 6,
                 i % 2 ? "W" : ""});
        }
        tx.commit();
    }

    static qint64 anzahl(const QString& bedingung = "1") {
        return termine().scalar("SELECT COUNT(*) FROM a1term WHERE " + bedingung).toLongLong();
    }
};

// Shows the list as the command does, through the register, and lets `tun` work on it; answers whether it
// was still open when `tun` returned.
bool imFenster(const std::function<void(TZeigAllTermin1*)>& tun, DialogScript* script = nullptr,
               const QDate& von = kVon, const QDate& bis = kBis) {
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    bool offen = false;
    s.on("ZeigAllTermin1", [&](QDialog* d) {
        tun(static_cast<TZeigAllTermin1*>(d));
        offen = d->isVisible();
    });
    Fensterregister r;
    Befehlsregister b;
    terminliste::registriere(r, b);
    Fensterregister::Aufruf a;
    a.von = von;
    a.bis = bis;
    r.zeige("TZeigAllTermin1", a);
    return offen;
}

QStringList gelistet(TZeigAllTermin1* w, const char* spalte = "Subject") {
    QStringList l;
    db::Query& q = w->tblQTable1;
    const qint64 k = q.currentKey();
    for (q.first(); !q.eof(); q.next())
        l << q.fieldByName(spalte).asString();
    q.findKey(k);
    return l;
}

// Values of `name` of each row printed whole, in order.
QStringList zeilenwerte(const JobRecord& rec, const QString& name) {
    QStringList l;
    for (const auto& p : rec.printed)
        if (p.row && p.result == 0) l << p.values.value(name);
    return l;
}

// One chooser, answered with the first form.
void waehleErsteVorlage(DialogScript& s) {
    s.on("DokuDruckvorlage1", [](QDialog* d) {
        d->findChild<QListWidget*>("ListBox1")->setCurrentRow(0);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

// The main window as a command's handler sees it: a file is open, nothing else is asked.
class Kontext : public Befehlskontext {
public:
    QWidget* owner() override { return nullptr; }
    QString datei() const override { return kDatei; }
    std::vector<qint64> gelisteteSchluessel() const override { return {}; }
    qint64 aktuellerSchluessel() const override { return 0; }
    void listeNeu() override {}
    void listeNeuAufbauen(Neuaufbau) override {}
    bool positioniere(qint64) override { return false; }
    void menuesFreigeben() override {}
    void fokusAufListe() override {}
    void zeigeListe() override {}
    std::unique_ptr<db::Progress> fortschritt(const QString&) override { return nullptr; }
};

} // namespace

class TestTerminliste : public QObject {
    Q_OBJECT
private slots:
    // The range holds the whole first and last day, newest first; what lies outside stays out.
    void rangeWithItsLastEvening() {
        Fixture f;
        Fixture::maerz(300);
        Fixture::termin("2024-02-29T23:59:59", "davor");
        Fixture::termin("2024-03-01T00:00:00", "erster Morgen");
        Fixture::termin("2024-03-31T23:30:00", "letzter Abend", {{"Notes", "spät"}});
        Fixture::termin("2024-04-01T00:00:00", "danach");
        imFenster([](TZeigAllTermin1* w) {
            QCOMPARE(w->GradientLabel1->text(), QString("302 Termine"));
            QCOMPARE(w->DBGrid1->model()->rowCount(), 302);
            QVERIFY(w->DBGrid1->columnFiltersVisible());
            const QStringList l = gelistet(w);
            QCOMPARE(l.first(), QString("letzter Abend"));
            QCOMPARE(l.last(), QString("erster Morgen"));
            QVERIFY(!l.contains("davor") && !l.contains("danach"));
            QCOMPARE(w->DBMemo1->toPlainText(), QString("spät"));
            QCOMPARE(w->windowTitle(), QString("Termindaten"));
            SCREENSHOT_CHECK(w, "ZeigAllTermin1");
        });
    }

    // No appointment in the range: the notice, and the window stays with an empty list whose commands do
    // nothing.
    void emptyRange() {
        Fixture f;
        Fixture::maerz(20);
        MessageScript m;
        const bool offen = imFenster(
            [](TZeigAllTermin1* w) {
                QCOMPARE(w->GradientLabel1->text(), QString("0 Termine"));
                w->AdvToolButton6->click();
                w->AdvToolButton4->click();
                w->AdvToolButton3->click();
            },
            nullptr, QDate(2025, 1, 1), QDate(2025, 1, 31));
        QVERIFY(offen);
        QCOMPARE(m.texts(), QStringList{"...leider nichts gefunden..\n"});
        QCOMPARE(Fixture::anzahl(), qint64(20));
    }

    // A filter on the editor narrows the list; Einfg deletes exactly the rows it lets through, each once,
    // through the batch loop, and the window stays on the rest of the range.
    void deleteAllUnderColumnFilter() {
        Fixture f;
        Fixture::maerz(400);
        for (int i = 0; i < 5; ++i)
            Fixture::termin(QString("2024-04-0%1T10:00:00").arg(i + 1), "April", {{"User", "Bearb 1"}});
        MessageScript m;
        m.answer(ui::mrOk);
        db::ProgressRecorder schritte;
        listenlauf::FabrikErsetzen fabrik([&](QWidget*, const QString&) {
            struct Weiter : db::Progress {
                db::ProgressRecorder& r;
                explicit Weiter(db::ProgressRecorder& r) : r(r) {}
                void step(qint64 d, qint64 t) override { r.step(d, t); }
                bool cancelled() override { return r.cancelled(); }
            };
            return std::unique_ptr<db::Progress>(new Weiter(schritte));
        });
        const bool offen = imFenster([&](TZeigAllTermin1* w) {
            QVERIFY(w->DBGrid1->setColumnFilter("User", "Bearb 1"));
            QCOMPARE(w->GradientLabel1->text(), QString("100 Termine"));
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Insert);
            QCOMPARE(w->GradientLabel1->text(), QString("0 Termine"));
            w->DBGrid1->clearColumnFilters();
            QCOMPARE(w->GradientLabel1->text(), QString("300 Termine"));
            QVERIFY(!gelistet(w, "User").contains("Bearb 1"));
        });
        QVERIFY(offen);
        QCOMPARE(m.texts(), QStringList{"Möchten Sie wirklich alle Termine löschen?"});
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(Fixture::anzahl("Starttime < '2024-04-01'"), qint64(300));
        QCOMPARE(Fixture::anzahl("\"User\" = 'Bearb 1'"), qint64(5));
        QCOMPARE(schritte.total, qint64(100));
        QCOMPARE(schritte.steps.last(), qint64(100));
    }

    // Without a filter every listed appointment goes and the window closes; "Nein" deletes nothing.
    void deleteAll_data() {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("offen");
        QTest::addColumn<qint64>("bleiben");
        QTest::addColumn<QStringList>("meldungen");
        QTest::newRow("OK") << int(ui::mrOk) << false << qint64(3)
                            << QStringList{"Möchten Sie wirklich alle Termine löschen?",
                                           "Es liegen keine Termine mehr vor."};
        QTest::newRow("Nein") << int(ui::mrNo) << true << qint64(253)
                              << QStringList{"Möchten Sie wirklich alle Termine löschen?"};
    }
    void deleteAll() {
        QFETCH(int, antwort);
        QFETCH(bool, offen);
        QFETCH(qint64, bleiben);
        QFETCH(QStringList, meldungen);
        Fixture f;
        Fixture::maerz(250);
        for (const char* start : {"2024-02-10T09:00:00", "2024-04-01T00:00:00", "2024-05-01T12:00:00"})
            Fixture::termin(start, "außerhalb");
        MessageScript m;
        m.answer(antwort);
        QCOMPARE(imFenster([](TZeigAllTermin1* w) { w->AdvToolButton4->click(); }), offen);
        QCOMPARE(m.texts(), meldungen);
        QCOMPARE(Fixture::anzahl(), bleiben);
    }

    // The deletion walks the keys in batches; "Abbrechen" keeps the batches done and leaves the rest.
    void deleteInBatchesAndCancel() {
        Fixture f;
        Fixture::maerz(4500);
        std::vector<qint64> keys;
        for (const QVariant& k : [] {
                 QVariantList l;
                 db::Query q;
                 q.setDatabaseName("ADRDAT");
                 q.setSql("SELECT Lfdnr FROM a1term ORDER BY Lfdnr");
                 q.open();
                 for (q.first(); !q.eof(); q.next())
                     l << q.fieldByName("Lfdnr").asLargeInt();
                 return l;
             }())
            keys.push_back(k.toLongLong());
        db::ProgressRecorder halt(2000);
        const db::WalkResult e = terminliste::loesche(keys, &halt);
        QVERIFY(e.cancelled);
        QCOMPARE(e.done, qint64(2000));
        QCOMPARE(Fixture::anzahl(), qint64(2500));
        QCOMPARE(Fixture::anzahl("Lfdnr <= " + QString::number(keys[1999])), qint64(0));
        db::ProgressRecorder weiter;
        QCOMPARE(terminliste::loesche(keys, &weiter).done, qint64(2500));
        QCOMPARE(Fixture::anzahl(), qint64(0));
    }

    // Cancelled before the first batch in the window: nothing is deleted, the notice says so and the list
    // stays.
    void deleteAllCancelled() {
        Fixture f;
        Fixture::maerz(300);
        MessageScript m;
        m.answer(ui::mrOk);
        listenlauf::FabrikErsetzen fabrik([](QWidget*, const QString&) {
            return std::unique_ptr<db::Progress>(new db::ProgressRecorder(0));
        });
        const bool offen = imFenster([](TZeigAllTermin1* w) {
            w->AdvToolButton4->click();
            QCOMPARE(w->GradientLabel1->text(), QString("300 Termine"));
        });
        QVERIFY(offen);
        QCOMPARE(m.texts(), QStringList({"Möchten Sie wirklich alle Termine löschen?",
                                         "Abgebrochen: 0 von 300 Terminen wurden gelöscht.\n\nDie übrigen "
                                         "Termine sind unverändert."}));
        QCOMPARE(Fixture::anzahl(), qint64(300));
    }

    // Entf deletes the current appointment after the question; "Nein" keeps it; the last one closes the
    // window with its notice. The reminder rows stay.
    void deleteOne() {
        Fixture f;
        Fixture::maerz(3);
        Fixture::termine().exec("INSERT INTO a1wterm (TLfdnr, TermA) VALUES (1, 'W'), (2, 'W'), (3, 'W')");
        MessageScript m;
        m.answer(ui::mrNo);
        m.answer(ui::mrOk);
        m.answer(ui::mrOk);
        m.answer(ui::mrOk);
        const bool offen = imFenster([](TZeigAllTermin1* w) {
            const qint64 erster = w->tblQTable1.currentKey();
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
            QCOMPARE(w->GradientLabel1->text(), QString("3 Termine"));
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
            QCOMPARE(w->GradientLabel1->text(), QString("2 Termine"));
            QVERIFY(!w->tblQTable1.findKey(erster));
            w->tblQTable1.first();
            w->AdvToolButton6->click();
            QCOMPARE(w->GradientLabel1->text(), QString("1 Termine"));
            w->AdvToolButton6->click();
        });
        QVERIFY(!offen);
        QCOMPARE(m.texts(), QStringList({"Termin wirklich löschen?", "Termin wirklich löschen?",
                                         "Termin wirklich löschen?", "Termin wirklich löschen?",
                                         "Es liegen keine Daten mehr vor."}));
        QCOMPARE(Fixture::anzahl(), qint64(0));
        QCOMPARE(Fixture::termine().scalar("SELECT COUNT(*) FROM a1wterm").toInt(), 3);
    }

    // The print: the grid's order (a real column only), the row texts, the status and priority texts, and
    // the own columns of the address current in the main list on every row.
    void printThroughRecordingJob() {
        Fixture f;
        Fixture::maerz(120);
        Fixture::termin("2024-03-15T10:30:00", "ohne Status", {{"Endtime", "2024-03-15T11:45:00"}});
        DM1->tblAdresse1.close();
        DM1->tblQAdresse1.close();
        db::Database& adressen = Fixture::datenbank("ADRESSE");
        const QString eigene = adressen.fieldDefs(kDatei).at(53).name;
        adressen.renameField(kDatei, eigene, "Kundenwunsch");
        adressen.exec("UPDATE \"" + kDatei + "\" SET Kundenwunsch = 'Wunsch ' || Name");
        DM1->tblQAdresse1.open();
        QVERIFY(DM1->tblQAdresse1.locate("Name", "Name00007"));
        DruckFixture::registriere("termine.lst", 12);
        RecordingJobs jobs;
        DialogScript s;
        waehleErsteVorlage(s);
        waehleErsteVorlage(s);
        imFenster(
            [](TZeigAllTermin1* w) {
                w->DBGrid1->setSort("Subject", Qt::DescendingOrder);
                QCOMPARE(listen::ordnungsText(w->druckSortierung()), QString("\"Subject\" DESC"));
                w->AdvToolButton3->click();
                w->DBGrid1->clearSorting();
                QCOMPARE(listen::ordnungsText(w->druckSortierung()), QString("\"Starttime\" ASC"));
                w->AdvToolButton2->click();
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(2));
        const JobRecord& druck = *jobs.records().at(0);
        QVERIFY(druck.calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath("termine.lst") +
                                     ", 2048, 1, Drucken...)"));
        const QStringList gruende = zeilenwerte(druck, "Termin_Grund");
        QCOMPARE(gruende.size(), 121);
        QCOMPARE(gruende.first(), QString("ohne Status"));
        QCOMPARE(gruende.at(1), QString("Grund 0120"));
        QCOMPARE(gruende.last(), QString("Grund 0001"));
        const int i = gruende.indexOf("Grund 0002"); // 3 March, 10 o'clock, status and priority 2
        const auto wert = [&](const QString& name, int zeile) { return zeilenwerte(druck, name).at(zeile); };
        QCOMPARE(wert("Termin_AnfangDatum", i), QString("03.03.2024"));
        QCOMPARE(wert("Termin_AnfangZeit", i), QString("10:00:00"));
        QCOMPARE(wert("Termin_Ende", i), QString("03.03.2024 11:00:00"));
        QCOMPARE(wert("Termin_Status", i), QString("in Arbeit"));
        QCOMPARE(wert("Termin_Prioritaet", i), QString("niedrig"));
        QCOMPARE(wert("Termin_Woher", i), QString(""));
        QCOMPARE(wert("Termin_Bearbeiter", i), QString("Bearb 2"));
        QCOMPARE(wert("Termin_Notiz", i), QString("Notiz 2"));
        QCOMPARE(wert("Termin_Status", 0), QString());
        QCOMPARE(wert("Termin_EndeZeit", 0), QString("11:45:00"));
        QCOMPARE(wert("vonDatum", 0), QString("01.03.2024"));
        QCOMPARE(wert("bisDatum", 0), QString("31.03.2024"));
        QCOMPARE(zeilenwerte(druck, "Kundenwunsch"), QStringList(121, "Wunsch Name00007"));
        QVERIFY(druck.fieldNames().contains("Termin_Anfang"));
        // Unsorted: the start, ascending, to the preview.
        const JobRecord& vorschau = *jobs.records().at(1);
        QVERIFY(vorschau.calls.contains("printWithBoxStart(2, " + QDir(f.formulare).filePath("termine.lst") +
                                        ", 512, 1, Drucken...)"));
        const QStringList tage = zeilenwerte(vorschau, "Termin_Anfang");
        QCOMPARE(tage.size(), 121);
        QStringList sortiert = tage;
        std::sort(sortiert.begin(), sortiert.end(), [](const QString& a, const QString& b) {
            return QDateTime::fromString(a, "dd.MM.yyyy HH:mm:ss") <
                   QDateTime::fromString(b, "dd.MM.yyyy HH:mm:ss");
        });
        QCOMPARE(tage, sortiert);
    }

    // The print holds exactly the rows the list shows: a column filter narrows it as it narrows the list.
    void printFollowsTheColumnFilter() {
        Fixture f;
        Fixture::maerz(120);
        DruckFixture::registriere("termine.lst", 12);
        RecordingJobs jobs;
        DialogScript s;
        waehleErsteVorlage(s);
        imFenster(
            [](TZeigAllTermin1* w) {
                QVERIFY(w->DBGrid1->setColumnFilter("User", "Bearb 1"));
                w->AdvToolButton3->click();
            },
            &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        const JobRecord& druck = *jobs.records().at(0);
        const QStringList bearbeiter = zeilenwerte(druck, "Termin_Bearbeiter");
        QCOMPARE(bearbeiter.size(), int(Fixture::anzahl("\"User\" = 'Bearb 1'")));
        QVERIFY(!bearbeiter.isEmpty());
        QCOMPARE(bearbeiter, QStringList(bearbeiter.size(), "Bearb 1"));
    }

    // A row that does not fit is printed again on the next page, after the page's variables; every row
    // is printed once.
    void pageBreakRepeatsTheRow() {
        Fixture f;
        Fixture::maerz(10);
        DruckFixture::registriere("termine.lst", 12);
        JobScript js;
        js.fullOnFields = {4};
        RecordingJobs jobs(js);
        DialogScript s;
        waehleErsteVorlage(s);
        imFenster([](TZeigAllTermin1* w) { w->AdvToolButton2->click(); }, &s);
        QCOMPARE(jobs.records().size(), size_t(1));
        QStringList folge, seiten;
        for (const auto& p : jobs.last().printed) {
            if (p.row)
                folge << p.values.value("Termin_Grund") + (p.result == 0 ? "" : "!");
            else
                seiten << p.values.value("Seite");
        }
        QCOMPARE(folge.size(), 11);
        QVERIFY(folge.at(3).endsWith("!"));
        QCOMPARE(folge.at(4) + "!", folge.at(3));
        QCOMPARE(seiten, QStringList({"1", "2"}));
        QCOMPARE(zeilenwerte(jobs.last(), "Termin_Grund").size(), 10);
    }

    // Printing asks the print centre's rights: 33 to print, 34 to preview.
    void printRights() {
        Fixture f;
        Fixture::maerz(5);
        DruckFixture::registriere("termine.lst", 12);
        DruckFixture::anmelden({34});
        RecordingJobs jobs;
        MessageScript m;
        DialogScript s;
        waehleErsteVorlage(s);
        imFenster(
            [](TZeigAllTermin1* w) {
                w->AdvToolButton3->click();
                w->AdvToolButton2->click();
            },
            &s);
        QCOMPARE(m.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(jobs.records().size(), size_t(1));
        QVERIFY(!jobs.last().calls.filter("printWithBoxStart(2").filter(", 512, ").isEmpty());
    }

    // Closed maximised, the window opens maximised next time; closed normal, normal.
    void windowState() {
        Fixture f;
        Fixture::maerz(5);
        imFenster([](TZeigAllTermin1* w) {
            QVERIFY(!(w->windowState() & Qt::WindowMaximized));
            w->setWindowState(Qt::WindowMaximized);
        });
        DM1->tblStamm2.refresh();
        QCOMPARE(DM1->tblStamm2.fieldByName("WSATe").asBoolean(), false);
        imFenster([](TZeigAllTermin1* w) {
            QVERIFY(w->windowState() & Qt::WindowMaximized);
            w->setWindowState(Qt::WindowNoState);
        });
        DM1->tblStamm2.refresh();
        QCOMPARE(DM1->tblStamm2.fieldByName("WSATe").asBoolean(), true);
    }

    // The menu command asks for the range and shows the list of it; without an open file it does nothing.
    void commandAsksTheRange() {
        Fixture f;
        Fixture::maerz(200);
        Fixture::termin("2024-04-02T09:00:00", "April");
        QVERIFY(OpenTabelle(DM1->tblKontakt1, "NEBENDAT", kDatei + "ko"));
        Fensterregister r;
        Befehlsregister b;
        terminliste::registriere(r, b);
        QVERIFY(b.contains("ermindaten1"));
        DialogScript s;
        int datumsfragen = 0;
        s.on("StatDat1", [&](QDialog* d) {
            ++datumsfragen;
            d->findChild<QDateEdit*>("DateEdit1")->setDate(kVon);
            d->findChild<QDateEdit*>("DateEdit2")->setDate(kBis);
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        QString titel, anzahl;
        s.on("ZeigAllTermin1", [&](QDialog* d) {
            titel = d->windowTitle();
            anzahl = d->findChild<QLabel*>("GradientLabel1")->text();
        });
        Kontext k;
        b.handler("ermindaten1")(k);
        QCOMPARE(datumsfragen, 1);
        QCOMPARE(titel, QString("Termindaten von 01.03.2024 - bis 31.03.2024"));
        QCOMPARE(anzahl, QString("200 Termine"));
        DateiOffen = false;
        b.handler("ermindaten1")(k);
        QCOMPARE(datumsfragen, 1);
        CloseTabelle(DM1->tblKontakt1);
    }
};

ZWEI_ZONEN_MAIN(TestTerminliste)
#include "test_terminliste.moc"
