// Hand-over to the billing program: numbers drawn from its counter or taken from the address, one
// kunde1 row per hand-over and one kunde2 row per number, the listed addresses in list order, a
// failure that spends no number and leaves no half customer, and the offer to store the folder.
#include "Screenshots.h"
#include "addresses/Registrierung.h"
#include "exchange/DateienFixture.h"
#include "exchange/Fakturauebergabe.h"
#include "exchange/MoveToQd1.h"
#include "platform/db/FileCode.h"
#include "platform/ui/MessageDlg.h"
#include "platform/ui/Modal.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <thread>

namespace {

struct Faktura {
    QString ordner;
    db::Database d3, d5;
    Faktura(const QString& pfad, bool autoNr, bool mitKunde2 = true) : ordner(pfad) {
        QDir().mkpath(pfad);
        d3.setLocation(QDir(pfad).filePath("QDODaten3.tdbd"));
        d3.open();
        d3.exec(R"(CREATE TABLE "a1stamm1" ("AutoKdNr" INTEGER, "IKdNr" INTEGER))");
        d3.exec(R"(INSERT INTO "a1stamm1" VALUES (?, 1000))", {}, {autoNr ? 1 : 0});
        d5.setLocation(QDir(pfad).filePath("QDODaten5.tdbd"));
        d5.open();
        QStringList spalten;
        for (const char* s :
             {"Firma1", "Vorname",   "Name",    "Gruppe",      "Anrede", "Briefanrede", "Land",
              "Plz",    "Ort",       "Strasse", "Postfach",    "UstId",  "Bank",        "Blz",
              "KtNr",   "IBAN",      "BIC",     "Kreditkarte", "KKNr",   "Kbis",        "Zahlungsart",
              "Fon1",   "Fon2",      "Fax1",    "Fax2",        "Mobil1", "Mobil2",      "EMail1",
              "EMail2", "Internet1", "Nummer",  "ADatum",      "AeDatum"})
            spalten << QStringLiteral("\"%1\" TEXT").arg(s);
        d5.exec(QStringLiteral("CREATE TABLE \"kunde1\" (\"Lfdnr\" INTEGER PRIMARY KEY AUTOINCREMENT, %1, "
                               "\"KdLfdnr\" INTEGER, \"Rabatt\" REAL DEFAULT 3)")
                    .arg(spalten.join(", ")));
        if (mitKunde2) d5.exec(R"(CREATE TABLE "kunde2" ("Titel" TEXT, "Notiz" TEXT, "Nummer" TEXT))");
    }
    qint64 ikdnr() { return d3.scalar(R"(SELECT "IKdNr" FROM "a1stamm1")").toLongLong(); }
    QStringList spalte(const QString& tabelle, const QString& feld) {
        QStringList out;
        const int n = d5.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabelle)).toInt();
        for (int i = 0; i < n; ++i)
            out << d5.scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY rowid LIMIT 1 OFFSET %3")
                                 .arg(feld, tabelle)
                                 .arg(i))
                       .toString();
        return out;
    }
};

// `n` addresses: customer number K<i> (none for the first), a supplement row with Notiz2 for each.
void adressen(DateienFixture& f, int n) {
    db::Database::Transaction tx(f.adressen());
    for (int i = 1; i <= n; ++i)
        f.adressen().insertRow("kunden", {{"Name", QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0'))},
                                          {"KdNr", i == 1 ? QString() : QStringLiteral("K%1").arg(i)},
                                          {"Titel", "Dr."},
                                          {"BAnrede", QStringLiteral("Sehr geehrte %1").arg(i)},
                                          {"UstID1", "DE1"},
                                          {"KartenNr", "4111"},
                                          {"GueltigBis", "12/29"},
                                          {"Zahlungsbed", "30 Tage"},
                                          {"Firma2", "bleibt"},
                                          {"Adr1Lfdnr", i}});
    tx.commit();
    db::Database::Transaction tx2(f.neben());
    for (int i = 1; i <= n; ++i)
        f.neben().insertRow("kundenzu", {{"Adr1Lfdnr", i}, {"Notiz2", QStringLiteral("Notiz %1").arg(i)}});
    tx2.commit();
}

// Shows the dialog with `ordner` typed and OK (or "&Abbruch") pressed.
int uebergeben(int tag, const std::vector<qint64>& keys, const QString& ordner, bool ok = true) {
    ui::testing::DialogScript dialoge;
    dialoge.on("TMoveToQd1", [&](QDialog* d) {
        SCREENSHOT_CHECK(d, "quiddo-uebergabe");
        d->findChild<QLineEdit*>("AdvEdit1")->setText(ordner);
        d->findChild<QPushButton*>(ok ? "BtnSp1" : "BtnAbr1")->click();
    });
    Fensterregister::Aufruf a;
    a.datei = "kunden";
    a.tag = tag;
    a.caption = "...aktuelle Adresse nach Kalvors Quiddo übertragen...";
    if (tag == 0)
        a.lfdnr = keys.empty() ? 0 : keys.front();
    else
        a.werte.insert("schluessel", QVariant::fromValue(QList<qint64>(keys.begin(), keys.end())));
    return Fensterregister::instanz().zeige("TMoveToQd1", a);
}

// The billing program at work: its own connection (another process) writes one row every 50 ms, waiting
// for a lock as the engine's busy handler does, up to 10 s; it stops when the file `halt` appears and
// then prints how many rows it wrote and its longest write in seconds.
const char* const kAbrechnung = R"py(
import os, sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], timeout=10, isolation_level=None)
n, laengste = 0, 0.0
print("bereit", flush=True)
try:
    while not os.path.exists(sys.argv[2]):
        t = time.monotonic()
        c.execute("INSERT INTO rechnung (text) VALUES ('x')")
        laengste = max(laengste, time.monotonic() - t)
        n += 1
        time.sleep(0.05)
except Exception as e:
    print("fehler", e, flush=True)
    sys.exit(1)
print(n, laengste, flush=True)
)py";

} // namespace

class TestFakturauebergabe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Faults are put in by triggers of the file: this test's connections run them.
        db::testing::runFileCode(true);
    }

    // The same address twice, in mode 0.
    void zweimal_data() {
        QTest::addColumn<bool>("autoNr");
        QTest::addColumn<qint64>("adresse");
        QTest::addColumn<QStringList>("nummern");
        QTest::addColumn<QStringList>("kunde2");
        QTest::addColumn<qint64>("ikdnr");
        QTest::newRow("Faktura vergibt") << true << qint64(5) << QStringList{"1000", "1001"}
                                         << QStringList{"1000", "1001"} << qint64(1002);
        QTest::newRow("Kundennummer der Adresse")
            << false << qint64(5) << QStringList{"K5", "K5"} << QStringList{"K5"} << qint64(1000);
        QTest::newRow("ohne Kundennummer")
            << false << qint64(1) << QStringList{"", ""} << QStringList{""} << qint64(1000);
    }
    void zweimal() {
        QFETCH(bool, autoNr);
        QFETCH(qint64, adresse);
        QFETCH(QStringList, nummern);
        QFETCH(QStringList, kunde2);
        QFETCH(qint64, ikdnr);
        DateienFixture f;
        CreateAdressDatei("kunden");
        adressen(f, 10);
        Faktura q(f.path("quiddo"), autoNr);
        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrOk).answer(ui::mrNo).answer(ui::mrOk).answer(ui::mrNo);
        QCOMPARE(uebergeben(0, {adresse}, q.ordner), -1);
        // The second hand-over finds the customer with another title.
        f.adressen().exec(R"(UPDATE "kunden" SET "Titel" = 'Prof.' WHERE rowid = ?)", {}, {adresse});
        uebergeben(0, {adresse}, q.ordner);
        QCOMPARE(msgs.texts().filter("übertragen"),
                 (QStringList{"...Adresse übertragen...", "...Adresse übertragen..."}));
        QCOMPARE(q.spalte("kunde1", "Nummer"), nummern);
        QCOMPARE(q.spalte("kunde1", "KdLfdnr"), q.spalte("kunde1", "Lfdnr"));
        QCOMPARE(q.spalte("kunde2", "Nummer"), kunde2);
        QCOMPARE(q.spalte("kunde2", "Titel").last(), QString("Prof."));
        QCOMPARE(q.spalte("kunde2", "Notiz").last(), QStringLiteral("Notiz %1").arg(adresse));
        QCOMPARE(q.ikdnr(), ikdnr);
        // The fields the billing program takes, under its own names; the rest stays behind.
        QCOMPARE(q.spalte("kunde1", "Briefanrede").first(), QStringLiteral("Sehr geehrte %1").arg(adresse));
        QCOMPARE(q.spalte("kunde1", "UstId").first(), QString("DE1"));
        QCOMPARE(q.spalte("kunde1", "KKNr").first(), QString("4111"));
        QCOMPARE(q.spalte("kunde1", "Kbis").first(), QString("12/29"));
        QCOMPARE(q.spalte("kunde1", "Zahlungsart").first(), QString("30 Tage"));
        QCOMPARE(q.spalte("kunde1", "ADatum").first(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(q.spalte("kunde1", "Rabatt").first().toDouble(), 3.0);
    }

    // Mode 1 over a list narrowed to every third address, in the list's own order; an empty list.
    void alleGelisteten_data() {
        QTest::addColumn<int>("jedes");
        QTest::newRow("gefiltert") << 3;
        QTest::newRow("leer") << 0;
    }
    void alleGelisteten() {
        QFETCH(int, jedes);
        DateienFixture f;
        CreateAdressDatei("kunden");
        adressen(f, 600);
        Faktura q(f.path("quiddo"), true);
        Kontext k;
        k.offen = "kunden";
        for (int i = 600; jedes && i >= 1; i -= jedes)
            k.gelistet.push_back(i);
        registriereAddresses(Fensterregister::instanz());
        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrOk).answer(ui::mrNo);
        ui::testing::DialogScript dialoge;
        dialoge.on("TMoveToQd1", [&](QDialog* d) {
            QCOMPARE(d->windowTitle(),
                     QString("...alle sichtbaren Adressen nach Kalvor´s Quiddo übertragen..."));
            d->findChild<QLineEdit*>("AdvEdit1")->setText(q.ordner);
            d->findChild<QPushButton*>("BtnSp1")->click();
        });
        Befehlsregister::instanz().handler("allesichtbarenAdressen2")(k);

        const int n = int(k.gelistet.size());
        QCOMPARE(msgs.texts().value(0), QStringLiteral("...%1 Adressen übertragen...").arg(n));
        QStringList namen;
        for (qint64 key : k.gelistet)
            namen << QStringLiteral("Name %1").arg(key, 3, 10, QLatin1Char('0'));
        QCOMPARE(q.spalte("kunde1", "Name"), namen);
        QCOMPARE(q.spalte("kunde1", "KdLfdnr"), q.spalte("kunde1", "Lfdnr"));
        QCOMPARE(q.spalte("kunde2", "Nummer").size(), n);
        QCOMPARE(q.ikdnr(), 1000 + n);
        QCOMPARE(k.positioniert, n ? QList<qint64>{k.gelistet.front()} : QList<qint64>{});
        // The folder is the billing program's: nothing of ours stays in it.
        QCOMPARE(QDir(q.ordner).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"QDODaten3.tdbd", "QDODaten5.tdbd"}));
    }

    // The billing program deletes, adds or renumbers kunde2 rows while the run is under way (here:
    // between the batch of the first address and the next, on a connection of its own): each later
    // address finds its number as the billing data then holds it, edits that row and never writes into a
    // row that is gone or holds another number, nor adds a second row for a number. Letter case aside,
    // "k3" is the number K3. With one batch for all, the billing program gets in only before the run.
    void kunde2Inzwischen_data() {
        QTest::addColumn<QString>("faktura"); // what the billing program does after the first address
        QTest::addColumn<bool>("einzeln");    // one address per batch, else one batch for all
        QTest::addColumn<QStringList>("nummern");
        QTest::addColumn<QStringList>("titel");
        // clang-format off
        QTest::newRow("nichts")        << "" << true << QStringList{"k3", "K4"} << QStringList{"Prof.", "Dr."};
        QTest::newRow("gelöscht")      << R"(DELETE FROM kunde2 WHERE Nummer = 'K3')" << true
                                       << QStringList{"K4", "k3"} << QStringList{"Dr.", "Prof."};
        QTest::newRow("neu angelegt")  << R"(INSERT INTO kunde2 (Titel, Nummer) VALUES ('Faktura', 'K3'); DELETE FROM kunde2 WHERE rowid = 1)" << true
                                       << QStringList{"k3", "K4"} << QStringList{"Prof.", "Dr."};
        QTest::newRow("Zeile anders belegt") << R"(DELETE FROM kunde2 WHERE Nummer = 'K3'; INSERT INTO kunde2 (Titel, Nummer) VALUES ('Faktura', 'K7'))" << true
                                       << QStringList{"K7", "K4", "k3"} << QStringList{"Faktura", "Dr.", "Prof."};
        QTest::newRow("umnummeriert")  << R"(UPDATE kunde2 SET Nummer = 'K9' WHERE Nummer = 'K3')" << true
                                       << QStringList{"K9", "K4", "k3"} << QStringList{"Dr.", "Dr.", "Prof."};
        // A row renumbered to a number the run hands over later is that number's row.
        QTest::newRow("auf eine spätere Nummer") << R"(UPDATE kunde2 SET Nummer = 'K4' WHERE Nummer = 'K3')" << true
                                       << QStringList{"K4", "k3"} << QStringList{"Dr.", "Prof."};
        QTest::newRow("vorher auf eine spätere Nummer, ein Stapel") << R"(UPDATE kunde2 SET Nummer = 'K4' WHERE Nummer = 'K3')" << false
                                       << QStringList{"K4", "k3"} << QStringList{"Dr.", "Prof."};
        // clang-format on
    }
    void kunde2Inzwischen() {
        QFETCH(QString, faktura);
        QFETCH(bool, einzeln);
        QFETCH(QStringList, nummern);
        QFETCH(QStringList, titel);
        DateienFixture f;
        CreateAdressDatei("kunden");
        adressen(f, 5);
        f.adressen().exec(R"(UPDATE "kunden" SET "KdNr" = 'k3', "Titel" = 'Prof.' WHERE rowid = 5)");
        Faktura q(f.path("quiddo"), false);
        // The billing program's connection, asked at the run's turn between two batches.
        struct Abrechnung : db::Progress {
            QString datei, sql;
            qint64 nach = 0, getan = 0;
            void step(qint64 done, qint64) override { getan = done; }
            bool cancelled() override {
                if (sql.isEmpty() || getan != nach) return false;
                db::Database d;
                d.setLocation(datei);
                d.open(true);
                for (const QString& s : sql.split(';', Qt::SkipEmptyParts))
                    d.exec(s);
                sql.clear();
                return false;
            }
        } abrechnung;
        abrechnung.datei = QDir(q.ordner).filePath("QDODaten5.tdbd");
        abrechnung.sql = faktura;
        std::vector<qint64> keys{3, 4, 5};
        if (!einzeln) {
            // Before the run: K3's row as an earlier run left it.
            faktura::uebergeben(q.ordner, "kunden", {3});
            abrechnung.cancelled();
            keys = {4, 5};
        } else {
            abrechnung.nach = 1;
        }
        faktura::Ergebnis e;
        // Off the window's thread the run asks its progress itself, between the batches.
        std::thread lauf([&] {
            e = faktura::uebergeben(q.ordner, "kunden", keys, &abrechnung,
                                    einzeln ? db::BatchSize::fixed(1) : db::BatchSize(10000));
        });
        lauf.join();
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(e.uebergeben, qint64(keys.size()));
        QCOMPARE(q.spalte("kunde2", "Nummer"), nummern);
        QCOMPARE(q.spalte("kunde2", "Titel"), titel);
    }

    // The billing program writes while all addresses are handed over: each of its writes gets in within
    // its busy timeout, and none waits for more than a few seconds (or a small part of a run that a busy
    // machine makes long), where it waited for nearly the whole run. The billing folder keeps no file
    // of ours.
    void abrechnungSchreibtMit() {
        const QString python = QStandardPaths::findExecutable("python3");
        if (python.isEmpty()) QSKIP("python3 fehlt");
        constexpr int kAdressen = 300000;
        DateienFixture f;
        CreateAdressDatei("kunden");
        f.adressen().exec(QStringLiteral(
                              R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
               INSERT INTO "kunden" ("Name", "Vorname", "Ort", "Strasse", "KdNr", "Titel", "Adr1Lfdnr")
               SELECT 'Name ' || i, 'Vorname', 'Ort', 'Strasse ' || i, 'K' || i, 'Dr.', i FROM n)")
                              .arg(kAdressen));
        std::vector<qint64> keys(kAdressen);
        for (int i = 0; i < kAdressen; ++i)
            keys[size_t(i)] = i + 1;
        Faktura q(f.path("quiddo"), true);
        q.d5.exec(R"(CREATE TABLE "rechnung" ("text" TEXT))");
        const QStringList dateien = QDir(q.ordner).entryList(QDir::Files | QDir::Hidden);

        const QString halt = f.path("halt");
        QProcess abrechnung;
        abrechnung.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        abrechnung.start(python, {"-c", kAbrechnung, QDir(q.ordner).filePath("QDODaten5.tdbd"), halt});
        QVERIFY(abrechnung.waitForStarted());
        QVERIFY(abrechnung.waitForReadyRead(30000));
        QCOMPARE(abrechnung.readLine().trimmed(), QByteArray("bereit"));

        QElapsedTimer uhr;
        uhr.start();
        const faktura::Ergebnis e = faktura::uebergeben(q.ordner, "kunden", keys);
        const double lauf = uhr.elapsed() / 1000.0;
        QFile(halt).open(QIODevice::WriteOnly);
        QVERIFY(abrechnung.waitForFinished(30000));
        const QByteArray ausgabe = abrechnung.readAll().trimmed();
        QVERIFY2(e.fehler.isEmpty(), qPrintable(e.fehler));
        QCOMPARE(e.uebergeben, kAdressen);
        QVERIFY2(abrechnung.exitCode() == 0, ausgabe.constData());
        const QList<QByteArray> werte = ausgabe.split(' ');
        QCOMPARE(werte.size(), 2);
        const double laengste = werte[1].toDouble();
        const QString bericht = QStringLiteral("Lauf %1 s, %2 Zeilen der Faktura, längstes Warten %3 s")
                                    .arg(lauf)
                                    .arg(QString::fromLatin1(werte[0]))
                                    .arg(laengste);
        qInfo().noquote() << bericht;
        QVERIFY2(werte[0].toInt() > 0, qPrintable(bericht));
        // About a second of lock at a time; a busy machine makes each batch longer, and the run with it.
        QVERIFY2(laengste < qMax(3.0, lauf / 3), qPrintable(bericht));
        QCOMPARE(QDir(q.ordner).entryList(QDir::Files | QDir::Hidden), dateien);
    }

    // kunde2 missing: the error names what happened; no number is spent, no customer half written.
    void ohneKunde2() {
        DateienFixture f;
        CreateAdressDatei("kunden");
        adressen(f, 5);
        Faktura q(f.path("quiddo"), true, false);
        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrOk).answer(ui::mrNo);
        QCOMPARE(uebergeben(1, {2, 3, 4}, q.ordner), 1);
        QVERIFY(
            msgs.texts().value(0).startsWith("Die Übergabe an Kalvors Quiddo ist fehlgeschlagen: 0 von 3"));
        QVERIFY(msgs.shown().value(0).details.contains("kunde2"));
        QCOMPARE(q.ikdnr(), 1000);
        QCOMPARE(q.spalte("kunde1", "Name"), QStringList{});
    }

    // Folder missing, or without the billing files: a message, nothing created.
    void keinOrdner_data() {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("leer") << ""
                              << "es wurde kein Pfad zur Zieldatei angegeben";
        QTest::newRow("ohne Faktura") << "leer"
                                      << "Die Datenbanken von Kalvors Quiddo";
    }
    void keinOrdner() {
        QFETCH(QString, ordner);
        QFETCH(QString, meldung);
        DateienFixture f;
        CreateAdressDatei("kunden");
        adressen(f, 3);
        const QString pfad = ordner.isEmpty() ? QString() : f.path(ordner);
        if (!pfad.isEmpty()) QDir().mkpath(pfad);
        ui::testing::MessageScript msgs;
        msgs.answer(ui::mrOk).answer(ui::mrNo);
        uebergeben(0, {2}, pfad);
        QVERIFY2(msgs.texts().value(0).startsWith(meldung), qPrintable(msgs.texts().join("|")));
        if (!pfad.isEmpty()) QCOMPARE(QDir(pfad).entryList(QDir::Files), QStringList{});
    }

    // Closing offers to store the folder while QDPfad is empty, whichever way the dialog closes;
    // a stored folder is never changed.
    void pfadAngebot_data() {
        QTest::addColumn<QString>("gespeichert");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QString>("danach");
        QTest::newRow("übernommen") << "" << int(ui::mrOk) << "typed";
        QTest::newRow("Nein") << "" << int(ui::mrNo) << "";
        QTest::newRow("schon gesetzt") << "/alt" << int(ui::mrOk) << "/alt";
    }
    void pfadAngebot() {
        QFETCH(QString, gespeichert);
        QFETCH(int, antwort);
        QFETCH(QString, danach);
        DateienFixture f;
        CreateAdressDatei("kunden");
        db::Table& e = DM1->tblEinst1;
        e.first();
        e.edit();
        e.fieldByName("QDPfad").setAsString(gespeichert);
        e.post();
        ui::testing::MessageScript msgs;
        msgs.answer(antwort);
        const QString ordner = f.path("quiddo");
        uebergeben(0, {1}, ordner, false);
        const QStringList frage{
            "In den Pfadeinstellungen ist das Feld \"Pfad zu den Daten von Kalvors Quiddo\" "
            "leer.\n\nSoll der Pfad übernommen werden?"};
        QCOMPARE(msgs.texts(), gespeichert.isEmpty() ? frage : QStringList{});
        e.first();
        QCOMPARE(e.fieldByName("QDPfad").asString(), danach == "typed" ? ordner : danach);
    }
};

QTEST_MAIN(TestFakturauebergabe)
#include "test_fakturauebergabe.moc"
