// The address list of the main window: list query, letter bar, views, sorting, SQL entry, layouts,
// command enabling and the view options.
#include "MainWindowFixture.h"
#include "Screenshots.h"
#include "core/Anmeldung.h"
#include "mainwindow/Zustand.h"
#include "mainwindow/befehle/Befehl.h"

#include "core/AdressDatei.h"
#include "core/Zugriff.h"
#include "platform/db/HoldReadings.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/FindPanel.h"
#include "platform/grid/LayoutFile.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QColorDialog>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kDatei = QStringLiteral("Kunden-Nord");

// A started window with an open address file of six addresses.
struct ListeFixture : MainWindowFixture {
    ui::testing::MessageScript msgs;
    explicit ListeFixture(bool zeigen = false) {
        if (zeigen) {
            // Shown, the window runs its start sequence itself.
            w->resize(1280, 800);
            w->show();
            QTRY_VERIFY(w->schritte().contains("Bereit"));
        } else {
            w->FormActivate();
        }
        CreateAdressDatei(kDatei);
        d5().exec(R"(INSERT INTO "Kunden-Nord" (Name, Ort, Plz, Bearbeiter, Sperre, Marke, Erfasst) VALUES
            ('Müller', 'Köln', '50667', 'Anna', 1, NULL, '2024-01-10'),
            ('meier', 'Ulm', '89073', 'O''Neil', 0, 1, '2024-02-05'),
            ('Ärger', 'Aachen', '52062', 'O''Neil', NULL, 0, '2024-03-01'),
            ('ärmel', 'Essen', '45127', 'Bernd', 0, 0, NULL),
            ('Schulz', 'München', '80331', 'Anna', 0, 0, '2023-12-31'),
            ('Zander', 'Mainz', '55116', 'Anna', 0, 0, '2024-02-20'))");
        w->OpenAdressDatei(kDatei);
        w->EnableMenues();
        msgs.clear();
    }
    db::Database& d5() { return w->datenbanken().TdbDatabase5; }
    db::Query& q() { return DM1->tblQAdresse1; }
    // Names of the listed addresses in list order.
    QStringList namen() {
        QStringList out;
        if (!q().active()) return out;
        for (q().first(); !q().eof(); q().next())
            out << q().fieldByName("Name").asString();
        q().first();
        return out;
    }
    QStringList sortiert(QStringList l) {
        l.sort();
        return l;
    }
    // Logs an editor in; with `wd` only their own addresses are listed. Rights by number.
    void anmelden(const QString& name, bool wd, const QList<int>& rechte = {}) {
        bearbeiterAnmelden(name, rechte, wd);
    }
    void sortiereSpalte(const QString& feld, Qt::SortOrder o = Qt::AscendingOrder) {
        w->DBGrid1->setSort(feld, o);
    }
    void klick(const char* knopf) { w->findChild<QToolButton*>(knopf)->click(); }
    void setADatei(const QString& name) { MainWindowFixture::setStamm2("ADatei", name); }
    // Types the text into the list's find bar and confirms it, as a user does.
    void suche(const QString& text) {
        // The search bar switched on in the settings: it stays on for the next file too.
        setStamm2("SLeiste", true);
        w->SetSuchleiste(true);
        QLineEdit* e = w->DBGrid1->findPanel()->edit();
        e->setFocus();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Names in the grid's rows, as shown.
    QStringList gezeigt() {
        QStringList out;
        auto* m = w->DBGrid1->model();
        const int c = w->DBGrid1->columnOfField("Name");
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    // Names of the addresses with these keys, in this order.
    QStringList namenVon(const std::vector<qint64>& keys) {
        QStringList out;
        for (qint64 k : keys)
            out << d5().scalar("SELECT Name FROM \"Kunden-Nord\" WHERE Lfdnr = ?", {}, {k}).toString();
        return out;
    }
};

// Answers the date-range question with the two days.
void datumsbereich(ui::testing::DialogScript& s, QDate von, QDate bis) {
    s.on("StatDat1", [=](QDialog* d) {
        d->findChild<QDateEdit*>("DateEdit1")->setDate(von);
        d->findChild<QDateEdit*>("DateEdit2")->setDate(bis);
        d->findChild<QPushButton*>("BtnOk1")->click();
    });
}

// While it lives, every list is read by a worker, as on a file of a million addresses.
struct ListenImHintergrund {
    qint64 vorher = db::DataSet::backgroundKeyThreshold();
    ListenImHintergrund() { db::DataSet::setBackgroundKeyThreshold(0); }
    ~ListenImHintergrund() { db::DataSet::setBackgroundKeyThreshold(vorher); }
};

} // namespace

class TestListe : public QObject {
    Q_OBJECT
private slots:
    void gridZeigtDieListeMitIhrenSpalten() {
        ListeFixture f;
        QCOMPARE(f.w->DBGrid1->dataSet(), static_cast<db::DataSet*>(&DM1->tblQAdresse1));
        QCOMPARE(f.w->DBGrid1->columnCount(), 68);
        QCOMPARE(f.w->DBGrid1->model()->rowCount(), 6);
        QCOMPARE(f.w->DBGrid1->model()->headerData(7, Qt::Horizontal).toString(), QString("Straße"));
        QCOMPARE(f.w->DBGrid1->model()->column(44).fieldName, QString("Eigene1"));
        QCOMPARE(f.w->DBGrid1DBTableView1->objectName(), QString("DBGrid1DBTableView1"));
        QCOMPARE(f.w->findChildren<QToolButton*>(QRegularExpression("^Btn.*1$")).size(), 39);
    }

    void plainListeUndNeuLadenMitEigenenAdressen() {
        ListeFixture f;
        f.anmelden("O'Neil", true);
        QVERIFY(f.w->RunListenAbfrage(kDatei, "Name"));
        // The quote in the editor's name is a value: the two addresses of O'Neil, ordered by name.
        QCOMPARE(f.namen(), QStringList({"Ärger", "meier"}));
        QCOMPARE(AnzahlAdressen, 2);
        QVERIFY(DateiOffen);
        QVERIFY(f.w->listenSql().contains(":bearbeiter"));
        f.w->ReloadListe(kDatei);
        QCOMPARE(AnzahlAdressen, 2);
        QVERIFY(DM1->tblDoku1.active() && DM1->tblKontakt1.active() && DM1->tblAdr2.active());
        // A reload without rows leaves the detail tables closed.
        f.anmelden("Niemand", true);
        f.w->ReloadListe(kDatei);
        QCOMPARE(AnzahlAdressen, 0);
        QVERIFY(!DM1->tblDoku1.active() && !DM1->tblKontakt1.active() && !DM1->tblAdr2.active());
        // A log-in without "own addresses" lists everything.
        f.anmelden("O'Neil", false);
        f.w->ReloadListe(kDatei);
        QCOMPARE(AnzahlAdressen, 6);
        QVERIFY(f.msgs.texts().isEmpty());
        // The status bar counts in the singular for one address.
        auto* anzahl = f.w->findChild<QLabel*>("StatusAnzahl");
        f.w->EnableMenues();
        QCOMPARE(anzahl->text(), QString("6 Adressen"));
        f.anmelden("Bernd", true);
        f.w->ReloadListe(kDatei);
        f.w->EnableMenues();
        QCOMPARE(AnzahlAdressen, 1);
        QCOMPARE(anzahl->text(), QString("1 Adresse"));
    }

    void fehlendeDateiWirdGemeldetUndDieListeBleibt() {
        ListeFixture f;
        QVERIFY(!f.w->RunListenAbfrage("Weg-1", QString()));
        QCOMPARE(f.msgs.texts(), QStringList{"Datei: ADRESSE\\Weg-1 ist nicht vorhanden."});
        QCOMPARE(AktuelleAdressDatei(), QString());
        QCOMPARE(AnzahlAdressen, 6);
        QCOMPARE(f.q().recordCount(), 6);
    }

    // A letter on a list read by a worker: until the letter's first rows are read the grid keeps the
    // list it showed (no empty list painted in between); then it shows the letter's rows. A letter
    // without a hit leaves the grid painting too.
    void buchstabeHaeltDieListeBisZuDenErstenZeilen() {
        ListeFixture f(true);
        // So many under M that the letter's statement is handed to a worker after a first try here.
        f.d5().exec(R"(WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 5000)
                       INSERT INTO "Kunden-Nord" (Name, Ort) SELECT 'Mz ' || i, 'Ort ' || i FROM z)");
        const qint64 vorher = db::DataSet::backgroundKeyThreshold();
        db::DataSet::setBackgroundKeyThreshold(1);
        auto zurueck = qScopeGuard([&] { db::DataSet::setBackgroundKeyThreshold(vorher); });
        f.sortiereSpalte("Name");
        QTRY_VERIFY_WITH_TIMEOUT(f.q().keysComplete(), 60000);
        db::keys::HoldReadings halt;
        int waehrend = 0;
        bool gehalten = false;
        QObject wache;
        QTimer::singleShot(0, &wache, [&] {
            ++waehrend;
            gehalten = !f.w->DBGrid1->updatesEnabled();
            halt.release();
        });
        f.klick("BtnM1");
        QCOMPARE(waehrend, 1);
        QVERIFY(gehalten);
        QVERIFY(f.w->DBGrid1->updatesEnabled());
        const QStringList m = f.gezeigt();
        QCOMPARE(m.size(), 5002);
        QCOMPARE(m.mid(0, 3), QStringList({"meier", "Müller", "Mz 1"}));
        f.klick("BtnX1");
        QCOMPARE(f.msgs.texts(), QStringList{"...nichts gefunden..."});
        QVERIFY(f.w->DBGrid1->updatesEnabled());
        QCOMPARE(f.gezeigt().size(), 5006);
    }

    void buchstabenleiste() {
        ListeFixture f;
        // No sorted column: the three-part message, the list stays.
        f.klick("BtnM1");
        QCOMPARE(
            f.msgs.texts(),
            QStringList{
                "\t\t...keine Spalte sortiert...\n\nEs muß eine Spalte sortiert sein, dies ist z.Zt. "
                "nicht der Fall\n\nZur Sortierung klicken Sie einfach in die graue Kopfzeile einer Spalte"});
        QCOMPARE(AnzahlAdressen, 6);
        f.msgs.clear();
        f.sortiereSpalte("Name");
        QCOMPARE(f.namen(), QStringList({"Ärger", "ärmel", "meier", "Müller", "Schulz", "Zander"}));
        f.klick("BtnM1");
        QCOMPARE(f.namen(), QStringList({"meier", "Müller"})); // both cases, still sorted by the column
        f.klick("BtnAE1");
        QCOMPARE(f.namen(), QStringList({"Ärger", "ärmel"}));
        // Digits filter the sorted column, whatever it is.
        f.sortiereSpalte("Plz");
        f.klick("Btn5Plz1");
        QCOMPARE(f.namen(), QStringList({"Müller", "Ärger", "Zander"}));
        QVERIFY(f.msgs.texts().isEmpty());
        // No hit: the message and the whole file, not the view shown before.
        f.klick("Btn0Plz1");
        QCOMPARE(f.msgs.texts(), QStringList{"...nichts gefunden..."});
        QCOMPARE(AnzahlAdressen, 6);
        QCOMPARE(f.w->action("MAnsicht1")->isEnabled(), true);
    }

    // Several sorted columns: the letter bar takes the first sorted column in column order (Plz
    // before Name), not the one sorted first; the list is ordered by every sorted column.
    void buchstabenleisteMitMehrerenSortiertenSpalten() {
        ListeFixture f;
        f.sortiereSpalte("Name", Qt::DescendingOrder);
        f.w->DBGrid1->addSort("Plz", Qt::AscendingOrder);
        QCOMPARE(f.w->DBGrid1->sortField(), QString("Name"));
        QVERIFY(f.w->FindSortierteSpalte());
        QCOMPARE(MeldungsText, QString("Plz"));
        QVERIFY(f.q().sql().contains("ORDER BY \"Name\" DESC, \"Plz\" ASC"));
        f.klick("Btn5Plz1");
        QCOMPARE(f.namen(), QStringList({"Zander", "Müller", "Ärger"}));
        QVERIFY(f.msgs.texts().isEmpty());
    }

    // The reload after a letter without hits reports a dependent table it cannot open.
    void neuladenMeldetFehlerDerNebentabellen() {
        ListeFixture f;
        f.sortiereSpalte("Plz");
        DM1->tblKontakt1.close();
        f.w->datenbanken().TdbDatabase4.deleteTable(kDatei + "ko");
        f.klick("Btn0Plz1");
        QCOMPARE(f.msgs.texts().size(), 2);
        QCOMPARE(f.msgs.texts().first(), QString("...nichts gefunden..."));
        QCOMPARE(f.msgs.shown().last().type, ui::MsgType::Error);
        QCOMPARE(AnzahlAdressen, 6); // the list itself is back
    }

    void buchstabenleisteMitEigenenAdressenUndFehler() {
        ListeFixture f;
        f.anmelden("O'Neil", true);
        f.w->ReloadListe(kDatei);
        f.sortiereSpalte("Name");
        f.klick("BtnM1");
        QCOMPARE(f.namen(), QStringList{"meier"});
        // A statement that fails (the file went away behind the list): its message, the list before it.
        f.setADatei("Weg");
        f.klick("BtnAE1");
        QCOMPARE(f.msgs.texts(), QStringList{"Suchwert Ä im Feld Name nicht gefunden!\n"});
        QCOMPARE(f.namen(), QStringList{"meier"});
        QVERIFY(DateiOffen);
        QCOMPARE(AnzahlAdressen, 1);
    }

    void kennzeichenAnsichten() {
        ListeFixture f;
        f.w->action("allenichtmarkierten4")->trigger(); // Sperre: no (an empty flag counts as no)
        QCOMPARE(f.sortiert(f.namen()), f.sortiert({"meier", "Ärger", "ärmel", "Schulz", "Zander"}));
        QVERIFY(f.w->listenSql().contains("IFNULL(\"Sperre\", 0) = :wert"));
        f.w->action("allemarkierten1")->trigger(); // Marke: yes
        QCOMPARE(f.namen(), QStringList{"meier"});
        // Nothing found: the message, and the list before it.
        f.d5().exec(R"(UPDATE "Kunden-Nord" SET SEMail = 0)");
        f.w->action("allemarkierten2")->trigger();
        QCOMPARE(f.msgs.texts(), QStringList{"...nichts gefunden!...\n"});
        QCOMPARE(f.namen(), QStringList{"meier"});
        QVERIFY(DateiOffen);
        // A field that is gone is an error, not "nothing found"; the list before it stays.
        f.msgs.clear();
        f.w->RunKennzeichenAbfrage(kDatei, "GibtEsNicht", true);
        QCOMPARE(f.msgs.texts(),
                 QStringList{"Die Ansicht nach dem Feld GibtEsNicht kann nicht gezeigt werden."});
        QVERIFY(f.msgs.shown().first().details.contains("no such column: GibtEsNicht"));
        QCOMPARE(f.namen(), QStringList{"meier"});
        QVERIFY(DateiOffen);
        // A logged-in editor with only own addresses sees only theirs; without the right, nothing happens.
        f.msgs.clear();
        f.anmelden("Anna", true, {17});
        f.w->action("allenichtmarkierten1")->trigger();
        QCOMPARE(f.sortiert(f.namen()), f.sortiert({"Müller", "Schulz", "Zander"}));
        f.w->action("allemarkierten3")->trigger();
        QCOMPARE(f.msgs.texts(), QStringList{"Zugriff ist nicht erlaubt!"});
        QCOMPARE(AnzahlAdressen, 3);
    }

    // The listed keys are the rows the grid shows, in its order, however the list was narrowed.
    void gelisteteSchluesselWieGezeigt_data() {
        QTest::addColumn<QString>("wie");
        QTest::addColumn<QStringList>("namen");
        QTest::newRow("Suchleiste") << "Suchleiste" << QStringList{"meier", "Schulz"};
        QTest::newRow("Buchstabe") << "Buchstabe" << QStringList{"meier", "Müller"};
        QTest::newRow("Buchstabe und Suchleiste") << "Buchstabe und Suchleiste" << QStringList{"ärmel"};
        QTest::newRow("Kennzeichen") << "Kennzeichen" << QStringList{"Müller"};
        QTest::newRow("Datum") << "Datum" << QStringList{"Ärger", "Zander", "meier", "Müller"};
        QTest::newRow("SQL-Eingabe") << "SQL-Eingabe" << QStringList{"Zander", "Schulz"};
        QTest::newRow("Spalte sortiert")
            << "Spalte sortiert" << QStringList{"meier", "Schulz", "Zander", "Müller", "ärmel", "Ärger"};
    }
    void gelisteteSchluesselWieGezeigt() {
        QFETCH(QString, wie);
        QFETCH(QStringList, namen);
        ListeFixture f;
        ui::testing::DialogScript s;
        if (wie == "Suchleiste") {
            f.suche("ul"); // Schulz, and meier of Ulm
            f.sortiereSpalte("Name");
        } else if (wie.startsWith("Buchstabe")) {
            f.sortiereSpalte("Name");
            f.klick(wie == "Buchstabe" ? "BtnM1" : "BtnAE1");
            if (wie != "Buchstabe") f.suche("essen");
        } else if (wie == "Kennzeichen") {
            f.w->FilterKennzeichen(kDatei, "Sperre", true);
        } else if (wie == "Datum") {
            datumsbereich(s, QDate(2024, 1, 1), QDate(2024, 12, 31));
            f.w->action("erfasstam1")->trigger();
        } else if (wie == "SQL-Eingabe") {
            QVERIFY(
                f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\" WHERE Ort LIKE 'M%' ORDER BY Name DESC"));
        } else {
            f.sortiereSpalte("Ort", Qt::DescendingOrder);
        }
        const std::vector<qint64> keys = f.w->DBGrid1->listedKeys();
        QCOMPARE(f.namenVon(keys), namen);
        QCOMPARE(f.gezeigt(), namen);
        QCOMPARE(*f.w->DBGrid1->sharedListedKeys(), keys); // what the commands over all listed rows take
    }

    // A long file opens with its first screen while its keys are still being read: the rows show,
    // the count follows with the last key, and the file's table stands on its last row then.
    void oeffnenZeigtErstenBildschirmVorAllenSchluesseln() {
        ListeFixture f(true);
        f.d5().exec(R"(WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 5000)
                       INSERT INTO "Kunden-Nord" (Name, Ort) SELECT 'Name ' || i, 'Ort ' || i FROM z)");
        const qint64 letzte = f.d5().scalar(R"(SELECT max(Lfdnr) FROM "Kunden-Nord")").toLongLong();
        f.w->CloseAdressDatei();
        ListenImHintergrund schwelle;
        // The readers hand their first keys and then wait, as on a file of a million addresses.
        db::keys::HoldReadings halt(true);
        bool freigegeben = false;
        // Only a wait for every key (the fault) meets this: the test then ends instead of hanging. The
        // timer dies with the test, so it never touches this frame after it returned.
        QObject wache;
        QTimer::singleShot(30000, &wache, [&] {
            freigegeben = true;
            halt.release();
        });
        f.w->OpenAdressDatei(kDatei);
        f.w->EnableMenues();
        QVERIFY(!freigegeben);
        QVERIFY(DateiOffen);
        QVERIFY(!DM1->tblQAdresse1.keysComplete());
        QCOMPARE(f.w->windowTitle(), QString("Kalvors Belvana - Kunden-Nord"));
        auto* anzahl = f.w->findChild<QLabel*>("StatusAnzahl");
        QCOMPARE(anzahl->text(), QString("Adressen werden gezählt..."));
        QVERIFY(ListeNichtLeer);
        // The first screen shows the first rows.
        QAbstractItemModel* m = f.w->DBGrid1->view()->model();
        QVERIFY(m->rowCount() > 0);
        const int name = f.w->DBGrid1->columnOfField("Name");
        QVERIFY(name >= 0);
        QCOMPARE(m->index(0, name).data().toString(), QString("Müller"));
        halt.release();
        QTRY_VERIFY_WITH_TIMEOUT(DM1->tblQAdresse1.keysComplete() && DM1->tblAdresse1.keysComplete(), 60000);
        QTRY_COMPARE(anzahl->text(), QString("5.006 Adressen"));
        QCOMPARE(AnzahlAdressen, 5006);
        QCOMPARE(DM1->tblAdresse1.fieldByName("Lfdnr").asLargeInt(), letzte);
        QVERIFY(DM1->tblAdresse1.eof());
    }

    // Header clicks in quick succession on a long list: each click goes on without waiting for the
    // keys, the newest wins, the older readings stop without listing a key, and the address shown stays.
    void sortierungenRaschNacheinander() {
        ListeFixture f(true);
        f.d5().exec(R"(WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 5000)
                       INSERT INTO "Kunden-Nord" (Name, Ort, Plz) SELECT 'Name ' || (i * 7919 % 5000),
                       'Ort ' || (i % 97), printf('%05d', i * 31 % 99991) FROM z)");
        ListenImHintergrund schwelle;
        f.w->Button1Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.q().keysComplete(), 60000);
        f.q().setRecNo(2500);
        const qint64 key = f.q().currentKey();
        QAbstractItemModelTester pruefer(f.w->DBGrid1->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy geladen(&f.q(), &db::DataSet::keysLoaded);
        const db::DataSet::WorkerReadings vorher = db::DataSet::workerReadings();
        {
            // The readers hand their first keys and then wait, as on a file of a million addresses.
            db::keys::HoldReadings halt(true);
            bool freigegeben = false;
            // Only a click that waits for every key (the fault) meets this: the test then ends.
            QObject wache;
            QTimer::singleShot(30000, &wache, [&] {
                freigegeben = true;
                halt.release();
            });
            f.sortiereSpalte("Ort");
            QTest::qWait(30);
            f.sortiereSpalte("Plz");
            QTest::qWait(30);
            f.sortiereSpalte("Name", Qt::DescendingOrder);
            QVERIFY(!freigegeben);
            QVERIFY(!f.q().keysComplete());
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.q().keysComplete(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(db::DataSet::workerReadings().running, 0, 30000);
        QVERIFY(db::DataSet::workerReadings().interrupted - vorher.interrupted >= 2);
        QCOMPARE(geladen.count(), 1);
        QCOMPARE(f.q().currentKey(), key);
        QCOMPARE(AnzahlAdressen, 5006);
        std::vector<qint64> erwartet;
        db::Query pruef;
        pruef.setDatabaseName("ADRESSE");
        pruef.setSql(R"(SELECT Lfdnr FROM "Kunden-Nord" ORDER BY "Name" DESC, rowid)");
        pruef.open();
        for (pruef.first(); !pruef.eof(); pruef.next())
            erwartet.push_back(pruef.fieldByName("Lfdnr").asLargeInt());
        QCOMPARE(f.q().keySnapshot(), erwartet);
    }

    // The program ends while a sort of a long list is still being read: the end does not wait for
    // the reading, and the reading stops at once, as nobody waits for it any more.
    void endeWaehrendDesLesens() {
        ListeFixture f(true);
        f.d5().exec(R"(WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 5000)
                       INSERT INTO "Kunden-Nord" (Name, Ort) SELECT 'Name ' || i, 'Ort ' || (i % 97) FROM z)");
        ListenImHintergrund schwelle;
        f.w->Button1Click();
        QTRY_VERIFY_WITH_TIMEOUT(f.q().keysComplete(), 60000);
        const db::DataSet::WorkerReadings vorher = db::DataSet::workerReadings();
        db::keys::HoldReadings halt(true);
        bool freigegeben = false;
        // Only an end that waits for the keys (the fault) meets this: the test then ends.
        QObject wache;
        QTimer::singleShot(30000, &wache, [&] {
            freigegeben = true;
            halt.release();
        });
        {
            QAbstractItemModelTester pruefer(f.w->DBGrid1->model(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
            f.sortiereSpalte("Ort");
        }
        QVERIFY(!f.q().keysComplete());
        QVERIFY(db::DataSet::workerReadings().running >= 1);
        // The shutdown as "Ende" runs it, the window then gone.
        f.w->FormClose();
        f.w.reset();
        Seite01 = nullptr;
        QVERIFY(!freigegeben);
        // Still held: only the stop of the end lets the reading go.
        QTRY_COMPARE_WITH_TIMEOUT(db::DataSet::workerReadings().running, 0, 30000);
        QVERIFY(db::DataSet::workerReadings().interrupted > vorher.interrupted);
    }

    // Opening another file while a find on the list is still being read: the new file shows whole,
    // the find bar is empty.
    void andereDateiOhneSuche() {
        ListeFixture f;
        // A long list, so that the find is still being read when the other file opens.
        f.d5().exec(R"(WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 20000)
                       INSERT INTO "Kunden-Nord" (Name, Ort) SELECT 'Name ' || i, 'Ort ' || i FROM z)");
        f.w->Button1Click();
        CreateAdressDatei("Kunden-Sued");
        f.d5().exec(R"(INSERT INTO "Kunden-Sued" (Name) VALUES ('Abel'), ('Berg'))");
        ListenImHintergrund schwelle;
        f.suche("Zander");
        ui::testing::DialogScript s;
        s.on("THolDatei1", [](QDialog* d) {
            auto* l = d->findChild<QListWidget*>("cxListBox1");
            l->setCurrentItem(l->findItems("Kunden-Sued", Qt::MatchExactly).value(0));
            d->findChild<QPushButton*>("BtnOk1")->click();
        });
        f.w->befehle().fuehreAus("ffnen1");
        QCOMPARE(AktuelleAdressDatei(), QString("Kunden-Sued"));
        QCOMPARE(f.w->DBGrid1->findPanel()->text(), QString());
        QCOMPARE(f.sortiert(f.namen()), QStringList({"Abel", "Berg"}));
        // A late report of the old find's hits would change the count.
        QTRY_VERIFY_WITH_TIMEOUT(DM1->tblQAdresse1.keysComplete(), 60000);
        QCoreApplication::processEvents();
        QCOMPARE(AnzahlAdressen, 2);
    }

    void datumsAnsichten() {
        ListeFixture f;
        ui::testing::DialogScript s;
        datumsbereich(s, QDate(2024, 1, 1), QDate(2024, 2, 29));
        f.w->action("erfasstam1")->trigger();
        QCOMPARE(f.namen(), QStringList({"Zander", "meier", "Müller"})); // newest first
        QCOMPARE(f.w->listenParameter().value(":von").toString(), QString("2024-01-01"));
        // With own addresses only, the date view still lists every editor's addresses.
        f.anmelden("O'Neil", true, {22, 23});
        datumsbereich(s, QDate(2024, 1, 1), QDate(2024, 12, 31));
        f.w->action("erfasstam1")->trigger();
        const QStringList jahr{"Ärger", "Zander", "meier", "Müller"};
        QCOMPARE(f.namen(), jahr);
        // No hit: the message and the view before it.
        datumsbereich(s, QDate(2020, 1, 1), QDate(2020, 12, 31));
        f.w->action("gendertam1")->trigger();
        QCOMPARE(f.msgs.texts(), QStringList{"...nichts gefunden..."});
        QCOMPARE(f.namen(), jahr);
        // A failing statement: the same.
        f.msgs.clear();
        f.setADatei("Weg");
        datumsbereich(s, QDate(2024, 1, 1), QDate(2024, 12, 31));
        f.w->action("erfasstam1")->trigger();
        QCOMPARE(f.msgs.texts(), QStringList{"...nichts gefunden..."});
        QCOMPARE(f.namen(), jahr);
        QCOMPARE(s.pendingHandlers(), 0);
    }

    void sortierenNachAnsichtUndAlleZeigen() {
        ListeFixture f;
        ui::testing::DialogScript s;
        datumsbereich(s, QDate(2024, 1, 1), QDate(2024, 12, 31));
        f.w->action("erfasstam1")->trigger();
        f.w->SortListe("Name", false);
        // One ORDER BY: the date view's own order made way for the new one, its range stays.
        QCOMPARE(f.w->listenSql().count("ORDER BY"), 1);
        QCOMPARE(f.namen(), QStringList({"Ärger", "meier", "Müller", "Zander"}));
        f.w->SortListe("Name", true);
        QCOMPARE(f.namen(), QStringList({"Zander", "Müller", "meier", "Ärger"}));
        // A column sort goes before the statement's order.
        f.sortiereSpalte("Ort");
        QCOMPARE(f.namen(), QStringList({"Ärger", "Müller", "Zander", "meier"}));
        f.w->Sortierungzurcksetzen1Click();
        QCOMPARE(f.msgs.texts(), QStringList{"...Sortierung wurde zurückgesetzt..."});
        QVERIFY(f.w->DBGrid1->sortField().isEmpty());
        QCOMPARE(f.namen(), QStringList({"Zander", "Müller", "meier", "Ärger"}));
        // "Alle zeigen": the whole file by name, also for an editor who sees only own addresses (a
        // view restricted to them comes first).
        f.w->Button1Click();
        const QStringList alle{"Ärger", "ärmel", "meier", "Müller", "Schulz", "Zander"};
        QCOMPARE(f.namen(), alle);
        QCOMPARE(f.w->listenSql(), QString("SELECT * FROM \"Kunden-Nord\"\nORDER BY \"Name\" ASC"));
        f.anmelden("O'Neil", true);
        f.w->ReloadListe(kDatei);
        QCOMPARE(f.sortiert(f.namen()), f.sortiert({"Ärger", "meier"}));
        f.w->Button1Click();
        QCOMPARE(f.namen(), alle);
        QCOMPARE(AnzahlAdressen, 6);
    }

    void sqlEingabe() {
        ListeFixture f;
        f.sortiereSpalte("Name");
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\"\nWHERE Ort LIKE 'M%'"));
        QCOMPARE(f.namen(), QStringList({"Schulz", "Zander"}));
        // LIKE folds umlauts as every other comparison does; a trailing comment is no second statement.
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\" WHERE Name LIKE 'ÄR%'; -- Notiz"));
        QCOMPARE(f.namen(), QStringList({"Ärger", "ärmel"}));
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\"\nWHERE Ort LIKE 'M%'"));
        QVERIFY(f.msgs.texts().isEmpty());
        // Statements that cannot run say why (the engine's words in the details); nothing ran, the list
        // stays.
        const struct {
            const char* sql;
            const char* text;
            const char* details;
        } faelle[] = {
            {"SELECT * FROM GibtEsNicht", "Die SQL-Anweisung ist fehlerhaft und wurde nicht ausgeführt.",
             "no such table: GibtEsNicht"},
            {"SELECT * FROM \"Kunden-Nord\" WHERE \"GibtEsNicht\" = 'Ulm'",
             "Die SQL-Anweisung ist fehlerhaft und wurde nicht ausgeführt.", "no such column: GibtEsNicht"},
            {"SELEKT 1", "Die SQL-Anweisung ist fehlerhaft und wurde nicht ausgeführt.", "syntax error"},
            {"SELECT 1; SELECT 2",
             "Die SQL-Eingabe führt nur eine einzelne Anweisung aus.\n"
             "Die Anweisung wurde nicht ausgeführt.",
             ""},
        };
        for (const auto& fall : faelle) {
            f.msgs.clear();
            QVERIFY2(!f.w->RunSQLEingabe(fall.sql), fall.sql);
            QCOMPARE(f.msgs.texts(), QStringList{fall.text});
            QVERIFY2(f.msgs.shown().first().details.contains(fall.details), fall.sql);
            QCOMPARE(f.namen(), QStringList({"Schulz", "Zander"}));
            QVERIFY(DateiOffen);
        }
        // A statement that writes is never run.
        for (const char* sql :
             {"DELETE FROM \"Kunden-Nord\"", "UPDATE \"Kunden-Nord\" SET Name = 'x'",
              "WITH x AS (SELECT 1) DELETE FROM \"Kunden-Nord\"", "SELECT 1; DELETE FROM \"Kunden-Nord\""}) {
            f.msgs.clear();
            QVERIFY(!f.w->RunSQLEingabe(sql));
            QCOMPARE(f.msgs.texts(), QStringList{"Die SQL-Eingabe führt nur Abfragen aus, die Daten lesen "
                                                 "(SELECT).\nDie Anweisung wurde nicht ausgeführt."});
        }
        QCOMPARE(f.d5().scalar("SELECT COUNT(*) FROM \"Kunden-Nord\"").toInt(), 6);
        QCOMPARE(f.namen(), QStringList({"Schulz", "Zander"}));
        // Under "own addresses only" the statement is limited to the editor's rows; no rows is no failure.
        f.msgs.clear();
        f.anmelden("O'Neil", true);
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\" ORDER BY Name"));
        QCOMPARE(f.namen(), QStringList({"Ärger", "meier"}));
        QVERIFY(f.q().canModify()); // a plain select stays a live keyset cursor
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\" WHERE Ort = 'Ulm' OR Ort = 'Köln' -- alle\n"
                                   "ORDER BY Name"));
        QCOMPARE(f.namen(), QStringList({"meier"}));
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\" WHERE Ort = 'Köln'"));
        QCOMPARE(AnzahlAdressen, 0);
        QVERIFY(!f.w->action("MSuchen1")->isEnabled());
        QVERIFY(f.msgs.texts().isEmpty());
        // A select list without Bearbeiter, a join and a count stay restricted too.
        QVERIFY(f.w->RunSQLEingabe("SELECT Name, Ort FROM \"Kunden-Nord\" ORDER BY Name"));
        QCOMPARE(f.namen(), QStringList({"Ärger", "meier"}));
        QVERIFY(f.w->RunSQLEingabe("SELECT COUNT(*) AS Name FROM \"Kunden-Nord\""));
        QCOMPARE(f.namen(), QStringList({"2"}));
        QVERIFY(f.w->RunSQLEingabe(
            "SELECT a.Name FROM \"Kunden-Nord\" a JOIN (SELECT Lfdnr FROM \"Kunden-Nord\") b "
            "USING (Lfdnr) ORDER BY a.Name"));
        QCOMPARE(f.namen(), QStringList({"Ärger", "meier"}));
        // Ways around the restriction run nothing and show no other editor's address.
        for (const char* sql : {"SELECT * FROM \"Kunden-Nord\") UNION ALL SELECT * FROM \"Kunden-Nord\" /*",
                                "SELECT * FROM main.\"Kunden-Nord\""}) {
            f.msgs.clear();
            QVERIFY2(!f.w->RunSQLEingabe(sql), sql);
            QCOMPARE(f.msgs.texts().size(), 1);
            QVERIFY(f.msgs.texts().first().contains("nicht ausgeführt"));
            QCOMPARE(f.namen(), QStringList({"Ärger", "meier"}));
        }
    }

    void sqlEingabeOhneEndeLaeuftNichtDavon() {
        ListeFixture f;
        QVERIFY(f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\" WHERE Ort LIKE 'M%' ORDER BY Name"));
        // A result that grows without end is refused before it fills the memory.
        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(!f.w->RunSQLEingabe(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c"));
        QVERIFY2(uhr.elapsed() < 60000, qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(f.msgs.texts().size(), 1);
        QVERIFY(f.msgs.texts().first().startsWith("Die Abfrage liefert zu viele Daten"));
        QCOMPARE(f.namen(), QStringList({"Schulz", "Zander"}));
        QVERIFY(DateiOffen);
        // A statement that computes without end shows "Abbrechen" after a moment; cancelling it (button or
        // Esc) brings the previous list back with a message.
        for (const bool esc : {false, true}) {
            f.msgs.clear();
            bool gefunden = false;
            QTimer suchen;
            QObject::connect(&suchen, &QTimer::timeout, [&] {
                for (auto* box : f.w->findChildren<QProgressDialog*>("Fortschritt")) {
                    if (!box->isVisible() || gefunden) continue;
                    gefunden = true;
                    if (esc)
                        QTest::keyClick(box, Qt::Key_Escape);
                    else
                        box->findChild<QPushButton*>()->click();
                }
            });
            suchen.start(50);
            uhr.restart();
            QVERIFY(!f.w->RunSQLEingabe("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
                                        "SELECT COUNT(*) AS Name FROM c"));
            suchen.stop();
            QVERIFY(gefunden);
            QVERIFY(uhr.elapsed() < 30000);
            QCOMPARE(f.msgs.texts(), QStringList{"Die Abfrage wurde abgebrochen."});
            QCOMPARE(f.namen(), QStringList({"Schulz", "Zander"}));
            QVERIFY(DateiOffen);
            QVERIFY(!ui::hourglassActive());
        }
    }

    void layoutsWerdenGespeichertUndWiederhergestellt() {
        ListeFixture f;
        f.w->DBGrid1->setColumnVisible("Branche", false);
        f.w->DBGrid1->setColumnWidth("Ort", 222);
        f.w->SaveListenLayout();
        const QString pfad = ListenLayoutDatei();
        QVERIFY(pfad.endsWith("/grd/Kunden-Nord.grd"));
        QVERIFY(QFile::exists(pfad));
        f.w->DBGrid1->setColumnVisible("Branche", true);
        f.w->DBGrid1->setColumnWidth("Ort", 50);
        f.w->RestoreListenLayout();
        QVERIFY(!f.w->DBGrid1->isColumnVisible("Branche"));
        QCOMPARE(f.w->DBGrid1->columnWidth("Ort"), 222);
        // The detail grids' layouts: KontGrid1.grd and DokuGrid1.grd in the same folder, by field name.
        QTableView* kontakte = f.w->cxGridDBTableView2;
        QTableView* doku = f.w->cxGridDBTableView1;
        auto* km = qobject_cast<grid::DataSetModel*>(kontakte->model());
        QVERIFY(km);
        const int art = km->columnOfField("Art");
        kontakte->setColumnHidden(art, true);
        kontakte->horizontalHeader()->resizeSection(0, 171);
        f.w->SaveDetailLayouts();
        const QString grd = QFileInfo(pfad).absolutePath();
        QVERIFY(QFile::exists(grd + "/KontGrid1.grd"));
        QVERIFY(QFile::exists(grd + "/DokuGrid1.grd"));
        kontakte->setColumnHidden(art, false);
        kontakte->horizontalHeader()->resizeSection(0, 60);
        f.w->RestoreDetailLayouts();
        QVERIFY(kontakte->isColumnHidden(art));
        QCOMPARE(kontakte->horizontalHeader()->sectionSize(0), 171);
        QVERIFY(!doku->isColumnHidden(0));
    }

    // The end writes the layouts beside the closing window: once the program has ended they are on
    // disk whole, and the next start shows the list and the detail grid as the user left them.
    void layoutsNachDemEndeBeimNaechstenStart() {
        ListeFixture f;
        f.w->DBGrid1->setColumnVisible("Branche", false);
        f.w->DBGrid1->setColumnWidth("Ort", 233);
        QHeaderView* kopf = f.w->DBGrid1->view()->horizontalHeader();
        kopf->moveSection(kopf->visualIndex(f.w->DBGrid1->columnOfField("Plz")), 0);
        QTableView* kontakte = f.w->cxGridDBTableView2;
        auto* km = qobject_cast<grid::DataSetModel*>(kontakte->model());
        QVERIFY(km);
        const int art = km->columnOfField("Art");
        kontakte->setColumnHidden(art, true);
        kontakte->horizontalHeader()->resizeSection(0, 171);
        const QString liste = ListenLayoutDatei();
        const QString grd = QFileInfo(liste).absolutePath();
        f.w->FormClose();
        f.w.reset();
        grid::finishLayoutWrites(); // as the application's end does
        for (const QString& datei : {liste, grd + "/KontGrid1.grd", grd + "/DokuGrid1.grd"}) {
            QVERIFY2(QFile::exists(datei), qPrintable(datei));
            QVERIFY(!QFile::exists(datei + ".neu"));
        }
        const auto gespeichert = grid::readLayout(liste);
        QVERIFY(gespeichert);
        QCOMPARE(gespeichert->columns.value(0).field, QString("Plz"));

        f.neuesFenster();
        f.w->resize(1280, 800);
        f.w->show();
        QTRY_VERIFY(f.w->schritte().contains("Bereit"));
        QVERIFY(DM1->tblQAdresse1.active());
        QVERIFY(!f.w->DBGrid1->isColumnVisible("Branche"));
        QCOMPARE(f.w->DBGrid1->columnWidth("Ort"), 233);
        QCOMPARE(f.w->DBGrid1->fieldNamesInViewOrder().first(), QString("Plz"));
        QVERIFY(f.w->cxGridDBTableView2->isColumnHidden(art));
        QCOMPARE(f.w->cxGridDBTableView2->horizontalHeader()->sectionSize(0), 171);
    }

    void befehleNachZustand_data() {
        QTest::addColumn<int>("zustand"); // 0 no file, 1 empty list, 2 rows
        QTest::addColumn<bool>("angemeldet");
        for (int z = 0; z < 3; ++z)
            for (bool a : {false, true})
                QTest::addRow("%s, %s",
                              z == 0   ? "no file"
                              : z == 1 ? "empty list"
                                       : "rows",
                              a ? "logged in" : "not logged in")
                    << z << a;
    }
    void befehleNachZustand() {
        QFETCH(int, zustand);
        QFETCH(bool, angemeldet);
        ListeFixture f;
        // Every command counts as built here, so that the table shows as it will with all windows.
        f.w->befehle().setAlleGebaut(true);
        // Start from everything on, to see what the routine switches off.
        DateiOffen = true;
        f.w->EnableDateiBefehle(true);
        f.w->EnableAdressBefehle(true);
        if (angemeldet) f.anmelden("Anna", false);
        if (zustand == 1) f.w->RunSQLEingabe("SELECT * FROM \"Kunden-Nord\" WHERE 0");
        AnzahlAdressen = 77;
        if (zustand == 0) DateiOffen = false;
        QHash<QString, bool> vorher;
        for (const char* n : {"MDBeAn1", "MDBeAb1", "SpBtnBeArbAn1", "SpBtnBeArbAb1", "MBQDUebertragen1"})
            vorher.insert(n, f.w->action(n)->isEnabled());
        f.w->EnableMenues();
        // control, state with no file, with an empty list, with rows
        const struct {
            const char* name;
            bool keineDatei, leer, zeilen;
        } tabelle[] = {
            {"MDPrint1", false, false, true},       {"MDSchliess1", false, true, true},
            {"MDLeeren1", false, true, true},       {"MDSetPfad1", false, true, true},
            {"MDFZurueck1", false, false, true},    {"MBAdrDel1", false, false, true},
            {"MBAdrChange1", false, false, true},   {"MBAdrCopy1", false, false, true},
            {"MBMarkieren1", false, false, true},   {"MBWVL1", false, true, true},
            {"MBFErsetz1", false, false, true},     {"MBaktWVLDel1", false, true, true},
            {"MBFHinzu1", false, false, true},      {"MBFZur1", false, false, true},
            {"MBADRZwAb1", false, false, true},     {"MBAenderKd1", false, false, true},
            {"MBIDC1", false, false, true},         {"MDDAbgleich1", false, false, true},
            {"MBADRlBesu1", false, false, true},    {"MAnsicht1", false, false, true},
            {"MSuchen1", false, false, true},       {"MExtras1", false, true, true},
            {"SpBtnPrint1", false, true, true},     {"SpBtneMail1", false, false, true},
            {"SpBtnEdit1", false, false, true},     {"SpBtnDel1", false, false, true},
            {"SpBtnSuch1", false, false, true},     {"SpBtnFilter1", false, false, true},
            {"SpBtnSQL1", false, false, true},      {"SpBtnWVl1", false, false, true},
            {"SpBtnNew1", false, true, true},       {"SpBtnAnsprechP1", false, false, true},
            {"SpBtnNebenAdr1", false, false, true},
        };
        for (const auto& t : tabelle) {
            const bool soll = zustand == 0 ? t.keineDatei : zustand == 1 ? t.leer : t.zeilen;
            QVERIFY2(f.w->action(t.name)->isEnabled() == soll, t.name);
        }
        // Outside the file column: unchanged without a file.
        if (zustand == 0) {
            QCOMPARE(AnzahlAdressen, 77); // kept
            for (auto it = vorher.begin(); it != vorher.end(); ++it)
                QVERIFY2(f.w->action(it.key())->isEnabled() == it.value(),
                         qPrintable(it.key())); // left as they were
        } else {
            QCOMPARE(AnzahlAdressen, zustand == 1 ? 0 : 6);
            QCOMPARE(ListeNichtLeer, zustand == 2);
            QCOMPARE(ListeNichtLeer2, zustand == 2);
            QCOMPARE(f.w->action("MBQDUebertragen1")->isEnabled(), zustand == 2);
            QCOMPARE(f.w->action("MDBeAn1")->isEnabled(), !angemeldet);
            QCOMPARE(f.w->action("SpBtnBeArbAn1")->isEnabled(), !angemeldet);
            QCOMPARE(f.w->action("MDBeAb1")->isEnabled(), angemeldet);
            QCOMPARE(f.w->action("SpBtnBeArbAb1")->isEnabled(), angemeldet);
        }
    }

    void ansichtsOptionenWerdenSofortGespeichert() {
        ListeFixture f;
        auto feld = [](const char* n) {
            DM1->tblStamm2.first();
            return DM1->tblStamm2.fieldByName(n).asBoolean();
        };
        const bool zd = feld("ZDLeiste");
        f.w->action("SpeedButton18")->trigger();
        QCOMPARE(feld("ZDLeiste"), !zd);
        QCOMPARE(f.w->Panel7->isVisibleTo(f.w.get()), !zd);
        QCOMPARE(f.w->action("SWZDLeiste1")->isChecked(), !zd);
        f.w->action("SWZDLeiste1")->trigger();
        QCOMPARE(feld("ZDLeiste"), zd);
        QCOMPARE(f.w->Panel7->isVisibleTo(f.w.get()), zd);
        // "B&earbeiter zeigen" twice: shown and hidden, the setting as before.
        const bool bzb = feld("BZB");
        f.w->action("SWZeigBearb1")->trigger();
        QCOMPARE(f.w->action("SWZeigBearb1")->isChecked(), !bzb);
        f.w->action("SWZeigBearb1")->trigger();
        QCOMPARE(feld("BZB"), bzb);
        // The search bar shows the find panel at once, ticked in both menus, and it comes back after a
        // restart.
        MainWindowFixture::setStamm2("FPPos", false);
        MainWindowFixture::setStamm2("FPButton", false);
        if (feld("SLeiste")) f.w->action("PMSuchleiste1")->trigger();
        QVERIFY(!f.w->DBGrid1->findPanelVisible());
        QVERIFY(f.w->DBGrid1->gridMode());
        f.w->action("PMSuchleiste1")->trigger();
        QVERIFY(feld("SLeiste"));
        QVERIFY(f.w->DBGrid1->findPanelVisible());
        QVERIFY(!f.w->DBGrid1->gridMode());
        QCOMPARE(f.w->DBGrid1->findPanelPosition(), grid::DataGrid::FindPanelPosition::Bottom);
        QVERIFY(f.w->action("FSuchLeiste1")->isChecked() && f.w->action("PMSuchleiste1")->isChecked());
        f.neuesFenster();
        f.w->FormActivate();
        QVERIFY(f.w->DBGrid1->findPanelVisible());
        // The hidden colour entry: a cancelled dialog changes nothing, a chosen colour is shown and stored.
        auto farbe = [] {
            DM1->tblStamm2.first();
            return DM1->tblStamm2.fieldByName("AdColor").asInteger();
        };
        const int vorher = farbe();
        ui::testing::DialogScript s;
        s.on("dxColorDialog1", [](QDialog* d) { d->reject(); });
        f.w->HintergrundfarbeListendarstellung1Click();
        QCOMPARE(farbe(), vorher);
        s.on("dxColorDialog1", [](QDialog* d) {
            static_cast<QColorDialog*>(d)->setCurrentColor(QColor(0x11, 0x22, 0x33));
            d->accept();
        });
        f.w->HintergrundfarbeListendarstellung1Click();
        QCOMPARE(farbe(), 0x332211);
        QCOMPARE(f.w->DBGrid1DBTableView1->palette().color(QPalette::Base), QColor(0x11, 0x22, 0x33));
        // The letter bar toggle of the View menu asks right 32.
        f.anmelden("Anna", false);
        const bool bb = feld("BBLeiste");
        QAction* leiste = f.w->action("Buchstabenleiste1");
        leiste->setChecked(bb);
        leiste->trigger();
        QCOMPARE(feld("BBLeiste"), bb);
        QCOMPARE(f.msgs.texts().last(), QString("Zugriff ist nicht erlaubt!"));
        QCOMPARE(leiste->isChecked(), bb); // the refused switch keeps its tick
        f.anmelden("Anna", false, {32});
        leiste->trigger();
        QCOMPARE(feld("BBLeiste"), !bb);
        QCOMPARE(f.w->Panel3->isVisibleTo(f.w.get()), !bb);
    }

    // The main window with a few hundred addresses on a small notebook's screen, as users see it.
    void bildDerListe() {
        ListeFixture f(true);
        const char* firmen[] = {"Bäckerei",   "Autohaus",  "Elektro", "Malerbetrieb",
                                "Steuerbüro", "Gärtnerei", "Praxis"};
        const char* namen[] = {"Müller", "Schmidt", "Schneider", "Fischer",  "Weber",   "Meyer",
                               "Wagner", "Becker",  "Schulz",    "Hoffmann", "Schäfer", "Koch",
                               "Bauer",  "Richter", "Klein",     "Wolf"};
        const char* vornamen[] = {"Anna", "Bernd", "Claudia", "Dieter", "Eva", "Frank", "Gisela", "Jürgen"};
        const char* orte[][2] = {{"50667", "Köln"},   {"80331", "München"},   {"20095", "Hamburg"},
                                 {"10115", "Berlin"}, {"70173", "Stuttgart"}, {"01067", "Dresden"},
                                 {"89073", "Ulm"},    {"52062", "Aachen"}};
        db::Database::Transaction tx(f.d5(), true);
        for (int i = 0; i < 300; ++i) {
            const QString name = QString::fromUtf8(namen[i % 16]);
            f.d5().exec(
                R"(INSERT INTO "Kunden-Nord" (Firma1, Name, Vorname, Anrede, Plz, Ort, Strasse, KdNr, Fon1,
                           EMail1, Gruppe, Branche, Land, Erfasst, Bearbeiter, Marke, Sperre)
                           VALUES (:f, :n, :v, :a, :p, :o, :s, :k, :t, :m, :g, :b, 'Deutschland', :e, 'Anna', :mk, 0))",
                {{":f", QString::fromUtf8(firmen[i % 7]) + " " + name},
                 {":n", name},
                 {":v", QString::fromUtf8(vornamen[i % 8])},
                 {":a", i % 2 ? "Herr" : "Frau"},
                 {":p", orte[i % 8][0]},
                 {":o", QString::fromUtf8(orte[i % 8][1])},
                 {":s", QString("Hauptstraße %1").arg(i % 90 + 1)},
                 {":k", QString::number(10000 + i)},
                 {":t", QString("0%1 %2").arg(200 + i % 700).arg(100000 + i * 37)},
                 {":m", name.toLower() + QString("%1@example.de").arg(i)},
                 {":g", i % 3 ? "Kunde" : "Lieferant"},
                 {":b", i % 4 ? "Handwerk" : "Handel"},
                 {":e", QDate(2023, 1, 1).addDays(i).toString(Qt::ISODate)},
                 {":mk", i % 5 == 0}});
        }
        tx.commit();
        f.w->resize(screenshots::within(f.w.get(), QSize(1366, 768)));
        f.w->Button1Click();
        f.w->DBGrid1->setSort("Name", Qt::AscendingOrder);
        f.w->cxPageControl1->setCurrentIndex(0);
        QTest::qWait(50);
        SCREENSHOT_CHECK(f.w.get(), "liste");
        f.klick("BtnS1");
        QTest::qWait(50);
        SCREENSHOT_CHECK(f.w.get(), "liste-buchstabe-s");
        f.w->PMSuchleiste1Click();
        QTest::qWait(50);
        SCREENSHOT_CHECK(f.w.get(), "liste-suchleiste");
    }
};

QTEST_MAIN(TestListe)
#include "test_liste.moc"
