#include "CoreFixture.h"
#include "Kindprozess.h"
#include "core/AdressDatei.h"
#include "core/schema/Catalogue.h"
#include "platform/db/BatchLoop.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Another workstation holds the write lock of the shared folder's address files until its input ends;
// it says "gesperrt" once it holds them.
int sperreAlsKind(const QString& ordner) {
    return kindLauf([&] {
        db::Database vier, fuenf;
        std::vector<std::unique_ptr<db::Database::Transaction>> sperren;
        for (auto [d, n] : {std::pair{&vier, 4}, std::pair{&fuenf, 5}}) {
            d->setLocation(QDir(ordner).filePath(QStringLiteral("daten/BVNDaten%1.tdbd").arg(n)));
            d->open(true);
            sperren.push_back(std::make_unique<db::Database::Transaction>(*d, true));
        }
        std::puts("gesperrt");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    });
}

// A writer killed in the middle of its transaction on the file `pfad`: it changed every row and added
// more than its cache holds, so part of that is in the file, and the rest of the way back in its journal.
int abgebrochenAlsKind(const QString& pfad) {
    return kindLauf([&] {
        db::Database d;
        d.setLocation(pfad);
        d.open(true);
        d.exec("PRAGMA cache_size=2");
        d.begin(true);
        d.exec("UPDATE Kunden SET Name = 'Schulze'");
        d.exec("WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < 400) "
               "INSERT INTO Kunden (Name, Ort) SELECT 'Neu', hex(randomblob(200)) FROM z");
        std::_Exit(0);
        return 0;
    });
}

// Every file of the folder with a digest of its bytes.
QMap<QString, QByteArray> ordnerInhalt(const QString& ordner) {
    QMap<QString, QByteArray> m;
    for (QDirIterator it(ordner, QDir::Files | QDir::Hidden); it.hasNext();) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            m[it.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return m;
}

// Opens every database as a start does; true when the start stopped.
bool startStoppt(CoreFixture& f) {
    try {
        f.openAll();
    } catch (const db::Error&) {
        return true;
    }
    return false;
}

} // namespace

class TestCoreDatabases : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesEverything() {
        CoreFixture f;
        ui::testing::MessageScript msgs;
        f.openAll();
        QVERIFY(msgs.shown().isEmpty());
        for (int n = 1; n <= 5; ++n)
            QVERIFY(QFile::exists(Datenbanken::location(n)));
        QVERIFY(Datenbanken::location(1).startsWith(f.path("config/belvana/")));
        QVERIFY(Datenbanken::location(2).startsWith(f.path("lokal")));
        QVERIFY(Datenbanken::location(4).startsWith(f.path("daten")));
        DM1->tblEinst1.first();
        QVERIFY(DM1->tblEinst1.fieldByName("FStart").asBoolean());
        QVERIFY(f.dbs->TdbDatabase2.tableExists("a1stamm2"));
        QVERIFY(f.dbs->TdbDatabase2.tableExists("a1pro"));
        QVERIFY(f.dbs->TdbDatabase2.tableExists("stammtermin"));
        QCOMPARE(f.dbs->TdbDatabase3.scalar("SELECT PZiffer FROM a1stamm1").toString(),
                 QString(installation::kDatenKennung));
        QCOMPARE(QString(installation::kDatenKennung).size(), 10);
        // This workstation is registered once; the others are counted apart from it.
        QCOMPARE(f.dbs->TdbDatabase3.scalar("SELECT COUNT(*) FROM netLogIn").toInt(), 1);
        QCOMPARE(f.dbs->andereArbeitsplaetze(), 0);
        f.dbs->TdbDatabase3.exec("INSERT INTO netLogIn (Arbeitsplatz) VALUES ('PC2')");
        QCOMPARE(f.dbs->andereArbeitsplaetze(), 1);
        f.dbs->disconnectAll();
        QVERIFY(!f.dbs->TdbDatabase3.isOpen());
        db::Database check("CHECK");
        check.setLocation(f.path("daten/BVNDaten3.tdbd"));
        check.open();
        QCOMPARE(check.scalar("SELECT COUNT(*) FROM netLogIn").toInt(), 1); // only PC2 is left
    }

    // Another tool put a trigger into the shared folder's file that empties the SMTP settings when a
    // workstation registers. The start names the file and the trigger, works on, and the trigger never
    // runs. A view in place of a table the program keeps stops the start with a box naming both.
    void codeOfAnotherToolNeverRuns() {
        CoreFixture f;
        f.openAll();
        f.dbs->TdbDatabase3.exec("INSERT INTO a1eMail (ServerAdr) VALUES ('smtp.example.org')");
        const int konten = f.dbs->TdbDatabase3.scalar("SELECT COUNT(*) FROM a1eMail").toInt();
        f.dbs->TdbDatabase3.exec(
            "CREATE TRIGGER leeren AFTER INSERT ON netLogIn BEGIN DELETE FROM a1eMail; END");
        f.dbs->TdbDatabase2.exec("CREATE VIEW Auszug AS SELECT * FROM a1stamm2");
        f.dbs->disconnectAll();
        {
            ui::testing::MessageScript msgs;
            f.openAll();
            QCOMPARE(f.dbs->TdbDatabase3.scalar("SELECT COUNT(*) FROM a1eMail").toInt(), konten);
            QCOMPARE(f.dbs->TdbDatabase3.scalar("SELECT COUNT(*) FROM netLogIn").toInt(), 1);
            const QStringList texte = msgs.texts();
            QCOMPARE(texte.size(), 2);
            QVERIFY2(texte[0].contains(QDir::toNativeSeparators(Datenbanken::location(2))) &&
                         texte[0].contains("Sicht „Auszug“"),
                     qPrintable(texte[0]));
            QVERIFY2(texte[1].contains(QDir::toNativeSeparators(Datenbanken::location(3))) &&
                         texte[1].contains("Trigger „leeren“ (Tabelle „netLogIn“)") &&
                         texte[1].contains("arbeitet ohne sie weiter"),
                     qPrintable(texte[1]));
            QCOMPARE(msgs.shown().first().type, ui::MsgType::Warning);
            QVERIFY(DM1);
            f.dbs->TdbDatabase2.exec("DROP TABLE a1pro");
            f.dbs->TdbDatabase2.exec("CREATE VIEW a1pro AS SELECT * FROM a1stamm2 LIMIT 1");
            f.dbs->disconnectAll();
        }
        ui::testing::MessageScript msgs;
        f.openSettings();
        QVERIFY_THROWS_EXCEPTION(db::Error, f.dbs->OpenLokaleDatenbank());
        QCOMPARE(msgs.texts().size(), 1);
        QVERIFY2(msgs.texts().last().contains("an Stelle der Tabelle „a1pro“ eine Sicht") &&
                     msgs.texts().last().contains(QDir::toNativeSeparators(f.path("lokal/BVNDaten2.tdbd"))),
                 qPrintable(msgs.texts().last()));
        QCOMPARE(msgs.shown().last().type, ui::MsgType::Error);
        QVERIFY(!f.dbs->TdbDatabase2.isOpen());
    }

    // Another workstation holds the write lock of the address files while this one starts on files of
    // the current version: the start only reads them, so it neither waits for the lock nor fails.
    void startOnCurrentFilesTakesNoWriteLock() {
        CoreFixture f;
        f.openAll();
        f.dbs->disconnectAll();
        QProcess kind;
        kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kind.start(QCoreApplication::applicationFilePath(), {"--sperre", f.ordner});
        QVERIFY(kind.waitForStarted());
        const auto ende = qScopeGuard([&] {
            kind.closeWriteChannel();
            kind.waitForFinished(60000);
        });
        while (!kind.canReadLine())
            QVERIFY2(kind.waitForReadyRead(60000), "kein gesperrt");
        QCOMPARE(kind.readLine().trimmed(), QByteArray("gesperrt"));
        for (db::Database* d : {&f.dbs->TdbDatabase4, &f.dbs->TdbDatabase5})
            d->setBusyTimeout(60000);
        ui::testing::MessageScript msgs;
        try {
            f.openAll();
        } catch (const db::Error& e) {
            QFAIL(qPrintable(e.message()));
        }
        QVERIFY(msgs.shown().isEmpty());
        kind.closeWriteChannel();
        QVERIFY(kind.waitForFinished(60000));
        QCOMPARE(kind.exitCode(), 0);
    }

    // A view stops the start only where it stands in place of a table the program needs: a table of
    // the catalogue, an address file or one of its dependent tables. Any other view, in any database
    // of the folder, is named with the file, and the start works on.
    void viewsStopOnlyInPlaceOfATable_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<bool>("stopp");
        QTest::newRow("view in 5 of no address file")
            << 5 << QStringList{"CREATE VIEW Irgendwas AS SELECT 1 AS x"} << false;
        QTest::newRow("view in 4 of no address file")
            << 4 << QStringList{"CREATE VIEW Irgendwasko AS SELECT 1 AS x"} << false;
        QTest::newRow("view in 6") << 6 << QStringList{"CREATE VIEW Auszug AS SELECT 1 AS x"} << false;
        QTest::newRow("view for an address file")
            << 5 << QStringList{"DROP TABLE Kunden", "CREATE VIEW Kunden AS SELECT 1 AS x"} << true;
        QTest::newRow("view for a dependent table")
            << 4 << QStringList{"DROP TABLE Kundenko", "CREATE VIEW Kundenko AS SELECT 1 AS x"} << true;
    }
    void viewsStopOnlyInPlaceOfATable() {
        QFETCH(int, n);
        QFETCH(QStringList, sql);
        QFETCH(bool, stopp);
        CoreFixture f;
        f.openAll();
        CreateAdressDatei("Kunden");
        f.dbs->disconnectAll();
        {
            db::Database d;
            d.setLocation(f.path(QStringLiteral("daten/BVNDaten%1.tdbd").arg(n)));
            d.open();
            if (n == 6) schema::ensure(d, 6);
            for (const QString& s : sql)
                d.exec(s);
        }
        const QString name = sql.last().section(' ', 2, 2);
        const QString datei =
            QDir::toNativeSeparators(f.path(QStringLiteral("daten/BVNDaten%1.tdbd").arg(n)));
        ui::testing::MessageScript msgs;
        bool gestoppt = false;
        try {
            f.openAll();
        } catch (const db::Error&) {
            gestoppt = true;
        }
        QCOMPARE(gestoppt, stopp);
        QCOMPARE(msgs.texts().size(), 1);
        const QString text = msgs.texts().first();
        QVERIFY2(text.contains(datei) && text.contains("„" + name + "“"), qPrintable(text));
        QCOMPARE(msgs.shown().first().type, stopp ? ui::MsgType::Error : ui::MsgType::Warning);
    }

    // A file another tool made or changed is held against the catalogue before the start writes into
    // the folder: a table that is not the program's, or one the program could not write into, stops
    // the start with a box naming the file and the table, and not a byte of the folder changes.
    // Statistics of the engine only steer query plans: the start works on. A file kept in WAL mode,
    // which the program never uses, stops it before it is opened: not even its header changes, and no
    // file of the engine appears beside it.
    void foreignFileStopsTheStartUntouched_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("tabelle"); // "WAL": the box names the mode
        QTest::newRow("foreign database as 5") << 5 << "users";
        QTest::newRow("foreign database in WAL mode as 5") << 5 << "WAL";
        QTest::newRow("the program's file in WAL mode as 3") << 3 << "WAL";
        QTest::newRow("address file without row numbers") << 5 << "Kunden";
        QTest::newRow("unknown collation in an index") << 5 << "Kunden";
        QTest::newRow("foreign table in 3") << 3 << "Notizen";
        QTest::newRow("statistics") << 3 << "";
    }
    void foreignFileStopsTheStartUntouched() {
        QFETCH(int, n);
        QFETCH(QString, tabelle);
        const QString fall = QTest::currentDataTag();
        CoreFixture f;
        f.openAll();
        CreateAdressDatei("Kunden");
        f.dbs->TdbDatabase5.exec("INSERT INTO Kunden (Name) VALUES ('Meier')");
        const QString spalten = f.dbs->TdbDatabase5
                                    .scalar("SELECT group_concat('\"' || name || '\" ' || type, ', ') "
                                            "FROM pragma_table_info('Kunden')")
                                    .toString();
        f.dbs->disconnectAll();
        const QString pfad = f.path(QStringLiteral("daten/BVNDaten%1.tdbd").arg(n));
        if (fall == "unknown collation in an index") {
            const QString python = QStandardPaths::findExecutable("python3");
            if (python.isEmpty()) QSKIP("python3 fehlt");
            QCOMPARE(
                QProcess::execute(
                    python, {"-c",
                             "import sqlite3, sys\n"
                             "c = sqlite3.connect(sys.argv[1])\n"
                             "c.create_collation('Fremd', lambda a, b: (a > b) - (a < b))\n"
                             "c.execute('CREATE INDEX \"Kunden.Fremd\" ON Kunden (Name COLLATE Fremd)')\n"
                             "c.commit()\n",
                             pfad}),
                0);
        } else {
            const bool fremd = fall.startsWith("foreign database");
            if (fremd) {
                // Copied in by hand, with the dependent tables' file gone as well.
                QVERIFY(QFile::remove(pfad));
                QVERIFY(QFile::remove(f.path("daten/BVNDaten4.tdbd")));
            }
            db::Database d;
            d.setLocation(pfad);
            d.open();
            if (tabelle == "WAL") d.exec("PRAGMA journal_mode=WAL");
            if (fremd)
                d.exec("CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT)");
            else if (fall == "address file without row numbers") {
                d.exec("DROP TABLE Kunden");
                d.exec("CREATE TABLE Kunden (" + spalten + ", PRIMARY KEY (Lfdnr)) WITHOUT ROWID");
            } else if (fall == "foreign table in 3")
                d.exec("CREATE TABLE Notizen (Text TEXT)");
            else
                d.exec("ANALYZE");
        }
        const QMap<QString, QByteArray> vorher = ordnerInhalt(f.path("daten"));
        ui::testing::MessageScript msgs;
        const bool gestoppt = startStoppt(f);
        if (tabelle.isEmpty()) {
            QVERIFY(!gestoppt);
            QCOMPARE(msgs.texts(), QStringList());
            return;
        }
        QVERIFY(gestoppt);
        QCOMPARE(msgs.texts().size(), 1);
        const QString text = msgs.texts().first();
        QVERIFY2(text.contains(QDir::toNativeSeparators(pfad)) &&
                     text.contains(tabelle == "WAL" ? "(WAL)" : "„" + tabelle + "“"),
                 qPrintable(text));
        QVERIFY(!msgs.shown().first().details.isEmpty());
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QCOMPARE(ordnerInhalt(f.path("daten")), vorher);
        QCOMPARE(DM1, nullptr);
    }

    // A writer was killed in the middle of a transaction: its journal takes the file back to where it
    // was before the file is held against the catalogue, which then still sees a foreign table in it.
    void journalOfAKilledWriterIsRolledBackBeforeTheCheck_data() {
        QTest::addColumn<bool>("fremd");
        QTest::newRow("the program's tables") << false;
        QTest::newRow("with a foreign table") << true;
    }
    void journalOfAKilledWriterIsRolledBackBeforeTheCheck() {
        QFETCH(bool, fremd);
        CoreFixture f;
        f.openAll();
        CreateAdressDatei("Kunden");
        f.dbs->TdbDatabase5.exec("INSERT INTO Kunden (Name) VALUES ('Meier')");
        if (fremd) f.dbs->TdbDatabase5.exec("CREATE TABLE Notizen (Text TEXT)");
        f.dbs->disconnectAll();
        const QString pfad = f.path("daten/BVNDaten5.tdbd");
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--abgebrochen", pfad}), 0);
        QVERIFY(QFileInfo(pfad + "-journal").size() > 0);
        ui::testing::MessageScript msgs;
        bool gestoppt = false;
        try {
            f.openAll();
        } catch (const db::Error&) {
            gestoppt = true;
        }
        QCOMPARE(gestoppt, fremd);
        QVERIFY(!QFile::exists(pfad + "-journal"));
        if (fremd) {
            QCOMPARE(msgs.texts().size(), 1);
            QVERIFY2(msgs.texts().first().contains("„Notizen“"), qPrintable(msgs.texts().first()));
            return;
        }
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(f.dbs->TdbDatabase5.scalar("SELECT group_concat(Name) FROM Kunden").toString(),
                 QString("Meier"));
    }

    // Definitions another tool added to the program's own tables. What can refuse or change a row the
    // program saves stops the start, naming the file, the table and the definition, and leaves the folder
    // as it was; an index that only slows the writes gets a line in the log and the start works on.
    // `python`: statements run where a function the program lacks is needed to make them.
    void definitionsOfAnotherToolOnTheProgramsTables_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("tabelle");
        QTest::addColumn<QString>("genannt"); // in the box when the start stops, in the log otherwise
        const QString neu = "CREATE TABLE Kunden (%SPALTEN%, PRIMARY KEY (Lfdnr)%1)";
        QTest::newRow("unique index on an address file")
            << 5 << QStringList{R"(CREATE UNIQUE INDEX "Kunden.Mail" ON Kunden (EMail1))"} << ""
            << "Kunden"
            << "eindeutiger Index „Kunden.Mail“";
        QTest::newRow("program's index made unique")
            << 5
            << QStringList{R"(DROP INDEX "Kunden.Adr1Lfdnr-01")",
                           R"(CREATE UNIQUE INDEX "Kunden.Adr1Lfdnr-01" ON Kunden (Name))"}
            << ""
            << "Kunden"
            << "„Kunden.Adr1Lfdnr-01“";
        QTest::newRow("partial unique index in 3")
            << 3 << QStringList{"CREATE UNIQUE INDEX Server ON a1eMail (ServerAdr) WHERE ServerAdr <> ''"}
            << ""
            << "a1eMail"
            << "eindeutiger Teilindex „Server“";
        QTest::newRow("UNIQUE constraint")
            << 5 << QStringList{"DROP TABLE Kunden", neu.arg(", UNIQUE (Plz, Ort)")} << ""
            << "Kunden"
            << "Eindeutigkeit (UNIQUE) von Plz, Ort";
        QTest::newRow("CHECK") << 5
                               << QStringList{"DROP TABLE Kunden",
                                              neu.arg(", CONSTRAINT Postleitzahl CHECK (length(Plz) = 5)")}
                               << ""
                               << "Kunden"
                               << "Prüfbedingung (CHECK) „Postleitzahl“";
        QTest::newRow("NOT NULL on a column the program leaves empty")
            << 5
            << QStringList{"DROP TABLE Kunden", QString(neu).replace("%SPALTEN%", "%FAX1%").arg(QString())}
            << ""
            << "Kunden"
            << "NOT NULL an der Spalte „Fax1“";
        QTest::newRow("expression index calling an unknown function")
            << 5 << QStringList{} << R"(c.execute('CREATE INDEX "Kunden.Fremd" ON Kunden (fremd(Name))'))"
            << "Kunden"
            << "der Index „Kunden.Fremd“, der eine Funktion aufruft";
        QTest::newRow("condition of an index calling an unknown function")
            << 4 << QStringList{}
            << R"(c.execute("CREATE INDEX Teil ON KundenNn (Adr1Lfdnr) WHERE fremd(Adr1Lfdnr) > 0"))"
            << "KundenNn"
            << "der Index „Teil“";
        QTest::newRow("plain index only slows")
            << 5
            << QStringList{"CREATE INDEX Schneller ON Kunden (Plz)",
                           "CREATE INDEX Klein ON Kunden (lower(Ort))"}
            << ""
            << ""
            << "Index „Schneller“ (Tabelle „Kunden“), Index „Klein“ (Tabelle „Kunden“)";
    }
    void definitionsOfAnotherToolOnTheProgramsTables() {
        QFETCH(int, n);
        QFETCH(QStringList, sql);
        QFETCH(QString, python);
        QFETCH(QString, tabelle);
        QFETCH(QString, genannt);
        CoreFixture f;
        f.openAll();
        CreateAdressDatei("Kunden");
        f.dbs->TdbDatabase5.exec("INSERT INTO Kunden (Name, Ort) VALUES ('Meier', 'Bonn')");
        // The columns as the program makes them; once with Fax1 declared NOT NULL.
        const auto spalten = [&](const QString& fax1) {
            return f.dbs->TdbDatabase5
                .scalar(
                    "SELECT group_concat('\"' || name || '\" ' || type || iif(name = 'Fax1', ?, ''), ', ') "
                    "FROM pragma_table_info('Kunden')",
                    {}, {fax1})
                .toString();
        };
        const QString ohne = spalten(""), mitNotNull = spalten(" NOT NULL");
        f.dbs->disconnectAll();
        const QString pfad = f.path(QStringLiteral("daten/BVNDaten%1.tdbd").arg(n));
        if (!python.isEmpty()) {
            const QString python3 = QStandardPaths::findExecutable("python3");
            if (python3.isEmpty()) QSKIP("python3 fehlt");
            QCOMPARE(QProcess::execute(python3,
                                       {"-c",
                                        "import sqlite3, sys\n"
                                        "c = sqlite3.connect(sys.argv[1])\n"
                                        "c.create_function('fremd', 1, lambda x: x, deterministic=True)\n" +
                                            python + "\nc.commit()\n",
                                        pfad}),
                     0);
        } else {
            db::Database d;
            d.setLocation(pfad);
            d.open();
            for (const QString& s : sql)
                d.exec(QString(s).replace("%SPALTEN%", ohne).replace("%FAX1%", mitNotNull));
        }
        const QMap<QString, QByteArray> vorher = ordnerInhalt(f.path("daten"));
        ui::testing::MessageScript msgs;
        if (tabelle.isEmpty())
            QTest::ignoreMessage(
                QtInfoMsg,
                QRegularExpression(".*" + QRegularExpression::escape(QDir::toNativeSeparators(pfad)) + ".*" +
                                   QRegularExpression::escape(genannt) + ".*"));
        const bool gestoppt = startStoppt(f);
        if (tabelle.isEmpty()) {
            QVERIFY(!gestoppt);
            QCOMPARE(msgs.texts(), QStringList());
            return;
        }
        QVERIFY(gestoppt);
        QCOMPARE(msgs.texts().size(), 1);
        const QString text = msgs.texts().first();
        QVERIFY2(text.contains(QDir::toNativeSeparators(pfad)) &&
                     text.contains("Tabelle „" + tabelle + "“") && text.contains(genannt),
                 qPrintable(text));
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QCOMPARE(ordnerInhalt(f.path("daten")), vorher);
        QCOMPARE(DM1, nullptr);
    }

    void dataMarkerMismatchEndsTheProgram_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("other marker") << "UPDATE a1stamm1 SET PZiffer = 'ANDERS-D01'";
        QTest::newRow("letter case") << "UPDATE a1stamm1 SET PZiffer = lower(PZiffer)";
        QTest::newRow("no row") << "DELETE FROM a1stamm1";
        QTest::newRow("empty") << "UPDATE a1stamm1 SET PZiffer = NULL";
    }
    void dataMarkerMismatchEndsTheProgram() {
        QFETCH(QString, sql);
        CoreFixture f;
        f.openAll();
        f.dbs->TdbDatabase3.exec(sql);
        f.dbs->disconnectAll();
        ui::testing::MessageScript msgs;
        f.openSettings();
        f.dbs->OpenLokaleDatenbank();
        int code = 0;
        try {
            f.dbs->OpenAdressDatenbank();
        } catch (const ProgrammEnde& e) {
            code = e.exitCode;
        }
        QCOMPARE(code, 1);
        QCOMPARE(msgs.texts(), QStringList{"...Daten sind nicht kompatibel..."});
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Information);
        QCOMPARE(DM1, nullptr);
        QVERIFY(!f.dbs->TdbDatabase1.isOpen());
        QVERIFY(!f.dbs->TdbDatabase2.isOpen());
    }

    void failedDatabaseShowsItsTextAndCleansUp_data() {
        QTest::addColumn<int>("failing");
        QTest::addColumn<QString>("text");
        for (int n = 2; n <= 5; ++n)
            QTest::newRow(qPrintable(QString::number(n)))
                << n << QStringLiteral("Kann Datenbank BVNDaten%1.tdbd nicht öffnen\n").arg(n);
    }
    void failedDatabaseShowsItsTextAndCleansUp() {
        QFETCH(int, failing);
        QFETCH(QString, text);
        CoreFixture f;
        // A file that is no database stands where the failing one belongs.
        f.openSettings();
        const QString bad = Datenbanken::location(failing);
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(4096, 'x'));
        out.close();
        ui::testing::MessageScript msgs;
        bool failed = false;
        try {
            f.dbs->OpenLokaleDatenbank();
            f.dbs->OpenAdressDatenbank();
            f.dbs->OpenNebenDatenbank();
            f.dbs->OpenAdressDateienDatenbank();
        } catch (const db::Error&) {
            failed = true;
        }
        QVERIFY(failed);
        // One German box names the file and says what to do; the engine's words are the details.
        QCOMPARE(msgs.texts(), QStringList{text + "Die Datei " + QDir::toNativeSeparators(bad) +
                                           " ist beschädigt oder keine Datenbank dieses Programms.\n"
                                           "Stellen Sie die Datei aus einer Datensicherung wieder her."});
        QCOMPARE(msgs.shown().first().details, QString("file is not a database"));
        QCOMPARE(msgs.shown().first().type, ui::MsgType::Error);
        QCOMPARE(DM1, nullptr);
        // Database 2 failing leaves database 1 connected; later ones disconnect all before them.
        QCOMPARE(f.dbs->TdbDatabase1.isOpen(), failing == 2);
        for (db::Database* d :
             {&f.dbs->TdbDatabase2, &f.dbs->TdbDatabase3, &f.dbs->TdbDatabase4, &f.dbs->TdbDatabase5})
            QVERIFY(!d->isOpen());
        // A file of the shared folder that is no database stops the start before anything is written
        // beside it: this workstation is not registered, no database of the first start is made.
        if (failing > 3) QVERIFY(!QFile::exists(f.path("daten/BVNDaten3.tdbd")));
    }

    // Rows of this workstation whose process is gone (a crashed run) are removed at start; rows of
    // running processes and of other workstations stay.
    void crashedRunsOfThisWorkstationAreRemoved() {
        QProcess beendet;
        beendet.start("true");
        QVERIFY(beendet.waitForFinished());
        QProcess laeuft;
        laeuft.start("sleep", {"30"});
        QVERIFY(laeuft.waitForStarted());
        CoreFixture f;
        f.openAll();
        const QString ich = installation::workstationName();
        auto& d3 = f.dbs->TdbDatabase3;
        for (const auto& [platz, pid] :
             {std::pair{ich, beendet.processId()}, std::pair{ich, laeuft.processId()},
              std::pair{QString("PC2"), beendet.processId()}, std::pair{ich, qint64(0)}})
            d3.exec("INSERT INTO netLogIn (Arbeitsplatz, Prozess) VALUES (:a, :p)",
                    {{":a", platz}, {":p", pid}});
        f.dbs->disconnectAll();
        {
            // The registration is written beside the window's thread: its commit waits for the disk.
            db::StatementLog log;
            f.openAll();
            QStringList geschrieben;
            for (const db::StatementLog::Run& r : log.runs())
                if (r.text.contains("netLogIn") && !r.text.startsWith("SELECT") &&
                    !r.text.startsWith("PRAGMA")) {
                    geschrieben << r.text.section(' ', 0, 0);
                    QVERIFY2(r.thread != std::this_thread::get_id(), qPrintable(r.text));
                }
            // The crashed run and the one without a process go; this run comes.
            QCOMPARE(geschrieben, QStringList({"DELETE", "DELETE", "INSERT"}));
        }
        QCOMPARE(d3.scalar("SELECT group_concat(Arbeitsplatz || '/' || Prozess, ' ') FROM netLogIn "
                           "WHERE Prozess <> :p ORDER BY Lfdnr",
                           {{":p", QCoreApplication::applicationPid()}})
                     .toString(),
                 QStringLiteral("%1/%2 PC2/%3").arg(ich).arg(laeuft.processId()).arg(beendet.processId()));
        QCOMPARE(f.dbs->andereArbeitsplaetze(), 2);
        laeuft.kill();
        laeuft.waitForFinished();
    }

    void controlDatabaseFailure() {
        CoreFixture f;
        // The installation folder cannot be made: a file stands where its parent should be.
        QFile sperre(f.path("sperre"));
        QVERIFY(sperre.open(QIODevice::WriteOnly));
        sperre.close();
        qputenv("XDG_CONFIG_HOME", f.path("sperre").toLocal8Bit());
        ui::testing::MessageScript msgs;
        QVERIFY_THROWS_EXCEPTION(db::Error, f.dbs->OpenSteuerDatenbank());
        QCOMPARE(msgs.texts(), QStringList{"Kann Datenbank BVNDaten1.tdbd nicht öffnen.\n\n"});
        QVERIFY(DM1 != nullptr); // database 1 frees nothing
    }

    void hoursDatabaseOnDemand() {
        CoreFixture f;
        f.openAll();
        ui::testing::MessageScript msgs;
        QVERIFY(f.dbs->OpenStundenDatenbank());
        f.dbs->CloseStundenDatenbank();
        DM1->tblEinst1.edit();
        DM1->tblEinst1.fieldByName("NPDaten").setAsString(f.path("weg"));
        DM1->tblEinst1.post();
        QVERIFY(!f.dbs->OpenStundenDatenbank());
        QCOMPARE(msgs.texts(), QStringList{"Kann Datenbank BVNDaten7.tdbd nicht öffnen\n"});
        QVERIFY(DM1 != nullptr);
    }

    void tablePasswordComesFromTheInstallationSetting() {
        CoreFixture f;
        f.openSettings();
        DM1->tblEinst1.close();
        f.dbs->TdbDatabase1.close();
        {
            QSettings ini(installation::iniPath(), QSettings::IniFormat);
            ini.setValue("Installation/Tabellenpasswort", "anderes Passwort");
        }
        QCOMPARE(installation::tablePassword(), QString("anderes Passwort"));
        f.dbs->TdbDatabase1.open();
        DM1->tblEinst1.setPassword(installation::tablePassword());
        QVERIFY_THROWS_EXCEPTION(db::Error, DM1->tblEinst1.open());
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--sperre") == 0) {
        QCoreApplication app(argc, argv);
        return sperreAlsKind(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--abgebrochen") == 0) {
        QCoreApplication app(argc, argv);
        return abgebrochenAlsKind(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestCoreDatabases t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_core_databases.moc"
