// The files a start creates and the files it finds. A first start killed at any moment leaves nothing or
// whole files, so that the next start sets up or starts; a pipe, a device or a folder among the files
// of the installation or the data folders stops the start with a box naming it, and nothing is written.
//
// The start runs as a child process of the test ("--start <folder> <k>"): the main window's own start
// on <folder>/prog, <folder>/config and <folder>/work. With k > 0 the child kills itself (SIGKILL) at
// the k-th moment of its work (a statement beginning, a file made or put in place); with k < 0 it
// reports where those moments lie. It prints the messages shown and ends with 0 when it started, 3 when
// the start stopped.
#include "Kindprozess.h"

#include "basis/Installation.h"
#include "core/DM1.h"
#include "core/Shared.h"
#include "mainwindow/Seite01.h"
#include "platform/db/BatchLoop.h"
#include "platform/text/NewFile.h"
#include "platform/ui/MessageDlg.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace {

const QString kErsterStart = QStringLiteral("Sie haben noch keine Adressdatei geöffnet.\n");

int startKind(const QString& wurzel, int k) {
    installation::setProgramDir(wurzel + "/prog");
    qputenv("XDG_CONFIG_HOME", (wurzel + "/config").toLocal8Bit());
    QDir::setCurrent(wurzel + "/work");
    static std::atomic<int> moment{0};
    static QList<int> dateiSchritte;
    std::optional<db::StatementLog> anweisungen;
    if (k != 0) {
        anweisungen.emplace([k] {
            if (++moment == k) ::raise(SIGKILL);
        });
        text::setMakingHook([k] {
            const int n = ++moment;
            if (n == k) ::raise(SIGKILL);
            dateiSchritte << n;
        });
    }
    ui::testing::MessageScript msgs;
    auto w = std::make_unique<TSeite01>();
    Seite01 = w.get();
    w->FormActivate();
    const bool gestoppt = w->gestoppt();
    w->FormClose();
    w.reset();
    Seite01 = nullptr;
    anweisungen.reset();
    text::setMakingHook({});
    for (QString t : msgs.texts())
        std::printf("meldung %s\n", qPrintable(t.replace('\n', "\\n")));
    if (k < 0) {
        for (int n : dateiSchritte)
            std::printf("datei %d\n", n);
        std::printf("momente %d\n", moment.load());
    }
    std::fflush(stdout);
    return gestoppt ? 3 : 0;
}

struct Lauf {
    bool getoetet = false;
    bool haengt = false;
    int exitCode = -1;
    QStringList meldungen;
    QList<int> dateiSchritte;
    int momente = 0;
};

// The start of the program on `wurzel`; one that has not ended after a minute hangs and is ended.
Lauf starte(const QString& wurzel, int k = 0) {
    for (const char* o : {"prog", "work"})
        QDir(wurzel).mkpath(o);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {"--start", wurzel, QString::number(k)});
    Lauf l;
    if (!p.waitForFinished(60000)) {
        l.haengt = true;
        p.kill();
        p.waitForFinished();
        return l;
    }
    l.getoetet = p.exitStatus() == QProcess::CrashExit;
    l.exitCode = p.exitCode();
    for (const QString& zeile : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
        if (zeile.startsWith("meldung ")) l.meldungen << zeile.mid(8).replace("\\n", "\n");
        if (zeile.startsWith("datei ")) l.dateiSchritte << zeile.mid(6).toInt();
        if (zeile.startsWith("momente ")) l.momente = zeile.mid(8).toInt();
    }
    return l;
}

// Every entry below `ordner` with its kind, size and time of change, read from the folder entries
// alone (a pipe is never opened).
QMap<QString, QString> eintraege(const QString& ordner) {
    QMap<QString, QString> m;
    QDirIterator it(ordner, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(pfad).constData(), &st);
        m.insert(QDir(ordner).relativeFilePath(pfad), QStringLiteral("%1 %2 %3.%4")
                                                          .arg(st.st_mode)
                                                          .arg(qlonglong(st.st_size))
                                                          .arg(qlonglong(st.st_mtim.tv_sec))
                                                          .arg(qlonglong(st.st_mtim.tv_nsec)));
    }
    return m;
}

QStringList dateienDesErstenStarts(const QString& wurzel) {
    QStringList d{wurzel + "/config/belvana/belvana.ini", wurzel + "/config/belvana/BVNDaten1.tdbd"};
    for (int n = 2; n <= 5; ++n)
        d << wurzel + QString("/work/Daten/BVNDaten%1.tdbd").arg(n);
    return d;
}

QString passwort(const QString& wurzel) {
    return QSettings(wurzel + "/config/belvana/belvana.ini", QSettings::IniFormat)
        .value("Installation/Tabellenpasswort")
        .toString();
}

// The moments to kill at, 20 in all: up to ten of the file steps, and statements spread over the whole
// start, closer together at its beginning, where the installation files are made.
QList<int> zwanzigMomente(const Lauf& zaehlung) {
    QList<int> k;
    const QList<int>& d = zaehlung.dateiSchritte;
    for (qsizetype i = 0; i < qMin<qsizetype>(10, d.size()); ++i)
        k << d[i * d.size() / qMin<qsizetype>(10, d.size())];
    const int bis = zaehlung.momente * 9 / 10; // what varies with the threads' order stays out
    for (int i = 1; k.size() < 20 && i <= 60; ++i) {
        const int m = qMax(1, int(std::lround(std::pow(double(bis), i / 20.0))));
        if (!k.contains(m)) k << m;
    }
    std::sort(k.begin(), k.end());
    while (k.size() > 20)
        k.removeAt(k.size() / 2 - 1);
    return k;
}

} // namespace

class TestStartdateien : public QObject {
    Q_OBJECT
    QTemporaryDir m_vorlage;

private slots:
    // A first start killed at 20 moments: the next start always sets up or starts, with the one message
    // of a first start, keeps the password of a belvana.ini that was put in place, and leaves no file
    // under a passing name.
    void ersterStartUeberstehtAbbruch() {
        QTemporaryDir tmp;
        const Lauf zaehlung = starte(tmp.filePath("zaehlen"), -1);
        QCOMPARE(zaehlung.exitCode, 0);
        QCOMPARE(zaehlung.meldungen, QStringList{kErsterStart});
        QVERIFY(!zaehlung.dateiSchritte.isEmpty());
        const QList<int> momente = zwanzigMomente(zaehlung);
        QCOMPARE(momente.size(), 20);
        for (int k : momente) {
            const QString wurzel = tmp.filePath(QString::number(k));
            const Lauf abbruch = starte(wurzel, k);
            // Past the files the count of statements may vary a little with the order of the threads.
            QVERIFY2(abbruch.getoetet || k > zaehlung.dateiSchritte.last(),
                     qPrintable(QString("k=%1").arg(k)));
            const QString pw = passwort(wurzel);
            const Lauf naechster = starte(wurzel);
            const QString wo = QString("killed at %1 of %2").arg(k).arg(zaehlung.momente);
            QVERIFY2(naechster.exitCode == 0 && !naechster.getoetet,
                     qPrintable(wo + ": " + naechster.meldungen.join(" | ")));
            QCOMPARE(naechster.meldungen, QStringList{kErsterStart});
            for (const QString& d : dateienDesErstenStarts(wurzel))
                QVERIFY2(QFileInfo(d).isFile() && QFileInfo(d).size() > 0, qPrintable(wo + ": " + d));
            if (!pw.isEmpty()) QCOMPARE(passwort(wurzel), pw);
            for (const QString& ordner : {wurzel + "/config/belvana", wurzel + "/work/Daten"})
                QVERIFY2(QDir(ordner).entryList({"*.anlage-*"}, QDir::AllEntries | QDir::Hidden).isEmpty(),
                         qPrintable(wo + ": " + eintraege(ordner).keys().join(" ")));
            QVERIFY(QDir(wurzel).removeRecursively());
        }
    }

    // A pipe, a device or a folder where the start expects a database or a file the engine keeps
    // beside one: one box names it and says what it is; the start stops, and no file is written.
    void keineGewoehnlicheDatei_data() {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("erwartet");
        for (int n : {1, 2, 3, 5})
            QTest::addRow("pipe as the journal of BVNDaten%d", n)
                << (n == 1 ? QString("config/belvana/BVNDaten1.tdbd-journal")
                           : QString("work/Daten/BVNDaten%1.tdbd-journal").arg(n))
                << "pipe"
                << "eine Pipe (FIFO)";
        QTest::newRow("BVNDaten5.tdbd a link to /dev/zero") << "work/Daten/BVNDaten5.tdbd"
                                                            << "geraet"
                                                            << "ein Verweis auf ein Gerät (/dev/zero)";
        QTest::newRow("a folder in place of BVNDaten4.tdbd") << "work/Daten/BVNDaten4.tdbd"
                                                             << "ordner"
                                                             << "ein Ordner";
        QTest::newRow("a pipe in place of BVNDaten2.tdbd") << "work/Daten/BVNDaten2.tdbd"
                                                           << "pipe"
                                                           << "eine Pipe (FIFO)";
        QTest::newRow("a pipe as the writers' queue of BVNDaten3") << "work/Daten/BVNDaten3.tdbd-queue"
                                                                   << "pipe"
                                                                   << "eine Pipe (FIFO)";
    }
    void keineGewoehnlicheDatei() {
        QFETCH(QString, datei);
        QFETCH(QString, art);
        QFETCH(QString, erwartet);
        // The installation of one first start, for each case afresh in the same place (the settings
        // name the folders).
        const QString wurzel = m_vorlage.filePath("x"), sauber = m_vorlage.filePath("sauber");
        if (!QFileInfo::exists(sauber)) {
            QCOMPARE(starte(wurzel).exitCode, 0);
            QCOMPARE(QProcess::execute("cp", {"-a", wurzel, sauber}), 0);
        } else {
            QVERIFY(QDir(wurzel).removeRecursively());
            QCOMPARE(QProcess::execute("cp", {"-a", sauber, wurzel}), 0);
        }
        const QString pfad = wurzel + "/" + datei;
        if (QFileInfo(pfad).isDir())
            QVERIFY(QDir(pfad).removeRecursively());
        else
            QFile::remove(pfad);
        if (art == "pipe") QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0644), 0);
        if (art == "geraet") QVERIFY(QFile::link("/dev/zero", pfad));
        if (art == "ordner") QVERIFY(QDir().mkdir(pfad));
        const auto vorher = eintraege(wurzel + "/config");
        const auto datenVorher = eintraege(wurzel + "/work");

        const Lauf lauf = starte(wurzel);
        QVERIFY2(!lauf.haengt, "the start hangs");
        QCOMPARE(lauf.exitCode, 3);
        QCOMPARE(lauf.meldungen.size(), 1);
        const QString text = lauf.meldungen.first();
        QVERIFY2(text.contains(QDir::toNativeSeparators(pfad) + " ist keine gewöhnliche Datei, sondern " +
                               erwartet),
                 qPrintable(text));
        QVERIFY2(text.contains("Entfernen Sie sie oder geben Sie ihr einen anderen Namen"), qPrintable(text));
        QCOMPARE(eintraege(wurzel + "/config"), vorher);
        QCOMPARE(eintraege(wurzel + "/work"), datenVorher);
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--start") == 0) {
        QApplication app(argc, argv);
        return kindLauf(
            [&] { return startKind(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt()); });
    }
    QApplication app(argc, argv);
    TestStartdateien t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_startdateien.moc"
