// A restore and a database copy stopped at every step of their work: killed (SIGKILL) or failing there.
// Afterwards, and after what the next start does, the data folder (or the copy's target) holds either
// the old files or the new ones, whole, and no staging folder is left.
//
// The test runs itself as a child process ("--ruecksicherung <folder> <archive> <k>", "--kopie <lp>
// <target> <k>") that kills itself at the k-th step of the change; k counts up until a child finishes.
#include "Datenordner.h"

#include "core/schema/Catalogue.h"
#include "exchange/Dateiwechsel.h"
#include "exchange/Datenbankkopie.h"
#include "exchange/Sicherung.h"
#include "platform/db/Database.h"
#include "platform/db/Session.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace {

using datenordner::abbild;
using datenordner::programmDatenbank;

void schreibe(const QString& pfad, const QByteArray& inhalt) {
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write(inhalt);
}

// A database of the program whose one row says which state it holds.
QString stand(const QString& pfad) {
    if (!QFileInfo(pfad).isFile()) return "fehlt";
    db::Session sitzung("Lesen");
    db::Database d(sitzung, "LESEN");
    d.setLocation(pfad);
    d.open(true);
    if (d.scalar("PRAGMA quick_check").toString() != "ok") return "beschädigt";
    return d.scalar("SELECT Text FROM Stand").toString();
}

void datenordner(const QString& ordner, const QString& wie) {
    QDir().mkpath(ordner);
    for (int n = 2; n <= 7; ++n)
        programmDatenbank(ordner + QString("/BVNDaten%1.tdbd").arg(n), n, QString("%1 %2").arg(wie).arg(n));
    schreibe(ordner + "/grd/Kunden.grd", wie.toUtf8());
    schreibe(ordner + "/grd/" + wie + ".grd", wie.toUtf8());
}

void kopiere(const QString& von, const QString& nach) {
    QVERIFY(QProcess::execute("cp", {"-a", von, nach}) == 0);
}

// In the child: the k-th step ends the process at once.
void toetenBei(int k) {
    dateiwechsel::setzeSchrittHaken([k, n = 0]() mutable {
        if (++n == k) ::raise(SIGKILL);
    });
}

struct Lauf {
    bool getoetet = false;
    int exitCode = 0;
};

Lauf kind(const QStringList& argumente) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), argumente);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::CrashExit, p.exitCode()};
}

} // namespace

class TestRuecksicherungAbsturz : public QObject {
    Q_OBJECT
private slots:
    // Killed at every step, the next start finishes or undoes it: old or new, whole, and it says which.
    // An archive made before the e-mail log and the hours existed never takes them away.
    void ruecksicherungGetoetet_data() {
        QTest::addColumn<bool>("ohne67");
        QTest::newRow("whole archive") << false;
        QTest::newRow("archive without BVNDaten6 and 7") << true;
    }
    void ruecksicherungGetoetet() {
        QFETCH(bool, ohne67);
        QTemporaryDir tmp;
        const QString alt = tmp.filePath("alt"), neu = tmp.filePath("neu"), soll = tmp.filePath("soll");
        const QString archiv = tmp.filePath("BkUpNelv.ZIP.zip");
        datenordner(alt, "alt");
        schreibe(alt + "/BVNDaten4.old", "veraltet");
        datenordner(neu, "neu");
        if (ohne67) {
            QFile::remove(neu + "/BVNDaten6.tdbd");
            QFile::remove(neu + "/BVNDaten7.tdbd");
        }
        sicherung::RunBackup(neu, archiv);
        kopiere(alt, soll);
        sicherung::RunRestore(soll, archiv, soll);
        const auto sollAlt = abbild(alt), sollNeu = abbild(soll);
        QVERIFY(sollAlt != sollNeu);
        for (int n : {6, 7})
            QCOMPARE(stand(soll + QString("/BVNDaten%1.tdbd").arg(n)),
                     QString("%1 %2").arg(ohne67 ? "alt" : "neu").arg(n));

        int kills = 0, alte = 0, neue = 0;
        for (int k = 1; k < 200; ++k) {
            const QString arbeit = tmp.filePath(QString("lauf%1").arg(k));
            kopiere(alt, arbeit);
            const Lauf l = kind({"--ruecksicherung", arbeit, archiv, QString::number(k)});
            if (!l.getoetet) {
                QCOMPARE(l.exitCode, 0);
                QCOMPARE(abbild(arbeit), sollNeu);
                break;
            }
            ++kills;
            const QStringList meldungen = sicherung::RuecksicherungAufraeumen(arbeit);
            const auto jetzt = abbild(arbeit);
            QVERIFY2(jetzt == sollAlt || jetzt == sollNeu, qPrintable(QString("killed at step %1").arg(k)));
            if (jetzt == sollNeu) {
                ++neue;
                // Killed while clearing up after the end: nothing is left to tell.
                QVERIFY(meldungen.isEmpty() || meldungen.first().contains("abgeschlossen"));
            } else {
                ++alte;
                QCOMPARE(meldungen.size(), 1);
                QVERIFY2(meldungen.first().contains("zurückgenommen"), qPrintable(meldungen.first()));
            }
            QCOMPARE(stand(arbeit + "/BVNDaten3.tdbd"), jetzt == sollNeu ? "neu 3" : "alt 3");
            QDir(arbeit).removeRecursively();
        }
        // Kills before, during and after the moves, and enough of them to meet every file moved.
        QVERIFY2(kills >= 12, qPrintable(QString::number(kills)));
        QVERIFY(alte > 0 && neue > 0);
    }

    // A failure at any step of the moves puts everything back at once; one after the end leaves the new
    // data. Either way nothing is left for the start but a staging folder it clears.
    void ruecksicherungFehler() {
        QTemporaryDir tmp;
        const QString alt = tmp.filePath("alt"), neu = tmp.filePath("neu"), soll = tmp.filePath("soll");
        const QString archiv = tmp.filePath("s.zip");
        datenordner(alt, "alt");
        datenordner(neu, "neu");
        sicherung::RunBackup(neu, archiv);
        kopiere(alt, soll);
        sicherung::RunRestore(soll, archiv, soll);
        const auto sollAlt = abbild(alt), sollNeu = abbild(soll);
        int fehler = 0;
        for (int k = 1; k < 200; ++k) {
            const QString arbeit = tmp.filePath(QString("lauf%1").arg(k));
            kopiere(alt, arbeit);
            int n = 0;
            dateiwechsel::setzeSchrittHaken([&] {
                if (++n == k) throw std::runtime_error("Testfehler");
            });
            bool gescheitert = false;
            try {
                sicherung::RunRestore(arbeit, archiv, arbeit);
            } catch (const std::runtime_error&) {
                gescheitert = true;
            }
            dateiwechsel::setzeSchrittHaken({});
            if (!gescheitert) {
                QCOMPARE(abbild(arbeit), sollNeu);
                break;
            }
            ++fehler;
            sicherung::RuecksicherungAufraeumen(arbeit);
            const auto jetzt = abbild(arbeit);
            QVERIFY2(jetzt == sollAlt || jetzt == sollNeu, qPrintable(QString("failed at step %1").arg(k)));
            QDir(arbeit).removeRecursively();
        }
        QVERIFY(fehler >= 12);
    }

    // A database copy killed at every step: the target holds the earlier six or the new six, each whole,
    // after the next start; the note of the running copy is gone.
    void kopieGetoetet() {
        QTemporaryDir tmp;
        const QString lp = tmp.filePath("lp"), ziel = tmp.filePath("ziel");
        datenordner(lp, "neu");
        QDir().mkpath(ziel);
        for (int n = 2; n <= 7; ++n)
            programmDatenbank(ziel + QString("/BVNDaten%1.tdbd").arg(n), n, QString("alt %1").arg(n));
        const QString vorlage = tmp.filePath("ziel-vorher");
        kopiere(ziel, vorlage);
        int kills = 0, alte = 0, neue = 0;
        for (int k = 1; k < 200; ++k) {
            QDir(ziel).removeRecursively();
            kopiere(vorlage, ziel);
            const Lauf l = kind({"--kopie", lp, ziel, QString::number(k)});
            if (!l.getoetet) {
                QCOMPARE(l.exitCode, 0);
                for (int n = 2; n <= 7; ++n)
                    QCOMPARE(stand(ziel + QString("/BVNDaten%1.tdbd").arg(n)), QString("neu %1").arg(n));
                break;
            }
            ++kills;
            datenbankkopie::KopienAufraeumen(lp);
            QStringList staende;
            for (int n = 2; n <= 7; ++n)
                staende << stand(ziel + QString("/BVNDaten%1.tdbd").arg(n)).section(' ', 0, 0);
            staende.removeDuplicates();
            QVERIFY2(staende.size() == 1,
                     qPrintable(QString("killed at step %1: %2").arg(k).arg(staende.join(','))));
            (staende.first() == "neu" ? neue : alte)++;
            QCOMPARE(QDir(ziel).entryList({".Datenbankkopie-*"}, QDir::AllEntries | QDir::Hidden),
                     QStringList());
            QCOMPARE(QDir(lp).entryList({".Datenbankkopie-*"}, QDir::Files | QDir::Hidden), QStringList());
        }
        QVERIFY2(kills >= 12, qPrintable(QString::number(kills)));
        QVERIFY(alte > 0 && neue > 0);
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && (qstrcmp(argv[1], "--ruecksicherung") == 0 || qstrcmp(argv[1], "--kopie") == 0)) {
        QCoreApplication app(argc, argv);
        toetenBei(QByteArray(argv[4]).toInt());
        const QString a = QString::fromLocal8Bit(argv[2]), b = QString::fromLocal8Bit(argv[3]);
        try {
            if (qstrcmp(argv[1], "--kopie") == 0) {
                const int kopiert = datenbankkopie::DatenbankenKopieren(a, a, b, [](int n, const QString& t) {
                    std::fprintf(stderr, "%d: %s\n", n, qPrintable(t));
                });
                return kopiert == 6 ? 0 : 3;
            }
            sicherung::RunRestore(a, b, a);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestRuecksicherungAbsturz t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ruecksicherung_absturz.moc"
