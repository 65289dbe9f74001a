// A database made at a start is put in place only whole and never over another's file; a pipe where a
// write makes its journal, or where a read looks for one, fails the write or the read with a message
// instead of holding it forever; a file only read is left as it was.
//
// The write and the read run in a child process of the test ("--schreiben <file>", "--lesen <file>") that
// answers with its exit code: a pipe opened by mistake would block it, and the test ends it.
#include "Kindprozess.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/text/NewFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>

using namespace db;

namespace {

void schreibe(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the file and its table "t", puts a pipe in the journal's place, then runs each attempt: every one
// must fail as NotRegular naming the journal. 0 when all did.
int mitPipeAlsJournal(const QString& datei, const QList<std::function<void(Database&, Table&)>>& versuche) {
    Database d;
    d.setLocation(datei);
    d.open(true);
    Table t;
    t.setDatabase(&d);
    t.setTableName("t");
    t.open();
    if (::mkfifo(QFile::encodeName(datei + "-journal").constData(), 0644) != 0) return 4;
    qsizetype gescheitert = 0;
    for (const auto& versuch : versuche) {
        try {
            versuch(d, t);
        } catch (const Error& e) {
            std::printf("%s\n", qPrintable(e.message()));
            if (e.kind() == Error::Kind::NotRegular && e.message().contains(datei + "-journal"))
                ++gescheitert;
        }
    }
    t.cancel();
    std::fflush(stdout);
    return gescheitert == versuche.size() ? 0 : 1;
}

// A transaction and a single post, after a pipe took the journal's name.
int schreibenKind(const QString& datei) {
    return mitPipeAlsJournal(datei, {[](Database& d, Table&) { Database::Transaction tx(d, true); },
                                     [](Database&, Table& t) {
                                         t.append();
                                         t.fieldByName("n").setAsInteger(1);
                                         t.post();
                                     }});
}

// Reads in a session, after a pipe took the journal's name: a statement of its own, a query opened and a
// table read again.
int lesenKind(const QString& datei) {
    return mitPipeAlsJournal(datei, {[](Database& d, Table&) { d.scalar("SELECT COUNT(*) FROM t"); },
                                     [](Database& d, Table&) {
                                         Query q;
                                         q.setDatabase(&d);
                                         q.setSql("SELECT n FROM t ORDER BY n");
                                         q.open();
                                     },
                                     [](Database&, Table& t) { t.refresh(); }});
}

} // namespace

class TestFremdeDateien : public QObject {
    Q_OBJECT
private slots:
    // The build fills a file under a passing name; only the whole file takes the database's name.
    // What killed runs of this workstation left goes first; what may be another's stays.
    void ganzAngelegt() {
        QTemporaryDir tmp;
        const QString pfad = tmp.filePath("BVNDaten3.tdbd");
        QProcess beendet;
        beendet.start("true");
        QVERIFY(beendet.waitForFinished());
        const QString eigener = text::passingName(pfad);
        const QString vorne = eigener.chopped(QString::number(QCoreApplication::applicationPid()).size());
        const QString tot = vorne + QString::number(beendet.processId());
        schreibe(tot, "halb");
        schreibe(tot + "-journal", "halb");
        const QStringList bleiben{
            vorne + "1", vorne + "1-journal",
            tmp.filePath(".BVNDaten3.tdbd.anlage-anderer-rechner-" + QString::number(beendet.processId())),
            tmp.filePath(".BVNDaten3.tdbd.anlage-x")};
        for (const QString& b : bleiben)
            schreibe(b, "fremd");
        QVERIFY(QDir().mkdir(tot + ".lock"));

        QStringList waehrend;
        QVERIFY(Database::createWhole(pfad, [&](Database& d) {
            waehrend = QDir(tmp.path()).entryList(QDir::Files);
            d.exec("CREATE TABLE t (n INTEGER)");
        }));
        QVERIFY(!waehrend.contains("BVNDaten3.tdbd"));
        QVERIFY(!QFileInfo::exists(tot));
        QVERIFY(!QFileInfo::exists(tot + "-journal"));
        QVERIFY(!QFileInfo::exists(eigener));
        QVERIFY(QFileInfo(tot + ".lock").isDir());
        for (const QString& b : bleiben)
            QCOMPARE(lies(b), QByteArray("fremd"));
        Database d;
        d.setLocation(pfad);
        d.open(true);
        QVERIFY(d.tableExists("t"));
        d.close();

        // There already: nothing is made.
        QVERIFY(!Database::createWhole(pfad, [](Database&) { QFAIL("built again"); }));
        // Made meanwhile by another start: it stays, and the one made here goes.
        const QString zweiter = tmp.filePath("BVNDaten4.tdbd");
        QVERIFY(!Database::createWhole(zweiter, [&](Database& d) {
            d.exec("CREATE TABLE t (n INTEGER)");
            schreibe(zweiter, "des anderen");
        }));
        QCOMPARE(lies(zweiter), QByteArray("des anderen"));
        QVERIFY(!QFileInfo::exists(text::passingName(zweiter)));
    }

    // A connection that only reads leaves the file and its folder byte for byte as they were; one in WAL
    // mode, by its header or by the engine's file beside it, it does not open at all.
    void nurLesendUnveraendert_data() {
        QTest::addColumn<QString>("fall");
        QTest::newRow("classic journal") << "klassisch";
        QTest::newRow("WAL mode") << "wal";
        QTest::newRow("WAL file beside a classic one") << "daneben";
    }
    void nurLesendUnveraendert() {
        QFETCH(QString, fall);
        QTemporaryDir tmp;
        const QString datei = tmp.filePath("fremd.db");
        {
            Database d;
            d.setLocation(datei);
            d.open();
            if (fall == "wal") d.exec("PRAGMA journal_mode=WAL");
            d.exec("CREATE TABLE t (n INTEGER)");
            d.exec("INSERT INTO t VALUES (7)");
        }
        if (fall == "daneben") schreibe(datei + "-wal", QByteArray());
        const auto ordner = [&] {
            QMap<QString, QByteArray> m;
            for (const QString& n : QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden))
                m[n] = lies(tmp.filePath(n));
            return m;
        };
        const QMap<QString, QByteArray> vorher = ordner();
        QCOMPARE(Database::inWalMode(datei), fall != "klassisch");
        Database d;
        d.setLocation(datei);
        if (fall == "klassisch") {
            d.openReadOnly();
            QCOMPARE(d.scalar("SELECT n FROM t").toInt(), 7);
            QVERIFY_THROWS_EXCEPTION(Error, d.exec("INSERT INTO t VALUES (8)"));
            d.close();
        } else {
            try {
                d.openReadOnly();
                QFAIL("opened");
            } catch (const Error& e) {
                QCOMPARE(e.kind(), Error::Kind::CantOpen);
            }
            QVERIFY(!d.isOpen());
        }
        QCOMPARE(ordner(), vorher);
    }

    // A pipe took the journal's name while the database was open: the next transaction and the next
    // single post fail naming it; neither waits on the pipe.
    void pipeAlsProtokollBeimSchreiben() {
        QTemporaryDir tmp;
        const QString datei = tmp.filePath("daten.tdbd");
        {
            Database d;
            d.setLocation(datei);
            d.open();
            d.exec("CREATE TABLE t (Lfdnr INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER)");
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--schreiben", datei});
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("the write hangs");
        }
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 p.readAllStandardOutput().constData());
    }

    // The same for reads: a pipe that took the journal's name after the start's look holds no read of a
    // running session; nothing is written and the pipe stays as it is.
    void pipeAlsProtokollBeimLesen() {
        QTemporaryDir tmp;
        const QString datei = tmp.filePath("daten.tdbd");
        {
            Database d;
            d.setLocation(datei);
            d.open();
            d.exec("CREATE TABLE t (Lfdnr INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER)");
            d.exec("INSERT INTO t (n) VALUES (1), (2), (3)");
        }
        const QByteArray vorher = lies(datei);
        QByteArray ausgabe;
        kindLaufen({"--lesen", datei}, ausgabe, "the read hangs");
        if (QTest::currentTestFailed()) return;
        QCOMPARE(lies(datei), vorher);
        QVERIFY(QFileInfo(datei + "-journal").exists() && !QFileInfo(datei + "-journal").isFile());
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--schreiben") == 0) {
        QCoreApplication app(argc, argv);
        return schreibenKind(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--lesen") == 0) {
        QCoreApplication app(argc, argv);
        return kindLauf([&] { return lesenKind(QString::fromLocal8Bit(argv[2])); });
    }
    QCoreApplication app(argc, argv);
    TestFremdeDateien t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_fremde_dateien.moc"
