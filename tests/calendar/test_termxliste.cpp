// The scheduler's appointment list on real files: the work table filled afresh from the events with their
// resources' names, deleting one and all events, the print through the recording job (order, names,
// page break, empty resource), the shipped project, the designer, the rights and the window state.
#include "ZweiZonen.h"
#include "printing/DruckFixture.h"

#include "Screenshots.h"
#include "calendar/TermXListe.h"
#include "calendar/TermXListe1.h"
#include "core/Fensterregister.h"
#include "platform/db/BatchLoop.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/RecordingJob.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"
#include "printing/PrintRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include <optional>

using report::testing::JobRecord;
using report::testing::JobScript;
using report::testing::RecordingJobs;
using ui::testing::DialogScript;
using ui::testing::MessageScript;

namespace {

struct Fixture : DruckFixture {
    Fixture() {
        // Resource 1 "Allgemein" comes with the tables; three more, and 9 is gone.
        ereignisse().exec("INSERT INTO ResourcesDev1 (ResourceID, ResourceName) VALUES (2, 'Raum 2'), "
                          "(3, 'Raum 3'), (4, 'Anna')");
    }

    static db::Database& ereignisse() { return datenbank("ADRDAT"); }
    static db::Database& lokal() { return datenbank("A1DAT"); }

    // `n` events in May 2025: the i-th on day 1 + i % 20 at 9 + i % 8 o'clock for an hour, reason
    // "Grund <i, four digits>", place "Ort <i % 5>", text "Text <i>", resource 1 + i % 4 (every 50th: 9).
    static void termine(int n) {
        db::Database::Transaction tx(ereignisse());
        for (int i = 1; i <= n; ++i) {
            const QDateTime start(QDate(2025, 5, 1).addDays(i % 20), QTime(9 + i % 8, 0));
            ereignisse().exec(
                "INSERT INTO TerminDev1 (Start, Finish, Caption, Location, Message, ResourceID) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {},
                {start.toString(Qt::ISODate), start.addSecs(3600).toString(Qt::ISODate),
                 QString("Grund %1").arg(i, 4, 10, QChar('0')), QString("Ort %1").arg(i % 5),
                 QString("Text %1").arg(i), i % 50 == 0 ? 9 : 1 + i % 4});
        }
        tx.commit();
    }
    static qint64 anzahl(const QString& sql) { return ereignisse().scalar(sql).toLongLong(); }
};

bool imFenster(const std::function<void(TTermXListe1*)>& tun, DialogScript* script = nullptr) {
    std::optional<DialogScript> eigenes;
    if (!script) eigenes.emplace();
    DialogScript& s = script ? *script : *eigenes;
    bool offen = false;
    s.on("TermXListe1", [&](QDialog* d) {
        tun(static_cast<TTermXListe1*>(d));
        offen = d->isVisible();
    });
    Fensterregister r;
    termxliste::registriere(r);
    Fensterregister::Aufruf a;
    r.zeige("TTermXListe1", a);
    return offen;
}

void aufGrund(TTermXListe1* w, const QString& grund) {
    QVERIFY(w->tblQTable1.locate("Grund", grund));
}

QStringList zeilenwerte(const JobRecord& rec, const QString& name) {
    QStringList l;
    for (const auto& p : rec.printed)
        if (p.row && p.result == 0) l << p.values.value(name);
    return l;
}

} // namespace

class TestTermXListe : public QObject {
    Q_OBJECT
private slots:
    // Every event is a row with its resource's name (empty for one that is gone); a second opening builds
    // the list afresh, not on top of the first.
    void listsEveryEvent() {
        Fixture f;
        Fixture::termine(300);
        for (int mal = 0; mal < 2; ++mal) {
            const bool offen = imFenster([](TTermXListe1* w) {
                QCOMPARE(w->GradientLabel1->text(), QString("300 Termine"));
                QCOMPARE(w->DBGrid1->model()->rowCount(), 300);
                QVERIFY(!w->DBGrid1->columnFiltersVisible());
                aufGrund(w, "Grund 0050");
                QCOMPARE(w->tblQTable1.fieldByName("ResName").asString(), QString());
                aufGrund(w, "Grund 0007");
                QCOMPARE(w->tblQTable1.fieldByName("ResName").asString(), QString("Anna"));
                QCOMPARE(w->tblQTable1.fieldByName("Ort").asString(), QString("Ort 2"));
                QCOMPARE(w->tblQTable1.fieldByName("Startzeit").asDateTime(),
                         QDateTime(QDate(2025, 5, 8), QTime(16, 0)));
                QCOMPARE(w->DBMemo1->toPlainText(), QString("Text 7"));
                QCOMPARE(w->windowTitle(), QString("Terminliste"));
                SCREENSHOT_CHECK(w, "TermXListe1");
            });
            QVERIFY(offen);
        }
        QCOMPARE(Fixture::lokal().scalar("SELECT COUNT(*) FROM TAnzeige").toInt(), 300);
        QCOMPARE(Fixture::lokal().scalar("SELECT COUNT(*) FROM TAnzeige WHERE TermLfdnr = TLfdnr").toInt(),
                 300);
    }

    // Without events the notice, and no list.
    void noEvents() {
        Fixture f;
        MessageScript m;
        bool gezeigt = false;
        QVERIFY(!imFenster([&](TTermXListe1*) { gezeigt = true; }));
        QVERIFY(!gezeigt);
        QCOMPARE(m.texts(), QStringList{"...es liegen keine Termindaten vor..."});
        QVERIFY(!DM1->Table1.active());
        QVERIFY(!DM1->tblDatei1.active());
    }

    // Entf deletes the current event and its row; an event deleted meanwhile elsewhere leaves only its row
    // to go; "Nein" keeps both.
    void deleteOne() {
        Fixture f;
        Fixture::termine(40);
        MessageScript m;
        m.answer(ui::mrNo);
        m.answer(ui::mrOk);
        m.answer(ui::mrOk);
        const bool offen = imFenster([](TTermXListe1* w) {
            aufGrund(w, "Grund 0011");
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
            QCOMPARE(w->GradientLabel1->text(), QString("40 Termine"));
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_Delete);
            QCOMPARE(w->GradientLabel1->text(), QString("39 Termine"));
            Fixture::ereignisse().exec("DELETE FROM TerminDev1 WHERE Caption = 'Grund 0012'");
            aufGrund(w, "Grund 0012");
            w->SBtnDel1->click();
            QCOMPARE(w->GradientLabel1->text(), QString("38 Termine"));
        });
        QVERIFY(offen);
        QCOMPARE(m.texts(), QStringList(3, "...aktuellen Datensatz wirklich löschen?..."));
        QCOMPARE(m.shown().first().defaultButton, int(ui::mbNo));
        QCOMPARE(Fixture::anzahl("SELECT COUNT(*) FROM TerminDev1"), qint64(38));
        QCOMPARE(
            Fixture::anzahl("SELECT COUNT(*) FROM TerminDev1 WHERE Caption IN ('Grund 0011', 'Grund 0012')"),
            qint64(0));
        QCOMPARE(Fixture::lokal().scalar("SELECT COUNT(*) FROM TAnzeige").toInt(), 38);
    }

    // F8 deletes every listed event and closes the list; an event stored after the list was built is not
    // listed and stays; "Nein" deletes nothing.
    void deleteAll_data() {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("offen");
        QTest::addColumn<qint64>("bleiben");
        QTest::newRow("OK") << int(ui::mrOk) << false << qint64(1);
        QTest::newRow("Nein") << int(ui::mrNo) << true << qint64(451);
    }
    void deleteAll() {
        QFETCH(int, antwort);
        QFETCH(bool, offen);
        QFETCH(qint64, bleiben);
        Fixture f;
        Fixture::termine(450);
        MessageScript m;
        m.answer(antwort);
        QCOMPARE(imFenster([](TTermXListe1* w) {
                     Fixture::ereignisse().exec("INSERT INTO TerminDev1 (Start, Caption, ResourceID) VALUES "
                                                "('2025-06-01T10:00:00', 'später', 1)");
                     QTest::keyClick(w->DBGrid1->view(), Qt::Key_F8);
                 }),
                 offen);
        QCOMPARE(m.texts(), QStringList{"Sollen alle Positionen gelöscht werden?"});
        QCOMPARE(Fixture::anzahl("SELECT COUNT(*) FROM TerminDev1"), bleiben);
        QCOMPARE(Fixture::anzahl("SELECT COUNT(*) FROM TerminDev1 WHERE Caption = 'später'"), qint64(1));
        QCOMPARE(Fixture::lokal().scalar("SELECT COUNT(*) FROM TAnzeige").toLongLong(), bleiben - 1);
    }

    // The list's table is filled, and F8's deletes of events and rows are written and committed, beside
    // the window.
    void fillAndDeleteAllBesideTheWindow() {
        Fixture f;
        Fixture::termine(450);
        MessageScript m;
        m.answer(ui::mrOk);
        QList<db::StatementLog::Run> laeufe;
        {
            const db::StatementLog protokoll({&Fixture::ereignisse(), &Fixture::lokal()});
            QVERIFY(!imFenster([](TTermXListe1* w) { QTest::keyClick(w->DBGrid1->view(), Qt::Key_F8); }));
            laeufe = protokoll.runs();
        }
        // Each kind of writing statement, and how often it ran.
        const QStringList arten{"INSERT INTO \"TAnzeige\"", "DELETE FROM TerminDev1", "DELETE FROM TAnzeige"};
        QList<int> geschrieben(arten.size(), 0);
        for (const auto& l : laeufe) {
            bool schreibt = l.text.startsWith("DELETE FROM \"TAnzeige\"");
            for (int i = 0; i < arten.size(); ++i)
                if (l.text.startsWith(arten[i])) {
                    ++geschrieben[i];
                    schreibt = true;
                }
            if (schreibt || l.text == "COMMIT")
                QVERIFY2(l.thread != std::this_thread::get_id(), qPrintable(l.text));
        }
        QVERIFY(!geschrieben.contains(0));
        QCOMPARE(Fixture::anzahl("SELECT COUNT(*) FROM TerminDev1"), qint64(0));
        QCOMPARE(Fixture::lokal().scalar("SELECT COUNT(*) FROM TAnzeige").toLongLong(), qint64(0));
    }

    // The print on the shipped project: sorted descending by start the latest first, each row with its own
    // place and resource, an empty resource empty; unsorted by the resource's name.
    void printThroughRecordingJob() {
        Fixture f;
        Fixture::termine(200);
        RecordingJobs jobs;
        imFenster([](TTermXListe1* w) {
            w->DBGrid1->setSort("Startzeit", Qt::DescendingOrder);
            QCOMPARE(listen::ordnungsText(w->druckSortierung()), QString("\"Startzeit\" DESC"));
            w->SpeedButton3->click();
            w->DBGrid1->clearSorting();
            QCOMPARE(listen::ordnungsText(w->druckSortierung()), QString("\"ResName\" ASC"));
            w->SpeedButton4->click();
        });
        QCOMPARE(jobs.records().size(), size_t(2));
        const JobRecord& druck = *jobs.records().at(0);
        const QString projekt = QDir(f.formulare).filePath("TerminListe1.lst");
        QVERIFY(druck.calls.contains("printWithBoxStart(2, " + projekt + ", 2048, 1, Drucken...)"));
        QVERIFY(f.gibt("TerminListe1.lst"));
        const QStringList starts = zeilenwerte(druck, "Termin_Startzeit");
        QCOMPARE(starts.size(), 200);
        QCOMPARE(starts.first(), QString("20.05.2025 16:00:00"));
        QCOMPARE(starts.last(), QString("01.05.2025 09:00:00"));
        const QStringList gruende = zeilenwerte(druck, "Termin_Grund");
        const QStringList orte = zeilenwerte(druck, "Termin_Ort");
        const QStringList ressourcen = zeilenwerte(druck, "Termin_ResourceName");
        const QStringList texte = zeilenwerte(druck, "Termin_Text");
        for (int z = 0; z < gruende.size(); ++z) {
            const int i = gruende[z].mid(6).toInt();
            QCOMPARE(orte[z], QString("Ort %1").arg(i % 5));
            QCOMPARE(texte[z], QString("Text %1").arg(i));
            const QStringList namen{"Allgemein", "Raum 2", "Raum 3", "Anna"};
            QCOMPARE(ressourcen[z], i % 50 == 0 ? QString() : namen[i % 4]);
        }
        const JobRecord& vorschau = *jobs.records().at(1);
        QVERIFY(vorschau.calls.contains("printWithBoxStart(2, " + projekt + ", 512, 1, Drucken...)"));
        const QStringList namen = zeilenwerte(vorschau, "Termin_ResourceName");
        QCOMPARE(namen.size(), 200);
        QCOMPARE(namen.first(), QString());
        QCOMPARE(namen.count(QString()), 4);
        QCOMPARE(namen.at(4), QString("Allgemein"));
        QCOMPARE(namen.last(), QString("Raum 3"));
    }

    // A row that does not fit is printed again on the next page; the pages are numbered.
    void pageBreakRepeatsTheRow() {
        Fixture f;
        Fixture::termine(12);
        JobScript js;
        js.fullOnFields = {5};
        RecordingJobs jobs(js);
        imFenster([](TTermXListe1* w) { w->SpeedButton4->click(); });
        QCOMPARE(jobs.records().size(), size_t(1));
        QStringList folge, seiten;
        for (const auto& p : jobs.last().printed) {
            if (p.row)
                folge << p.values.value("Termin_Grund") + (p.result == 0 ? "" : "!");
            else
                seiten << p.values.value("Seite");
        }
        QCOMPARE(folge.size(), 13);
        QCOMPARE(folge.at(4), folge.at(5) + "!");
        QCOMPARE(seiten, QStringList({"1", "2"}));
        QCOMPARE(zeilenwerte(jobs.last(), "Termin_Grund").size(), 12);
    }

    // Print 33, preview 34, the designer 36, as the print centre asks them.
    void rights_data() {
        QTest::addColumn<QList<int>>("rechte");
        QTest::addColumn<QStringList>("laeufe");
        QTest::addColumn<int>("verweigert");
        QTest::newRow("none") << QList<int>{} << QStringList{} << 3;
        QTest::newRow("preview") << QList<int>{34} << QStringList{"512"} << 2;
        QTest::newRow("print and designer") << QList<int>{33, 36} << QStringList{"2048", "Designer"} << 1;
    }
    void rights() {
        QFETCH(QList<int>, rechte);
        QFETCH(QStringList, laeufe);
        QFETCH(int, verweigert);
        Fixture f;
        Fixture::termine(5);
        DruckFixture::anmelden(rechte);
        RecordingJobs jobs;
        MessageScript m;
        imFenster([](TTermXListe1* w) {
            w->SpeedButton3->click();
            w->SpeedButton4->click();
            w->SpBtnFormular1->click();
        });
        QCOMPARE(m.texts(), QStringList(verweigert, "Zugriff ist nicht erlaubt!"));
        QStringList gelaufen;
        for (const auto& r : jobs.records()) {
            const QStringList start = r->calls.filter("printWithBoxStart(");
            if (!start.isEmpty()) gelaufen << start.first().section(", ", 2, 2);
            if (!r->calls.filter("designer(Designer, 2, ").isEmpty()) gelaufen << "Designer";
        }
        QCOMPARE(gelaufen, laeufe);
    }

    // The designer proposes the shipped project in the forms folder and gets the sample values; a user's
    // own project of that name is kept.
    void designerOnTheShippedProject() {
        Fixture f;
        Fixture::termine(3);
        f.datei("TerminListe1.lst", "{\"eigenes\": true}");
        RecordingJobs jobs;
        imFenster([](TTermXListe1* w) { w->SpBtnFormular1->click(); });
        QCOMPARE(jobs.records().size(), size_t(1));
        const QString projekt = QDir(f.formulare).filePath("TerminListe1.lst");
        QVERIFY(jobs.last().calls.contains("selectFileDialog(, 2, " + projekt + ")"));
        QVERIFY(jobs.last().calls.contains("designer(Designer, 2, " + projekt + ")"));
        QCOMPARE(jobs.last().variables.find("Termin_Endzeit")->contents, QString("15.04.2021 16:00"));
        QCOMPARE(jobs.last().fields.find("Termin_Ort")->contents, QString("Köln, Besprechungsraum 2"));
        QVERIFY(jobs.last().variables.contains("Seite"));
        QFile eigenes(projekt);
        QVERIFY(eigenes.open(QIODevice::ReadOnly));
        QCOMPARE(eigenes.readAll(), QByteArray("{\"eigenes\": true}"));
    }

    // The shipped project is a list over the names the run defines.
    void shippedProject() {
        Fixture f;
        QCOMPARE(termxliste::legeProjektAn(f.formulare), QStringList{"TerminListe1.lst"});
        QCOMPARE(termxliste::legeProjektAn(f.formulare), QStringList());
        QFile datei(QDir(f.formulare).filePath("TerminListe1.lst"));
        QVERIFY(datei.open(QIODevice::ReadOnly));
        const QByteArray inhalt = datei.readAll();
        QCOMPARE(QJsonDocument::fromJson(inhalt).object().value("type").toString(), QString("list"));
        const QStringList namen = termxliste::druckNamen() << "Seite";
        for (const QString& n : namen)
            QVERIFY2(inhalt.contains(("{" + n + "}").toUtf8()), qPrintable(n));
    }

    // Closed maximised, the list opens maximised next time (WSTListe of the appointment settings).
    void windowState() {
        Fixture f;
        Fixture::termine(5);
        const auto gespeichert = [] {
            return Fixture::lokal().scalar("SELECT WSTListe FROM stammtermin LIMIT 1").toBool();
        };
        imFenster([](TTermXListe1* w) {
            QVERIFY(!(w->windowState() & Qt::WindowMaximized));
            w->setWindowState(Qt::WindowMaximized);
        });
        QCOMPARE(gespeichert(), false);
        imFenster([](TTermXListe1* w) {
            QVERIFY(w->windowState() & Qt::WindowMaximized);
            w->setWindowState(Qt::WindowNoState);
        });
        QCOMPARE(gespeichert(), true);
    }
};

ZWEI_ZONEN_MAIN(TestTermXListe)
#include "test_termxliste.moc"
