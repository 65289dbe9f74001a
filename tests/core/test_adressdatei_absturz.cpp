// Creating and emptying an address file survive a kill at any moment: afterwards a file has all ten
// tables or none, and its tables are all full or all empty.
//
// The test runs itself as a child process ("--kind <ordner>") that creates, fills and empties files
// in a loop until it is killed with SIGKILL at a random moment. The child reports every finished step
// on its output, so that the test waits for the work, never for the clock.
#include "core/AdressDatei.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

const int kZeilen = 30;

QString adressDb(const QString& ordner) {
    return QDir(ordner).filePath("BVNDaten5.tdbd");
}
QString nebenDb(const QString& ordner) {
    return QDir(ordner).filePath("BVNDaten4.tdbd");
}

// Rows in all ten tables of a file, in one transaction over both files.
void fuelle(const QString& ordner, const QString& datei) {
    db::Database d;
    d.setLocation(adressDb(ordner));
    d.open(true);
    d.attachFile("neben", nebenDb(ordner));
    db::Database::Transaction tx(d, true);
    for (int k = 1; k <= kZeilen; ++k) {
        d.insertRow(datei, {{"Name", "Adler"}, {"Adr1Lfdnr", k}});
        for (const QString& s : AdressDateiSuffixe()) {
            if (s == "nr") continue;
            if (s == "gf" || s == "gs")
                d.insertRow(datei + s, {}, "neben");
            else
                d.insertRow(datei + s, {{"Adr1Lfdnr", k}}, "neben");
        }
    }
    tx.commit();
}

int kind(const QString& ordner) {
    db::Database adressen("ADRESSE");
    db::Database neben("NEBENDAT");
    adressen.setLocation(adressDb(ordner));
    neben.setLocation(nebenDb(ordner));
    adressen.open();
    neben.open();
    std::fputs("bereit\n", stdout);
    std::fflush(stdout);
    const qint64 pid = QCoreApplication::applicationPid();
    const auto fertig = [] {
        std::fputs("schritt\n", stdout);
        std::fflush(stdout);
    };
    for (int i = 0;; ++i) {
        const QString datei = QStringLiteral("D%1x%2").arg(pid).arg(i);
        CreateAdressDatei(datei);
        fertig();
        fuelle(ordner, datei);
        fertig();
        LeereAdressDatei(datei);
        fertig();
        fuelle(ordner, datei);
        fertig();
    }
}

} // namespace

class TestAdressDateiAbsturz : public QObject {
    Q_OBJECT

    // The state that a kill may leave: every file whole, its tables all full or all empty.
    static void pruefe(const QString& ordner, int& dateien) {
        db::Database adressen;
        db::Database neben;
        adressen.setLocation(adressDb(ordner));
        neben.setLocation(nebenDb(ordner));
        adressen.open(true);
        neben.open(true);
        const QStringList haupt = adressen.tableNames();
        for (const QString& t : neben.tableNames()) {
            const QString suffix = t.right(2);
            QVERIFY2(AdressDateiSuffixe().contains(suffix), qPrintable(t));
            QVERIFY2(haupt.contains(t.chopped(2)), qPrintable("Nebendatei ohne Hauptdatei: " + t));
        }
        for (const QString& datei : haupt) {
            const qint64 n = adressen.rowCount(datei);
            QVERIFY2(n == 0 || n == kZeilen, qPrintable(datei));
            for (const QString& s : AdressDateiSuffixe()) {
                QVERIFY2(neben.tableExists(datei + s), qPrintable("Nebendatei fehlt: " + datei + s));
                const qint64 erwartet = s == "nr" ? 1 : n;
                QVERIFY2(neben.rowCount(datei + s) == erwartet,
                         qPrintable(QStringLiteral("%1: %2 Zeilen, %3 Adressen")
                                        .arg(datei + s)
                                        .arg(neben.rowCount(datei + s))
                                        .arg(n)));
            }
        }
        dateien = int(haupt.size());
    }

private slots:
    void abbruchZuZufaelligerZeit() {
        QTemporaryDir tmp;
        const QString ordner = tmp.path();
        int dateien = 0;
        int getroffen = 0;
        const int runden = 60;
        for (int runde = 0; runde < runden; ++runde) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(), {"--kind", ordner});
            // The kill falls after the child has finished 0 to 3 steps of its loop (create, fill, empty,
            // fill), a random moment later: every kind of step is met, however fast the machine is.
            const int ziel = runde % 4;
            int schritte = 0;
            bool bereit = false;
            while (!bereit || schritte < ziel) {
                if (!p.canReadLine() && !p.waitForReadyRead(120000)) break;
                while (p.canReadLine()) {
                    const QByteArray zeile = p.readLine().trimmed();
                    if (zeile == "bereit") bereit = true;
                    if (zeile == "schritt") ++schritte;
                }
            }
            QVERIFY2(bereit && schritte >= ziel,
                     qPrintable(QStringLiteral("Runde %1: %2").arg(runde).arg(schritte)));
            QThread::usleep(QRandomGenerator::global()->bounded(0, 20000));
            QCOMPARE(p.state(), QProcess::Running); // still at work: no error ended it
            p.kill();
            QVERIFY(p.waitForFinished(120000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            // Steps the child reported before it died: the kill met it at work after its aimed step.
            p.setReadChannel(QProcess::StandardOutput);
            schritte += int(p.readAllStandardOutput().count("schritt\n"));
            if (schritte >= ziel) ++getroffen;
            pruefe(ordner, dateien);
            if (QTest::currentTestFailed()) {
                qWarning("nach Runde %d", runde);
                return;
            }
        }
        QCOMPARE(getroffen, runden);
        QVERIFY(dateien > 0);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--kind") == 0) {
        QCoreApplication app(argc, argv);
        return kind(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestAdressDateiAbsturz t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_adressdatei_absturz.moc"
